// The renewal-family entry window: its frame, creation, activation and close, the
// toolbar, the screen state, and the pages' field rules, addresses and inquiries.

#include "TfrmRenEntryDlg.h"

#include "InvPlateAssignment.h"
#include "RenEntryFormDef.h"
#include "RegEntryPreparation.h"
#include "TRegEntryFields.h"
#include "TRegEntryLookups.h"
#include "TRegEntryMessageJump.h"
#include "TRegtRow.h"
#include "TTransRegt.h"
#include "TdmPELLOXInv.h"
#include "TdmPELLOXRegt.h"
#include "TRegEntryInquiries.h"
#include "ValidationVin.h"
#include "TfrmRegEntryDlg.h"
#include "TfrmRegWizard.h"
#include "TfrmRenWizard.h"
#include "Validation.h"
#include "entryform/TEntryForm.h"

#include "components/TEntryController.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXData.h"
#include "data/TdmPELLOXTbls.h"
#include "db/DataSet.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "records/RegtTexts.h"
#include "records/RegtTransTypes.h"
#include "records/TBlobAddress.h"
#include "services/IInquiryServices.h"
#include "services/Services.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"
#include "ui/MessageBoxes.h"
#include "ui/PromptService.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

bool g_renewalDialogActive = false;

const QString kNotValid = QStringLiteral("VIN/Title Number is not completely valid");

// The insurance controls of a page by suffix ("", "RI", "Dup").
QStringList InsuranceControls(const QString& suffix)
{
    return {QStringLiteral("dblcbInsCo") + suffix, QStringLiteral("dblcInsCode") + suffix,
            QStringLiteral("odpEffDate") + suffix, QStringLiteral("odpChgDate") + suffix};
}

// The residential and mailing controls of a page's owner panels.
QStringList ResidentialAndMailingControls(const QString& suffix)
{
    QStringList names;
    for (const RegEntryAddressPanel& p : RenEntryAddressPanels(suffix)) {
        if (p.entry == TBlobAddress::Garage)
            continue;
        for (const QString& name : {p.line1, p.line2, p.unitType, p.unit, p.zip, p.city, p.state})
            if (!name.isEmpty())
                names << name;
    }
    return names;
}

QStringList GarageControls(const QString& suffix)
{
    QStringList names;
    for (const RegEntryAddressPanel& p : RenEntryAddressPanels(suffix)) {
        if (p.entry != TBlobAddress::Garage)
            continue;
        for (const QString& name : {p.line1, p.line2, p.unitType, p.unit, p.zip, p.city, p.state})
            if (!name.isEmpty())
                names << name;
    }
    return names;
}

// The duplicate title's alternate address controls in the order of the address set's
// fields 2 to 9 (address 1 and 2, city, state, zip, unit type, unit, mail type).
const QStringList& AltAddressControls()
{
    static const QStringList names = {
        QStringLiteral("odsfAltStreetAddr1"), QStringLiteral("odsfAltStreetAddr2"), QStringLiteral("dblcbAltCity"),
        QStringLiteral("dblcbAltState"),      QStringLiteral("dblcbAltZip"),        QStringLiteral("dblcbAltUnitType"),
        QStringLiteral("dblcbAltUnit"),       QStringLiteral("dblcbAltMailType")};
    return names;
}

} // namespace

bool TfrmRenEntryDlg::RenewalDialogActive()
{
    return g_renewalDialogActive;
}

TfrmRenEntryDlg::TfrmRenEntryDlg(QWidget* parent) : QWidget(parent), m_mark(TakeEntryMark())
{
    setObjectName(QStringLiteral("TfrmRenEntryDlg"));
    setWindowTitle(QStringLiteral("Renewal Entry"));
    setProperty("helpContext", HelpContext);
    m_newRow = m_mark == TEntryMark::New;
    m_ownController = OwnEntryControllerWhenNoShared();
    m_row = OpenEntryRow();
    BuildFrame();
    RegisterHandlers();
    FormCreate();
}

TfrmRenEntryDlg::~TfrmRenEntryDlg()
{
    // The focus watch must not reach a half-destroyed dialog while its children go.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    g_renewalDialogActive = false;
    if (!m_closing) {
        try {
            CloseEntryLookupTables(m_openedLookups);
        } catch (const std::exception&) {
        }
    }
    // The header fields lose the focus while the children go: nothing may run then.
    m_closing = true;
    osfControl->disconnect(this);
    odsfVehVin->disconnect(this);
    if (m_form)
        m_form->Bind(nullptr);
}

db::DataSet& TfrmRenEntryDlg::RegtTable() const
{
    return m_row->Table();
}

TBlobAddress* TfrmRenEntryDlg::Addresses() const
{
    return m_row->Addresses();
}

// --- the frame --------------------------------------------------------------------------

void TfrmRenEntryDlg::BuildFrame()
{
    BuildStatusPanel();
    BuildToolBar();
    splitMsg = BuildEntryFrame(*this, pnlStatus, ToolBar, pnlMain);
    auto* mainLayout = static_cast<QVBoxLayout*>(pnlMain->layout());
    // The traps stand before and after the pages in the focus chain: created in that order.
    pnlPrior = NewFocusTrap(QStringLiteral("pnlPrior"), pnlMain);
    mainLayout->addWidget(pnlPrior);
    m_form = std::make_unique<TEntryForm>(RenEntryFormDef(), pnlMain, QStringLiteral("pgcRenEntry"));
    pgcRenEntry = m_form->Pages();
    mainLayout->addWidget(pgcRenEntry, 1);
    pnlNext = NewFocusTrap(QStringLiteral("pnlNext"), pnlMain);
    mainLayout->addWidget(pnlNext);
    pnlPrior->setEnabled(false);
    pnlNext->setEnabled(false);
    pnlPrior->installEventFilter(this);
    pnlNext->installEventFilter(this);
    // FormKeyPress: the dialog sees the keys of its fields first (Enter moves on).
    for (const TEntryControlDef& control : m_form->Definition().controls)
        if (QWidget* field = m_form->Widget(control.name))
            field->installEventFilter(this);
    // pnlMainEnter / pnlMainExit: the traps take the focus only while it is in the pages.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { EnableFocusTraps(pnlMain, pnlPrior, pnlNext, now); });
    // The page control's Exit repaints the "Reg Cancellation" page.
    connect(pgcRenEntry, &QTabWidget::currentChanged, this, [this] {
        if (QWidget* page = m_form->Page(QString::fromLatin1(RenPage::RegCancel)))
            page->update();
    });

    lbMessages = new QListWidget(splitMsg);
    lbMessages->setObjectName(QStringLiteral("lbMessages"));
    splitMsg->addWidget(lbMessages);
    splitMsg->setStretchFactor(0, 4);
    splitMsg->setStretchFactor(1, 1);
    // From the start too, whatever height the message list would ask for.
    splitMsg->setSizes({400, 100});

    // The reinstatement details list.
    if (QWidget* details = m_form->Widget(QStringLiteral("pnlDetails"))) {
        lvListGrid = new QTreeWidget(details);
        lvListGrid->setObjectName(QStringLiteral("lvListGrid"));
        lvListGrid->setRootIsDecorated(false);
        lvListGrid->setHeaderLabels({QStringLiteral("Reason"), QStringLiteral("Amount"), QStringLiteral("Requirement"),
                                     QStringLiteral("Satisfied"), QStringLiteral("Date")});
        QLayout* detailsLayout = details->layout() ? details->layout() : new QVBoxLayout(details);
        detailsLayout->addWidget(lvListGrid);
    }

    // The three inquiry actions (their buttons trigger them).
    auto action = [this](const QString& name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    actVINInq = action(QStringLiteral("actVINInq"), QStringLiteral("Inquiry"));
    actTitleInq = action(QStringLiteral("actTitleInq"), QStringLiteral("Title Inquiry"));
    actPlateInq = action(QStringLiteral("actPlateInq"), QStringLiteral("Plate Inquiry"));

    // The Documents page opens the imaging frame for the control number shown.
    connect(pgcRenEntry, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = pgcRenEntry->widget(index);
        if (!page || page->objectName() != QLatin1String(RenPage::Documents) || !RegEntryHooks().openDocuments
            || !KELBApplication)
            return;
        Guarded([this] {
            RegEntryHooks().openDocuments(m_form->Widget(QStringLiteral("frameDocImaging")),
                                          QDir::toNativeSeparators(KELBApplication->DataFolder()).toUpper() + QDir::separator(),
                                          osfControl->text(), RegtTable());
        });
    });

    m_form->SetEntryController(SharedOrOwnEntryController(m_ownController));
    m_form->Bind(&RegtTable());
    m_form->SetBrowseReadOnly(true);
    connect(splitMsg, &QSplitter::splitterMoved, this, [this](int, int) { Guarded([this] { splitMsgMoved(); }); });
}

void TfrmRenEntryDlg::BuildStatusPanel()
{
    pnlStatus = new QWidget(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    auto* row = new QHBoxLayout(pnlStatus);
    auto label = [this, row](const QString& text) { row->addWidget(new QLabel(text, pnlStatus)); };
    auto edit = [this, row](const QString& name, int maxLength) {
        auto* e = new QLineEdit(pnlStatus);
        e->setObjectName(name);
        e->setMaxLength(maxLength);
        row->addWidget(e);
        return e;
    };
    label(QStringLiteral("Control:"));
    osfControl = edit(QStringLiteral("osfControl"), 8);
    osfControl->setValidator(TfrmRegWizard::CreateControlNumberValidator(osfControl));
    connect(osfControl, &QLineEdit::editingFinished, this, [this] {
        if (!m_closing)
            Guarded([this] { osfControlExit(); });
    });
    label(QStringLiteral("VIN:"));
    odsfVehVin = edit(QStringLiteral("odsfVehVin"), 30);
    connect(odsfVehVin, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = odsfVehVin->cursorPosition();
        odsfVehVin->setText(text.toUpper());
        odsfVehVin->setCursorPosition(cursor);
        Guarded([this] { odsfVehVinEdited(); });
    });
    btnVINInquiry = new QPushButton(QStringLiteral("Inquiry"), pnlStatus);
    btnVINInquiry->setObjectName(QStringLiteral("btnVINInquiry"));
    row->addWidget(btnVINInquiry);
    label(QStringLiteral("Stock:"));
    odsfVehStock = edit(QStringLiteral("odsfVehStock"), 10);
    odsfVehStock->hide();
    label(QStringLiteral("Status:"));
    lblStatus = new QLabel(pnlStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    row->addWidget(lblStatus);
    lblValidation = new QLabel(pnlStatus);
    lblValidation->setObjectName(QStringLiteral("lblValidation"));
    row->addWidget(lblValidation);
    row->addStretch(1);
}

void TfrmRenEntryDlg::BuildToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar->setFocusPolicy(Qt::ClickFocus);
    auto add = [this](const QString& name, const QString& caption, const QString& hint,
                      void (TfrmRenEntryDlg::*handler)()) {
        return AddEntryToolButton(ToolBar, name, caption, hint, [this, handler] { (this->*handler)(); });
    };
    btnNew = add(QStringLiteral("btnNew"), QStringLiteral("&New"), QStringLiteral("Create new transaction"),
                 &TfrmRenEntryDlg::btnNewClick);
    btnSave = add(QStringLiteral("btnSave"), QStringLiteral("&Finish"), QStringLiteral("Save changes and close the form"),
                  &TfrmRenEntryDlg::btnSaveClick);
    btnCancel = add(QStringLiteral("btnCancel"), QStringLiteral("&Cancel"),
                    QStringLiteral("Cancel changes and close the form"), &TfrmRenEntryDlg::btnCancelClick);
    ToolBar->addSeparator();
    btnPrint = add(QStringLiteral("btnPrint"), QStringLiteral("&Print"), QStringLiteral("Print"),
                   &TfrmRenEntryDlg::btnPrintClick);
    btnTransmit = add(QStringLiteral("btnTransmit"), QStringLiteral("&Transmit"),
                      QStringLiteral("Transmit to KELB"), &TfrmRenEntryDlg::btnTransmitClick);
    btnValidate = add(QStringLiteral("btnValidate"), QStringLiteral("&Validate"), QStringLiteral("Validate"),
                      &TfrmRenEntryDlg::btnValidateClick);
    ToolBar->addSeparator();
    btnHelp = add(QStringLiteral("btnHelp"), QStringLiteral("&Help"), QString(), &TfrmRenEntryDlg::btnHelpClick);
}

void TfrmRenEntryDlg::RegisterHandlers()
{
    TEntryForm& form = *m_form;
    auto bind = [&form](const char* name, TEntryForm::Handler handler) {
        form.SetHandler(QString::fromLatin1(name), std::move(handler));
    };
    auto guarded = [this](std::function<void()> run) { return [this, run](TEntryEventArgs&) { Guarded(run); }; };

    bind("NameKeyPress", &TRegEntryFields::NameKeyPress);
    bind("AddressKeyPress", &TRegEntryFields::AddressKeyPress);
    bind("OvcDbDateFieldHotKeyPress", [this](TEntryEventArgs& e) {
        if (e.key != QLatin1Char('c') && e.key != QLatin1Char('C'))
            return;
        e.handled = true;
        const TEntryControlDef* def = m_form->Definition().Control(e.name);
        if (!def || def->field.isEmpty() || Browsing() || !EnsureEdit())
            return;
        RegtTable().FieldByName(def->field)->SetAsDate(Clock::Today());
        m_form->ShowField(def->field);
    });
    // Whichever date is checked, the issue date is what must be today.
    bind("odpfIssDateUserValidation", [this](TEntryEventArgs& e) {
        TEntryEventArgs issue = e;
        issue.text = e.name == QLatin1String("odpfIssDate") ? e.text : m_form->Value(QStringLiteral("odpfIssDate"));
        TRegEntryFields::odpfIssDateUserValidation(issue);
        e.errorCode = issue.errorCode;
    });
    // An insurance effective date is checked as the registration's insurance dates are,
    // then by the issue date rule.
    bind("odpEffDateUserValidation", [this](TEntryEventArgs& e) {
        TRegEntryFields::DateNotInFuture(e);
        if (e.errorCode != 0)
            return;
        TEntryEventArgs issue = e;
        issue.text = m_form->Value(QStringLiteral("odpfIssDate"));
        TRegEntryFields::odpfIssDateUserValidation(issue);
        e.errorCode = issue.errorCode;
    });
    auto insurerPicked = [this](const QString& keyColumn, const QString& field) {
        return [this, keyColumn, field](TEntryEventArgs& e) {
            db::DataSet* insurers = dmPELLOXData ? dmPELLOXData->InsSelTbl() : nullptr;
            const QString picked = m_form->Value(e.name);
            if (!insurers || !insurers->Active() || picked.isEmpty()
                || !insurers->Locate(keyColumn, {picked}) || !EnsureEdit())
                return;
            SetText(QStringLiteral("InsCoName"), insurers->FieldByName(QStringLiteral("InsName"))->AsString());
            SetText(QStringLiteral("InsCoCode"), insurers->FieldByName(QStringLiteral("InsNumber"))->AsString());
            (void)field;
        };
    };
    bind("dblcbInsCoCloseUp", insurerPicked(QStringLiteral("InsName"), QStringLiteral("InsCoName")));
    bind("dblcInsCodeCloseUp", insurerPicked(QStringLiteral("InsNumber"), QStringLiteral("InsCoCode")));
    bind("VerifyInsuranceClick", guarded([this] { VerifyInsuranceClick(); }));
    bind("dbchUpdateAddressClick", guarded([this] { EnableAddressControls(QString()); }));
    bind("dbchUpdateAddressDupClick", guarded([this] { dbchUpdateAddressDupClick(); }));
    for (const char* zip : {"dblcbOwnerZip", "dblcbDwellZip", "dblcbOwnGarZip"}) {
        const QString control = QString::fromLatin1(zip);
        form.SetHandler(control + QStringLiteral("Exit"), guarded([this, control] { ZipExit(control); }));
    }
    bind("dblcbAltZipExit", guarded([this] { ZipExit(QStringLiteral("dblcbAltZip")); }));
    bind("btnOwnerMailResidentialClick", guarded([this] { UseResidential(TBlobAddress::OwnerMailing, {}); }));
    bind("btnOwnerMailResidentialDupClick",
         guarded([this] { UseResidential(TBlobAddress::OwnerMailing, QStringLiteral("Dup")); }));
    bind("btnOwnerGarResidentialClick", guarded([this] { UseResidential(TBlobAddress::Garage, {}); }));
    bind("btnOwnerGarResidentialDupClick", guarded([this] { UseResidential(TBlobAddress::Garage, QStringLiteral("Dup")); }));
    bind("pnlAddressExit", [this](TEntryEventArgs& e) {
        const TEntryGroupDef* group = m_form->Definition().Group(e.name);
        if (group && !Browsing())
            Guarded([this, group] { StoreRenewalAddresses(group->tag); });
    });
    bind("btnGVWToRVWClick", guarded([this] { btnGVWToRVWClick(); }));
    bind("dbcbAltMailAddrClick", guarded([this] { dbcbAltMailAddrClick(); }));
    bind("btnEditClick", guarded([this] { btnEditClick(); }));
    bind("btnGRDClick", guarded([this] { btnGRDClick(); }));
    // lbMessagesDblClick: the registration's jump, with the page of the row's type and
    // the page controls' type suffix.
    auto* jump = new TRegEntryMessageJump(form, lbMessages, [this] { return &RegtTable(); }, [] { return QString(); });
    jump->SetNameAndPageRule([this](QString& name, int& pageIndex) {
        pageIndex = RenMessagePageIndex(TransType());
        if (name.compare(QLatin1String("odsfControl"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("odsfVehVin"), Qt::CaseInsensitive) == 0)
            return;
        // The pages name their copies of a control with the page's suffix.
        const QString suffixed = name + RenControlSuffix(TransType());
        if (m_form->Widget(suffixed))
            name = suffixed;
    });
    jump->RegisterHandlers();
    bind("actTitleInqExecute", [this](TEntryEventArgs&) { actTitleInq->trigger(); });
    bind("actPlateInqExecute", [this](TEntryEventArgs&) { actPlateInq->trigger(); });

    connect(actVINInq, &QAction::triggered, this,
            [this] { Guarded([this] { RunRenewalInquiry(Text(QStringLiteral("VehVIN")), QString(), 0); }); });
    connect(actTitleInq, &QAction::triggered, this, [this] {
        Guarded([this] { RunRenewalInquiry(Text(QStringLiteral("VehPrvTitleNbr")), QString(), 1); });
    });
    connect(actPlateInq, &QAction::triggered, this, [this] {
        Guarded([this] { RunRenewalInquiry(Text(QStringLiteral("PlateNo")), Text(QStringLiteral("PlateTypeKELB")), 2); });
    });
    connect(btnVINInquiry, &QPushButton::clicked, actVINInq, &QAction::trigger);
    for (QWidget* edit : {m_form->Widget(QStringLiteral("odsfPrevTitleLR")), m_form->Widget(QStringLiteral("odsfPlateNoDup"))})
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            connect(line, &QLineEdit::textChanged, this, [this] { UpdateInquiryActions(); });
    connect(odsfVehVin, &QLineEdit::textChanged, this, [this] { UpdateInquiryActions(); });
    connect(actVINInq, &QAction::changed, this, [this] { btnVINInquiry->setEnabled(actVINInq->isEnabled()); });
    for (const char* button : {"btnTitleInquiry", "btnPlateInq"}) {
        QWidget* w = m_form->Widget(QString::fromLatin1(button));
        QAction* a = QLatin1String(button) == QLatin1String("btnTitleInquiry") ? actTitleInq : actPlateInq;
        connect(a, &QAction::changed, w, [w, a] { w->setEnabled(a->isEnabled()); });
    }
}

// --- creation ---------------------------------------------------------------------------

void TfrmRenEntryDlg::FormCreate()
{
    m_finished = false;
    m_cancelled = false;
    HideHintsWhenOff(this);
    FillEntryCodeCombos(*m_form, [](const TEntryControlDef& control) { return control.variant; });
    ApplyPageSet();

    QList<db::DataSet*> tables = {dmPELLOXRegt->RegtFindTbl()};
    for (const char* name : {"InsSelTbl", "InsCodeSelTbl", "InvTypeTbl"})
        tables << SharedEntryLookupTable(QString::fromLatin1(name));
    OpenEntryLookupTables(tables, m_openedLookups);
    FilterPlateTypes();
    FillLookupCombos();
    osfControl->setText(Text(QStringLiteral("Control")));
    btnTransmit->setEnabled(RegtTable().FieldByName(QStringLiteral("Validated"))->AsBoolean());

    // A location of 0 becomes the company's default location.
    if (!Browsing() && RegtTable().FieldByName(QStringLiteral("PlateLocation"))->AsInteger() == 0) {
        const int location =
            ConfigIniFile()->ReadValue(QStringLiteral("DefaultLoc%1").arg(ActiveCompanyId), vkInteger, 0).toInt();
        if (location != 0 && EnsureEdit())
            RegtTable().FieldByName(QStringLiteral("PlateLocation"))->SetAsInteger(location);
    }
    m_form->ShowRow();
    RefreshRenewalScreen();
}

void TfrmRenEntryDlg::ApplyPageSet()
{
    m_pageSet = RenPageSetOf(TransType());
    if (m_pageSet.page.isEmpty())
        return;
    for (int i = 0; i < pgcRenEntry->count(); ++i) {
        const QString name = pgcRenEntry->widget(i)->objectName();
        const bool shown = name == m_pageSet.page
                           || (name == QLatin1String(RenPage::Documents) && m_pageSet.documentsShown);
        pgcRenEntry->setTabVisible(i, shown);
    }
    pgcRenEntry->setCurrentIndex(m_form->PageIndex(m_pageSet.page));
    setWindowTitle(m_pageSet.caption);
    odsfVehVin->setVisible(m_pageSet.vinShown);
    btnVINInquiry->setVisible(m_pageSet.vinInquiryShown);
    odsfVehStock->setVisible(m_pageSet.stockShown);
}

void TfrmRenEntryDlg::FilterPlateTypes()
{
    if (!dmPELLOXTbls)
        return;
    FilterEntryPlateTypes(*dmPELLOXTbls->InvTypeTbl(), RenPlateTypeFlag(TransType()));
    for (const char* combo : {"dblcbPlateType", "dblcbPlateTypeCP", "dblcbPlateTypeRI", "dblcbPlateTypeDup"})
        FillEntryLookupCombo(*m_form, QString::fromLatin1(combo),
                             [](const QString& name) { return SharedEntryLookupTable(name); });
    m_form->ShowField(QStringLiteral("PlateTypeKELB"));
}

void TfrmRenEntryDlg::FillLookupCombos()
{
    for (const TEntryControlDef& control : m_form->Definition().controls)
        if (control.kind == TEntryKind::LookupCombo && control.lookupTable != QLatin1String("InvTypeTbl"))
            FillEntryLookupCombo(*m_form, control.name, [](const QString& name) { return SharedEntryLookupTable(name); });
}

// --- activation and close ---------------------------------------------------------------

void TfrmRenEntryDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        Guarded([this] { FormActivate(); });
    }
    WatchEntryActivation(*this, [this] {
        if (!m_closing)
            FormActivate();
    });
}

void TfrmRenEntryDlg::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow() && !m_closing)
        Guarded([this] { FormActivate(); });
}

void TfrmRenEntryDlg::FormActivate()
{
    g_renewalDialogActive = true;
    if (Editing())
        m_form->CommitAll();
    RefreshRenewalScreen();
}

void TfrmRenEntryDlg::FormClose()
{
    if (!m_finished && !m_cancelled)
        SaveRenewal(false);
    db::DataSet& row = RegtTable();
    // The row is not left in edit state: its record lock would outlive the window.
    if (row.Active() && row.State() == db::DataSetState::Edit && !row.Modified())
        row.Cancel();
    if (dmPELLOXTbls) {
        db::Query& types = *dmPELLOXTbls->InvTypeTbl();
        types.SetFiltered(false);
    }
    CloseEntryLookupTables(m_openedLookups);
    SharedOrOwnEntryController(m_ownController)->ClearError();
}

void TfrmRenEntryDlg::closeEvent(QCloseEvent* event)
{
    event->setAccepted(RunEntryClose(m_closing, m_finished, m_cancelled, *m_form, [this] { FormClose(); }));
}

void TfrmRenEntryDlg::CloseWindow()
{
    CloseEntryWindow(*this);
}

bool TfrmRenEntryDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (IsEnterToMoveOn(watched, event)) {
        m_form->MoveToNextControl();
        return true;
    }
    if (event->type() == QEvent::FocusIn && (watched == pnlNext || watched == pnlPrior)) {
        QWidget* trap = static_cast<QWidget*>(watched);
        AfterTrapFocus(this, trap, [this, trap] {
            if (trap == pnlNext) {
                // pnlNextEnter: Finish without closing.
                SaveRenewal(false);
            } else {
                // pnlPriorEnter: the previous page, and the control before pnlNext.
                TurnPage(-1);
                for (QWidget* w = pnlNext->previousInFocusChain(); w && w != pnlNext && w != pnlPrior;
                     w = w->previousInFocusChain()) {
                    if (pgcRenEntry->currentWidget() && pgcRenEntry->currentWidget()->isAncestorOf(w) && TakesTabFocus(w)) {
                        w->setFocus(Qt::BacktabFocusReason);
                        break;
                    }
                }
            }
        });
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmRenEntryDlg::keyReleaseEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
            TurnPage(event->key() == Qt::Key_PageUp ? -1 : 1);
            event->accept();
            return;
        }
    }
    QWidget::keyReleaseEvent(event);
}

void TfrmRenEntryDlg::TurnPage(int step)
{
    const int count = pgcRenEntry->count();
    int index = pgcRenEntry->currentIndex();
    for (int i = 0; i < count; ++i) {
        index = (index + step + count) % count;
        if (pgcRenEntry->isTabVisible(index)) {
            pgcRenEntry->setCurrentIndex(index);
            return;
        }
    }
}

void TfrmRenEntryDlg::splitMsgMoved()
{
    if (Global)
        Global->SetEntryHeight(pnlMain->height());
}

// --- row helpers --------------------------------------------------------------------------

QString TfrmRenEntryDlg::Text(const QString& field) const
{
    return EntryRowText(RegtTable(), field);
}

void TfrmRenEntryDlg::SetText(const QString& field, const QString& value)
{
    SetEntryRowText(*m_form, RegtTable(), field, value);
}

bool TfrmRenEntryDlg::Browsing() const
{
    return EntryRowBrowsing(RegtTable());
}

bool TfrmRenEntryDlg::Editing() const
{
    const db::DataSetState state = RegtTable().State();
    return state == db::DataSetState::Edit || state == db::DataSetState::Insert;
}

bool TfrmRenEntryDlg::Editable() const
{
    return !Browsing() && Text(QStringLiteral("Status")) != RegtStatus::Complete;
}

bool TfrmRenEntryDlg::EnsureEdit()
{
    return EnsureEntryRowEdit(RegtTable(), Editing());
}

bool TfrmRenEntryDlg::Checked(const QString& box) const
{
    auto* check = m_form->As<QCheckBox>(box);
    return check && check->isChecked();
}

QString TfrmRenEntryDlg::CompanyField(const QString& field) const
{
    db::Query company(dmMASS->MASSData(), QStringLiteral("SELECT * FROM MACOMPNY WHERE CompanyId = :company"));
    company.SetParam(QStringLiteral("company"), ActiveCompanyId);
    company.Open();
    return company.IsEmpty() ? QString() : company.FieldByName(field)->AsString();
}

QString TfrmRenEntryDlg::TransType() const
{
    return Text(QStringLiteral("TransType"));
}

QString TfrmRenEntryDlg::InsuranceSuffix() const
{
    const QString type = TransType();
    if (type == RegtTransType::Renewal)
        return QLatin1String("");
    if (type == RegtTransType::DuplicateReg)
        return QStringLiteral("Dup");
    if (type == RegtTransType::Reinstatement)
        return QStringLiteral("RI");
    return QString();
}

void TfrmRenEntryDlg::ShowHeader()
{
    osfControl->setText(Text(QStringLiteral("Control")));
    const QSignalBlocker quiet(odsfVehVin);
    odsfVehVin->setText(Text(QStringLiteral("VehVIN")));
    odsfVehStock->setText(Text(QStringLiteral("VehStockNbr")));
    UpdateInquiryActions();
}

void TfrmRenEntryDlg::CommitHeader()
{
    if (Browsing())
        return;
    if (odsfVehVin->text() != Text(QStringLiteral("VehVIN")))
        SetText(QStringLiteral("VehVIN"), odsfVehVin->text());
    if (odsfVehStock->text() != Text(QStringLiteral("VehStockNbr")))
        SetText(QStringLiteral("VehStockNbr"), odsfVehStock->text());
}

void TfrmRenEntryDlg::LeaveFocusedControl()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused == osfControl) {
        osfControlExit();
        return;
    }
    m_form->LeaveFocusedControl();
}

void TfrmRenEntryDlg::SetControlsEnabled(const QStringList& controls, bool enabled)
{
    QStringList pageControls;
    for (const QString& name : controls) {
        if (name == QLatin1String("osfControl"))
            osfControl->setEnabled(enabled);
        else if (name == QLatin1String("odsfVehVin"))
            odsfVehVin->setEnabled(enabled);
        else if (name == QLatin1String("odsfVehStock"))
            odsfVehStock->setEnabled(enabled);
        else
            pageControls << name;
    }
    m_form->SetControlsEnabled(pageControls, enabled);
}

// --- screen state -------------------------------------------------------------------------

void TfrmRenEntryDlg::RefreshRenewalScreen()
{
    const QString type = TransType();
    const QString status = Text(QStringLiteral("Status"));
    // 1.
    ShowRenewalAddresses(0);
    ShowRenewalStatus();
    ShowRenewalMessages();
    EnableInsuranceControls();
    // 2.
    if (type == RegtTransType::Reinstatement) {
        ShowReinstatementDetails(nullptr);
    } else if (type == RegtTransType::Renewal || type == RegtTransType::DuplicateReg || type == RegtTransType::DuplicateTitle) {
        if (RegEntryHooks().loadDocTypes)
            RegEntryHooks().loadDocTypes(RequiredDocTypes(RegtTable()));
        EnableAddressControls(QString());
        EnableAddressControls(QStringLiteral("Dup"));
    }
    // 3.
    if (status != RegtStatus::Complete && !Browsing() && EnsureEdit()) {
        RegtTable().FieldByName(QStringLiteral("PlateIssDate"))->SetAsDate(Clock::Today());
        m_form->ShowField(QStringLiteral("PlateIssDate"));
        if (type == RegtTransType::RegCancel && Text(QStringLiteral("PlateEmissionCode")) != QLatin1String("P"))
            SetText(QStringLiteral("PlateEmissionCode"), QStringLiteral("P"));
    }
    // 4.
    EnableRenewalControls();
    // 5.
    const bool open = status != RegtStatus::Complete;
    osfControl->setEnabled(open);
    if (RegEntryHooks().enableImagingOperations)
        RegEntryHooks().enableImagingOperations(open);
    // 6.
    const bool validatable = open && status != RegtStatus::Hold;
    btnValidate->setEnabled(validatable);
    btnTransmit->setEnabled(validatable && RegtTable().FieldByName(QStringLiteral("Validated"))->AsBoolean());
    // 7.
    m_form->SetValue(QStringLiteral("edtReadyInstallYN"),
                     Text(QStringLiteral("ResidentPurchase")) == QLatin1String("Y") ? QStringLiteral("YES")
                                                                                    : QStringLiteral("NO"));
    // 8. The combos show the row's codes.
    m_form->ShowRow();
    ShowHeader();
}

void TfrmRenEntryDlg::EnableRenewalControls()
{
    const bool e = Editable();
    QStringList controls = {QStringLiteral("osfControl"),       QStringLiteral("odsfVehVin"),
                            QStringLiteral("odsfVehStock"),     QStringLiteral("odsfPlateNoCP"),
                            QStringLiteral("dblcbPlateTypeCP"), QStringLiteral("dbchUpdateAddress"),
                            QStringLiteral("btnOwnerMailResidential"), QStringLiteral("btnOwnerGarResidential"),
                            QStringLiteral("btnOwnerMailResidentialDup"), QStringLiteral("btnOwnerGarResidentialDup"),
                            QStringLiteral("btnGVWToRVW"),      QStringLiteral("dblcbTaxPayerType"),
                            QStringLiteral("odsfTaxPayerID"),   QStringLiteral("odsfDOT"),
                            QStringLiteral("odsfNoSeats"),      QStringLiteral("odsfVehGW"),
                            QStringLiteral("odsfRegWeight"),    QStringLiteral("dblcbVehPrimColor"),
                            QStringLiteral("dblcbVehSecondColor"), QStringLiteral("dblcbVehPrimColorDup"),
                            QStringLiteral("dblcbVehSecondColorDup"), QStringLiteral("dblcbPlateType"),
                            QStringLiteral("odsfPlateNo"),      QStringLiteral("odpfIssDate"),
                            QStringLiteral("odpfExpDate"),      QStringLiteral("odsfPlateNoRI"),
                            QStringLiteral("dblcbPlateTypeRI"), QStringLiteral("btnGRD"),
                            QStringLiteral("odnfFeesRI"),       QStringLiteral("edtReadyInstallYN"),
                            QStringLiteral("pnlDetails"),       QStringLiteral("odsfPrevTitleLR"),
                            QStringLiteral("btnTitleInquiry"),  QStringLiteral("odsfPlateNoDup"),
                            QStringLiteral("btnPlateInq"),      QStringLiteral("dblcbPlateTypeDup"),
                            QStringLiteral("odsfConCompName"),  QStringLiteral("odsfOwner1FirstNameLR"),
                            QStringLiteral("dblcbOwner1LastNameLR"), QStringLiteral("odsfOwner1EmailLR"),
                            QStringLiteral("dblcbOwner1PhoneTypeLR"), QStringLiteral("odpfOwner1PhoneLR"),
                            QStringLiteral("dbcbAltMailAddr"),  QStringLiteral("btnEdit")};
    controls << GarageControls(QString()) << GarageControls(QStringLiteral("Dup"));
    SetControlsEnabled(controls, e);
    btnVINInquiry->setEnabled(e && actVINInq->isEnabled());
    EnableInsuranceControls();
    EnableAddressControls(QString());
    EnableAddressControls(QStringLiteral("Dup"));
    // The duplicate registration's verification box needs an insurer company (Type "I").
    const bool dupVerify = TransType() == RegtTransType::DuplicateReg ? e && CompanyField(QStringLiteral("Type")) == QLatin1String("I") : e;
    SetControlsEnabled({QStringLiteral("dbcbVerifyInsuranceDup")}, dupVerify);
    // The alternate mailing address once the clerk has unlocked it.
    QStringList alternate = AltAddressControls();
    alternate << QStringLiteral("odsfAltCompName");
    SetControlsEnabled(alternate, e && Text(QStringLiteral("RegiConverted")) == QLatin1String("Y"));
}

void TfrmRenEntryDlg::EnableInsuranceControls()
{
    const QString suffix = InsuranceSuffix();
    if (suffix.isNull())
        return;
    const bool e = Editable();
    if (suffix != QLatin1String("Dup"))
        SetControlsEnabled({QStringLiteral("dbcbVerifyInsurance") + suffix}, e);
    SetControlsEnabled(InsuranceControls(suffix), e && Checked(QStringLiteral("dbcbVerifyInsurance") + suffix));
}

void TfrmRenEntryDlg::EnableAddressControls(const QString& suffix)
{
    if (suffix == QLatin1String("Dup") && TransType() != RegtTransType::DuplicateReg)
        return;
    const bool e = Editable();
    SetControlsEnabled({QStringLiteral("dbchUpdateAddress") + suffix}, e);
    SetControlsEnabled(ResidentialAndMailingControls(suffix), e && Checked(QStringLiteral("dbchUpdateAddress") + suffix));
}

void TfrmRenEntryDlg::ShowRenewalStatus()
{
    lblStatus->setText(RegtStatusText(Text(QStringLiteral("Status"))));
    lblValidation->clear();
}

void TfrmRenEntryDlg::ShowRenewalMessages()
{
    LoadEntryMessages(*lbMessages, RegtTable());
}

// --- addresses ----------------------------------------------------------------------------

void TfrmRenEntryDlg::WalkRenewalAddresses(int entry, const std::function<void(const QString&, int, int)>& visit)
{
    // Only renewals, duplicate registrations and duplicate titles keep addresses.
    const QString type = TransType();
    if (!Addresses() || (type != RegtTransType::Renewal && type != RegtTransType::DuplicateReg && type != RegtTransType::DuplicateTitle))
        return;
    if (type == RegtTransType::DuplicateTitle) {
        // The duplicate title's alternate mailing address is entry 1, fields 2 to 9.
        if (entry == 0 || entry == TBlobAddress::OwnerMailing)
            for (int field = TBlobAddress::Address1; field <= TBlobAddress::MailType; ++field)
                visit(AltAddressControls().at(field - TBlobAddress::Address1), TBlobAddress::OwnerMailing, field);
        return;
    }
    for (const RegEntryAddressPanel& p : RenEntryAddressPanels(type == RegtTransType::DuplicateReg ? QStringLiteral("Dup") : QString())) {
        if (entry != 0 && entry != p.entry)
            continue;
        const std::pair<const QString*, int> fields[] = {
            {&p.line1, TBlobAddress::Address1}, {&p.line2, TBlobAddress::Address2}, {&p.city, TBlobAddress::City},
            {&p.state, TBlobAddress::State},    {&p.zip, TBlobAddress::Zip},        {&p.unitType, TBlobAddress::UnitType},
            {&p.unit, TBlobAddress::Unit}};
        for (const auto& field : fields)
            if (!field.first->isEmpty())
                visit(*field.first, p.entry, field.second);
    }
}

void TfrmRenEntryDlg::ShowRenewalAddresses(int entry)
{
    WalkRenewalAddresses(entry, [this](const QString& control, int from, int field) {
        m_form->SetValue(control, Addresses()->GetField(from, field));
    });
}

void TfrmRenEntryDlg::StoreRenewalAddresses(int entry)
{
    WalkRenewalAddresses(entry, [this](const QString& control, int to, int field) {
        Addresses()->SetField(to, field, m_form->Value(control));
    });
}

void TfrmRenEntryDlg::UseResidential(int toEntry, const QString& suffix)
{
    TBlobAddress* set = Addresses();
    if (!set)
        return;
    Q_UNUSED(suffix);
    StoreRenewalAddresses(TBlobAddress::OwnerResidential);
    set->CopyAddress(TBlobAddress::OwnerResidential, toEntry);
    ShowRenewalAddresses(toEntry);
}

void TfrmRenEntryDlg::ZipExit(const QString& zipControl)
{
    // The "Renewal" page's zip first; without one, the "Duplicate Registration" page's.
    const QString dupControl = zipControl + QStringLiteral("Dup");
    QString control = zipControl;
    if (m_form->Value(zipControl).trimmed().isEmpty() && m_form->Widget(dupControl))
        control = dupControl;
    const QString zip = m_form->Value(control).trimmed();
    if (zip.isEmpty())
        return;
    QString city;
    QString state;
    if (zipControl == QLatin1String("dblcbAltZip")) {
        city = QStringLiteral("dblcbAltCity");
        state = QStringLiteral("dblcbAltState");
    } else {
        const QString suffix = control.endsWith(QLatin1String("Dup")) ? QStringLiteral("Dup") : QString();
        for (const RegEntryAddressPanel& p : RenEntryAddressPanels(suffix))
            if (p.zip == control) {
                city = p.city;
                state = p.state;
            }
    }
    if (!TRegEntryLookups::FillCityAndState(*m_form, zip, city, state))
        ShowMessageOk(QStringLiteral("Zip Code Not Found"), mtInformation);
}

// --- field rules --------------------------------------------------------------------------

void TfrmRenEntryDlg::VerifyInsuranceClick()
{
    if (!g_renewalDialogActive)
        return;
    const QString suffix = InsuranceSuffix();
    if (!suffix.isNull() && !Checked(QStringLiteral("dbcbVerifyInsurance") + suffix) && !Browsing() && EnsureEdit()) {
        for (const char* field : {"InsCoCode", "InsCoName"})
            SetText(QString::fromLatin1(field), QString());
        for (const char* field : {"InsCoEffDate", "InsCoExpDate"}) {
            RegtTable().FieldByName(QString::fromLatin1(field))->Clear();
            m_form->ShowField(QString::fromLatin1(field));
        }
    }
    EnableInsuranceControls();
}

void TfrmRenEntryDlg::dbchUpdateAddressDupClick()
{
    if (!g_renewalDialogActive)
        return;
    if (TransType() == RegtTransType::DuplicateReg && !Checked(QStringLiteral("dbchUpdateAddressDup")))
        for (const QString& control : ResidentialAndMailingControls(QStringLiteral("Dup")))
            m_form->SetValue(control, QString());
    EnableAddressControls(QStringLiteral("Dup"));
}

void TfrmRenEntryDlg::btnGVWToRVWClick()
{
    if (Browsing())
        return;
    m_form->CommitControl(QStringLiteral("odsfVehGW"));
    SetText(QStringLiteral("RegisteredWeight"), Text(QStringLiteral("VehGrossWeight")));
}

void TfrmRenEntryDlg::odsfVehVinEdited()
{
    // The clerk changed the VIN in this dialog (the insurance is then verified before the
    // transmission of a deal of the "QFV" system). In the other families Flag1 "I" marks
    // an imported deal; a renewal-family row is never one, and the write-back to the
    // staging table passes it by (IsImportedDeal).
    if (Editing())
        SetText(QStringLiteral("Flag1"), QStringLiteral("I"));
}

void TfrmRenEntryDlg::dbcbAltMailAddrClick()
{
    if (!EnsureEdit())
        return;
    QStringList values(AltAddressControls().size());
    QString companyName;
    if (Checked(QStringLiteral("dbcbAltMailAddr"))) {
        try {
            db::Query company(dmMASS->MASSData(), QStringLiteral("SELECT * FROM MACOMPNY WHERE CompanyId = :company"));
            company.SetParam(QStringLiteral("company"), ActiveCompanyId);
            company.Open();
            if (!company.IsEmpty()) {
                auto read = [&company](const char* column) { return company.FieldByName(QString::fromLatin1(column))->AsString(); };
                companyName = read("Name1");
                values[0] = read("Address1");
                values[1] = read("Address2");
                values[2] = read("City");
                values[3] = read("State");
                values[4] = read("Zip");
                const QString type = read("Type");
                if (type == QLatin1String("C") || type == QLatin1String("L") || type == QLatin1String("R"))
                    values[7] = QStringLiteral("INSDLR");
                else if (type == QLatin1String("I"))
                    values[7] = QStringLiteral("INS");
                else
                    values[7] = m_form->Value(QStringLiteral("dblcbAltMailType"));
            }
        } catch (const std::exception&) {
            // The company's address is a convenience; without it the fields stay empty.
        }
        values[5] = m_form->Value(QStringLiteral("dblcbAltUnitType"));
        values[6] = m_form->Value(QStringLiteral("dblcbAltUnit"));
    }
    SetText(QStringLiteral("Lien2Name"), companyName);
    for (qsizetype i = 0; i < values.size(); ++i)
        m_form->SetValue(AltAddressControls().at(i), values.at(i));
    if (g_renewalDialogActive)
        StoreRenewalAddresses(TBlobAddress::OwnerMailing);
}

void TfrmRenEntryDlg::btnEditClick()
{
    if (Text(QStringLiteral("RegiConverted")) == QLatin1String("Y"))
        return;
    const QString question =
        QStringLiteral("The Alternate Mailing Address must be a valid business address associated with your business or "
                       "dealership.\rDo you wish to continue editing?");
    if (ShowMessageYesNo(question, mtConfirmation) != mrYes || !EnsureEdit())
        return;
    SetText(QStringLiteral("RegiConverted"), QStringLiteral("Y"));
    EnableRenewalControls();
}

void TfrmRenEntryDlg::btnGRDClick()
{
    RunRenewalInquiry(Text(QStringLiteral("PlateNo")), Text(QStringLiteral("PlateTypeKELB")), 2);
    ShowReinstatementDetails(nullptr);
}

void TfrmRenEntryDlg::UpdateInquiryActions()
{
    const QString type = TransType();
    if (type == RegtTransType::DuplicateTitle || type == RegtTransType::DuplicateReg)
        actVINInq->setEnabled(!odsfVehVin->text().isEmpty());
    actTitleInq->setEnabled(!m_form->Value(QStringLiteral("odsfPrevTitleLR")).isEmpty());
    actPlateInq->setEnabled(!m_form->Value(QStringLiteral("odsfPlateNoDup")).isEmpty());
}

// --- reinstatement details and inquiries --------------------------------------------------

void TfrmRenEntryDlg::ShowReinstatementDetails(QStringList* codes)
{
    if (!lvListGrid)
        return;
    lvListGrid->clear();
    const QList<TReinstatementCondition> conditions = ReinstatementConditions(Text(QStringLiteral("Section9")));
    auto description = [](const QString& table, const QString& code) {
        if (!dmPELLOXTbls)
            return QString();
        db::Query lookup(dmPELLOXTbls->MATbls(),
                         QStringLiteral("SELECT Description FROM Lookup WHERE TableName = :t AND Code = :c"));
        lookup.SetParam(QStringLiteral("t"), table);
        lookup.SetParam(QStringLiteral("c"), code.trimmed());
        lookup.Open();
        return lookup.IsEmpty() ? QString() : lookup.FieldByName(QStringLiteral("Description"))->AsString().trimmed().toUpper();
    };
    for (const TReinstatementCondition& c : conditions) {
        auto* item = new QTreeWidgetItem(lvListGrid);
        item->setText(0, description(QStringLiteral("REASON"), c.reason));
        item->setText(1, FormatCentsAmount(c.amountCents, true, true, false));
        item->setText(2, description(QStringLiteral("REQUIREMENT"), c.requirement));
        item->setText(3, c.satisfied == QLatin1String("Y") ? QStringLiteral("YES") : QStringLiteral("NO"));
        item->setText(4, YyyymmddToMdy(c.date));
    }
    if (codes) {
        for (const QString& code : ReinstatementValidationCodes(conditions, RenDateText(RegtTable(), QStringLiteral("InsCoEffDate")),
                                                                RenDateText(RegtTable(), QStringLiteral("InsCoExpDate"))))
            if (!codes->contains(code))
                codes->append(code);
    }
}

void TfrmRenEntryDlg::RunRenewalInquiry(const QString& value, const QString& plateType, int kind)
{
    // 1.
    if (kind == 0 && !VinCheckDigitValid(value))
        ShowMessageOk(kNotValid, mtInformation);
    if ((kind == 1 && value.isEmpty()) || (kind == 2 && (value.isEmpty() || plateType.isEmpty()))) {
        ShowMessageOk(kNotValid, mtInformation);
        return;
    }
    try {
        // 2. 3.
        const QString control = TRegEntryInquiries::InquiryControlNumber();
        IInquiryServices& inquiries = InquiryServices();
        const auto inquiryKind = static_cast<VehicleInquiryKind>(kind);
        const QString reason = kind == 2 && TransType() == RegtTransType::Reinstatement ? QStringLiteral("RI") : QString();
        if (!inquiries.CreateVehicleInquiry(control, value, inquiryKind, plateType, reason))
            return;
        // 4.
        if (inquiries.TransmitVehicleInquiry(control, value, inquiryKind, plateType) && VehicleInquiryAnswer.ready
            && EnsureEdit()) {
            ApplyRenewalInquiryAnswer(RegtTable(), kind, VehicleInquiryAnswer);
            m_form->ShowRow();
            ShowHeader();
        }
        // 5.
        VehicleInquiryAnswer.ready = false;
        FilterPlateTypes();
    } catch (const std::exception&) {
        // An inquiry that fails leaves the row as it was written up to then.
        VehicleInquiryAnswer.ready = false;
    }
}

// --- Finish, Cancel, Validate, Transmit, New ----------------------------------------------

void TfrmRenEntryDlg::PrepareForHost()
{
    if (dmPELLOXTbls)
        PrepareRenewalRecord(RegtTable(), *dmPELLOXTbls, MainCompanyDMVCode());
}

void TfrmRenEntryDlg::PrepareAndValidate()
{
    m_form->CommitAll();
    CommitHeader();
    PrepareForHost();
    StoreRenewalAddresses(0);
    // A duplicate title's validation reads the document types of the scanned pages, a
    // reinstatement's the codes of its conditions.
    QStringList extra;
    if (TransType() == RegtTransType::DuplicateTitle && RegEntryHooks().shownDocTypes)
        extra = RegEntryHooks().shownDocTypes();
    if (TransType() == RegtTransType::Reinstatement)
        ShowReinstatementDetails(&extra);
    ValidateRegtRecord(RegtTable(), Addresses(), &extra);
    ShowRenewalAddresses(0);
}

void TfrmRenEntryDlg::btnSaveClick()
{
    SaveRenewal(true);
}

void TfrmRenEntryDlg::SaveRenewal(bool close)
{
    db::DataSet& row = RegtTable();
    ToolBar->setFocus(Qt::OtherFocusReason);
    if (row.Active()) {
        LeaveFocusedControl();
        if (Text(QStringLiteral("Status")) != RegtStatus::Complete && Editing()) {
            PrepareAndValidate();
            row.Post();
                    if (Text(QStringLiteral("Status")) != RegtStatus::Complete && !close)
                row.Edit();
            m_form->ShowRow();
        }
    }
    if (close) {
        m_finished = true;
        CloseWindow();
    }
}

void TfrmRenEntryDlg::btnCancelClick()
{
    CancelRenewal(true);
}

void TfrmRenEntryDlg::CancelRenewal(bool close)
{
    db::DataSet& row = RegtTable();
    if (row.Active() && Editing())
        row.Cancel();
    SharedOrOwnEntryController(m_ownController)->ClearError();
    if (close) {
        if (m_newRow && row.Active())
            TellNewRowKept(row);
        m_cancelled = true;
        CloseWindow();
    }
}

void TfrmRenEntryDlg::btnValidateClick()
{
    // A check box of the options panels has its change stored first.
    QWidget* focused = QApplication::focusWidget();
    for (const char* suffix : {"", "Dup"}) {
        const QString s = QString::fromLatin1(suffix);
        if (focused && (focused == m_form->Widget(QStringLiteral("dbchUpdateAddress") + s)
                        || focused == m_form->Widget(QStringLiteral("dbcbVerifyInsurance") + s)))
            if (QWidget* panel = m_form->Widget(QStringLiteral("pnlOptions") + s))
                panel->setFocus(Qt::OtherFocusReason);
    }
    if (SharedOrOwnEntryController(m_ownController)->ErrorPending() || !EnsureEdit())
        return;
    osfControl->setFocus(Qt::OtherFocusReason);
    PrepareAndValidate();
    ShowRenewalMessages();
    ShowRenewalStatus();
    lblValidation->setText(ValidationOutcomeText(RegtTable(), *lbMessages));
    btnTransmit->setEnabled(RegtTable().FieldByName(QStringLiteral("Validated"))->AsBoolean());
}

void TfrmRenEntryDlg::btnTransmitClick()
{
    if (SharedOrOwnEntryController(m_ownController)->ErrorPending())
        return;
    osfControl->setFocus(Qt::OtherFocusReason);
    if (InvHeldForDecals())
        return;
    db::DataSet& row = RegtTable();
    HostExchangeGuard exchange;
    auto after = [this, &row] {
        ReopenInventoryRegistrationView();
        if (row.Active() && Text(QStringLiteral("Status")) != RegtStatus::Complete)
            EnsureEdit();
        RefreshRenewalScreen();
        osfControl->setText(Text(QStringLiteral("Control")));
    };
    try {
        if (!EnsureEdit())
            return;
        m_form->CommitAll();
        CommitHeader();
        PrepareForHost();
        row.Post();
        const bool verify = Text(QStringLiteral("DMSCode")) == QLatin1String("QFV") && Text(QStringLiteral("Flag1")) == QLatin1String("I");
        if (!verify || InquiryServices().VerifyInsurance(row))
            TransmitRegistration(row);
    } catch (...) {
        after();
        throw;
    }
    after();
    ShowRenewalStatus();
}

void TfrmRenEntryDlg::btnNewClick()
{
    SaveRenewal(false);
    const int mode = RenWizardModeOf(TransType());
    TfrmRenWizard wizard(mode < 0 ? 0 : mode, nullptr, this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    m_newRow = true;
    // The wizard leaves its new row where the registration module's cursor stands.
    const TEntryRowKey key = TakeEntryRow();
    m_row->MoveTo(key.companyId, key.control);
    EnsureEdit();
    RefreshRenewalScreen();
}

void TfrmRenEntryDlg::btnPrintClick()
{
    if (RegEntryHooks().printSelect)
        RegEntryHooks().printSelect(this, Text(QStringLiteral("Control")).trimmed());
}

void TfrmRenEntryDlg::btnHelpClick()
{
    if (!RegEntryHooks().showHelp)
        return;
    int context = HelpContext;
    if (QWidget* page = pgcRenEntry->currentWidget())
        if (const TEntryPageDef* def = m_form->Definition().Page(page->objectName()))
            context = def->helpContext;
    RegEntryHooks().showHelp(context);
}

void TfrmRenEntryDlg::osfControlExit()
{
    const QString typed = osfControl->text();
    if (!RegtTable().Active())
        return;
    switch (CheckControlChange(typed, Text(QStringLiteral("Control")), CompanyField(QStringLiteral("Name1")))) {
    case TControlChange::Same:
        return;
    case TControlChange::Emptied:
        osfControl->setText(Text(QStringLiteral("Control")));
        return;
    case TControlChange::Taken:
        pgcRenEntry->setCurrentIndex(m_form->PageIndex(m_pageSet.page));
        osfControl->setFocus(Qt::OtherFocusReason);
        return;
    case TControlChange::Free:
        break;
    }
    if (EnsureEdit())
        SetText(QStringLiteral("Control"), typed);
}

void RegisterRenewalForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm)
{
    registerForm(RegtEntryDialog::Renewal, [](QWidget* parent) -> QWidget* { return new TfrmRenEntryDlg(parent); });
}
