/*
 * Edits owner records through the hooks of the record frame, with both cursors taken from the data
 * module. LoadControls copies the current record into the controls and StoreControls writes them
 * back in upper case just before the frame posts. In between, leaving a zip field or the garage
 * runs a lookup against the shared tables module, which fills or extends the combos but does not
 * touch the record itself. Without that module the window still works and the lookups are skipped.
 */
#include "TfrmOwner.h"

#include "EntryDialogHelpers.h"
#include "components/TDBComboBox.h"
#include "components/TMapComboBox.h"
#include "components/ZipCodeCombos.h"
#include "data/TdmPELLOXData.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Field.h"
#include "db/Table.h"
#include "ui/MessageBoxes.h"

#include <QLineEdit>

// The frame keeps references to these two cursors and does not own them, so the data module must
// outlive the window, whose destructor may still close them.
TfrmOwner::TfrmOwner(TdmPELLOXData& data, QWidget* parent)
    : TfrmRecordMaint(*data.OwnerTbl(), *data.OwnerLUTbl(), QStringLiteral("owner"), parent)
{
    setObjectName(QStringLiteral("TfrmOwner"));
    setWindowTitle(QStringLiteral("Owner Maintenance"));
    BuildFrame();
    edtLastName = AddEdit("edtLastName", QStringLiteral("Name:"), 45, true);
    SetRequired(edtLastName);
    edtFirstName = AddEdit("edtFirstName", QStringLiteral("First Name:"), 20, true);
    edtMiddleName = AddEdit("edtMiddleName", QStringLiteral("Middle:"), 10, true);
    edtMailAddress1 = AddEdit("edtMailAddress1", QStringLiteral("Mailing:"), 30, false);
    edtMailAddress2 = AddEdit("edtMailAddress2", QString(), 30, false);
    cbMailCity = AddCombo("cbMailCity", QStringLiteral("City:"));
    cbMailState = AddCombo("cbMailState", QStringLiteral("State:"));
    edtMailZip = AddEdit("edtMailZip", QStringLiteral("Zip:"), 12, false);
    cbCounty = AddCombo("cbCounty", QStringLiteral("Garage:"));
    edtResAddress1 = AddEdit("edtResAddress1", QStringLiteral("Residential:"), 30, false);
    edtResAddress2 = AddEdit("edtResAddress2", QString(), 30, false);
    cbResCity = AddCombo("cbResCity", QStringLiteral("City:"));
    cbResState = AddCombo("cbResState", QStringLiteral("State:"));
    for (const QString& item : EntryCodeListItems(QStringLiteral("STATESTBL"), 0))
        cbResState->AddItem(item.section(QLatin1Char('|'), 1));
    edtResZip = AddEdit("edtResZip", QStringLiteral("Zip:"), 12, false);
    cbType = new TMapComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    // The whole item goes into this combo, while the state list keeps just the text after the bar.
    // The record stores a code here, so loading and saving go through SelectCode and CodeOfText.
    for (const QString& item : EntryCodeListItems(QStringLiteral("MAOWNERTYPETBL"), 0))
        cbType->addItem(item);
    AddRow(QStringLiteral("Type:"), cbType);
    edtLicense = AddEdit("edtLicense", QStringLiteral("ID:"), 12, false);

    connect(cbType, &QComboBox::activated, this, [this] { MarkChanged(); });
    for (TDBComboBox* combo : {cbMailState, cbResState, cbCounty})
        connect(combo, &QComboBox::activated, this, [this] { MarkChanged(); });
    // The key filter reports typed characters; textEdited also covers pasted and deleted text,
    // which would otherwise be lost without a question on leaving the record.
    for (QLineEdit* zip : {edtMailZip, edtResZip})
        connect(zip, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    // editingFinished comes on Return or when the focus leaves, so the lookup runs on the finished
    // zip and not at each typed digit.
    connect(edtMailZip, &QLineEdit::editingFinished, this, &TfrmOwner::MailZipExit);
    connect(edtResZip, &QLineEdit::editingFinished, this, &TfrmOwner::ResZipExit);
    connect(cbCounty->lineEdit(), &QLineEdit::editingFinished, this, &TfrmOwner::GarageExit);
}

TfrmOwner::~TfrmOwner() = default;

// Needs BuildFrame to have run, since AddRow puts the combo into the grid made there. textEdited
// reports the user's typing and not SetText, so filling the combo from a record does not count as
// a change.
TDBComboBox* TfrmOwner::AddCombo(const char* name, const QString& caption)
{
    auto* combo = new TDBComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->SetStyle(TDBComboBox::csDropDown);
    InstallKeyFilter(combo, false);
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    AddRow(caption, combo);
    return combo;
}

QString TfrmOwner::SelectionText() const
{
    // Reads the lookup cursor and not the edit cursor, because the frame calls this for each row
    // while it walks the list. The parts are joined by two spaces: SMITH, JOHN and BOSTON give
    // "SMITH  JOHN  BOSTON", and an empty first name leaves four spaces in a row.
    const db::Table& list = Lookup();
    return list.FieldByName(QStringLiteral("LastName"))->AsString() + QStringLiteral("  ")
           + list.FieldByName(QStringLiteral("FirstName"))->AsString() + QStringLiteral("  ")
           + list.FieldByName(QStringLiteral("MailCity"))->AsString();
}

void TfrmOwner::LoadControls()
{
    auto text = [this](const char* field) { return Table().FieldByName(QLatin1String(field))->AsString(); };
    edtLastName->setText(text("LastName"));
    edtFirstName->setText(text("FirstName"));
    edtMiddleName->setText(text("MiddleName"));
    edtMailAddress1->setText(text("MailAddress1"));
    edtMailAddress2->setText(text("MailAddress2"));
    cbMailCity->SetText(text("MailCity"));
    cbMailState->SetText(text("MailState"));
    cbCounty->SetText(text("County"));
    edtMailZip->setText(text("MailZip"));
    edtResAddress1->setText(text("ResAddress1"));
    edtResAddress2->setText(text("ResAddress2"));
    cbResCity->SetText(text("ResCity"));
    cbResState->SetText(text("ResState"));
    edtResZip->setText(text("ResZip"));
    // The field holds the code, and the combo finds the entry that belongs to it.
    cbType->SelectCode(text("Type"));
    edtLicense->setText(text("License"));
}

void TfrmOwner::StoreControls()
{
    // The values go into the record's edit buffer, so the table must be in edit or append state;
    // the frame sees to that before it calls this method.
    auto set = [this](const char* field, const QString& value) {
        Table().FieldByName(QLatin1String(field))->SetAsString(value.toUpper());
    };
    set("LastName", edtLastName->text());
    set("FirstName", edtFirstName->text());
    set("MiddleName", edtMiddleName->text());
    set("MailAddress1", edtMailAddress1->text());
    set("MailAddress2", edtMailAddress2->text());
    set("MailCity", cbMailCity->Text());
    set("MailState", cbMailState->Text());
    set("County", cbCounty->Text());
    set("MailZip", edtMailZip->text().trimmed());
    set("ResAddress1", edtResAddress1->text());
    set("ResAddress2", edtResAddress2->text());
    set("ResCity", cbResCity->Text());
    set("ResState", cbResState->Text());
    set("ResZip", edtResZip->text().trimmed());
    set("Type", cbType->currentIndex() < 0 ? QString() : cbType->CodeOfText(cbType->GetDisplayText()));
    set("License", edtLicense->text().trimmed());
}

void TfrmOwner::MailZipExit()
{
    const QString zip = edtMailZip->text().trimmed();
    // An empty zip is left alone without a message, so the city, state and garage typed by hand
    // stay as they are.
    if (zip.isEmpty() || !dmPELLOXTbls)
        return;
    if (!FillFromZipCode(*dmPELLOXTbls, zip, cbMailCity, cbCounty, cbMailState))
        ShowMessageOk(QStringLiteral("Zip Code Not Found"), mtInformation);
}

void TfrmOwner::ResZipExit()
{
    const QString zip = edtResZip->text().trimmed();
    if (zip.isEmpty() || !dmPELLOXTbls)
        return;
    // The null pointer stands in the garage's place: a residential zip fills city and state and
    // leaves the garage to the mailing address.
    if (!FillFromZipCode(*dmPELLOXTbls, zip, cbResCity, nullptr, cbResState))
        ShowMessageOk(QStringLiteral("Zip Code Not Found"), mtInformation);
}

void TfrmOwner::GarageExit()
{
    // The garage is filed under the mailing city and zip as they stand in the controls at this
    // moment, saved or not. A blank garage adds nothing.
    if (dmPELLOXTbls && !cbCounty->Text().trimmed().isEmpty())
        AddGarageTown(*dmPELLOXTbls, cbCounty, cbMailCity->Text(), edtMailZip->text().trimmed());
}
