#pragma once
// The baselines on the engine's own C interface (the sqlite3 library): a connection set
// as the program sets its own (rollback journal, the default full synchronous setting,
// the same busy timeout), a table's stored rows read back whole, the same rows put in
// again through one kept prepared statement, and a bare split of a text file into
// records and fields.

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace capi {

// A stored value as the library gives it back, to be bound again.
struct Value {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string bytes;
};
using Row = std::vector<Value>;

class Connection {
public:
    explicit Connection(const std::string& file)
    {
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            m_error = m_db ? sqlite3_errmsg(m_db) : "cannot open the database";
            return;
        }
        sqlite3_busy_timeout(m_db, 5000);
        Exec("PRAGMA journal_mode=DELETE");
        Exec("PRAGMA foreign_keys=OFF");
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Empty while every call succeeded; else the first failure.
    const std::string& Error() const { return m_error; }

    bool Exec(const std::string& sql) { return Check(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr)); }

    // Every row the query gives, whole; columns is set to their number.
    std::vector<Row> Read(const std::string& select, int& columns)
    {
        std::vector<Row> rows;
        sqlite3_stmt* query = nullptr;
        columns = 0;
        if (!Check(sqlite3_prepare_v2(m_db, select.c_str(), -1, &query, nullptr)))
            return rows;
        columns = sqlite3_column_count(query);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
            Row row(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                Value& v = row[size_t(c)];
                v.type = sqlite3_column_type(query, c);
                if (v.type == SQLITE_INTEGER)
                    v.integer = sqlite3_column_int64(query, c);
                else if (v.type == SQLITE_FLOAT)
                    v.real = sqlite3_column_double(query, c);
                else if (v.type != SQLITE_NULL)
                    v.bytes.assign(static_cast<const char*>(sqlite3_column_blob(query, c)),
                                   size_t(sqlite3_column_bytes(query, c)));
            }
            rows.push_back(std::move(row));
        }
        Check(rc);
        sqlite3_finalize(query);
        return rows;
    }

    // The rows into the table (every column, in the order read) through one prepared
    // INSERT, committed perCommit rows at a time (0: inside the caller's transaction).
    bool Insert(const std::string& table, const std::vector<Row>& rows, int columns, size_t perCommit);

    sqlite3* Handle() const { return m_db; }
    bool Check(int rc)
    {
        if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
            return true;
        if (m_error.empty())
            m_error = sqlite3_errmsg(m_db);
        return false;
    }

private:
    sqlite3* m_db = nullptr;
    std::string m_error;
};

// A statement prepared once and run again and again.
class Statement {
public:
    Statement(Connection& db, const std::string& sql)
        : m_db(db)
    {
        m_db.Check(sqlite3_prepare_v2(m_db.Handle(), sql.c_str(), -1, &m_statement, nullptr));
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the row's values to the parameters 1, 2, ... (the first columns of it).
    void Bind(const Row& row, int columns)
    {
        for (int c = 0; c < columns; ++c) {
            const Value& v = row[size_t(c)];
            switch (v.type) {
            case SQLITE_INTEGER:
                sqlite3_bind_int64(m_statement, c + 1, v.integer);
                break;
            case SQLITE_FLOAT:
                sqlite3_bind_double(m_statement, c + 1, v.real);
                break;
            case SQLITE_TEXT:
                sqlite3_bind_text(m_statement, c + 1, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
                break;
            case SQLITE_BLOB:
                sqlite3_bind_blob(m_statement, c + 1, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
                break;
            default:
                sqlite3_bind_null(m_statement, c + 1);
            }
        }
    }
    bool Run()
    {
        const bool ok = m_statement && m_db.Check(sqlite3_step(m_statement));
        sqlite3_reset(m_statement);
        return ok;
    }

private:
    Connection& m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// An INSERT of every column of the table, prepared once.
inline std::string InsertSql(const std::string& table, int columns)
{
    std::string sql = "INSERT INTO " + table + " VALUES (";
    for (int c = 0; c < columns; ++c)
        sql += c == 0 ? "?" : ", ?";
    return sql + ")";
}

inline bool Connection::Insert(const std::string& table, const std::vector<Row>& rows, int columns, size_t perCommit)
{
    Statement insert(*this, InsertSql(table, columns));
    size_t inBatch = 0;
    for (const Row& row : rows) {
        if (inBatch == 0 && perCommit > 0)
            Exec("BEGIN");
        insert.Bind(row, columns);
        insert.Run();
        if (perCommit > 0 && ++inBatch == perCommit) {
            Exec("COMMIT");
            inBatch = 0;
        }
    }
    if (inBatch > 0)
        Exec("COMMIT");
    return m_error.empty();
}

// The file read with stdio and split into records (at the record delimiter, a CR before it
// dropped) and fields (at the field delimiter, quotes keeping delimiters inside them);
// the number of fields. transform, when given, is applied to the whole content first.
template <typename Transform>
size_t SplitFile(const std::string& path, char fieldDelimiter, char recordDelimiter, Transform transform)
{
    std::string content;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[1 << 16];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            content.append(buffer, n);
        std::fclose(file);
    }
    content = transform(std::move(content));
    std::vector<std::string_view> fields;
    size_t count = 0;
    const char* p = content.data();
    const char* end = p + content.size();
    while (p < end) {
        const char* stop = static_cast<const char*>(std::memchr(p, recordDelimiter, size_t(end - p)));
        const char* recordEnd = stop ? stop : end;
        const char* lineEnd = recordEnd > p && recordEnd[-1] == '\r' ? recordEnd - 1 : recordEnd;
        fields.clear();
        const char* start = p;
        bool quoted = false;
        for (const char* q = p; q < lineEnd; ++q) {
            if (*q == '"')
                quoted = !quoted;
            else if (*q == fieldDelimiter && !quoted) {
                fields.emplace_back(start, size_t(q - start));
                start = q + 1;
            }
        }
        fields.emplace_back(start, size_t(lineEnd - start));
        count += fields.size();
        p = recordEnd + 1;
    }
    return count;
}

inline size_t SplitFile(const std::string& path, char fieldDelimiter, char recordDelimiter)
{
    return SplitFile(path, fieldDelimiter, recordDelimiter, [](std::string content) { return content; });
}

} // namespace capi
