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
#include "TRenEntryScreenState.h"
#include "TSagTitleRules.h"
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

const QString kNotValid = QStringLiteral("VIN/Title Number is not completely valid");

} // namespace

bool TfrmRenEntryDlg::RenewalDialogActive()
{
    return FamilyActivated(TRegEntryFamily::Renewal);
}

TfrmRenEntryDlg::TfrmRenEntryDlg(QWidget* parent)
    : TfrmRegEntryDlg(RenEntryFormDef(), TRegEntryFamily::Renewal, parent)
{
    setWindowTitle(QStringLiteral("Renewal Entry"));
    setProperty("helpContext", HelpContext);
    pgcRenEntry = pgcRegiEnt;
    BuildHeader();
    BuildRenewalControls();
    RegisterHandlers();
    FormCreate();
}

TfrmRenEntryDlg::~TfrmRenEntryDlg()
{
    // The header field loses the focus while the children go: nothing may run then.
    odsfVehVin->disconnect(this);
}

// --- the frame --------------------------------------------------------------------------

void TfrmRenEntryDlg::BuildHeader()
{
    // After the control number: the VIN with its inquiry, and the stock number.
    QHBoxLayout* row = StatusRow();
    int at = row->indexOf(osfControl) + 1;
    auto place = [row, &at](QWidget* widget) { row->insertWidget(at++, widget); };
    auto edit = [this, &place](const QString& name, int maxLength) {
        auto* e = new QLineEdit(pnlStatus);
        e->setObjectName(name);
        e->setMaxLength(maxLength);
        place(e);
        return e;
    };
    place(new QLabel(QStringLiteral("VIN:"), pnlStatus));
    odsfVehVin = edit(QStringLiteral("odsfVehVin"), 30);
    connect(odsfVehVin, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = odsfVehVin->cursorPosition();
        odsfVehVin->setText(text.toUpper());
        odsfVehVin->setCursorPosition(cursor);
        RunGuarded([this] { odsfVehVinEdited(); });
    });
    btnVINInquiry = new QPushButton(QStringLiteral("Inquiry"), pnlStatus);
    btnVINInquiry->setObjectName(QStringLiteral("btnVINInquiry"));
    place(btnVINInquiry);
    place(new QLabel(QStringLiteral("Stock:"), pnlStatus));
    odsfVehStock = edit(QStringLiteral("odsfVehStock"), 10);
    odsfVehStock->hide();
    // Tab goes from the control number through the vehicle fields, as they stand.
    setTabOrder(osfControl, odsfVehVin);
    setTabOrder(odsfVehVin, btnVINInquiry);
    setTabOrder(btnVINInquiry, odsfVehStock);
}

void TfrmRenEntryDlg::BuildRenewalControls()
{
    // The reinstatement details list.
    if (QWidget* details = Form().Widget(QStringLiteral("pnlDetails"))) {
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
}

void TfrmRenEntryDlg::PageChanged(int index)
{
    // The page control's Exit repaints the "Reg Cancellation" page.
    if (QWidget* page = Form().Page(QString::fromLatin1(RenPage::RegCancel)))
        page->update();
    // The Documents page opens the imaging frame for the control number shown.
    QWidget* page = pgcRenEntry->widget(index);
    if (!page || page->objectName() != QLatin1String(RenPage::Documents) || !RegEntryHooks().openDocuments
        || !KELBApplication)
        return;
    RunGuarded([this] {
        RegEntryHooks().openDocuments(Form().Widget(QStringLiteral("frameDocImaging")),
                                      QDir::toNativeSeparators(KELBApplication->DataFolder()).toUpper() + QDir::separator(),
                                      osfControl->text(), RegtTable());
    });
}

void TfrmRenEntryDlg::RegisterHandlers()
{
    TEntryForm& form = Form();
    auto bind = [&form](const char* name, TEntryForm::Handler handler) {
        form.SetHandler(QString::fromLatin1(name), std::move(handler));
    };
    auto guarded = [](std::function<void()> run) { return [run](TEntryEventArgs&) { RunGuarded(run); }; };

    bind("NameKeyPress", &TRegEntryFields::NameKeyPress);
    bind("AddressKeyPress", &TRegEntryFields::AddressKeyPress);
    bind("OvcDbDateFieldHotKeyPress", [this](TEntryEventArgs& e) {
        if (e.key != QLatin1Char('c') && e.key != QLatin1Char('C'))
            return;
        e.handled = true;
        const TEntryControlDef* def = Form().Definition().Control(e.name);
        if (!def || def->field.isEmpty() || Browsing() || !EnsureEdit())
            return;
        RegtTable().FieldByName(def->field)->SetAsDate(Clock::Today());
        Form().ShowField(def->field);
    });
    // Whichever date is checked, the issue date is what must be today.
    bind("odpfIssDateUserValidation", [this](TEntryEventArgs& e) {
        TEntryEventArgs issue = e;
        issue.text = e.name == QLatin1String("odpfIssDate") ? e.text : Form().Value(QStringLiteral("odpfIssDate"));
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
        issue.text = Form().Value(QStringLiteral("odpfIssDate"));
        TRegEntryFields::odpfIssDateUserValidation(issue);
        e.errorCode = issue.errorCode;
    });
    auto insurerPicked = [this](const QString& keyColumn, const QString& field) {
        return [this, keyColumn, field](TEntryEventArgs& e) {
            db::DataSet* insurers = dmPELLOXData ? dmPELLOXData->InsSelTbl() : nullptr;
            const QString picked = Form().Value(e.name);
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
        const TEntryGroupDef* group = Form().Definition().Group(e.name);
        if (group && !Browsing())
            RunGuarded([this, group] { StoreRenewalAddresses(group->tag); });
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
        if (Form().Widget(suffixed))
            name = suffixed;
    });
    jump->RegisterHandlers();
    bind("actTitleInqExecute", [this](TEntryEventArgs&) { actTitleInq->trigger(); });
    bind("actPlateInqExecute", [this](TEntryEventArgs&) { actPlateInq->trigger(); });

    connect(actVINInq, &QAction::triggered, this,
            [this] { RunGuarded([this] { RunRenewalInquiry(Text(QStringLiteral("VehVIN")), QString(), 0); }); });
    connect(actTitleInq, &QAction::triggered, this, [this] {
        RunGuarded([this] { RunRenewalInquiry(Text(QStringLiteral("VehPrvTitleNbr")), QString(), 1); });
    });
    connect(actPlateInq, &QAction::triggered, this, [this] {
        RunGuarded([this] { RunRenewalInquiry(Text(QStringLiteral("PlateNo")), Text(QStringLiteral("PlateTypeKELB")), 2); });
    });
    connect(btnVINInquiry, &QPushButton::clicked, actVINInq, &QAction::trigger);
    for (QWidget* edit : {Form().Widget(QStringLiteral("odsfPrevTitleLR")), Form().Widget(QStringLiteral("odsfPlateNoDup"))})
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            connect(line, &QLineEdit::textChanged, this, [this] { UpdateInquiryActions(); });
    connect(odsfVehVin, &QLineEdit::textChanged, this, [this] { UpdateInquiryActions(); });
    connect(actVINInq, &QAction::changed, this, [this] { btnVINInquiry->setEnabled(actVINInq->isEnabled()); });
    for (const char* button : {"btnTitleInquiry", "btnPlateInq"}) {
        QWidget* w = Form().Widget(QString::fromLatin1(button));
        QAction* a = QLatin1String(button) == QLatin1String("btnTitleInquiry") ? actTitleInq : actPlateInq;
        connect(a, &QAction::changed, w, [w, a] { w->setEnabled(a->isEnabled()); });
    }
}

// --- creation ---------------------------------------------------------------------------

void TfrmRenEntryDlg::FormCreate()
{
    HideHintsWhenOff(this);
    FillEntryCodeCombos(Form(), [](const TEntryControlDef& control) { return control.variant; });
    ApplyPageSet();

    QList<db::DataSet*> tables = {dmPELLOXRegt->RegtFindTbl()};
    for (const char* name : {"InsSelTbl", "InsCodeSelTbl", "InvTypeTbl"})
        tables << SharedEntryLookupTable(QString::fromLatin1(name));
    OpenEntryLookupTables(tables, OpenedLookups());
    FilterPlateTypes();
    FillLookupCombos();
    osfControl->setText(Text(QStringLiteral("Control")));
    btnTransmit->setEnabled(RegtTable().FieldByName(QStringLiteral("Validated"))->AsBoolean());

    // A location of 0 becomes the company's default location.
    if (!Browsing() && RegtTable().FieldByName(QStringLiteral("PlateLocation"))->AsInteger() == 0) {
        const int location =
            ConfigIniFile()->ReadValue(QStringLiteral("DefaultLoc%1").arg(ActiveCompanyId()), vkInteger, 0).toInt();
        if (location != 0 && EnsureEdit())
            RegtTable().FieldByName(QStringLiteral("PlateLocation"))->SetAsInteger(location);
    }
    Form().ShowRow();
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
    pgcRenEntry->setCurrentIndex(Form().PageIndex(m_pageSet.page));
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
        FillEntryLookupCombo(Form(), QString::fromLatin1(combo),
                             [](const QString& name) { return SharedEntryLookupTable(name); });
    Form().ShowField(QStringLiteral("PlateTypeKELB"));
}

void TfrmRenEntryDlg::FillLookupCombos()
{
    for (const TEntryControlDef& control : Form().Definition().controls)
        if (control.kind == TEntryKind::LookupCombo && control.lookupTable != QLatin1String("InvTypeTbl"))
            FillEntryLookupCombo(Form(), control.name, [](const QString& name) { return SharedEntryLookupTable(name); });
}

// --- activation and close ---------------------------------------------------------------

void TfrmRenEntryDlg::showEvent(QShowEvent* event)
{
    TfrmRegEntryDlg::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        RunGuarded([this] { FormActivate(); });
    }
}

void TfrmRenEntryDlg::FormActivate()
{
    MarkActivated(true);
    if (Editing())
        Form().CommitAll();
    RefreshRenewalScreen();
}

void TfrmRenEntryDlg::RefreshScreenState()
{
    RefreshRenewalScreen();
}

void TfrmRenEntryDlg::FamilyClose()
{
    if (dmPELLOXTbls) {
        db::Query& types = *dmPELLOXTbls->InvTypeTbl();
        types.SetFiltered(false);
    }
}

// --- row helpers --------------------------------------------------------------------------

bool TfrmRenEntryDlg::Checked(const QString& box) const
{
    auto* check = Form().As<QCheckBox>(box);
    return check && check->isChecked();
}

QString TfrmRenEntryDlg::TransType() const
{
    return Text(QStringLiteral("TransType"));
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
        else if (name == QLatin1String("btnVINInquiry"))
            btnVINInquiry->setEnabled(enabled);
        else
            pageControls << name;
    }
    Form().SetControlsEnabled(pageControls, enabled);
}

// --- screen state -------------------------------------------------------------------------

TRenScreenFacts TfrmRenEntryDlg::ScreenFacts() const
{
    TRenScreenFacts facts;
    facts.transType = TransType();
    facts.status = Text(QStringLiteral("Status"));
    facts.browsing = Browsing();
    facts.validated = RegtTable().FieldByName(QStringLiteral("Validated"))->AsBoolean();
    // Only the duplicate registration asks for the company's type.
    if (facts.transType == RegtTransType::DuplicateReg)
        facts.companyType = CompanyField(QStringLiteral("Type"));
    facts.regiConverted = Text(QStringLiteral("RegiConverted"));
    facts.plateEmissionCode = Text(QStringLiteral("PlateEmissionCode"));
    facts.residentPurchase = Text(QStringLiteral("ResidentPurchase"));
    facts.vinInquiryAction = actVINInq->isEnabled();
    for (const char* box : {"dbcbVerifyInsurance", "dbcbVerifyInsuranceRI", "dbcbVerifyInsuranceDup", "dbchUpdateAddress",
                            "dbchUpdateAddressDup"})
        if (Checked(QString::fromLatin1(box)))
            facts.checked.insert(QString::fromLatin1(box));
    return facts;
}

void TfrmRenEntryDlg::ApplyEnabling(const TRenEnabling& enabling)
{
    for (const auto& [controls, enabled] : enabling.steps)
        SetControlsEnabled(controls, enabled);
}

void TfrmRenEntryDlg::RefreshRenewalScreen()
{
    const TRenScreenPlan plan = TRenEntryScreenState::Refresh(ScreenFacts());
    ShowRenewalAddresses(0);
    ShowStatusCaption();
    LoadMessageList();
    if (plan.reinstatementDetails)
        ShowReinstatementDetails(nullptr);
    if (plan.requiredDocTypes && RegEntryHooks().loadDocTypes)
        RegEntryHooks().loadDocTypes(RequiredDocTypes(RegtTable()));
    if (plan.stampIssueDate && EnsureEdit()) {
        RegtTable().FieldByName(QStringLiteral("PlateIssDate"))->SetAsDate(Clock::Today());
        Form().ShowField(QStringLiteral("PlateIssDate"));
        if (!plan.emissionCode.isNull())
            SetText(QStringLiteral("PlateEmissionCode"), plan.emissionCode);
    }
    ApplyEnabling(plan.enabling);
    if (RegEntryHooks().enableImagingOperations)
        RegEntryHooks().enableImagingOperations(plan.imagingOperations);
    btnValidate->setEnabled(plan.validateEnabled);
    btnTransmit->setEnabled(plan.transmitEnabled);
    Form().SetValue(QStringLiteral("edtReadyInstallYN"), plan.readyInstall);
    // The combos show the row's codes.
    Form().ShowRow();
    ShowHeader();
}

void TfrmRenEntryDlg::EnableRenewalControls()
{
    ApplyEnabling(TRenEntryScreenState::Controls(ScreenFacts()));
}

void TfrmRenEntryDlg::EnableInsuranceControls()
{
    ApplyEnabling(TRenEntryScreenState::Insurance(ScreenFacts()));
}

void TfrmRenEntryDlg::EnableAddressControls(const QString& suffix)
{
    ApplyEnabling(TRenEntryScreenState::Addresses(ScreenFacts(), suffix));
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
                visit(TRenEntryScreenState::AltAddressControls().at(field - TBlobAddress::Address1), TBlobAddress::OwnerMailing, field);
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
        Form().SetValue(control, Addresses()->GetField(from, field));
    });
}

void TfrmRenEntryDlg::StoreRenewalAddresses(int entry)
{
    WalkRenewalAddresses(entry, [this](const QString& control, int to, int field) {
        Addresses()->SetField(to, field, Form().Value(control));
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
    if (Form().Value(zipControl).trimmed().isEmpty() && Form().Widget(dupControl))
        control = dupControl;
    const QString zip = Form().Value(control).trimmed();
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
    if (!TRegEntryLookups::FillCityAndState(Form(), zip, city, state))
        ShowMessageOk(QStringLiteral("Zip Code Not Found"), mtInformation);
}

// --- field rules --------------------------------------------------------------------------

void TfrmRenEntryDlg::VerifyInsuranceClick()
{
    if (!RenewalDialogActive())
        return;
    const QString suffix = TRenEntryScreenState::InsuranceSuffix(TransType());
    if (!suffix.isNull() && !Checked(QStringLiteral("dbcbVerifyInsurance") + suffix) && !Browsing() && EnsureEdit()) {
        for (const char* field : {"InsCoCode", "InsCoName"})
            SetText(QString::fromLatin1(field), QString());
        for (const char* field : {"InsCoEffDate", "InsCoExpDate"}) {
            RegtTable().FieldByName(QString::fromLatin1(field))->Clear();
            Form().ShowField(QString::fromLatin1(field));
        }
    }
    EnableInsuranceControls();
}

void TfrmRenEntryDlg::dbchUpdateAddressDupClick()
{
    if (!RenewalDialogActive())
        return;
    if (TransType() == RegtTransType::DuplicateReg && !Checked(QStringLiteral("dbchUpdateAddressDup")))
        for (const QString& control : TRenEntryScreenState::ResidentialAndMailingControls(QStringLiteral("Dup")))
            Form().SetValue(control, QString());
    EnableAddressControls(QStringLiteral("Dup"));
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
    QStringList values(TRenEntryScreenState::AltAddressControls().size());
    QString companyName;
    if (Checked(QStringLiteral("dbcbAltMailAddr"))) {
        // The active company's name and address; without a company the fields stay empty.
        if (!CompanyField(QStringLiteral("CompanyId")).isEmpty()) {
            companyName = CompanyField(QStringLiteral("Name1"));
            int at = 0;
            for (const char* column : {"Address1", "Address2", "City", "State", "Zip"})
                values[at++] = CompanyField(QString::fromLatin1(column));
            values[7] = TSagTitleRules::AltMailTypeFor(CompanyField(QStringLiteral("Type")),
                                                       Form().Value(QStringLiteral("dblcbAltMailType")));
        }
        values[5] = Form().Value(QStringLiteral("dblcbAltUnitType"));
        values[6] = Form().Value(QStringLiteral("dblcbAltUnit"));
    }
    SetText(QStringLiteral("Lien2Name"), companyName);
    for (qsizetype i = 0; i < values.size(); ++i)
        Form().SetValue(TRenEntryScreenState::AltAddressControls().at(i), values.at(i));
    if (RenewalDialogActive())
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
    actTitleInq->setEnabled(!Form().Value(QStringLiteral("odsfPrevTitleLR")).isEmpty());
    actPlateInq->setEnabled(!Form().Value(QStringLiteral("odsfPlateNoDup")).isEmpty());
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
    // 1. The value is checked: a VIN by its check digit, a plate with its type.
    if (kind == 0 && !VinCheckDigitValid(value))
        ShowMessageOk(kNotValid, mtInformation);
    if ((kind == 1 && value.isEmpty()) || (kind == 2 && (value.isEmpty() || plateType.isEmpty()))) {
        ShowMessageOk(kNotValid, mtInformation);
        return;
    }
    try {
        // 2. 3. The inquiry row under a control number of its own.
        const QString control = TRegEntryInquiries::InquiryControlNumber();
        IInquiryServices& inquiries = InquiryServices();
        const auto inquiryKind = static_cast<VehicleInquiryKind>(kind);
        const QString reason = kind == 2 && TransType() == RegtTransType::Reinstatement ? QStringLiteral("RI") : QString();
        if (!inquiries.CreateVehicleInquiry(control, value, inquiryKind, plateType, reason))
            return;
        // 4. Sent; an answer is copied into the row.
        if (inquiries.TransmitVehicleInquiry(control, value, inquiryKind, plateType) && VehicleInquiryAnswer().ready
            && EnsureEdit()) {
            ApplyRenewalInquiryAnswer(RegtTable(), kind, VehicleInquiryAnswer());
            Form().ShowRow();
            ShowHeader();
        }
        // 5. The answer is used up; the plate types follow the row again.
        VehicleInquiryAnswer().ready = false;
        FilterPlateTypes();
    } catch (const std::exception&) {
        // An inquiry that fails leaves the row as it was written up to then.
        VehicleInquiryAnswer().ready = false;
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
    Form().CommitAll();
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

void TfrmRenEntryDlg::LeaveFocusedControl()
{
    // The field being left commits and runs its exit as the focus moves to the toolbar.
    ToolBar->setFocus(Qt::OtherFocusReason);
    TfrmRegEntryDlg::LeaveFocusedControl();
}

void TfrmRenEntryDlg::SaveRow(db::DataSet& row)
{
    // No plate of the inventory to settle.
    PrepareAndValidate();
    row.Post();
}

void TfrmRenEntryDlg::CancelRow(db::DataSet& row)
{
    if (Editing())
        row.Cancel();
    EntryController()->ClearError();
}

bool TfrmRenEntryDlg::ReadyToValidate()
{
    // A check box of the options panels has its change stored first.
    QWidget* focused = QApplication::focusWidget();
    for (const char* suffix : {"", "Dup"}) {
        const QString s = QString::fromLatin1(suffix);
        if (focused && (focused == Form().Widget(QStringLiteral("dbchUpdateAddress") + s)
                        || focused == Form().Widget(QStringLiteral("dbcbVerifyInsurance") + s)))
            if (QWidget* panel = Form().Widget(QStringLiteral("pnlOptions") + s))
                panel->setFocus(Qt::OtherFocusReason);
    }
    if (EntryController()->ErrorPending() || !EnsureEdit())
        return false;
    osfControl->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TfrmRenEntryDlg::ReadyToTransmit()
{
    if (EntryController()->ErrorPending())
        return false;
    osfControl->setFocus(Qt::OtherFocusReason);
    return !InvHeldForDecals();
}

void TfrmRenEntryDlg::PrepareForTransmit()
{
    CommitHeader();
    PrepareForHost();
}

void TfrmRenEntryDlg::TransmitRow(db::DataSet& row)
{
    // A deal of the "QFV" system whose VIN the clerk changed has its insurance verified
    // first.
    const bool verify = Text(QStringLiteral("DMSCode")) == QLatin1String("QFV") && Text(QStringLiteral("Flag1")) == QLatin1String("I");
    if (!verify || InquiryServices().VerifyInsurance(row))
        TransmitRegistration(row);
}

std::optional<TEntryRowKey> TfrmRenEntryDlg::RunNewWizard()
{
    const int mode = RenWizardModeOf(TransType());
    TfrmRenWizard wizard(mode < 0 ? 0 : mode, nullptr, this);
    if (wizard.exec() != QDialog::Accepted)
        return std::nullopt;
    return wizard.NewRow();
}

void TfrmRenEntryDlg::TrapEntered(QWidget* trap, bool)
{
    if (trap == pnlNext) {
        // pnlNextEnter: Finish without closing.
        SaveRegistration(false);
        return;
    }
    // pnlPriorEnter: the previous page, and the control before pnlNext.
    PriorPage();
    FocusLastBefore(pnlNext);
}

int TfrmRenEntryDlg::HomePageIndex() const
{
    return Form().PageIndex(m_pageSet.page);
}

void RegisterRenewalForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm)
{
    registerForm(RegtEntryDialog::Renewal, [](QWidget* parent) -> QWidget* { return new TfrmRenEntryDlg(parent); });
}
