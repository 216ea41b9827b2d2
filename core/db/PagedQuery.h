#pragma once
// A read-only selection of one table for a grid that may hold a million rows, read a
// page at a time by its order's key, so that opening, re-sorting and scrolling cost a page
// and never the whole selection:
//   - Open reads the first page only. When it is not full it holds every row and the count
//     is known; otherwise the count (one COUNT over the selection) is left for RowCount, so
//     that a window can paint its first rows before it is taken. A count taken before of
//     the same where and values is kept while no row was written since (a re-sort, a
//     refresh of an unchanged table cost no count).
//   - A page next to one read before is read by key ("the n rows after this row's sort
//     values and identity"), which the engine answers from the order's index without
//     passing over the rows before it; a page far from every page read is reached by
//     OFFSET from the nearer end of the selection.
//   - At most PagesKept() pages are kept (the least recently used go first), together with
//     the first and last key of every page read, so memory stays bounded however far the
//     grid is scrolled.
//
//   db::PagedQuery list(database, "MAREGT", {"CompanyID", "Control", "Status"});
//   list.SetWhere("CompanyID = ? AND COALESCE(Status, '') <> 'Z'", {companyId});
//   list.SetOrderBy("Status, Control");
//   list.Open();
//   for (int row = 0; row < list.RowCount(); ++row)
//       qDebug() << list.Value(row, 1).toString();
//
// The where text is the caller's own SQL, never built from data: every value goes in
// through the bound values ("?" placeholders, in order). The values are bound in their
// stored forms (a QDate as "yyyy-MM-dd", a bool as 1/0). The order is a list of column
// names, each optionally followed by DESC; the row identity breaks ties. An index on the
// where's equality columns followed by the order's columns lets the engine read a page
// without sorting. Values read are the stored ones (an empty text is a null). Rows that
// other stations add or delete after Open shift the pages read afterwards; the count
// stays as taken until Open (a position past the rows left reads as nothing).

#include <QString>
#include <QStringList>
#include <QVariant>

#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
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

    // Only while closed; an empty where selects every row, an empty order leaves the row
    // identity's order. An order term that is not a column name (with DESC or ASC) throws
    // EDatabaseError.
    void SetWhere(const QString& where, const QVariantList& values = {});
    void SetOrderBy(const QString& orderBy);
    const QString& Where() const { return m_where; }
    const QVariantList& WhereValues() const { return m_whereValues; }
    const QString& OrderBy() const { return m_orderBy; }
    // Rows read at once (at least 1; 50 unless set) and pages kept (at least 2; 16 unless
    // set).
    void SetPageSize(int rows);
    int PageSize() const { return m_pageSize; }
    void SetPagesKept(int pages);
    int PagesKept() const { return m_pagesKept; }

    const QString& TableName() const { return m_table; }
    const QStringList& Columns() const { return m_columns; }
    // The position of a column in Columns() (case-insensitive); -1 when not read.
    int ColumnIndex(const QString& name) const;

    // Reads the first page; throws EDatabaseError.
    void Open();
    void Close();
    bool Active() const { return m_active; }

    // Whether the rows are counted; the rows known without counting (every row when
    // counted, else those of the first page); the count, taken when not yet taken.
    bool Counted() const { return m_count >= 0; }
    int KnownRowCount() const;
    int RowCount();
    // The stored value of a column of a row (its page is read when not kept); an invalid
    // QVariant for a position outside the rows.
    QVariant Value(int row, int column);
    QVariant Value(int row, const QString& column) { return Value(row, ColumnIndex(column)); }
    // The row's identity (the table's row id); -1 outside the rows.
    qint64 RowId(int row);
    // The position of the row with that identity (counted by key when its page is not
    // kept); -1 when it is not selected.
    int RowOf(qint64 rowId);
    // Forgets the pages read, so that the next values are read afresh.
    void Invalidate();
    // Pages read from the table since Open, and pages kept now (tests and measurements).
    int PagesRead() const { return m_pagesRead; }
    int PagesHeld() const { return int(m_pages.size()); }

    // The SELECT of the whole rows (the columns, the where and the order) that the pages
    // come from, for a caller that needs the selection as one result; bind WhereValues().
    QString SelectSql() const;

private:
    struct SortTerm {
        QString column; // quoted
        bool descending = false;
        int at = -1; // its place among the columns read (after Columns() when not one of them)
    };
    // A row's key: its sort values, then its identity.
    using Key = QVariantList;
    // Rows read: their identities and, row after row, the values of the columns read and
    // of the sort columns not among them (Width() values a row).
    struct Rows {
        std::vector<qint64> rowids;
        std::vector<QVariant> values;
        size_t Count() const { return rowids.size(); }
        void PopBack(int width);
        void Reverse(int width);
    };
    struct Page {
        Rows rows;
        std::list<int>::iterator use; // place in m_use
    };
    struct Bounds {
        Key first;
        Key last;
    };
    // A part of the selection: a condition with its values.
    struct Range {
        QString condition;
        QVariantList values;
    };
    // The values a row holds: the columns, then the sort columns not among them.
    int Width() const { return m_width; }
    Key KeyOf(const Rows& rows, size_t row) const;
    QString OrderText(bool reversed) const;
    QString SelectText(const QString& condition, bool reversed, bool offset) const;
    QVariantList Values(const Range& range) const;
    // The ranges after (forward) or before a key, in the order a scan that way meets them.
    std::vector<Range> Beyond(const Key& key, bool forward) const;
    // The whole selection's rows by LIMIT and OFFSET, forward or reversed.
    const QString& ByOffsetText(bool reversed) const;
    // Appends the rows the statement reads (about as many as expected).
    void ReadInto(const QString& sql, const QVariantList& values, Rows& rows, int expected) const;
    Rows ReadByKey(const Key& key, bool forward, int rows) const;
    Rows ReadByOffset(int first, int rows);
    const Page& PageOf(int page);
    void ReadPage(int page);
    void Keep(int page, Rows rows);

    std::shared_ptr<Database> m_database;
    QString m_table;
    QStringList m_columns;
    QString m_selectList; // rowid, the columns, the sort columns
    int m_width = 0;
    QString m_readError; // the message of a failed read
    // The statements by OFFSET (forward, reversed), made once for a where and an order.
    mutable QString m_byOffset[2];
    QString m_where;
    QVariantList m_whereValues;
    QString m_orderBy;
    std::vector<SortTerm> m_sort;
    int m_pageSize = 50;
    int m_pagesKept = 16;
    bool m_active = false;
    int m_firstPageRows = 0;
    int m_count = -1;
    // The last count taken, of which where and values, at which state of the data: an Open
    // of the same selection while the data did not change (a re-sort, a refresh) takes it
    // again instead of counting.
    struct LastCount {
        int count = -1;
        QString where;
        QVariantList values;
        std::pair<qint64, qint64> stamp;
    } m_lastCount;
    std::unordered_map<int, Page> m_pages;
    std::list<int> m_use; // most recently used first
    std::map<int, Bounds> m_bounds; // of every page read since Open or Invalidate
    int m_pagesRead = 0;
};

} // namespace db
