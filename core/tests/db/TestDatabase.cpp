#include "DbTest.h"
#include "db/DatabaseError.h"
#include "db/DatabaseFile.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>

using namespace db;

namespace {

int CountPeople(const std::shared_ptr<Database>& database)
{
    Query q(database, QStringLiteral("SELECT COUNT(*) AS n FROM PEOPLE"));
    q.Open();
    return q.FieldAt(0)->AsInteger();
}

} // namespace

TEST_F(DbTest, OneSharedDatabasePerFolder)
{
    EXPECT_EQ(Database::ForFolder(DataFolder()).get(), m_db.get());
    EXPECT_EQ(Database::ForFolder(DataFolder() + QStringLiteral("/../DATA/")).get(), m_db.get());
    EXPECT_NE(Database::ForFolder(DataRoot() + QStringLiteral("TBLS")).get(), m_db.get());
    EXPECT_TRUE(QFile::exists(DataFolder() + QStringLiteral("/tables.sqlite")));
}

TEST_F(DbTest, TheCatalogueReadsBackTheLayout)
{
    const TableDef def = m_db->ReadTableDef(QStringLiteral("people"));
    const TableDef want = PeopleDef();
    ASSERT_EQ(def.Columns().size(), want.Columns().size());
    for (size_t i = 0; i < def.Columns().size(); ++i) {
        EXPECT_EQ(def.Columns()[i].name, want.Columns()[i].name);
        EXPECT_EQ(def.Columns()[i].type, want.Columns()[i].type) << def.Columns()[i].name.toStdString();
        EXPECT_EQ(def.Columns()[i].size, want.Columns()[i].size);
    }
    EXPECT_EQ(def.PrimaryKey(), QStringList{QStringLiteral("Id")});
    ASSERT_NE(def.FindIndex(QStringLiteral("byName")), nullptr);
    EXPECT_TRUE(def.FindIndex(QStringLiteral("byName"))->caseInsensitive);
    EXPECT_EQ(def.FindIndex(QStringLiteral("byCity"))->fields,
              (QStringList{QStringLiteral("City"), QStringLiteral("Name")}));
}

TEST_F(DbTest, MissingTableIsTheCreateItSignal)
{
    EXPECT_FALSE(m_db->TableExists(QStringLiteral("GarTown")));
    Table t(m_db, QStringLiteral("GarTown"));
    EXPECT_EQ(ErrorCodeOf([&] { t.Open(); }), EDatabaseError::TableNotFound);
    EXPECT_FALSE(t.Active());
    m_db->CreateTable(TableDef(QStringLiteral("GarTown"))
                          .AddColumns(QStringLiteral("GarageId AUTOINC, City CHAR(50), Source CHAR"))
                          .SetPrimaryKey({QStringLiteral("GarageId")}));
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("City"))->SetAsString(QStringLiteral("Lowell"));
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("GarageId"))->AsInteger(), 1);
    EXPECT_EQ(t.FieldByName(QStringLiteral("GarageId"))->DataType(), FieldType::AutoInc);
}

TEST_F(DbTest, AddColumnExtendsAnOpenLayout)
{
    AddPeople({{1, QStringLiteral("Ann"), QStringLiteral("Boston")}});
    EXPECT_FALSE(m_db->ColumnNames(QStringLiteral("PEOPLE")).contains(QStringLiteral("Email")));
    m_db->AddColumn(QStringLiteral("PEOPLE"), ColumnDef::Parse(QStringLiteral("Email CHAR(50)")));
    auto t = OpenPeople();
    EXPECT_TRUE(t->FieldByName(QStringLiteral("Email"))->IsNull());
    EXPECT_EQ(t->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Ann"));
}

TEST_F(DbTest, RolledBackJobLeavesTheDatabaseAsItWas)
{
    AddPeople({{1, QStringLiteral("Ann"), QStringLiteral("Boston")}});
    try {
        Transaction job(*m_db);
        auto t = OpenPeople();
        t->Edit();
        t->FieldByName(QStringLiteral("City"))->SetAsString(QStringLiteral("Salem"));
        t->Post();
        t->Append();
        t->FieldByName(QStringLiteral("Id"))->SetAsInteger(2);
        t->Post();
        t->Append();
        t->FieldByName(QStringLiteral("Id"))->SetAsInteger(2); // key violation ends the job
        t->Post();
        job.Commit();
        FAIL() << "the job should have failed";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), EDatabaseError::KeyViolation);
    }
    EXPECT_FALSE(m_db->InTransaction());
    EXPECT_EQ(CountPeople(m_db), 1);
    auto t = OpenPeople();
    EXPECT_EQ(t->FieldByName(QStringLiteral("City"))->AsString(), QStringLiteral("Boston"));
}

TEST_F(DbTest, InnerJobRollsBackAloneInsideAnOuterOne)
{
    {
        Transaction outer(*m_db);
        AddPeople({{1, QStringLiteral("Ann"), QString()}});
        {
            Transaction inner(*m_db);
            AddPeople({{2, QStringLiteral("Bob"), QString()}});
        }
        outer.Commit();
    }
    EXPECT_EQ(CountPeople(m_db), 1);
}

// A job of many small savepoints keeps them in memory; they still roll back alone, and once
// the job ends, committed or not, the engine's scratch is its own again (kept in memory
// for good, a table rebuild would hold a copy of the whole file in memory).
TEST_F(DbTest, SavepointsKeptInMemoryRollBackAloneAndLeaveTheScratchAsItWas)
{
    const auto scratch = [this] {
        Query q(m_db, QStringLiteral("PRAGMA temp_store"));
        q.Open();
        return q.FieldAt(0)->AsInteger();
    };
    const int before = scratch();
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        m_db->Execute(QStringLiteral("DELETE FROM PEOPLE"));
        {
            Transaction job(*m_db, Transaction::SavepointScratch::Memory);
            EXPECT_NE(scratch(), before);
            AddPeople({{1, QStringLiteral("Ann"), QString()}});
            {
                Transaction deal(*m_db);
                AddPeople({{2, QStringLiteral("Bob"), QString()}});
            }
            {
                Transaction deal(*m_db);
                AddPeople({{3, QStringLiteral("Cid"), QString()}});
                deal.Commit();
            }
            if (commit)
                job.Commit();
        }
        EXPECT_FALSE(m_db->InTransaction());
        EXPECT_EQ(CountPeople(m_db), commit ? 2 : 0);
        EXPECT_EQ(scratch(), before);
    }
}

TEST_F(DbTest, CounterIncrementsInOneStatement)
{
    m_db->CreateTable(TableDef(QStringLiteral("COUNTERS"))
                          .AddColumns(QStringLiteral("Name CHAR(10), Value INTEGER"))
                          .SetPrimaryKey({QStringLiteral("Name")}));
    m_db->Execute(QStringLiteral("INSERT INTO COUNTERS (Name, Value) VALUES (?, ?)"), {QStringLiteral("ctl"), 41});
    EXPECT_EQ(m_db->IncrementCounter(QStringLiteral("COUNTERS"), QStringLiteral("Value"), {QStringLiteral("Name")},
                                     {QStringLiteral("ctl")}),
              42);
    EXPECT_EQ(m_db->IncrementCounter(QStringLiteral("COUNTERS"), QStringLiteral("Value"), {QStringLiteral("Name")},
                                     {QStringLiteral("ctl")}, 10),
              52);
    EXPECT_EQ(ErrorCodeOf([&] {
                  m_db->IncrementCounter(QStringLiteral("COUNTERS"), QStringLiteral("Value"), {QStringLiteral("Name")},
                                         {QStringLiteral("none")});
              }),
              EDatabaseError::RecordDeleted);
    EXPECT_EQ(ErrorCodeOf([&] {
                  m_db->IncrementCounter(QStringLiteral("COUNTERS; DROP TABLE PEOPLE"), QStringLiteral("Value"), {}, {});
              }),
              EDatabaseError::DataSetError);
}

// Files that are not usable databases give a clear error, never a crash; an empty file
// is a new database.
TEST_F(DataRootTest, BadDatabaseFiles)
{
    // A real database to cut short.
    QByteArray real;
    {
        const QString folder = DataRoot() + QStringLiteral("REAL");
        auto database = Database::ForFolder(folder);
        database->CreateTable(TableDef(QStringLiteral("T")).AddColumns(QStringLiteral("A INTEGER, B BLOB(1,1)")));
        for (int i = 0; i < 200; ++i)
            database->Execute(QStringLiteral("INSERT INTO T (A, B) VALUES (?, ?)"), {i, QString(500, QLatin1Char('x'))});
        real = ReadFile(folder + QStringLiteral("/tables.sqlite"));
        ASSERT_GT(real.size(), 20000);
    }
    const struct {
        const char* name;
        QByteArray content;
        bool usable;
    } cases[] = {
        {"EMPTY", QByteArray(), true},
        {"TEXT", QByteArray("This is not a database at all, just some text.\n").repeated(100), false},
        {"HEADER", real.left(50), false},
        {"HALF", real.left(real.size() / 2), false},
    };
    for (const auto& c : cases) {
        const QString folder = DataRoot() + QLatin1String(c.name);
        WriteFile(folder + QStringLiteral("/tables.sqlite"), c.content);
        int code = -1;
        try {
            auto database = Database::ForFolder(folder);
            Table t(database, QStringLiteral("T"));
            t.Open();
            for (t.First(); !t.Eof(); t.Next())
                t.FieldByName(QStringLiteral("B"))->AsString();
            code = 0;
        } catch (const EDatabaseError& e) {
            code = e.ErrorCode();
        }
        if (c.usable)
            EXPECT_EQ(code, EDatabaseError::TableNotFound) << c.name;
        else
            EXPECT_EQ(code, EDatabaseError::CorruptFile) << c.name;
    }
}

// Another process holding the write lock past the busy timeout: the post fails with
// FileBusy and the row stays in edit state, ready to be posted again.
TEST_F(DbTest, WriteLockHeldElsewhereEndsInFileBusy)
{
    AddPeople({{1, QStringLiteral("Ann"), QString()}});
    auto t = OpenPeople();
    t->Edit();
    t->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Ada"));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-station"));
        other.setDatabaseName(m_db->FilePath());
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
        EXPECT_EQ(ErrorCodeOf([&] { t->Post(); }), EDatabaseError::FileBusy);
        EXPECT_EQ(t->State(), DataSetState::Edit);
        hold.exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-station"));
    t->Post();
    EXPECT_EQ(t->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Ada"));
}

// What a look at a database file finds, and says: damage only where the header or the
// engine's integrity check shows it, with the finding named.
TEST_F(DataRootTest, InspectingADatabaseFileNamesWhatItFinds)
{
    const QString folder = DataRoot() + QStringLiteral("LOOK/");
    const QString file = folder + QStringLiteral("tables.sqlite");
    const auto makeDatabase = [&] {
        QDir(folder).removeRecursively();
        const auto database = Database::ForFolder(folder);
        database->Execute(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT)"));
        for (int i = 0; i < 200; ++i)
            database->Execute(QStringLiteral("INSERT INTO T (Name) VALUES (?)"), {QString(40, QLatin1Char('x'))});
    };
    struct Case {
        const char* what;
        std::function<void(QFile&)> damage; // on the file opened for writing
        DatabaseFileState state;
        const char* finding;
    };
    const Case cases[] = {
        {"sound", [](QFile&) {}, DatabaseFileState::Usable, ""},
        {"header overwritten", [](QFile& f) { f.write(QByteArray(100, 'Z')); }, DatabaseFileState::Damaged,
         "first bytes"},
        {"schema page overwritten",
         [](QFile& f) {
             f.seek(100);
             f.write(QByteArray(3900, '\x7f'));
         },
         DatabaseFileState::Damaged, "integrity check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeDatabase();
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            c.damage(f);
        }
        QString finding;
        EXPECT_EQ(InspectDatabaseFile(file, &finding), c.state) << finding.toStdString();
        EXPECT_TRUE(finding.contains(QLatin1String(c.finding))) << finding.toStdString();
        EXPECT_TRUE(DatabaseFileProblem(c.state, finding).contains(finding));
    }
}

// The large reads through the engine's own interface bind and give values as the driver
// does (numbers, texts beyond Latin-1, blobs, nulls as null texts), read within a read of
// their own statement, and report a bad statement as the driver would.
TEST_F(DbTest, RowsReadDirectlyMatchTheDriversValues)
{
    m_db->Execute(QStringLiteral("CREATE TABLE MIXED (I INTEGER, R REAL, T TEXT, B BLOB, N TEXT)"));
    const QVariantList stored[] = {
        {qint64(42), 2.5, QStringLiteral("Ünïcødé ✓"), QByteArray("\x00\x01\xff", 3), QVariant()},
        {qint64(-9000000000), -0.125, QString(), QByteArray(), true},
    };
    for (const QVariantList& row : stored)
        m_db->Execute(QStringLiteral("INSERT INTO MIXED VALUES (?, ?, ?, ?, ?)"), row);

    const QString sql = QStringLiteral("SELECT I, R, T, B, N FROM MIXED WHERE I <> ? ORDER BY rowid");
    std::vector<QVariantList> direct;
    m_db->ReadRows(sql, {qint64(7)}, QStringLiteral("test"), [&](const Database::RowValues& row) {
        QVariantList values;
        for (int c = 0; c < 5; ++c)
            values << row.Value(c);
        direct.push_back(values);
        // The same statement again while this one is being read.
        int inner = 0;
        m_db->ReadRows(sql, {qint64(7)}, QStringLiteral("test"), [&](const Database::RowValues&) { ++inner; });
        EXPECT_EQ(inner, 2);
    });
    QSqlQuery& query = m_db->Prepare(sql);
    m_db->Run(query, {qint64(7)}, QStringLiteral("test"));
    size_t r = 0;
    for (; query.next(); ++r) {
        ASSERT_LT(r, direct.size());
        for (int c = 0; c < 5; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            EXPECT_EQ(direct[r][c], query.value(c));
            EXPECT_EQ(direct[r][c].typeId(), query.value(c).typeId());
            EXPECT_EQ(direct[r][c].isNull(), query.value(c).isNull());
        }
    }
    query.finish();
    EXPECT_EQ(r, direct.size());

    try {
        m_db->ReadRows(QStringLiteral("SELECT * FROM NOSUCH"), {}, QStringLiteral("test"), [](const Database::RowValues&) {});
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), EDatabaseError::TableNotFound);
    }
}
