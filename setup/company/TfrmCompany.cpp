/*
 * Drives the company maintenance dialog around one table row that is kept open for editing.
 * Showing a row follows a fixed path: BeginEdit opens it, LoadControls copies it to the controls,
 * and RefreshSelector lines up the list. Saving goes the other way: Entry collects the typed
 * texts, TCompanyRules judges them, StoreControls writes them to the row and the rules post it.
 * m_new tells an appended row from a stored one and m_modified tells whether leaving must ask
 * first, so both have to be reset whenever the row is saved or dropped. Navigation, New and
 * closing pass through ConfirmSave before they touch the row.
 */
#include "TfrmCompany.h"
#include "components/ZipCodeCombos.h"
#include "ui/FormButtons.h"

#include "CompanyReport.h"
#include "EntryDialogHelpers.h"
#include "TKeyFilter.h"
#include "TdmPELLOXRegt.h"
#include "TfrmLocation.h"
#include "components/TDBComboBox.h"
#include "components/TMapComboBox.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ContentScrollArea.h"
#include "ui/MessageBoxes.h"
#include "ui/WebHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

enum MoveKind { kFirst, kPrior, kNext, kLast };

QLineEdit* Edit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

void FillCodes(TMapComboBox* combo, const char* list)
{
    combo->clear();
    for (const QString& item : EntryCodeListItems(QLatin1String(list), 0))
        combo->addItem(item);
    // The first item added to an empty combo box becomes current by itself. Setting -1 leaves
    // nothing chosen, so that CodeOf gives an empty code until the record or the user selects one.
    combo->setCurrentIndex(-1);
}

// The code behind the chosen item. Without a choice it is empty, which lets the required-field
// check see a missing Type.
QString CodeOf(const TMapComboBox* combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->CodeOfText(combo->GetDisplayText());
}

} // namespace

// dmMASS is dereferenced here, so it must exist before the form is created. The form borrows the
// company table from it and opens that table in FormActivate, not here.
TfrmCompany::TfrmCompany(QWidget* parent) : QDialog(parent), m_companies(*dmMASS), m_rules(*dmMASS)
{
    setObjectName(QStringLiteral("TfrmCompany"));
    setWindowTitle(QStringLiteral("Company Maintenance"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_table = m_companies.CompanyTbl();
    BuildForm();
    if (Global && !Global->GetShowHints())
        setToolTipDuration(0);
}

TfrmCompany::~TfrmCompany()
{
    // After a normal close the tables are already inactive and nothing happens here. If the form
    // goes away without CloseQuery, the open row is cancelled before the table closes, so a
    // half-typed entry is not left behind in the shared table.
    if (m_table && m_table->Active()) {
        m_table->Cancel();
        m_table->Close();
    }
    if (m_companies.CompLUTbl()->Active())
        m_companies.CompLUTbl()->Close();
}

// Creates the controls first and wires them last, since the key filters and connections need the
// finished pointers. No record is read here; that waits for FormActivate.
void TfrmCompany::BuildForm()
{
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    btnNew = NamedButton(this, "btnNew", QStringLiteral("&New"));
    btnSave = NamedButton(this, "btnSave", QStringLiteral("&Finish"));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("&Cancel"));
    btnDelete = NamedButton(this, "btnDelete", QStringLiteral("&Delete"));
    btnPrint = NamedButton(this, "btnPrint", QStringLiteral("&Print"));
    btnLocation = NamedButton(this, "btnLocation", QStringLiteral("&Location"));
    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("&Help"));
    for (QPushButton* button : {btnNew, btnSave, btnCancel, btnDelete, btnPrint, btnLocation, btnHelp})
        tools->addWidget(button);
    layout->addLayout(tools);

    auto* selector = new QHBoxLayout;
    dblcbCompanySel = new QComboBox(this);
    dblcbCompanySel->setObjectName(QStringLiteral("dblcbCompanySel"));
    cmdFirst = NamedButton(this, "cmdFirst", QStringLiteral("|<"));
    cmdPrior = NamedButton(this, "cmdPrior", QStringLiteral("<"));
    cmdNext = NamedButton(this, "cmdNext", QStringLiteral(">"));
    cmdLast = NamedButton(this, "cmdLast", QStringLiteral(">|"));
    selector->addWidget(dblcbCompanySel, 1);
    for (QPushButton* button : {cmdFirst, cmdPrior, cmdNext, cmdLast})
        selector->addWidget(button);
    layout->addLayout(selector);

    // On a short screen the fields scroll and the record line below them stays in sight.
    auto* fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("pnlFields"));
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    edtKELBCode = Edit(this, "edtKELBCode", 8);
    edtDMVCode = Edit(this, "edtDMVCode", 9);
    edtName1 = Edit(this, "edtName1", 30);
    edtName2 = Edit(this, "edtName2", 30);
    edtAddress1 = Edit(this, "edtAddress1", 30);
    edtAddress2 = Edit(this, "edtAddress2", 30);
    odsfCity = new TDBComboBox(this);
    odsfCity->setObjectName(QStringLiteral("odsfCity"));
    odsfCity->SetStyle(TDBComboBox::csDropDown);
    odsfCounty = new TDBComboBox(this);
    odsfCounty->setObjectName(QStringLiteral("odsfCounty"));
    odsfCounty->SetStyle(TDBComboBox::csDropDown);
    dblcbState = new TDBComboBox(this);
    dblcbState->setObjectName(QStringLiteral("dblcbState"));
    dblcbState->SetStyle(TDBComboBox::csDropDown);
    // Only the part after the first bar is offered: an item "A|B" adds "B".
    for (const QString& item : EntryCodeListItems(QStringLiteral("STATESTBL"), 0))
        dblcbState->AddItem(item.section(QLatin1Char('|'), 1));
    dblcbZip = Edit(this, "dblcbZip", 12);
    // 14 characters are exactly the length of (999) 999-9999: ten digits, two parentheses, a blank
    // and a hyphen.
    edtPhone = Edit(this, "edtPhone", 14);
    edtPhone->setPlaceholderText(QStringLiteral("(999) 999-9999"));
    edtFax = Edit(this, "edtFax", 14);
    edtFax->setPlaceholderText(QStringLiteral("(999) 999-9999"));
    edtContact = Edit(this, "edtContact", 25);
    edtEmail = Edit(this, "edtEmail", 50);
    dblcbType = new TMapComboBox(this);
    dblcbType->setObjectName(QStringLiteral("dblcbType"));
    FillCodes(dblcbType, "MACOMPTYPETBL");
    dblcbPhoneType = new TMapComboBox(this);
    dblcbPhoneType->setObjectName(QStringLiteral("dblcbPhoneType"));
    FillCodes(dblcbPhoneType, "MAPHNTYPTBL");
    chkFullRMV1 = new QCheckBox(QStringLiteral("Print Full RMV-1"), this);
    chkFullRMV1->setObjectName(QStringLiteral("chkFullRMV1"));
    chkUseAutoControl = new QCheckBox(QStringLiteral("Auto-Generate' Control  Number"), this);
    chkUseAutoControl->setObjectName(QStringLiteral("chkUseAutoControl"));
    chkCompL2 = new QCheckBox(QStringLiteral("ZARN Lite Program"), this);
    chkCompL2->setObjectName(QStringLiteral("chkCompL2"));
    edtControlNo = Edit(this, "edtControlNo", 8);

    // Each pair becomes one grid row, in this order. An empty caption marks a second line of the
    // entry above it, as edtName2 under Name. A control added to the list needs no row number of
    // its own.
    const QList<std::pair<QString, QWidget*>> rows{
        {QStringLiteral("KELB #:"), edtKELBCode},   {QStringLiteral("FID:"), edtDMVCode},
        {QStringLiteral("Name:"), edtName1},        {QString(), edtName2},
        {QStringLiteral("Address:"), edtAddress1},  {QString(), edtAddress2},
        {QStringLiteral("City:"), odsfCity},        {QStringLiteral("State:"), dblcbState},
        {QStringLiteral("Zip:"), dblcbZip},         {QStringLiteral("Garage:"), odsfCounty},
        {QStringLiteral("Phone:"), edtPhone},       {QStringLiteral("Fax:"), edtFax},
        {QStringLiteral("Contact:"), edtContact},   {QStringLiteral("Email:"), edtEmail},
        {QStringLiteral("Type:"), dblcbType},       {QStringLiteral("Phone Type/No:"), dblcbPhoneType},
        {QStringLiteral("Control Number:"), edtControlNo},
    };
    int row = 0;
    for (const auto& [caption, control] : rows) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    }
    // The counter runs on from the loop, so the check boxes stay below the captioned rows however
    // many there are.
    grid->addWidget(chkFullRMV1, row++, 1);
    grid->addWidget(chkUseAutoControl, row++, 1);
    grid->addWidget(chkCompL2, row++, 1);
    layout->addWidget(new ContentScrollArea(fields, this), 1);

    auto* status = new QStatusBar(this);
    m_recordPanel = new QLabel(this);
    m_recordPanel->setObjectName(QStringLiteral("StatusPanel0"));
    m_errorPanel = new QLabel(this);
    m_errorPanel->setObjectName(QStringLiteral("StatusPanel1"));
    status->addWidget(m_recordPanel);
    status->addWidget(m_errorPanel, 1);
    layout->addWidget(status);

    // Key filters; typing in them marks the record changed.
    auto mark = [this] { MarkModified(); };
    for (QWidget* code : {static_cast<QWidget*>(edtKELBCode), static_cast<QWidget*>(edtDMVCode)})
        TKeyFilter::Install(code, TCompanyRules::CodeSet(), mark);
    for (QWidget* text : std::initializer_list<QWidget*>{edtName1, edtName2, edtAddress1, edtAddress2, odsfCity,
                                                          dblcbZip, edtPhone, edtFax, edtContact})
        TKeyFilter::Install(text, TCompanyRules::TextSet(), mark);
    TKeyFilter::Install(edtControlNo, TCompanyRules::CodeSet() + QLatin1Char(' '));
    // activated, like clicked on the check boxes, comes only from the user and not from code that
    // sets a value. Filling the controls from a record therefore does not mark it changed.
    connect(dblcbType, &QComboBox::activated, this, [this] { MarkModified(); });
    connect(dblcbState, &QComboBox::activated, this, [this] { MarkModified(); });
    for (QCheckBox* box : {chkFullRMV1, chkUseAutoControl, chkCompL2})
        connect(box, &QCheckBox::clicked, this, [this] { MarkModified(); });
    // editingFinished comes when the field is left or Enter is pressed, so the lookups run on a
    // complete text and not at each key.
    connect(dblcbZip, &QLineEdit::editingFinished, this, &TfrmCompany::dblcbZipExit);
    connect(odsfCity->lineEdit(), &QLineEdit::editingFinished, this, &TfrmCompany::odsfCityExit);
    connect(odsfCounty->lineEdit(), &QLineEdit::editingFinished, this, &TfrmCompany::odsfCountyExit);

    connect(btnNew, &QPushButton::clicked, this, &TfrmCompany::btnNewClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmCompany::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCompany::btnCancelClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmCompany::btnDeleteClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmCompany::btnPrintClick);
    connect(btnLocation, &QPushButton::clicked, this, &TfrmCompany::btnLocationClick);
    connect(cmdFirst, &QPushButton::clicked, this, [this] { Move(kFirst); });
    connect(cmdPrior, &QPushButton::clicked, this, [this] { Move(kPrior); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { Move(kNext); });
    connect(cmdLast, &QPushButton::clicked, this, [this] { Move(kLast); });
    connect(dblcbCompanySel, &QComboBox::activated, this, &TfrmCompany::dblcbCompanySelChange);
    // Decided once, while the form is built: a report printer has to be installed before that for
    // the button to work.
    btnPrint->setEnabled(static_cast<bool>(InstalledCompanyReportPrinter()));
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowWebHelp(); });
}

// --- opening ---------------------------------------------------------------------------

void TfrmCompany::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends further show events, for instance when a minimized window is restored. Without the
    // flag each would run FormActivate again, which clears m_modified and jumps to the first
    // company in the middle of an entry.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TfrmCompany::FormActivate()
{
    m_modified = false;
    m_companies.CompLUTbl()->Open();
    // When the table cannot be opened there is no row to show. CloseQuery lets the form close in
    // that case, because it asks nothing of an inactive table.
    if (!m_table->Active() && !m_companies.OpenCompanyTable())
        return;
    ShowFirstOrNew();
    // The first row is on display, so nothing lies before it. With one company all four buttons
    // are off; with three, Next and Last are on.
    cmdFirst->setEnabled(false);
    cmdPrior->setEnabled(false);
    const bool several = m_table->RecordCount() > 1;
    cmdNext->setEnabled(several);
    cmdLast->setEnabled(several);
    UpdateButtons();
}

void TfrmCompany::ShowFirstOrNew()
{
    if (!m_table->IsEmpty()) {
        m_table->First();
        BeginEdit(false);
    } else {
        // Set before BeginEdit, because that call refreshes the status line, which shows record 0
        // for a new row.
        m_new = true;
        BeginEdit(true);
        NewRecordDefaults();
    }
    LoadControls();
    RefreshSelector();
}

// Opens a row for entry: a fresh one when append is true, else the current one, and that only from
// Browse and when there is a row. A database error does not leave this method; its text goes to
// the status line. The row is then not open, and MarkModified, which tests the state, ignores
// typing.
void TfrmCompany::BeginEdit(bool append)
{
    m_lastError.clear();
    try {
        if (append)
            m_table->Append();
        else if (m_table->State() == db::DataSetState::Browse && !m_table->IsEmpty())
            m_table->Edit();
    } catch (const EDatabaseError& error) {
        m_lastError = QString::fromUtf8(error.what());
    }
    RefreshStatus();
}

// Needs the row BeginEdit(true) has just appended, since it writes into the current row.
// LoadControls has to follow for the values to appear on the form.
void TfrmCompany::NewRecordDefaults()
{
    m_table->FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(m_rules.NextCompanyId());
    m_table->FieldByName(QStringLiteral("Version"))->SetAsString(QStringLiteral("1.00"));
    m_table->FieldByName(QStringLiteral("FullRMV1"))->SetAsBoolean(false);
    m_table->FieldByName(QStringLiteral("UseAutoControl"))->SetAsBoolean(false);
    // CompL2 is a text field holding "True" or "False", unlike the two boolean fields above.
    m_table->FieldByName(QStringLiteral("CompL2"))->SetAsString(QStringLiteral("False"));
}

// --- controls and record ---------------------------------------------------------------

void TfrmCompany::LoadControls()
{
    // While the flag is set MarkModified returns at once, so that filling the controls cannot
    // count as a change by the user.
    m_loading = true;
    auto text = [this](const char* field) { return m_table->FieldByName(QLatin1String(field))->AsString(); };
    edtKELBCode->setText(text("KELBCode"));
    edtDMVCode->setText(text("DMVCode"));
    edtName1->setText(text("Name1"));
    edtName2->setText(text("Name2"));
    edtAddress1->setText(text("Address1"));
    edtAddress2->setText(text("Address2"));
    odsfCity->SetText(text("City"));
    odsfCounty->SetText(text("County"));
    dblcbState->SetText(text("State"));
    dblcbZip->setText(text("Zip"));
    edtPhone->setText(TCompanyRules::PhoneShown(text("Phone")));
    edtFax->setText(TCompanyRules::PhoneShown(text("PhoneFax")));
    edtContact->setText(text("Contact"));
    edtEmail->setText(text("Email"));
    dblcbType->SelectCode(text("Type"));
    dblcbPhoneType->SelectCode(text("PhoneType"));
    chkFullRMV1->setChecked(m_table->FieldByName(QStringLiteral("FullRMV1"))->AsBoolean());
    chkUseAutoControl->setChecked(m_table->FieldByName(QStringLiteral("UseAutoControl"))->AsBoolean());
    // Only the exact text "True" ticks the box; an empty field or another spelling leaves it
    // clear.
    chkCompL2->setChecked(text("CompL2") == QLatin1String("True"));
    edtControlNo->setText(text("ControlNo"));
    m_loading = false;
}

void TfrmCompany::StoreControls()
{
    // Fills the fields of the open row without posting it; the caller does that. The codes and the
    // zip lose outer blanks, most texts are put in capitals and the email stays as typed. Phone
    // numbers are stored as bare digits, so "(555) 123-4567" becomes "5551234567" and LoadControls
    // formats it again.
    auto set = [this](const char* field, const QString& value) {
        m_table->FieldByName(QLatin1String(field))->SetAsString(value);
    };
    set("KELBCode", edtKELBCode->text().trimmed().toUpper());
    set("DMVCode", edtDMVCode->text().trimmed().toUpper());
    set("Name1", edtName1->text().toUpper());
    set("Name2", edtName2->text().toUpper());
    set("Address1", edtAddress1->text().toUpper());
    set("Address2", edtAddress2->text().toUpper());
    set("City", odsfCity->Text().toUpper());
    set("County", odsfCounty->Text().toUpper());
    set("State", dblcbState->Text().toUpper());
    set("Zip", dblcbZip->text().trimmed());
    set("Phone", TCompanyRules::PhoneDigits(edtPhone->text()));
    set("PhoneFax", TCompanyRules::PhoneDigits(edtFax->text()));
    set("Contact", edtContact->text().toUpper());
    set("Email", edtEmail->text());
    set("Type", CodeOf(dblcbType));
    set("PhoneType", CodeOf(dblcbPhoneType));
    m_table->FieldByName(QStringLiteral("FullRMV1"))->SetAsBoolean(chkFullRMV1->isChecked());
    m_table->FieldByName(QStringLiteral("UseAutoControl"))->SetAsBoolean(chkUseAutoControl->isChecked());
    set("CompL2", chkCompL2->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    set("ControlNo", edtControlNo->text().toUpper());
}

// Takes the texts as they stand in the controls, neither trimmed nor capitalized. The rules can
// thus judge an entry before anything is written to the row.
CompanyEntry TfrmCompany::Entry() const
{
    CompanyEntry entry;
    entry.kelbCode = edtKELBCode->text();
    entry.dmvCode = edtDMVCode->text();
    entry.name1 = edtName1->text();
    entry.address1 = edtAddress1->text();
    entry.city = odsfCity->Text();
    entry.zip = dblcbZip->text();
    entry.type = CodeOf(dblcbType);
    entry.controlNo = edtControlNo->text();
    entry.phone = edtPhone->text();
    entry.fax = edtFax->text();
    entry.useAutoControl = chkUseAutoControl->isChecked();
    return entry;
}

// Gives the control that receives the focus for a faulty field. None yields nullptr, so callers
// rule out None before they use the result. A new CompanyField value needs a case here, or its
// message would lead to a null pointer.
QWidget* TfrmCompany::ControlOf(CompanyField field) const
{
    switch (field) {
    case CompanyField::KelbCode:
        return edtKELBCode;
    case CompanyField::DmvCode:
        return edtDMVCode;
    case CompanyField::Name1:
        return edtName1;
    case CompanyField::Address1:
        return edtAddress1;
    case CompanyField::City:
        return odsfCity;
    case CompanyField::Zip:
        return dblcbZip;
    case CompanyField::Type:
        return dblcbType;
    case CompanyField::ControlNo:
        return edtControlNo;
    case CompanyField::Phone:
        return edtPhone;
    case CompanyField::Fax:
        return edtFax;
    case CompanyField::None:
        break;
    }
    return nullptr;
}

void TfrmCompany::MarkModified()
{
    if (m_loading || !m_table->Active())
        return;
    // Only an open row can be changed. Location is switched on even when no company is stored yet,
    // because btnLocationClick saves a new company before it opens the locations.
    if (m_table->State() == db::DataSetState::Edit || m_table->State() == db::DataSetState::Insert) {
        m_modified = true;
        btnLocation->setEnabled(true);
    }
}

void TfrmCompany::RefreshStatus()
{
    const int count = m_table->Active() ? m_table->RecordCount() : 0;
    // A new row has no position yet and counts as 0: with three companies on file the line reads
    // "Record 0 of 3".
    const int current = m_table->Active() && !m_table->IsEmpty() && !m_new ? m_table->RecNo() : 0;
    m_recordPanel->setText(QStringLiteral("Record %1 of %2").arg(current).arg(count));
    m_errorPanel->setText(m_lastError);
}

void TfrmCompany::RefreshSelector()
{
    db::Table& list = *m_companies.CompLUTbl();
    list.Refresh();
    // Clearing and refilling moves the current index several times; the blocker keeps those
    // changes from reaching connected slots.
    const QSignalBlocker block(dblcbCompanySel);
    dblcbCompanySel->clear();
    for (list.First(); !list.Eof(); list.Next())
        dblcbCompanySel->addItem(list.FieldByName(QStringLiteral("Name1"))->AsString() + QStringLiteral("  ")
                                     + list.FieldByName(QStringLiteral("City"))->AsString(),
                                 list.FieldByName(QStringLiteral("Name1"))->AsString());
    const QString name = m_table->FieldByName(QStringLiteral("Name1"))->AsString();
    // The item data holds the name without the city, so it can be compared with the record. A new
    // company is not in the list and leaves the box without a choice.
    dblcbCompanySel->setCurrentIndex(m_new ? -1 : dblcbCompanySel->findData(name));
}

void TfrmCompany::UpdateButtons()
{
    const bool any = m_table->Active() && m_table->RecordCount() > 0;
    btnDelete->setEnabled(any);
    // A changed entry is enough for Location, even with no company on file; Delete needs a stored
    // row.
    btnLocation->setEnabled(any || m_modified);
}

void TfrmCompany::SetNavigation(bool firstPair, bool lastPair)
{
    cmdFirst->setEnabled(firstPair);
    cmdPrior->setEnabled(firstPair);
    cmdNext->setEnabled(lastPair);
    cmdLast->setEnabled(lastPair);
}

// --- saving ------------------------------------------------------------------------------

bool TfrmCompany::ConfirmSave(bool fromLocation)
{
    // Returns true when the caller may leave the row: nothing was changed, it was saved, or the
    // changes were dropped. False means stay, either because the user cancelled or because a check
    // refused the entry.
    if (!m_modified || m_table->State() == db::DataSetState::Browse)
        return true;
    const QString question = QStringLiteral("Save changes to company record?");
    // The location question offers no No: locations belong to a stored company, so the choice is
    // to save or not to go there.
    const int answer = fromLocation ? ShowMessageOkCancel(question, mtConfirmation)
                                    : ShowMessageYesNoCancel(question, mtConfirmation);
    if (answer == mrOk || answer == mrYes) {
        const bool saved = SaveCompany();
        RefreshSelector();
        return saved;
    }
    // No drops the changes and puts the form back on a stored row, open for editing, with the
    // controls showing its saved values. An empty table has no row to reopen.
    if (answer == mrNo) {
        m_table->Cancel();
        m_modified = false;
        m_new = false;
        if (!m_table->IsEmpty())
            BeginEdit(false);
        LoadControls();
        return true;
    }
    return false;
}

// Checks in a fixed order: missing fields, then malformed ones, then a KELB code used elsewhere.
// Each refusal focuses the control and returns false before the row is touched, so the entry can
// be corrected. A database error from m_rules.SaveCompany passes through to the caller; m_new and
// m_modified are then still set and the entry still counts as unsaved.
bool TfrmCompany::SaveCompany()
{
    const CompanyEntry entry = Entry();
    const CompanyField missing = TCompanyRules::FirstMissingField(entry);
    if (missing != CompanyField::None) {
        ControlOf(missing)->setFocus();
        ShowMessageOk(QStringLiteral("Required field is missing."), mtError);
        UpdateButtons();
        return false;
    }
    QString problem;
    const CompanyField malformed = TCompanyRules::FirstMalformedField(entry, problem);
    if (malformed != CompanyField::None) {
        ControlOf(malformed)->setFocus();
        ShowMessageOk(problem, mtError);
        UpdateButtons();
        return false;
    }
    if (m_table->State() != db::DataSetState::Browse) {
        // The id is passed along so that a company does not collide with its own stored code when
        // it is saved again.
        const int companyId = m_table->FieldByName(QStringLiteral("CompanyId"))->AsInteger();
        // Brought to the form StoreControls writes, so " ab12 " is compared as "AB12", the value
        // that would be stored.
        const QString code = entry.kelbCode.trimmed().toUpper();
        if (m_rules.KelbCodeInUse(code, companyId)) {
            ShowMessageOk(QStringLiteral("Company already exists with a ") + QStringLiteral("KELB Code ")
                              + QStringLiteral("of ") + code + QStringLiteral("."),
                          mtError);
            edtKELBCode->setFocus();
            UpdateButtons();
            return false;
        }
        // Insert is the mark of a company not yet stored. The distinction matters: clearing the
        // leftovers for an existing company would remove its station settings and empty its
        // folder.
        const bool creating = m_table->State() == db::DataSetState::Insert;
        StoreControls();
        // An id given back by a deleted company starts without that company's settings
        // and folder.
        if (creating)
            TCompanyRules::ForgetCompanyLeftovers(companyId,
                                                  KELBApplication ? KELBApplication->DataFolder() : QString());
        m_rules.SaveCompany(*m_table, dmPELLOXRegt);
        // Posting ended the edit. The row is opened again at once so that further typing on the
        // open form is accepted.
        BeginEdit(false);
    }
    m_new = false;
    m_modified = false;
    UpdateButtons();
    RefreshStatus();
    return true;
}

// --- buttons -----------------------------------------------------------------------------

void TfrmCompany::btnNewClick()
{
    // A new row nobody has typed in can serve as it is; appending another would only repeat it.
    if (m_new && !m_modified) {
        edtKELBCode->setFocus();
        return;
    }
    if (ConfirmSave(false)) {
        m_new = true;
        // Even an unchanged or just saved row is open for editing, so it is released before the
        // new one is appended. Saved values are not affected.
        m_table->Cancel();
        BeginEdit(true);
        NewRecordDefaults();
        LoadControls();
        RefreshSelector();
        if (m_table->RecordCount() > 1)
            SetNavigation(true, true);
    }
    edtKELBCode->setFocus();
}

void TfrmCompany::btnSaveClick()
{
    // Finish closes the form after a save. m_modified is clear by then, so the close does not ask
    // again; a refused save leaves the form open.
    if (SaveCompany()) {
        RefreshSelector();
        reject();
    }
}

void TfrmCompany::btnCancelClick()
{
    // Drops the entry without asking. The flags are cleared before reject, or CloseQuery would
    // offer to save what was just discarded. With no company on file CloseQuery still keeps the
    // form open and starts a new row.
    m_table->Cancel();
    m_new = false;
    m_modified = false;
    reject();
}

void TfrmCompany::btnDeleteClick()
{
    const int companyId = m_table->FieldByName(QStringLiteral("CompanyId"))->AsInteger();
    // The test for 0 keeps a row without an id from passing for the active company when the active
    // id is 0 as well.
    if (companyId == ActiveCompanyId() && companyId != 0) {
        ShowMessageOk(QStringLiteral("The active company may not be deleted."), mtError);
    } else if (ConfirmDestructive(QStringLiteral("About to delete company. OK to continue?")) == mrYes) {
        const QStringList refusals =
            m_rules.DeleteRefusals(companyId, m_table->FieldByName(QStringLiteral("Name1"))->AsString());
        // Each reason gets its own message, and a single one is enough to keep the company.
        for (const QString& refusal : refusals)
            ShowMessageOk(refusal, mtError);
        if (refusals.isEmpty()) {
            // The displayed row is open for editing and has to be released before the rules delete
            // it. The refresh then rereads the table, so that ShowFirstOrNew finds the remaining
            // rows, or starts a new company when none is left.
            m_table->Cancel();
            m_rules.DeleteCompany(companyId);
            m_table->Refresh();
            m_new = false;
            m_modified = false;
            ShowFirstOrNew();
        }
    }
    RefreshSelector();
    UpdateButtons();
    RefreshStatus();
}

void TfrmCompany::btnPrintClick()
{
    PrintCompanyReport(m_companies, edtKELBCode->text().trimmed().toUpper());
}

void TfrmCompany::btnLocationClick()
{
    // A new company is saved first, because its locations are kept under its id. A stored company
    // opens them directly, even with unsaved changes on the form.
    if (m_new && !ConfirmSave(true))
        return;
    // Still new here means that nothing was typed: ConfirmSave returns true at once for an
    // unchanged row and leaves m_new set. Without a stored company there are no locations to show.
    if (m_new || m_table->IsEmpty())
        return;
    TfrmLocation locations(m_companies, m_table->FieldByName(QStringLiteral("CompanyId"))->AsInteger(), this);
    locations.exec();
}

void TfrmCompany::Move(int how)
{
    if (!ConfirmSave(false))
        return;
    // Each displayed row is held in edit, so it is released before the cursor moves. Changes worth
    // keeping were saved by ConfirmSave just above.
    m_table->Cancel();
    m_new = false;
    bool moved = true;
    switch (how) {
    case kFirst:
        m_table->First();
        SetNavigation(false, true);
        break;
    case kLast:
        m_table->Last();
        SetNavigation(true, false);
        break;
    case kPrior:
        m_table->Prior();
        // Bof reports that there was no earlier row to go to, and the two backward buttons go off.
        // A successful step turns the forward pair on, since a row now lies behind. Next does the
        // same with Eof in the other direction.
        moved = !m_table->Bof();
        if (moved)
            cmdNext->setEnabled(true), cmdLast->setEnabled(true);
        else
            cmdFirst->setEnabled(false), cmdPrior->setEnabled(false);
        break;
    case kNext:
        m_table->Next();
        moved = !m_table->Eof();
        if (moved)
            cmdFirst->setEnabled(true), cmdPrior->setEnabled(true);
        else
            cmdNext->setEnabled(false), cmdLast->setEnabled(false);
        break;
    }
    BeginEdit(false);
    LoadControls();
    RefreshSelector();
    edtKELBCode->setFocus();
}

void TfrmCompany::dblcbCompanySelChange(int index)
{
    if (index < 0 || !ConfirmSave(false))
        return;
    // The visible text also carries the city, so the name comes from the item data: "ACME  ALBANY"
    // holds "ACME".
    const QString name = dblcbCompanySel->itemData(index).toString();
    m_table->Cancel();
    m_new = false;
    m_table->Locate(QStringLiteral("Name1"), {name});
    BeginEdit(false);
    LoadControls();
    edtKELBCode->setFocus();
    const int position = m_table->RecNo();
    // Set from the position, as a jump can land anywhere: row 1 of 3 allows only forward, row 2
    // both ways, row 3 only backward.
    SetNavigation(position > 1, position < m_table->RecordCount());
    RefreshSelector();
}

void TfrmCompany::dblcbZipExit()
{
    const QString zip = dblcbZip->text().trimmed();
    if (zip.isEmpty() || !dmPELLOXTbls)
        return;
    // The key filter reports typed characters but not pasted ones. Comparing with the stored zip
    // catches a change made either way.
    if (zip != m_table->FieldByName(QStringLiteral("Zip"))->AsString())
        MarkModified();
    // The lookup fills city and state. The garages are listed afterwards because they depend on
    // the city it has just set.
    if (FillFromZipCode(*dmPELLOXTbls, zip, odsfCity, nullptr, dblcbState))
        FillGaragesForCity(*dmPELLOXTbls, odsfCity->Text(), zip, odsfCounty);
    else
        ShowMessageOk(QStringLiteral("Zip Code Not Found"), mtInformation);
}

void TfrmCompany::odsfCityExit()
{
    // A city typed by hand gets its garage list here; a blank one leaves the list as it is.
    if (!odsfCity->Text().trimmed().isEmpty() && dmPELLOXTbls)
        FillGaragesForCity(*dmPELLOXTbls, odsfCity->Text(), dblcbZip->text().trimmed(), odsfCounty);
}

void TfrmCompany::odsfCountyExit()
{
    if (dmPELLOXTbls)
        AddGarageTown(*dmPELLOXTbls, odsfCounty, odsfCity->Text(), dblcbZip->text().trimmed());
}

// --- closing -----------------------------------------------------------------------------

void TfrmCompany::keyPressEvent(QKeyEvent* event)
{
    // Enter moves to the next control (in the Type list once the list is closed).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog would press its default button on Enter. Taking the key here keeps Enter from
        // setting off a button halfway through an entry.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape and the close button of the window also arrive here through QDialog, so they go through
// the same checks as the Finish and Cancel buttons.
void TfrmCompany::reject()
{
    if (CloseQuery())
        QDialog::reject();
}

bool TfrmCompany::CloseQuery()
{
    if (!m_table->Active())
        return true;
    // The installation needs a company: the form stays until one is saved.
    if (m_rules.CompanyCount() == 0) {
        ShowMessageOk(QStringLiteral("Please define at least one company"), mtError);
        // Browse means that the entry was cancelled, as btnCancelClick does, so a new row is
        // started. An entry still open is left alone and keeps what was typed.
        if (m_table->State() == db::DataSetState::Browse) {
            m_new = true;
            BeginEdit(true);
            NewRecordDefaults();
            LoadControls();
        }
        return false;
    }
    if (!ConfirmSave(false))
        return false;
    m_new = false;
    m_modified = false;
    // The row is in edit even when nothing was changed, so it is cancelled before the table
    // closes.
    m_table->Cancel();
    m_table->Close();
    if (m_companies.CompLUTbl()->Active())
        m_companies.CompLUTbl()->Close();
    return true;
}
