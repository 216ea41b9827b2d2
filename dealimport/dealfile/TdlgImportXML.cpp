/*
 * Shows the staged deals as rows of control number, name, VIN and status, and lets the user pick
 * some for import or deletion. Text lines of quoted "column=value" pairs come in through
 * FillDeals, which reduces each one to a list entry and fills the model with it. The dialog stages
 * and deletes nothing itself: the two actions pass control numbers to the callbacks chooseDeals
 * and deleteDeal, then update the model. The status text in a row is the only record of what was
 * done with it, so FillDeals, which starts each row afresh, also forgets that.
 */
#include "TdlgImportXML.h"

#include "TCommaText.h"
#include "ui/TextRowsModel.h"

#include <QAction>
#include <QHeaderView>
#include <QToolBar>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The order must match both the header texts given to the model and the texts FillDeals puts in a
// row, as cells are addressed by these numbers.
enum Column { ColControl, ColName, ColVin, ColStatus };

// These texts are shown to the user and also compared as state in ImportSelected, so a cell must
// hold exactly one of them.
const QString Available = QStringLiteral("Available");
const QString Pending = QStringLiteral("Pending");
const QString Successful = QStringLiteral("Successful");
const QString Failed = QStringLiteral("Failed");

// The values of the quoted pairs, by position.
QStringList PairValues(const QString& line)
{
    QStringList values;
    for (const QString& item : CommaTextItems(line)) {
        // Only the first "=" separates, so "VehVIN=A=B" gives "A=B". An item without one still
        // adds an empty value, which keeps the later positions in place.
        const qsizetype equals = item.indexOf(u'=');
        values << (equals >= 0 ? item.mid(equals + 1) : QString());
    }
    return values;
}

// The separator appears only between two non-empty parts, so a company with just a last name gets
// no trailing comma.
QString JoinName(const QString& first, const QString& second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + QStringLiteral(", ") + second;
}

} // namespace

// Values are taken by position, not by column name, so the line must follow the default order of
// ImportDialogSelection; another selection would put other columns into name and VIN. Owner type
// "L", in either case, takes the lessee's name from positions 5 and 6, any other type the owner's
// from 3 and 4.
TDealListEntry TDealListEntry::FromLine(const QString& line)
{
    const QStringList values = PairValues(line);
    // Positions count from 1, and one past the end gives an empty text: a line of six pairs leaves
    // the VIN empty.
    const auto at = [&values](int position) { return position <= values.size() ? values.at(position - 1) : QString(); };
    TDealListEntry entry;
    entry.control = at(1);
    if (at(2).compare(QLatin1String("L"), Qt::CaseInsensitive) == 0) {
        entry.name = JoinName(at(5), at(6));
        // Cuts from the first " LSE" on, including what was joined after it: "SMITH LSE, JOHN"
        // becomes "SMITH". The match is case-sensitive.
        const qsizetype lse = entry.name.indexOf(QLatin1String(" LSE"));
        if (lse >= 0)
            entry.name.truncate(lse);
    } else {
        entry.name = JoinName(at(3), at(4));
    }
    entry.vin = at(7);
    return entry;
}

TdlgImportXML::TdlgImportXML(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgImportXML"));
    setWindowTitle(QStringLiteral("Import Registration"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QToolBar(this);
    actImport = tools->addAction(QStringLiteral("Import"));
    actImport->setToolTip(QStringLiteral("Import the selected import registrations"));
    actDelete = tools->addAction(QStringLiteral("Delete"));
    actDelete->setToolTip(QStringLiteral("Delete the selected import registrations"));
    actHelp = tools->addAction(QStringLiteral("Help"));
    actHelp->setToolTip(QStringLiteral("Instructions for import registration operations"));
    // There is nothing behind it: no help file is shipped.
    actHelp->setEnabled(false);
    actExit = tools->addAction(QStringLiteral("Exit"));
    actExit->setToolTip(QStringLiteral("Exit import registration function"));
    layout->addWidget(tools);
    lvImport = new QTreeView(this);
    lvImport->setObjectName(QStringLiteral("lvImport"));
    lvImport->setRootIsDecorated(false);
    lvImport->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvImport->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_deals = new TextRowsModel({QStringLiteral("Control"), QStringLiteral("Name"), QStringLiteral("VIN"),
                                 QStringLiteral("Status")},
                                lvImport);
    lvImport->setModel(m_deals);
    lvImport->setColumnWidth(ColControl, 60);
    lvImport->setColumnWidth(ColName, 204);
    lvImport->setColumnWidth(ColVin, 155);
    lvImport->header()->setStretchLastSection(true);
    layout->addWidget(lvImport);
    resize(560, 360);
    connect(actImport, &QAction::triggered, this, &TdlgImportXML::ImportSelected);
    connect(actDelete, &QAction::triggered, this, &TdlgImportXML::DeleteSelected);
    connect(actExit, &QAction::triggered, this, &QDialog::accept);
}

void TdlgImportXML::FillDeals(const QStringList& lines)
{
    QList<TextRowsModel::Row> rows;
    for (const QString& line : lines) {
        const TDealListEntry entry = TDealListEntry::FromLine(line);
        rows.append({{entry.control, entry.name, entry.vin, Available}});
    }
    m_deals->SetRows(std::move(rows));
}

// The selected rows in the order they were selected.
QList<int> TdlgImportXML::SelectedRows() const
{
    QList<int> rows;
    // Asking for one column gives one index per selected row instead of one per cell.
    for (const QModelIndex& index : lvImport->selectionModel()->selectedRows(ColControl))
        rows << index.row();
    return rows;
}

void TdlgImportXML::ImportSelected()
{
    QStringList controls;
    QList<int> collected;
    for (int row : SelectedRows()) {
        // A deal already handed over is passed by, so selecting it again does not add its control
        // number a second time.
        if (m_deals->Text(row, ColStatus) == Successful)
            continue;
        m_deals->SetText(row, ColStatus, Pending);
        collected << row;
        controls << m_deals->Text(row, ColControl);
    }
    if (!controls.isEmpty() && chooseDeals)
        chooseDeals(controls);
    for (int row = 0; row < m_deals->rowCount(); ++row) {
        if (m_deals->Text(row, ColStatus) == Pending)
            m_deals->SetText(row, ColStatus, collected.contains(row) ? Successful : Failed);
    }
}

// The rows left keep their texts; the deleted ones were the selection, so nothing stays
// selected.
void TdlgImportXML::DeleteSelected()
{
    // The row numbers stay valid through the loop because the model is rebuilt only after the last
    // deleteDeal call.
    const QList<int> selected = SelectedRows();
    for (int row : selected)
        if (deleteDeal)
            deleteDeal(m_deals->Text(row, ColControl));
    if (selected.isEmpty())
        return;
    QList<TextRowsModel::Row> kept;
    for (int row = 0; row < m_deals->rowCount(); ++row) {
        if (selected.contains(row))
            continue;
        TextRowsModel::Row next;
        // Copies the status along with the other columns, so a kept row marked Successful is still
        // skipped by a later import.
        for (int column = 0; column < m_deals->columnCount(); ++column)
            next.texts << m_deals->Text(row, column);
        kept.append(std::move(next));
    }
    m_deals->SetRows(std::move(kept));
}
