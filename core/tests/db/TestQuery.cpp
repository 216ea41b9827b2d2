/*
 * Runs queries against a small PEOPLE table to check how parameters reach a statement, how fields
 * turn stored values into typed ones, and which calls are refused. SetUp stores three people
 * before each test. A query gets its text and parameters first, then Open to read rows or ExecSQL
 * to change them; a parameter set on an open query is tested after Close and a new Open.
 */
#include "DbTest.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

using namespace db;

class QueryTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        AddPeople({{1, QStringLiteral("Ann"), QStringLiteral("Salem")},
                   {2, QStringLiteral("Bob"), QStringLiteral("Boston")},
                   {3, QStringLiteral("Cy"), QStringLiteral("Salem")}});
        // Row 1 alone gets a date and an amount, so Born IS NULL still matches rows 2 and 3.
        m_db->Execute(QStringLiteral("UPDATE PEOPLE SET Born = '1990-05-17', Paid = 12.5 WHERE Id = 1"));
    }
};

TEST_F(QueryTest, SelectsWithBoundParameters)
{
    Query q(m_db, QStringLiteral("SELECT Id, Name, Born, Paid FROM PEOPLE WHERE City = :City ORDER BY Id DESC"));
    q.SetParam(QStringLiteral("City"), QStringLiteral("Salem"));
    q.Open();
    EXPECT_EQ(Ids(q), (std::vector<int>{3, 1}));
    // The ids come as 3, 1, so the last row is Ann, the one with Born and Paid filled.
    q.Last();
    EXPECT_EQ(q.FieldByName(QStringLiteral("born"))->AsDate(), QDate(1990, 5, 17));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Born"))->AsString(), QStringLiteral("05/17/1990"));
    // The scaled form counts ten-thousandths: 12.5 * 10000 = 125000.
    EXPECT_EQ(q.FieldByName(QStringLiteral("Paid"))->AsCurrency(), Currency::FromScaled(125000));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Name"))->DataType(), FieldType::String);

    // A value that looks like SQL is only a value.
    q.SetParam(QStringLiteral(":City"), QStringLiteral("x' OR '1'='1"));
    q.Close();
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.Eof() && q.Bof());

    Query positional(m_db, QStringLiteral("SELECT Name FROM PEOPLE WHERE Id > ? AND Born IS NULL"));
    positional.SetParam(0, 1);
    positional.Open();
    EXPECT_EQ(positional.RecordCount(), 2);
    // The row holds "Cy", so finding "cy" needs a comparison that ignores case.
    EXPECT_TRUE(positional.Locate(QStringLiteral("Name"), {QStringLiteral("cy")}, {true, false}));
}

TEST_F(QueryTest, ExpressionsAreTypedByTheirValues)
{
    // COUNT, SUM and MAX have no declared column type, so the field type has to come from the
    // value. SUM skips the two nulls and gives 12.5.
    Query q(m_db, QStringLiteral("SELECT COUNT(*) AS n, SUM(Paid) AS total, MAX(Name) AS last FROM PEOPLE"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("n"))->AsInteger(), 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("total"))->AsCurrency(), Currency::FromScaled(125000));
    EXPECT_EQ(q.FieldByName(QStringLiteral("last"))->AsString(), QStringLiteral("Cy"));
}

TEST_F(QueryTest, ExecSqlReportsTheRowsChangedAndOpenQueriesAreReadOnly)
{
    Query update(m_db, QStringLiteral("UPDATE PEOPLE SET City = :City WHERE City = :Old"));
    update.SetParam(QStringLiteral("City"), QStringLiteral("Lynn"));
    update.SetParam(QStringLiteral("Old"), QStringLiteral("Salem"));
    EXPECT_EQ(update.ExecSQL(), 2);
    // The first run moved both Salem rows to Lynn, so the same parameters now match nothing: a
    // count of 0, not an error.
    EXPECT_EQ(update.ExecSQL(), 0);

    Query q(m_db, QStringLiteral("SELECT * FROM PEOPLE"));
    q.Open();
    EXPECT_THROW(q.Edit(), EDatabaseError);
    EXPECT_THROW(q.Append(), EDatabaseError);
    EXPECT_EQ(q.State(), DataSetState::Browse);

    Query bad(m_db, QStringLiteral("SELECT * FROM NOSUCH"));
    try {
        bad.Open();
        FAIL() << "opened a missing table";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), EDatabaseError::TableNotFound);
    }
}
