/*
 * Keeps the owner and lessee parts of a registration entry dialog in step across three places: the
 * dataset row, the address set and the form's controls. Row and Set fetch the first two through
 * callbacks, and small helpers read and write them while tolerating whatever is absent. Decisions
 * come from TRegEntryPartyRules as plans; ApplyReset, Apply and ConfirmLeaseChange carry them out.
 * Moving a party copies fields and addresses first, then clears the source, then refreshes the add
 * boxes and the Lessee tab. SetOwner1TypeOnEntry has to run before a lease change is confirmed,
 * since both the rules and the move rely on the remembered type.
 */
#include "TRegEntryParties.h"

#include "TRegEntryPartyRules.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "entryform/TEntryForm.h"
#include "records/TBlobAddress.h"
#include "ui/MessageBoxes.h"
#include "records/RegtCodes.h"

#include <QAbstractButton>
#include <QDate>
#include <QTabWidget>
#include <QWidget>

#include <array>

namespace {

const QString kOwnerPage = QStringLiteral("tsOwnerSheet");
const QString kLesseePage = QStringLiteral("tsLesseeSheet");
const QString kOwner1Type = QStringLiteral("dblcbOwner1Type");
const QString kOwnerGarage = QStringLiteral("pnlOwnerGarage");
const QString kLesseeGarage = QStringLiteral("pnlLesseeGarage");
const QString kSecondaryOwner = QStringLiteral("gbSecondaryOwner");
const QString kTaxExCombo = QStringLiteral("dblcbTaxExCode");

// The controls of one address panel, in the order of the set's fields line 1, line 2,
// city, state, zip, unit type, unit and mailing type; null where the panel has no such
// control.
struct AddressPanel {
    const char* panel;
    // A list with fewer than eight names leaves the remaining pointers null, so panels that give
    // seven names have no mailing type control.
    std::array<const char*, 8> controls;
};

// Index i here and in AddressPanel::controls must mean the same thing: ShowEntry and StoreEntry
// walk both in step, and reordering one alone would put, say, a city into the state.
constexpr std::array<TBlobAddress::Field, 8> kPanelFields = {
    TBlobAddress::Address1, TBlobAddress::Address2, TBlobAddress::City, TBlobAddress::State,
    TBlobAddress::Zip,      TBlobAddress::UnitType, TBlobAddress::Unit, TBlobAddress::MailType,
};

// Entries 1 to 7; the garage (8) has a panel in each address group.
const AddressPanel kPanels[7] = {
    {"pnlOwnerMail",
     {"odsfOwnerAddr1", "odsfOwnerAddr2", "odsfOwnerCity", "dblcbOwnerState", "dblcbOwnerZip", "dblcbMailUnitType",
      "dblcbMailUnit"}},
    {"pnlOwnerRes",
     {"odsfDwellAddr1", "odsfDwellAddr2", "odsfDwellCity", "dblcbDwellState", "dblcbDwellZip", "dblcbResUnitType",
      "dblcbResUnit"}},
    {"pnlSeller",
     {"odsfSellerAddr", nullptr, "odsfSellerCity", "dblcbSellerState", "dblcbSellerZip", "dblcbSellerUnitType",
      "dblcbSellerUnit"}},
    {"pnlLien1", {"odsfLien1Addr1", nullptr, "odsfLien1City", "dblcbLien1State", "dblcbLien1Zip", nullptr, nullptr}},
    {"pnlLien2", {"odsfLien2Addr1", nullptr, "odsfLien2City", "dblcbLien2State", "dblcbLien2Zip", nullptr, nullptr}},
    {"pnlLesseeMail",
     {"odsfLesseeMailAddr1", "odsfLesseeMailAddr2", "odsfLesseeMailCity", "dblcbLesseeMailState",
      "dblcbLesseeMailZip", "dblcbLesseeMailUnitType", "dblcbLesseeMailUnit"}},
    {"pnlLesseeRes",
     {"odsfLesseeResAddr1", "odsfLesseeResAddr2", "odsfLesseeResCity", "dblcbLesseeResState", "dblcbLesseeResZip",
      "dblcbLesseeResUnitType", "dblcbLesseeResUnit"}},
};

const AddressPanel kOwnerGaragePanel = {
    "pnlOwnerGarage",
    {"odsfOwnGarAddr1", "odsfOwnGarAddr2", "odsfOwnGarCity", "dblcbOwnGarState", "dblcbOwnGarZip",
     "dblcbOwnGarUnitType", "dblcbOwnGarUnit"}};
const AddressPanel kLesseeGaragePanel = {
    "pnlLesseeGarage",
    {"odsfLesseeGarAddr1", "odsfLesseeGarAddr2", "odsfLesseeGarCity", "dblcbLesseeGarState", "dblcbLesseeGarZip",
     "dblcbLesseeGarUnitType", "dblcbLesseeGarUnit"}};
// Entry 9, the salvage title's alternate mailing address, the only one with a mailing type.
const AddressPanel kAltMailPanel = {
    "Panel3",
    {"odsfAltStreetAddr1", "odsfAltStreetAddr2", "dblcbAltCity", "dblcbAltState", "dblcbAltZip", "dblcbAltUnitType",
     "dblcbAltUnit", "dblcbAltMailType"}};

// The residence and mailing controls the Update Address rule opens: lines 1 and 2, unit
// type, unit, zip, city and state of the residence, then of the mailing address.
QStringList ResidenceAndMailing(int residence, int mailing)
{
    QStringList names;
    for (int entry : {residence, mailing}) {
        // Entries count from 1 and the table from 0. Only entries 1 to 7 may be passed here,
        // because the garage and the alternate address are not in kPanels.
        const AddressPanel& panel = kPanels[entry - 1];
        // Index 7, the mailing type, is left out; the order is that of the names in the returned
        // list, not of the table.
        for (int i : {0, 1, 5, 6, 4, 2, 3}) {
            if (panel.controls[size_t(i)])
                names << QString::fromLatin1(panel.controls[size_t(i)]);
        }
    }
    return names;
}

// A control's text counts as empty when nothing but blanks remains (a date field shows
// its separators when empty).
bool EmptyText(QString text)
{
    // A date field showing "  /  /    " is left with blanks alone and counts as empty, while "1 /
    // /    " keeps its 1 and does not.
    text.remove(QLatin1Char('/'));
    return text.trimmed().isEmpty();
}

} // namespace

// The row and the address set are kept as callbacks, not pointers, so each use asks for the
// current ones and the caller may switch to another row without telling this object.
TRegEntryParties::TRegEntryParties(TEntryForm& form, std::function<db::DataSet*()> row,
                                   std::function<TBlobAddress*()> addresses)
    : m_form(form), m_row(std::move(row)), m_addresses(std::move(addresses))
{
}

// ---------------------------------------------------------------------------------------
// Row and controls

db::DataSet* TRegEntryParties::Row() const
{
    // A dataset that is not active is reported as no row at all, so callers need a single null
    // test before they touch fields.
    db::DataSet* row = m_row ? m_row() : nullptr;
    return row && row->Active() ? row : nullptr;
}

TBlobAddress* TRegEntryParties::Set() const
{
    return m_addresses ? m_addresses() : nullptr;
}

// No row counts as browsing, which sends callers down the read-only path.
bool TRegEntryParties::RowBrowsing() const
{
    const db::DataSet* row = Row();
    return !row || row->State() == db::DataSetState::Browse;
}

// Not the exact opposite of RowBrowsing: a state outside Browse and the three named here makes
// both false. Code that writes to the row must therefore test this one.
bool TRegEntryParties::RowEditing() const
{
    const db::DataSet* row = Row();
    if (!row)
        return false;
    const db::DataSetState state = row->State();
    return state == db::DataSetState::Edit || state == db::DataSetState::Insert || state == db::DataSetState::SetKey;
}

// Stricter than not browsing: a row whose status is validated or complete stays closed even while
// it is being edited. This decides whether address controls open; the field writers below test
// RowEditing instead.
bool TRegEntryParties::RowEditable() const
{
    if (RowBrowsing())
        return false;
    const QString status = FieldText(QStringLiteral("Status"));
    return status != RegtStatus::Validated && status != RegtStatus::Complete;
}

// A missing row, a missing field and an empty value all read as an empty string, so the result
// cannot tell them apart.
QString TRegEntryParties::FieldText(const QString& field) const
{
    const db::DataSet* row = Row();
    const db::Field* f = row ? row->FindField(field) : nullptr;
    return f ? f->AsString() : QString();
}

QString TRegEntryParties::FieldDisplay(const QString& field) const
{
    // Enciphered columns read as their plain text.
    return FieldText(field);
}

// Party routines write only a row that is being edited: a browsing row (shown read-only,
// perhaps locked by another station) keeps its values.
void TRegEntryParties::SetFieldText(const QString& field, const QString& value)
{
    db::DataSet* row = Row();
    db::Field* f = row ? row->FindField(field) : nullptr;
    if (!f || !RowEditing())
        return;
    f->SetAsString(value);
    // The value went to the row, not the control, so the form is asked to show the field again.
    m_form.ShowField(field);
}

// Leaves the field null, where SetFieldText with an empty string would store empty text. The
// difference counts for birth dates, because CopyBirthDate tests the source for null.
void TRegEntryParties::ClearField(const QString& field)
{
    db::DataSet* row = Row();
    db::Field* f = row ? row->FindField(field) : nullptr;
    if (!f || !RowEditing())
        return;
    f->Clear();
    m_form.ShowField(field);
}

// A name the form does not have is ignored, so the same panel tables can serve dialogs that lack
// some of the controls.
void TRegEntryParties::SetControl(const QString& control, const QString& value)
{
    if (!control.isEmpty() && m_form.Widget(control))
        m_form.SetValue(control, value);
}

QString TRegEntryParties::ControlText(const QString& control) const
{
    if (control.isEmpty() || !m_form.Widget(control))
        return QString();
    return m_form.Value(control);
}

bool TRegEntryParties::Checked(const QString& control) const
{
    const auto* box = control.isEmpty() ? nullptr : m_form.As<QAbstractButton>(control);
    return box && box->isChecked();
}

// Finds a control through the form definition by the field it is bound to, so this class need not
// know the control's name. The first match in definition order wins, and an empty string means the
// dialog has no such control, which SetControl, ControlText, Checked and Uncheck accept.
QString TRegEntryParties::ControlOfField(const QString& field) const
{
    for (const TEntryControlDef& control : m_form.Definition().controls) {
        if (control.field.compare(field, Qt::CaseInsensitive) == 0)
            return control.name;
    }
    return QString();
}

// Identifies a button or check box by the click handler it names. Unlike the field search, the
// handler name must match in case as well.
QString TRegEntryParties::ControlOfClick(const QString& handler) const
{
    for (const TEntryControlDef& control : m_form.Definition().controls) {
        for (const TEntryHandlerRef& ref : control.handlers) {
            if (ref.event == TEntryEvent::Click && ref.handler == handler)
                return control.name;
        }
    }
    return QString();
}

namespace {
// Leaves out controls the dialog does not define, so the lists hold real names and no empty
// entries.
void AddName(QStringList& names, const QString& name)
{
    if (!name.isEmpty())
        names << name;
}
} // namespace

// The last name, type and FID are not in this list, so they stay usable when the group is
// disabled. The two public flags decide whether the add box and the update address box follow the
// group.
QStringList TRegEntryParties::Owner1IndividualControls() const
{
    QStringList names;
    AddName(names, ControlOfField(QStringLiteral("Owner1DLState")));
    AddName(names, ControlOfField(QStringLiteral("Owner1Suffix")));
    AddName(names, ControlOfField(QStringLiteral("Owner1DL")));
    AddName(names, ControlOfClick(QStringLiteral("btnOwner1DLSearchClick")));
    AddName(names, ControlOfField(QStringLiteral("Owner1FirstName")));
    AddName(names, ControlOfField(QStringLiteral("Owner1MiddleName")));
    AddName(names, ControlOfField(QStringLiteral("Owner1DOBCalc")));
    if (addOwnerWithOwner1)
        AddName(names, ControlOfClick(QStringLiteral("cbAddOwner1Click")));
    if (updateAddressWithOwner1)
        AddName(names, ControlOfClick(QStringLiteral("dbchOwnerUpdateAddressClick")));
    return names;
}

// Here the type, FID and last name are included, so disabling the group closes the whole second
// owner, not just the fields of a person.
QStringList TRegEntryParties::Owner2Controls() const
{
    QStringList names;
    AddName(names, ControlOfField(QStringLiteral("Owner2Type")));
    AddName(names, ControlOfField(QStringLiteral("Owner2DLState")));
    AddName(names, ControlOfField(QStringLiteral("Owner2DL")));
    AddName(names, ControlOfClick(QStringLiteral("btnOwner2DLSearchClick")));
    AddName(names, ControlOfField(QStringLiteral("Owner2FID")));
    AddName(names, ControlOfField(QStringLiteral("Owner2LastName")));
    AddName(names, ControlOfField(QStringLiteral("Owner2FirstName")));
    AddName(names, ControlOfField(QStringLiteral("Owner2MiddleName")));
    AddName(names, ControlOfField(QStringLiteral("Owner2DOBCalc")));
    AddName(names, ControlOfClick(QStringLiteral("cbAddOwner2Click")));
    AddName(names, ControlOfField(QStringLiteral("Owner2Suffix")));
    return names;
}

// The add and update address boxes belong to this group without condition, unlike owner 1, where
// flags decide.
QStringList TRegEntryParties::Lessee1IndividualControls() const
{
    QStringList names;
    AddName(names, ControlOfField(QStringLiteral("Lessee1DLState")));
    AddName(names, ControlOfField(QStringLiteral("Lessee1Suffix")));
    AddName(names, ControlOfField(QStringLiteral("Lessee1DL")));
    AddName(names, ControlOfClick(QStringLiteral("btnLessee1DLSearchClick")));
    AddName(names, ControlOfField(QStringLiteral("Lessee1FirstName")));
    AddName(names, ControlOfField(QStringLiteral("Lessee1MiddleName")));
    AddName(names, ControlOfField(QStringLiteral("Lessee1DOBCalc")));
    AddName(names, ControlOfClick(QStringLiteral("cbAddLessee1Click")));
    AddName(names, ControlOfClick(QStringLiteral("dbchLesseeUpdateAddressClick")));
    return names;
}

// Lessee 2 has no update address box of its own; the lessee addresses follow lessee 1's boxes.
QStringList TRegEntryParties::Lessee2IndividualControls() const
{
    QStringList names;
    AddName(names, ControlOfField(QStringLiteral("Lessee2DLState")));
    AddName(names, ControlOfField(QStringLiteral("Lessee2Suffix")));
    AddName(names, ControlOfField(QStringLiteral("Lessee2DL")));
    AddName(names, ControlOfClick(QStringLiteral("btnLessee2DLSearchClick")));
    AddName(names, ControlOfField(QStringLiteral("Lessee2FirstName")));
    AddName(names, ControlOfField(QStringLiteral("Lessee2MiddleName")));
    AddName(names, ControlOfField(QStringLiteral("Lessee2DOBCalc")));
    AddName(names, ControlOfClick(QStringLiteral("cbAddLessee2Click")));
    return names;
}

QStringList TRegEntryParties::OwnerAddressControls() const
{
    return ResidenceAndMailing(TBlobAddress::OwnerResidential, TBlobAddress::OwnerMailing);
}

QStringList TRegEntryParties::LesseeAddressControls() const
{
    return ResidenceAndMailing(TBlobAddress::LesseeResidential, TBlobAddress::LesseeMailing);
}

// Gives a reason text for a closed address control, beginning with a blank so that it can follow
// other text directly. Garage, seller and lienholder controls are in neither list and yield an
// empty string.
QString TRegEntryParties::AddressHint(const QString& control) const
{
    if (control.isEmpty())
        return QString();
    if (OwnerAddressControls().contains(control, Qt::CaseInsensitive))
        return QStringLiteral(" (tick \"Add Owner\" to enter the address)");
    if (LesseeAddressControls().contains(control, Qt::CaseInsensitive))
        return QStringLiteral(" (tick \"Add Lessee\" to enter the address)");
    return QString();
}

// ---------------------------------------------------------------------------------------
// Handlers

void TRegEntryParties::RegisterHandlers()
{
    // The closures capture this, so the object must live as long as the form can still run them.
    // For this event e.name is the name of the panel being left.
    m_form.SetHandler(QStringLiteral("pnlAddressExit"), [this](TEntryEventArgs& e) { pnlAddressExit(e.name); });
    m_form.SetHandler(QStringLiteral("btnOwnerMailResidentialClick"),
                      [this](TEntryEventArgs&) { btnOwnerMailResidentialClick(); });
    m_form.SetHandler(QStringLiteral("btnOwnerGarResidentialClick"),
                      [this](TEntryEventArgs&) { btnOwnerGarResidentialClick(); });
    m_form.SetHandler(QStringLiteral("btnLesseeMailResidentialClick"),
                      [this](TEntryEventArgs&) { btnLesseeMailResidentialClick(); });
    m_form.SetHandler(QStringLiteral("btnLesseeGarResidentialClick"),
                      [this](TEntryEventArgs&) { btnLesseeGarResidentialClick(); });
    // The click does not look at which way the box went: EnableOwnerAddresses works the state out
    // afresh from the row and both boxes.
    m_form.SetHandler(QStringLiteral("dbchOwnerUpdateAddressClick"),
                      [this](TEntryEventArgs&) { EnableOwnerAddresses(); });
    m_form.SetHandler(QStringLiteral("dbchLesseeUpdateAddressClick"),
                      [this](TEntryEventArgs&) { EnableLesseeAddresses(); });
    m_form.SetHandler(QStringLiteral("dblcbLessee1TypeChange"), [this](TEntryEventArgs&) { dblcbLessee1TypeChange(); });
    m_form.SetHandler(QStringLiteral("odsfFIDUserValidation"),
                      [](TEntryEventArgs& e) { e.errorCode = FIDError(e.text); });
}

void TRegEntryParties::pnlAddressExit(const QString& panelName)
{
    // The group's tag is the address entry number. Leaving "pnlLesseeGarage" with the garage tag
    // stores that entry from the lessee's controls; tag 2 stores the owner's residence alone. A
    // name that is no group stores nothing.
    const TEntryGroupDef* group = m_form.Definition().Group(panelName);
    if (!group)
        return;
    // A garage panel stores what it shows, whichever of the two it is; the lienholder and
    // seller panels (tag 0) store every entry.
    if (group->tag == TBlobAddress::Garage)
        StoreEntry(TBlobAddress::Garage, panelName == kOwnerGarage);
    else
        StoreAddress(group->tag);
}

void TRegEntryParties::btnOwnerMailResidentialClick()
{
    UseResidential(TBlobAddress::OwnerResidential, TBlobAddress::OwnerMailing);
}

void TRegEntryParties::btnOwnerGarResidentialClick()
{
    UseResidential(TBlobAddress::OwnerResidential, TBlobAddress::Garage);
}

void TRegEntryParties::btnLesseeMailResidentialClick()
{
    UseResidential(TBlobAddress::LesseeResidential, TBlobAddress::LesseeMailing);
}

void TRegEntryParties::btnLesseeGarResidentialClick()
{
    UseResidential(TBlobAddress::LesseeResidential, TBlobAddress::Garage);
}

void TRegEntryParties::dblcbLessee1TypeChange()
{
    // A type change that arrives while the row is not being edited, for instance when a record is
    // merely displayed, must not reset or open the lessee controls.
    if (!RowEditing())
        return;
    ApplyStep(TPartyGroup::Lessee1Individual,
              TRegEntryPartyRules::LesseeType(ControlText(ControlOfField(QStringLiteral("Lessee1Type")))));
}

// Length is the sole test: after trimming, "12345678" with 8 characters gives the error code, 9 or
// more give 0, and so does an empty text, because the number may be left out.
int TRegEntryParties::FIDError(const QString& text)
{
    const QString number = text.trimmed();
    return !number.isEmpty() && number.size() < 9 ? -32566 : 0;
}

// Copies what the set holds, not what the residence controls show. Text typed there has to be
// stored first, which leaving the panel does through pnlAddressExit.
void TRegEntryParties::UseResidential(int fromEntry, int toEntry)
{
    TBlobAddress* set = Set();
    if (!set)
        return;
    set->CopyAddress(fromEntry, toEntry);
    ShowAddress(toEntry);
}

// ---------------------------------------------------------------------------------------
// Addresses

bool TRegEntryParties::OwnerGarageShown() const
{
    // Owner 1's type as the clerk sees it: the combo while the Owner page is active, the
    // row otherwise.
    QString type;
    QTabWidget* pages = m_form.Pages();
    if (pages && m_form.Widget(kOwner1Type) && pages->currentWidget() == m_form.Page(kOwnerPage))
        type = m_form.Value(kOwner1Type);
    else
        type = FieldText(QStringLiteral("Owner1Type"));
    // An empty or unknown type falls on the owner's side; nothing but "L" selects the lessee's
    // garage panel.
    return type.trimmed() != QLatin1String("L");
}

namespace {
// The garage and alternate entries must be handled before the index, since kPanels has seven
// elements. The index is not checked, so the entry must lie between OwnerMailing and
// AlternateMailing; ShowAddress and StoreAddress see to that, and the direct callers of ShowEntry
// and StoreEntry pass the garage constant.
const AddressPanel& PanelOf(int entry, bool ownerGarage)
{
    if (entry == TBlobAddress::Garage)
        return ownerGarage ? kOwnerGaragePanel : kLesseeGaragePanel;
    if (entry == TBlobAddress::AlternateMailing)
        return kAltMailPanel;
    return kPanels[entry - 1];
}
} // namespace

// A number outside the range, such as 0, means all entries. The recursion goes one level deep, as
// the loop passes valid numbers only.
void TRegEntryParties::ShowAddress(int entry)
{
    if (entry < TBlobAddress::OwnerMailing || entry > TBlobAddress::AlternateMailing) {
        for (int each = TBlobAddress::OwnerMailing; each <= TBlobAddress::AlternateMailing; ++each)
            ShowAddress(each);
        return;
    }
    ShowEntry(entry, entry == TBlobAddress::Garage && OwnerGarageShown());
}

// Without an address set the controls keep their present text instead of being blanked.
void TRegEntryParties::ShowEntry(int entry, bool ownerGarage)
{
    const TBlobAddress* set = Set();
    if (!set)
        return;
    const AddressPanel& panel = PanelOf(entry, ownerGarage);
    for (size_t i = 0; i < kPanelFields.size(); ++i) {
        if (panel.controls[i])
            SetControl(QString::fromLatin1(panel.controls[i]), set->GetField(entry, kPanelFields[i]));
    }
}

// Counterpart of ShowAddress with the same meaning of a number out of range. The garage entry is
// read from whichever panel owner 1's type selects, so the hidden panel's text does not overwrite
// it.
void TRegEntryParties::StoreAddress(int entry)
{
    if (entry < TBlobAddress::OwnerMailing || entry > TBlobAddress::AlternateMailing) {
        for (int each = TBlobAddress::OwnerMailing; each <= TBlobAddress::AlternateMailing; ++each)
            StoreAddress(each);
        return;
    }
    StoreEntry(entry, entry == TBlobAddress::Garage && OwnerGarageShown());
}

void TRegEntryParties::StoreEntry(int entry, bool ownerGarage)
{
    TBlobAddress* set = Set();
    if (!set)
        return;
    const AddressPanel& panel = PanelOf(entry, ownerGarage);
    for (size_t i = 0; i < kPanelFields.size(); ++i) {
        const QString control = panel.controls[i] ? QString::fromLatin1(panel.controls[i]) : QString();
        // A control the dialog lacks is skipped, so the set keeps its stored value for that part
        // instead of taking an empty text.
        if (!control.isEmpty() && m_form.Widget(control))
            set->SetField(entry, kPanelFields[i], m_form.Value(control));
    }
}

// Either box is enough to open both addresses, but neither helps while the row is browsed,
// validated or complete. The answer is computed anew each time, so call this again after the row's
// state or a box changes.
void TRegEntryParties::EnableOwnerAddresses()
{
    const bool open = RowEditable() && (Checked(ControlOfClick(QStringLiteral("dbchOwnerUpdateAddressClick")))
                                        || Checked(ControlOfClick(QStringLiteral("cbAddOwner1Click"))));
    m_form.SetControlsEnabled(OwnerAddressControls(), open);
}

// Same rule as for the owner, driven by lessee 1's two boxes. A box the dialog does not have
// counts as not ticked.
void TRegEntryParties::EnableLesseeAddresses()
{
    const bool open = RowEditable() && (Checked(ControlOfClick(QStringLiteral("dbchLesseeUpdateAddressClick")))
                                        || Checked(ControlOfClick(QStringLiteral("cbAddLessee1Click"))));
    m_form.SetControlsEnabled(LesseeAddressControls(), open);
}

// ---------------------------------------------------------------------------------------
// Individual-person fields

namespace {
// In Qt setChecked emits toggled but not clicked, so code that depends on a click has to be called
// separately.
void Uncheck(TEntryForm& form, const QString& name)
{
    if (auto* box = name.isEmpty() ? nullptr : form.As<QAbstractButton>(name))
        box->setChecked(false);
}
} // namespace

// Opens the group without looking at the row's state; that check is left to the caller.
void TRegEntryParties::EnableOwner1Individual()
{
    m_form.SetControlsEnabled(Owner1IndividualControls(), true);
}

void TRegEntryParties::EnableOwner2()
{
    m_form.SetControlsEnabled(Owner2Controls(), true);
}

void TRegEntryParties::EnableLessee1Individual()
{
    m_form.SetControlsEnabled(Lessee1IndividualControls(), true);
}

void TRegEntryParties::EnableLessee2Individual()
{
    m_form.SetControlsEnabled(Lessee2IndividualControls(), true);
}

void TRegEntryParties::ResetOwner1Individual()
{
    ApplyReset(TPartyGroup::Owner1Individual);
}

void TRegEntryParties::ResetLessee1Individual()
{
    ApplyReset(TPartyGroup::Lessee1Individual);
}

void TRegEntryParties::ResetLessee2Individual()
{
    ApplyReset(TPartyGroup::Lessee2Individual);
}

void TRegEntryParties::ResetOwner2()
{
    ApplyReset(TPartyGroup::Owner2);
}

QStringList TRegEntryParties::ControlsOf(TPartyGroup group) const
{
    switch (group) {
    case TPartyGroup::Owner1Individual:
        return Owner1IndividualControls();
    case TPartyGroup::Owner2:
        return Owner2Controls();
    case TPartyGroup::Lessee1Individual:
        return Lessee1IndividualControls();
    case TPartyGroup::Lessee2Individual:
        return Lessee2IndividualControls();
    }
    return {};
}

// Closes a party's group after emptying it as the rules say. The plan takes the browsing state
// into account, and the two owner 1 flags are passed along so that the rules know which boxes
// belong to the group.
void TRegEntryParties::ApplyReset(TPartyGroup group)
{
    const TPartyResetPlan plan =
        TRegEntryPartyRules::Reset(group, RowBrowsing(), {updateAddressWithOwner1, addOwnerWithOwner1});
    // Both row steps go through writers that refuse a row not being edited, so resetting the
    // screen of a browsed record leaves its data alone.
    for (const auto& [field, value] : plan.rowValues)
        SetFieldText(field, value);
    for (const QString& field : plan.rowNulls)
        ClearField(field);
    // This step acts on the control bound to the field, without a row write from here, which lets
    // the screen be blanked while the row is browsed.
    for (const QString& field : plan.blankControls)
        SetControl(ControlOfField(field), QString());
    for (const QString& handler : plan.uncheck)
        Uncheck(m_form, ControlOfClick(handler));
    // Disabling comes last and covers the whole group, including controls the plan did not blank.
    m_form.SetControlsEnabled(ControlsOf(group), false);
}

// A step that is neither Reset nor Enable leaves the group exactly as it is.
void TRegEntryParties::ApplyStep(TPartyGroup group, TPartyStep step)
{
    if (step == TPartyStep::Reset)
        ApplyReset(group);
    else if (step == TPartyStep::Enable)
        m_form.SetControlsEnabled(ControlsOf(group), true);
}

void TRegEntryParties::Apply(const TRegPartyPlan& plan)
{
    // The parties go first, and owner 2's fields are cleared ahead of its step. The single control
    // settings follow, so where a control is named in both places the later setting decides.
    ApplyStep(TPartyGroup::Owner1Individual, plan.owner1);
    if (plan.clearOwner2)
        ClearOwner2Fields();
    ApplyStep(TPartyGroup::Owner2, plan.owner2);
    ApplyStep(TPartyGroup::Lessee1Individual, plan.lessee1);
    ApplyStep(TPartyGroup::Lessee2Individual, plan.lessee2);
    // The condition asks whether the plan has a say at all, and the star reads the answer: a held
    // false still runs and shows the lessee's panel. With no answer the panels stay as they are.
    // The same holds for the enabled settings below.
    if (plan.ownerGarage)
        ShowGaragePanel(*plan.ownerGarage);
    if (plan.secondaryOwnerEnabled)
        m_form.SetControlsEnabled({kSecondaryOwner}, *plan.secondaryOwnerEnabled);
    if (plan.taxExemptCode) {
        // A browsed row is not written: its combo shows the code.
        if (RowBrowsing())
            SetControl(kTaxExCombo, *plan.taxExemptCode);
        else
            SetFieldText(QStringLiteral("TaxExemptCode"), *plan.taxExemptCode);
    }
    if (plan.taxExemptEnabled)
        m_form.SetControlsEnabled({kTaxExCombo}, *plan.taxExemptEnabled);
    for (const auto& [control, enabled] : plan.enable)
        m_form.SetControlsEnabled({control}, enabled);
    // Comes last because the resets above may have unticked add boxes, and the reload then has the
    // final say on what they show.
    if (plan.reloadAddBoxes)
        ReloadAddBoxes();
}

// ---------------------------------------------------------------------------------------
// Clearing and moving parties

void TRegEntryParties::ClearOwner1Fields()
{
    // Owner1Type is left out on purpose of the flow: when a lease change moves the owners away,
    // the type just chosen must survive the clearing.
    for (const char* field :
         {"Owner1FirstName", "Owner1MiddleName", "Owner1LastName", "Owner1DLState", "Owner1FID"})
        SetFieldText(QString::fromLatin1(field), QString());
    // These three become null, not empty text.
    for (const char* field : {"Owner1DL", "Owner1ID", "Owner1DOBCalc"})
        ClearField(QString::fromLatin1(field));
}

void TRegEntryParties::ClearOwner2Fields()
{
    // Owner 2 also loses its type and add mark, since no newly chosen type has to be kept here.
    for (const char* field : {"Owner2FirstName", "Owner2MiddleName", "Owner2LastName", "Owner2Type",
                              "Owner2DLState", "Owner2FID", "Owner2Add"})
        SetFieldText(QString::fromLatin1(field), QString());
    for (const char* field : {"Owner2DL", "Owner2ID", "Owner2DOBCalc"})
        ClearField(QString::fromLatin1(field));
}

void TRegEntryParties::ClearOwners()
{
    ClearOwner1Fields();
    ClearOwner2Fields();
    // The set is cleared first and shown after, so the panels display the cleared entries. The
    // garage entry is not touched.
    if (TBlobAddress* set = Set()) {
        set->ClearAddress(TBlobAddress::OwnerResidential);
        set->ClearAddress(TBlobAddress::OwnerMailing);
        ShowAddress(TBlobAddress::OwnerResidential);
        ShowAddress(TBlobAddress::OwnerMailing);
    }
}

void TRegEntryParties::ClearLessees()
{
    // Lessee 1's type goes as well, in contrast to owner 1's in ClearOwner1Fields.
    for (const char* field : {"Lessee1FirstName", "Lessee1MiddleName", "Lessee1LastName", "Lessee1Type",
                              "Lessee1DLState", "Lessee1FID"})
        SetFieldText(QString::fromLatin1(field), QString());
    for (const char* field : {"Lessee1DL", "Lessee1ID", "Lessee1DOBCalc"})
        ClearField(QString::fromLatin1(field));
    for (const char* field : {"Lessee2FirstName", "Lessee2MiddleName", "Lessee2LastName", "Lessee2Type",
                              "Lessee2DLState", "Lessee2FID"})
        SetFieldText(QString::fromLatin1(field), QString());
    for (const char* field : {"Lessee2DL", "Lessee2DOBCalc"})
        ClearField(QString::fromLatin1(field));
    // As with the owners, residence and mailing address go and the shared garage entry stays.
    if (TBlobAddress* set = Set()) {
        set->ClearAddress(TBlobAddress::LesseeResidential);
        set->ClearAddress(TBlobAddress::LesseeMailing);
        ShowAddress(TBlobAddress::LesseeResidential);
        ShowAddress(TBlobAddress::LesseeMailing);
    }
}

namespace {
// A birth date moves only when the source holds one.
void CopyBirthDate(db::DataSet& row, const QString& from, const QString& to)
{
    // Writes to the row directly, past the RowEditing check in SetFieldText, so callers must make
    // that check themselves and then call ShowField for the target.
    const db::Field* source = row.FindField(from);
    db::Field* target = row.FindField(to);
    if (!source || !target || source->IsNull())
        return;
    const QDate date = source->AsDate();
    if (date.isValid())
        target->SetAsDate(date);
}
} // namespace

// Copies owner to lessee in full before ClearOwners runs; clearing earlier would copy blanks. Row
// writes are limited to a row being edited.
void TRegEntryParties::MoveOwnersToLessees()
{
    db::DataSet* row = Row();
    if (row && RowEditing()) {
        // Lessee 1 takes owner 1, with the type owner 1 had before the lease.
        for (const char* part : {"FirstName", "MiddleName", "LastName", "DLState", "FID", "Add", "Suffix", "DL", "ID"})
            SetFieldText(QStringLiteral("Lessee1") + QLatin1String(part),
                         FieldDisplay(QStringLiteral("Owner1") + QLatin1String(part)));
        CopyBirthDate(*row, QStringLiteral("Owner1DOBCalc"), QStringLiteral("Lessee1DOBCalc"));
        m_form.ShowField(QStringLiteral("Lessee1DOBCalc"));
        // Taken from the remembered type because owner 1's field may by now hold the new leasing
        // type, which would be wrong for the person who becomes the lessee.
        SetFieldText(QStringLiteral("Lessee1Type"), m_owner1TypeOnEntry);
    }
    // Reads Lessee1Type back from the row, so it must follow the write above. A reset here also
    // removes personal fields just copied that the type does not call for.
    ApplyStep(TPartyGroup::Lessee1Individual, TRegEntryPartyRules::LesseeType(FieldText(QStringLiteral("Lessee1Type"))));

    if (row && RowEditing()) {
        // Owner 2's type is not affected by the lease, so it travels with the other fields in this
        // list.
        for (const char* part : {"FirstName", "MiddleName", "LastName", "Type", "DLState", "DL", "FID", "Add", "Suffix"})
            SetFieldText(QStringLiteral("Lessee2") + QLatin1String(part),
                         FieldDisplay(QStringLiteral("Owner2") + QLatin1String(part)));
    }
    if (TBlobAddress* set = Set()) {
        set->CopyAddress(TBlobAddress::OwnerResidential, TBlobAddress::LesseeResidential);
        set->CopyAddress(TBlobAddress::OwnerMailing, TBlobAddress::LesseeMailing);
        ShowAddress(TBlobAddress::LesseeResidential);
        ShowAddress(TBlobAddress::LesseeMailing);
    }
    if (row && RowEditing()) {
        CopyBirthDate(*row, QStringLiteral("Owner2DOBCalc"), QStringLiteral("Lessee2DOBCalc"));
        m_form.ShowField(QStringLiteral("Lessee2DOBCalc"));
    }
    // Placed after the birth date copy so that a reset has the last word on the fields of lessee
    // 2.
    ApplyStep(TPartyGroup::Lessee2Individual, TRegEntryPartyRules::LesseeType(FieldText(QStringLiteral("Lessee2Type"))));

    // From here on the owner data exists only where it was copied to.
    ClearOwners();
    ReloadAddBoxes();
    // Showing the tab can trigger the zip look-up for the lessee's residence, so it waits until
    // that address has been copied and shown.
    SetLesseeTabVisible(true);
}

// The reverse move, again copying first and clearing after. No enable or reset steps are applied
// here; the controls' state is left to other calls.
void TRegEntryParties::MoveLesseesToOwners()
{
    db::DataSet* row = Row();
    if (row && RowEditing()) {
        // "Type" is missing from this list but present in owner 2's below: owner 1 keeps the type
        // the clerk has just chosen, while owner 2 takes over lessee 2's.
        for (const char* part : {"FirstName", "MiddleName", "LastName", "DLState", "DL", "ID", "FID", "Suffix", "Add"})
            SetFieldText(QStringLiteral("Owner1") + QLatin1String(part),
                         FieldDisplay(QStringLiteral("Lessee1") + QLatin1String(part)));
        CopyBirthDate(*row, QStringLiteral("Lessee1DOBCalc"), QStringLiteral("Owner1DOBCalc"));
        m_form.ShowField(QStringLiteral("Owner1DOBCalc"));

        for (const char* part : {"FirstName", "MiddleName", "LastName", "Type", "DLState", "DL", "FID", "Suffix", "Add"})
            SetFieldText(QStringLiteral("Owner2") + QLatin1String(part),
                         FieldDisplay(QStringLiteral("Lessee2") + QLatin1String(part)));
        CopyBirthDate(*row, QStringLiteral("Lessee2DOBCalc"), QStringLiteral("Owner2DOBCalc"));
        m_form.ShowField(QStringLiteral("Owner2DOBCalc"));
    }
    // Has to precede ClearLessees, which empties the two entries being copied.
    if (TBlobAddress* set = Set()) {
        set->CopyAddress(TBlobAddress::LesseeResidential, TBlobAddress::OwnerResidential);
        set->CopyAddress(TBlobAddress::LesseeMailing, TBlobAddress::OwnerMailing);
        ShowAddress(TBlobAddress::OwnerResidential);
        ShowAddress(TBlobAddress::OwnerMailing);
    }
    ClearLessees();
    ReloadAddBoxes();
    // The Owner page is brought forward before the Lessee tab is hidden; otherwise the tab widget
    // would pick the next page itself if the clerk was on the Lessee page.
    if (QTabWidget* pages = m_form.Pages()) {
        if (QWidget* owner = m_form.Page(kOwnerPage))
            pages->setCurrentWidget(owner);
    }
    SetLesseeTabVisible(false);
}

void TRegEntryParties::ReloadAddBoxes()
{
    // The callback is optional; a dialog that sets none keeps its boxes as they are.
    if (loadAddCheckBoxes)
        loadAddCheckBoxes();
}

// ---------------------------------------------------------------------------------------
// Empty sections

bool TRegEntryParties::OwnerIndividualEmpty() const
{
    // The first name alone does not make the section worth moving.
    const QString lastName = ControlText(ControlOfField(QStringLiteral("Owner1LastName")));
    if (!EmptyText(lastName))
        return false;
    // Reads the controls, not the row, so text typed but not yet in the row counts as well. A
    // control the dialog lacks reads as empty and does not block the result.
    for (const char* field : {"Owner1MiddleName", "Owner1DLState", "Owner1DL", "Owner1FID", "Owner1DOBCalc"}) {
        if (!EmptyText(ControlText(ControlOfField(QString::fromLatin1(field)))))
            return false;
    }
    const TBlobAddress* set = Set();
    // Without an address set the controls alone decide. Otherwise both addresses must be empty
    // too.
    return !set || (set->IsEmptyAddress(TBlobAddress::OwnerMailing) && set->IsEmptyAddress(TBlobAddress::OwnerResidential));
}

bool TRegEntryParties::LesseeSectionEmpty() const
{
    // Stricter than the owner's test: here a first name or a type alone is enough to make the
    // section count as filled, for either lessee.
    for (const char* party : {"Lessee1", "Lessee2"}) {
        for (const char* part : {"LastName", "Type", "FirstName", "MiddleName", "DLState", "DL", "FID", "DOBCalc"}) {
            const QString field = QLatin1String(party) + QLatin1String(part);
            if (!EmptyText(ControlText(ControlOfField(field))))
                return false;
        }
    }
    const TBlobAddress* set = Set();
    // The garage entry is not consulted, because owner and lessee share it and it says nothing
    // about which of them has data.
    return !set
           || (set->IsEmptyAddress(TBlobAddress::LesseeMailing) && set->IsEmptyAddress(TBlobAddress::LesseeResidential));
}

// ---------------------------------------------------------------------------------------
// Lease change

void TRegEntryParties::SetOwner1TypeOnEntry(const QString& type)
{
    // This must still be the old type when ConfirmLeaseChange runs: it is compared with the new
    // one, and MoveOwnersToLessees writes it as lessee 1's type.
    m_owner1TypeOnEntry = type;
}

// Gathers what the rules need to know, lets them choose a question, asks the clerk, and carries
// out the plan for the answer. The steps run in a fixed order, since several touch the same
// fields.
void TRegEntryParties::ConfirmLeaseChange(const QString& newType)
{
    TLeaseChangeFacts facts;
    facts.oldType = m_owner1TypeOnEntry;
    facts.newType = newType;
    // A negative index means the dialog has no Lessee page, which the rules are told because there
    // may be nowhere to move the owners.
    facts.lesseePage = m_form.PageIndex(kLesseePage) >= 0;
    facts.ownerIndividualEmpty = OwnerIndividualEmpty();
    facts.lesseeSectionEmpty = LesseeSectionEmpty();
    const TLeaseChangePlan change = TRegEntryPartyRules::LeaseChange(facts);
    // With no question to ask, nothing is moved, cleared or restored.
    if (change.question == TLeaseQuestion::None)
        return;
    const TLeaseAnswerPlan plan =
        TRegEntryPartyRules::LeaseAnswer(change.question, facts.oldType, ShowMessageYesNoCancel(change.text));
    // The move must come before the reset of owner 1: the reset empties personal fields that the
    // move still has to read.
    if (plan.moveOwnersToLessees)
        MoveOwnersToLessees();
    if (plan.resetOwner1)
        ResetOwner1Individual();
    if (plan.moveLesseesToOwners)
        MoveLesseesToOwners();
    // MoveLesseesToOwners clears and reloads by itself; this branch serves an answer that drops
    // the lessees without moving them.
    if (plan.clearLessees) {
        ClearLessees();
        ReloadAddBoxes();
    }
    // An empty text means the new type stands. Otherwise the combo alone is set back here, through
    // the control and not through SetFieldText.
    if (!plan.restoreType.isEmpty())
        SetControl(kOwner1Type, plan.restoreType);
}

// ---------------------------------------------------------------------------------------
// Garage panel and Lessee page

void TRegEntryParties::ShowGaragePanel(bool owner)
{
    // Both panels display the single garage entry, so exactly one is shown at a time. The entry is
    // then filled by the flag passed in and not by OwnerGarageShown, so the panel just made
    // visible is the one that gets the text.
    QWidget* ownerGarage = m_form.Widget(kOwnerGarage);
    QWidget* lesseeGarage = m_form.Widget(kLesseeGarage);
    if (ownerGarage)
        ownerGarage->setVisible(owner);
    if (lesseeGarage)
        lesseeGarage->setVisible(!owner);
    // The address groups take the height their panels need: the one that holds the
    // visible garage panel grows by it, the other gives it back. A fixed height would
    // squeeze the mailing and residential panels of a page laid out by its contents.

    ShowEntry(TBlobAddress::Garage, owner);
}

void TRegEntryParties::SetLesseeTabVisible(bool visible)
{
    QTabWidget* pages = m_form.Pages();
    const int index = m_form.PageIndex(kLesseePage);
    // A dialog without tabs or without a Lessee page has nothing to switch, and no look-up runs.
    if (!pages || index < 0)
        return;
    // The earlier state is read before the change so that the look-up runs on a real switch only.
    // Going from hidden to visible looks up the lessee's residence zip, going from visible to
    // hidden the owner's mailing zip; repeating the present state, or a row not being edited, runs
    // neither.
    const bool was = pages->isTabVisible(index);
    pages->setTabVisible(index, visible);
    if (was != visible && RowEditing() && zipLookup)
        zipLookup(visible ? QStringLiteral("dblcbLesseeResZip") : QStringLiteral("dblcbOwnerZip"));
}
