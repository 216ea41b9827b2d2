#include "DbTest.h"
#include "db/DatabaseError.h"
#include "db/PagedQuery.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace db;

namespace {

// Names of the rows of a selection, read through the pages.
QStringList Names(PagedQuery& q)
{
    QStringList names;
    for (int row = 0; row < q.RowCount(); ++row)
        names << q.Value(row, QStringLiteral("Name")).toString();
    return names;
}

} // namespace

class PagedQueryTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        AddPeople({{1, "Dora", "Boston"}, {2, "Ann", "Salem"}, {3, "Cole", "Boston"}, {4, "Bob", "Lynn"},
                   {5, "Eve", "Salem"}, {6, "Al", QString()}, {7, "Fay", "Boston"}});
    }

    std::unique_ptr<PagedQuery> Select(const QString& where, const QVariantList& values, const QString& order,
                                       int pageSize = 3)
    {
        auto q = std::make_unique<PagedQuery>(m_db, QStringLiteral("PEOPLE"),
                                              QStringList{"Id", "Name", "City", "Born", "Active"});
        q->SetWhere(where, values);
        q->SetOrderBy(order);
        q->SetPageSize(pageSize);
        q->Open();
        return q;
    }
};

// Selections in the order asked for (nulls first, ties by row identity), the same whichever
// way the rows are visited: forward, backward, or jumping about with only two pages kept.
TEST_F(PagedQueryTest, RowsComeInTheOrderAskedWhicheverWayTheyAreRead)
{
    AddPeople({{8, "Ann", QString()}, {9, "Ann", "Boston"}, {10, "Gus", "Salem"}, {11, "Hal", QString()}});
    struct Case {
        const char* where;
        QVariantList values;
        const char* order;
        QStringList names;
    };
    const Case cases[] = {
        {"", {}, "Name", {"Al", "Ann", "Ann", "Ann", "Bob", "Cole", "Dora", "Eve", "Fay", "Gus", "Hal"}},
        {"", {}, "", {"Dora", "Ann", "Cole", "Bob", "Eve", "Al", "Fay", "Ann", "Ann", "Gus", "Hal"}}, // row identity
        {"City = ?", {"Boston"}, "Name DESC", {"Fay", "Dora", "Cole", "Ann"}},
        {"COALESCE(City, '') = ?", {""}, "Name", {"Al", "Ann", "Hal"}}, // a blank text is stored null
        {"City = ? OR City = ?", {"Salem", "Lynn"}, "City, Name", {"Bob", "Ann", "Eve", "Gus"}},
        {"", {}, "City, Name", {"Al", "Ann", "Hal", "Ann", "Cole", "Dora", "Fay", "Bob", "Ann", "Eve", "Gus"}},
        {"", {}, "City DESC, Name DESC",
         {"Gus", "Eve", "Ann", "Bob", "Fay", "Dora", "Cole", "Ann", "Hal", "Ann", "Al"}},
        {"", {}, "City desc, Name", {"Ann", "Eve", "Gus", "Bob", "Ann", "Cole", "Dora", "Fay", "Al", "Ann", "Hal"}},
        {"", {}, "\tcity  DESC ,Name asc ", {"Ann", "Eve", "Gus", "Bob", "Ann", "Cole", "Dora", "Fay", "Al", "Ann", "Hal"}},
        {"City = ?", {"Nowhere"}, "Name", {}},
    };
    const int rows = 11;
    std::vector<std::vector<int>> visits;
    visits.emplace_back();
    for (int row = 0; row < rows; ++row)
        visits.back().push_back(row);
    visits.emplace_back(visits.back().rbegin(), visits.back().rend());
    visits.push_back({10, 0, 6, 3, 9, 1, 7, 2, 8, 4, 5});
    for (const Case& c : cases) {
        for (const std::vector<int>& visit : visits) {
            SCOPED_TRACE(std::string(c.where) + " / " + c.order + " / from row " + std::to_string(visit[1]));
            auto q = Select(QString::fromLatin1(c.where), c.values, QString::fromLatin1(c.order), 2);
            q->SetPagesKept(2);
            QStringList names(c.names.size());
            for (int row : visit) {
                if (row < c.names.size())
                    names[row] = q->Value(row, QStringLiteral("Name")).toString();
                EXPECT_LE(q->PagesHeld(), 2);
            }
            EXPECT_EQ(names, c.names);
            EXPECT_EQ(q->RowCount(), c.names.size());
            EXPECT_FALSE(q->Value(int(c.names.size()), QStringLiteral("Name")).isValid());
        }
    }
}

// An order that is not a list of columns is refused.
TEST_F(PagedQueryTest, AnOrderOtherThanColumnsIsRefused)
{
    for (const char* order : {"Name; DROP TABLE PEOPLE", "COALESCE(City, '')", "Name DESC DESC", "1", "Name DESCENDING",
                              "Name-1", "Name ASC, City DOWN", "Name\"", "Name ASC DESC"}) {
        SCOPED_TRACE(order);
        PagedQuery q(m_db, QStringLiteral("PEOPLE"), {QStringLiteral("Name")});
        EXPECT_THROW(q.SetOrderBy(QString::fromLatin1(order)), EDatabaseError);
    }
}

// A value is a parameter: text that looks like SQL selects nothing and changes nothing.
TEST_F(PagedQueryTest, ValuesAreBoundNeverSpliced)
{
    auto q = Select(QStringLiteral("Name = ?"), {QStringLiteral("x' OR '1'='1")}, QStringLiteral("Name"));
    EXPECT_EQ(q->RowCount(), 0);
    // Dates and flags are bound in their stored forms.
    m_db->Execute(QStringLiteral("UPDATE PEOPLE SET Born = '2024-05-15', Active = 1 WHERE Id = 3"));
    auto born = Select(QStringLiteral("Born = ? AND Active = ?"), {QDate(2024, 5, 15), true}, QString());
    EXPECT_EQ(Names(*born), QStringList{"Cole"});
}

// Open reads the first page; the count waits for the first question that needs it unless
// the first page holds every row. Pages are read when first asked for, the rows between
// the last page read and a nearby one key by key.
TEST_F(PagedQueryTest, PagesAreReadWhenFirstAskedForAndTheCountWhenNeeded)
{
    auto q = Select(QString(), {}, QStringLiteral("Name"));
    EXPECT_EQ(q->PagesRead(), 1);
    EXPECT_FALSE(q->Counted());
    EXPECT_EQ(q->KnownRowCount(), 3);
    EXPECT_EQ(q->Value(6, "Name").toString(), "Fay");
    EXPECT_TRUE(q->Counted());
    EXPECT_EQ(q->KnownRowCount(), 7);
    EXPECT_EQ(q->PagesRead(), 3);
    EXPECT_EQ(q->Value(0, "Name").toString(), "Al");
    EXPECT_EQ(q->Value(5, "Name").toString(), "Eve");
    EXPECT_EQ(q->PagesRead(), 3);
    // Changes are seen once the pages are forgotten.
    m_db->Execute(QStringLiteral("UPDATE PEOPLE SET City = 'Lowell' WHERE Id = 6"));
    EXPECT_TRUE(q->Value(0, "City").isNull());
    q->Invalidate();
    EXPECT_EQ(q->Value(0, "City").toString(), "Lowell");

    auto whole = Select(QStringLiteral("City = ?"), {QStringLiteral("Boston")}, QStringLiteral("Name"));
    EXPECT_TRUE(whole->Counted());
    EXPECT_EQ(whole->KnownRowCount(), 3);
}

// A selection opened again (re-sorted, refreshed) keeps the count taken while no row was
// written since, on this connection or by another station; a written row, another where or
// other values count afresh.
TEST_F(PagedQueryTest, TheCountIsTakenAgainOnlyWhenTheSelectionOrTheDataChanged)
{
    auto q = Select(QString(), {}, QStringLiteral("Name"));
    EXPECT_EQ(q->RowCount(), 7);
    q->Close();
    q->SetOrderBy(QStringLiteral("City, Name"));
    q->Open();
    EXPECT_TRUE(q->Counted());
    EXPECT_EQ(q->RowCount(), 7);

    // A row of this connection.
    AddPeople({{8, "Gus", "Salem"}});
    q->Close();
    q->Open();
    EXPECT_FALSE(q->Counted());
    EXPECT_EQ(q->RowCount(), 8);

    // A row another station committed.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other station"));
        other.setDatabaseName(m_db->FilePath());
        ASSERT_TRUE(other.open());
        QSqlQuery insert(other);
        ASSERT_TRUE(insert.exec(QStringLiteral("INSERT INTO PEOPLE (Id, Name, City) VALUES (9, 'Hal', 'Lynn')")));
        insert.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other station"));
    q->Close();
    q->Open();
    EXPECT_FALSE(q->Counted());
    EXPECT_EQ(q->RowCount(), 9);

    // Other values of the same where.
    q->Close();
    q->SetWhere(QStringLiteral("Id > ?"), {1});
    q->Open();
    EXPECT_EQ(q->RowCount(), 8);
    q->Close();
    q->SetWhere(QStringLiteral("Id > ?"), {2});
    q->Open();
    EXPECT_FALSE(q->Counted());
    EXPECT_EQ(q->RowCount(), 7);
}

// Identities find rows again after a re-sort, in a page kept or counted by key; outside
// positions read as nothing. Rows deleted since the open leave the count as it was until
// the next open, the rows after them moving up.
TEST_F(PagedQueryTest, RowIdentitiesAndMissingRows)
{
    auto q = Select(QString(), {}, QStringLiteral("Name"));
    const qint64 cole = q->RowId(3);
    const qint64 eve = q->RowId(5);
    EXPECT_EQ(q->Value(3, "Id").toInt(), 3);
    auto again = Select(QString(), {}, QStringLiteral("City, Name"));
    EXPECT_EQ(again->RowOf(cole), 1); // in the first page
    EXPECT_EQ(again->RowOf(eve), 6);  // counted by key
    EXPECT_EQ(again->Value(6, "Name").toString(), "Eve");
    EXPECT_EQ(again->RowOf(987654), -1);
    EXPECT_EQ(again->RowId(-1), -1);
    EXPECT_EQ(again->RowId(7), -1);
    EXPECT_FALSE(again->Value(7, "Name").isValid());
    EXPECT_FALSE(again->Value(0, "Nope").isValid());
    auto boston = Select(QStringLiteral("City = ?"), {QStringLiteral("Boston")}, QStringLiteral("Name"));
    EXPECT_EQ(boston->RowOf(eve), -1);

    m_db->Execute(QStringLiteral("DELETE FROM PEOPLE WHERE Id = 3"));
    again->Invalidate();
    EXPECT_EQ(again->RowOf(cole), -1);
    EXPECT_EQ(again->Value(1, "Name").toString(), "Dora");
    EXPECT_EQ(again->RowCount(), 7);
    EXPECT_TRUE(again->Value(6, "Name").isNull());
    again->Open();
    EXPECT_EQ(again->RowCount(), 6);
    EXPECT_EQ(again->RowOf(eve), 5);
}

// The whole selection as one statement gives the same rows, and the selection is fixed
// while open.
TEST_F(PagedQueryTest, SelectSqlMatchesAndAnOpenSelectionIsFixed)
{
    auto q = Select(QStringLiteral("City = ?"), {QStringLiteral("Boston")}, QStringLiteral("Name"));
    QSqlQuery& whole = m_db->Prepare(q->SelectSql());
    m_db->Run(whole, q->WhereValues(), QStringLiteral("test"));
    QStringList names;
    while (whole.next())
        names << whole.value(1).toString();
    whole.finish();
    EXPECT_EQ(names, Names(*q));
    EXPECT_THROW(q->SetOrderBy(QStringLiteral("City")), EDatabaseError);
    EXPECT_THROW(q->SetWhere(QString()), EDatabaseError);
    q->Close();
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->RowCount(), 0);
}
