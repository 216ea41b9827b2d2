// The dialect's terms and statements, each run on a database: the rows or values they
// answer are what their names promise.

#include "DbTest.h"
#include "db/DatabaseError.h"
#include "db/SqlDialect.h"

#include <QSqlQuery>

using namespace db;

namespace {

// The first value of every row the statement answers.
QStringList DialectValues(Database& database, const QString& sql, const QVariantList& values = {})
{
    // Binds the values, reads the first column and writes null as "<null>", so that it differs
    // from empty text. The query is finished before returning, because a statement still active in
    // SQLite can block a later detach or compaction.
    QSqlQuery& query = database.Prepare(sql);
    database.Run(query, values, sql);
    QStringList out;
    while (query.next())
        out << (query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString());
    query.finish();
    return out;
}

} // namespace

// Gives each test a fresh WORDS table with four rows, two of them without a note. The index is
// declared as byWord but is known to the database as WORDS_byWord, the name the tests look up.
class SqlDialectTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Stored in this order; no key, so the row identity is the order stored.
        m_db->CreateTable(TableDef(QStringLiteral("WORDS"))
                              .AddColumns(QStringLiteral("Word CHAR(10), Note CHAR(10)"))
                              .AddIndex({QStringLiteral("byWord"), {QStringLiteral("Word")}, false, true}));
        for (const auto& [word, note] : std::vector<std::pair<QString, QVariant>>{
                 {"pear", "green"}, {"Apple", QVariant()}, {"apple pie", "warm"}, {"fig", QVariant()}})
            m_db->Execute(QStringLiteral("INSERT INTO WORDS (Word, Note) VALUES (?, ?)"), {word, note});
    }
};

TEST_F(SqlDialectTest, TermsSelectWhatTheyName)
{
    // Names cannot be bound as parameters, so they are quoted and placed in the text, while the
    // values compared stay parameters. ThroughIndex further down is given plain names instead.
    const QString words = SqlDialect::Quote(QStringLiteral("WORDS"));
    const QString word = SqlDialect::Quote(QStringLiteral("Word"));
    const QString note = SqlDialect::Quote(QStringLiteral("Note"));
    struct Case {
        const char* name;
        QString condition;
        QVariantList values;
        QStringList expected; // Word of the rows in the order stored
    };
    // The pairs show both sides of a term: "ppl" is found in Apple and apple pie but "PPL" in
    // neither, and "APPLE" equals Apple only when case is ignored. An ordinary = with null is
    // never true, so finding the two rows without a note needs the null-safe form.
    const Case cases[] = {
        {"contains, case matters", SqlDialect::Contains(word), {"ppl"}, {"Apple", "apple pie"}},
        {"contains nothing of another case", SqlDialect::Contains(word), {"PPL"}, {}},
        {"null-safe equal to nothing", SqlDialect::NullSafeEquals(note), {QVariant()}, {"Apple", "fig"}},
        {"null-safe equal to a value", SqlDialect::NullSafeEquals(note), {"warm"}, {"apple pie"}},
        {"case-blind equal", SqlDialect::Collated(word, true) + QStringLiteral(" = ?"), {"APPLE"}, {"Apple"}},
        {"case-true equal", SqlDialect::Collated(word, false) + QStringLiteral(" = ?"), {"APPLE"}, {}},
        {"the first row stored", SqlDialect::FirstRowCondition(words), {}, {"pear"}},
    };
    // Without ORDER BY the database may answer in any order, for instance that of an index; the
    // row identity fixes the order stored, pear first and fig last.
    for (const Case& c : cases) {
        const QString sql = QStringLiteral("SELECT Word FROM %1 WHERE %2 ORDER BY %3")
                                .arg(words, c.condition, SqlDialect::RowId());
        EXPECT_EQ(DialectValues(*m_db, sql, c.values), c.expected) << c.name;
    }

    // Through the index, in the index's order (case-blind).
    EXPECT_EQ(DialectValues(*m_db, QStringLiteral("SELECT Word FROM %1 ORDER BY %2")
                                       .arg(SqlDialect::ThroughIndex(QStringLiteral("WORDS"), QStringLiteral("WORDS_byWord")),
                                            SqlDialect::Collated(word, true))),
              (QStringList{"Apple", "apple pie", "fig", "pear"}));

    // The first row is the first of those left.
    m_db->Execute(QStringLiteral("DELETE FROM WORDS WHERE Word = 'pear'"));
    // With pear gone the condition picks Apple, so it looks for the lowest row left and not for a
    // fixed row number.
    EXPECT_EQ(DialectValues(*m_db, QStringLiteral("SELECT Word FROM %1 WHERE %2").arg(words, SqlDialect::FirstRowCondition(words))),
              QStringList{"Apple"});
}

TEST_F(SqlDialectTest, CatalogueQueriesAnswerForTheTablesAndIndexesThereAre)
{
    m_db->CreateTable(TableDef(QStringLiteral("KEYED"))
                          .AddColumns(QStringLiteral("Code CHAR(4), Seq INTEGER"))
                          .SetPrimaryKey({QStringLiteral("Code"), QStringLiteral("Seq")}));
    // The counting key makes SQLite keep its own sqlite_sequence table. It is listed with the
    // others, which is why the cases below expect five tables, though only four were created by
    // name.
    m_db->CreateTable(TableDef(QStringLiteral("COUNTED")).AddColumns(QStringLiteral("Id AUTOINC")).SetPrimaryKey({QStringLiteral("Id")}));
    m_db->Execute(QStringLiteral("INSERT INTO COUNTED DEFAULT VALUES"));

    struct Case {
        const char* name;
        QString sql;
        QVariantList values;
        QStringList expected;
    };
    // The answers differ in kind: the table query gives the name as stored, so "words" returns
    // WORDS, while the index query gives just 1. A missing object gives no rows. The integrity
    // check reports success as a row saying ok, but the foreign key check reports it as no rows at
    // all.
    const Case cases[] = {
        {"a table, any case", SqlDialect::TableExistsSql(), {"words"}, {"WORDS"}},
        {"no such table", SqlDialect::TableExistsSql(), {"NOWORDS"}, {}},
        {"an index, any case", SqlDialect::IndexExistsSql(), {"words_byword"}, {"1"}},
        {"the key's own index", SqlDialect::IndexExistsSql(), {SqlDialect::KeyIndexName("KEYED")}, {"1"}},
        {"no such index", SqlDialect::IndexExistsSql(), {"WORDS_byNote"}, {}},
        {"the number of tables", SqlDialect::TableCountSql(), {}, {"5"}},
        {"the tables in the order made", SqlDialect::TableNamesSql(), {}, {"PEOPLE", "WORDS", "KEYED", "COUNTED", "sqlite_sequence"}},
        {"a column list", SqlDialect::TableColumnsSql(), {"keyed"}, {"Code", "Seq"}},
        {"a sound file", SqlDialect::IntegrityCheckSql(), {}, {"ok"}},
        {"a sound table", SqlDialect::IntegrityCheckSql("WORDS"), {}, {"ok"}},
        {"no broken foreign keys", SqlDialect::ForeignKeyCheckSql("WORDS"), {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialectValues(*m_db, c.sql, c.values), c.expected) << c.name;

    // The schema is named here and left out in the index query after it; both find WORDS whatever
    // the case of the name given.
    const QStringList made = DialectValues(*m_db, SqlDialect::TableSqlSql(QStringLiteral("main")), {"words"});
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made.first().startsWith(QStringLiteral("CREATE TABLE"))) << qPrintable(made.first());
    const QStringList indexes = DialectValues(*m_db, SqlDialect::IndexSqlSql(), {"Words"});
    ASSERT_EQ(indexes.size(), 1); // the created index, never the key's own
    EXPECT_TRUE(indexes.first().contains(QStringLiteral("WORDS_byWord"))) << qPrintable(indexes.first());

    // The upper-case name shows that the engine's tables are recognised in any case. Of the three,
    // only sqlite_sequence holds counters.
    for (const auto& [name, engine, counter] : std::vector<std::tuple<QString, bool, bool>>{
             {"WORDS", false, false}, {"sqlite_sequence", true, true}, {"SQLITE_STAT1", true, false}}) {
        EXPECT_EQ(SqlDialect::IsEngineTable(name), engine) << qPrintable(name);
        EXPECT_EQ(SqlDialect::IsCounterTable(name), counter) << qPrintable(name);
    }
}

TEST_F(SqlDialectTest, StatementsDoWhatTheyName)
{
    // One row in by its key: the second replaces the first.
    m_db->CreateTable(TableDef(QStringLiteral("SAVED"))
                          .AddColumns(QStringLiteral("CompanyId INTEGER, Control CHAR(8), SavedAt CHAR(20)"))
                          .SetPrimaryKey({QStringLiteral("CompanyId"), QStringLiteral("Control")}));
    // The key is CompanyId and Control together. The second row repeats (1, A0000001) and replaces
    // the first; the third has company 2 and stays beside it, leaving "second" and "other".
    const QString replace = SqlDialect::InsertOrReplaceSql(QStringLiteral("SAVED"), {"CompanyId", "Control", "SavedAt"});
    m_db->Execute(replace, {1, "A0000001", "first"});
    m_db->Execute(replace, {1, "A0000001", "second"});
    m_db->Execute(replace, {2, "A0000001", "other"});
    EXPECT_EQ(DialectValues(*m_db, QStringLiteral("SELECT SavedAt FROM SAVED ORDER BY CompanyId")),
              (QStringList{"second", "other"}));
    // Column names become part of the statement text, so one that is not a plain name is refused
    // before any SQL is run.
    EXPECT_THROW(SqlDialect::InsertOrReplaceSql(QStringLiteral("SAVED"), {"Control) VALUES (1); --"}), EDatabaseError);

    // Another file joined under a schema name, read through it, and let go.
    auto other = Database::ForFolder(DataRoot() + QStringLiteral("OTHER"));
    other->CreateTable(TableDef(QStringLiteral("FAR")).AddColumns(QStringLiteral("X INTEGER")));
    // The file path is bound as a value, while the schema name is part of the text.
    m_db->Execute(SqlDialect::AttachSql(QStringLiteral("far")), {other->FilePath()});
    EXPECT_EQ(DialectValues(*m_db, SqlDialect::TableSqlSql(QStringLiteral("far")), {"FAR"}).size(), 1);
    // Without a schema name the query does not look into the attached file, so FAR is not found
    // although it is still joined.
    EXPECT_TRUE(DialectValues(*m_db, SqlDialect::TableSqlSql(), {"FAR"}).isEmpty());
    m_db->Execute(SqlDialect::DetachSql(QStringLiteral("far")));
    // Once detached, the schema is unknown and the statement itself fails, unlike a missing table,
    // which gives an empty answer.
    EXPECT_THROW(DialectValues(*m_db, SqlDialect::TableSqlSql(QStringLiteral("far")), {"FAR"}), EDatabaseError);

    // The page cache: set, read back, and set back.
    const QStringList before = DialectValues(*m_db, SqlDialect::PageCacheSql());
    m_db->Execute(SqlDialect::SetPageCacheSql(SqlDialect::CacheSettingOfKiB(4096)));
    // SQLite reads a negative cache size as KiB and a positive one as pages, so 4096 KiB is stored
    // as -4096.
    EXPECT_EQ(DialectValues(*m_db, SqlDialect::PageCacheSql()), QStringList{"-4096"});
    // The old setting goes back as the raw number, since it may be in either unit; passing it
    // through the KiB conversion could change its meaning.
    m_db->Execute(SqlDialect::SetPageCacheSql(before.value(0).toLongLong()));
    EXPECT_EQ(DialectValues(*m_db, SqlDialect::PageCacheSql()), before);

    // Upkeep runs and leaves the rows as they were.
    m_db->Execute(SqlDialect::ReindexSql(QStringLiteral("WORDS")));
    m_db->Execute(SqlDialect::CompactSql());
    // All four words are expected, because SetUp stores them anew and pear was deleted in another
    // test's database.
    EXPECT_EQ(DialectValues(*m_db, QStringLiteral("SELECT count(*) FROM WORDS")), QStringList{"4"});
}
