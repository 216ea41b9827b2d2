#include "db/PagedQuery.h"

#include "db/Currency.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/SqlDialect.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>

namespace db {

PagedQuery::PagedQuery(std::shared_ptr<Database> database, const QString& table, const QStringList& columns)
    : m_database(std::move(database)), m_table(table), m_columns(columns)
{
}

PagedQuery::~PagedQuery() = default;

void PagedQuery::SetWhere(const QString& where, const QVariantList& values)
{
    if (m_active)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Cannot change an open selection"));
    m_where = where;
    m_whereValues.clear();
    for (const QVariant& value : values)
        m_whereValues << SqlDialect::BindableValue(value);
}

void PagedQuery::SetOrderBy(const QString& orderBy)
{
    if (m_active)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Cannot change an open selection"));
    m_orderBy = orderBy;
}

void PagedQuery::SetPageSize(int rows)
{
    m_pageSize = std::max(1, rows);
    m_pages.clear();
}

int PagedQuery::ColumnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString PagedQuery::SelectSql() const
{
    QStringList quoted;
    for (const QString& column : m_columns)
        quoted << SqlDialect::Quote(column);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), SqlDialect::Quote(m_table));
    if (!m_where.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_where;
    sql += QStringLiteral(" ORDER BY ") +
           (m_orderBy.isEmpty() ? SqlDialect::RowId() : m_orderBy + QStringLiteral(", ") + SqlDialect::RowId());
    return sql;
}

void PagedQuery::Open()
{
    Close();
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(SqlDialect::RowId(), SqlDialect::Quote(m_table));
    if (!m_where.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_where;
    // The row identity breaks ties, so that the same rows come in the same order.
    sql += QStringLiteral(" ORDER BY ") +
           (m_orderBy.isEmpty() ? SqlDialect::RowId() : m_orderBy + QStringLiteral(", ") + SqlDialect::RowId());
    QSqlQuery& query = m_database->Prepare(sql);
    m_database->Run(query, m_whereValues, QStringLiteral("Cannot open the selection of %1").arg(m_table));
    while (query.next())
        m_rowids.push_back(query.value(0).toLongLong());
    query.finish();
    m_active = true;
}

void PagedQuery::Close()
{
    m_active = false;
    m_rowids.clear();
    m_positions.clear();
    m_pages.clear();
    m_pagesRead = 0;
}

qint64 PagedQuery::RowId(int row) const
{
    if (row < 0 || row >= RowCount())
        return -1;
    return m_rowids[size_t(row)];
}

int PagedQuery::RowOf(qint64 rowId) const
{
    if (m_positions.isEmpty() && !m_rowids.empty()) {
        m_positions.reserve(int(m_rowids.size()));
        for (int i = 0; i < int(m_rowids.size()); ++i)
            m_positions.insert(m_rowids[size_t(i)], i);
    }
    return m_positions.value(rowId, -1);
}

void PagedQuery::Invalidate()
{
    m_pages.clear();
}

QVariant PagedQuery::Value(int row, int column)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= m_columns.size())
        return QVariant();
    const int page = row / m_pageSize;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        ReadPage(page);
        it = m_pages.find(page);
    }
    const QVariantList& values = it->second[size_t(row - page * m_pageSize)];
    return values.isEmpty() ? QVariant() : values.at(column);
}

void PagedQuery::ReadPage(int page)
{
    const int first = page * m_pageSize;
    const int count = std::min(m_pageSize, RowCount() - first);
    QStringList quoted;
    for (const QString& column : m_columns)
        quoted << SqlDialect::Quote(column);
    QStringList marks;
    QVariantList ids;
    for (int i = 0; i < count; ++i) {
        marks << QStringLiteral("?");
        ids << m_rowids[size_t(first + i)];
    }
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                            .arg(SqlDialect::RowId(), quoted.join(QStringLiteral(", ")), SqlDialect::Quote(m_table),
                                 marks.join(QStringLiteral(", ")));
    QHash<qint64, QVariantList> byId;
    {
        QSqlQuery& query = m_database->Prepare(sql);
        m_database->Run(query, ids, QStringLiteral("Cannot read rows of %1").arg(m_table));
        while (query.next()) {
            QVariantList values;
            values.reserve(m_columns.size());
            for (int c = 0; c < m_columns.size(); ++c)
                values << query.value(c + 1);
            byId.insert(query.value(0).toLongLong(), std::move(values));
        }
        query.finish();
    }
    std::vector<QVariantList> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        rows[size_t(i)] = byId.value(m_rowids[size_t(first + i)]); // empty: deleted since Open
    m_pages.emplace(page, std::move(rows));
    ++m_pagesRead;
}

} // namespace db
