/*
 * Keeps the row count a view sees in step with a PagedQuery, which does the reading. Rebuild
 * closes the query, gives it the selection and order, opens it again and shows the rows known so
 * far; CountRows later extends m_rows to the full count. Value, RowId and data check their row
 * against m_rows, so painting stays within rows the query already knows and does not set off a
 * count. Lookups by identity or value may call CountRows themselves and so insert rows into the
 * view.
 */
#include "db/PagedListModel.h"

#include "db/Database.h"
#include "db/PagedQuery.h"
#include "db/SqlDialect.h"

#include <QSqlQuery>

#include <algorithm>

namespace db {

namespace {

// Repeated names are dropped ignoring case, matching how PagedQuery::ColumnIndex finds them: with
// "Status" in the grid and "status" among the further fields, one column is read and both
// spellings reach it.
QStringList FieldsRead(const std::vector<PagedListModel::Column>& columns, const QStringList& moreFields)
{
    QStringList fields;
    for (const PagedListModel::Column& column : columns)
        if (!fields.contains(column.field, Qt::CaseInsensitive))
            fields << column.field;
    for (const QString& field : moreFields)
        if (!fields.contains(field, Qt::CaseInsensitive))
            fields << field;
    return fields;
}

} // namespace

// The query is built from the members, not the parameters, which have been moved from by then;
// this relies on m_database and m_columns being declared before m_query.
PagedListModel::PagedListModel(std::shared_ptr<Database> database, const QString& table, std::vector<Column> columns,
                               const QStringList& moreFields, QObject* parent)
    : QAbstractTableModel(parent), m_database(std::move(database)), m_columns(std::move(columns)),
      m_query(std::make_unique<PagedQuery>(m_database, table, FieldsRead(m_columns, moreFields)))
{
    for (const Column& column : m_columns)
        m_at.push_back(m_query->ColumnIndex(column.field));
}

PagedListModel::~PagedListModel() = default;

void PagedListModel::Rebuild(const QString& where, const QVariantList& values, const QString& orderBy)
{
    beginResetModel();
    try {
        // Must come first: SetWhere and SetOrderBy throw while the query is open.
        m_query->Close();
        m_query->SetWhere(where, values);
        m_query->SetOrderBy(orderBy);
        m_query->Open();
    } catch (...) {
        // An order that does not parse or a failed read ends here. The reset begun above still has
        // to be ended, now with no rows, before the error goes on to the caller.
        m_query->Close();
        m_rows = 0;
        endResetModel();
        throw;
    }
    m_rows = m_query->KnownRowCount();
    endResetModel();
    // If the list is cleared before the queued call arrives, CountRows finds the query inactive
    // and does nothing; if it is rebuilt, the call counts the new selection.
    if (!m_query->Counted())
        QMetaObject::invokeMethod(this, &PagedListModel::CountRows, Qt::QueuedConnection);
}

void PagedListModel::Clear()
{
    beginResetModel();
    m_query->Close();
    m_rows = 0;
    endResetModel();
}

bool PagedListModel::IsOpen() const
{
    return m_query->Active();
}

int PagedListModel::CountRows()
{
    if (!m_query->Active())
        return 0;
    const int count = m_query->RowCount();
    // With 100 rows shown and a count of 250, rows 100 to 249 are announced as inserted. The query
    // remembers its count, so a further call inserts nothing.
    if (count > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, count - 1);
        m_rows = count;
        endInsertRows();
    }
    return m_rows;
}

void PagedListModel::Reread()
{
    // Only the pages are dropped; the count stays, so m_rows still holds. The signal makes the
    // view ask for its cells again, and pages are read as those calls need them.
    m_query->Invalidate();
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

QVariant PagedListModel::Value(int row, const QString& field) const
{
    if (row < 0 || row >= m_rows)
        return QVariant();
    return m_query->Value(row, field);
}

qint64 PagedListModel::RowId(int row) const
{
    if (row < 0 || row >= m_rows)
        return -1;
    return m_query->RowId(row);
}

int PagedListModel::RowOf(qint64 rowId)
{
    const int row = m_query->RowOf(rowId);
    // The query can place a row beyond those the view knows; the count brings it into the model
    // before its number is handed out.
    if (row >= m_rows)
        CountRows();
    return row < m_rows ? row : -1;
}

int PagedListModel::RowWhere(const QString& field, const QVariant& value)
{
    // A null is turned away because "= ?" matches no row for it.
    if (!m_query->Active() || m_query->ColumnIndex(field) < 0 || value.isNull())
        return -1;
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ")
                      .arg(SqlDialect::RowId(), SqlDialect::Quote(m_query->TableName()));
    // The parentheses keep an OR in the selection's text from bypassing the added condition. Its
    // placeholders come first in the statement, so its values are bound before the one searched
    // for.
    if (!m_query->Where().isEmpty())
        sql += QLatin1Char('(') + m_query->Where() + QStringLiteral(") AND ");
    sql += SqlDialect::Quote(field) + QStringLiteral(" = ? LIMIT 1");
    QVariantList values = m_query->WhereValues();
    values << SqlDialect::BindableValue(value);
    QSqlQuery& query = m_database->Prepare(sql);
    m_database->Run(query, values,
                    QStringLiteral("Cannot read rows of %1").arg(m_query->TableName()));
    const qint64 rowId = query.next() ? query.value(0).toLongLong() : -1;
    query.finish();
    return rowId < 0 ? -1 : RowOf(rowId);
}

int PagedListModel::RowToKeep(qint64 rowId, int row)
{
    const int kept = rowId >= 0 ? RowOf(rowId) : -1;
    if (kept >= 0)
        return kept;
    // If the identity is gone, row 150 with 120 rows left gives 119; the rows are counted first
    // when the place lies beyond those known.
    row = std::max(0, row);
    if (row >= m_rows)
        CountRows();
    return m_rows > 0 ? std::min(row, m_rows - 1) : -1;
}

int PagedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int PagedListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PagedListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole) {
        const Column& column = m_columns[size_t(index.column())];
        const QVariant value = m_query->Value(index.row(), m_at[size_t(index.column())]);
        return column.text ? column.text(value, index.row()) : value.toString();
    }
    return m_look ? m_look(index.row(), role) : QVariant();
}

QVariant PagedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_columns[size_t(section)].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PagedListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // read-only
}

int PagedListModel::PagesRead() const
{
    return m_query->PagesRead();
}

int PagedListModel::PagesHeld() const
{
    return m_query->PagesHeld();
}

} // namespace db
