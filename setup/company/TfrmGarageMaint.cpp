#include "TfrmGarageMaint.h"

#include "TKeyFilter.h"
#include "components/TDBComboBox.h"
#include "components/ZipCodeCombos.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Field.h"
#include "db/Table.h"
#include "ui/MessageBoxes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRowIdRole = Qt::UserRole + 1;
const QStringList kColumns{QStringLiteral("City"), QStringLiteral("Garage"), QStringLiteral("Code"),
                           QStringLiteral("ZipCode"), QStringLiteral("Source")};

QPushButton* Button(QWidget* parent, QLayout* layout, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

} // namespace

TfrmGarageMaint::TfrmGarageMaint(QWidget* parent) : QDialog(parent), m_table(dmPELLOXTbls->GarCountyTbl())
{
    setObjectName(QStringLiteral("TfrmGarageMaint"));
    setWindowTitle(QStringLiteral("Garage Town Maintenance"));
    auto* layout = new QVBoxLayout(this);
    auto* filterBox = new QGroupBox(QStringLiteral(" Filter by City or Garage "), this);
    auto* filterLayout = new QHBoxLayout(filterBox);
    edtFilter = new QLineEdit(filterBox);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    filterLayout->addWidget(edtFilter);
    layout->addWidget(filterBox);
    TKeyFilter::Install(edtFilter, QString());

    grdGarage = new QTableWidget(0, kColumns.size(), this);
    grdGarage->setObjectName(QStringLiteral("grdGarage"));
    grdGarage->setHorizontalHeaderLabels(kColumns);
    grdGarage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGarage->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGarage->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grdGarage);

    grpEntry = new QGroupBox(QStringLiteral(" Garage Town Entry "), this);
    grpEntry->setObjectName(QStringLiteral("grpEntry"));
    auto* entry = new QFormLayout(grpEntry);
    edtZip = new QLineEdit(grpEntry);
    edtZip->setObjectName(QStringLiteral("edtZip"));
    edtZip->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,11}")), edtZip));
    cbCity = new TDBComboBox(grpEntry);
    cbCity->setObjectName(QStringLiteral("cbCity"));
    cbCity->SetStyle(TDBComboBox::csDropDown);
    edtGarage = new QLineEdit(grpEntry);
    edtGarage->setObjectName(QStringLiteral("edtGarage"));
    edtGarage->setMaxLength(30);
    TKeyFilter::Install(cbCity, QString());
    TKeyFilter::Install(edtGarage, QString());
    entry->addRow(QStringLiteral("Zip:"), edtZip);
    entry->addRow(QStringLiteral("City:"), cbCity);
    entry->addRow(QStringLiteral("Garage:"), edtGarage);
    grpEntry->setVisible(false);
    layout->addWidget(grpEntry);

    auto* buttons = new QHBoxLayout;
    btnAdd = Button(this, buttons, "btnAdd", QStringLiteral("Add"));
    btnEdit = Button(this, buttons, "btnEdit", QStringLiteral("Edit"));
    btnSave = Button(this, buttons, "btnSave", QStringLiteral("Save"));
    btnCancel = Button(this, buttons, "btnCancel", QStringLiteral("Cancel"));
    btnDelete = Button(this, buttons, "btnDelete", QStringLiteral("&Delete"));
    btnClearFilter = Button(this, buttons, "btnClearFilter", QStringLiteral("Clear Filter"));
    btnExit = Button(this, buttons, "btnExit", QStringLiteral("E&xit"));
    layout->addLayout(buttons);

    connect(edtFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter = text;
        Reload();
    });
    connect(btnClearFilter, &QPushButton::clicked, edtFilter, &QLineEdit::clear);
    connect(btnAdd, &QPushButton::clicked, this, [this] { StartEntry(true); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { StartEntry(false); });
    connect(btnSave, &QPushButton::clicked, this, &TfrmGarageMaint::SaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmGarageMaint::CancelClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmGarageMaint::DeleteClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(edtZip, &QLineEdit::editingFinished, this, &TfrmGarageMaint::ZipExit);
    connect(grdGarage, &QTableWidget::itemSelectionChanged, this, &TfrmGarageMaint::UpdateButtons);
}

TfrmGarageMaint::~TfrmGarageMaint()
{
    if (m_table->Active()) {
        m_table->Cancel();
        m_table->Close();
    }
}

bool TfrmGarageMaint::FilterRecord(const QString& filter, const QString& city, const QString& garage)
{
    return filter.isEmpty() || city.contains(filter, Qt::CaseSensitive) || garage.contains(filter, Qt::CaseSensitive);
}

void TfrmGarageMaint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_table->Active())
        m_table->Open();
    edtFilter->clear();
    Reload();
}

void TfrmGarageMaint::Reload()
{
    const int keep = grdGarage->currentRow() >= 0 && grdGarage->item(grdGarage->currentRow(), 0)
                         ? grdGarage->item(grdGarage->currentRow(), 0)->data(kRowIdRole).toInt()
                         : 0;
    grdGarage->setRowCount(0);
    m_table->Refresh();
    for (m_table->First(); !m_table->Eof(); m_table->Next()) {
        const QString city = m_table->FieldByName(QStringLiteral("City"))->AsString();
        const QString garage = m_table->FieldByName(QStringLiteral("Garage"))->AsString();
        if (!FilterRecord(m_filter, city, garage))
            continue;
        const int row = grdGarage->rowCount();
        grdGarage->insertRow(row);
        for (int column = 0; column < kColumns.size(); ++column) {
            auto* item = new QTableWidgetItem(m_table->FieldByName(kColumns.at(column))->AsString());
            item->setData(kRowIdRole, m_table->FieldByName(QStringLiteral("GarageId"))->AsInteger());
            grdGarage->setItem(row, column, item);
        }
        if (m_table->FieldByName(QStringLiteral("GarageId"))->AsInteger() == keep)
            grdGarage->selectRow(row);
    }
    UpdateButtons();
}

bool TfrmGarageMaint::Editing() const
{
    return m_table->State() == db::DataSetState::Edit || m_table->State() == db::DataSetState::Insert;
}

void TfrmGarageMaint::UpdateButtons()
{
    const bool editing = Editing();
    const int row = grdGarage->currentRow();
    const bool shipped = row >= 0 && grdGarage->item(row, 4) && grdGarage->item(row, 4)->text() == QLatin1String("F");
    btnDelete->setEnabled(!editing && row >= 0 && !shipped);
    for (QPushButton* button : {btnAdd, btnEdit, btnClearFilter, btnExit})
        button->setEnabled(!editing);
    btnEdit->setEnabled(!editing && row >= 0);
    btnSave->setEnabled(editing);
    btnCancel->setEnabled(editing);
}

void TfrmGarageMaint::StartEntry(bool append)
{
    const int row = grdGarage->currentRow();
    if (append) {
        m_table->Append();
        m_table->FieldByName(QStringLiteral("Code"))->SetAsInteger(0);
        edtZip->clear();
        cbCity->SetText(QString());
        edtGarage->clear();
    } else {
        if (row < 0 || !m_table->Locate(QStringLiteral("GarageId"), {grdGarage->item(row, 0)->data(kRowIdRole)}))
            return;
        m_table->Edit();
        edtZip->setText(m_table->FieldByName(QStringLiteral("ZipCode"))->AsString());
        cbCity->SetText(m_table->FieldByName(QStringLiteral("City"))->AsString());
        edtGarage->setText(m_table->FieldByName(QStringLiteral("Garage"))->AsString());
    }
    grpEntry->setVisible(true);
    edtZip->setFocus();
    UpdateButtons();
}

void TfrmGarageMaint::SaveClick()
{
    if (!Editing())
        return;
    m_table->FieldByName(QStringLiteral("ZipCode"))->SetAsString(edtZip->text().trimmed());
    m_table->FieldByName(QStringLiteral("City"))->SetAsString(cbCity->Text().trimmed().toUpper());
    m_table->FieldByName(QStringLiteral("Garage"))->SetAsString(edtGarage->text().trimmed().toUpper());
    m_table->Post();
    grpEntry->setVisible(false);
    Reload();
}

void TfrmGarageMaint::CancelClick()
{
    m_table->Cancel();
    grpEntry->setVisible(false);
    Reload();
}

void TfrmGarageMaint::DeleteClick()
{
    const int row = grdGarage->currentRow();
    if (row < 0 || Editing())
        return;
    if (!m_table->Locate(QStringLiteral("GarageId"), {grdGarage->item(row, 0)->data(kRowIdRole)})
        || m_table->FieldByName(QStringLiteral("Source"))->AsString() == QLatin1String("F"))
        return;
    if (ShowMessageOkCancel(QStringLiteral("About to delete record. OK to continue?"), mtConfirmation) == mrOk)
        m_table->Delete();
    Reload();
}

void TfrmGarageMaint::ZipExit()
{
    const QString zip = edtZip->text().trimmed();
    if (zip.isEmpty() || !Editing())
        return;
    if (!FillFromZipCode(*dmPELLOXTbls, zip, cbCity, nullptr, nullptr))
        ShowMessageOk(QStringLiteral("Zip Code Not Found"), mtInformation);
}
