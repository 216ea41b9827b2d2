/*
 * Shows the garage towns in a filtered grid and lets the user add, change or delete one of them.
 * TGarageTowns holds the table and the editing state; the form asks it for rows and hands the
 * typed text back to it. An entry starts in StartEntry and ends in SaveClick or CancelClick, and
 * while it is open UpdateButtons leaves just those two buttons enabled. After a save, a cancel or
 * an answered delete prompt, Reload fills the grid again from the table and the current filter.
 */
#include "TfrmGarageMaint.h"

#include "TKeyFilter.h"
#include "components/TDBComboBox.h"
#include "components/ZipCodeCombos.h"
#include "data/TdmPELLOXTbls.h"
#include "ui/MessageBoxes.h"
#include "ui/TextRowsModel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The order must match the cells Reload puts in a row: city 0, garage 1, code 2, zip code 3,
// source 4. UpdateButtons finds the source through kSourceColumn, so moving a column means
// changing that index too.
const QStringList kColumns{QStringLiteral("City"), QStringLiteral("Garage"), QStringLiteral("Code"),
                           QStringLiteral("ZipCode"), QStringLiteral("Source")};
constexpr int kSourceColumn = 4;

QPushButton* Button(QWidget* parent, QLayout* layout, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // A QDialog presses an auto-default button on Enter; with this off, Enter in a text field does
    // not start an add, save or delete.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

} // namespace

TfrmGarageMaint::TfrmGarageMaint(TdmPELLOXTbls& tables, QWidget* parent)
    : QDialog(parent), m_towns(*tables.GarCountyTbl())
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

    grdGarage = new QTableView(this);
    grdGarage->setObjectName(QStringLiteral("grdGarage"));
    m_rows = new TextRowsModel(kColumns, grdGarage);
    grdGarage->setModel(m_rows);
    grdGarage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGarage->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGarage->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grdGarage);

    grpEntry = new QGroupBox(QStringLiteral(" Garage Town Entry "), this);
    grpEntry->setObjectName(QStringLiteral("grpEntry"));
    auto* entry = new QFormLayout(grpEntry);
    edtZip = new QLineEdit(grpEntry);
    edtZip->setObjectName(QStringLiteral("edtZip"));
    // Takes up to 11 digits and nothing else. An empty field matches too, so editingFinished still
    // comes for it and ZipExit has to skip it.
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
    // Must follow setModel, since the view gets its selection model there.
    connect(grdGarage->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmGarageMaint::UpdateButtons);
}

TfrmGarageMaint::~TfrmGarageMaint()
{
    // The towns are opened on each show but closed only here, so they stay open while the form is
    // merely hidden.
    m_towns.Close();
}

void TfrmGarageMaint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_towns.Open();
    // clear() emits textChanged only if there was text, so the Reload below is needed to fill the
    // grid when the filter is already empty.
    edtFilter->clear();
    Reload();
}

int TfrmGarageMaint::CurrentRow() const
{
    return grdGarage->currentIndex().row();
}

int TfrmGarageMaint::CurrentGarageId() const
{
    return m_rows->Value(CurrentRow()).toInt();
}

void TfrmGarageMaint::Reload()
{
    // The town is remembered by its id because its row can change with the filter or after a save.
    // For example, town 12 in row 5 is selected again in row 0 when a filter puts it first; if the
    // filter drops it, selected stays -1 and no row is selected here.
    const int keep = CurrentGarageId();
    QList<TextRowsModel::Row> rows;
    int selected = -1;
    for (const GarageTown& town : m_towns.Rows(m_filter)) {
        if (town.garageId == keep)
            selected = int(rows.size());
        // The second list holds the id that CurrentGarageId reads back; it is kept with the row
        // and has no column of its own.
        rows.append({{town.city, town.garage, town.code, town.zipCode, town.source}, {town.garageId}});
    }
    m_rows->SetRows(std::move(rows));
    if (selected >= 0)
        grdGarage->selectRow(selected);
    UpdateButtons();
}

void TfrmGarageMaint::UpdateButtons()
{
    const bool editing = m_towns.Editing();
    const int row = CurrentRow();
    const bool shipped = row >= 0 && GarageTown::ShippedSource(m_rows->Text(row, kSourceColumn));
    // Shipped towns lose only Delete; Edit stays available for them.
    btnDelete->setEnabled(!editing && row >= 0 && !shipped);
    for (QPushButton* button : {btnAdd, btnEdit, btnClearFilter, btnExit})
        button->setEnabled(!editing);
    // Has to come after the loop, which enables Edit without looking at the row; otherwise Edit
    // would be enabled with no town to edit.
    btnEdit->setEnabled(!editing && row >= 0);
    btnSave->setEnabled(editing);
    btnCancel->setEnabled(editing);
}

void TfrmGarageMaint::StartEntry(bool append)
{
    if (append) {
        m_towns.BeginNew();
        edtZip->clear();
        cbCity->SetText(QString());
        edtGarage->clear();
    } else {
        GarageTown town;
        // With no current row, or when BeginEdit refuses the town, the entry group stays hidden
        // and the buttons keep their state.
        if (CurrentRow() < 0 || !m_towns.BeginEdit(CurrentGarageId(), town))
            return;
        edtZip->setText(town.zipCode);
        cbCity->SetText(town.city);
        edtGarage->setText(town.garage);
    }
    grpEntry->setVisible(true);
    edtZip->setFocus();
    UpdateButtons();
}

void TfrmGarageMaint::SaveClick()
{
    if (!m_towns.Editing())
        return;
    m_towns.Save(edtZip->text(), cbCity->Text(), edtGarage->text());
    grpEntry->setVisible(false);
    Reload();
}

void TfrmGarageMaint::CancelClick()
{
    m_towns.Cancel();
    grpEntry->setVisible(false);
    Reload();
}

void TfrmGarageMaint::DeleteClick()
{
    const int garageId = CurrentGarageId();
    // UpdateButtons already disables Delete for shipped towns; MayDelete is still asked before the
    // user sees a prompt.
    if (CurrentRow() < 0 || !m_towns.MayDelete(garageId))
        return;
    // The result to compare with depends on the buttons asked for: OkCancel answers with mrOk.
    if (ConfirmDestructive(QStringLiteral("About to delete record. OK to continue?"), PromptButtons::OkCancel) == mrOk)
        m_towns.Delete(garageId);
    Reload();
}

void TfrmGarageMaint::ZipExit()
{
    const QString zip = edtZip->text().trimmed();
    // Hiding the entry group can also take the focus from this field and lead here; outside an
    // entry no lookup or message is wanted.
    if (zip.isEmpty() || !m_towns.Editing())
        return;
    // Only the city box is passed for filling; the garage name stays as the user typed it.
    if (!FillFromZipCode(*dmPELLOXTbls, zip, cbCity, nullptr, nullptr))
        ShowMessageOk(QStringLiteral("Zip Code Not Found"), mtInformation);
}
