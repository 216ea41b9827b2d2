/*
 * Builds the System Maintenance dialog, fills it from Global and passes the entries back through
 * the rules in SystemMaintRules. The constructor creates the pages and FormCreate loads the lists
 * and file-import fields; the first showing runs FormActivate for the remaining values. While the
 * dialog is open, eventFilter checks fields as the focus leaves them, and PageChanged saves and
 * loads the accounting frames. OK collects a SystemOptions, checks it and only then writes it. The
 * accounting choice and the direct-import entries do not wait for OK: their own buttons hand them
 * to Global at once.
 */
#include "TfrmSystemMaint.h"

#include "TdmdAI.h"
#include "TfraAIOptions.h"
#include "components/TMapComboBox.h"
#include "env/TKELBApplication.h"
#include "logon/TPasswordDlg.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ContentScrollArea.h"
#include "ui/MessageBoxes.h"
#include "ui/WebHelp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

using namespace sysmaint;
using accounting::templates::TfraAIOptions;

namespace {

// One factory serves the whole process. As a static inside the function it is constructed on first
// use, so it can be set however early the program does so; until then it is empty.
TfrmSystemMaint::FrameFactory& ScanOptionsFactory()
{
    static TfrmSystemMaint::FrameFactory factory;
    return factory;
}

// The idle interval's spinner: a press while the field holds less than the least
// interval sets that least interval.
class TIdleSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // The spin box calls this for its arrows, the arrow keys and the wheel. Typed numbers do not
    // pass through here, which is why the interval is still checked on leaving the field and at
    // OK.
    void stepBy(int steps) override { setValue(IdleSpinnerStep(value(), steps)); }
};

// Each item is added as "text|code". Clearing drops the previous choice, so callers select a code
// after filling, not before.
void FillMap(TMapComboBox* combo, const QList<MapItem>& items)
{
    combo->clear();
    for (const MapItem& item : items)
        combo->addItem(item.Item());
}

// The code of the chosen item; empty without a choice.
QString ChosenCode(const TMapComboBox* combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->CodeOfText(combo->GetDisplayText());
}

// A focus move inside the window (not to a list's popup or another window).
bool LeftInsideWindow(QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    // The cast relies on the type test above. Ignoring window changes also matters for the checks
    // themselves: the message box they open takes the focus away and would otherwise start the
    // next check.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// The focus is set from the event loop because the callers run in the middle of a focus change,
// and the control about to receive the focus would take it back. With the field as context, the
// call is dropped if the field is destroyed first.
void Refocus(QWidget* field)
{
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

// A push button in a dialog is an automatic default button unless told otherwise. That is turned
// off because keyPressEvent decides what Enter does.
QPushButton* Button(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Only typing is converted: textEdited is not sent for setText, so the handler does not call
// itself and loaded values keep their case. Replacing the text moves the cursor to the end, so its
// position is put back; otherwise typing in the middle of the field would jump.
void UpperCaseEntry(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int cursor = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(cursor);
    });
}

} // namespace

// BuildScanPage asks for the factory while a dialog is being constructed, so it has to be set
// before that; dialogs already open keep the page they have.
void TfrmSystemMaint::SetScanOptionsFactory(FrameFactory factory)
{
    ScanOptionsFactory() = std::move(factory);
}

// The module may be null, in which case the accounting pages stay empty and hidden. Global has to
// exist already, since the welcome line is read from it first. The pointer is only borrowed here;
// Create adds the ownership.
TfrmSystemMaint::TfrmSystemMaint(accounting::TdmdAI* module, QWidget* parent) : QDialog(parent), m_module(module)
{
    setObjectName(QStringLiteral("frmSystemMaint"));
    setWindowTitle(QStringLiteral("System Maintenance"));
    auto* layout = new QVBoxLayout(this);
    // Why the dialog is on screen when the logon opened it by itself.
    lblWelcome = Named(new QLabel(WelcomeLine(*Global), this), "lblWelcome");
    lblWelcome->setWordWrap(true);
    lblWelcome->setVisible(!lblWelcome->text().isEmpty());
    layout->addWidget(lblWelcome);
    pgcMain = Named(new QTabWidget(this), "pgcMain");
    // On a short screen the pages scroll and OK and Cancel stay in sight.
    layout->addWidget(new ContentScrollArea(pgcMain, this), 1);
    tabGeneral = BuildGeneralPage();
    pgcMain->addTab(tabGeneral, QStringLiteral("&General"));
    tabPriceTrade = BuildPricePage();
    pgcMain->addTab(tabPriceTrade, QStringLiteral("Price / Trade Allowance"));
    tabQjvAccounting = BuildAccountingPage(accounting::kKindQjv);
    pgcMain->addTab(tabQjvAccounting, QStringLiteral("QJV &Accounting"));
    tabZzAccounting = BuildAccountingPage(accounting::kKindZz);
    pgcMain->addTab(tabZzAccounting, QStringLiteral("Z&Z Accounting"));
    tabScanImage = BuildScanPage();
    pgcMain->addTab(tabScanImage, QStringLiteral("Scan Image"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = Button(QStringLiteral("OK"), "cmdOK", this);
    cmdCancel = Button(QStringLiteral("Cancel"), "cmdCancel", this);
    cmdHelp = Button(QStringLiteral("Help"), "cmdHelp", this);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowWebHelp(); });
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons);
    // Opened by itself at the first start, the dialog is confirmed with Return as well.
    cmdOK->setDefault(!lblWelcome->text().isEmpty());
    connect(cmdOK, &QPushButton::clicked, this, &TfrmSystemMaint::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmSystemMaint::reject);
    // Connected after the pages are added because adding the first one already changes the current
    // page, and PageChanged would run on a half-built dialog.
    connect(pgcMain, &QTabWidget::currentChanged, this, &TfrmSystemMaint::PageChanged);

    // Has to come last: it fills controls from the pages built above.
    FormCreate();
}

// An owned module is destroyed with the members, before the base class deletes the child widgets,
// so the frames cannot be left to that later step. Either pointer may be null, which delete
// accepts.
TfrmSystemMaint::~TfrmSystemMaint()
{
    // The frames work on the module: they go before it.
    delete fraQjvAIOptions;
    delete fraZzAIOptions;
}

// Ownership moves to the form only after the constructor has returned; until then the parameter
// still holds the module and frees it if the construction throws. The form itself is returned as a
// plain pointer, to be deleted by its parent or the caller.
TfrmSystemMaint* TfrmSystemMaint::Create(std::unique_ptr<accounting::TdmdAI> module, QWidget* parent)
{
    auto* form = new TfrmSystemMaint(module.get(), parent);
    form->m_ownedModule = std::move(module);
    return form;
}

// Creates and connects the controls but loads no values; FormCreate and FormActivate do that once
// all pages exist. The two import pages are built from here because their tab widget sits in this
// page.
QWidget* TfrmSystemMaint::BuildGeneralPage()
{
    auto* page = Named(new QWidget(this), "tabGeneral");
    auto* layout = new QVBoxLayout(page);

    auto* plates = Named(new QGroupBox(QStringLiteral(" Inventory Issue Method for PAN and PAS Plates  "), page), "gbPlateMethod");
    auto* platesLayout = new QHBoxLayout(plates);
    rbOldestFirst = Named(new QRadioButton(QStringLiteral("Oldest Plates First"), plates), "rbOldestFirst");
    rbByMonth = Named(new QRadioButton(QStringLiteral("By Month"), plates), "rbByMonth");
    platesLayout->addWidget(rbOldestFirst);
    platesLayout->addWidget(rbByMonth);
    layout->addWidget(plates);

    auto* idle = new QHBoxLayout;
    spnIdleInterval = Named(new TIdleSpinBox(page), "spnIdleInterval");
    // The range admits 1 to 4 so that such an entry is answered with a message when the field is
    // left, not silently altered.
    spnIdleInterval->setRange(0, kIdleMax);
    idle->addWidget(new QLabel(QStringLiteral("Log off user automatically after"), page));
    idle->addWidget(spnIdleInterval);
    idle->addWidget(new QLabel(QStringLiteral("minutes of inactivity"), page));
    idle->addStretch();
    layout->addLayout(idle);

    auto* decal = new QHBoxLayout;
    spnDecalInterval = Named(new QSpinBox(page), "spnDecalInterval");
    // Here too the range is wider than the rule: 0 can be entered and DecalIntervalError then
    // refuses it.
    spnDecalInterval->setRange(0, kDecalMax);
    decal->addWidget(new QLabel(QStringLiteral("Display warning if decals fall below"), page));
    decal->addWidget(spnDecalInterval);
    decal->addStretch();
    layout->addLayout(decal);

    chkAutoPrintErrors = Named(new QCheckBox(QStringLiteral("Automatically print RMV Errors"), page), "chkAutoPrintErrors");
    layout->addWidget(chkAutoPrintErrors);

    auto* limits = new QGridLayout;
    chkGrossWeight = Named(new QCheckBox(QStringLiteral("Gross Weight"), page), "chkGrossWeight");
    edGrossWeightLimit = Named(new QLineEdit(page), "edGrossWeightLimit");
    chkPrice = Named(new QCheckBox(QStringLiteral("Price"), page), "chkPrice");
    edPriceLimit = Named(new QLineEdit(page), "edPriceLimit");
    limits->addWidget(chkGrossWeight, 0, 0);
    limits->addWidget(edGrossWeightLimit, 0, 1);
    limits->addWidget(chkPrice, 1, 0);
    limits->addWidget(edPriceLimit, 1, 1);
    layout->addLayout(limits);
    for (QLineEdit* field : {edGrossWeightLimit, edPriceLimit}) {
        // Room for the longest accepted price as it is shown, "$9,999,999.99", which takes 13
        // characters.
        field->setMaxLength(14);
        field->setEnabled(false);
        field->installEventFilter(this);
    }
    // Connected to clicked, not toggled, so that FormActivate can tick the boxes from the settings
    // without moving the focus or overwriting the fields.
    connect(chkGrossWeight, &QCheckBox::clicked, this, [this] { LimitBoxClick(chkGrossWeight, edGrossWeightLimit); });
    connect(chkPrice, &QCheckBox::clicked, this, [this] { LimitBoxClick(chkPrice, edPriceLimit); });
    spnIdleInterval->installEventFilter(this);
    spnDecalInterval->installEventFilter(this);

    gbAccounting = Named(new QGroupBox(QStringLiteral(" Accounting Interface Options "), page), "gbAccounting");
    auto* accountingLayout = new QHBoxLayout(gbAccounting);
    rbQJV = Named(new QRadioButton(QStringLiteral("QJV"), gbAccounting), "rbQJV");
    rbZZ = Named(new QRadioButton(QStringLiteral("ZZ"), gbAccounting), "rbZZ");
    rbNone = Named(new QRadioButton(QStringLiteral("None"), gbAccounting), "rbNone");
    accountingLayout->addWidget(rbQJV);
    accountingLayout->addWidget(rbZZ);
    accountingLayout->addWidget(rbNone);
    layout->addWidget(gbAccounting);
    // clicked is needed here as well: ShowAccountingInterface sets these buttons itself, and
    // toggled would send the choice back into AccountingChoiceClick.
    connect(rbQJV, &QRadioButton::clicked, this, [this] { AccountingChoiceClick(QString::fromLatin1(accounting::kKindQjv)); });
    connect(rbZZ, &QRadioButton::clicked, this, [this] { AccountingChoiceClick(QString::fromLatin1(accounting::kKindZz)); });
    connect(rbNone, &QRadioButton::clicked, this, [this] { AccountingChoiceClick(QString()); });

    auto* importChoice = Named(new QGroupBox(QStringLiteral(" Import "), page), "gbImport");
    auto* importLayout = new QVBoxLayout(importChoice);
    auto* importKinds = new QHBoxLayout;
    rbFileImport = Named(new QRadioButton(QStringLiteral("File Import"), importChoice), "rbFileImport");
    rbDirectImport = Named(new QRadioButton(QStringLiteral("Direct Import"), importChoice), "rbDirectImport");
    importKinds->addWidget(rbFileImport);
    importKinds->addWidget(rbDirectImport);
    importLayout->addLayout(importKinds);
    pgcImport = Named(new QTabWidget(importChoice), "pgcImport");
    tabFileImport = BuildFileImportPage();
    tabDirectImport = BuildDirectImportPage();
    pgcImport->addTab(tabFileImport, QStringLiteral("File Import"));
    pgcImport->addTab(tabDirectImport, QStringLiteral("Direct Import"));
    importLayout->addWidget(pgcImport);
    layout->addWidget(importChoice);
    // One connection covers both buttons: they exclude each other, so choosing Direct Import
    // unticks File Import and sends the signal too.
    connect(rbFileImport, &QRadioButton::toggled, this, &TfrmSystemMaint::ShowImportPage);

    chkImportFuel = Named(new QCheckBox(QStringLiteral("Import Fuel Type"), page), "chkImportFuel");
    layout->addWidget(chkImportFuel);
    layout->addStretch();
    return page;
}

// The mapping fields and boxes take their state from UpdateFileImportControls, which runs on
// changes of the path, on leaving the extension or XSLT field and after browsing.
QWidget* TfrmSystemMaint::BuildFileImportPage()
{
    auto* page = Named(new QWidget(this), "tabFileImport");
    auto* form = new QFormLayout(page);
    cbExtension = Named(new QComboBox(page), "cbExtension");
    form->addRow(QStringLiteral("Extension:"), cbExtension);
    const auto withBrowse = [](QLineEdit* edit, QPushButton* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(button);
        return row;
    };
    edImportPath = Named(new QLineEdit(page), "edImportPath");
    edImportPath->setMaxLength(255);
    btnBrowseImportPath = Button(QStringLiteral("Browse..."), "btnBrowseImportPath", page);
    form->addRow(QStringLiteral("Import Path: "), withBrowse(edImportPath, btnBrowseImportPath));
    edXMLFile = Named(new QLineEdit(page), "edXMLFile");
    btnBrowseXML = Button(QStringLiteral("Browse..."), "btnBrowseXML", page);
    form->addRow(QStringLiteral("Text to XML Mapping File:"), withBrowse(edXMLFile, btnBrowseXML));
    edXSLTFile = Named(new QLineEdit(page), "edXSLTFile");
    btnBrowseXSLT = Button(QStringLiteral("Browse..."), "btnBrowseXSLT", page);
    form->addRow(QStringLiteral("XSLT Mapping File:"), withBrowse(edXSLTFile, btnBrowseXSLT));
    chkXMLLogging = Named(new QCheckBox(QStringLiteral("XML Logging"), page), "chkXMLLogging");
    chkShowImportList = Named(new QCheckBox(QStringLiteral("Show Import Registration List"), page), "chkShowImportList");
    chkRetainDeals = Named(new QCheckBox(QStringLiteral("Retain Deals"), page), "chkRetainDeals");
    form->addRow(chkXMLLogging);
    form->addRow(chkShowImportList);
    form->addRow(chkRetainDeals);
    cbDefaultImportType = Named(new TMapComboBox(page), "cbDefaultImportType");
    form->addRow(QStringLiteral("Default Import Type:"), cbDefaultImportType);

    cbExtension->installEventFilter(this);
    edXSLTFile->installEventFilter(this);
    // textChanged is also sent for setText, so a path set by the program updates the dependent
    // controls like a typed one.
    connect(edImportPath, &QLineEdit::textChanged, this, &TfrmSystemMaint::UpdateFileImportControls);
    connect(btnBrowseImportPath, &QPushButton::clicked, this, &TfrmSystemMaint::BrowseImportPathClick);
    connect(btnBrowseXML, &QPushButton::clicked, this, [this] { BrowseMappingClick(false); });
    connect(btnBrowseXSLT, &QPushButton::clicked, this, [this] { BrowseMappingClick(true); });
    connect(chkShowImportList, &QCheckBox::clicked, this, [this](bool checked) {
        // Only xmlLoggingEnabled is filled in because ShowListClicked reads nothing else. Just the
        // retain box is changed afterwards; the list box already shows the click.
        FileImportState state;
        state.xmlLoggingEnabled = chkXMLLogging->isEnabled();
        ShowListClicked(*Global, checked, state);
        chkRetainDeals->setEnabled(state.retainEnabled);
        chkRetainDeals->setChecked(state.retainChecked);
    });
    return page;
}

// The fields always show one company: choosing another reloads them through CompanyChosen, and
// Save and Delete act on the company chosen at that moment.
QWidget* TfrmSystemMaint::BuildDirectImportPage()
{
    auto* page = Named(new QWidget(this), "tabDirectImport");
    auto* form = new QFormLayout(page);
    cbCompany = Named(new TMapComboBox(page), "cbCompany");
    cbDMS = Named(new TMapComboBox(page), "cbDMS");
    edEnterpriseID = Named(new QLineEdit(page), "edEnterpriseID");
    edStoreID = Named(new QLineEdit(page), "edStoreID");
    cbImportBy = Named(new TMapComboBox(page), "cbImportBy");
    cbDirImportType = Named(new TMapComboBox(page), "cbDirImportType");
    form->addRow(QStringLiteral("Company:"), cbCompany);
    form->addRow(QStringLiteral("DMS:"), cbDMS);
    form->addRow(QStringLiteral("Enterprise ID:"), edEnterpriseID);
    form->addRow(QStringLiteral("Store ID:"), edStoreID);
    form->addRow(QStringLiteral("Import By:"), cbImportBy);
    form->addRow(QStringLiteral("Default Import Type:"), cbDirImportType);
    auto* buttons = new QHBoxLayout;
    btnAdd = Button(QStringLiteral("&Save"), "btnAdd", page);
    btnDelete = Button(QStringLiteral("&Delete"), "btnDelete", page);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    form->addRow(buttons);
    UpperCaseEntry(edEnterpriseID);
    UpperCaseEntry(edStoreID);
    cbImportBy->installEventFilter(this);
    // activated is sent for a choice by the user only, so FormCreate, which selects the company
    // itself, has to call CompanyChosen as well.
    connect(cbCompany, &QComboBox::activated, this, &TfrmSystemMaint::CompanyChosen);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmSystemMaint::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmSystemMaint::btnDeleteClick);
    return page;
}

QWidget* TfrmSystemMaint::BuildPricePage()
{
    auto* page = Named(new QWidget(this), "tabPriceTrade");
    auto* layout = new QVBoxLayout(page);
    auto* version = Named(new QGroupBox(QStringLiteral("Import Version"), page), "gbImportVersion");
    auto* versionLayout = new QVBoxLayout(version);
    rbSetPriceTrade = Named(new QRadioButton(QStringLiteral("Set Price / Trade Allowance"), version), "rbSetPriceTrade");
    rbNoImportVersion = Named(new QRadioButton(QStringLiteral("None"), version), "rbNoImportVersion");
    versionLayout->addWidget(rbSetPriceTrade);
    versionLayout->addWidget(rbNoImportVersion);
    // The group lets FormActivate lift the exclusion for a moment so that both buttons can be
    // unticked. Its numbers equal the stored import versions: 0 for the price setting, 1 for none.
    grpImportVersion = new QButtonGroup(this);
    grpImportVersion->addButton(rbSetPriceTrade, 0);
    grpImportVersion->addButton(rbNoImportVersion, 1);
    layout->addWidget(version);
    layout->addStretch();
    return page;
}

QWidget* TfrmSystemMaint::BuildAccountingPage(const char* kind)
{
    // The kinds are compared as text: two equal C strings need not share an address, so comparing
    // the pointers would not do.
    const bool qjv = QLatin1String(kind) == QLatin1String(accounting::kKindQjv);
    auto* page = new QWidget(this);
    page->setObjectName(qjv ? QStringLiteral("tabQjvAccounting") : QStringLiteral("tabZzAccounting"));
    auto* layout = new QVBoxLayout(page);
    // Without a module the page remains empty and the frame pointer null, which
    // ShowAccountingInterface takes as a reason to hide the tab.
    if (!m_module)
        return page;
    TfraAIOptions* frame = qjv ? static_cast<TfraAIOptions*>(new accounting::templates::TfraQjvAIOptions(*m_module, page))
                               : new accounting::templates::TfraZzAIOptions(*m_module, page);
    layout->addWidget(frame);
    // The frame's signal is passed on as the form's own, so a listener needs to know only the
    // form.
    connect(frame, &TfraAIOptions::InterfaceEnabledChanged, this, &TfrmSystemMaint::AccountingButtonChanged);
    (qjv ? fraQjvAIOptions : fraZzAIOptions) = frame;
    return page;
}

QWidget* TfrmSystemMaint::BuildScanPage()
{
    auto* page = Named(new QWidget(this), "tabScanImage");
    auto* layout = new QVBoxLayout(page);
    // Both an unset factory and one that returns null lead to the explanatory label below.
    QWidget* frame = ScanOptionsFactory() ? ScanOptionsFactory()(page) : nullptr;
    if (frame) {
        layout->addWidget(frame);
    } else {
        layout->addWidget(Named(new QLabel(QStringLiteral("The scanner options are not installed on this station."), page),
                                "lblNoScanOptions"));
        layout->addStretch();
    }
    return page;
}

// --- Creation and activation -------------------------------------------------------------

void TfrmSystemMaint::FormCreate()
{
    pgcMain->setCurrentWidget(tabGeneral);
    // PageChanged needs this to know which page is being left, so it is set before the user can
    // change pages.
    m_previousPage = pgcMain->currentIndex();
    m_guardReturning = false;

    // Without the application object the folder is empty and so is the list, which disables the
    // extension and path below.
    const QStringList extensions = ImportExtensions(KELBApplication ? KELBApplication->ImportFolder() : QString());
    cbExtension->addItems(extensions);
    (Global->GetImportType() == 1 ? rbDirectImport : rbFileImport)->setChecked(true);
    // Called directly because the signal cannot be relied on: when Direct Import is ticked first,
    // the File Import button was never ticked and reports no change.
    ShowImportPage();
    if (extensions.isEmpty()) {
        cbExtension->setEnabled(false);
        edImportPath->setEnabled(false);
        btnBrowseImportPath->setEnabled(false);
    } else {
        // A stored extension that the folder no longer offers gives -1 and leaves the box without
        // a choice, replacing the first entry that filling the box selects.
        cbExtension->setCurrentIndex(int(extensions.indexOf(Global->GetImportExt())));
        edImportPath->setText(Global->GetImportDir());
    }

    FillMap(cbDefaultImportType, FileImportTypes());
    cbDefaultImportType->SelectCode(Global->GetDefaultImportTransType());
    edXMLFile->setText(Global->GetImportXMLFile());
    edXSLTFile->setText(Global->GetImportXSLTFile());
    // The opening values are taken after the fields are filled. ExtensionLeft compares with the
    // first and FileImportControls with the second to tell whether the user changed anything.
    m_openingExtension = cbExtension->currentText();
    m_openingXsltFile = edXSLTFile->text();

    chkAutoPrintErrors->setChecked(Global->GetAutoPrintErrorReport());
    ShowAccountingInterface();

    m_companies = Companies(KELBApplication ? KELBApplication->DataFolder() : QString());
    QList<MapItem> companyItems;
    // The company number serves as the item's code, so companies with the same name remain
    // distinct; ChosenCompany looks the number up again.
    for (const CompanyItem& company : m_companies)
        companyItems << MapItem{company.name, QString::number(company.companyId)};
    FillMap(cbCompany, companyItems);
    cbCompany->SelectCode(QString::number(Global->GetCompanySel()));
    FillMap(cbDMS, DirectImportDmsItems(KELBApplication ? KELBApplication->TblsFolder() : QString()));
    FillMap(cbImportBy, ImportByItems());
    // The DMS and Import By lists have to be filled by now, since this call selects the stored
    // codes in them.
    CompanyChosen();
    // Repeated at the end because the earlier run, caused by setting the path, came before the
    // XSLT field had its text, and setting that text starts no update.
    UpdateFileImportControls();
}

// The values are loaded at the first showing only. Hiding and showing the dialog again must not
// replace what the user has entered.
void TfrmSystemMaint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TfrmSystemMaint::FormActivate()
{
    (Global->GetPlateMethod() == 1 ? rbByMonth : rbOldestFirst)->setChecked(true);
    // The spin box holds a stored value to its range: 90 would appear as 60.
    spnIdleInterval->setValue(Global->GetIdleInterval());
    spnDecalInterval->setValue(Global->GetDecalInterval());
    const int version = Global->GetImportVersion();
    // An exclusive group does not let its ticked button be unticked. With the exclusion lifted, a
    // stored version other than 0 or 1 leaves both buttons empty.
    grpImportVersion->setExclusive(false);
    rbSetPriceTrade->setChecked(version == 0);
    rbNoImportVersion->setChecked(version == 1);
    grpImportVersion->setExclusive(true);
    chkImportFuel->setChecked(Global->GetImportFuel());
    // The creation worked the button out before anyone listened.
    if (m_accountingEnabled)
        emit AccountingButtonChanged(*m_accountingEnabled);
    chkGrossWeight->setChecked(Global->GetLimitGrossWgt());
    // The field follows its box. With the box ticked, a stored 2600000 becomes 26000 and shows as
    // "26,000"; without it the field is left empty here.
    edGrossWeightLimit->setEnabled(chkGrossWeight->isChecked());
    if (chkGrossWeight->isChecked())
        edGrossWeightLimit->setText(FormatLimit(LimitKind::GrossWeight, StoredToLimit(Global->GetGrossWeightLimit())));
    chkPrice->setChecked(Global->GetLimitPrice());
    edPriceLimit->setEnabled(chkPrice->isChecked());
    if (chkPrice->isChecked())
        edPriceLimit->setText(FormatLimit(LimitKind::Price, StoredToLimit(Global->GetPriceLimit())));
}

// --- Accounting interface ----------------------------------------------------------------

void TfrmSystemMaint::ShowAccountingInterface()
{
    // A selected company of 0 means none: the group and both accounting tabs are hidden and the
    // module is not called.
    const int company = Global->GetCompanySel();
    gbAccounting->setVisible(company != 0);
    const QString kind = Global->GetAcctIntrfcType(company);
    rbNone->setChecked(kind.isEmpty());
    rbQJV->setChecked(kind == QLatin1String(accounting::kKindQjv));
    rbZZ->setChecked(kind == QLatin1String(accounting::kKindZz));
    // A tab shows only if its frame was built and its kind is the chosen one, so at most one of
    // the two accounting tabs is visible.
    pgcMain->setTabVisible(pgcMain->indexOf(tabQjvAccounting), fraQjvAIOptions && company != 0 && rbQJV->isChecked());
    pgcMain->setTabVisible(pgcMain->indexOf(tabZzAccounting), fraZzAIOptions && company != 0 && rbZZ->isChecked());
    if (company == 0)
        return;
    try {
        // If this throws, the assignment does not happen: the earlier result is kept, no signal is
        // sent and the error is shown, while the dialog stays usable.
        m_accountingEnabled = RefreshAccountingInterface(m_module, kind);
        emit AccountingButtonChanged(*m_accountingEnabled);
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromUtf8(error.what()), mtError);
    }
}

// The choice goes to Global with the click, before any OK, so Cancel does not take it back. The
// display is then rebuilt from the setting just made.
void TfrmSystemMaint::AccountingChoiceClick(const QString& kind)
{
    Global->SetAcctIntrfcType(Global->GetCompanySel(), kind);
    ShowAccountingInterface();
}

// A missing frame is passed over. Errors are shown here and go no further, so a failed load or
// save does not interrupt the page change that asked for it.
void TfrmSystemMaint::CallFrame(TfraAIOptions* frame, bool load)
{
    if (!frame)
        return;
    try {
        if (load)
            frame->LoadSettings();
        else
            frame->SaveSettings();
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromUtf8(error.what()), mtError);
    }
}

// --- Pages -------------------------------------------------------------------------------

void TfrmSystemMaint::PageChanged(int index)
{
    // The tab widget has already switched when this runs; m_previousPage still names the page
    // being left.
    QWidget* page = pgcMain->widget(index);
    QWidget* previous = pgcMain->widget(m_previousPage);
    if (page == tabPriceTrade && !m_guardReturning) {
        TPasswordDlg password(this, QStringLiteral("The Price / Trade Allowance page is set by KELB Customer Support: "
                                                   "it opens with the support password of the day."));
        if (password.exec() != QDialog::Accepted) {
            // Setting the index calls this method again before returning. The flag marks that
            // nested call as the way back, so that it cannot ask for the password.
            m_guardReturning = true;
            pgcMain->setCurrentIndex(m_previousPage);
            m_guardReturning = false;
            return;
        }
    }
    // Leaving an accounting page saves its frame. This comes after the password question, so a
    // refused change of page saves nothing.
    if (previous == tabQjvAccounting && page != previous)
        CallFrame(fraQjvAIOptions, false);
    if (previous == tabZzAccounting && page != previous)
        CallFrame(fraZzAIOptions, false);
    // Updated only once the page has really changed; a refused password returns earlier and keeps
    // the old index to go back to.
    m_previousPage = index;
    if (page == tabQjvAccounting)
        CallFrame(fraQjvAIOptions, true);
    else if (page == tabZzAccounting)
        CallFrame(fraZzAIOptions, true);
    else if (page == tabGeneral)
        UpdateFileImportControls();
}

// The wanted page is made visible before it becomes the current one, because a hidden tab cannot
// serve as the current page.
void TfrmSystemMaint::ShowImportPage()
{
    const bool file = rbFileImport->isChecked();
    pgcImport->setTabVisible(pgcImport->indexOf(tabFileImport), file);
    pgcImport->setTabVisible(pgcImport->indexOf(tabDirectImport), !file);
    pgcImport->setCurrentWidget(file ? tabFileImport : tabDirectImport);
}

// --- File import -------------------------------------------------------------------------

void TfrmSystemMaint::UpdateFileImportControls()
{
    // The boxes are set from the stored settings and the XSLT comparison at each call, so a tick
    // not yet written by OK is replaced. The path is trimmed, so one made of spaces counts as
    // missing.
    const FileImportState state =
        FileImportControls(*Global, {cbExtension->currentText(), edImportPath->text().trimmed(), edXSLTFile->text(), m_openingXsltFile});
    for (QWidget* widget : std::initializer_list<QWidget*>{edXMLFile, btnBrowseXML, edXSLTFile, btnBrowseXSLT})
        widget->setEnabled(state.mappingEnabled);
    chkXMLLogging->setEnabled(state.xmlLoggingEnabled);
    chkXMLLogging->setChecked(state.xmlLoggingChecked);
    chkShowImportList->setEnabled(state.showListEnabled);
    chkShowImportList->setChecked(state.showListChecked);
    chkRetainDeals->setEnabled(state.retainEnabled);
    chkRetainDeals->setChecked(state.retainChecked);
}

// The mapping files belong to an extension, so they are cleared if it differs from the one shown
// at opening. The update follows the clearing, since an empty XSLT field disables the logging and
// the boxes that depend on it.
void TfrmSystemMaint::ExtensionLeft()
{
    if (cbExtension->currentText() != m_openingExtension) {
        edXMLFile->clear();
        edXSLTFile->clear();
    }
    UpdateFileImportControls();
}

void TfrmSystemMaint::BrowseImportPathClick()
{
    QFileDialog chooser(this, QStringLiteral("Import Path"), edImportPath->text());
    chooser.setObjectName(QStringLiteral("dlgImportPath"));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    edImportPath->setText(QDir::toNativeSeparators(chooser.selectedFiles().first()));
    UpdateFileImportControls();
}

void TfrmSystemMaint::BrowseMappingClick(bool xslt)
{
    const QString code = cbExtension->currentText();
    QLineEdit* field = xslt ? edXSLTFile : edXMLFile;
    const QString current = field->text();
    // Either kind of separator is accepted and the later one counts. The separator stays in the
    // result: "C:\maps\a.xslt" gives the folder "C:\maps\".
    const qsizetype slash = std::max(current.lastIndexOf(QLatin1Char('/')), current.lastIndexOf(QLatin1Char('\\')));
    QString folder = slash >= 0 ? current.left(slash + 1) : QString();
    // With no folder in the field, browsing starts in the import folder, which is created if
    // absent. If that fails, the file dialog does not open.
    if (folder.isEmpty() && KELBApplication) {
        folder = KELBApplication->ImportFolder();
        if (!QDir().mkpath(folder)) {
            ShowMessageOk(QStringLiteral("Unable to create directory %1").arg(folder), mtError);
            return;
        }
    }
    QFileDialog chooser(this, QStringLiteral("Select %1 %2 Mapping file").arg(code, xslt ? QStringLiteral("XSLT") : QStringLiteral("XML")),
                        folder);
    chooser.setObjectName(xslt ? QStringLiteral("dlgXSLTFile") : QStringLiteral("dlgXMLFile"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setDefaultSuffix(xslt ? QStringLiteral("xslt") : QStringLiteral("ltm"));
    chooser.setNameFilter(xslt ? QStringLiteral("mapForce XSLT mapping (*.xslt) (*%1.xslt)").arg(code)
                               : QStringLiteral("xmlLinguist XLM mapping (*.ltm) (*%1.ltm)").arg(code));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    field->setText(QDir::toNativeSeparators(chooser.selectedFiles().first()));
    // Needed because the mapping fields, unlike the path, have no connection that reacts to a new
    // text. A newly chosen XSLT file is what enables the boxes.
    UpdateFileImportControls();
}

// --- General entry rules ------------------------------------------------------------------

void TfrmSystemMaint::LimitBoxClick(QCheckBox* box, QLineEdit* field)
{
    // The field has to be enabled before it can take the focus.
    field->setEnabled(box->isChecked());
    if (box->isChecked()) {
        field->setFocus(Qt::OtherFocusReason);
    } else {
        // Only the field is reset: WriteOptions leaves the stored number alone while the box is
        // unticked.
        field->setText(QStringLiteral("0"));
    }
}

// An accepted entry is rewritten in its display form: "26000" becomes "26,000", which ParseLimit
// can read again. A refused one keeps its text so that the user can correct it.
bool TfrmSystemMaint::LimitLeft(LimitKind kind)
{
    QLineEdit* field = kind == LimitKind::GrossWeight ? edGrossWeightLimit : edPriceLimit;
    const QString error = LimitError(kind, field->text());
    if (error.isEmpty()) {
        field->setText(FormatLimit(kind, ParseLimit(field->text()).value_or(0)));
        return true;
    }
    ShowMessageOk(error, mtError);
    Refocus(field);
    return false;
}

// The caller works out the message, so one method serves both spin boxes although their rules
// differ.
bool TfrmSystemMaint::IntervalLeft(QSpinBox* field, const QString& error)
{
    if (error.isEmpty())
        return true;
    ShowMessageOk(error, mtError);
    Refocus(field);
    return false;
}

// The checks run beside the normal handling: the event still goes on to the base class, so the
// field finishes its own focus change. A disabled limit field is passed over, because unticking
// puts "0" in it and that would be refused.
bool TfrmSystemMaint::eventFilter(QObject* watched, QEvent* event)
{
    if (LeftInsideWindow(event)) {
        if (watched == cbExtension)
            ExtensionLeft();
        else if (watched == edXSLTFile)
            UpdateFileImportControls();
        else if (watched == edGrossWeightLimit && edGrossWeightLimit->isEnabled())
            LimitLeft(LimitKind::GrossWeight);
        else if (watched == edPriceLimit && edPriceLimit->isEnabled())
            LimitLeft(LimitKind::Price);
        else if (watched == spnIdleInterval)
            IntervalLeft(spnIdleInterval, IdleIntervalError(spnIdleInterval->value()));
        else if (watched == spnDecalInterval)
            IntervalLeft(spnDecalInterval, DecalIntervalError(spnDecalInterval->value()));
        else if (watched == cbImportBy && cbImportBy->currentIndex() < 0) {
            ShowMessageOk(kImportByEmpty, mtError);
            // The default is put in after the message, so Import By does not stay without a
            // choice.
            cbImportBy->SelectCode(QStringLiteral("SN"));
            Refocus(cbImportBy);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSystemMaint::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on to the next control; a focused button takes it as its click. In the
    // box of the first start OK is the default button: Enter confirms it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else if (cmdOK->isDefault())
            cmdOK->click();
        else
            focusNextChild();
        // Enter ends here. QDialog would otherwise handle it again and could press a default
        // button a second time.
        return;
    }
    // The remaining keys keep their usual meaning in a dialog; Escape leads to reject().
    QDialog::keyPressEvent(event);
}

// --- Direct import -------------------------------------------------------------------------

const CompanyItem* TfrmSystemMaint::ChosenCompany() const
{
    const QString code = ChosenCode(cbCompany);
    for (const CompanyItem& company : m_companies)
        if (QString::number(company.companyId) == code)
            return &company;
    return nullptr;
}

void TfrmSystemMaint::CompanyChosen()
{
    const CompanyItem* company = ChosenCompany();
    // The import types depend on the company's type, so they are refilled before the stored type
    // is selected further down; filling them later would drop that choice.
    FillMap(cbDirImportType, DirectImportTypes(company ? company->type : QString()));
    // The KELB code names the section the values are stored under. Without it there is nothing to
    // load, so the fields are emptied and Import By returns to stock number.
    if (!company || company->kelbCode.isEmpty()) {
        edEnterpriseID->clear();
        edStoreID->clear();
        cbDMS->ClearSelection();
        cbImportBy->SelectCode(QStringLiteral("SN"));
        return;
    }
    const DirectImportEntry entry = LoadDirectImport(*Global, company->kelbCode);
    edEnterpriseID->setText(entry.enterpriseId);
    edStoreID->setText(entry.storeId);
    // The code has to match type and extension together, for instance "7,XYZ", for the item to be
    // found.
    cbDMS->SelectCode(entry.dmsCode);
    cbImportBy->SelectCode(entry.importBy);
    cbDirImportType->SelectCode(entry.transType);
}

void TfrmSystemMaint::btnAddClick()
{
    const CompanyItem* company = ChosenCompany();
    const DirectImportEntry entry{ChosenCode(cbDMS), edEnterpriseID->text(), edStoreID->text(), ChosenCode(cbImportBy),
                                  ChosenCode(cbDirImportType)};
    // A missing company, or one without a KELB code, has no section to write to and is answered
    // like an entry with a blank field.
    const SaveResult result = company && !company->kelbCode.isEmpty() ? SaveDirectImport(*Global, company->kelbCode, entry)
                                                                       : SaveResult::Incomplete;
    if (result == SaveResult::Incomplete)
        ShowMessageOk(kIncompleteDirectImport, mtError);
    else if (result == SaveResult::Saved)
        ShowMessageOk(kDirectImportSaved, mtInformation);
}

void TfrmSystemMaint::btnDeleteClick()
{
    const CompanyItem* company = ChosenCompany();
    if (!company || company->kelbCode.isEmpty())
        return;
    if (DeleteDirectImport(*Global, company->kelbCode)) {
        ShowMessageOk(kDirectImportDeleted, mtInformation);
        // Loads the section again so that the fields show what is stored after the deletion.
        CompanyChosen();
    }
}

// --- OK and Cancel --------------------------------------------------------------------------

int TfrmSystemMaint::ImportVersionChoice() const
{
    // The -1 stands for neither button being ticked, which FormActivate leaves behind when the
    // stored version is neither 0 nor 1.
    return rbSetPriceTrade->isChecked() ? 0 : rbNoImportVersion->isChecked() ? 1 : -1;
}

// Only reads the controls. The limits remain text so that CheckOptions can judge them as entered;
// the numbers for plate method and import type are the same ones that FormActivate and FormCreate
// test when loading.
SystemOptions TfrmSystemMaint::CollectOptions() const
{
    SystemOptions options;
    options.plateMethod = rbByMonth->isChecked() ? 1 : 0;
    options.importExt = cbExtension->currentText();
    options.importDir = edImportPath->text().trimmed();
    options.idleInterval = spnIdleInterval->value();
    options.decalInterval = spnDecalInterval->value();
    options.importFuel = chkImportFuel->isChecked();
    options.importVersion = ImportVersionChoice();
    options.autoPrintErrorReport = chkAutoPrintErrors->isChecked();
    options.importXmlFile = edXMLFile->text();
    options.importXsltFile = edXSLTFile->text();
    options.xmlLogging = chkXMLLogging->isChecked();
    options.showImportList = chkShowImportList->isChecked();
    options.retainDeals = chkRetainDeals->isChecked();
    options.limitGrossWgt = chkGrossWeight->isChecked();
    options.grossWeightLimit = edGrossWeightLimit->text();
    options.limitPrice = chkPrice->isChecked();
    options.priceLimit = edPriceLimit->text();
    options.importType = rbDirectImport->isChecked() ? 1 : 0;
    options.defaultImportTransType = ChosenCode(cbDefaultImportType);
    return options;
}

void TfrmSystemMaint::cmdOKClick()
{
    const SystemOptions options = CollectOptions();
    // The fields are checked again although they were checked on leaving: those checks only show a
    // message and return the focus, and they do not stop OK.
    const QString error = CheckOptions(options);
    if (!error.isEmpty()) {
        ShowMessageOk(error, mtError);
        return;
    }
    // An empty path is accepted as it is. A path that does not exist has to be created first;
    // answering no, or a failed creation, leaves the dialog open with nothing written.
    if (!options.importDir.isEmpty() && !QDir(options.importDir).exists()) {
        if (ShowMessageYesNo(QStringLiteral("The specified directory does not exist. Create it?"), mtConfirmation) != mrYes)
            return;
        if (!QDir().mkpath(options.importDir)) {
            ShowMessageOk(QStringLiteral("Unable to create directory %1").arg(options.importDir), mtError);
            return;
        }
    }
    // The first step that changes settings. The checks and the directory have succeeded by now, as
    // WriteOptions requires.
    WriteOptions(*Global, options);
    accept();
}

// Cancel, Escape and the window's close button all arrive here. The import version is handed to
// Global on this way out too, while the other collected options are left unwritten.
void TfrmSystemMaint::reject()
{
    Global->SetImportVersion(ImportVersionChoice());
    QDialog::reject();
}
