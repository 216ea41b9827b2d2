/*
 * Edits lienholder records by filling the hooks of the record frame with this table's controls.
 * The private base makes a second cursor on MALIENHD for the selection list, while the edit cursor
 * comes from the data module. The frame calls LoadControls when a record is shown; on saving it
 * runs CheckRecord, then StoreControls, then BeforePost, and posts. The favourites box is read in
 * LoadControls but written in BeforePost, so both must agree on the mark.
 */
#include "TfrmLienholder.h"

#include "EntryDialogHelpers.h"
#include "TMaintRules.h"
#include "components/TDBComboBox.h"
#include "data/TdmPELLOXData.h"
#include "db/Field.h"
#include "db/Table.h"
#include "ui/MessageBoxes.h"

#include <QCheckBox>
#include <QLineEdit>

TLienholderLookup::TLienholderLookup(TdmPELLOXData& data)
    : lookup(std::make_unique<db::Table>(data.MAData(), QStringLiteral("MALIENHD")))
{
    // The selection list is filled by walking this cursor from first to last, so the index set
    // here decides the order of its entries.
    lookup->SetIndexName(QStringLiteral("LienLastNameKey"));
}

TLienholderLookup::~TLienholderLookup() = default;

// Base order matters: TLienholderLookup is built first, so *lookup is valid when the frame takes
// its reference, and destroyed last, so the frame's destructor can still close it.
TfrmLienholder::TfrmLienholder(TdmPELLOXData& data, QWidget* parent)
    : TLienholderLookup(data), TfrmRecordMaint(*data.LienholderTbl(), *lookup, QStringLiteral("lienholder"), parent)
{
    setObjectName(QStringLiteral("TfrmLienholder"));
    setWindowTitle(QStringLiteral("Lienholder Maintenance"));
    BuildFrame();
    edtLastName = AddEdit("edtLastName", QStringLiteral("Name:"), 45, true);
    SetRequired(edtLastName);
    edtAddress = AddEdit("edtAddress", QStringLiteral("Address:"), 30, false);
    cbCity = AddCombo("cbCity", QStringLiteral("City:"));
    cbState = AddCombo("cbState", QStringLiteral("State:"));
    // Keeps what follows the first bar: an item "A|B" is listed as "B".
    for (const QString& item : EntryCodeListItems(QStringLiteral("STATESTBL"), 0))
        cbState->AddItem(item.section(QLatin1Char('|'), 1));
    edtZip = AddEdit("edtZip", QStringLiteral("Zip:"), 12, true);
    edtLienCode = AddEdit("edtLienCode", QStringLiteral("Code:"), 6, true);
    cbFavourites = new QCheckBox(QStringLiteral("Add to/Remove from - Favorites"), this);
    cbFavourites->setObjectName(QStringLiteral("cbFavourites"));
    AddRow(QString(), cbFavourites);
    // clicked comes from the user and not from setChecked, so loading a record does not mark it
    // changed.
    connect(cbFavourites, &QCheckBox::clicked, this, [this] { MarkChanged(); });
    connect(edtZip, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
}

TfrmLienholder::~TfrmLienholder() = default;

TDBComboBox* TfrmLienholder::AddCombo(const char* name, const QString& caption)
{
    auto* combo = new TDBComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->SetStyle(TDBComboBox::csDropDown);
    InstallKeyFilter(combo, true);
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    connect(combo, &QComboBox::activated, this, [this] { MarkChanged(); });
    AddRow(caption, combo);
    return combo;
}

QString TfrmLienholder::SelectionText() const
{
    return lookup->FieldByName(QStringLiteral("LastName"))->AsString() + QStringLiteral("  ")
           + lookup->FieldByName(QStringLiteral("City"))->AsString();
}

void TfrmLienholder::LoadControls()
{
    auto text = [this](const char* field) { return Table().FieldByName(QLatin1String(field))->AsString(); };
    edtLastName->setText(text("LastName"));
    edtAddress->setText(text("Address"));
    cbCity->SetText(text("City"));
    cbState->SetText(text("State"));
    edtZip->setText(text("Zip"));
    edtLienCode->setText(text("LienCode"));
    cbFavourites->setChecked(text("FAVOURITE") == QLatin1String(maint::kFavouriteMark));
}

void TfrmLienholder::StoreControls()
{
    // Values are upper-cased here as well, which covers text that did not pass through the key
    // filter, such as a choice from a list.
    auto set = [this](const char* field, const QString& value) {
        Table().FieldByName(QLatin1String(field))->SetAsString(value.toUpper());
    };
    set("LastName", edtLastName->text());
    set("Address", edtAddress->text());
    set("City", cbCity->Text());
    set("State", cbState->Text());
    set("Zip", edtZip->text().trimmed());
    set("LienCode", edtLienCode->text().trimmed());
}

bool TfrmLienholder::CheckRecord()
{
    // The code is trimmed and upper-cased just as StoreControls does it, so the checked value is
    // the one stored.
    if (maint::LienCodeValid(edtLienCode->text().trimmed().toUpper()))
        return true;
    ShowMessageOk(maint::LienCodeMessage(), mtError);
    edtLienCode->setFocus();
    return false;
}

void TfrmLienholder::BeforePost(bool isNew)
{
    // Written for appended records only; editing an existing one leaves its LienExtra as it was.
    if (isNew)
        Table().FieldByName(QStringLiteral("LienExtra"))->SetAsString(QLatin1String(maint::kUserAddedMark));
    // Written at each save, so clearing the box empties the field and removes the mark.
    Table().FieldByName(QStringLiteral("FAVOURITE"))
        ->SetAsString(cbFavourites->isChecked() ? QLatin1String(maint::kFavouriteMark) : QString());
}
