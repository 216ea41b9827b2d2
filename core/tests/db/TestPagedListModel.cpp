#include "DbTest.h"
#include "db/DatabaseError.h"
#include "db/PagedListModel.h"
#include "db/Transaction.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QCoreApplication>
#include <QSqlQuery>

using namespace db;

namespace {

// People 1..n named "P0001".., in three cities by id, stored in reverse id order so that
// the order asked for is never the stored one.
void FillPeople(Database& database, int n)
{
    Transaction job(database);
    for (int id = n; id >= 1; --id)
        database.Execute(QStringLiteral("INSERT INTO PEOPLE (Id, Name, City) VALUES (?, ?, ?)"),
                         {id, QStringLiteral("P%1").arg(id, 4, 10, QLatin1Char('0')),
                          QStringList{"Boston", "Lynn", "Salem"}.at(id % 3)});
    job.Commit();
}

} // namespace

class PagedListModelTest : public DbTest {
protected:
    std::unique_ptr<PagedListModel> Model()
    {
        auto model = std::make_unique<PagedListModel>(
            m_db, QStringLiteral("PEOPLE"),
            std::vector<PagedListModel::Column>{
                {QStringLiteral("Name"), QStringLiteral("Name")},
                {QStringLiteral("Town"), QStringLiteral("City"),
                 [](const QVariant& value, int) { return value.toString().toUpper(); }}},
            QStringList{QStringLiteral("Id")});
        m_tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
        return model;
    }
    // What a view sees: every row's texts, in order.
    static QStringList Texts(const PagedListModel& model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, column).data().toString();
        return texts;
    }
    QStringList ExpectedNames(const QString& sql, const QVariantList& values)
    {
        QStringList names;
        QSqlQuery& query = m_db->Prepare(sql);
        m_db->Run(query, values, QStringLiteral("test"));
        while (query.next())
            names << query.value(0).toString();
        query.finish();
        return names;
    }

    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// A long selection shows its first page at once, is counted once the window's events run,
// comes in the order asked for, keeps only a bounded number of pages however far it is
// read, finds a key beyond the pages read, and gives everything back when cleared.
TEST_F(PagedListModelTest, ALongSelectionShowsItsFirstPageThenEveryRowInOrderWithinBoundedPages)
{
    FillPeople(*m_db, 1234);
    auto model = Model();
    struct Case {
        const char* where;
        QVariantList values;
        const char* order;
        const char* sql;
    };
    const Case cases[] = {
        {"", {}, "Name", "SELECT Name FROM PEOPLE ORDER BY Name, rowid"},
        {"City = ?", {"Lynn"}, "Name DESC", "SELECT Name FROM PEOPLE WHERE City = ? ORDER BY Name DESC, rowid"},
        {"City <> ?", {"Lynn"}, "City, Id", "SELECT Name FROM PEOPLE WHERE City <> ? ORDER BY City, Id, rowid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        model->Rebuild(QString::fromLatin1(c.where), c.values, QString::fromLatin1(c.order));
        EXPECT_EQ(model->rowCount(), 50) << "only the first page before the count";
        QCoreApplication::processEvents();
        const QStringList expected = ExpectedNames(QString::fromLatin1(c.sql), c.values);
        ASSERT_EQ(model->rowCount(), expected.size());
        EXPECT_EQ(Texts(*model, 0), expected);
        EXPECT_LE(model->PagesHeld(), 16);
        // The second column shows the stored value through its text function.
        EXPECT_EQ(model->index(0, 1).data().toString(), model->Value(0, QStringLiteral("City")).toString().toUpper());
    }

    // A key far beyond the pages read is found where the order puts it.
    model->Rebuild(QString(), {}, QStringLiteral("Name"));
    EXPECT_EQ(model->RowWhere(QStringLiteral("Id"), 1200), 1199);
    EXPECT_EQ(model->rowCount(), 1234) << "a row found beyond the first page counts the rest";
    EXPECT_EQ(model->Value(1199, QStringLiteral("Name")).toString(), "P1200");
    EXPECT_EQ(model->RowWhere(QStringLiteral("Id"), 99999), -1);
    EXPECT_EQ(model->RowWhere(QStringLiteral("Born"), 1), -1) << "a column not read";
    EXPECT_EQ(model->RowOf(model->RowId(700)), 700);

    model->Clear();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->PagesHeld(), 0);
    EXPECT_FALSE(model->IsOpen());
    EXPECT_EQ(model->RowWhere(QStringLiteral("Id"), 5), -1);
    // A count still queued from before the clear inserts nothing.
    model->Rebuild(QString(), {}, QStringLiteral("Name"));
    model->Clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 0);
}

// A short selection is counted at once; a row's look comes from the caller; a changed row
// shows its new values where it stands; an order that is not a column leaves the model
// empty and the error with the caller.
TEST_F(PagedListModelTest, RowsShowTheirLookAndChangesAndABadOrderLeavesTheModelEmpty)
{
    FillPeople(*m_db, 7);
    auto model = Model();
    model->SetRowLook([model = model.get()](int row, int role) -> QVariant {
        if (role == Qt::BackgroundRole && model->Value(row, QStringLiteral("City")) == QLatin1String("Lynn"))
            return QBrush(Qt::cyan);
        return QVariant();
    });
    model->Rebuild(QStringLiteral("Id <= ?"), {5}, QStringLiteral("Id"));
    ASSERT_EQ(model->rowCount(), 5);
    EXPECT_EQ(Texts(*model, 0), (QStringList{"P0001", "P0002", "P0003", "P0004", "P0005"}));
    EXPECT_EQ(model->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::cyan)); // 1 % 3: Lynn
    EXPECT_FALSE(model->index(1, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Town");

    m_db->Execute(QStringLiteral("UPDATE PEOPLE SET Name = ? WHERE Id = ?"), {QStringLiteral("Zed"), 2});
    EXPECT_EQ(model->index(1, 0).data().toString(), "P0002") << "the page read stays until reread";
    model->Reread();
    EXPECT_EQ(model->index(1, 0).data().toString(), "Zed");
    EXPECT_EQ(model->rowCount(), 5);

    EXPECT_THROW(model->Rebuild(QString(), {}, QStringLiteral("Name; DROP TABLE PEOPLE")), EDatabaseError);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(model->IsOpen());
    EXPECT_TRUE(m_db->TableExists(QStringLiteral("PEOPLE")));
}

// After the rows are read again the view stands on the same row by its identity, else
// at its place, else on the last row; an empty selection has no row to stand on.
TEST_F(PagedListModelTest, TheRowToKeepIsTheSameRowByIdentityElseItsPlace)
{
    FillPeople(*m_db, 120);
    auto model = Model();
    model->Rebuild(QStringLiteral("City <> ?"), {QStringLiteral("Lynn")}, QStringLiteral("Name"));
    QCoreApplication::processEvents();
    const qint64 p0101 = model->RowId(model->RowWhere(QStringLiteral("Name"), QStringLiteral("P0101")));
    const qint64 p0005 = model->RowId(model->RowWhere(QStringLiteral("Name"), QStringLiteral("P0005")));
    ASSERT_GE(p0101, 0);
    ASSERT_GE(p0005, 0);
    // Rows before it go: the row moves up, the identity follows it.
    m_db->Execute(QStringLiteral("DELETE FROM PEOPLE WHERE Id < 10"));
    model->Rebuild(QStringLiteral("City <> ?"), {QStringLiteral("Lynn")}, QStringLiteral("Name"));
    struct Case {
        const char* what;
        qint64 rowId;
        int row;
        int expected;
    };
    const int last = 120 - 9 - 37 - 1; // ids 10..120 without the 37 of Lynn
    const Case cases[] = {{"the same row, beyond the first page", p0101, 3, 60},
                          {"no identity: the place", -1, 7, 7},
                          {"an identity gone: the place", p0005, 7, 7},
                          {"a place past the end: the last row", -1, 500, last},
                          {"no place: the first row", -1, -1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(model->RowToKeep(c.rowId, c.row), c.expected) << c.what;
    EXPECT_EQ(model->index(60, 0).data().toString(), "P0101");
    model->Rebuild(QStringLiteral("City = ?"), {QStringLiteral("Nowhere")}, QStringLiteral("Name"));
    EXPECT_EQ(model->RowToKeep(p0101, 3), -1);
}
