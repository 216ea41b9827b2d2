#pragma once
// A read-only selection of one table for a grid that may hold tens of thousands of rows:
// Open reads only the identities of the selected rows, in order; the columns of a row
// are read when it is first asked for, together with the rest of its page (PageSize rows
// of the order around it), by identity. So opening and re-sorting cost one pass over the
// selected rows' keys, and scrolling costs one small read per page.
//
//   db::PagedQuery list(database, "MAREGT", {"CompanyID", "Control", "Status"});
//   list.SetWhere("CompanyID = ? AND COALESCE(Status, '') <> 'Z'", {companyId});
//   list.SetOrderBy("Status, Control");
//   list.Open();
//   for (int row = 0; row < list.RowCount(); ++row)
//       qDebug() << list.Value(row, 1).toString();
//
// The where and order texts are the caller's own SQL, never built from data: every
// value goes in through the bound values ("?" placeholders, in order). The values are
// bound in their stored forms (a QDate as "yyyy-MM-dd", a bool as 1/0). Values read are
// the stored ones (an empty text is a null). A row that another station deleted after
// Open reads as nulls. Pages read are kept until Close, Open or Invalidate.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

class Database;

class PagedQuery {
public:
    // The table and the columns read (names as in the table; quoted when used).
    PagedQuery(std::shared_ptr<Database> database, const QString& table, const QStringList& columns);
    ~PagedQuery();
    PagedQuery(const PagedQuery&) = delete;
    PagedQuery& operator=(const PagedQuery&) = delete;

    // Only while closed; an empty where selects every row, an empty order leaves the
    // engine's order (then the row identity).
    void SetWhere(const QString& where, const QVariantList& values = {});
    void SetOrderBy(const QString& orderBy);
    const QString& Where() const { return m_where; }
    const QVariantList& WhereValues() const { return m_whereValues; }
    const QString& OrderBy() const { return m_orderBy; }
    // Rows read at once (at least 1; 200 unless set).
    void SetPageSize(int rows);
    int PageSize() const { return m_pageSize; }

    const QString& TableName() const { return m_table; }
    const QStringList& Columns() const { return m_columns; }
    // The position of a column in Columns() (case-insensitive); -1 when not read.
    int ColumnIndex(const QString& name) const;

    // Reads the identities of the selected rows in order; throws EDatabaseError.
    void Open();
    void Close();
    bool Active() const { return m_active; }

    int RowCount() const { return int(m_rowids.size()); }
    // The stored value of a column of a row (its page is read when not read yet); an
    // invalid QVariant for a position outside the rows.
    QVariant Value(int row, int column);
    QVariant Value(int row, const QString& column) { return Value(row, ColumnIndex(column)); }
    // The row's identity (the table's row id); -1 outside the rows.
    qint64 RowId(int row) const;
    // The position of the row with that identity; -1 when it is not selected.
    int RowOf(qint64 rowId) const;
    // Forgets the pages read, so that the next values are read afresh.
    void Invalidate();
    // Pages read from the table since Open (tests and measurements).
    int PagesRead() const { return m_pagesRead; }

    // The SELECT of the whole rows (the columns, the where and the order) that Open pages
    // through, for a caller that needs the selection as one result; bind WhereValues().
    QString SelectSql() const;

private:
    void ReadPage(int page);

    std::shared_ptr<Database> m_database;
    QString m_table;
    QStringList m_columns;
    QString m_where;
    QVariantList m_whereValues;
    QString m_orderBy;
    int m_pageSize = 200;
    bool m_active = false;
    std::vector<qint64> m_rowids;
    mutable QHash<qint64, int> m_positions; // built on the first RowOf
    std::unordered_map<int, std::vector<QVariantList>> m_pages; // page number -> rows
    int m_pagesRead = 0;
};

} // namespace db
