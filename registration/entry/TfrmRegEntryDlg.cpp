// The registration entry window: its frame (status panel, toolbar, pages, message list),
// creation, activation and close, and the row helpers the other parts of the window use.

#include "TfrmRegEntryDlg.h"

#include "RegEntryFormDef.h"
#include "RegEntryPreparation.h"
#include "TRegEntryLookups.h"
#include "TRegEntryParties.h"
#include "TPlateReservation.h"
#include "TRegEntryPicks.h"
#include "TRegtRow.h"
#include "TdmPELLOXInv.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegWizard.h"
#include "Validation.h"
#include "ValidationFieldErrors.h"
#include "entryform/TEntryForm.h"

#include "components/TDateMaskEdit.h"
#include "components/TEntryController.h"
#include "components/TMapComboBox.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOX.h"
#include "data/TdmPELLOXData.h"
#include "data/TdmPELLOXTbls.h"
#include "db/DataSet.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

const QString kDealerNbr = QStringLiteral("odsfDealerNbr");
const QString kSaleType = QStringLiteral("dblcbSaleType");
const QString kControl = QStringLiteral("osfControl");

// Digits only, at most 9 (the dealer number).
class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The length and character rules hold for pasted text too, which the key check in eventFilter
    // lets through. Empty input is acceptable, so the field can be cleared. "123456789" passes and
    // a tenth digit is refused; that fewer than 9 digits are too few is decided on leaving the
    // field, in DealerNumberAccepted.
    State validate(QString& input, int&) const override
    {
        // QChar::isDigit also accepts the digits of other scripts, so the code limit of 127 keeps
        // the text to plain 0 to 9.
        for (const QChar c : input)
            if (!c.isDigit() || c.unicode() > 127)
                return Invalid;
        return input.size() <= 9 ? Acceptable : Invalid;
    }
};

} // namespace

namespace {

// One flag for each window family, shared by its windows and returned by reference so that the
// same slot is read and written. The array is sized by Renewal, so a family added after Renewal in
// the enum would index past its end.
bool& ActivationMark(TRegEntryFamily family)
{
    static bool marks[int(TRegEntryFamily::Renewal) + 1] = {};
    return marks[int(family)];
}

} // namespace

bool TfrmRegEntryDlg::FamilyActivated(TRegEntryFamily family)
{
    return ActivationMark(family);
}

void TfrmRegEntryDlg::MarkActivated(bool activated)
{
    // The flag belongs to the family and not to this window: with two windows of one family, the
    // last to write it decides what FamilyActivated answers.
    ActivationMark(m_family) = activated;
}

TRegEntryHooks& RegEntryHooks()
{
    // Created on first use and handed out by reference, so whatever sets a hook changes it for the
    // windows already open as well. A hook may be unset: test it before calling, as FormActivate
    // and PageChanged do.
    static TRegEntryHooks hooks;
    return hooks;
}

// --- construction -----------------------------------------------------------------------

TfrmRegEntryDlg::TfrmRegEntryDlg(QWidget* parent)
    : TfrmRegEntryDlg(RegEntryFormDef(), TRegEntryFamily::Registration, parent)
{
}

// The order matters. The row is opened first, because the plate reservation and the form's binding
// both use its table, and the frame is built before the handlers and FormCreate, which need its
// widgets. A renewal returns after the frame: FormCreate fills the dealer number and sale type
// fields, which BuildStatusPanel does not create for it.
TfrmRegEntryDlg::TfrmRegEntryDlg(const TEntryFormDef& definition, TRegEntryFamily family, QWidget* parent)
    : QWidget(parent), m_family(family), m_mark(TakeEntryMark())
{
    setObjectName(definition.name);
    setWindowTitle(definition.caption);
    setProperty("helpContext", 202);
    m_newRow = m_mark == TEntryMark::New;
    // Holds a controller of this window's own for the case that no shared one exists.
    // EntryController() picks between the two, so the rest of the window asks there and does not
    // use this member directly.
    m_ownController = OwnEntryControllerWhenNoShared();
    m_row = OpenEntryRow();
    m_kelbCompany = std::make_unique<db::Table>(dmPELLOXRegt->MARegt(), QStringLiteral("MACOMPNY"));
    // RegtTable() goes through m_row, so this line has to stay below OpenEntryRow.
    m_plates = std::make_unique<TPlateReservation>(RegtTable());
    BuildFrame(definition);
    if (m_family == TRegEntryFamily::Renewal)
        return;
    RegisterHandlers();
    FormCreate();
}

TfrmRegEntryDlg::~TfrmRegEntryDlg()
{
    ActivationMark(m_family) = false;
    // The child widgets go before QObject would drop the connections, and their going
    // moves the focus: the focus watches (the dialog's and its handler objects') must not
    // reach a half-destroyed dialog.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : children())
        QObject::disconnect(qApp, nullptr, child, nullptr);
    // A window freed without its close (the program ending) still lets go of the tables.
    if (!m_closing) {
        // An exception that leaves a destructor ends the program, so a failure to close the tables
        // is dropped here.
        try {
            CloseLookupTables();
        } catch (const std::exception&) {
        }
    }
    // The form lets go of the row's table while both still exist, before the members are
    // destroyed.
    if (m_form)
        m_form->Bind(nullptr);
}

// This and the next four methods only pass on to m_plates, which holds the plate state of the
// window. FormClose relies on the same state when it gives a swapped plate back.
const QString& TfrmRegEntryDlg::PlateAtLoad() const
{
    return m_plates->PlateAtLoad();
}

const QString& TfrmRegEntryDlg::HeldPlate() const
{
    return m_plates->Held();
}

void TfrmRegEntryDlg::SetHeldPlate(const QString& plate)
{
    m_plates->SetHeld(plate);
}

bool TfrmRegEntryDlg::PlateSwapped() const
{
    return m_plates->Swapped();
}

void TfrmRegEntryDlg::SetPlateSwapped(bool swapped)
{
    m_plates->SetSwapped(swapped);
}

TEntryController* TfrmRegEntryDlg::EntryController() const
{
    return SharedOrOwnEntryController(m_ownController);
}

db::DataSet& TfrmRegEntryDlg::RegtTable() const
{
    // The table belongs to m_row, so the reference is good only as long as this window is.
    return m_row->Table();
}

TBlobAddress* TfrmRegEntryDlg::Addresses() const
{
    return m_row->Addresses();
}

TEntryRowKey TfrmRegEntryDlg::EntryRow() const
{
    return TEntryRowKey{m_row->CompanyId(), m_row->Control(), false};
}

// Not a plain query: it commits the fields first, because text still sitting in a control is not
// in the row yet and Modified() would miss it. A window that is closing, or whose row is not being
// edited, answers false without committing anything.
bool TfrmRegEntryDlg::HoldsEdits()
{
    if (m_closing || !Editing())
        return false;
    m_form->CommitAll();
    return RegtTable().Modified();
}

void TfrmRegEntryDlg::BuildFrame(const TEntryFormDef& definition)
{
    BuildStatusPanel();
    BuildToolBar();
    splitMsg = BuildEntryFrame(*this, pnlStatus, ToolBar, pnlMain);
    // The cast is unchecked: it relies on BuildEntryFrame giving pnlMain a vertical layout.
    auto* mainLayout = static_cast<QVBoxLayout*>(pnlMain->layout());
    // The traps stand before and after the pages in the focus chain: created in that order.
    pnlPrior = NewFocusTrap(QStringLiteral("pnlPrior"), pnlMain);
    mainLayout->addWidget(pnlPrior);
    // The window owns the form object, and pgcRegiEnt is only a borrowed pointer to the form's
    // pages. The page control is named by family, although the member keeps the one name for both.
    m_form = std::make_unique<TEntryForm>(definition, pnlMain,
                                          m_family == TRegEntryFamily::Renewal ? QStringLiteral("pgcRenEntry")
                                                                               : QStringLiteral("pgcRegiEnt"));
    pgcRegiEnt = m_form->Pages();
    // The form sees the keys of its fields first (Enter moves on).
    for (const TEntryControlDef& control : m_form->Definition().controls) {
        if (QWidget* field = m_form->Widget(control.name))
            field->installEventFilter(this);
    }
    mainLayout->addWidget(pgcRegiEnt, 1);
    pnlNext = NewFocusTrap(QStringLiteral("pnlNext"), pnlMain);
    mainLayout->addWidget(pnlNext);
    // Both traps start disabled. FocusChanged enables them through EnableFocusTraps according to
    // where the focus is, so that tabbing in from the toolbar or the status panel does not land on
    // a trap and turn a page.
    pnlPrior->setEnabled(false);
    pnlNext->setEnabled(false);

    pnlMessages = new QWidget(splitMsg);
    pnlMessages->setObjectName(QStringLiteral("pnlMessages"));
    auto* messagesLayout = new QVBoxLayout(pnlMessages);
    messagesLayout->setContentsMargins(0, 0, 0, 0);
    lbMessages = new QListWidget(pnlMessages);
    lbMessages->setObjectName(QStringLiteral("lbMessages"));
    lbMessages->setToolTip(QStringLiteral("Messages received from validation, the KELB Host, or MA-RMV."));
    messagesLayout->addWidget(lbMessages);
    splitMsg->addWidget(pnlMessages);
    // Extra height is shared 4 to 1 between the pages and the messages, the same proportion as the
    // starting sizes of 400 and 100.
    splitMsg->setStretchFactor(0, 4);
    splitMsg->setStretchFactor(1, 1);
    // From the start too, whatever height the message list would ask for.
    splitMsg->setSizes({400, 100});

    m_form->SetEntryController(EntryController());
    m_form->Bind(&RegtTable());
    m_form->SetBrowseReadOnly(true);

    // Connected only at the end, so the page and focus changes caused by building the frame do not
    // reach handlers whose widgets do not exist yet.
    connect(splitMsg, &QSplitter::splitterMoved, this, [this](int, int) { Guarded([this] { splitMsgMoved(); }); });
    connect(pgcRegiEnt, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
    pnlPrior->installEventFilter(this);
    pnlNext->installEventFilter(this);
    // Ctrl+PageUp/PageDown turn the pages on key release only (FormKeyUp): the page
    // control's own turning on the key press is kept out.
    pgcRegiEnt->installEventFilter(this);
}

void TfrmRegEntryDlg::BuildStatusPanel()
{
    // Creates the fields of the header from left to right. For a renewal it stops after the status
    // labels, so odsfDealerNbr, dblcbSaleType and btnEdit are not created; code that uses them
    // must not run for that family.
    pnlStatus = new QWidget(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    auto* row = new QHBoxLayout(pnlStatus);
    auto addLabel = [this, row](const QString& name, const QString& text) {
        auto* label = new QLabel(text, pnlStatus);
        label->setObjectName(name);
        row->addWidget(label);
        return label;
    };

    auto addEdit = [this, row](const QString& name, int maxLength, QValidator* validator) {
        auto* edit = new QLineEdit(pnlStatus);
        edit->setObjectName(name);
        edit->setMaxLength(maxLength);
        // QLineEdit does not take ownership of a validator, so the edit is made its parent and
        // deletes it along with itself.
        validator->setParent(edit);
        edit->setValidator(validator);
        // The filter is what makes these fields work on exit: eventFilter sees their FocusOut and
        // checks and commits them from there.
        edit->installEventFilter(this);
        row->addWidget(edit);
        return edit;
    };

    addLabel(QStringLiteral("lblControl"), QStringLiteral("Control:"));
    osfControl = addEdit(kControl, 8, TfrmRegWizard::CreateControlNumberValidator());

    // A renewal's header shows the vehicle instead of the sale (its window adds it).
    const bool renewal = m_family == TRegEntryFamily::Renewal;
    if (renewal) {
        addLabel(QStringLiteral("lblDealStatus"), QStringLiteral("Status:"));
        lblStatus = addLabel(QStringLiteral("lblStatus"), QString());
        lblValidation = addLabel(QStringLiteral("lblValidation"), QString());
        row->addStretch(1);
        return;
    }

    addLabel(QStringLiteral("lblDealerNbr"), QStringLiteral("Dealer Number:"));
    odsfDealerNbr = addEdit(kDealerNbr, 9, new DigitsValidator());

    addLabel(QStringLiteral("lblSaleType"), QStringLiteral("Sale Type:"));
    dblcbSaleType = new TMapComboBox(pnlStatus);
    dblcbSaleType->setObjectName(kSaleType);
    // As on the pages: the wheel gives the combo no focus and changes nothing unless the
    // clerk is in it.
    dblcbSaleType->setFocusPolicy(Qt::StrongFocus);
    dblcbSaleType->installEventFilter(this);
    row->addWidget(dblcbSaleType);
    // The activated signal comes only from a choice made by the user, also when the same entry is
    // picked again. Selecting a code from the program, as ShowStatusFields does, therefore does
    // not run the sale type rules.
    connect(dblcbSaleType, qOverload<int>(&QComboBox::activated), this,
            [this](int) { Guarded([this] { dblcbSaleTypeCloseUp(); }); });

    addLabel(QStringLiteral("lblDealStatus"), QStringLiteral("Deal Status:"));
    lblStatus = new QLabel(pnlStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    row->addWidget(lblStatus);
    lblValidation = new QLabel(pnlStatus);
    lblValidation->setObjectName(QStringLiteral("lblValidation"));
    row->addWidget(lblValidation);
    row->addStretch(1);

    btnEdit = new QPushButton(QStringLiteral("Edit"), pnlStatus);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    connect(btnEdit, &QPushButton::clicked, this, [this] { Guarded([this] { btnEditClick(); }); });
    row->addWidget(btnEdit);
}

void TfrmRegEntryDlg::BuildToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The toolbar itself can hold the focus (its buttons cannot): "move the focus to the
    // toolbar" leaves the field being edited.
    ToolBar->setFocusPolicy(Qt::ClickFocus);
    // Takes the click handler as a pointer to a member function, so each button below needs only
    // its texts and its method.
    auto add = [this](const QString& name, const QString& caption, const QString& hint,
                      void (TfrmRegEntryDlg::*handler)()) {
        return AddEntryToolButton(ToolBar, name, caption, hint, [this, handler] { (this->*handler)(); });
    };
    // A renewal has no template and no eForms, and its hints speak of a transaction.
    const bool renewal = m_family == TRegEntryFamily::Renewal;
    btnNew = add(QStringLiteral("btnNew"), QStringLiteral("&New"),
                 renewal ? QStringLiteral("Create new transaction") : QStringLiteral("Create new registration"),
                 &TfrmRegEntryDlg::btnNewClick);
    btnSave = add(QStringLiteral("btnSave"), QStringLiteral("&Finish"), QStringLiteral("Save changes and close the form"),
                  &TfrmRegEntryDlg::btnSaveClick);
    btnCancel = add(QStringLiteral("btnCancel"), QStringLiteral("&Cancel"),
                    QStringLiteral("Cancel changes and close the form"), &TfrmRegEntryDlg::btnCancelClick);
    ToolBar->addSeparator();
    if (!renewal)
        btnSaveTemplate = add(QStringLiteral("btnSaveTemplate"), QStringLiteral("Te&mplate"),
                              QStringLiteral("Save registration data to template"), &TfrmRegEntryDlg::btnSaveTemplateClick);
    btnPrint = add(QStringLiteral("btnPrint"), QStringLiteral("&Print"),
                   renewal ? QStringLiteral("Print") : QStringLiteral("Print messages"), &TfrmRegEntryDlg::btnPrintClick);
    btnTransmit = add(QStringLiteral("btnTransmit"), QStringLiteral("&Transmit"),
                      renewal ? QStringLiteral("Transmit to KELB") : QStringLiteral("Transmit registration to KELB"),
                      &TfrmRegEntryDlg::btnTransmitClick);
    btnValidate = add(QStringLiteral("btnValidate"), QStringLiteral("&Validate"),
                      renewal ? QStringLiteral("Validate") : QStringLiteral("Validate this registration"),
                      &TfrmRegEntryDlg::btnValidateClick);
    ToolBar->addSeparator();
    if (!renewal) {
        btnEForms = add(QStringLiteral("btnEForms"), QStringLiteral("e&Forms"),
                        QStringLiteral("Process registration via eForms"), &TfrmRegEntryDlg::btnEFormsClick);
        ToolBar->addSeparator();
    }
    btnHelp = add(QStringLiteral("btnHelp"), QStringLiteral("&Help"), QString(), &TfrmRegEntryDlg::btnHelpClick);
}

// --- creation ---------------------------------------------------------------------------

void TfrmRegEntryDlg::FormCreate()
{
    // 1. flags, trade-in confirmations, hints
    m_finished = false;
    // As long as both flags are false, the window counts as closed by neither Finish nor Cancel,
    // and FormClose then saves the registration.
    m_cancelled = false;
    db::DataSet& row = RegtTable();
    // Trade-in confirmations are kept by company and control number, so what an earlier window
    // left for this number is dropped before the clerk starts.
    ClearTradeInVerification(ActiveCompanyId(), Text(QStringLiteral("Control")));
    HideHintsWhenOff(this);
    Loaded();

    // 2. pick lists; the Vehicle page first
    FillPickLists();
    pgcRegiEnt->setCurrentIndex(0);

    // 3. the active company's locations
    if (dmMASS) {
        // The locations table is shared through dmMASS and may already be open. The filter is
        // therefore set in either case, the table is opened only if needed, and First() leaves the
        // cursor on a row that passes the new filter.
        db::Table* locations = dmMASS->LocationMainTbl();
        locations->SetFilter({{QStringLiteral("CompanyID"), db::FilterOp::Equal, ActiveCompanyId()}});
        locations->SetFiltered(true);
        if (!locations->Active())
            locations->Open();
        locations->First();
    }

    // 4. look-up tables
    OpenLookupTables();
    // The combos are filled from the tables opened on the line before, so the two calls cannot be
    // swapped.
    FillLookupCombos();

    // 5. (A title has no plate and no transaction type to choose.)
    if (!TitleOnly())
        FilterPlateTypes();
    SetBirthDateEpoch();
    RememberControlAndPlate();
    if (!TitleOnly() && !Text(QStringLiteral("TransType")).isEmpty())
        m_transTypeAtLoad = Text(QStringLiteral("TransType"));

    // 6. drop-down buttons of the name pick lists only when there is something to pick
    auto showDropDown = [this](const QString& combo, db::DataSet* list) { ShowDropDownWhenRows(m_form->Widget(combo), list); };
    // The drop-down buttons depend on the rows of the lookup tables, so this has to come after
    // OpenLookupTables. Both lessee combos pick from one list, and so do both lien combos.
    showDropDown(QStringLiteral("dblcbOwner1LastName"), LookupDataSet(QStringLiteral("OwnerSelTbl")));
    showDropDown(QStringLiteral("dblcbLesseeLastName"), LookupDataSet(QStringLiteral("OwnerSelLseTbl")));
    showDropDown(QStringLiteral("dblcbLessee2LastName"), LookupDataSet(QStringLiteral("OwnerSelLseTbl")));
    showDropDown(QStringLiteral("dblcbLien1Name"), LookupDataSet(QStringLiteral("LienSelTbl")));
    showDropDown(QStringLiteral("dblcbLien2Name"), LookupDataSet(QStringLiteral("LienSelTbl")));

    // 7. a location of 0 becomes the company's default location
    if (!Browsing() && !TitleOnly())
        SetPlateLocation(row.FieldByName(QStringLiteral("PlateLocation"))->AsInteger());

    // 8. What the window enables and shows, and the lessee page.
    RefreshScreenState();
    ApplyLesseePageRule();

    // 9. the sale type; an empty one is a dealer sale unless the company is an importer
    // (a salvage title's is a company sale, and only for a salvage yard)
    const QString emptySaleType = SalvageTitle() ? (CompanyType() == QLatin1String("S") ? QStringLiteral("C") : QString())
                                                 : (CompanyType() != QLatin1String("I") ? QStringLiteral("D") : QString());
    // Company type "B" gives "D" on an ordinary registration; type "I" gives an empty code and the
    // field stays empty. On a salvage title type "S" gives "C" and any other type gives nothing. A
    // sale type already stored is kept, and a row that is only browsed is not touched.
    if (!Browsing() && Text(QStringLiteral("DealerSale")).isEmpty() && !emptySaleType.isEmpty())
        SetText(QStringLiteral("DealerSale"), emptySaleType);
    // Comes after the default above, because it copies DealerSale from the row into the combo.
    ShowStatusFields();

    // 10. the codes of the row into the code combos, then the exit rules of the body,
    // tax-exempt and vehicle-type combos
    ShowRow();
    // Filling a combo from the program does not run its exit rules, so they are run here once,
    // after ShowRow has put the row's codes in.
    for (const char* combo : {"dblcbVehBody", "dblcbTaxExCode", "dblcbVehRegtType"})
        CBExit(m_form->Widget(QString::fromLatin1(combo)));
}

void TfrmRegEntryDlg::Loaded()
{
    // Paints the field's background grey (192 for each colour part). A form definition without
    // this control simply skips the step.
    if (QWidget* salesTax = m_form->Widget(QStringLiteral("odnfSalesTax"))) {
        QPalette palette = salesTax->palette();
        palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
        salesTax->setPalette(palette);
    }
    m_licenceCheckBusy = false;
}

void TfrmRegEntryDlg::FillPickLists()
{
    // Read once for the whole fill, because each CompanyType() call searches the company table
    // again.
    const QString companyType = CompanyType();
    const bool salvage = SalvageTitle();
    // The function is asked for each control which variant of its code list to load. Controls
    // other than the tax exemption keep the variant of their definition.
    FillEntryCodeCombos(*m_form, [&companyType, salvage](const TEntryControlDef& control) {
        // The tax exemptions a company may grant depend on its type (every salvage title
        // takes the first list, which holds its "A").
        if (control.field != QLatin1String("TaxExemptCode"))
            return control.variant;
        if (salvage)
            return 1;
        if (companyType == QLatin1String("B") || companyType == QLatin1String("I"))
            return 1;
        // Types "B" and "I" have returned list 1 above, "L" takes list 3 and the rest list 2. An
        // empty type, which is what CompanyType gives when the company cannot be read, therefore
        // also takes list 2.
        return companyType == QLatin1String("L") ? 3 : 2;
    });
    // Cleared first so that a second fill does not double the entries. A QComboBox makes its first
    // entry current when it is filled from empty, so ShowStatusFields must run afterwards to
    // select the code of the row; otherwise a commit could store that first entry.
    dblcbSaleType->clear();
    dblcbSaleType->addItems(
        EntryCodeListItems(QStringLiteral("MASALETYPETBL"), companyType == QLatin1String("I") ? 1 : 2));
}

// Turns a table name from the form definition into the open or closed table behind it. The
// window's own tables are tried first, then the shared ones, then the two data modules that may be
// absent. An unknown name or an absent module gives null, and callers have to expect that.
db::DataSet* TfrmRegEntryDlg::LookupDataSet(const QString& name) const
{
    if (name == QLatin1String("RegtFindTbl"))
        return dmPELLOXRegt->RegtFindTbl();
    if (name == QLatin1String("KelbCompanyTbl"))
        return m_kelbCompany.get();
    if (name == QLatin1String("LocationMainTbl"))
        return dmMASS ? dmMASS->LocationMainTbl() : nullptr;
    if (db::DataSet* shared = SharedEntryLookupTable(name))
        return shared;
    if (dmPELLOXInv) {
        if (name == QLatin1String("InvDtlFindTbl"))
            return dmPELLOXInv->InvDtlFindTbl();
        if (name == QLatin1String("InvDetailRegtTbl"))
            return dmPELLOXInv->InvDetailRegtTbl();
    }
    if (dmPELLOXTbls) {
        if (name == QLatin1String("qryOdoCode"))
            return dmPELLOXTbls->qryOdoCode();
        if (name == QLatin1String("InvDescTbl"))
            return dmPELLOXTbls->InvDescTbl();
    }
    return nullptr;
}

void TfrmRegEntryDlg::OpenLookupTables()
{
    static const char* const names[] = {"RegtFindTbl",      "OwnerSelTbl", "OwnerSelLseTbl", "LienSelTbl",
                                        "InsSelTbl",        "InsCodeSelTbl", "InvDtlFindTbl", "InvDetailRegtTbl",
                                        "VehMakeTbl",       "VehBodyTbl",  "qryOdoCode",     "InvDescTbl",
                                        "InvTypeTbl",       "KelbCompanyTbl"};
    // A name that LookupDataSet cannot resolve still adds an entry, a null one, so
    // OpenEntryLookupTables has to accept nulls in this list.
    QList<db::DataSet*> tables;
    for (const char* name : names)
        tables << LookupDataSet(QString::fromLatin1(name));
    // m_openedLookups carries the record from this call to CloseLookupTables, which works from it
    // and not from the list of names.
    OpenEntryLookupTables(tables, m_openedLookups);
}

void TfrmRegEntryDlg::CloseLookupTables()
{
    CloseEntryLookupTables(m_openedLookups);
}

void TfrmRegEntryDlg::FillLookupCombos()
{
    // Combos on InvTypeTbl are left out here although the table itself is opened above.
    // FillLookupCombo can still fill one of them by its control name.
    for (const TEntryControlDef& control : m_form->Definition().controls)
        if (control.kind == TEntryKind::LookupCombo && !control.lookupTable.isEmpty() &&
            control.lookupTable != QLatin1String("InvTypeTbl"))
            FillLookupCombo(control.name);
}

void TfrmRegEntryDlg::FillLookupCombo(const QString& controlName)
{
    FillEntryLookupCombo(*m_form, controlName, [this](const QString& name) { return LookupDataSet(name); });
}

// --- activation and close ---------------------------------------------------------------

void TfrmRegEntryDlg::FormActivate()
{
    // Typed text goes into the row first, so that the refresh below works from what the clerk sees
    // and not from older values.
    if (Editing())
        m_form->CommitAll();
    RefreshScreenState();
    // Only a direct child is looked for, so a picks object belonging to some nested window is not
    // taken. Without one the step is skipped.
    if (auto* picks = findChild<TRegEntryPicks*>(QString(), Qt::FindDirectChildrenOnly))
        picks->ShowLienFavourites();
    if (RegEntryHooks().showLienFavourites)
        RegEntryHooks().showLienFavourites(*this);
}

void TfrmRegEntryDlg::FormClose()
{
    // Run by RunEntryClose from closeEvent. The steps depend on their order: a swapped plate is
    // returned first, then the registration is saved, and the lookup tables are closed last
    // because both may need them. Step 1 can leave the table closed, hence the Active() test
    // before the final Cancel.
    db::DataSet& row = RegtTable();
    // 1. Nobody is logged on any more: the plate swapped in here goes back to stock.
    if (!LoggedOn() && PlateSwapped()) {
        // Keeps the bound controls from following the cursor through the cancel, search and edit
        // below. Each way out must call EnableControls once, which is why the catch block does so
        // before passing the error on.
        row.DisableControls();
        try {
            // What was typed since the last save is discarded, not posted by the search.
            if (row.Active() && Editing())
                row.Cancel();
            if (!row.Active())
                row.Open();
            // Searches by the control number held in m_controlAtLoad, not by the one in the field,
            // which may have been retyped since. If no row matches, nothing is cancelled and the
            // table is just closed.
            if (row.Locate(QStringLiteral("CompanyId;Control"), {ActiveCompanyId(), m_controlAtLoad})) {
                row.Edit();
                // The held plate is written into the row before the cancel, so that
                // CancelRegistration meets this plate there and not whatever the row had stored.
                SetText(QStringLiteral("PlateNo"), HeldPlate());
                CancelRegistration(false);
            }
            row.Close();
        } catch (...) {
            row.EnableControls();
            throw;
        }
        row.EnableControls();
    }
    // 2. Closed by the close box or by the main window: saved like Finish.
    if (!m_finished && !m_cancelled)
        SaveRegistration(false);
    // The row is not left in edit state: its record lock would outlive the window.
    if (row.Active() && row.State() == db::DataSetState::Edit && !row.Modified())
        row.Cancel();
    // 3. The family's own closing, the lookup tables, the error mark.
    FamilyClose();
    CloseLookupTables();
    EntryController()->ClearError();
}

void TfrmRegEntryDlg::closeEvent(QCloseEvent* event)
{
    // The answer of RunEntryClose decides the event: with false the close is ignored and the
    // window stays open. The two flags tell it how the close came about.
    event->setAccepted(RunEntryClose(m_closing, m_finished, m_cancelled, *m_form, [this] { FormClose(); }));
}

void TfrmRegEntryDlg::CloseWindow()
{
    CloseEntryWindow(*this);
}

void TfrmRegEntryDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time a hidden window is shown again, so this call can run more
    // than once in the life of a window. The test of m_closing is made when the activation
    // arrives, not when the watch is set up.
    WatchEntryActivation(*this, [this] {
        if (!m_closing)
            FormActivate();
    });
}

void TfrmRegEntryDlg::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A window of its own (not a child of the main window) is activated as a whole.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow() && !m_closing)
        Guarded([this] { FormActivate(); });
}

void TfrmRegEntryDlg::keyReleaseEvent(QKeyEvent* event)
{
    // Tests for the Ctrl bit and not for Ctrl alone, so the paging keys work with Shift or the
    // keypad modifier as well. Other keys go on to QWidget.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_PageUp) {
            PriorPage();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_PageDown) {
            NextPage();
            event->accept();
            return;
        }
    }
    QWidget::keyReleaseEvent(event);
}

bool TfrmRegEntryDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == odsfDealerNbr && event->type() == QEvent::KeyPress) {
        // A number field: another character is refused with a beep, as in the pages.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Typing "A" beeps and is swallowed. Backspace and the Ctrl shortcuts carry no text or a
        // control character, which is not printable, so they pass and editing and pasting keep
        // working.
        if (!typed.isEmpty() && typed.at(0).isPrint() && (typed.at(0) < QLatin1Char('0') || typed.at(0) > QLatin1Char('9'))) {
            Prompts().Beep();
            return true;
        }
    }
    if (watched == dblcbSaleType && event->type() == QEvent::Wheel && !dblcbSaleType->hasFocus())
        return true;
    // Placed ahead of the page and focus handling: a key that FormKeyPress uses up goes no
    // further.
    if (FormKeyPress(watched, event))
        return true;
    if (watched == pgcRegiEnt && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown))
            return true;
    }
    if (event->type() == QEvent::FocusIn && (watched == pnlNext || watched == pnlPrior)) {
        // A page turned while one of its fields had the focus hands the focus on to a
        // trap: that is no tabbing out of the page.
        const bool turned = PageTurnedUnderFocus();
        QWidget* trap = static_cast<QWidget*>(watched);
        // Whether the page was turned is worked out now and passed by value, because the focus,
        // and with it m_lastField, may have changed by the time the callback runs.
        AfterTrapFocus(this, trap, [this, trap, turned] { TrapEntered(trap, turned); });
    }
    if (event->type() == QEvent::FocusOut) {
        // Opening the sale type's own drop-down list takes the focus with the popup reason, and
        // switching to another program with the active window reason. Neither may commit, since
        // the clerk comes back to the same field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move of the focus inside the window counts as leaving a field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == osfControl)
                Guarded([this] { osfControlExit(); });
            else if (watched == odsfDealerNbr)
                Guarded([this] {
                    if (DealerNumberAccepted())
                        CommitStatusFields();
                });
            else if (watched == dblcbSaleType)
                Guarded([this] { CommitStatusFields(); });
        }
    }
    // The focus branches above do not return, so the events they react to still reach the widget,
    // which needs its own FocusOut to update itself.
    return QWidget::eventFilter(watched, event);
}

void TfrmRegEntryDlg::TrapEntered(QWidget* trap, bool turned)
{
    // After a page turn both traps mean the same: go to the first field of the page now shown.
    // Without this case, turning a page could turn another one or save the registration.
    if (turned) {
        FocusFirstAfter(pnlPrior);
    } else if (trap == pnlNext) {
        // pnlNextEnter: the last page saves without closing; the others turn.
        if (pgcRegiEnt->currentWidget() == m_form->Page(QStringLiteral("tsPlateSheet"))) {
            SaveRegistration(false);
            ToolBar->setFocus(Qt::OtherFocusReason);
        } else {
            // The page is turned before the search, because FocusFirstAfter looks only at the page
            // that is current at that moment.
            NextPage();
            FocusFirstAfter(pnlPrior);
        }
    } else {
        // pnlPriorEnter
        PriorPage();
        // Going backwards, the clerk arrives on the last field of the page before, as if the pages
        // were one long list of fields.
        FocusLastBefore(pnlNext);
    }
}

QHBoxLayout* TfrmRegEntryDlg::StatusRow() const
{
    // The unchecked cast holds because BuildStatusPanel gives the panel a horizontal layout;
    // changing that layout means changing this method.
    return static_cast<QHBoxLayout*>(pnlStatus->layout());
}

bool TfrmRegEntryDlg::PageTurnedUnderFocus() const
{
    // Turning a page hides its fields, so the last focused one is still inside pnlMain but no
    // longer visible. When the clerk tabs off a page, that field is still visible and the answer
    // is false.
    return m_lastField && pnlMain->isAncestorOf(m_lastField) && !m_lastField->isVisible();
}

void TfrmRegEntryDlg::FocusChanged(QWidget*, QWidget* now)
{
    // The traps are left out so that m_lastField still names the field just left when a trap asks
    // about it. Losing the focus to nothing also keeps the old value.
    if (now && now != pnlNext && now != pnlPrior)
        m_lastField = now;
    // pnlMainEnter / pnlMainExit: the traps take the focus only while it is in the pages.
    EnableFocusTraps(pnlMain, pnlPrior, pnlNext, now);
}

void TfrmRegEntryDlg::PageChanged(int index)
{
    // tsDocSheetShow: the imaging frame opens for the registration's own control number
    // (the row's, not a number still being typed into the control field).
    QWidget* docs = m_form->Page(QStringLiteral("tsDocSheet"));
    // Runs on each turn to the documents page, so the hook is called again whenever the clerk
    // comes back to it.
    if (!docs || pgcRegiEnt->widget(index) != docs || !RegEntryHooks().openDocuments)
        return;
    Guarded([this, docs] {
        const QString root = KELBApplication ? KELBApplication->DataRoot() : QString();
        RegEntryHooks().openDocuments(docs, root, Text(QStringLiteral("Control")), RegtTable());
    });
}

// --- the status panel's fields ----------------------------------------------------------

void TfrmRegEntryDlg::ShowStatusFields()
{
    m_dealerNbrRefused = false;
    // m_shownDealerNbr is the value the edit is compared with later: only text that differs from
    // it counts as typed by the clerk. It must be set together with the edit's text.
    m_shownDealerNbr = Text(QStringLiteral("DealerSaleNbr"));
    odsfDealerNbr->setText(m_shownDealerNbr);
    dblcbSaleType->SelectCode(Text(QStringLiteral("DealerSale")));
    odsfDealerNbr->setReadOnly(Browsing());
}

void TfrmRegEntryDlg::CommitStatusFields()
{
    if (!RegtTable().Active())
        return;
    // A dealer number its check refused is not written.
    if (odsfDealerNbr->text() != m_shownDealerNbr && odsfDealerNbr->isEnabled() && !odsfDealerNbr->isReadOnly()
        && !m_dealerNbrRefused) {
        // The remembered number moves on only after the write. If the row cannot be put into edit
        // state, the difference remains and the next commit tries again.
        if (EnsureEdit()) {
            SetText(QStringLiteral("DealerSaleNbr"), odsfDealerNbr->text());
            m_shownDealerNbr = odsfDealerNbr->text();
        }
    }
    // With no entry selected the code is empty, and the index test below keeps that from being
    // stored: a sale type that the list does not hold stays in the row untouched.
    const QString code = dblcbSaleType->currentIndex() >= 0 ? dblcbSaleType->CodeOfText(dblcbSaleType->currentText())
                                                            : QString();
    if (dblcbSaleType->currentIndex() >= 0 && code != Text(QStringLiteral("DealerSale")) && !Browsing())
        SetText(QStringLiteral("DealerSale"), code);
}

bool TfrmRegEntryDlg::DealerNumberAccepted()
{
    // odsfDealerNbrUserValidation: a dealer number has all 9 digits.
    const QString text = odsfDealerNbr->text();
    TEntryController* controller = EntryController();
    // "12345" is refused, while an empty field or all 9 digits pass. The result is kept in a flag
    // because the sale type combo also calls CommitStatusFields, without checking the dealer
    // number first.
    m_dealerNbrRefused = !text.isEmpty() && text.size() < 9;
    if (m_dealerNbrRefused) {
        // The text for the error code is set before the report that uses the code.
        SetEntryFieldErrorText(-32567, controller);
        controller->ReportFieldError(odsfDealerNbr, -32567);
        odsfDealerNbr->setFocus(Qt::OtherFocusReason);
        return false;
    }
    controller->ClearFieldError(odsfDealerNbr);
    return true;
}

void TfrmRegEntryDlg::dblcbSaleTypeCloseUp()
{
    // The new code is stored first, so that ApplySaleType works on a row that already holds it.
    CommitStatusFields();
    ApplySaleType(dblcbSaleType->CodeOfText(dblcbSaleType->currentText()), true);
}

void TfrmRegEntryDlg::splitMsgMoved()
{
    // Remembers the height of the pages' part of the splitter, not that of the message list.
    // Without settings loaded the move has no lasting effect.
    if (Global)
        Global->SetEntryHeight(pnlMain->height());
}

// --- focus ------------------------------------------------------------------------------

void TfrmRegEntryDlg::LeaveFocusedControl()
{
    // Does what leaving the field would do while the focus stays where it is. The three header
    // fields are handled here because the form knows only the controls on its pages.
    QWidget* focused = QApplication::focusWidget();
    if (focused == osfControl) {
        osfControlExit();
        return;
    }
    // The null test keeps the case of no focused widget from matching a field pointer that is
    // itself null.
    if (focused && (focused == odsfDealerNbr || focused == dblcbSaleType)) {
        if (focused != odsfDealerNbr || DealerNumberAccepted())
            CommitStatusFields();
        return;
    }
    m_form->LeaveFocusedControl();
}

void TfrmRegEntryDlg::FocusFirstAfter(QWidget* trap)
{
    // Qt's focus chain is a ring through the whole window, so the walk ends at pnlNext, or at its
    // starting point at the latest. Fields of the other pages are in the chain too, hence the test
    // against the current page. If no field takes the focus, it stays where it was.
    for (QWidget* w = trap->nextInFocusChain(); w && w != trap && w != pnlNext; w = w->nextInFocusChain()) {
        if (pgcRegiEnt->currentWidget() && pgcRegiEnt->currentWidget()->isAncestorOf(w) && TakesTabFocus(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TfrmRegEntryDlg::FocusLastBefore(QWidget* trap)
{
    // The same walk in the other direction, ending at pnlPrior. The backtab reason tells the field
    // that it was entered from behind.
    for (QWidget* w = trap->previousInFocusChain(); w && w != trap && w != pnlPrior; w = w->previousInFocusChain()) {
        if (pgcRegiEnt->currentWidget() && pgcRegiEnt->currentWidget()->isAncestorOf(w) && TakesTabFocus(w)) {
            w->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
}

// --- row helpers ------------------------------------------------------------------------

QString TfrmRegEntryDlg::Text(const QString& field) const
{
    return EntryRowText(RegtTable(), field);
}

void TfrmRegEntryDlg::SetText(const QString& field, const QString& value)
{
    SetEntryRowText(*m_form, RegtTable(), field, value);
}

void TfrmRegEntryDlg::ClearFieldValue(const QString& field)
{
    // Changing the row's field does not go through the form here, so ShowField has to bring the
    // controls into step.
    RegtTable().FieldByName(field)->Clear();
    m_form->ShowField(field);
}

bool TfrmRegEntryDlg::Browsing() const
{
    return EntryRowBrowsing(RegtTable());
}

bool TfrmRegEntryDlg::Editing() const
{
    // SetKey counts as editing as well as Edit and Insert. In any other state the answer is false,
    // so callers skip the commit.
    const db::DataSetState state = RegtTable().State();
    return state == db::DataSetState::Edit || state == db::DataSetState::Insert ||
           state == db::DataSetState::SetKey;
}

bool TfrmRegEntryDlg::EnsureEdit()
{
    return EnsureEntryRowEdit(RegtTable(), Editing());
}

QStringList TfrmRegEntryDlg::ControlsOfField(const QString& field) const
{
    QStringList names;
    // Field names are compared without regard to case. Controls that are in the definition but
    // have no widget are left out, so callers get only names they can use.
    for (const TEntryControlDef& control : m_form->Definition().controls)
        if (control.field.compare(field, Qt::CaseInsensitive) == 0 && m_form->Widget(control.name))
            names << control.name;
    return names;
}

QStringList TfrmRegEntryDlg::ControlsOfFields(const QStringList& fields) const
{
    QStringList names;
    // Nothing is filtered here: a field given twice puts its controls in the result twice.
    for (const QString& field : fields)
        names << ControlsOfField(field);
    return names;
}

QStringList TfrmRegEntryDlg::ControlsOfGroupCaption(const QString& caption, QWidget** group) const
{
    const TEntryFormDef& def = m_form->Definition();
    // This list grows while the index loop below walks it, which is how deeper levels are found:
    // if A has the caption, B inside A is appended, and C inside B is found when the loop reaches
    // B. A range-based loop over it would break as it grows. The contains test keeps a group from
    // being added twice.
    QStringList groups;
    for (const TEntryGroupDef& g : def.groups)
        if (g.caption == caption)
            groups << g.name;
    // Set before the nested groups are added, so the caller gets a group that bears the caption
    // itself. If several do, it is the first in the definition; if none does, null.
    if (group)
        *group = groups.isEmpty() ? nullptr : m_form->Widget(groups.first());
    // Nested groups belong to their parent.
    for (int i = 0; i < groups.size(); ++i)
        for (const TEntryGroupDef& g : def.groups)
            if (g.parent == groups[i] && !groups.contains(g.name))
                groups << g.name;
    QStringList names;
    for (const TEntryControlDef& control : def.controls)
        if (groups.contains(control.group) && m_form->Widget(control.name))
            names << control.name;
    return names;
}

void TfrmRegEntryDlg::FocusControlOnPage(const QString& controlName)
{
    FocusControlLater(m_form->Pages(), m_form->Widget(controlName));
}

QString TfrmRegEntryDlg::CompanyField(const QString& field) const
{
    db::Table& company = *m_kelbCompany;
    // A database error is treated like a company that is not found, and both give an empty text.
    // For the type this has effects elsewhere: FillPickLists then takes exemption list 2, and
    // FormCreate defaults an ordinary sale to "D".
    try {
        if (!company.Active())
            company.Open();
        // Moves the cursor of m_kelbCompany, the same table that LookupDataSet hands out as
        // KelbCompanyTbl, so nothing should count on its position staying put.
        if (company.Locate(QStringLiteral("CompanyId"), {ActiveCompanyId()}))
            return company.FieldByName(field)->AsString();
    } catch (const EDatabaseError&) {
    }
    return {};
}

QString TfrmRegEntryDlg::CompanyType() const
{
    // Not cached: each call searches the company table again, so read it once when several
    // decisions depend on it.
    return CompanyField(QStringLiteral("Type"));
}
