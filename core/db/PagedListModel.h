#pragma once
// A read-only grid's rows, read a page at a time through db::PagedQuery, so that a list
// window over a table of a million rows opens, re-sorts and scrolls at the cost of a page
// and holds a bounded number of rows however far it is scrolled. A selection longer than
// its first page shows that page first; the rest are counted by a queued call once the
// window has painted (or at once when a caller needs them: CountRows, a row found beyond).
// Clear (or the model's end) gives back every row read.
//
//   db::PagedListModel items(database, "MAIDET",
//                            {{"Status", "IvStat", statusText}, {"Serial", "IvSerial"}},
//                            {"IvDetailID"});
//   items.Rebuild("IvMasterID = ?", {masterId}, "IvDetailID");
//   view->setModel(&items);
//
// Each grid column shows one column of the table, as its stored value's text or through
// the column's text function. The where text and the order follow PagedQuery's rules:
// the caller's own SQL with bound values, the order a list of column names.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Database;
class PagedQuery;

class PagedListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString title;
        QString field;
        // The text shown for the stored value of a row (the row's other values through
        // Value); the value's own text when not set.
        std::function<QString(const QVariant& value, int row)> text = {};
    };
    // What a row shows besides its texts (a background, a foreground) for a role; an
    // invalid value for none.
    using RowLook = std::function<QVariant(int row, int role)>;

    // The table, the grid columns, and further columns read for the caller (Value).
    PagedListModel(std::shared_ptr<Database> database, const QString& table, std::vector<Column> columns,
                   const QStringList& moreFields = {}, QObject* parent = nullptr);
    ~PagedListModel() override;

    // Reads the selection afresh (the view is reset); throws EDatabaseError, leaving the
    // model empty.
    void Rebuild(const QString& where, const QVariantList& values, const QString& orderBy);
    // Drops the rows and every page read (the list is closed).
    void Clear();
    bool IsOpen() const;
    // Counts the rows when they are not counted yet (the rows past the first page are
    // inserted); the count.
    int CountRows();
    // Reads the rows again where they stand (a row's values changed; the rows stay).
    void Reread();

    // The stored value of a column read (grid or further column); invalid outside.
    QVariant Value(int row, const QString& field) const;
    // The row's identity; the row of an identity (-1 when not in the list).
    qint64 RowId(int row) const;
    int RowOf(qint64 rowId);
    // A row of the selection whose column holds the value (for a key column: the row);
    // -1 when none.
    int RowWhere(const QString& field, const QVariant& value);
    // The row to stand on once the rows were read again: the row of the identity while
    // it is still selected, else the row at that place (the last when fewer are left);
    // -1 when there are none.
    int RowToKeep(qint64 rowId, int row);

    void SetRowLook(RowLook look) { m_look = std::move(look); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Pages read since the last rebuild, and pages held now (tests and measurements).
    int PagesRead() const;
    int PagesHeld() const;

protected:
    // The query behind the rows (a subclass reads its SQL and bound values).
    const PagedQuery& Query() const { return *m_query; }
    const std::shared_ptr<Database>& SharedDatabase() const { return m_database; }

private:
    std::shared_ptr<Database> m_database;
    std::vector<Column> m_columns;
    std::unique_ptr<PagedQuery> m_query;
    std::vector<int> m_at; // each grid column's place among the columns read
    int m_rows = 0;         // the rows the view knows of
    RowLook m_look;
};

} // namespace db
