#include "DbTest.h"
#include "db/DatabaseError.h"
#include "db/PagedQuery.h"

#include <QDate>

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

// Selections in the order asked for, read across page boundaries.
TEST_F(PagedQueryTest, RowsComeInTheOrderAskedAcrossPages)
{
    struct Case {
        const char* where;
        QVariantList values;
        const char* order;
        QStringList names;
    };
    const Case cases[] = {
        {"", {}, "Name", {"Al", "Ann", "Bob", "Cole", "Dora", "Eve", "Fay"}},
        {"", {}, "", {"Dora", "Ann", "Cole", "Bob", "Eve", "Al", "Fay"}},            // row identity
        {"City = ?", {"Boston"}, "Name DESC", {"Fay", "Dora", "Cole"}},
        {"COALESCE(City, '') = ?", {""}, "Name", {"Al"}},                              // a blank text is stored null
        {"City = ? OR City = ?", {"Salem", "Lynn"}, "City, Name", {"Bob", "Ann", "Eve"}},
        {"City = ?", {"Nowhere"}, "Name", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto q = Select(QString::fromLatin1(c.where), c.values, QString::fromLatin1(c.order));
        EXPECT_EQ(q->RowCount(), c.names.size());
        EXPECT_EQ(Names(*q), c.names);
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

// Only the pages that are looked at are read, each once.
TEST_F(PagedQueryTest, PagesAreReadWhenFirstAskedFor)
{
    auto q = Select(QString(), {}, QStringLiteral("Name"));
    EXPECT_EQ(q->PagesRead(), 0);
    EXPECT_EQ(q->Value(6, "Name").toString(), "Fay");
    EXPECT_EQ(q->PagesRead(), 1);
    EXPECT_EQ(q->Value(0, "Name").toString(), "Al");
    EXPECT_EQ(q->Value(2, "Name").toString(), "Bob");
    EXPECT_EQ(q->PagesRead(), 2);
    // Changes are seen once the pages are forgotten.
    m_db->Execute(QStringLiteral("UPDATE PEOPLE SET City = 'Lowell' WHERE Id = 6"));
    EXPECT_TRUE(q->Value(0, "City").isNull());
    q->Invalidate();
    EXPECT_EQ(q->Value(0, "City").toString(), "Lowell");
}

// Identities find rows again after a re-sort; outside positions and rows deleted since
// the open read as nothing.
TEST_F(PagedQueryTest, RowIdentitiesAndMissingRows)
{
    auto q = Select(QString(), {}, QStringLiteral("Name"));
    const qint64 cole = q->RowId(3);
    EXPECT_EQ(q->Value(3, "Id").toInt(), 3);
    auto again = Select(QString(), {}, QStringLiteral("City, Name"));
    EXPECT_EQ(again->Value(again->RowOf(cole), "Name").toString(), "Cole");
    EXPECT_EQ(again->RowOf(987654), -1);
    EXPECT_EQ(again->RowId(-1), -1);
    EXPECT_EQ(again->RowId(7), -1);
    EXPECT_FALSE(again->Value(7, "Name").isValid());
    EXPECT_FALSE(again->Value(0, "Nope").isValid());

    m_db->Execute(QStringLiteral("DELETE FROM PEOPLE WHERE Id = 3"));
    again->Invalidate();
    EXPECT_TRUE(again->Value(again->RowOf(cole), "Name").isNull());
    EXPECT_EQ(again->Value(again->RowOf(cole) + 1, "Name").toString(), "Dora");
    EXPECT_EQ(again->RowCount(), 7);
    again->Open();
    EXPECT_EQ(again->RowCount(), 6);
    EXPECT_EQ(again->RowOf(cole), -1);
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
