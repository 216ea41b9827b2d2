/*
 * Shows and edits one registration template, the current row of the data module's template table,
 * in a form generated from RegTemplateFormDef(). Construction builds the frame, binds the fields
 * to the row and registers handlers under the names used in that definition; the first show opens
 * the look-up tables and fills their lists, and done() unbinds the form and closes them. Field
 * events then arrive by handler name. The combos share one Enter-key state, m_combo, which decides
 * whether the focus moves on. Since both garage fields write the same column, the visibility of
 * the Lessee page decides which address fills it.
 */
#include "TfrmRegTemplateEntryDlg.h"

#include "RegEntryFieldChecks.h"
#include "RegTemplateFormDef.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegEntryDlg.h"
#include "components/ZipCodeCombos.h"
#include "entryform/TEntryForm.h"

#include "components/TDBComboBox.h"
#include "components/TEntryController.h"
#include "crypto/TEncTable.h"
#include "data/TdmPELLOX.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"
#include "ui/PromptService.h"
#include "records/RegtCodes.h"
#include "records/RegtTransTypes.h"
#include "data/CompanyRow.h"

#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kName = QStringLiteral("odsfName");
const QString kTemplateSaleType = QStringLiteral("dblcbSaleType");
const QString kTemplateDealerNbr = QStringLiteral("odsfDealerNbr");
const QString kLesseePage = QStringLiteral("tsLesseeSheet");

// The template columns whose value brings up the Lessee page.
const char* const kLesseeFields[] = {"LesseeLastName", "LesseeType",    "LesseeFirstName", "LesseeMiddleName",
                                     "LesseeDLState",  "LesseeDL",      "LesseeFID",       "LesseeDOB",
                                     "LesseeAddr1",    "LesseeCity",    "LesseeState",     "LesseeZip"};

} // namespace

// --- construction -----------------------------------------------------------------------

TfrmRegTemplateEntryDlg::TfrmRegTemplateEntryDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRegTemplateEntryDlg"));
    setWindowTitle(QStringLiteral("Registration Template Entry"));
    setProperty("helpContext", 202);
    // Comes first because BuildFrame hands EntryController() to the form, and that reads this
    // member.
    m_ownController = OwnEntryControllerWhenNoShared();
    // The three steps build on each other: BuildFrame creates m_form, RegisterHandlers attaches
    // the handlers to it, and FormCreate fills its code lists.
    BuildFrame();
    RegisterHandlers();
    FormCreate();
}

TfrmRegTemplateEntryDlg::~TfrmRegTemplateEntryDlg()
{
    // The children go before QObject would drop the connection, and their going moves
    // the focus: the focus watch must not reach a half-destroyed dialog.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    // A dialog destroyed without passing through done() has not closed its look-up tables yet.
    // Exceptions end here because a destructor must not let them out.
    if (!m_closed) {
        try {
            CloseChoiceTables();
        } catch (const std::exception&) {
        }
    }
    if (m_form)
        m_form->Bind(nullptr);
}

// The registration data module must exist before the dialog is constructed and as long as it is
// used: BuildFrame already binds the form to this row.
db::DataSet& TfrmRegTemplateEntryDlg::Row() const
{
    return *dmPELLOXRegt->RegtTemplateTbl();
}

TEntryController* TfrmRegTemplateEntryDlg::EntryController() const
{
    return SharedOrOwnEntryController(m_ownController);
}

void TfrmRegTemplateEntryDlg::BuildFrame()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Turns a member function into the callback of a tool button, so that each button below needs
    // only its name, caption and method.
    auto add = [this](const QString& name, const QString& caption, void (TfrmRegTemplateEntryDlg::*handler)()) {
        return AddEntryToolButton(ToolBar, name, caption, QString(), [this, handler] { (this->*handler)(); });
    };
    btnSave = add(QStringLiteral("btnSave"), QStringLiteral("&Save"), &TfrmRegTemplateEntryDlg::btnSaveClick);
    btnCancel = add(QStringLiteral("btnCancel"), QStringLiteral("&Cancel"), &TfrmRegTemplateEntryDlg::btnCancelClick);
    btnExit = add(QStringLiteral("btnExit"), QStringLiteral("E&xit"), &TfrmRegTemplateEntryDlg::btnExitClick);
    btnHelp = add(QStringLiteral("btnHelp"), QStringLiteral("&Help"), &TfrmRegTemplateEntryDlg::btnHelpClick);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto* mainLayout = new QVBoxLayout(pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    // Creates the page control and all fields from the definition. It goes into the layout only
    // further down, because a focus trap has to stand on either side of it.
    m_form = std::make_unique<TEntryForm>(RegTemplateFormDef(), pnlMain, QStringLiteral("pgcTemplate"));
    pgcTemplate = m_form->Pages();

    // The status panel's fields are defined with the pages' fields: the panel moves above
    // the toolbar and its page leaves the page control.
    pnlStatus = m_form->Widget(QString::fromLatin1(RegTemplateStatusPanel));
    layout->addWidget(pnlStatus);
    // Removing a tab does not delete its page. From here on index 0 is the Vehicle page and index
    // 4 the Plate/Fees page.
    pgcTemplate->removeTab(pgcTemplate->indexOf(m_form->Page(QString::fromLatin1(RegTemplateStatusPage))));
    layout->addWidget(ToolBar);
    layout->addWidget(pnlMain, 1);

    // The traps are stops before and after the page control. When Tab or Shift+Tab lands on one,
    // eventFilter turns the page or leaves the pages.
    pnlPrior = NewFocusTrap(QStringLiteral("pnlPrior"), pnlMain);
    pnlNext = NewFocusTrap(QStringLiteral("pnlNext"), pnlMain);
    mainLayout->addWidget(pnlPrior);
    mainLayout->addWidget(pgcTemplate, 1);
    mainLayout->addWidget(pnlNext);
    // Tab order: the status fields, the trap before the pages, the pages' fields, the
    // trap after them (created last, it already ends the chain).
    QWidget::setTabOrder(m_form->Widget(kTemplateDealerNbr), pnlPrior);
    // A disabled widget takes no focus. EnableFocusTraps switches the traps as the focus moves,
    // through FocusChanged.
    pnlPrior->setEnabled(false);
    pnlNext->setEnabled(false);
    pnlPrior->installEventFilter(this);
    pnlNext->installEventFilter(this);

    // Enter moves on: the dialog sees the fields' keys before the form does.
    // An Enter that chooses from an open list counts as Enter in the combo (the list
    // closes, then the combo's exit logic runs and the focus moves on).
    for (const TEntryControlDef& control : m_form->Definition().controls) {
        QWidget* field = m_form->Widget(control.name);
        if (!field)
            continue;
        field->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(field)) {
            // The drop-down list is a widget of its own and needs the filter as well. m_comboLists
            // lets eventFilter tell these lists from the fields.
            combo->view()->installEventFilter(this);
            m_comboLists << combo->view();
        }
    }

    m_form->SetEntryController(EntryController());
    m_form->Bind(&Row());
    m_form->SetBrowseReadOnly(true);
    // The signal reports focus moves of the whole application, so FocusChanged also gets widgets
    // outside this dialog, and null when no widget has the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
    resize(760, 560);
}

// --- the row ----------------------------------------------------------------------------

QString TfrmRegTemplateEntryDlg::Text(const QString& field) const
{
    // Reads the row and not the screen: what is still being typed is not in it. Code that needs
    // what a control shows asks m_form->Value() instead.
    return EntryRowText(Row(), field);
}

void TfrmRegTemplateEntryDlg::SetText(const QString& field, const QString& value)
{
    SetEntryRowText(*m_form, Row(), field, value);
}

bool TfrmRegTemplateEntryDlg::Browsing() const
{
    return EntryRowBrowsing(Row());
}

bool TfrmRegTemplateEntryDlg::Editing() const
{
    // Edit and Insert are the states with changes to take back, so btnCancelClick asks this before
    // it calls Cancel on the row.
    const db::DataSetState state = Row().State();
    return state == db::DataSetState::Edit || state == db::DataSetState::Insert;
}

QString TfrmRegTemplateEntryDlg::CompanyType() const
{
    // An empty result stands for an unknown type, whether the data module is missing or the
    // database fails. Callers then take the general case: variant 2 of the sale types, and the
    // sale fields visible.
    if (!dmPELLOXRegt)
        return {};
    try {
        return CompanyText(dmPELLOXRegt->MARegt(), ActiveCompanyId(), "Type");
    } catch (const EDatabaseError&) {
        return {};
    }
}

// --- creation, activation, close --------------------------------------------------------

void TfrmRegTemplateEntryDlg::FormCreate()
{
    pgcTemplate->setCurrentIndex(0);
    // Only the code lists are filled at construction. The lists taken from look-up tables wait for
    // FormActivate, which opens those tables.
    FillCodeLists();
    HideHintsWhenOff(this);
}

void TfrmRegTemplateEntryDlg::FillCodeLists()
{
    // Read once here and not in the callback, which is asked about one control after another.
    const QString companyType = CompanyType();
    FillEntryCodeCombos(*m_form, [&companyType](const TEntryControlDef& control) {
        if (control.name == kTemplateSaleType)
            return companyType == QLatin1String("I") ? 1 : 2;
        return control.variant;
    });
}

db::DataSet* TfrmRegTemplateEntryDlg::ChoiceTable(const QString& name) const
{
    return SharedEntryLookupTable(name);
}

void TfrmRegTemplateEntryDlg::OpenChoiceTables()
{
    QList<db::DataSet*> tables;
    for (const char* name : {"OwnerSelTbl", "OwnerSelLseTbl", "LienSelTbl", "InsSelTbl", "InsCodeSelTbl", "VehMakeTbl",
                             "VehBodyTbl", "InvTypeTbl"})
        tables << ChoiceTable(QString::fromLatin1(name));
    // m_openedTables carries the record of the opened tables over to CloseChoiceTables.
    OpenEntryLookupTables(tables, m_openedTables);
}

void TfrmRegTemplateEntryDlg::CloseChoiceTables()
{
    // FilterPlateTypes filters this shared query, and the filter should not outlast the dialog.
    if (dmPELLOXTbls)
        dmPELLOXTbls->InvTypeTbl()->SetFiltered(false);
    CloseEntryLookupTables(m_openedTables);
}

void TfrmRegTemplateEntryDlg::FillLookupCombo(const QString& controlName)
{
    FillEntryLookupCombo(*m_form, controlName, &SharedEntryLookupTable);
}

void TfrmRegTemplateEntryDlg::FormActivate()
{
    // The tables must be open before the loops below fill lists from them.
    OpenChoiceTables();
    // The plate types are left out here because FilterPlateTypes fills that combo itself, after it
    // has filtered the query by transaction type.
    for (const TEntryControlDef& control : m_form->Definition().controls)
        if (control.kind == TEntryKind::LookupCombo && control.name != QLatin1String("dblcbPlateType"))
            FillLookupCombo(control.name);
    FilterPlateTypes();

    // The name lists drop down only when there is something to choose.
    const std::pair<const char*, const char*> lists[] = {
        {"dblcbOwner1LastName", "OwnerSelTbl"}, {"dblcbLesseeLastName", "OwnerSelLseTbl"}, {"dblcbLien1Name", "LienSelTbl"}};
    for (const auto& [combo, table] : lists)
        ShowDropDownWhenRows(m_form->Widget(QString::fromLatin1(combo)), ChoiceTable(QString::fromLatin1(table)));

    // The row is shown once the lists hold their items. The calls after it adjust the Lessee page
    // and the enabled state to that row.
    m_form->ShowRow();
    ApplyLesseePage();
    ApplyReadOnlyState();
    // In a browsed row the inputs are disabled, so there is no field to send the focus to.
    if (!Browsing())
        FocusLater(kName);
}

void TfrmRegTemplateEntryDlg::FormClose()
{
    CloseChoiceTables();
    // The controller can be a shared one that outlives this dialog, so no error of this dialog is
    // left standing in it.
    EntryController()->ClearError();
}

void TfrmRegTemplateEntryDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    // Set before the call, so that another show event, during activation or after hiding the
    // dialog, does not start it again.
    m_activated = true;
    RunGuarded([this] { FormActivate(); });
}

void TfrmRegTemplateEntryDlg::done(int result)
{
    // Limits the closing steps to one run, however often done() is called, and tells the
    // destructor that they have been taken.
    if (!m_closed) {
        m_closed = true;
        // What is still typed in a field is not written into the row on the way out.
        m_form->Bind(nullptr);
        RunGuarded([this] { FormClose(); });
    }
    QDialog::done(result);
}

// --- screen state -----------------------------------------------------------------------

void TfrmRegTemplateEntryDlg::ApplyReadOnlyState()
{
    // Adapts the inputs to the state of the row and to the company type. Labels, buttons and lists
    // keep their enabled state.
    const bool browse = Browsing();
    QStringList inputs;
    for (const TEntryControlDef& control : m_form->Definition().controls)
        if (control.kind != TEntryKind::Label && control.kind != TEntryKind::Button && control.kind != TEntryKind::List)
            inputs << control.name;
    // All inputs first follow the row's state, and only then is the dealer number narrowed to the
    // sale type "D". In the other order this call would enable the dealer number again for every
    // sale type.
    m_form->SetControlsEnabled(inputs, !browse);
    if (!browse)
        m_form->SetControlsEnabled({kTemplateDealerNbr}, m_form->Value(kTemplateSaleType) == QLatin1String("D"));
    // A company of type "C" sees neither the sale type nor the dealer number. An unknown company
    // type counts as one that does.
    const bool sale = CompanyType() != QLatin1String("C");
    m_form->SetControlVisible(kTemplateSaleType, sale);
    m_form->SetControlVisible(kTemplateDealerNbr, sale);
}

bool TfrmRegTemplateEntryDlg::LesseePageVisible() const
{
    // The owner's zip, city and garage handlers ask this to learn which page fills VehGarCounty at
    // the moment. A page that is not in the page control counts as not visible.
    const int index = m_form->PageIndex(kLesseePage);
    return index >= 0 && pgcTemplate->isTabVisible(index);
}

void TfrmRegTemplateEntryDlg::ApplyLesseePage()
{
    // Owner type "L" or a single filled lessee column is enough. A row with another owner type but
    // a value in LesseeCity still shows the page, so stored lessee data does not disappear from
    // view.
    bool show = Text(QStringLiteral("Owner1Type")) == QLatin1String("L");
    for (const char* field : kLesseeFields)
        show = show || !Text(QString::fromLatin1(field)).isEmpty();
    const int index = m_form->PageIndex(kLesseePage);
    if (index >= 0)
        pgcTemplate->setTabVisible(index, show);
    // With a lessee the garage is entered on the Lessee page.
    m_form->SetControlVisible(QStringLiteral("cbxOwnerCounty"), !show);
    // m_lesseeShown is empty until the first call, so the call on activation counts as no change
    // and starts no zip look-up. Later, when the page appears while the row is being edited, the
    // lessee's zip is looked up; when it disappears, the owner's. The garage then comes from the
    // address that now decides it.
    const bool changed = m_lesseeShown.has_value() && *m_lesseeShown != show;
    m_lesseeShown = show;
    if (changed && Editing()) {
        if (show)
            dblcbLesseeZipExit();
        else
            dblcbOwner1ZipExit();
    }
}

void TfrmRegTemplateEntryDlg::FilterPlateTypes()
{
    if (!dmPELLOXTbls)
        return;
    db::Query& types = *dmPELLOXTbls->InvTypeTbl();
    // A transaction type that issues a plate offers the plate types marked KELBIssue, and one that
    // does not offers those marked KELBTransfer.
    const QString flag = RegtTransType::IssuesPlate(Text(QStringLiteral("TransType"))) ? QStringLiteral("KELBIssue")
                                                                                : QStringLiteral("KELBTransfer");
    types.SetFiltered(false);
    FilterEntryPlateTypes(types, flag);
    FillLookupCombo(QStringLiteral("dblcbPlateType"));
    // The list has just been replaced, so the stored plate type is put on the screen again from
    // the row.
    m_form->ShowField(QStringLiteral("PlateTypeKELB"));
}

// --- toolbar ----------------------------------------------------------------------------

void TfrmRegTemplateEntryDlg::btnSaveClick()
{
    // A browsed row has nothing to save, so Save only closes the dialog here and still reports
    // Accepted.
    if (Browsing()) {
        done(QDialog::Accepted);
        return;
    }
    // The field being edited is left first, as a move to the toolbar would; a value the
    // field refuses keeps the dialog where it is.
    m_form->LeaveFocusedControl();
    if (EntryController()->ErrorPending())
        return;
    // The test trims the name, so one made of blanks counts as missing.
    if (Text(QStringLiteral("Name")).trimmed().isEmpty()) {
        ShowMessageOk(QStringLiteral("Template name is required."), mtError);
        FocusLater(kName);
        return;
    }
    db::DataSet& row = Row();
    // VehColors is not a field of the form but is put together from the two colors: with BLK as
    // the primary and WHI as the second color it becomes BLKWHI, and an empty color adds nothing.
    // It and Owner1ID must be set before Post, or they would miss the stored row.
    SetText(QStringLiteral("VehColors"), Text(QStringLiteral("VehPrimColor")) + Text(QStringLiteral("VehSecondColor")));
    SetText(QStringLiteral("Owner1ID"), Text(QStringLiteral("Owner1FID")));
    row.Post();
    row.Edit();
    done(QDialog::Accepted);
}

void TfrmRegTemplateEntryDlg::btnCancelClick()
{
    if (Editing())
        Row().Cancel();
    done(QDialog::Rejected);
}

void TfrmRegTemplateEntryDlg::btnExitClick()
{
    // Differs from Cancel in that the edit state of the row is left as it is.
    done(QDialog::Rejected);
}

void TfrmRegTemplateEntryDlg::btnHelpClick()
{
    // The page in front decides the help topic, and 0 is passed when there is none. The hook is
    // optional, so without one the button does nothing.
    const int context = pgcTemplate->currentWidget() ? pgcTemplate->currentWidget()->property("helpContext").toInt() : 0;
    if (RegEntryHooks().showHelp)
        RegEntryHooks().showHelp(context);
}

// --- focus ------------------------------------------------------------------------------

void TfrmRegTemplateEntryDlg::FocusLater(const QString& controlName)
{
    // Handlers call this while the focus is still on its way elsewhere, so the move is put off
    // instead of being made at once.
    FocusControlLater(pgcTemplate, m_form->Widget(controlName));
}

void TfrmRegTemplateEntryDlg::FocusChanged(QWidget* now)
{
    EnableFocusTraps(pnlMain, pnlPrior, pnlNext, now);
}

void TfrmRegTemplateEntryDlg::TurnPage(int step)
{
    // The step is 1 or -1, and hidden pages are passed over. With the Lessee page hidden, a step
    // of 1 from Owner, index 1, skips index 2 and shows Insurance/Lien, index 3. When no visible
    // page lies in that direction, the current one stays.
    for (int i = pgcTemplate->currentIndex() + step; i >= 0 && i < pgcTemplate->count(); i += step) {
        if (pgcTemplate->isTabVisible(i)) {
            pgcTemplate->setCurrentIndex(i);
            return;
        }
    }
}

void TfrmRegTemplateEntryDlg::FocusEdgeOfPage(bool first)
{
    QWidget* page = pgcTemplate->currentWidget();
    const QList<TEntryControlDef>& controls = m_form->Definition().controls;
    // Walks the definition from the front, or from the back when first is false: with 50 controls,
    // k = 0 then reads index 49. Fields of other pages fail the isAncestorOf test, and a field
    // that TakesTabFocus turns down is passed over. If none is left, the focus stays where it is.
    for (int k = 0; k < controls.size(); ++k) {
        QWidget* w = m_form->Widget(controls.at(first ? k : controls.size() - 1 - k).name);
        if (page && w && page->isAncestorOf(w) && TakesTabFocus(w)) {
            w->setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// Serves three kinds of widgets: the lists of the combos, where Enter is only noted; the fields,
// where Enter moves on; and the two traps, where the arrival of the focus turns the page.
bool TfrmRegTemplateEntryDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The list takes Enter as early as its shortcut check.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        m_comboLists.contains(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // (The key arrives again once the list has closed: that one is no choice.)
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && static_cast<QWidget*>(watched)->isVisible())
            m_combo.SetEnterPressed(true);
        // The key is noted but not consumed, because the list still has to take the choice and
        // close.
        return QDialog::eventFilter(watched, event);
    }
    // While m_combo has the key preview switched off, Enter is left to the combo's own key
    // handler. The traps are excluded because they have no value to leave.
    if (m_combo.KeyPreview() && watched != pnlPrior && watched != pnlNext && IsEnterToMoveOn(watched, event)) {
        // Returning true afterwards keeps the field, and the dialog behind it, from acting on the
        // same Enter a second time.
        m_form->MoveToNextControl();
        return true;
    }
    if (event->type() == QEvent::FocusIn && (watched == pnlNext || watched == pnlPrior)) {
        auto* trap = static_cast<QWidget*>(watched);
        AfterTrapFocus(this, trap, [this, trap] {
            // Finds the outermost visible pages, 0 and 4 when all five are shown. The bounds in
            // both loops keep the indexes valid even if no tab is visible; both then end at 0.
            int last = pgcTemplate->count() - 1;
            while (last > 0 && !pgcTemplate->isTabVisible(last))
                --last;
            int first = 0;
            while (first < last && !pgcTemplate->isTabVisible(first))
                ++first;
            if (trap == pnlNext) {
                // Past the last page the template is saved.
                if (pgcTemplate->currentIndex() >= last) {
                    btnSaveClick();
                } else {
                    TurnPage(1);
                    FocusEdgeOfPage(true);
                }
            } else if (pgcTemplate->currentIndex() <= first) {
                // Before the first page come the status panel's fields.
                for (QWidget* w = pnlPrior->previousInFocusChain(); w && w != pnlPrior;
                     w = w->previousInFocusChain()) {
                    // The walk goes backwards from the trap, so it meets the last status field
                    // first: with the dealer number disabled, the focus lands on the sale type.
                    // The focus chain is a ring, and coming back to the trap ends the search.
                    if (pnlStatus->isAncestorOf(w) && TakesTabFocus(w)) {
                        w->setFocus(Qt::BacktabFocusReason);
                        break;
                    }
                }
            } else {
                TurnPage(-1);
                FocusEdgeOfPage(false);
            }
        });
    }
    return QDialog::eventFilter(watched, event);
}

// --- handlers ---------------------------------------------------------------------------

bool TfrmRegTemplateEntryDlg::IsRefusedNameKey(QChar key)
{
    // Static because the test runs on every key press. The ampersand, hyphen, apostrophe and slash
    // are not in the list, so a name such as SMITH & SONS can be typed.
    static const QString refused = QStringLiteral("!@#$%^()[]{}\";:<>,.?`~_+=|");
    return refused.contains(key);
}

// The common end of the combo protocol, reached from close-up, key press and exit alike.
// ExitDone() decides whether the focus goes on to the next control.
void TfrmRegTemplateEntryDlg::CBExitAndMoveOn()
{
    if (m_combo.ExitDone())
        m_form->MoveToNextControl();
}

void TfrmRegTemplateEntryDlg::CBCloseUp()
{
    if (m_combo.CloseUp())
        CBExitAndMoveOn();
}

void TfrmRegTemplateEntryDlg::dblcbOwner1TypeCloseUp()
{
    // The page follows the choice at once. A type changed without opening the list is picked up by
    // dblcbOwner1TypeExit.
    if (m_combo.ListDropped())
        ApplyLesseePage();
}

void TfrmRegTemplateEntryDlg::dblcbOwner1TypeExit()
{
    // Comes before the move, because it may show or hide the owner's garage field and so change
    // which controls can take the focus.
    ApplyLesseePage();
    CBExitAndMoveOn();
}

void TfrmRegTemplateEntryDlg::dblcbSaleTypeCloseUp()
{
    if (!m_combo.ListDropped() || Browsing())
        return;
    const bool dealer = m_form->Value(kTemplateSaleType) == QLatin1String("D");
    m_form->SetControlsEnabled({kTemplateDealerNbr}, dealer);
    // The number is cleared whichever sale type was chosen, so for a dealer sale it is typed
    // afresh. An empty number is not written again.
    if (!Browsing() && !Text(QStringLiteral("DealerSaleNbr")).isEmpty())
        SetText(QStringLiteral("DealerSaleNbr"), QString());
    // An error still standing for the old number would make btnSaveClick stop at ErrorPending(),
    // although the number is gone and its field may be disabled.
    EntryController()->ClearFieldError(m_form->Widget(kTemplateDealerNbr));
    if (dealer) {
        // The dealer number is typed next.
        m_combo.SetEnterPressed(false);
        m_combo.SetKeyPreview(true);
        FocusLater(kTemplateDealerNbr);
    }
}

void TfrmRegTemplateEntryDlg::dblcbTransTypeEnter()
{
    // Kept so that dblcbTransTypeChosen can tell a real change from merely passing through the
    // combo.
    m_transTypeOnEnter = Text(QStringLiteral("TransType"));
}

void TfrmRegTemplateEntryDlg::dblcbTransTypeChosen()
{
    const QString chosen = Text(QStringLiteral("TransType"));
    if (chosen == m_transTypeOnEnter || Browsing())
        return;
    // Close-up and exit both call this method. Storing the new value makes the second call return
    // early, so one change is handled once.
    m_transTypeOnEnter = chosen;
    const QString plateType = Text(QStringLiteral("PlateTypeKELB"));
    if (!chosen.isEmpty() && !plateType.isEmpty() && dmPELLOXTbls) {
        // A plate type that is not issued for the new kind of transaction goes.
        db::Query& types = *dmPELLOXTbls->InvTypeTbl();
        // The filter is lifted so that Locate searches all plate types and finds the row's own one
        // even when the current list does not offer it.
        types.SetFiltered(false);
        if (!types.Active())
            types.Open();
        const QString flag = RegtTransType::IssuesPlate(chosen) ? QStringLiteral("KELBTransfer") : QStringLiteral("KELBIssue");
        if (types.Locate(QStringLiteral("Code"), {plateType}) && types.FieldByName(flag)->AsBoolean())
            SetText(QStringLiteral("PlateTypeKELB"), QString());
    }
    // Runs for every change, also when no plate type was entered, because the combo has to offer
    // the types of the new transaction. It also sets the filter lifted above again.
    FilterPlateTypes();
}

void TfrmRegTemplateEntryDlg::odnfVehPriceExit()
{
    db::Field* price = Row().FieldByName(QStringLiteral("VehSalesPrice"));
    // An empty price passes, and so does exactly 35,000.00; the question starts at 35,000.01.
    // IsNull is tested before the value is read.
    if (Browsing() || price->IsNull() || price->AsCurrency() <= Currency(35000))
        return;
    if (ShowMessageYesNo(QStringLiteral("Vehicle purchase price is greater than $35,000. OK to continue?"),
                         mtConfirmation) == mrNo) {
        // Written straight to the field of the row, so ShowField is needed to bring the 0 to the
        // screen. The 0 does not raise the question again when the price is left once more.
        price->SetAsCurrency(Currency(0));
        m_form->ShowField(QStringLiteral("VehSalesPrice"));
        FocusLater(QStringLiteral("odnfVehPrice"));
    }
}

bool TfrmRegTemplateEntryDlg::ZipLookup(const QString& zip, const QString& city, const QString& state,
                                        const QString& garage)
{
    // Returns true only when the zip was found and its values were copied. Missing tables, a
    // browsed row and an empty zip give false without a word; an unknown zip also gives a message
    // and leaves the fields as they were.
    if (!dmPELLOXTbls || Browsing())
        return false;
    const QString code = m_form->Value(zip).trimmed();
    if (code.isEmpty())
        return false;
    // The look-up works on stand-in combos that start from what the fields show; the
    // outcome goes back into the fields and the row.
    TDBComboBox cityBox;
    TDBComboBox stateBox;
    TDBComboBox garageBox;
    cityBox.SetText(m_form->Value(city));
    stateBox.SetText(m_form->Value(state));
    // An empty control name means that the garage is not wanted. Its box is then left empty,
    // passed as null to the look-up and not copied back.
    if (!garage.isEmpty())
        garageBox.SetText(m_form->Value(garage));
    if (!FillFromZipCode(*dmPELLOXTbls, code, &cityBox, garage.isEmpty() ? nullptr : &garageBox, &stateBox)) {
        ShowMessageOk(QStringLiteral("Zip Code Not Found"), mtInformation);
        return false;
    }
    const auto copyBack = [this](const QString& control, const TDBComboBox& box) {
        // Only a text combo gets the list of items. A code combo such as dblcbLesseeState keeps
        // its own code list, and a plain edit such as odsfLesseeCity has none.
        const TEntryControlDef* def = m_form->Definition().Control(control);
        if (def && def->kind == TEntryKind::TextCombo)
            m_form->SetComboItems(control, box.Items());
        // The text is set after the items, so that it stands on the final list. CommitControl then
        // brings it from the control into the row, where Text() finds it.
        m_form->SetValue(control, box.Text());
        m_form->CommitControl(control);
    };
    copyBack(city, cityBox);
    copyBack(state, stateBox);
    if (!garage.isEmpty())
        copyBack(garage, garageBox);
    return true;
}

bool TfrmRegTemplateEntryDlg::dblcbOwner1ZipExit()
{
    // With the Lessee page visible, the lessee's zip decides the garage and this one fills only
    // city and state. Otherwise both would write to the shared column VehGarCounty in turn.
    const QString garage = LesseePageVisible() ? QString() : QStringLiteral("cbxOwnerCounty");
    return ZipLookup(QStringLiteral("dblcbOwner1Zip"), QStringLiteral("cbxOwnerCity"), QStringLiteral("dblcbOwnerState"),
                     garage);
}

bool TfrmRegTemplateEntryDlg::dblcbLesseeZipExit()
{
    return ZipLookup(QStringLiteral("dblcbLesseeZip"), QStringLiteral("odsfLesseeCity"),
                     QStringLiteral("dblcbLesseeState"), QStringLiteral("cbxLesseeCounty"));
}

bool TfrmRegTemplateEntryDlg::dblcbLien1ZipExit()
{
    // A lienholder has no garage field, hence the empty last name.
    return ZipLookup(QStringLiteral("dblcbLien1Zip"), QStringLiteral("odsfLien1City"), QStringLiteral("dblcbLien1State"),
                     QString());
}

void TfrmRegTemplateEntryDlg::FillGarages(const QString& city, const QString& zip, const QString& garage)
{
    // Without a town there is nothing to look up, and the garage field keeps its list and text. No
    // message is given, since leaving the city empty is no error.
    const QString town = m_form->Value(city).trimmed();
    if (!dmPELLOXTbls || Browsing() || town.isEmpty())
        return;
    // As in ZipLookup, a temporary combo takes in the text shown and gives back the items and
    // text, which then go into the control and the row.
    TDBComboBox garageBox;
    garageBox.SetText(m_form->Value(garage));
    FillGaragesForCity(*dmPELLOXTbls, town, m_form->Value(zip).trimmed(), &garageBox);
    m_form->SetComboItems(garage, garageBox.Items());
    m_form->SetValue(garage, garageBox.Text());
    m_form->CommitControl(garage);
}

void TfrmRegTemplateEntryDlg::cbxOwnerCityExit()
{
    // With the Lessee page visible, the garage follows the lessee's city, so leaving the owner's
    // city changes nothing.
    if (!LesseePageVisible())
        FillGarages(QStringLiteral("cbxOwnerCity"), QStringLiteral("dblcbOwner1Zip"), QStringLiteral("cbxOwnerCounty"));
}

void TfrmRegTemplateEntryDlg::odsfLesseeCityExit()
{
    FillGarages(QStringLiteral("odsfLesseeCity"), QStringLiteral("dblcbLesseeZip"), QStringLiteral("cbxLesseeCounty"));
}

void TfrmRegTemplateEntryDlg::AddGarage(const QString& garage, const QString& city, const QString& zip)
{
    if (!dmPELLOXTbls || Browsing())
        return;
    // Here the combo on the form itself is passed on, not a temporary one. If the control is not a
    // TDBComboBox, nothing is done.
    if (auto* box = m_form->As<TDBComboBox>(garage))
        AddGarageTown(*dmPELLOXTbls, box, m_form->Value(city).trimmed(), m_form->Value(zip).trimmed());
}

void TfrmRegTemplateEntryDlg::cbxOwnerCountyExit()
{
    if (!LesseePageVisible())
        AddGarage(QStringLiteral("cbxOwnerCounty"), QStringLiteral("cbxOwnerCity"), QStringLiteral("dblcbOwner1Zip"));
}

void TfrmRegTemplateEntryDlg::cbxLesseeCountyExit()
{
    AddGarage(QStringLiteral("cbxLesseeCounty"), QStringLiteral("odsfLesseeCity"), QStringLiteral("dblcbLesseeZip"));
}

void TfrmRegTemplateEntryDlg::PickFrom(const QString& comboName, const QString& tableName, const QString& keyColumn,
                                       const QList<std::pair<const char*, const char*>>& copies)
{
    // Copies columns of the chosen list row into the template, each pair naming the source column
    // first and the target second. It acts only when the combo's list was open, the table is open
    // with rows and has the key column, and the template is not merely browsed.
    db::DataSet* list = ChoiceTable(tableName);
    if (!m_combo.ListDropped() || !list || !list->Active() || list->IsEmpty() || Browsing() || !list->FindField(keyColumn))
        return;
    const QString value = m_form->Value(comboName);
    // The chosen item stands for the list's row of the same place; a typed name is
    // looked up.
    bool found = false;
    auto* combo = m_form->As<QComboBox>(comboName);
    // Going by place tells apart rows with the same name: of two owners SMITH at indexes 3 and 4,
    // choosing the second reads the row four steps after the first, where a search by name alone
    // could stop at the other. Comparing the key afterwards catches a list and a table whose rows
    // no longer match; then the search by name decides.
    const int index = combo ? combo->currentIndex() : -1;
    if (index >= 0 && index < list->RecordCount()) {
        list->First();
        list->MoveBy(index);
        found = list->FieldByName(keyColumn)->AsString() == value;
    }
    if (!found)
        found = !value.isEmpty() && list->Locate(keyColumn, {value});
    if (!found)
        return;
    // A source column that the list does not have is skipped. An empty one is copied like the
    // others, so nothing of an earlier choice stays behind in its target.
    for (const auto& [from, to] : copies)
        if (db::Field* field = list->FindField(QString::fromLatin1(from)))
            SetText(QString::fromLatin1(to), field->AsString());
}

void TfrmRegTemplateEntryDlg::RegisterHandlers()
{
    TEntryForm& form = *m_form;
    // Registers a handler under a name that must match the string in the form definition exactly;
    // the compiler cannot check this. The handler is copied into the wrapper because it is called
    // long after this function has returned.
    auto on = [&form](const char* name, std::function<void(TEntryEventArgs&)> handler) {
        form.SetHandler(QString::fromLatin1(name),
                        [handler](TEntryEventArgs& e) { RunGuarded([&] { handler(e); }); });
    };
    auto plain = [on](const char* name, void (TfrmRegTemplateEntryDlg::*handler)(), TfrmRegTemplateEntryDlg* self) {
        on(name, [self, handler](TEntryEventArgs&) { (self->*handler)(); });
    };

    // The combo Enter protocol. A combo's own close-up handlers run before the protocol's
    // and act only when its list was open (a list also "closes" when the combo is
    // disabled or hidden).
    on("CBEnter", [this](TEntryEventArgs&) { m_combo.Enter(); });
    on("CBDropDown", [this](TEntryEventArgs&) { m_combo.DropDown(); });
    on("CBKeyPress", [this](TEntryEventArgs& e) {
        if (m_combo.KeyPress(e))
            CBExitAndMoveOn();
    });
    on("dblcbTransTypeKeyPress", [this](TEntryEventArgs& e) {
        if (m_combo.KeyPress(e))
            CBExitAndMoveOn();
    });
    on("CBCloseUp", [this](TEntryEventArgs&) { CBCloseUp(); });
    on("CBTblCloseUp", [this](TEntryEventArgs&) { CBCloseUp(); });
    on("CBExit", [this](TEntryEventArgs&) { CBExitAndMoveOn(); });
    on("dblcbLien1NameExit", [this](TEntryEventArgs&) { CBExitAndMoveOn(); });

    // Keys.
    on("NameKeyPress", [](TEntryEventArgs& e) {
        // Marking the key as handled keeps the character out of the field.
        if (IsRefusedNameKey(e.key)) {
            e.handled = true;
            Prompts().Beep();
        }
    });
    on("LienNamePress", [this](TEntryEventArgs& e) {
        // A refused key does not reach the combo protocol. The other keys go through it, so that
        // Enter works in the lienholder's name as in the other combos.
        if (IsRefusedNameKey(e.key)) {
            e.handled = true;
            Prompts().Beep();
        } else if (m_combo.KeyPress(e)) {
            CBExitAndMoveOn();
        }
    });
    on("odpfVehOdomKeyPress", [](TEntryEventArgs& e) {
        if (e.key == QLatin1Char(' ')) {
            e.handled = true;
            Prompts().Beep();
        }
    });

    // Field checks.
    on("odsfVehGWUserValidation", [](TEntryEventArgs& e) {
        bool number = false;
        const qint64 weight = e.text.trimmed().toLongLong(&number);
        // An empty weight passes, as do 1000 and 999999 themselves. 999 is too small, and text
        // such as 12A fails because the conversion does not succeed.
        if (!e.text.trimmed().isEmpty() && (!number || weight < 1000 || weight > 999999))
            e.errorCode = 32870;
    });
    on("odsfDealerNbrUserValidation", [](TEntryEventArgs& e) {
        if (!e.text.isEmpty() && e.text.size() < 9)
            e.errorCode = 32969;
    });
    on("odpfLien1CodeUserValidation", [](TEntryEventArgs& e) {
        // LienCodeError gives a text, empty for an accepted code. dblcbLien1NameCloseUp runs the
        // same check, because a code copied from the list is not typed into this field.
        if (!LienCodeError(e.text.trimmed()).isEmpty())
            e.errorCode = 32968;
    });

    // Owner type, sale type, transaction type, price.
    plain("dblcbOwner1TypeCloseUp", &TfrmRegTemplateEntryDlg::dblcbOwner1TypeCloseUp, this);
    plain("dblcbOwner1TypeExit", &TfrmRegTemplateEntryDlg::dblcbOwner1TypeExit, this);
    plain("dblcbSaleTypeCloseUp", &TfrmRegTemplateEntryDlg::dblcbSaleTypeCloseUp, this);
    plain("dblcbTransTypeEnter", &TfrmRegTemplateEntryDlg::dblcbTransTypeEnter, this);
    on("dblcbTransTypeCloseUp", [this](TEntryEventArgs&) {
        // The test stands here and not in dblcbTransTypeChosen, because the exit handler calls
        // that method too, when the list need not have been open.
        if (m_combo.ListDropped())
            dblcbTransTypeChosen();
    });
    on("dblcbTransTypeExit", [this](TEntryEventArgs&) {
        // The plate type list is brought into line with the new transaction type before the focus
        // moves on.
        dblcbTransTypeChosen();
        CBExitAndMoveOn();
    });
    plain("odnfVehPriceExit", &TfrmRegTemplateEntryDlg::odnfVehPriceExit, this);

    // Zips, cities, garages.
    on("dblcbOwner1ZipExit", [this](TEntryEventArgs&) { dblcbOwner1ZipExit(); });
    on("dblcbLesseeZipExit", [this](TEntryEventArgs&) { dblcbLesseeZipExit(); });
    on("dblcbLien1ZipExit", [this](TEntryEventArgs&) { dblcbLien1ZipExit(); });
    plain("cbxOwnerCityExit", &TfrmRegTemplateEntryDlg::cbxOwnerCityExit, this);
    plain("odsfLesseeCityExit", &TfrmRegTemplateEntryDlg::odsfLesseeCityExit, this);
    plain("cbxOwnerCountyExit", &TfrmRegTemplateEntryDlg::cbxOwnerCountyExit, this);
    plain("cbxLesseeCountyExit", &TfrmRegTemplateEntryDlg::cbxLesseeCountyExit, this);

    // Look-ups.
    on("dblcbOwner1LastNameCloseUp", [this](TEntryEventArgs& e) {
        PickFrom(e.name, QStringLiteral("OwnerSelTbl"), QStringLiteral("LastName"),
                 {{"LastName", "Owner1LastName"},
                  {"FirstName", "Owner1FirstName"},
                  {"MailAddress1", "OwnerAddr1"},
                  {"MailAddress2", "OwnerAddr2"},
                  {"MailCity", "OwnerCity"},
                  {"MailState", "OwnerState"},
                  {"MailZip", "OwnerZip"},
                  {"County", "VehGarCounty"},
                  {"Type", "Owner1Type"},
                  {"License", "Owner1FID"}});
    });
    on("dblcbLesseeLastNameCloseUp", [this](TEntryEventArgs& e) {
        // No county is among the copies, so choosing a lessee leaves the garage to the zip and
        // city handlers.
        PickFrom(e.name, QStringLiteral("OwnerSelLseTbl"), QStringLiteral("LastName"),
                 {{"LastName", "LesseeLastName"},
                  {"FirstName", "LesseeFirstName"},
                  {"MiddleName", "LesseeMiddleName"},
                  {"MailAddress1", "LesseeAddr1"},
                  {"MailCity", "LesseeCity"},
                  {"MailState", "LesseeState"},
                  {"MailZip", "LesseeZip"},
                  {"Type", "LesseeType"}});
    });
    on("dblcbLien1NameCloseUp", [this](TEntryEventArgs& e) {
        PickFrom(e.name, QStringLiteral("LienSelTbl"), QStringLiteral("LastName"),
                 {{"LastName", "Lien1Name"},
                  {"Address", "Lien1Addr1"},
                  {"City", "Lien1City"},
                  {"State", "Lien1State"},
                  {"Zip", "Lien1Zip"},
                  {"LienCode", "Lien1Code"}});
        // A listed lienholder whose code the registry would refuse brings its name and
        // address only: the clerk is told, and types the code.
        db::Field* code = Row().FindField(QStringLiteral("Lien1Code"));
        const QString refusal = code ? LienCodeError(code->AsString().trimmed()) : QString();
        if (!refusal.isEmpty()) {
            SetText(QStringLiteral("Lien1Code"), QString());
            ShowMessageOk(refusal, mtError);
            FocusLater(QStringLiteral("odpfLien1Code"));
        }
    });
    on("dblcbInsCoCloseUp", [this](TEntryEventArgs& e) {
        PickFrom(e.name, QStringLiteral("InsSelTbl"), QStringLiteral("InsName"),
                 {{"InsName", "InsCoName"}, {"InsNumber", "InsCoCode"}});
    });
    on("dblcInsCodeCloseUp", [this](TEntryEventArgs& e) {
        PickFrom(e.name, QStringLiteral("InsCodeSelTbl"), QStringLiteral("InsNumber"),
                 {{"InsName", "InsCoName"}, {"InsNumber", "InsCoCode"}});
        // With Enter the focus is sent to the agent, and the noted Enter is cleared so that the
        // protocol's close-up does not move it elsewhere. A code picked with the mouse leaves the
        // focus alone here.
        if (m_combo.EnterPressed()) {
            // A code picked with Enter: the agent is typed next.
            m_combo.SetEnterPressed(false);
            m_combo.SetKeyPreview(true);
            FocusLater(QStringLiteral("odsfInsCoAgent"));
        }
    });
}
