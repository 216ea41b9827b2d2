/*
 * Keeps the current row, the editing state and the events of a row set that the subclass stores
 * and reaches through the Cursor calls. A move sets the position, loads the row, fills its
 * calculated fields and then tells the linked details. Field reads and writes go to one active
 * row: the row being calculated or filtered if there is one, otherwise the edit buffer, the search
 * key or the current row, depending on the state. Navigation first settles a pending edit by
 * posting or cancelling it, and after the row set changes the position is clamped and the row
 * loaded again.
 */
#include "db/DataSet.h"

#include "db/DatabaseError.h"

#include <algorithm>

namespace db {

DataSet::DataSet(std::shared_ptr<Database> database) : m_database(std::move(database))
{
    if (!m_database)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("A dataset needs a database"));
}

DataSet::~DataSet()
{
    // Master and details hold plain pointers to each other, so both directions are cut here; a
    // later notification would otherwise reach a destroyed object.
    if (m_master)
        m_master->UnlinkDetail(this);
    for (DataSet* detail : m_details)
        detail->m_master = nullptr;
}

void DataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::CheckBrowse() const
{
    CheckActive();
    if (m_state != DataSetState::Browse)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Dataset not in browse mode"));
}

void DataSet::RefuseReadOnly() const
{
    throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Cannot modify a read-only dataset"));
}

void DataSet::Fire(const Event& handler)
{
    if (handler)
        handler(*this);
}

// --- opening and closing ---

void DataSet::Open()
{
    if (Active())
        return;
    OpenCursor();
    m_state = DataSetState::Browse;
    // The filter runs the caller's predicate, which may throw. The cursor is then closed again and
    // the state put back, so that Open can be retried.
    try {
        ApplyRecordFilter();
    } catch (...) {
        CloseCursor();
        m_state = DataSetState::Inactive;
        throw;
    }
    m_position = CursorRowCount() > 0 ? 0 : -1;
    m_bof = true;
    // An empty set is at its beginning and its end at once, so a loop that runs until Eof() does
    // not start.
    m_eof = m_position < 0;
    LoadCurrent();
    Fire(m_afterOpen);
    Fire(m_afterScroll);
    NotifyDetails();
}

void DataSet::Close()
{
    if (!Active())
        return;
    // Besides dropping an edit or insert, Cancel ends the set-key state.
    if (m_state != DataSetState::Browse)
        Cancel();
    // Fired while the cursor is still open, so the handler can read the current row.
    Fire(m_beforeClose);
    CloseCursor();
    m_state = DataSetState::Inactive;
    m_position = -1;
    m_bof = m_eof = true;
    m_current = EmptyRow();
    NotifyDetails();
}

void DataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

// --- fields ---

std::unique_ptr<Field> DataSet::CreateField(const ColumnDef& column)
{
    return std::make_unique<Field>(*this, column, false);
}

void DataSet::DefineColumns(const std::vector<ColumnDef>& columns)
{
    // Reopening with identical columns keeps the Field objects, so pointers obtained earlier stay
    // valid. A difference in name (case included), type or size, or in the number of columns,
    // rebuilds the column fields.
    bool same = int(columns.size()) == m_columnCount;
    for (int i = 0; same && i < m_columnCount; ++i) {
        const Field& f = *m_fields[i];
        same = f.FieldName() == columns[i].name && f.DataType() == columns[i].type && f.Size() == columns[i].size;
    }
    if (!same) {
        std::vector<std::unique_ptr<Field>> fields;
        for (const ColumnDef& c : columns)
            fields.push_back(CreateField(c));
        // Calculated fields keep their objects but move behind the new columns: when three columns
        // become five, the first calculated field goes from index 3 to 5. Hence the renumbering
        // and the rebuilt look-up tables below.
        for (int i = m_columnCount; i < int(m_fields.size()); ++i)
            fields.push_back(std::move(m_fields[i]));
        m_fields = std::move(fields);
        m_columnCount = int(columns.size());
        m_fieldIndex.clear();
        m_exactIndex.clear();
        m_fieldIndex.reserve(qsizetype(m_fields.size()));
        m_exactIndex.reserve(qsizetype(m_fields.size()));
        for (int i = 0; i < int(m_fields.size()); ++i) {
            m_fields[i]->m_index = i;
            m_fieldIndex.insert(m_fields[i]->FieldName().toLower(), i);
            m_exactIndex.insert(m_fields[i]->FieldName(), i);
        }
    }
    m_current = EmptyRow();
}

Field* DataSet::FieldAt(int index) const
{
    if (index < 0 || index >= int(m_fields.size()))
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Field index out of range"));
    return m_fields[index].get();
}

Field* DataSet::FindField(const QString& name) const
{
    if (const auto exact = m_exactIndex.constFind(name); exact != m_exactIndex.cend())
        return m_fields[*exact].get();
    const auto found = m_fieldIndex.constFind(name.toLower());
    return found == m_fieldIndex.cend() ? nullptr : m_fields[*found].get();
}

Field* DataSet::FieldByName(const QString& name) const
{
    if (Field* f = FindField(name))
        return f;
    throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Field '%1' not found").arg(name));
}

void DataSet::AddCalcField(const QString& name, FieldType type, int size)
{
    ColumnDef column;
    column.name = name;
    column.type = type;
    column.size = size;
    AddCalcField(std::make_unique<Field>(*this, column, true));
}

void DataSet::AddCalcField(std::unique_ptr<Field> field)
{
    // Rows are sized by the field list when they are loaded, so the list may grow only while
    // closed.
    if (Active())
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Cannot add a field to an open dataset"));
    if (FindField(field->FieldName()))
        throw EDatabaseError(EDatabaseError::DataSetError,
                             QStringLiteral("Duplicate field name '%1'").arg(field->FieldName()));
    field->m_calculated = true;
    // Provisional: DefineColumns renumbers the calculated fields when the columns change.
    field->m_index = int(m_fields.size());
    m_fieldIndex.insert(field->FieldName().toLower(), field->m_index);
    m_exactIndex.insert(field->FieldName(), field->m_index);
    m_fields.push_back(std::move(field));
}

Row DataSet::EmptyRow() const
{
    return Row(m_fields.size());
}

const Row& DataSet::ActiveRowConst() const
{
    // The override comes before the state, so a calculation or filter handler sees the row under
    // test even while an edit is in progress.
    if (m_override)
        return *m_override;
    switch (m_state) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        return m_edit;
    case DataSetState::SetKey:
        return m_key;
    default:
        return m_current;
    }
}

Row& DataSet::ActiveRow()
{
    return const_cast<Row&>(ActiveRowConst());
}

QVariant DataSet::FieldValue(int index) const
{
    const Row& row = ActiveRowConst();
    // A row can be shorter than the field list, as m_current is before the first open; a missing
    // value reads as null.
    return index >= 0 && index < int(row.size()) ? row[index] : QVariant();
}

void DataSet::SetFieldValue(int index, const QVariant& stored)
{
    // Columns may be written while editing, inserting or setting a key; calculated fields while
    // editing or inserting, and from the OnCalcFields handler. Under an override, m_calculating
    // tells that handler from a record predicate, which may write nothing.
    const bool calculated = index >= m_columnCount;
    if (m_override) {
        if (!m_calculating || !calculated)
            throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Dataset not in edit or insert mode"));
    } else if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        // Writing a calculated field does not count as a change, so it does not make
        // CheckBrowseMode post the row.
        if (!calculated) {
            m_changed[index] = true;
            m_modified = true;
        }
    } else if (m_state != DataSetState::SetKey || calculated) {
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Dataset not in edit or insert mode"));
    }
    Row& row = ActiveRow();
    if (index >= int(row.size()))
        row.resize(m_fields.size());
    row[index] = stored;
}

void DataSet::CalculateFields(Row& row)
{
    row.resize(m_fields.size());
    if (m_columnCount == int(m_fields.size()))
        return;
    // Cleared first, so a field the handler leaves unset does not keep an old value.
    for (int i = m_columnCount; i < int(row.size()); ++i)
        row[i] = QVariant();
    if (!m_onCalcFields)
        return;
    // The earlier override is put back on both ways out. The row is often a local of the caller,
    // and field access must not keep pointing at it afterwards.
    Row* previous = m_override;
    m_override = &row;
    m_calculating = true;
    try {
        m_onCalcFields(*this);
    } catch (...) {
        m_override = previous;
        m_calculating = false;
        throw;
    }
    m_override = previous;
    m_calculating = false;
}

// --- navigation ---

void DataSet::LoadCurrent()
{
    if (m_position < 0) {
        m_current = EmptyRow();
        return;
    }
    // Built in a local and moved over at the end, so a load or handler that throws leaves
    // m_current as it was.
    Row row;
    LoadRow(m_position, row);
    CalculateFields(row);
    m_current = std::move(row);
}

// Callers set m_bof and m_eof beforehand, because an AfterScroll handler may read them. Details
// are told last, once the new row is in place.
void DataSet::MoveTo(int position, bool fireScroll)
{
    m_position = position;
    LoadCurrent();
    if (fireScroll)
        Fire(m_afterScroll);
    NotifyDetails();
}

void DataSet::Resync(int position)
{
    const int count = CursorRowCount();
    // A position past the end falls back to the last row: 7 in a set of five rows becomes 4. No
    // AfterScroll is fired here; callers that want it fire it themselves.
    m_position = count == 0 ? -1 : std::clamp(position, 0, count - 1);
    m_bof = m_position <= 0;
    m_eof = m_position < 0;
    LoadCurrent();
    NotifyDetails();
}

void DataSet::GoTo(int position)
{
    m_bof = m_eof = false;
    MoveTo(position, true);
}

void DataSet::ResyncFirst()
{
    Resync(0);
    m_bof = true;
    Fire(m_afterScroll);
}

int DataSet::RecordCount() const
{
    return Active() ? CursorRowCount() : 0;
}

void DataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    // Counted after CheckBrowseMode, since posting a pending row can change the number of rows.
    const int count = CursorRowCount();
    m_bof = true;
    m_eof = count == 0;
    MoveTo(count > 0 ? 0 : -1, true);
}

void DataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    const int count = CursorRowCount();
    m_eof = true;
    m_bof = count == 0;
    // With no rows, count - 1 is -1, the position that stands for no current row.
    MoveTo(count - 1, true);
}

void DataSet::Next()
{
    MoveBy(1);
}

void DataSet::Prior()
{
    MoveBy(-1);
}

int DataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    const int count = CursorRowCount();
    if (count == 0) {
        m_bof = m_eof = true;
        return 0;
    }
    const int target = std::clamp(m_position + distance, 0, count - 1);
    const int moved = target - m_position;
    // The flags come on when a move falls short, not when it lands on an end row. With five rows,
    // MoveBy(1) from position 3 reaches 4 and Eof stays false; the next call moves 0 rows and sets
    // Eof, so a loop over Next() still handles the last row.
    m_bof = distance < 0 && moved != distance;
    m_eof = distance > 0 && moved != distance;
    if (moved != 0)
        MoveTo(target, true);
    return moved;
}

Bookmark DataSet::GetBookmark() const
{
    return Active() && m_position >= 0 ? CursorBookmark(m_position) : -1;
}

bool DataSet::BookmarkValid(Bookmark bookmark) const
{
    return Active() && bookmark >= 0 && CursorPosition(bookmark) >= 0;
}

void DataSet::GotoBookmark(Bookmark bookmark)
{
    CheckActive();
    CheckBrowseMode();
    // A negative bookmark means no row and is not passed on to the subclass.
    const int position = bookmark >= 0 ? CursorPosition(bookmark) : -1;
    if (position < 0)
        throw EDatabaseError(EDatabaseError::RecordDeleted, QStringLiteral("Record not found"));
    m_bof = m_eof = false;
    MoveTo(position, true);
}

bool DataSet::Locate(const QString& fieldNames, const QVariantList& values, LocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.isEmpty() || names.size() != values.size())
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Locate needs one value per field"));
    std::vector<Field*> fields;
    QVariantList stored;
    for (int i = 0; i < names.size(); ++i) {
        Field* f = FieldByName(names[i].trimmed());
        if (f->Calculated())
            throw EDatabaseError(EDatabaseError::DataSetError,
                                 QStringLiteral("Cannot locate on the calculated field '%1'").arg(f->FieldName()));
        fields.push_back(f);
        // A partial text is matched as typed, not cut to the column's width.
        const bool text = values[i].typeId() == QMetaType::QString;
        stored << (text && (options.partialKey || options.caseInsensitive) && !values[i].toString().isEmpty()
                       ? values[i]
                       : f->ToStored(values[i]));
    }
    const std::vector<int> found = CursorLocate(fields, stored, options);
    // Position and flags stay as they were, though a pending edit has already been settled above.
    if (found.empty())
        return false;
    m_bof = m_eof = false;
    // The matches come in any order; the lowest position is the first row, so 7, 2, 5 goes to 2.
    MoveTo(*std::min_element(found.begin(), found.end()), true);
    return true;
}

// --- editing ---

void DataSet::CursorBeginEdit(int, Row&)
{
    RefuseReadOnly();
}

void DataSet::CursorEndEdit(int) {}

int DataSet::CursorPost(int, Row&, bool, const std::vector<bool>&)
{
    // RefuseReadOnly does not return, so no result is needed here.
    RefuseReadOnly();
}

void DataSet::CursorDelete(int)
{
    RefuseReadOnly();
}

void DataSet::InitNewRow(Row&) {}

void DataSet::MasterChanged() {}

void DataSet::Edit()
{
    CheckActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    // Edit does not leave the set-key state by itself; it throws there.
    CheckBrowse();
    if (!CanModify())
        RefuseReadOnly();
    if (CursorRowCount() == 0) {
        Append();
        return;
    }
    Fire(m_beforeEdit);
    Row row;
    CursorBeginEdit(m_position, row);
    CalculateFields(row);
    // The row read for editing also replaces the browse copy, so m_current and the buffer start
    // out equal.
    m_current = row;
    m_edit = std::move(row);
    m_changed.assign(m_fields.size(), false);
    m_modified = false;
    // Set last, so a throw from the BeforeEdit handler or from CursorBeginEdit leaves the dataset
    // browsing.
    m_state = DataSetState::Edit;
}

void DataSet::StartInsert()
{
    CheckActive();
    CheckBrowseMode();
    CheckBrowse();
    if (!CanModify())
        RefuseReadOnly();
    // m_position itself stays unchanged during the insert; Cancel goes back to this row.
    m_insertFrom = m_position;
    m_edit = EmptyRow();
    InitNewRow(m_edit);
    m_changed.assign(m_fields.size(), false);
    // Must precede OnNewRecord, whose handler could not set column values in Browse state.
    // InitNewRow has run by then, so the handler sees the linked values.
    m_state = DataSetState::Insert;
    try {
        Fire(m_onNewRecord);
    } catch (...) {
        m_state = DataSetState::Browse;
        throw;
    }
    // Defaults set by the handler do not count as user input: a new row left untouched is
    // cancelled by CheckBrowseMode, not posted. Their marks in m_changed remain for CursorPost.
    m_modified = false;
}

void DataSet::Append()
{
    // Same as Insert: the row's final place is whatever CursorPost returns.
    StartInsert();
}

void DataSet::Insert()
{
    StartInsert();
}

void DataSet::Post()
{
    CheckActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Dataset not in edit or insert mode"));
    // The dataset is still in its edit state, so the handler can adjust fields. If it or
    // CursorPost throws, the state and the buffer remain and the caller can correct and post
    // again.
    Fire(m_beforePost);
    const bool inserting = m_state == DataSetState::Insert;
    int position = CursorPost(inserting ? -1 : m_position, m_edit, inserting, m_changed);
    m_state = DataSetState::Browse;
    m_modified = false;
    // A posted row that fails the record filter leaves the set at once; its position then belongs
    // to the row that followed it.
    if (position >= 0 && !RowPasses(m_edit)) {
        std::vector<bool> keep(CursorRowCount(), true);
        keep[position] = false;
        CursorKeep(keep);
    } else if (position < 0) {
        // Decodes -(p+1): a result of -4 means the row would have been at 3.
        position = -position - 1;
    }
    const int count = CursorRowCount();
    m_bof = m_eof = count == 0;
    MoveTo(count == 0 ? -1 : std::clamp(position, 0, count - 1), false);
    Fire(m_afterPost);
}

void DataSet::Cancel()
{
    CheckActive();
    switch (m_state) {
    case DataSetState::Edit:
        m_state = DataSetState::Browse;
        m_modified = false;
        // Pairs with CursorBeginEdit in Edit. An insert never made that call, so its branch below
        // has nothing to end.
        CursorEndEdit(m_position);
        LoadCurrent();
        Fire(m_afterCancel);
        break;
    case DataSetState::Insert: {
        m_state = DataSetState::Browse;
        m_modified = false;
        const int count = CursorRowCount();
        MoveTo(count == 0 ? -1 : std::clamp(m_insertFrom, 0, count - 1), false);
        Fire(m_afterCancel);
        break;
    }
    case DataSetState::SetKey:
        LeaveSetKey();
        break;
    default:
        break;
    }
}

void DataSet::CheckBrowseMode()
{
    CheckActive();
    switch (m_state) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        // If CursorPost throws, the edit stays open and the move that led here does not take
        // place.
        if (m_modified)
            Post();
        else
            Cancel();
        break;
    case DataSetState::SetKey:
        LeaveSetKey();
        break;
    default:
        break;
    }
}

void DataSet::Delete()
{
    CheckActive();
    // The new row is not stored yet, so dropping the buffer is enough.
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (CursorRowCount() == 0)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Cannot perform this operation on an empty dataset"));
    Fire(m_beforeDelete);
    const int position = m_position;
    CursorDelete(position);
    m_state = DataSetState::Browse;
    m_modified = false;
    const int count = CursorRowCount();
    m_bof = count == 0;
    m_eof = count == 0;
    // The following row has moved up into the same position. Deleting the last of five rows
    // (position 4) leaves four, so the new last row, 3, becomes current.
    MoveTo(count == 0 ? -1 : std::min(position, count - 1), false);
    Fire(m_afterDelete);
    Fire(m_afterScroll);
}

void DataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    // Taken before the set is read again, because the same row may come back at another position.
    const Bookmark bookmark = GetBookmark();
    const int previous = m_position;
    CursorRefresh();
    // Reading again brings back rows the predicate had dropped, so it has to be applied anew.
    ApplyRecordFilter();
    const int position = bookmark >= 0 ? CursorPosition(bookmark) : -1;
    // If the row is gone, the old position is used, clamped to the new count.
    Resync(position >= 0 ? position : previous);
}

// --- set-key state ---

void DataSet::EnterSetKey()
{
    CheckActive();
    CheckBrowseMode();
    // The key starts empty each time; LeaveSetKey does not clear it, so a subclass can still read
    // it afterwards.
    m_key = EmptyRow();
    m_state = DataSetState::SetKey;
}

void DataSet::LeaveSetKey()
{
    if (m_state == DataSetState::SetKey)
        m_state = DataSetState::Browse;
}

// --- filtering ---

void DataSet::SetOnFilterRecord(FilterPredicate predicate)
{
    m_predicate = std::move(predicate);
    // With the filter off the predicate has no effect yet, so nothing is read again.
    if (Active() && m_filtered)
        Refresh();
}

void DataSet::SetFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    m_filtered = filtered;
    if (Active()) {
        CheckBrowseMode();
        // Done even without a predicate, since a subclass may apply conditions of its own while
        // Filtered() is on.
        CursorRefresh();
        ApplyRecordFilter();
        Resync(0);
        Fire(m_afterScroll);
    }
}

bool DataSet::RowPasses(Row& row)
{
    if (!m_filtered || !m_predicate)
        return true;
    // Comes before the predicate, so a filter can test calculated fields too.
    CalculateFields(row);
    Row* previous = m_override;
    m_override = &row;
    bool passes = false;
    try {
        passes = m_predicate(*this);
    } catch (...) {
        m_override = previous;
        throw;
    }
    m_override = previous;
    return passes;
}

void DataSet::ApplyRecordFilter()
{
    if (!m_filtered || !m_predicate)
        return;
    const int count = CursorRowCount();
    // Rows are only marked in the loop and removed together afterwards; removing one at a time
    // would shift the positions still to be visited.
    std::vector<bool> keep(count, true);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        Row row;
        LoadRow(i, row);
        keep[i] = RowPasses(row);
        any = any || !keep[i];
    }
    if (any)
        CursorKeep(keep);
}

// --- master-detail links ---

void DataSet::LinkDetail(DataSet* detail)
{
    // Linked once at most, so a detail is not told twice about one move.
    if (std::find(m_details.begin(), m_details.end(), detail) == m_details.end())
        m_details.push_back(detail);
}

void DataSet::UnlinkDetail(DataSet* detail)
{
    m_details.erase(std::remove(m_details.begin(), m_details.end(), detail), m_details.end());
}

void DataSet::NotifyDetails()
{
    // The move is only remembered, so many moves while disabled lead to a single notification
    // later. AfterScroll is not held back by this.
    if (m_disableCount > 0) {
        m_detailsPending = true;
        return;
    }
    m_detailsPending = false;
    // Iterates over a copy, because MasterChanged may link or unlink details and so alter
    // m_details during the loop.
    const std::vector<DataSet*> details = m_details;
    for (DataSet* detail : details)
        detail->MasterChanged();
}

void DataSet::DisableControls()
{
    ++m_disableCount;
}

void DataSet::EnableControls()
{
    // Calls nest: after two DisableControls, the second EnableControls does the catching up. A
    // surplus call is ignored, so the count does not go below zero.
    if (m_disableCount > 0 && --m_disableCount == 0 && m_detailsPending)
        NotifyDetails();
}

} // namespace db
