/*
 * Reads a sorted selection of one table in numbered pages and works out a row's place in it by
 * counting instead of reading the rows before it. SetWhere and SetOrderBy need the query closed;
 * Open then reads page 0, and Value and RowId go through PageOf, which reads a page that is not
 * held. The order ends in the row identity, so each row has a key of its own from which a
 * neighbouring page can be read. m_pages holds rows, m_use their order of use, and m_bounds the
 * end keys of pages, which outlast the rows.
 */
#include "db/PagedQuery.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/SqlDialect.h"

#include <QSqlQuery>

#include <algorithm>
#include <climits>

namespace db {

namespace {

// How many pages a read may walk key by key from the nearest page read before it reads
// by OFFSET instead.
constexpr int NearbyPages = 8;

// Plain ASCII ranges, narrower than QChar::isLetter: an accented letter makes the order term fail.
bool IsNameStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || c == QLatin1Char('_');
}

bool IsNamePart(QChar c)
{
    return IsNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// One term of an order: a column name, optionally followed by ASC or DESC, with blanks
// around; false for anything else.
bool ParseOrderTerm(QStringView part, QStringView& column, bool& descending)
{
    part = part.trimmed();
    qsizetype end = 0;
    if (part.isEmpty() || !IsNameStart(part.front()))
        return false;
    while (end < part.size() && IsNamePart(part[end]))
        ++end;
    column = part.left(end);
    const QStringView rest = part.mid(end);
    descending = false;
    if (rest.isEmpty())
        return true;
    // Whatever stops the name must be a blank: "Name desc" goes on to the direction, while "a.b"
    // or "Name(" is refused here. A longer tail such as "DESC x" fails the comparisons below.
    if (!rest.front().isSpace())
        return false;
    const QStringView direction = rest.trimmed();
    descending = direction.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
    return descending || direction.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The identities and the flat list of values must shrink together, since a row's values are found
// at row * width.
void PagedQuery::Rows::PopBack(int width)
{
    rowids.pop_back();
    values.resize(values.size() - size_t(width));
}

// With width 2, the values a1 a2 b1 b2 become b2 b1 a2 a1 and then b1 b2 a1 a2, in step with the
// reversed identities.
void PagedQuery::Rows::Reverse(int width)
{
    std::reverse(rowids.begin(), rowids.end());
    // Row by row: the whole backwards, then each row's values back in their order.
    std::reverse(values.begin(), values.end());
    for (auto row = values.begin(); row != values.end(); row += width)
        std::reverse(row, row + width);
}

PagedQuery::PagedQuery(std::shared_ptr<Database> database, const QString& table, const QStringList& columns)
    : m_database(std::move(database)), m_table(table), m_columns(columns),
      m_readError(QStringLiteral("Cannot read rows of %1").arg(table))
{
    // Builds the select list and the width even when no order is ever given; the rows then come in
    // identity order.
    SetOrderBy(QString());
}

PagedQuery::~PagedQuery() = default;

void PagedQuery::SetWhere(const QString& where, const QVariantList& values)
{
    if (m_active)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Cannot change an open selection"));
    m_where = where;
    // The cached page statements contain the selection's text, so they are built anew on next use.
    m_byOffset[0].clear();
    m_byOffset[1].clear();
    m_whereValues.clear();
    for (const QVariant& value : values)
        m_whereValues << SqlDialect::BindableValue(value);
}

void PagedQuery::SetOrderBy(const QString& orderBy)
{
    if (m_active)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Cannot change an open selection"));
    // Terms are gathered in a local list, so a term that does not parse throws before the order in
    // force is touched.
    std::vector<SortTerm> sort;
    for (const QStringView part : QStringView(orderBy).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringView column;
        bool descending = false;
        if (!ParseOrderTerm(part, column, descending))
            throw EDatabaseError(EDatabaseError::DataSetError,
                                 QStringLiteral("Cannot order by \"%1\"").arg(part.trimmed().toString()));
        const QString name = column.toString();
        sort.push_back({SqlDialect::Quote(name), descending, ColumnIndex(name)});
    }
    m_orderBy = orderBy;
    m_sort = std::move(sort);
    // The sort columns not read already come after the columns.
    QStringList select{SqlDialect::RowId()};
    for (const QString& column : m_columns)
        select << SqlDialect::Quote(column);
    for (SortTerm& t : m_sort) {
        if (t.at < 0) {
            select << t.column;
            // The index counts values without the identity, which stands first in the select list.
            // With two columns read, an added sort column makes the list four long and gets index
            // 2, the third value of a row.
            t.at = int(select.size()) - 2;
        }
    }
    m_selectList = select.join(QStringLiteral(", "));
    m_width = int(select.size()) - 1;
    m_byOffset[0].clear();
    m_byOffset[1].clear();
}

void PagedQuery::SetPageSize(int rows)
{
    // Page numbers and their end keys depend on the size, so nothing read under the old one can be
    // kept.
    m_pageSize = std::max(1, rows);
    Invalidate();
}

void PagedQuery::SetPagesKept(int pages)
{
    m_pagesKept = std::max(2, pages);
    Invalidate();
}

// The result is a place among the caller's columns; -1 tells SetOrderBy that a sort column has to
// be added to the select list.
int PagedQuery::ColumnIndex(const QString& name) const
{
    // Callers mostly spell a column as it was given.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i) == name)
            return i;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The identity as last term leaves no ties, without which rows with equal sort values could be
// repeated or lost between pages. Reversing flips each term, the identity included: "Name, Date
// DESC" turns into Name DESC, Date, identity DESC, the exact mirror image.
QString PagedQuery::OrderText(bool reversed) const
{
    QStringList terms;
    for (const SortTerm& t : m_sort)
        terms << (t.descending != reversed ? t.column + QStringLiteral(" DESC") : t.column);
    terms << (reversed ? SqlDialect::RowId() + QStringLiteral(" DESC") : SqlDialect::RowId());
    return terms.join(QStringLiteral(", "));
}

// The whole selection in list order without paging or added sort columns; its placeholders are
// those of the where text alone.
QString PagedQuery::SelectSql() const
{
    QStringList quoted;
    for (const QString& column : m_columns)
        quoted << SqlDialect::Quote(column);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), SqlDialect::Quote(m_table));
    if (!m_where.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_where;
    return sql + QStringLiteral(" ORDER BY ") + OrderText(false);
}

// Placeholders stand in the order where text, condition, limit, offset, and callers must list
// their values the same way. The where text is put in parentheses because a condition may be
// joined to it with AND.
QString PagedQuery::SelectText(const QString& condition, bool reversed, bool offset) const
{
    QStringList terms;
    if (!m_where.isEmpty())
        terms << QLatin1Char('(') + m_where + QLatin1Char(')');
    if (!condition.isEmpty())
        terms << condition;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(m_selectList, SqlDialect::Quote(m_table));
    if (!terms.isEmpty())
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + OrderText(reversed) + QStringLiteral(" LIMIT ?");
    if (offset)
        sql += QStringLiteral(" OFFSET ?");
    return sql;
}

const QString& PagedQuery::ByOffsetText(bool reversed) const
{
    QString& sql = m_byOffset[reversed ? 1 : 0];
    if (sql.isEmpty())
        sql = SelectText(QString(), reversed, true);
    return sql;
}

QVariantList PagedQuery::Values(const Range& range) const
{
    return m_whereValues + range.values;
}

// For the order "Name, Date DESC" and the key (Ann, 5, 17), going forward gives Name = Ann and
// Date = 5 and identity > 17; then Name = Ann with Date < 5; then Name = Ann with a null Date;
// then Name > Ann. The ranges do not overlap, and each lies farther from the key than the one
// before, which ReadByKey relies on when it fills a page from them in turn.
std::vector<PagedQuery::Range> PagedQuery::Beyond(const Key& key, bool forward) const
{
    // The rows after a key are those equal to it in its first k terms and beyond it in
    // term k, for k from the last term (the identity) to the first: each such range is an
    // equality prefix and one bound on the order's index, so the engine starts at the key.
    // Null sorts lowest; a term in its own order is "greater" when the scan goes that way.
    std::vector<Range> ranges;
    const int terms = int(m_sort.size()) + 1;
    for (int k = terms - 1; k >= 0; --k) {
        Range prefix;
        QStringList equal;
        for (int j = 0; j < k; ++j) {
            // A plain "=" would match nothing for a null key value, and the rows that share that
            // null would be left out.
            equal << SqlDialect::NullSafeEquals(m_sort[size_t(j)].column);
            prefix.values << key[j];
        }
        const bool identity = k == terms - 1;
        const QString column = identity ? SqlDialect::RowId() : m_sort[size_t(k)].column;
        const bool greater = forward != (!identity && m_sort[size_t(k)].descending);
        const QVariant& value = key[k];
        auto add = [&](const QString& bound, bool bindValue) {
            Range range = prefix;
            range.condition = (equal + QStringList{column + bound}).join(QStringLiteral(" AND "));
            if (bindValue)
                range.values << value;
            ranges.push_back(std::move(range));
        };
        if (value.isNull()) {
            // Nulls sort lowest, so each non-null value lies above a null key value. Going the
            // other way nothing lies below it, and the term adds no range.
            if (greater)
                add(QStringLiteral(" IS NOT NULL"), false);
        } else if (greater) {
            add(QStringLiteral(" > ?"), true);
        } else {
            add(QStringLiteral(" < ?"), true);
            // "< ?" does not match nulls, so they need a range of their own, placed after the
            // smaller values because a descending scan meets them last.
            add(QStringLiteral(" IS NULL"), false);
        }
    }
    return ranges;
}

// The values stand in the order of the sort terms with the identity last, the layout Beyond
// indexes by term.
PagedQuery::Key PagedQuery::KeyOf(const Rows& rows, size_t row) const
{
    Key key;
    key.reserve(qsizetype(m_sort.size()) + 1);
    for (const SortTerm& t : m_sort)
        key << rows.values[row * size_t(m_width) + size_t(t.at)];
    key << rows.rowids[row];
    return key;
}

// Appends to what is already in the rows, so ReadByKey can fill one page from several ranges.
// Column 0 is the identity, kept apart from the m_width values that follow it.
void PagedQuery::ReadInto(const QString& sql, const QVariantList& values, Rows& rows, int expected) const
{
    rows.rowids.reserve(rows.rowids.size() + size_t(expected));
    rows.values.reserve(rows.values.size() + size_t(expected) * size_t(m_width));
    m_database->ReadRows(sql, values, m_readError, [&](const Database::RowValues& row) {
        rows.rowids.push_back(row.Int64(0));
        for (int c = 1; c <= m_width; ++c)
            rows.values.push_back(row.Value(c));
    });
}

PagedQuery::Rows PagedQuery::ReadByKey(const Key& key, bool forward, int rows) const
{
    Rows read;
    for (const Range& range : Beyond(key, forward)) {
        // Each range is asked only for what is still missing: if a page of 50 gets 3 rows from the
        // first range, the next is limited to 47.
        const int wanted = rows - int(read.Count());
        if (wanted <= 0)
            break;
        ReadInto(SelectText(range.condition, !forward, false), Values(range) << wanted, read, wanted);
    }
    // Going backward, the rows nearest the key arrive first, so they are turned round into list
    // order.
    if (!forward)
        read.Reverse(m_width);
    return read;
}

PagedQuery::Rows PagedQuery::ReadByOffset(int first, int rows)
{
    Rows read;
    // From the end when that is nearer (the rows counted).
    if (first > 0 && Counted() && m_count - first < first) {
        // With 1000 rows counted, rows 900 to 949 are read in reverse order with limit 50 and
        // offset 1000 - 900 - 50 = 50. On a last page the limit shrinks to the rows that are left,
        // which makes the offset 0.
        const int wanted = std::min(rows, m_count - first);
        if (wanted <= 0)
            return read;
        ReadInto(ByOffsetText(true), m_whereValues + QVariantList{wanted, m_count - first - wanted}, read, wanted);
        read.Reverse(m_width);
        return read;
    }
    ReadInto(ByOffsetText(false), m_whereValues + QVariantList{rows, first}, read, rows);
    return read;
}

void PagedQuery::Open()
{
    Close();
    m_active = true;
    try {
        // One row more than a page tells whether the first page holds them all.
        Rows first = ReadByOffset(0, m_pageSize + 1);
        // With a page size of 100, up to 101 rows are read: 100 or fewer are the whole selection
        // and need no count, while the 101st only proves there are more and is dropped.
        if (int(first.Count()) <= m_pageSize) {
            m_count = int(first.Count());
        } else {
            first.PopBack(m_width);
            // The last count is used again when the selection, its values and the database's
            // change stamp are the same, so opening with only a different order needs no new
            // count. A count that would fit on one page is passed over, as the extra row has just
            // shown otherwise.
            if (m_lastCount.count > m_pageSize && m_lastCount.where == m_where && m_lastCount.values == m_whereValues
                && m_lastCount.stamp == m_database->ChangeStamp())
                m_count = m_lastCount.count;
        }
        m_firstPageRows = int(first.Count());
        Keep(0, std::move(first));
    } catch (...) {
        Close();
        throw;
    }
}

void PagedQuery::Close()
{
    m_active = false;
    m_firstPageRows = 0;
    m_count = -1;
    Invalidate();
    m_pagesRead = 0;
}

// The count and the size of the first page stay, so an open query keeps its row numbers and reads
// its pages again on demand.
void PagedQuery::Invalidate()
{
    m_pages.clear();
    m_use.clear();
    m_bounds.clear();
}

int PagedQuery::KnownRowCount() const
{
    if (!m_active)
        return 0;
    return Counted() ? m_count : m_firstPageRows;
}

int PagedQuery::RowCount()
{
    if (!m_active)
        return 0;
    if (!Counted()) {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(SqlDialect::Quote(m_table));
        if (!m_where.isEmpty())
            sql += QStringLiteral(" WHERE ") + m_where;
        // The stamp before the count: a write that comes between makes it differ next time.
        const std::pair<qint64, qint64> stamp = m_database->ChangeStamp();
        QSqlQuery& query = m_database->Prepare(sql);
        m_database->Run(query, m_whereValues, QStringLiteral("Cannot count the selection of %1").arg(m_table));
        const int count = query.next() ? query.value(0).toInt() : 0;
        query.finish();
        // Rows deleted since the first page was read must not bring the count below the rows
        // already reported by KnownRowCount.
        m_count = std::max(count, m_firstPageRows);
        m_lastCount = {m_count, m_where, m_whereValues, stamp};
    }
    return m_count;
}

// The page must not be held already, or its old entry would stay behind in m_use. Callers read a
// page only after finding it missing or after everything was dropped.
void PagedQuery::Keep(int page, Rows rows)
{
    // An empty page has no end keys and leaves no entry, which is why ReadPage looks its
    // neighbours up instead of assuming them.
    if (rows.Count() > 0)
        m_bounds[page] = Bounds{KeyOf(rows, 0), KeyOf(rows, rows.Count() - 1)};
    m_use.push_front(page);
    m_pages[page] = Page{std::move(rows), m_use.begin()};
    ++m_pagesRead;
    // Drops the pages unused for longest. The new one is at the front and stays, so PageOf finds
    // it right after reading; the end keys of dropped pages are kept for reading their neighbours.
    while (int(m_pages.size()) > m_pagesKept) {
        m_pages.erase(m_use.back());
        m_use.pop_back();
    }
}

void PagedQuery::ReadPage(int page)
{
    const int first = page * m_pageSize;
    // Once counted, the last page is asked only for its own rows: with 250 rows and pages of 100,
    // page 2 gets 50.
    const int rows = Counted() ? std::min(m_pageSize, m_count - first) : m_pageSize;
    // Page 0 has no rows to skip, and without end keys, as after Invalidate, there is no key to
    // start from.
    if (page == 0 || m_bounds.empty()) {
        Keep(page, ReadByOffset(first, rows));
        return;
    }
    // Next to a page read before: by key. Near one: page by page from it. Else by OFFSET.
    auto after = m_bounds.lower_bound(page);
    auto before = after == m_bounds.begin() ? m_bounds.end() : std::prev(after);
    // INT_MAX stands for no page on that side and fails the NearbyPages test. With end keys for
    // pages 0 and 12, page 5 is 5 from one and 7 from the other, so pages 1 to 4 are read first
    // and page 5 follows from the last key of page 4.
    const int fromBefore = before == m_bounds.end() ? INT_MAX : page - before->first;
    const int fromAfter = after == m_bounds.end() ? INT_MAX : after->first - page;
    if (fromBefore <= fromAfter && fromBefore <= NearbyPages) {
        for (int p = before->first + 1; p < page; ++p)
            if (!m_pages.count(p))
                ReadPage(p);
        // The neighbour's rows may have been dropped during the walk, but its end keys are still
        // here. If it came out empty there are none, and the page is read by OFFSET below.
        const auto previous = m_bounds.find(page - 1);
        if (previous != m_bounds.end()) {
            Keep(page, ReadByKey(previous->second.last, true, rows));
            return;
        }
    } else if (fromAfter <= NearbyPages) {
        for (int p = after->first - 1; p > page; --p)
            if (!m_pages.count(p))
                ReadPage(p);
        const auto next = m_bounds.find(page + 1);
        if (next != m_bounds.end()) {
            Keep(page, ReadByKey(next->second.first, false, rows));
            return;
        }
    }
    Keep(page, ReadByOffset(first, rows));
}

const PagedQuery::Page& PagedQuery::PageOf(int page)
{
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        ReadPage(page);
        it = m_pages.find(page);
    } else if (it->second.use != m_use.begin()) {
        // Splicing moves the list node itself, so the iterator stored in the page stays valid. The
        // reference returned holds only until another page read drops this page.
        m_use.splice(m_use.begin(), m_use, it->second.use);
    }
    return it->second;
}

QVariant PagedQuery::Value(int row, int column)
{
    if (!m_active || row < 0 || column < 0 || column >= m_columns.size())
        return QVariant();
    // The count is run only for a row beyond those known, so reading within the first page never
    // waits for it.
    if (row >= KnownRowCount() && row >= RowCount())
        return QVariant();
    const Rows& rows = PageOf(row / m_pageSize).rows;
    const size_t at = size_t(row % m_pageSize);
    // A page can hold fewer rows than the count promised when rows were deleted since; such a
    // place gives an invalid value.
    return at < rows.Count() ? rows.values[at * size_t(m_width) + size_t(column)] : QVariant();
}

qint64 PagedQuery::RowId(int row)
{
    if (!m_active || row < 0)
        return -1;
    if (row >= KnownRowCount() && row >= RowCount())
        return -1;
    const Rows& rows = PageOf(row / m_pageSize).rows;
    const size_t at = size_t(row % m_pageSize);
    return at < rows.Count() ? rows.rowids[at] : -1;
}

int PagedQuery::RowOf(qint64 rowId)
{
    if (!m_active)
        return -1;
    // The pages held are searched first, which needs no query: the third row of page 4 with pages
    // of 100 is row 402.
    for (const auto& [number, page] : m_pages) {
        const std::vector<qint64>& rowids = page.rows.rowids;
        const auto it = std::find(rowids.begin(), rowids.end(), rowId);
        if (it != rowids.end())
            return number * m_pageSize + int(it - rowids.begin());
    }
    // The row's key, then the rows before it counted range by range on the order's index.
    Rows row;
    // Reading the row through the selection gives its current sort values and shows whether it
    // still belongs; a deleted or filtered-out row ends the search here.
    ReadInto(SelectText(SqlDialect::RowId() + QStringLiteral(" = ?"), false, false),
             m_whereValues + QVariantList{rowId, 1}, row, 1);
    if (row.Count() == 0)
        return -1;
    qint64 position = 0;
    // The ranges before the key share no rows, so their counts add up to the row's position: 3 +
    // 40 rows before it make it row 43, counting from 0.
    for (const Range& range : Beyond(KeyOf(row, 0), false)) {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ").arg(SqlDialect::Quote(m_table));
        if (!m_where.isEmpty())
            sql += QLatin1Char('(') + m_where + QStringLiteral(") AND ");
        sql += range.condition;
        QSqlQuery& query = m_database->Prepare(sql);
        m_database->Run(query, Values(range), QStringLiteral("Cannot count the selection of %1").arg(m_table));
        if (query.next())
            position += query.value(0).toLongLong();
        query.finish();
    }
    // Rows added since the count can push the position past the end that callers know of; such a
    // row is reported as not in the list.
    if (Counted() && position >= m_count)
        return -1;
    return int(position);
}

} // namespace db
