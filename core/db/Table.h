#pragma once
// A named table of a folder's database, navigated in the order of an index:
//
//   db::Table RegtTbl(db::Database::ForFolder(dataFolder), "MAREGT");
//   RegtTbl.SetIndexFieldNames("CompanyID;Control");
//   RegtTbl.SetMasterSource(&CompanyMainTbl, "CompanyId");
//   RegtTbl.Open();
//
// Opening a table that does not exist raises EDatabaseError TableNotFound (the signal to
// create it). The row set is the ordered list of the row identities and key values of
// the rows inside the range, the master link and the filter; row data are fetched in
// pages as the current row moves, so a table of any size opens and scrolls cheaply.
// Posting writes only the changed columns and moves the row to its place in the order
// without reading the row set again; changes by other stations are seen on Refresh.
//
// Edit takes the row's lock (RecordLocks); Post, Cancel and Close give it back. Each
// Post commits at once unless a job Transaction is open.

#include "db/DataSet.h"
#include "db/FilterCondition.h"
#include "db/TableDef.h"

#include <QHash>
#include <unordered_map>

namespace db {

class Table : public DataSet {
public:
    Table(std::shared_ptr<Database> database, const QString& tableName);
    ~Table() override;

    const QString& TableName() const { return m_tableName; }
    // Only while closed.
    void SetTableName(const QString& tableName);
    // The layout of the open table.
    const TableDef& Def() const { return m_def; }

    // The order: a secondary index by its logical name ("" = the primary key), or a list
    // of fields ("CompanyID;Control", always case-sensitive). Setting one clears the
    // other and any range; an open table stays on its current row.
    void SetIndexName(const QString& name);
    const QString& IndexName() const { return m_indexName; }
    void SetIndexFieldNames(const QString& names);
    const QString& IndexFieldNames() const { return m_indexFieldNames; }
    // The fields of the current order.
    QStringList IndexFields() const;

    // Searches on the fields of the current order (the first values.size() of them).
    // FindKey goes to the first row whose key starts with the values (false and no move
    // when there is none); FindNearest to the first row whose key is at or after them.
    bool FindKey(const QVariantList& values);
    void FindNearest(const QVariantList& values);
    // The set-key state: set the order fields through FieldByName, then GotoKey or
    // GotoNearest.
    void SetKey();
    bool GotoKey();
    void GotoNearest();

    // Limits the rows to those whose key (on the current order's first fields) lies
    // between start and end, both included; goes to the first row.
    void SetRange(const QVariantList& start, const QVariantList& end);
    void CancelRange();

    // Column conditions (combined with AND) applied while Filtered() is on, together with
    // the record predicate.
    void SetFilter(const std::vector<FilterCondition>& conditions);

    // The stored values of the named columns of every row of the row set, in its order,
    // read without fetching the rows whole; a row another station deleted since the row
    // set was read is left out. The table stays where it is.
    std::vector<QVariantList> RowSetValues(const QStringList& names);

    // Makes this table a detail of master: it shows only the rows whose first order
    // fields equal the master's fields (names separated by ";") on the master's current
    // row, and follows the master's moves. nullptr ends the link.
    void SetMasterSource(DataSet* master, const QString& masterFields);

protected:
    bool CanModify() const override { return true; }
    void OpenCursor() override;
    void CloseCursor() override;
    int CursorRowCount() const override { return int(m_rowids.size()); }
    void LoadRow(int position, Row& row) override;
    Bookmark CursorBookmark(int position) const override { return m_rowids[position]; }
    int CursorPosition(Bookmark bookmark) const override;
    std::vector<int> CursorLocate(const std::vector<Field*>& fields, const QVariantList& stored,
                                  LocateOptions options) override;
    void CursorRefresh() override;
    void CursorKeep(const std::vector<bool>& keep) override;
    void CursorBeginEdit(int position, Row& row) override;
    void CursorEndEdit(int position) override;
    int CursorPost(int position, Row& row, bool inserting, const std::vector<bool>& changed) override;
    void CursorDelete(int position) override;
    void InitNewRow(Row& row) override;
    void MasterChanged() override;

private:
    struct OrderColumn {
        int column;
        bool caseInsensitive;
    };

    void ResolveOrder();
    void BuildWhere();
    void FetchKeyset();
    void Reorder();
    // Drops the range and rebuilds the row set, keeping the current row where it stays.
    void DropRangeAndRebuild(bool resolveOrder);
    // The set-key buffer's values in index order, up to the last one that was set.
    QVariantList KeyBufferValues() const;
    void FetchRows(const std::vector<qint64>& rowids);
    bool IsMember(qint64 rowid);
    QVariantList MasterValues() const;
    QString LockKey(const Row& row, qint64 rowid) const;
    void ReleaseLock();
    // Index of the first entry whose key is not below the (partial) key; with rowid >= 0
    // the row identity breaks ties.
    int LowerBound(const QVariantList& key, qint64 rowid) const;
    int CompareEntry(int entry, const QVariantList& key, qint64 rowid) const;
    QVariantList StoredKey(const QVariantList& values) const;
    QVariantList KeyOfRow(const Row& row) const;
    void InsertEntry(int at, qint64 rowid, const QVariantList& key);
    void EraseEntry(int at);
    // The column's name as the engine's SQL quotes it.
    const QString& Column(int index) const;
    QString OrderTerm(int orderIndex) const;
    // Lexicographic bound on the first values.size() order fields (>= or <=).
    QString TupleBound(const QVariantList& values, bool lower, QVariantList& binds) const;
    int RowIdAliasColumn() const;

    QString m_tableName;
    TableDef m_def;
    QString m_indexName;
    QString m_indexFieldNames;
    std::vector<OrderColumn> m_order;
    bool m_orderUnique = false;

    bool m_ranged = false;
    QVariantList m_rangeStart;
    QVariantList m_rangeEnd;
    std::vector<FilterCondition> m_filter;
    QStringList m_masterFields;
    QVariantList m_masterValues;

    QString m_where; // without "WHERE"; empty when every row belongs
    QVariantList m_whereValues;
    QString m_memberSql; // whether a row of the table belongs to the row set
    // The INSERT of each set of given columns ('1' per column given), made once per layout.
    QHash<QByteArray, QString> m_insertSql;
    QString m_columnList;
    QStringList m_quotedColumns; // per column of the open table

    std::vector<qint64> m_rowids;   // the row set in order
    // m_order.size() key values per row; a list, as an import deletes row after row from
    // the front, which a list does without moving the rest.
    QList<QVariant> m_keys;
    std::unordered_map<qint64, Row> m_rows; // fetched rows by identity
    int m_lastLoaded = -1;
    QString m_lockKey;              // the lock held while editing
};

} // namespace db
