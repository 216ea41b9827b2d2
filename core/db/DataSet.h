#pragma once
// What a table and a query have in common: the fields of a current row, navigation over
// an ordered row set, the states browse / edit / insert / set-key, editing with its
// events, calculated fields, a record filter and the master side of master-detail links.
//
//   RegtTbl->Edit();
//   RegtTbl->FieldByName("Status")->SetAsString("A");
//   RegtTbl->Post();
//
// Rows are positions 0..RecordCount()-1 of the row set the subclass keeps (in the order
// of the current index for a table, in the order of the result for a query). Row data
// are fetched by the subclass as the current row moves.
//
// Errors of the engine and of misuse (a field set while browsing, an unknown field
// name) raise EDatabaseError; a value that does not convert raises EConvertError.

#include "db/ColumnDef.h"
#include "db/Field.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Database;

enum class DataSetState { Inactive, Browse, Edit, Insert, SetKey, CalcFields };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text value matches the start of the column
};

// A row: the stored values of the columns, then those of the calculated fields.
using Row = std::vector<QVariant>;
// Identifies a row of a dataset across moves and edits; -1 is none.
using Bookmark = qint64;

class DataSet {
public:
    using Event = std::function<void(DataSet&)>;
    using FilterPredicate = std::function<bool(DataSet&)>;

    explicit DataSet(std::shared_ptr<Database> database);
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    Database& GetDatabase() const { return *m_database; }
    const std::shared_ptr<Database>& SharedDatabase() const { return m_database; }

    void Open();
    // Cancels a pending edit first.
    void Close();
    bool Active() const { return m_state != DataSetState::Inactive; }
    void SetActive(bool active);
    DataSetState State() const { return m_state; }

    // Fields: valid while the dataset is open (calculated fields for its whole life).
    int FieldCount() const { return int(m_fields.size()); }
    Field* FieldAt(int index) const;
    // Case-insensitive; FieldByName throws EDatabaseError when there is no such field.
    Field* FieldByName(const QString& name) const;
    Field* FindField(const QString& name) const;
    // A calculated field, filled by the OnCalcFields handler; declared while closed.
    void AddCalcField(const QString& name, FieldType type, int size = 0);
    // A calculated field object of the caller's own class (built on this dataset).
    void AddCalcField(std::unique_ptr<Field> field);

    void First();
    void Last();
    void Next();
    void Prior();
    // Moves up to distance rows (negative: backwards); returns how far it moved.
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    // 1-based number of the current row, 0 when there is none.
    int RecNo() const { return m_position + 1; }

    Bookmark GetBookmark() const;
    // Throws EDatabaseError when the row is no longer in the dataset.
    void GotoBookmark(Bookmark bookmark);
    bool BookmarkValid(Bookmark bookmark) const;

    // Goes to the first row (in the current order) whose fields (names separated by
    // ";") equal the values; false, and no move, when there is none.
    bool Locate(const QString& fieldNames, const QVariantList& values, LocateOptions options = {});

    // Puts the current row in edit state (an empty dataset: Append).
    virtual void Edit();
    void Append();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    // Posts a modified row, cancels an unmodified one.
    void CheckBrowseMode();
    bool Modified() const { return m_modified; }
    // Reads the row set again, staying on the current row when it is still there.
    void Refresh();

    // The record filter: rows for which the predicate is false are left out while
    // Filtered() is on (a table also applies its column conditions then).
    void SetOnFilterRecord(FilterPredicate predicate);
    void SetFiltered(bool filtered);
    bool Filtered() const { return m_filtered; }

    // While disabled, linked detail datasets do not follow this one's moves; they catch
    // up when the count drops back to zero.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    void SetAfterOpen(Event handler) { m_afterOpen = std::move(handler); }
    void SetBeforeClose(Event handler) { m_beforeClose = std::move(handler); }
    void SetBeforePost(Event handler) { m_beforePost = std::move(handler); }
    void SetAfterPost(Event handler) { m_afterPost = std::move(handler); }
    void SetBeforeEdit(Event handler) { m_beforeEdit = std::move(handler); }
    void SetAfterCancel(Event handler) { m_afterCancel = std::move(handler); }
    void SetBeforeDelete(Event handler) { m_beforeDelete = std::move(handler); }
    void SetAfterDelete(Event handler) { m_afterDelete = std::move(handler); }
    void SetAfterScroll(Event handler) { m_afterScroll = std::move(handler); }
    void SetOnNewRecord(Event handler) { m_onNewRecord = std::move(handler); }
    void SetOnCalcFields(Event handler) { m_onCalcFields = std::move(handler); }

protected:
    // --- what a subclass provides ---
    // Opens the row set; calls DefineColumns first.
    virtual void OpenCursor() = 0;
    virtual void CloseCursor() = 0;
    virtual int CursorRowCount() const = 0;
    // The stored column values of the row at a position.
    virtual void LoadRow(int position, Row& row) = 0;
    virtual Bookmark CursorBookmark(int position) const = 0;
    // Position of a bookmark, -1 when not in the row set.
    virtual int CursorPosition(Bookmark bookmark) const = 0;
    // Positions of the rows whose fields equal the stored values, in any order.
    virtual std::vector<int> CursorLocate(const std::vector<Field*>& fields, const QVariantList& stored,
                                          LocateOptions options) = 0;
    // Reads the row set again.
    virtual void CursorRefresh() = 0;
    // Leaves only the positions marked true.
    virtual void CursorKeep(const std::vector<bool>& keep) = 0;
    // False for a read-only dataset (Edit, Append and Insert refuse).
    virtual bool CanModify() const { return false; }
    // Editing; a read-only dataset keeps these defaults, which refuse.
    virtual void CursorBeginEdit(int position, Row& row);
    virtual void CursorEndEdit(int position);
    // Writes the edit buffer; returns the row's position afterwards, or -(p+1) when the
    // row left the row set and p is where it would have been.
    virtual int CursorPost(int position, Row& row, bool inserting, const std::vector<bool>& changed);
    virtual void CursorDelete(int position);
    // Fills new-row values that come from a link (detail fields from the master).
    virtual void InitNewRow(Row& row);
    // The field object of a column (a subclass may supply its own field classes).
    virtual std::unique_ptr<Field> CreateField(const ColumnDef& column);
    // A master this dataset is a detail of has moved.
    virtual void MasterChanged();

    // Sets the physical columns (before the calculated fields), keeping the field
    // objects when the columns are the same as before.
    void DefineColumns(const std::vector<ColumnDef>& columns);
    int ColumnCount() const { return m_columnCount; }
    // Goes to a position after the row set changed (clamped; -1 when empty).
    void Resync(int position);
    void LinkDetail(DataSet* detail);
    void UnlinkDetail(DataSet* detail);
    // Applies the record predicate to every row of the set (when filtered).
    void ApplyRecordFilter();
    // Evaluates the record predicate on a row (true when there is none or not filtered).
    bool RowPasses(Row& row);
    // Goes to a position as a move of the user (fires AfterScroll).
    void GoTo(int position);
    // Goes to the first row after the row set changed (fires AfterScroll).
    void ResyncFirst();
    void CheckActive() const;
    void CheckBrowse() const;
    [[noreturn]] void RefuseReadOnly() const;

    std::shared_ptr<Database> m_database;

private:
    friend class Field;
    friend class Table; // links itself to its master

    QVariant FieldValue(int index) const;
    void SetFieldValue(int index, const QVariant& stored);
    Row& ActiveRow();
    const Row& ActiveRowConst() const;
    void LoadCurrent();
    void CalculateFields(Row& row);
    void MoveTo(int position, bool fireScroll);
    void NotifyDetails();
    void StartInsert();
    void Fire(const Event& handler);
    Row EmptyRow() const;

    std::vector<std::unique_ptr<Field>> m_fields; // columns first, then calculated fields
    // Lower-cased field name -> position in m_fields (field names are matched without case).
    QHash<QString, int> m_fieldIndex;
    // The same by the name as the field spells it, looked up first: most callers spell a
    // name as the table does, and lower-casing every look-up is a cost of its own.
    QHash<QString, int> m_exactIndex;
    int m_columnCount = 0;
    DataSetState m_state = DataSetState::Inactive;
    int m_position = -1;
    bool m_bof = true;
    bool m_eof = true;
    Row m_current;
    Row m_edit;
    Row* m_override = nullptr; // the row being calculated or filtered
    bool m_calculating = false;
    std::vector<bool> m_changed;
    bool m_modified = false;
    int m_insertFrom = -1; // position to return to when an insert is cancelled
    bool m_filtered = false;
    FilterPredicate m_predicate;
    int m_disableCount = 0;
    bool m_detailsPending = false;
    std::vector<DataSet*> m_details;

    Event m_afterOpen, m_beforeClose, m_beforePost, m_afterPost, m_beforeEdit, m_afterCancel;
    Event m_beforeDelete, m_afterDelete, m_afterScroll, m_onNewRecord, m_onCalcFields;

protected:
    DataSet* m_master = nullptr;
    Row m_key; // the search key of the set-key state
    void EnterSetKey();
    void LeaveSetKey();
};

} // namespace db
