/*
 * Fills the registration row from the pick lists of owners, lessees, lienholders and insurers, and
 * ties the lienholder favourite boxes to the database. A watcher notes a combo's index when its
 * list opens; the close-up handler compares it with the index now shown, finds the matching pick
 * table row and copies its values through the dialog. Party picks then reset or open dependent
 * fields, while lien and insurer picks also finish an Enter held back by the open list. Focus
 * entering the Lien/Insurance page opens its pick tables. RegisterHandlers has to run first, as it
 * sets up the watchers, handlers and focus tracking.
 */
#include "TRegEntryPicks.h"

#include "EntryDialogHelpers.h"
#include "TRegEntryFields.h"
#include "TRegEntryParties.h"
#include "TRegEntryPartyRules.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegEntryDlg.h"
#include "entryform/TEntryForm.h"

#include "components/TMapComboBox.h"
#include "data/TdmPELLOXData.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "records/TBlobAddress.h"
#include "session/SessionState.h"
#include "records/RegtCodes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QTabWidget>

namespace {

const QString kLienPage = QStringLiteral("tsLienSheet");
const QString kLienSelTbl = QStringLiteral("LienSelTbl");
const QString kInsCodeSelTbl = QStringLiteral("InsCodeSelTbl");

// The pick combos whose list choice is watched.
const char* const kPickCombos[] = {"dblcbOwner1LastName", "dblcbLesseeLastName", "dblcbLessee2LastName",
                                   "dblcLien1Code",       "dblcbLien1Name",      "dblcLien2Code",
                                   "dblcbLien2Name",      "dblcbInsCo",          "dblcInsCode"};

// The pattern's %1 becomes the lien number: "dblcbLien%1NameExit" with 2 gives
// "dblcbLien2NameExit".
QString LienControl(const char* pattern, int lien)
{
    return QString::fromLatin1(pattern).arg(lien);
}

// The data folder's database: the data module's, or the folder's own.
std::shared_ptr<db::Database> DataDatabase()
{
    if (dmPELLOXData)
        return dmPELLOXData->MAData();
    if (KELBApplication)
        return db::Database::ForFolder(KELBApplication->DataFolder());
    // Callers have to test for this null pointer: with neither global set there is no folder to
    // open.
    return {};
}

// Shows the popup's opening to its combo's watcher.
class ListWatch : public QObject {
public:
    // The combo is the parent, so the filter lives no longer than the combo whose index it reads.
    ListWatch(QComboBox* combo, std::function<void()> opened) : QObject(combo), m_opened(std::move(opened)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_opened();
        return false;
    }

private:
    std::function<void()> m_opened;
};

} // namespace

TRegEntryPicks::TRegEntryPicks(TfrmRegEntryDlg& dialog) : QObject(&dialog), m_dialog(dialog)
{
}

TRegEntryPicks::~TRegEntryPicks()
{
    // The pick tables the Lien/Insurance page opened are closed with the window (they are
    // the data module's: gone with it when the program ends first).
    if (!dmPELLOXData)
        return;
    for (db::DataSet* table : std::as_const(m_opened)) {
        try {
            if (table->Active())
                table->Close();
        } catch (const std::exception&) {
        }
    }
}

void TRegEntryPicks::RegisterHandlers()
{
    TEntryForm& form = m_dialog.Form();
    m_form = &form;
    for (const char* combo : kPickCombos)
        WatchList(QString::fromLatin1(combo));

    form.SetHandler(QStringLiteral("dblcbOwner1LastNameCloseUp"), [this](TEntryEventArgs& e) { Owner1Pick(e.sender); });
    form.SetHandler(QStringLiteral("dblcbLesseeLastNameCloseUp"), [this](TEntryEventArgs& e) { Lessee1Pick(e.sender); });
    form.SetHandler(QStringLiteral("dblcbLessee2LastNameCloseUp"), [this](TEntryEventArgs& e) { Lessee2Pick(e.sender); });
    for (int lien : {1, 2}) {
        form.SetHandler(LienControl("dblcbLien%1NameCloseUp", lien), [this, lien](TEntryEventArgs& e) { LienPick(lien, e.sender); });
        form.SetHandler(LienControl("dblcbLien%1NameExit", lien), [this, lien](TEntryEventArgs&) { LienExit(lien); });
        form.SetHandler(LienControl("cbLien%1FavouritesClick", lien), [this, lien](TEntryEventArgs&) { FavouritesClick(lien); });
    }
    form.SetHandler(QStringLiteral("LienNamePress"), [this](TEntryEventArgs& e) { LienKeyPress(1, e); });
    form.SetHandler(QStringLiteral("dblcbLien2NameKeyPress"), [this](TEntryEventArgs& e) { LienKeyPress(2, e); });
    form.SetHandler(QStringLiteral("dblcbInsCoCloseUp"), [this](TEntryEventArgs& e) { InsurerPick(e.sender, false); });
    form.SetHandler(QStringLiteral("dblcInsCodeCloseUp"), [this](TEntryEventArgs& e) { InsurerPick(e.sender, true); });

    // The signal covers the whole application, so FocusChanged has to sort out moves that do not
    // concern this window. With this object as context the connection ends when it is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
}

// --- which row was picked ---------------------------------------------------------------

void TRegEntryPicks::WatchList(const QString& comboName)
{
    auto* combo = m_dialog.Form().As<QComboBox>(comboName);
    if (!combo || !combo->view())
        return;
    // The list is a popup window of its own: its showing is the list opening.
    QWidget* popup = combo->view()->window();
    // A view that sits in the combo's own window has no popup to watch; a filter there would fire
    // on the window's showing instead.
    if (!popup || popup == combo->window())
        return;
    // The combo, and with it the watcher, can outlive this object, hence the guarded pointer.
    const QPointer<TRegEntryPicks> self(this);
    popup->installEventFilter(new ListWatch(combo, [self, combo, comboName] {
        if (self)
            self->m_indexAtDropDown.insert(comboName, combo->currentIndex());
    }));
}

db::DataSet* TRegEntryPicks::PickTable(const QString& comboName) const
{
    const TEntryControlDef* def = m_dialog.Form().Definition().Control(comboName);
    if (!def || def->lookupTable.isEmpty() || !dmPELLOXData)
        return nullptr;
    return dmPELLOXData->FindDataSet(def->lookupTable);
}

// Finds the pick table row behind the item just chosen and leaves the table on it, or returns null
// when nothing new was chosen. Example: the list opened at index 2 and closed at 5, so the table
// goes to its first row, moves by 5 and is accepted if the key there equals the combo's value. If
// only four rows are left, MoveBy cannot return 5 and the key is searched for instead.
db::DataSet* TRegEntryPicks::PickedRow(QWidget* sender)
{
    auto* combo = qobject_cast<QComboBox*>(sender);
    if (!combo)
        return nullptr;
    const QString name = combo->objectName();
    // Only a choice from the list counts: the item shown must differ from the one shown
    // when the list opened.
    const auto opened = m_indexAtDropDown.constFind(name);
    if (opened == m_indexAtDropDown.constEnd())
        return nullptr;
    const int before = opened.value();
    // Used once: a later close-up without a fresh opening finds no entry and counts as no pick.
    m_indexAtDropDown.remove(name);
    const int index = combo->currentIndex();
    if (index < 0 || index == before)
        return nullptr;

    db::DataSet* table = PickTable(name);
    const TEntryControlDef* def = m_dialog.Form().Definition().Control(name);
    if (!table || !table->Active() || !def || !table->FindField(def->lookupKey))
        return nullptr;
    // The items were filled from the table in its order: the item's position is the row's,
    // unless the table changed since (then the first row of that key).
    const QString key = m_dialog.Form().Value(name);
    table->First();
    if (table->MoveBy(index) == index && !table->Eof() && table->FieldByName(def->lookupKey)->AsString() == key)
        return table;
    return table->Locate(def->lookupKey, {key}) ? table : nullptr;
}

QString TRegEntryPicks::Column(db::DataSet& table, const char* column) const
{
    // A column the table lacks reads as empty, so the caller writes an empty value instead of
    // failing.
    db::Field* field = table.FindField(QString::fromLatin1(column));
    return field ? field->AsString() : QString();
}

void TRegEntryPicks::SetAddress(int entry, const QString& line1, const QString& line2, const QString& city,
                                const QString& state, const QString& zip)
{
    TBlobAddress* set = m_dialog.Addresses();
    // Without an address set nothing is stored or shown. Otherwise all five parts are written
    // before the one refresh, so the display does not pass through a mix of two addresses.
    if (!set)
        return;
    set->SetField(entry, TBlobAddress::Address1, line1);
    set->SetField(entry, TBlobAddress::Address2, line2);
    set->SetField(entry, TBlobAddress::City, city);
    set->SetField(entry, TBlobAddress::State, state);
    set->SetField(entry, TBlobAddress::Zip, zip);
    m_dialog.Parties().ShowAddress(entry);
}

// --- owners and lessees -----------------------------------------------------------------

bool TRegEntryPicks::TakePickedParty(QWidget* sender, const char* party, int residentialEntry, int mailingEntry)
{
    // PickedRow comes first so that the noted index is used up even on a browsed row, where
    // nothing is written.
    db::DataSet* owner = PickedRow(sender);
    if (!owner || m_dialog.Browsing())
        return false;
    // The row of the pick table may move while the fields are written (their handlers):
    // take its values first.
    const QString lastName = Column(*owner, "LastName");
    const QString type = Column(*owner, "Type");
    const QString licence = Column(*owner, "License");
    const QStringList res = {Column(*owner, "ResAddress1"), Column(*owner, "ResAddress2"), Column(*owner, "ResCity"),
                             Column(*owner, "ResState"), Column(*owner, "ResZip")};
    const QStringList mail = {Column(*owner, "MailAddress1"), Column(*owner, "MailAddress2"), Column(*owner, "MailCity"),
                              Column(*owner, "MailState"), Column(*owner, "MailZip")};

    const QString prefix = QString::fromLatin1(party);
    m_dialog.SetText(prefix + QStringLiteral("LastName"), lastName);
    m_dialog.SetText(prefix + QStringLiteral("Type"), type);
    m_dialog.SetText(prefix + QStringLiteral("FID"), licence);
    if (residentialEntry >= 0)
        SetAddress(residentialEntry, res[0], res[1], res[2], res[3], res[4]);
    if (mailingEntry >= 0)
        SetAddress(mailingEntry, mail[0], mail[1], mail[2], mail[3], mail[4]);
    return true;
}

void TRegEntryPicks::Owner1Pick(QWidget* sender)
{
    if (!TakePickedParty(sender, "Owner1", TBlobAddress::OwnerResidential, TBlobAddress::OwnerMailing))
        return;
    // The facts are gathered after the pick has been written. The type is then taken from
    // Owner1Type, so the rules decide by the picked owner's type, whatever source PartyFacts
    // reads.
    TRegPartyFacts facts = m_dialog.PartyFacts();
    facts.owner1Type = m_dialog.Text(QStringLiteral("Owner1Type"));
    m_dialog.Parties().Apply(TRegEntryPartyRules::Owner1Picked(facts));
    m_dialog.ApplyLesseePageRule();
}

void TRegEntryPicks::Lessee1Pick(QWidget* sender)
{
    // The pick brings no individual fields, and what stands there belongs to the previous lessee,
    // so the reset does not depend on the picked type.
    if (TakePickedParty(sender, "Lessee1", TBlobAddress::LesseeResidential, TBlobAddress::LesseeMailing))
        m_dialog.Parties().ResetLessee1Individual();
}

void TRegEntryPicks::Lessee2Pick(QWidget* sender)
{
    // The second lessee takes no address.
    if (TakePickedParty(sender, "Lessee2", -1, -1))
        m_dialog.Parties().ResetLessee2Individual();
}

// --- lienholders ------------------------------------------------------------------------

void TRegEntryPicks::LienPick(int lien, QWidget* sender)
{
    // The list is closed now; leaving the flag set would make LienKeyPress hold back the exit at
    // the next Enter.
    m_dialog.SetListDropped(false);
    db::DataSet* lienholder = PickedRow(sender);
    if (lienholder && !m_dialog.Browsing()) {
        const QString name = Column(*lienholder, "LastName");
        const QString code = Column(*lienholder, "LienCode");
        const QString address = Column(*lienholder, "Address");
        const QString city = Column(*lienholder, "City");
        const QString state = Column(*lienholder, "State");
        const QString zip = Column(*lienholder, "Zip");
        m_dialog.SetText(LienControl("Lien%1Name", lien), name);
        m_dialog.SetText(LienControl("Lien%1Code", lien), code);
        // The picked lienholder's address replaces the whole entry: a second line left by
        // the previous lienholder (the panel does not show one) would go to the host with
        // the new address.
        const int entry = lien == 1 ? TBlobAddress::Lien1 : TBlobAddress::Lien2;
        SetAddress(entry, address, QString(), city, state, zip);
        if (lien == 1 && !m_dialog.Text(QStringLiteral("Lien1Name")).isEmpty())
            m_dialog.EnableLien2(true, false);
    }
    // Picked or not.
    if (m_dialog.EnterPressed()) {
        // Moving on is done here: the exit that follows must not move again.
        m_dialog.SetEnterPressed(false);
        m_dialog.Form().MoveToNextControl();
    }
    // Read from the code combo after the writes, so the box follows a newly picked lienholder;
    // without a pick it still shows the state stored for the current code.
    SetFavouriteBox(lien, IsLienFavourite(m_dialog.Form().Value(LienControl("dblcLien%1Code", lien))));
}

void TRegEntryPicks::LienExit(int lien)
{
    if (lien == 1) {
        // Lien 2 stays open while it holds a name, even if lien 1 has been emptied: with Lien1Name
        // empty and Lien2Name filled the result is true, with both empty it is false.
        const bool named = !m_dialog.Text(QStringLiteral("Lien1Name")).isEmpty();
        m_dialog.EnableLien2(named || !m_dialog.Text(QStringLiteral("Lien2Name")).isEmpty(), false);
    }
    m_dialog.SetKeyPreview(true);
    if (m_dialog.EnterPressed()) {
        m_dialog.SetEnterPressed(false);
        m_dialog.Form().MoveToNextControl();
    }
}

void TRegEntryPicks::LienKeyPress(int lien, TEntryEventArgs& e)
{
    // The name fields' filter first.
    TRegEntryFields::NameKeyPress(e);
    if (e.handled || e.key != QLatin1Char('\r'))
        return;
    e.handled = true;
    // The flag is set before LienExit, which moves on only when it finds it. With the list open
    // the exit is left out, and LienPick checks the same flag once the list closes.
    m_dialog.SetEnterPressed(true);
    if (!m_dialog.ListDropped())
        LienExit(lien);
}

// --- insurers ---------------------------------------------------------------------------

void TRegEntryPicks::InsurerPick(QWidget* sender, bool byCode)
{
    m_dialog.SetListDropped(false);
    db::DataSet* insurer = PickedRow(sender);
    if (insurer && !m_dialog.Browsing()) {
        const QString name = Column(*insurer, "InsName");
        const QString number = Column(*insurer, "InsNumber");
        m_dialog.SetText(QStringLiteral("InsCoName"), name);
        m_dialog.SetText(QStringLiteral("InsCoCode"), number);
    }
    if (!m_dialog.EnterPressed())
        return;
    // The combo's exit must not move on a second time.
    m_dialog.SetEnterPressed(false);
    // Both combos write the same two fields and differ only here: closing the code combo jumps to
    // odpfInsExpDate, while the other goes on to the next control.
    if (byCode)
        m_dialog.FocusControlOnPage(QStringLiteral("odpfInsExpDate"));
    else
        m_dialog.Form().MoveToNextControl();
}

// --- favourites -------------------------------------------------------------------------

bool TRegEntryPicks::IsLienFavourite(const QString& lienCode)
{
    // Any failure to read counts as not a favourite, so callers such as LienPick need no handling
    // of their own. An unknown code gives the same answer.
    try {
        const std::shared_ptr<db::Database> database = DataDatabase();
        if (!database)
            return false;
        db::Query query(database, QStringLiteral("SELECT FAVOURITE FROM MALIENHD WHERE LIENCODE = :code"));
        query.SetParam(QStringLiteral("code"), lienCode);
        query.Open();
        // Eof is tested first because without a row there is no field value to read; only the
        // exact text Z counts.
        const bool favourite = !query.Eof() && query.FieldByName(QStringLiteral("FAVOURITE"))->AsString() == QLatin1String("Z");
        query.Close();
        return favourite;
    } catch (const std::exception&) {
        return false;
    }
}

// Database errors are passed on to the caller, unlike in IsLienFavourite: FavouritesClick needs
// them to put the boxes back.
void TRegEntryPicks::StoreLienFavourite(const QString& lienCode, bool favourite)
{
    const std::shared_ptr<db::Database> database = DataDatabase();
    if (!database)
        return;
    db::Query update(database, QStringLiteral("UPDATE MALIENHD SET FAVOURITE = :favourite WHERE LIENCODE = :code"));
    update.SetParam(QStringLiteral("favourite"), favourite ? QStringLiteral("Z") : QString(QLatin1String("")));
    update.SetParam(QStringLiteral("code"), lienCode);
    update.ExecSQL();
}

void TRegEntryPicks::SetFavouriteBox(int lien, bool checked)
{
    // Qt's setChecked raises toggled on a change but not clicked, so showing a stored state does
    // not look like a user's click.
    if (auto* box = m_dialog.Form().As<QCheckBox>(LienControl("cbLien%1Favourites", lien)))
        box->setChecked(checked);
}

void TRegEntryPicks::ShowLienFavourites()
{
    for (int lien : {1, 2}) {
        const QString code = m_dialog.Text(LienControl("Lien%1Code", lien));
        SetFavouriteBox(lien, !code.isEmpty() && IsLienFavourite(code));
    }
}

void TRegEntryPicks::FavouritesClick(int lien)
{
    auto* box = m_dialog.Form().As<QCheckBox>(LienControl("cbLien%1Favourites", lien));
    if (!box)
        return;
    const QString code = m_dialog.Form().Value(LienControl("dblcLien%1Code", lien));
    if (code.isEmpty()) {
        box->setChecked(false);
        return;
    }
    try {
        // The box already shows the state after the click, so its value is what gets stored.
        StoreLienFavourite(code, box->isChecked());
        if (db::DataSet* list = PickTable(LienControl("dblcLien%1Code", lien))) {
            // Reopened so that the list is read anew after the update, and refilled at once
            // because PickedRow relies on the items standing in the table's order.
            list->Close();
            list->Open();
            RefillCombos(kLienSelTbl);
        }
    } catch (const std::exception&) {
        // Not reported; the boxes show what is stored, not what was clicked.
        ShowLienFavourites();
    }
}

// --- the Lien/Insurance page ------------------------------------------------------------

void TRegEntryPicks::RefillCombos(const QString& tableName)
{
    db::DataSet* table = dmPELLOXData ? dmPELLOXData->FindDataSet(tableName) : nullptr;
    if (!table || !table->Active())
        return;
    TEntryForm& form = m_dialog.Form();
    for (const TEntryControlDef& control : form.Definition().controls) {
        if (control.kind != TEntryKind::LookupCombo || control.lookupTable != tableName || !form.Widget(control.name))
            continue;
        // A combo without a display column shows its key, so the key then stands in for both
        // checks.
        const QString display = control.lookupDisplay.isEmpty() ? control.lookupKey : control.lookupDisplay;
        if (!table->FindField(control.lookupKey) || !table->FindField(display))
            continue;
        form.SetComboItems(control.name, EntryLookupItems(table, control.lookupKey, control.lookupDisplay));
        // The item shown follows the row.
        if (!control.field.isEmpty())
            form.ShowField(control.field);
    }
}

void TRegEntryPicks::LienSheetEnter()
{
    if (!dmPELLOXData)
        return;
    for (const QString& name : {kInsCodeSelTbl, kLienSelTbl}) {
        db::DataSet* table = dmPELLOXData->FindDataSet(name);
        // A table that is already open is left alone and not noted in m_opened, so the destructor
        // does not close what was opened elsewhere. One that failed to open is still inactive and
        // is tried again at the next entry.
        if (!table || table->Active())
            continue;
        try {
            table->Open();
        } catch (const EDatabaseError&) {
            // The pick list stays empty, as when the window opened.
            continue;
        }
        if (!m_opened.contains(table))
            m_opened << table;
        RefillCombos(name);
    }
}

void TRegEntryPicks::FocusChanged(QWidget* old, QWidget* now)
{
    if (!m_form)
        return;
    QWidget* page = m_dialog.Form().Page(kLienPage);
    QTabWidget* pages = m_dialog.Form().Pages();
    if (!page || !pages)
        return;
    // Qt's isAncestorOf stops at window borders, so focus inside a combo's popup list counts as
    // off the page. Coming back then counts as entering again, as does returning from another
    // program, where old is null. LienSheetEnter skips tables already open, so the repeat does no
    // further work on them.
    const bool wasOnPage = old && page->isAncestorOf(old);
    const bool isOnPage = now && page->isAncestorOf(now);
    if (isOnPage && !wasOnPage) {
        try {
            LienSheetEnter();
        } catch (const std::exception&) {
            // A pick list that cannot be read stays as it is.
        }
    }
    // Leaving the pages repaints the Lien/Insurance page.
    if (old && pages->isAncestorOf(old) && !(now && pages->isAncestorOf(now)))
        page->update();
}
