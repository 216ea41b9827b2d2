/*
 * Runs one SQL statement with bound values, either as a dataset held wholly in memory or as a
 * command that reports the rows it changed. Opening and refreshing both go through Fetch, which
 * copies the result into m_rows and then defines the columns. The cursor methods see those rows
 * through m_positions, a list of indexes into m_rows, so narrowing the view shortens the list and
 * moves no row. A bookmark is such an index and holds until the next fetch.
 */
#include "db/Query.h"

#include "db/Currency.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/SqlDialect.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

Query::Query(std::shared_ptr<Database> database, const QString& sql) : DataSet(std::move(database)), m_sql(sql) {}

Query::~Query()
{
    // An exception leaving a destructor would end the program, so a failing Close is swallowed
    // here.
    try {
        Close();
    } catch (...) {
    }
}

void Query::SetSQL(const QString& sql)
{
    Close();
    m_sql = sql;
}

void Query::SetParam(const QString& name, const QVariant& value)
{
    // The colon is added when left out, so "Name" and ":Name" set the same entry and the later
    // value wins.
    m_named[name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name] = SqlDialect::BindableValue(value);
}

void Query::SetParam(int index, const QVariant& value)
{
    m_positional[index] = SqlDialect::BindableValue(value);
}

void Query::ClearParams()
{
    m_named.clear();
    m_positional.clear();
}

void Query::BindParams(QSqlQuery& query) const
{
    for (auto it = m_positional.cbegin(); it != m_positional.cend(); ++it)
        query.bindValue(it.key(), it.value());
    for (auto it = m_named.cbegin(); it != m_named.cend(); ++it)
        query.bindValue(it.key(), it.value());
}

int Query::ExecSQL()
{
    Close();
    QSqlQuery& query = GetDatabase().Prepare(m_sql);
    BindParams(query);
    GetDatabase().Exec(query, m_sql);
    // Read before finish(), since an inactive query reports -1.
    const int rows = query.numRowsAffected();
    query.finish();
    return rows;
}

void Query::Fetch()
{
    Database& database = GetDatabase();
    QSqlRecord record;
    m_rows.clear();
    {
        QSqlQuery& query = database.Prepare(m_sql);
        BindParams(query);
        database.Exec(query, m_sql);
        // Copied while the statement is active, because the column lookup below runs after
        // finish().
        record = query.record();
        const int columns = record.count();
        while (query.next()) {
            Row row(columns);
            for (int i = 0; i < columns; ++i)
                row[i] = query.value(i);
            m_rows.push_back(std::move(row));
        }
        query.finish();
    }
    // Every row is shown again after a fetch: three rows give 0, 1, 2, whatever CursorKeep had
    // removed before.
    m_positions.resize(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i)
        m_positions[i] = i;

    // Column types from the tables the columns come from.
    std::vector<ColumnDef> columns;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        ColumnDef column;
        column.name = field.name();
        column.type = FieldType::Unknown;
        const QString table = field.tableName();
        // The lookup goes by the result's column name, so an alias that matches no column of the
        // table stays Unknown.
        if (!table.isEmpty() && database.TableExists(table)) {
            const TableDef def = database.ReadTableDef(table);
            if (const ColumnDef* source = def.FindColumn(column.name))
                column = ColumnDef{field.name(), source->type, source->size};
        }
        columns.push_back(column);
    }
    DefineColumns(columns);
}

void Query::OpenCursor()
{
    if (m_sql.trimmed().isEmpty())
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("No SQL statement available"));
    Fetch();
}

void Query::CloseCursor()
{
    m_rows.clear();
    m_positions.clear();
}

void Query::CursorRefresh()
{
    Fetch();
}

void Query::LoadRow(int position, Row& row)
{
    row = m_rows[m_positions[position]];
}

int Query::CursorPosition(Bookmark bookmark) const
{
    // With positions {0, 2, 5}, bookmark 5 is at position 2 and bookmark 3, no longer shown, gives
    // -1.
    for (int i = 0; i < int(m_positions.size()); ++i)
        if (m_positions[i] == bookmark)
            return i;
    return -1;
}

void Query::CursorKeep(const std::vector<bool>& keep)
{
    std::vector<int> kept;
    // keep is indexed by current position, not by row: {0, 2, 5} with {true, false, true} leaves
    // {0, 5}.
    for (int i = 0; i < int(m_positions.size()); ++i)
        if (keep[i])
            kept.push_back(m_positions[i]);
    m_positions = std::move(kept);
}

std::vector<int> Query::CursorLocate(const std::vector<Field*>& fields, const QVariantList& stored,
                                     LocateOptions options)
{
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Stops at the first match, so the result holds one position or none.
    for (int p = 0; p < int(m_positions.size()); ++p) {
        const Row& row = m_rows[m_positions[p]];
        bool match = true;
        for (size_t i = 0; match && i < fields.size(); ++i) {
            const QVariant& have = row[fields[i]->Index()];
            const QVariant& want = stored[int(i)];
            if (want.isNull() || have.isNull()) {
                // A null matches only a null, never an empty text or a zero.
                match = want.isNull() && have.isNull();
            } else if (want.typeId() == QMetaType::QString) {
                const QString h = have.toString();
                const QString w = want.toString();
                match = options.partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else if (want.typeId() == QMetaType::Double || have.typeId() == QMetaType::Double) {
                // One double on either side is enough to compare as numbers, so a stored integer 5
                // matches a wanted 5.0.
                match = have.toDouble() == want.toDouble();
            } else {
                match = have == want;
            }
        }
        if (match)
            return {p};
    }
    return {};
}

} // namespace db
