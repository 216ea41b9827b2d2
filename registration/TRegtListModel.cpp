/*
 * Shows a company's registrations as a read-only table that reads its rows through a paged query.
 * Rebuild sets the filter and the order, opens the query and publishes the rows known so far;
 * CountRows later adds the rest. The views go by m_rows, not by the query's own count, so each
 * change of m_rows is wrapped in the matching model signals. Cells are fetched from the query when
 * a view asks for them, and row ids let callers find a row again after its position has changed.
 */
#include "TRegtListModel.h"

#include "db/Database.h"
#include "db/PagedQuery.h"
#include "db/Query.h"
#include "records/RegtCodes.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QStyle>

namespace {

// The subquery in WhereText spells the table name out, so a change here has to be made there too.
const QString RegtTable = QStringLiteral("MAREGT");

// Every row of the company; unless all are shown, the complete ones only on the day
// their status was set. Those are found once through the status and date index, so that
// passing over the complete rows of earlier days needs only the sort's index, never the
// rows themselves.
QString WhereText(bool showAll)
{
    // The placeholders must match the values Rebuild passes: one with showAll, otherwise three, in
    // the order company, company, day. COALESCE keeps rows without a status, which a plain
    // comparison with NULL would drop.
    QString where = QStringLiteral("CompanyID = ?");
    if (!showAll)
        where += QStringLiteral(" AND (COALESCE(Status, '') <> 'Z' OR rowid IN (SELECT rowid FROM MAREGT "
                                "WHERE CompanyID = ? AND Status = 'Z' AND StatDate = ?))");
    return where;
}

} // namespace

const QStringList& TRegtListModel::ListColumns()
{
    static const QStringList columns = {
        QStringLiteral("CompanyID"),  QStringLiteral("Control"), QStringLiteral("TransDesc"),
        QStringLiteral("StatusText"), QStringLiteral("Status"),  QStringLiteral("Selected"),
        QStringLiteral("PlateNo"),    QStringLiteral("Errors"),  QStringLiteral("TransType"),
        QStringLiteral("FullName"),
    };
    return columns;
}

const std::vector<TRegtListModel::GridColumn>& TRegtListModel::GridColumns()
{
    // Each field must also be in ListColumns, because the constructor looks up its position among
    // the query's columns.
    static const std::vector<GridColumn> columns = {
        {"Control", 14, "Control"}, {"TransDesc", 18, "Transaction Type"}, {"StatusText", 12, "Status"},
        {"FullName", 48, "Name"},   {"PlateNo", 11, "Plate"},               {"Errors", 11, "Messages"},
    };
    return columns;
}

// Turns a header column into a sort: column 3 (FullName) gives SortByName, column 4 (PlateNo)
// SortByPlate. Other columns and positions outside the grid fall back to SortByControl; SortByDate
// has no column here.
int TRegtListModel::SortForColumn(int column)
{
    const auto& columns = GridColumns();
    if (column < 0 || column >= int(columns.size()))
        return SortByControl;
    const QLatin1StringView field(columns[size_t(column)].field);
    if (field == RegtColumn::FullName)
        return SortByName;
    if (field == RegtColumn::PlateNo)
        return SortByPlate;
    return SortByControl;
}

QString TRegtListModel::SortOrder(int sort)
{
    switch (sort) {
    case SortByControl:
        return QStringLiteral("Status, Control");
    case SortByName:
        return QStringLiteral("Status, FullName");
    case SortByPlate:
        return QStringLiteral("Status, PlateNo");
    case SortByDate:
        return QStringLiteral("Status, ProcDate");
    // An unknown sort gives an empty order text, which Rebuild hands to the query as it is.
    default:
        return QString();
    }
}

QString TRegtListModel::SortText(int sort)
{
    switch (sort) {
    case SortByControl:
        return QStringLiteral("Sort by Control");
    case SortByName:
        return QStringLiteral("Sort by Names");
    case SortByPlate:
        return QStringLiteral("Sort by Plate");
    case SortByDate:
        return QStringLiteral("Sort by Date");
    default:
        return QString();
    }
}

TRegtListModel::TRegtListModel(std::shared_ptr<db::Database> database, QObject* parent)
    : QAbstractTableModel(parent), m_database(std::move(database)),
      m_query(std::make_unique<db::PagedQuery>(m_database, RegtTable, ListColumns()))
{
    // Positions are looked up once, in the order of GridColumns, so that data() can go from a view
    // column to a query column without a search by name for each cell.
    for (const GridColumn& column : GridColumns())
        m_gridColumns.push_back(m_query->ColumnIndex(QString::fromLatin1(column.field)));
    m_selectedColumn = m_query->ColumnIndex(QStringLiteral("Selected"));
}

TRegtListModel::~TRegtListModel() = default;

void TRegtListModel::Rebuild(int companyId, bool showAll, const QDate& today, int sort)
{
    beginResetModel();
    try {
        m_query->Close();
        QVariantList values{companyId};
        // For company 7 the values are 7, 7 and the day; with showAll just 7.
        if (!showAll)
            values << companyId << today;
        m_query->SetWhere(WhereText(showAll), values);
        m_query->SetOrderBy(SortOrder(sort));
        m_query->Open();
    } catch (...) {
        // The reset must be ended on failure as well, or the views would stay in the middle of it.
        // They see an empty list, and the caller gets the error.
        m_rows = 0;
        endResetModel();
        throw;
    }
    // May be fewer rows than the query will yield; the full count is left for later so that the
    // first rows can show at once.
    m_rows = m_query->KnownRowCount();
    endResetModel();
    if (!m_query->Counted())
        QMetaObject::invokeMethod(this, &TRegtListModel::CountRows, Qt::QueuedConnection);
}

// Grows the model to the full row count and returns the rows now published. It can run from the
// event queue or directly from RowOf, and running it again without new rows changes nothing.
int TRegtListModel::CountRows()
{
    // The queued call may arrive after Clear has closed the query.
    if (!m_query->Active())
        return 0;
    const int count = m_query->RowCount();
    if (count > m_rows) {
        // The last index is inclusive: going from 200 to 350 rows announces rows 200 to 349.
        beginInsertRows(QModelIndex(), m_rows, count - 1);
        m_rows = count;
        endInsertRows();
    }
    return m_rows;
}

void TRegtListModel::Clear()
{
    beginResetModel();
    m_query->Close();
    m_rows = 0;
    endResetModel();
}

bool TRegtListModel::IsOpen() const
{
    return m_query->Active();
}

// A separate query with the list's own SQL and values, so that the caller can run through the
// selection without moving the model's pages. Parameters are bound by position, counted from 0.
std::unique_ptr<db::Query> TRegtListModel::SelectionQuery() const
{
    auto query = std::make_unique<db::Query>(m_database, m_query->SelectSql());
    const QVariantList& values = m_query->WhereValues();
    for (int i = 0; i < values.size(); ++i)
        query->SetParam(i, values.at(i));
    return query;
}

QString TRegtListModel::Text(int row, const QString& column) const
{
    return m_query->Value(row, column).toString();
}

bool TRegtListModel::IsRowSelected(int row) const
{
    return m_query->Value(row, m_selectedColumn).toInt() != 0;
}

int TRegtListModel::CompanyId(int row) const
{
    return m_query->Value(row, QStringLiteral("CompanyID")).toInt();
}

qint64 TRegtListModel::RowId(int row) const
{
    return m_query->RowId(row);
}

// The query can find a row the views have not been told of yet. The rows are then counted first,
// so that the position returned is valid in the model; one still beyond the end becomes -1, and a
// negative answer passes through.
int TRegtListModel::RowOf(qint64 rowId)
{
    const int row = m_query->RowOf(rowId);
    if (row >= m_rows)
        CountRows();
    return row < m_rows ? row : -1;
}

int TRegtListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so any valid parent gets 0, as Qt's models require.
    return parent.isValid() ? 0 : m_rows;
}

int TRegtListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(GridColumns().size());
}

QVariant TRegtListModel::data(const QModelIndex& index, int role) const
{
    // Guards the m_gridColumns lookup and keeps the query from being asked for unpublished rows.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_query->Value(index.row(), m_gridColumns[size_t(index.column())]).toString();
    case Qt::BackgroundRole:
        // The mark comes from the row's Selected column, not from the view's own selection.
        if (IsRowSelected(index.row()))
            return QBrush(QColor(Qt::cyan)); // aqua
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TRegtListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& column = GridColumns()[size_t(section)];
    const QString field = QString::fromLatin1(column.field);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromLatin1(column.title);
    case Qt::DecorationRole:
        // The sortable columns carry the sort arrow.
        if (field == QLatin1String("Control") || field == QLatin1String("FullName") ||
            field == QLatin1String("PlateNo"))
            return QApplication::style()->standardIcon(QStyle::SP_ArrowDown);
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags TRegtListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // read-only
}

int TRegtListModel::PagesRead() const
{
    return m_query->PagesRead();
}
