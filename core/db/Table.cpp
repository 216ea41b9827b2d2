/*
 * Presents one database table as an ordered, editable row set. Opening reads the row id and order
 * columns of the matching rows into m_rowids and m_keys, two parallel lists that positions refer
 * to; full rows are fetched by row id in pages and cached in m_rows. The order must be resolved
 * before BuildWhere turns master link, range and filter into one condition, and FetchKeyset then
 * uses both. Searches run on the lists in memory, so the comparisons here have to sort as SQLite
 * does. Edits lock a row, write inside a transaction, and adjust the lists once it has committed.
 */
#include "db/Table.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/RecordLocks.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>

namespace db {

namespace {

// Rows read at a time, and also the fixed number of placeholders in the statement of FetchRows,
// which cannot take more ids than this.
constexpr int PageSize = 64;
// The cache is emptied as a whole when a page would push it past this count; there is no dropping
// of single rows.
constexpr size_t MaxCachedRows = 4096;
// A control character between the parts of a lock key keeps ("a", "bc") and ("ab", "c") apart.
const QString KeySeparator = QStringLiteral("\x1f");

// Storage class rank in the engine's sort order: NULL, numbers, text, bytes.
int Rank(const QVariant& v)
{
    // Null is tested before the type, because a null QString still reports itself as a string.
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return 2;
    case QMetaType::QByteArray:
        return 3;
    default:
        return 1;
    }
}

bool IsInteger(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::ULongLong
           || t == QMetaType::Bool;
}

int CompareText(const QString& a, const QString& b, bool caseInsensitive)
{
    if (!caseInsensitive) {
        const int c = a.compare(b, Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // The engine folds ASCII letters only.
    const int n = std::min(a.size(), b.size());
    // Folding goes to lower case, as NOCASE does, and this affects the order: "_" (95) sorts
    // before "B" because B is compared as "b" (98), not as 66.
    for (int i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= 'A' && x <= 'Z')
            x = char16_t(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char16_t(y + 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text begins the other, the shorter comes first: "ab" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Compares two stored values the way the engine orders them.
int CompareStored(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    // LowerBound searches lists that SQLite sorted, so any difference between this order and ORDER
    // BY would make it miss rows that are there. Values of different storage classes are decided
    // by rank alone.
    const int ra = Rank(a);
    const int rb = Rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1:
        // Whole numbers are compared as 64-bit integers, since a double cannot tell
        // 9007199254740993 from 9007199254740992.
        if (IsInteger(a) && IsInteger(b)) {
            const qint64 x = a.toLongLong();
            const qint64 y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        } else {
            const double x = a.toDouble();
            const double y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    case 2:
        return CompareText(a.toString(), b.toString(), caseInsensitive);
    default: {
        const QByteArray x = a.toByteArray();
        const QByteArray y = b.toByteArray();
        // memcmp compares unsigned bytes over the common length; if those agree, the shorter array
        // comes first.
        const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
        if (c != 0)
            return c < 0 ? -1 : 1;
        return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    }
    }
}

// One comparison of a column with a stored value, blank (NULL) sorting first.
QString Atom(const QString& term, const char* op, const QVariant& value, QVariantList& binds)
{
    // SQL comparisons with NULL are never true, so a blank bound is spelled out as a condition
    // without a placeholder. Binds then gets nothing, which keeps the values in step with the "?"
    // marks.
    const QString o = QLatin1String(op);
    if (value.isNull()) {
        if (o == QLatin1String(">"))
            return term + QStringLiteral(" IS NOT NULL");
        if (o == QLatin1String(">="))
            return QStringLiteral("1 = 1");
        if (o == QLatin1String("<"))
            return QStringLiteral("1 = 0");
        return term + QStringLiteral(" IS NULL"); // = and <=
    }
    binds << value;
    // Blank rows sort before any value, so they belong to "less than" and have to be let in by
    // name. For ">" and "=" SQL leaves them out by itself. The term appears twice but there is one
    // "?", hence one bound value.
    if (o == QLatin1String("<") || o == QLatin1String("<="))
        return QStringLiteral("(%1 IS NULL OR %1 %2 ?)").arg(term, o);
    return QStringLiteral("%1 %2 ?").arg(term, o);
}

} // namespace

Table::Table(std::shared_ptr<Database> database, const QString& tableName)
    : DataSet(std::move(database)), m_tableName(tableName)
{
    SqlDialect::Quote(tableName); // refuses a name that is not a plain identifier
}

Table::~Table()
{
    // Closing belongs here and not in the base destructor, because by then virtual calls would no
    // longer reach Table's functions.
    try {
        Close();
    } catch (...) {
        // Closing gives back a lock; a failure there must not escape a destructor.
    }
    // Takes this table off its master's list of details, which would otherwise keep a pointer to a
    // destroyed object.
    SetMasterSource(nullptr, QString());
}

void Table::SetTableName(const QString& tableName)
{
    if (Active())
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Cannot change the table of an open table"));
    // Throws before the member changes, so a refused name leaves the old one in force.
    SqlDialect::Quote(tableName);
    m_tableName = tableName;
}

const QString& Table::Column(int index) const
{
    // The index is that of the column in the table definition. The list is filled by OpenCursor
    // and has no entries before the first opening.
    return m_quotedColumns[index];
}

QString Table::OrderTerm(int orderIndex) const
{
    // WHERE and ORDER BY both take their terms from here, so range bounds and master links compare
    // under the same collation the rows are sorted with.
    const OrderColumn& o = m_order[orderIndex];
    return SqlDialect::Collated(Column(o.column), o.caseInsensitive);
}

int Table::RowIdAliasColumn() const
{
    // A single INTEGER primary key is the row id under another name in SQLite, and CursorPost
    // treats such a column differently when numbering and checking keys. Composite keys and keys
    // of other types give -1.
    const QStringList& key = m_def.PrimaryKey();
    if (key.size() != 1)
        return -1;
    for (int i = 0; i < int(m_def.Columns().size()); ++i) {
        const ColumnDef& c = m_def.Columns()[i];
        if (c.name.compare(key[0], Qt::CaseInsensitive) == 0)
            return c.type == FieldType::Integer || c.type == FieldType::AutoInc ? i : -1;
    }
    return -1;
}

// --- order ---

QStringList Table::IndexFields() const
{
    QStringList names;
    for (const OrderColumn& o : m_order)
        names << m_def.Columns()[o.column].name;
    return names;
}

void Table::ResolveOrder()
{
    QStringList fields;
    bool caseInsensitive = false;
    bool unique = false;
    // Three sources in order of precedence: an explicit field list, a named index, the primary
    // key. A table with none of them gets an empty order and is sorted by row id alone.
    if (!m_indexFieldNames.isEmpty()) {
        // A field list orders case-sensitively, whatever indexes exist.
        for (const QString& f : m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            fields << f.trimmed();
    } else if (!m_indexName.isEmpty()) {
        const IndexDef* index = m_def.FindIndex(m_indexName);
        if (!index)
            throw EDatabaseError(EDatabaseError::DataSetError,
                                 QStringLiteral("Index '%1' not found in table %2").arg(m_indexName, m_tableName));
        fields = index->fields;
        caseInsensitive = index->caseInsensitive;
        unique = index->unique;
    } else {
        fields = m_def.PrimaryKey();
    }
    // An order that names exactly the primary key fields is unique even without a unique index.
    // The positions must agree too: for a key (A, B) the list "a;b" counts and "B;A" does not,
    // which merely adds the row id as tie-breaker.
    if (!unique && !m_def.PrimaryKey().isEmpty() && fields.size() == m_def.PrimaryKey().size()) {
        unique = true;
        for (int i = 0; unique && i < fields.size(); ++i)
            unique = fields[i].compare(m_def.PrimaryKey()[i], Qt::CaseInsensitive) == 0;
    }
    m_order.clear();
    for (const QString& f : fields) {
        const Field* field = FindField(f);
        // A calculated field has no column in the table, so the engine could not sort by it.
        if (!field || field->Calculated())
            throw EDatabaseError(EDatabaseError::DataSetError,
                                 QStringLiteral("Field '%1' not found in table %2").arg(f, m_tableName));
        const bool text = field->DataType() == FieldType::String || field->DataType() == FieldType::Memo;
        // Case folding is kept for text columns only; in a case-insensitive index over a name and
        // a number, the number compares as it is.
        m_order.push_back({field->Index(), caseInsensitive && text});
    }
    m_orderUnique = unique;
}

void Table::SetIndexName(const QString& name)
{
    m_indexName = name;
    // Index name and field list exclude each other. ResolveOrder looks at the field list first, so
    // one left behind would hide the new index.
    m_indexFieldNames.clear();
    Reorder();
}

void Table::SetIndexFieldNames(const QString& names)
{
    m_indexFieldNames = names;
    m_indexName.clear();
    Reorder();
}

void Table::Reorder()
{
    // Range values belong to the order fields by position and mean nothing under another order, so
    // the range goes too.
    DropRangeAndRebuild(true);
}

void Table::DropRangeAndRebuild(bool resolveOrder)
{
    m_ranged = false;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    if (!Active())
        return;
    CheckBrowseMode();
    // The bookmark is a row id and outlives the rebuilding, whereas a position would not. Its new
    // position is looked up only after the fetch and the record filter, since both can move or
    // remove rows; a row no longer present leads to the first one.
    const Bookmark bookmark = GetBookmark();
    if (resolveOrder)
        ResolveOrder();
    BuildWhere();
    FetchKeyset();
    ApplyRecordFilter();
    const int position = bookmark >= 0 ? CursorPosition(bookmark) : -1;
    Resync(std::max(position, 0));
}

// --- the row set ---

QVariantList Table::MasterValues() const
{
    // A master that is closed, empty or not set gives a null for each link field, which BuildWhere
    // turns into IS NULL conditions.
    QVariantList values;
    for (const QString& name : m_masterFields) {
        QVariant v;
        if (m_master && m_master->Active() && !m_master->IsEmpty())
            v = m_master->FieldByName(name)->Value();
        values << v;
    }
    return values;
}

QString Table::TupleBound(const QVariantList& values, bool lower, QVariantList& binds) const
{
    // k1 > v1 OR (k1 = v1 AND (k2 > v2 OR (k2 = v2 AND k3 >= v3)))
    QString sql;
    // Built from the last field outwards: the innermost comparison admits equality, the outer ones
    // are strict or pass equality on inwards. For a lower bound (5, 7) on a, b the first pass
    // gives "b >= ?" with 7, the second "(a > ? OR (a = ? AND b >= ?))" with 5, 5, 7.
    const int n = int(values.size());
    for (int i = n - 1; i >= 0; --i) {
        QVariantList part;
        const QString term = OrderTerm(i);
        if (i == n - 1) {
            sql = Atom(term, lower ? ">=" : "<=", values[i], part);
        } else {
            QVariantList strict;
            const QString s = Atom(term, lower ? ">" : "<", values[i], strict);
            QVariantList equal;
            const QString e = Atom(term, "=", values[i], equal);
            sql = QStringLiteral("(%1 OR (%2 AND %3))").arg(s, e, sql);
            part = strict + equal;
        }
        // Values are bound in the order their placeholders appear: prepend this level's.
        binds = part + binds;
    }
    return sql;
}

void Table::BuildWhere()
{
    QStringList terms;
    QVariantList values;
    if (m_master) {
        // Link fields are matched to order columns by position, not by name, so the order needs at
        // least as many columns.
        if (m_masterFields.size() > int(m_order.size()))
            throw EDatabaseError(EDatabaseError::DataSetError,
                                 QStringLiteral("Table %1 is ordered on fewer fields than its master link has").arg(m_tableName));
        for (int i = 0; i < m_masterFields.size(); ++i) {
            const Field* field = FieldAt(m_order[i].column);
            // The master's value is converted by the detail's field, since the two columns may
            // differ in type.
            const QVariant v = field->ToStored(m_masterValues.value(i));
            if (v.isNull()) {
                terms << OrderTerm(i) + QStringLiteral(" IS NULL");
            } else {
                terms << OrderTerm(i) + QStringLiteral(" = ?");
                values << v;
            }
        }
    }
    if (m_ranged) {
        // Equal bounds reduce to one equality for each field. Two empty lists are equal as well
        // and add no condition.
        if (m_rangeStart == m_rangeEnd) {
            for (int i = 0; i < m_rangeStart.size(); ++i) {
                if (m_rangeStart[i].isNull()) {
                    terms << OrderTerm(i) + QStringLiteral(" IS NULL");
                } else {
                    terms << OrderTerm(i) + QStringLiteral(" = ?");
                    values << m_rangeStart[i];
                }
            }
        } else {
            // Each bound compares only the fields it was given: a start of (5) takes in every row
            // whose first field is 5 or more, whatever the other fields hold. An empty list leaves
            // that side open.
            if (!m_rangeStart.isEmpty()) {
                QVariantList binds;
                const QString bound = TupleBound(m_rangeStart, true, binds);
                // A plain lower bound on the first field lets the engine seek.
                if (!m_rangeStart[0].isNull()) {
                    // This term repeats what the bound already implies. It stands first, so its
                    // value goes in ahead of the bound's: a start of (5, 7) yields the values 5,
                    // 5, 5, 7.
                    terms << OrderTerm(0) + QStringLiteral(" >= ?");
                    values << m_rangeStart[0];
                }
                terms << bound;
                values += binds;
            }
            if (!m_rangeEnd.isEmpty()) {
                QVariantList binds;
                terms << TupleBound(m_rangeEnd, false, binds);
                values += binds;
            }
        }
    }
    if (Filtered()) {
        for (const FilterCondition& c : m_filter) {
            const Field* field = FieldByName(c.field);
            if (field->Calculated())
                throw EDatabaseError(EDatabaseError::DataSetError,
                                     QStringLiteral("Cannot filter on the calculated field '%1'").arg(c.field));
            const QString column = Column(field->Index());
            const QVariant v = field->ToStored(c.value);
            // Indexed by the numeric value of FilterOp, so this list has to follow the order of
            // its enumerators.
            static const char* const ops[] = {"=", "<>", "<", "<=", ">", ">="};
            const QString op = QLatin1String(ops[int(c.op)]);
            // Against a blank filter value only "equal" and "not equal" have a meaning; the four
            // ordering operators match no row.
            if (v.isNull()) {
                terms << (c.op == FilterOp::Equal      ? column + QStringLiteral(" IS NULL")
                          : c.op == FilterOp::NotEqual ? column + QStringLiteral(" IS NOT NULL")
                                                       : QStringLiteral("1 = 0"));
            } else if (c.op == FilterOp::NotEqual) {
                // SQL would drop blank rows here, because NULL <> v is not true. They do differ
                // from the value, so they are let in explicitly.
                terms << QStringLiteral("(%1 IS NULL OR %1 <> ?)").arg(column);
                values << v;
            } else {
                terms << column + QLatin1Char(' ') + op + QStringLiteral(" ?");
                values << v;
            }
        }
    }
    // Terms and values were appended in step, and that is what pairs the placeholders with their
    // values. Code that puts m_where into a larger statement has to keep m_whereValues together
    // and in this order.
    m_where = terms.join(QStringLiteral(" AND "));
    m_whereValues = values;
    // The row id placeholder comes before the condition, so IsMember binds the row id first.
    // Without a condition the text stays empty and IsMember does not run it.
    m_memberSql = m_where.isEmpty() ? QString()
                                    : QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND (%3)")
                                          .arg(SqlDialect::Quote(m_tableName), SqlDialect::RowId(), m_where);
}

void Table::FetchKeyset()
{
    QStringList select{SqlDialect::RowId()};
    QStringList order;
    for (int i = 0; i < int(m_order.size()); ++i) {
        select << Column(m_order[i].column);
        order << OrderTerm(i);
    }
    // Rows with equal keys need a fixed order among themselves. CompareEntry applies the same row
    // id rule, so a row can be placed exactly among its equals.
    if (!m_orderUnique)
        order << SqlDialect::RowId();
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                            .arg(select.join(QStringLiteral(", ")), SqlDialect::Quote(m_tableName),
                                 m_where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_where,
                                 order.join(QStringLiteral(", ")));
    m_rowids.clear();
    m_keys.clear();
    // m_keys is one flat list with k values per row: with two order columns, row 3 has its values
    // at 6 and 7.
    const int k = int(m_order.size());
    GetDatabase().ReadRows(sql, m_whereValues, QStringLiteral("Cannot read table %1").arg(m_tableName),
                           [&](const Database::RowValues& row) {
                               m_rowids.push_back(row.Int64(0));
                               for (int i = 0; i < k; ++i)
                                   m_keys.push_back(row.Value(i + 1));
                           });
    // Cached rows may be out of date after a fresh read, so they go as well. A last position of -1
    // means that no direction of travel is known yet.
    m_rows.clear();
    m_lastLoaded = -1;
}

void Table::OpenCursor()
{
    // The steps depend on each other: the quoted names are needed by Column, the defined fields by
    // ResolveOrder, and the order and master values by BuildWhere.
    m_def = GetDatabase().ReadTableDef(m_tableName);
    m_quotedColumns.clear();
    for (const ColumnDef& column : m_def.Columns())
        m_quotedColumns << SqlDialect::Quote(column.name);
    DefineColumns(m_def.Columns());
    QStringList columns{SqlDialect::RowId()};
    for (int i = 0; i < int(m_def.Columns().size()); ++i)
        columns << Column(i);
    // The row id is selected first, which is why FetchRows finds column i at i + 1.
    m_columnList = columns.join(QStringLiteral(", "));
    // The stored INSERT texts were made for the previous definition, and their keys are mere
    // column positions.
    m_insertSql.clear();
    ResolveOrder();
    m_masterValues = MasterValues();
    BuildWhere();
    FetchKeyset();
}

void Table::CloseCursor()
{
    // Closing in the middle of an edit must not leave the row locked for others.
    ReleaseLock();
    m_rowids.clear();
    m_keys.clear();
    m_rows.clear();
}

void Table::CursorRefresh()
{
    // The master may have moved on without this table rebuilding its condition, so its values are
    // read afresh.
    m_masterValues = MasterValues();
    BuildWhere();
    FetchKeyset();
}

void Table::CursorKeep(const std::vector<bool>& keep)
{
    // Closes the gaps in place. The target never runs ahead of the source, so nothing is
    // overwritten before it is read. With two key columns and the flags true, false, true, row 2
    // moves to 1 and its values move from 4, 5 to 2, 3. Cached rows are found by row id and need
    // no change.
    const int k = int(m_order.size());
    size_t out = 0;
    for (size_t i = 0; i < m_rowids.size(); ++i) {
        if (!keep[i])
            continue;
        m_rowids[out] = m_rowids[i];
        for (int j = 0; j < k; ++j)
            m_keys[out * k + j] = m_keys[i * k + j];
        ++out;
    }
    m_rowids.resize(out);
    m_keys.resize(out * k);
}

int Table::CursorPosition(Bookmark bookmark) const
{
    // The list is sorted by key and not by row id, so this has to be a linear search; a bookmark
    // is the row id itself.
    const auto it = std::find(m_rowids.begin(), m_rowids.end(), bookmark);
    return it == m_rowids.end() ? -1 : int(it - m_rowids.begin());
}

void Table::FetchRows(const std::vector<qint64>& rowids)
{
    // Emptying before the read keeps the new page in the cache, but it also ends any iterator a
    // caller holds into m_rows.
    if (m_rows.size() + rowids.size() > MaxCachedRows)
        m_rows.clear();
    QStringList marks;
    for (int i = 0; i < PageSize; ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                            .arg(m_columnList, SqlDialect::Quote(m_tableName), SqlDialect::RowId(),
                                 marks.join(QLatin1Char(',')));
    QVariantList ids;
    for (const qint64 id : rowids)
        ids << id;
    // The statement text stays the same for any number of ids, and unused places repeat the first
    // id: 3 ids are followed by 61 copies. A repeated value in an IN list brings no extra row. The
    // caller must pass between 1 and PageSize ids.
    while (ids.size() < PageSize)
        ids << ids.first();
    const int columns = int(m_def.Columns().size());
    GetDatabase().ReadRows(sql, ids, QStringLiteral("Cannot read table %1").arg(m_tableName),
                           [&](const Database::RowValues& values) {
                               Row row(columns);
                               for (int i = 0; i < columns; ++i)
                                   row[i] = values.Value(i + 1);
                               // An id whose row no longer exists gets no entry, and callers look
                               // for that after the read.
                               m_rows[values.Int64(0)] = std::move(row);
                           });
}

void Table::LoadRow(int position, Row& row)
{
    const qint64 rowid = m_rowids[position];
    auto it = m_rows.find(rowid);
    if (it == m_rows.end()) {
        // A page in the direction of travel.
        const int count = int(m_rowids.size());
        // After position 200 a request for 199 loads 136 to 199, and one for 201 loads 201 to 264,
        // so stepping either way is served from the cache most of the time.
        const bool backwards = m_lastLoaded >= 0 && position < m_lastLoaded;
        const int first = backwards ? std::max(0, position - PageSize + 1) : position;
        const int last = std::min(count, first + PageSize);
        std::vector<qint64> ids;
        // Rows already cached are not read again. The requested one is missing at this point, so
        // the list has at least one id, as FetchRows needs.
        for (int i = first; i < last; ++i)
            if (m_rows.find(m_rowids[i]) == m_rows.end() || i == position)
                ids.push_back(m_rowids[i]);
        FetchRows(ids);
        // The lookup has to be repeated, since FetchRows may have cleared the cache or moved its
        // contents.
        it = m_rows.find(rowid);
        if (it == m_rows.end()) {
            // Deleted by another station since the row set was read: a blank row.
            row.assign(m_def.Columns().size(), QVariant());
            m_lastLoaded = position;
            return;
        }
    }
    m_lastLoaded = position;
    // Room for the calculated fields too, which are added to the row next.
    row.reserve(size_t(FieldCount()));
    row.assign(it->second.begin(), it->second.end());
}

// --- keys and searching ---

QVariantList Table::KeyOfRow(const Row& row) const
{
    QVariantList key;
    // Gives the values in the layout of m_keys, so they can be compared with an entry or inserted
    // as one.
    for (const OrderColumn& o : m_order)
        key << row[o.column];
    return key;
}

int Table::CompareEntry(int entry, const QVariantList& key, qint64 rowid) const
{
    const int k = int(m_order.size());
    // A key shorter than the order is compared on its leading fields only, so (5) equals both (5,
    // 1) and (5, 2). This is what makes searches on part of a key work.
    for (int i = 0; i < key.size() && i < k; ++i) {
        const int c = CompareStored(m_keys[size_t(entry) * k + i], key[i], m_order[i].caseInsensitive);
        if (c != 0)
            return c;
    }
    // The row id decides only for a full key in an order that can hold equals. Searches by value
    // pass -1 and stop at the first of several equal rows.
    if (rowid >= 0 && key.size() >= k && !m_orderUnique) {
        const qint64 own = m_rowids[entry];
        return own < rowid ? -1 : (own > rowid ? 1 : 0);
    }
    return 0;
}

int Table::LowerBound(const QVariantList& key, qint64 rowid) const
{
    // Finds the first entry not below the key, or the number of entries when all are below. With
    // keys 2, 4, 4, 7 a search for 4 gives 1, for 5 gives 3 and for 9 gives 4.
    int low = 0;
    int high = int(m_rowids.size());
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (CompareEntry(mid, key, rowid) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

QVariantList Table::StoredKey(const QVariantList& values) const
{
    // Fewer values than order fields are allowed and search on the leading ones; more would have
    // no column to go with.
    if (values.size() > int(m_order.size()))
        throw EDatabaseError(EDatabaseError::DataSetError,
                             QStringLiteral("More key values than fields in the current order of %1").arg(m_tableName));
    QVariantList stored;
    for (int i = 0; i < values.size(); ++i)
        stored << FieldAt(m_order[i].column)->ToStored(values[i]);
    return stored;
}

bool Table::FindKey(const QVariantList& values)
{
    CheckActive();
    CheckBrowseMode();
    const QVariantList key = StoredKey(values);
    const int position = LowerBound(key, -1);
    // LowerBound also returns a place for a key that does not exist, so the entry found there is
    // compared once more. Without a match the function returns before moving the cursor.
    if (position >= int(m_rowids.size()) || CompareEntry(position, key, -1) != 0)
        return false;
    GoTo(position);
    return true;
}

void Table::FindNearest(const QVariantList& values)
{
    CheckActive();
    CheckBrowseMode();
    if (m_rowids.empty())
        return;
    const int position = LowerBound(StoredKey(values), -1);
    // A key beyond the last row gives a position one past the end, which is brought back to the
    // last row.
    GoTo(std::min(position, int(m_rowids.size()) - 1));
}

void Table::SetKey()
{
    EnterSetKey();
}

QVariantList Table::KeyBufferValues() const
{
    // Blank fields at the end count as not entered and are cut off, while blanks between filled
    // ones stay: (5, blank, 7, blank) becomes (5, blank, 7).
    QVariantList values;
    int used = 0;
    for (int i = 0; i < int(m_order.size()); ++i) {
        values << m_key.at(m_order[i].column);
        if (!values.last().isNull())
            used = i + 1;
    }
    return values.mid(0, used);
}

bool Table::GotoKey()
{
    // The buffer is read before the state is left. If nothing was entered the key is empty,
    // compares equal to any row, and the search ends on the first one.
    const QVariantList values = KeyBufferValues();
    LeaveSetKey();
    // The key buffer already holds stored values.
    const int position = LowerBound(values, -1);
    if (position >= int(m_rowids.size()) || CompareEntry(position, values, -1) != 0)
        return false;
    GoTo(position);
    return true;
}

void Table::GotoNearest()
{
    const QVariantList values = KeyBufferValues();
    LeaveSetKey();
    if (m_rowids.empty())
        return;
    // Limited to the last row, as in FindNearest.
    GoTo(std::min(LowerBound(values, -1), int(m_rowids.size()) - 1));
}

std::vector<int> Table::CursorLocate(const std::vector<Field*>& fields, const QVariantList& stored,
                                     LocateOptions options)
{
    QStringList terms;
    // The row set's own condition opens the WHERE clause, so its values have to come first. It is
    // put in brackets to stay one unit beside the terms added below.
    QVariantList values = m_whereValues;
    if (!m_where.isEmpty())
        terms << QStringLiteral("(%1)").arg(m_where);
    for (size_t i = 0; i < fields.size(); ++i) {
        const QString column = Column(fields[i]->Index());
        const QVariant& v = stored[int(i)];
        const bool text = v.typeId() == QMetaType::QString;
        if (v.isNull()) {
            terms << column + QStringLiteral(" IS NULL");
        } else if (text && options.partialKey) {
            terms << (options.caseInsensitive ? QStringLiteral("LOWER(SUBSTR(%1, 1, ?)) = LOWER(?)")
                                              : QStringLiteral("SUBSTR(%1, 1, ?) = ?"))
                         .arg(column);
            // Two values for two placeholders: the length to cut the column to, then the text.
            // Searching for "Sm" compares the first two characters and so finds "Smith".
            values << v.toString().size() << v;
        } else if (text && options.caseInsensitive) {
            terms << QStringLiteral("LOWER(%1) = LOWER(?)").arg(column);
            values << v;
        } else {
            terms << column + QStringLiteral(" = ?");
            values << v;
        }
    }
    QStringList order;
    for (int i = 0; i < int(m_order.size()); ++i)
        order << OrderTerm(i);
    // Matches come back in the order of the row set, so the first one found is also the first in
    // display order.
    order << SqlDialect::RowId();
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                            .arg(SqlDialect::RowId(), SqlDialect::Quote(m_tableName),
                                 terms.join(QStringLiteral(" AND ")), order.join(QStringLiteral(", ")));
    Database& database = GetDatabase();
    QSqlQuery& query = database.Prepare(sql);
    database.Run(query, values, QStringLiteral("Cannot search table %1").arg(m_tableName));
    // The first match in order is usually the answer; the others are read only when it
    // is not in the row set (filtered out, or newer than the row set).
    QSet<qint64> found;
    while (query.next()) {
        const qint64 rowid = query.value(0).toLongLong();
        if (found.isEmpty()) {
            // Only the first match is looked up this way, because each lookup walks the list. If
            // it is missing, the remaining ids are collected in a set and the list is walked once
            // for all of them.
            const int position = CursorPosition(rowid);
            if (position >= 0) {
                // Finishing resets the statement; an SQLite query left half read would keep its
                // read lock on the file.
                query.finish();
                return {position};
            }
        }
        found.insert(rowid);
    }
    query.finish();
    std::vector<int> positions;
    if (found.isEmpty())
        return positions;
    // Walking the row set and not the query result gives ascending positions, and leaves out
    // matches that are not in the set.
    for (int i = 0; i < int(m_rowids.size()); ++i)
        if (found.contains(m_rowids[i]))
            positions.push_back(i);
    return positions;
}

std::vector<QVariantList> Table::RowSetValues(const QStringList& names)
{
    CheckActive();
    QStringList select{SqlDialect::RowId()};
    for (const QString& name : names) {
        const Field* field = FieldByName(name);
        if (field->Calculated())
            throw EDatabaseError(EDatabaseError::DataSetError,
                                 QStringLiteral("Cannot read the calculated field '%1' from the table").arg(name));
        select << Column(field->Index());
    }
    // No ORDER BY is needed, as the rows are put in order through m_rowids below.
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3")
                            .arg(select.join(QStringLiteral(", ")), SqlDialect::Quote(m_tableName),
                                 m_where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_where);
    Database& database = GetDatabase();
    QSqlQuery& query = database.Prepare(sql);
    database.Run(query, m_whereValues, QStringLiteral("Cannot read table %1").arg(m_tableName));
    std::unordered_map<qint64, QVariantList> stored;
    while (query.next()) {
        QVariantList values;
        for (int i = 0; i < names.size(); ++i)
            values << query.value(i + 1);
        stored.emplace(query.value(0).toLongLong(), std::move(values));
    }
    query.finish();
    std::vector<QVariantList> rows;
    rows.reserve(m_rowids.size());
    for (const qint64 rowid : m_rowids) {
        // Rows deleted since the row set was read are skipped, so the result can be shorter than
        // the row set and an index into it need not be a cursor position. Rows added since then
        // are read but not returned.
        if (const auto it = stored.find(rowid); it != stored.end())
            rows.push_back(std::move(it->second));
    }
    return rows;
}

// --- editing ---

QString Table::LockKey(const Row& row, qint64 rowid) const
{
    // Without a primary key the row id names the row. Otherwise the key values are joined as text,
    // in the order the key declares them.
    if (m_def.PrimaryKey().isEmpty())
        return QString::number(rowid);
    QStringList parts;
    for (const QString& name : m_def.PrimaryKey()) {
        const Field* field = FieldByName(name);
        parts << row[field->Index()].toString();
    }
    return parts.join(KeySeparator);
}

void Table::ReleaseLock()
{
    if (m_lockKey.isEmpty())
        return;
    const QString key = m_lockKey;
    // Cleared before the release, so if that fails a second call finds nothing to give back and
    // does not try again.
    m_lockKey.clear();
    RecordLocks::Release(GetDatabase(), m_tableName, key);
}

void Table::CursorBeginEdit(int position, Row& row)
{
    const qint64 rowid = m_rowids[position];
    Row current;
    LoadRow(position, current);
    const QString key = LockKey(current, rowid);
    RecordLocks::Take(GetDatabase(), m_tableName, key);
    // Remembered only after Take has returned: a refused lock throws and leaves this table holding
    // none.
    m_lockKey = key;
    // The row as it is now: another station may have changed it since it was read.
    m_rows.erase(rowid);
    // The old copy was erased first, so an entry found afterwards can only come from this read.
    FetchRows({rowid});
    const auto it = m_rows.find(rowid);
    if (it == m_rows.end()) {
        // No edit begins on a row that is gone, so the lock just taken is given back before
        // throwing.
        ReleaseLock();
        throw EDatabaseError(EDatabaseError::RecordDeleted,
                             QStringLiteral("Record/Key deleted.\nTable: %1").arg(m_tableName));
    }
    row = it->second;
}

void Table::CursorEndEdit(int)
{
    // After a successful CursorPost or CursorDelete the lock key is already empty and this does
    // nothing.
    ReleaseLock();
}

bool Table::IsMember(qint64 rowid)
{
    if (m_where.isEmpty())
        return true;
    Database& database = GetDatabase();
    QSqlQuery& query = database.Prepare(m_memberSql);
    // The engine judges the row by the condition that selected the row set, so no second version
    // of the rules is needed in memory. The row id goes first to fit m_memberSql.
    database.Run(query, QVariantList{rowid} + m_whereValues, QStringLiteral("Cannot read table %1").arg(m_tableName));
    const bool member = query.next();
    query.finish();
    return member;
}

void Table::InsertEntry(int at, qint64 rowid, const QVariantList& key)
{
    const size_t k = m_order.size();
    // Both lists have to change together, or the positions after this one would pair row ids with
    // foreign keys. With two order columns an entry at 3 puts its values at 6 and 7.
    m_rowids.insert(m_rowids.begin() + at, rowid);
    for (qsizetype i = 0; i < qsizetype(k); ++i)
        m_keys.insert(qsizetype(at * k) + i, key.value(i));
}

void Table::EraseEntry(int at)
{
    const size_t k = m_order.size();
    m_rowids.erase(m_rowids.begin() + at);
    m_keys.remove(qsizetype(at * k), qsizetype(k));
}

int Table::CursorPost(int position, Row& row, bool inserting, const std::vector<bool>& changed)
{
    // Returns the row's position when it belongs to the row set afterwards. A row that was written
    // but does not meet the condition gives -(position + 1): -1 stands for place 0 and -4 for
    // place 3, so that place 0 can be told apart.
    Database& database = GetDatabase();
    const QString table = SqlDialect::Quote(m_tableName);
    const int columns = int(m_def.Columns().size());
    const int alias = RowIdAliasColumn();
    qint64 rowid = inserting ? -1 : m_rowids[position];
    bool keyChanged = inserting;
    {
        // Numbering, writing, the key check and the release of the lock form one transaction. The
        // lists in memory are touched only after this block, so an exception leaves them as they
        // were.
        Transaction job(database);
        if (inserting) {
            // An AUTOINC column inside a composite key: the next number, under the write
            // lock of this transaction.
            for (int i = 0; i < columns; ++i) {
                // The column that is the row id itself is left out, because the engine numbers it
                // during the insert. A number the caller has filled in is kept.
                if (m_def.Columns()[i].type != FieldType::AutoInc || i == alias || !row[i].isNull())
                    continue;
                row[i] = database.NextNumber(m_tableName, m_def.Columns()[i].name);
            }
            // The columns given (blank ones take their defaults); the statement of each set
            // of columns is made once.
            QByteArray given(columns, '0');
            QVariantList values;
            values.reserve(columns);
            for (int i = 0; i < columns; ++i) {
                if (row[i].isNull())
                    continue;
                // The text doubles as the key of the statement cache: with four columns and the
                // second one blank it reads "1011".
                given[i] = '1';
                values << row[i];
            }
            auto sql = m_insertSql.constFind(given);
            if (sql == m_insertSql.constEnd()) {
                QStringList names;
                QStringList marks;
                for (int i = 0; i < columns; ++i) {
                    if (given[i] == '1') {
                        names << Column(i);
                        marks << QStringLiteral("?");
                    }
                }
                // SQLite does not accept empty column and value lists, so a row with nothing
                // filled in needs the DEFAULT VALUES form.
                sql = m_insertSql.insert(given, names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                                      .arg(table, names.join(QStringLiteral(", ")),
                                                                           marks.join(QStringLiteral(", "))));
            }
            rowid = database.Write(*sql, values, QStringLiteral("Cannot add a row to %1").arg(m_tableName)).lastRowId;
            // The engine chose the key, so it is copied into the row before the row is cached and
            // its sort key is taken.
            if (alias >= 0 && row[alias].isNull())
                row[alias] = rowid;
        } else {
            QStringList sets;
            QVariantList values;
            for (int i = 0; i < columns; ++i) {
                if (!changed[i])
                    continue;
                sets << Column(i) + QStringLiteral(" = ?");
                values << row[i];
                // Only a change to a key field can produce a duplicate key, so other updates skip
                // the check below.
                keyChanged = keyChanged || m_def.PrimaryKey().contains(m_def.Columns()[i].name, Qt::CaseInsensitive);
            }
            if (!sets.isEmpty()) {
                // The row id belongs to the last placeholder and is appended after the column
                // values. When no column changed, the statement is skipped but the lock is still
                // released.
                database.Write(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                   .arg(table, sets.join(QStringLiteral(", ")), SqlDialect::RowId()),
                               values << rowid, QStringLiteral("Cannot change a row of %1").arg(m_tableName));
            }
        }
        // The engine lets blank (NULL) key values repeat; the key rule does not.
        if (keyChanged && !m_def.PrimaryKey().isEmpty() && alias < 0) {
            QStringList terms;
            QVariantList values;
            bool blank = false;
            for (const QString& name : m_def.PrimaryKey()) {
                const int index = FieldByName(name)->Index();
                terms << SqlDialect::NullSafeEquals(Column(index));
                values << row[index];
                blank = blank || row[index].isNull();
            }
            // Keys without blanks are left to the engine's own constraint. For (5, blank) that
            // constraint would accept a second such row, so an equal one is searched for with IS,
            // leaving out the row just written.
            if (blank) {
                QSqlQuery& twin = database.Prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 <> ?")
                                                       .arg(table, terms.join(QStringLiteral(" AND ")), SqlDialect::RowId()));
                database.Run(twin, values << rowid, QStringLiteral("Cannot check the key of %1").arg(m_tableName));
                const bool exists = twin.next();
                // The statement is finished before a possible throw, so no open query is left when
                // the transaction ends.
                twin.finish();
                if (exists)
                    throw EDatabaseError(EDatabaseError::KeyViolation, QStringLiteral("Key violation.\nTable: %1").arg(m_tableName));
            }
        }
        // Released inside the transaction, so the lock disappears together with the change
        // becoming visible. m_lockKey is cleared only after the commit; if something fails before
        // that, the table still knows its lock.
        if (!inserting && !m_lockKey.isEmpty())
            RecordLocks::Release(database, m_tableName, m_lockKey);
        job.Commit();
    }
    m_lockKey.clear();

    // Calculated fields follow the table's columns in the row and are cut off, since the cache
    // holds stored values only.
    m_rows[rowid] = Row(row.begin(), row.begin() + columns);
    const QVariantList key = KeyOfRow(row);
    if (!inserting) {
        // An unchanged key keeps its place: no moving of the row set.
        if (CompareEntry(position, key, rowid) == 0) {
            if (IsMember(rowid))
                return position;
            // The key is the same but another changed field no longer meets the condition, so the
            // row leaves the set.
            EraseEntry(position);
            return -(position + 1);
        }
        // The old entry goes first, because the binary search needs a list without a row that is
        // out of order.
        EraseEntry(position);
    }
    // Searched before the membership test, since a row outside the set also reports the place it
    // would have had.
    const int at = LowerBound(key, rowid);
    if (!IsMember(rowid))
        return -(at + 1);
    InsertEntry(at, rowid, key);
    return at;
}

void Table::CursorDelete(int position)
{
    Database& database = GetDatabase();
    const qint64 rowid = m_rowids[position];
    {
        // Deleting and clearing the lock commit together; the row set follows after the block.
        Transaction job(database);
        // Deleting needs the row's lock, briefly, unless this table holds it already.
        const bool held = !m_lockKey.isEmpty();
        Row current;
        LoadRow(position, current);
        // When the row is being edited, the key under which the lock was taken is used, not one
        // made again from the row.
        const QString key = held ? m_lockKey : LockKey(current, rowid);
        const QString removeSql =
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(SqlDialect::Quote(m_tableName), SqlDialect::RowId());
        // A row nobody has locked goes in one statement that checks the locks as it deletes;
        // otherwise the lock is taken (a stale one taken over, a live one refused) first.
        if (held || !RecordLocks::DeleteUnlocked(database, m_tableName, key, removeSql, rowid)) {
            if (!held)
                RecordLocks::Take(database, m_tableName, key);
            database.Write(removeSql, {rowid}, QStringLiteral("Cannot delete a row of %1").arg(m_tableName));
            RecordLocks::Release(database, m_tableName, key);
        }
        job.Commit();
    }
    m_lockKey.clear();
    // Cache and lists change only after the commit, so a failed delete leaves the row in view.
    m_rows.erase(rowid);
    EraseEntry(position);
}

// --- ranges, filters, master-detail ---

void Table::SetRange(const QVariantList& start, const QVariantList& end)
{
    CheckActive();
    CheckBrowseMode();
    // Both bounds are stored in the columns' own form and may name fewer fields than the order
    // has. An empty list leaves its side open.
    m_rangeStart = StoredKey(start);
    m_rangeEnd = StoredKey(end);
    m_ranged = true;
    BuildWhere();
    FetchKeyset();
    ApplyRecordFilter();
    // Setting a range starts at its first row, whereas cancelling one tries to stay on the current
    // row.
    ResyncFirst();
}

void Table::CancelRange()
{
    // The order is still valid, so it is not resolved again; without a range there is nothing to
    // rebuild.
    if (m_ranged)
        DropRangeAndRebuild(false);
}

void Table::SetFilter(const std::vector<FilterCondition>& conditions)
{
    m_filter = conditions;
    // The conditions are kept even when the table is closed or filtering is off; BuildWhere picks
    // them up the next time it runs with the filter on.
    if (Active() && Filtered()) {
        CheckBrowseMode();
        BuildWhere();
        FetchKeyset();
        ApplyRecordFilter();
        ResyncFirst();
    }
}

void Table::SetMasterSource(DataSet* master, const QString& masterFields)
{
    // The old master is told before the pointer is replaced, as it could not be reached
    // afterwards.
    if (m_master)
        m_master->UnlinkDetail(this);
    m_master = master;
    m_masterFields.clear();
    for (const QString& f : masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_masterFields << f.trimmed();
    if (m_master)
        m_master->LinkDetail(this);
    // On a closed table the link is only remembered; OpenCursor reads the master's values when it
    // runs.
    if (Active()) {
        CheckBrowseMode();
        CursorRefresh();
        ApplyRecordFilter();
        ResyncFirst();
    }
}

void Table::MasterChanged()
{
    if (!Active())
        return;
    const QVariantList values = MasterValues();
    // Moving between master rows with the same link values, or editing other fields of the master,
    // costs no query and leaves the detail's cursor alone.
    if (values == m_masterValues)
        return;
    CheckBrowseMode();
    // Stored before BuildWhere, which reads the link values from this member.
    m_masterValues = values;
    BuildWhere();
    FetchKeyset();
    ApplyRecordFilter();
    ResyncFirst();
}

void Table::InitNewRow(Row& row)
{
    if (!m_master)
        return;
    // A new row gets the link values the current row set was built with, so it falls under the
    // present master. They go to the order columns by position, as in BuildWhere.
    for (int i = 0; i < m_masterFields.size() && i < int(m_order.size()); ++i)
        row[m_order[i].column] = FieldAt(m_order[i].column)->ToStored(m_masterValues.value(i));
}

} // namespace db
