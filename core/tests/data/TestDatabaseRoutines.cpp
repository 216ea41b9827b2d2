/*
 * Checks the helpers that open, edit and close a table, and the one that points a database handle
 * at a folder. The fixture puts a one-row table T in the data folder before each test, and the
 * tests compare the resulting dataset state, error code or handle.
 */
#include "DataTablesTest.h"
#include "data/DatabaseRoutines.h"
#include "db/DatabaseError.h"
#include "db/Table.h"

class DatabaseRoutinesTest : public DataTablesTest {
protected:
    void SetUp() override
    {
        DataTablesTest::SetUp();
        Db(DataFolder())->CreateTable(db::TableDef("T").AddColumns("Id INTEGER, Name CHAR(10)").SetPrimaryKey({"Id"}));
        // Gives mode 1 a current record to put into Edit state.
        Db(DataFolder())->Execute("INSERT INTO T (Id, Name) VALUES (?, ?)", {1, "one"});
    }
};

TEST_F(DatabaseRoutinesTest, StartTableEditPutsTheTableInTheStateOfTheMode)
{
    const struct {
        int mode;
        db::DataSetState state;
    } cases[] = {{0, db::DataSetState::Insert}, {1, db::DataSetState::Edit},
                 {2, db::DataSetState::Insert}, {3, db::DataSetState::Browse},
                 {-1, db::DataSetState::Browse}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        db::Table t(Db(DataFolder()), "T");
        OpenTableOrRaise(t);
        StartTableEdit(t, c.mode);
        EXPECT_EQ(t.State(), c.state);
        // For modes 0 to 2 the table is closed while a row is still being inserted or edited.
        CloseTableOrRaise(t);
        EXPECT_FALSE(t.Active());
    }
}

TEST_F(DatabaseRoutinesTest, OpenErrorPassesUnchanged)
{
    db::Table missing(Db(DataFolder()), "MISSING");
    try {
        OpenTableOrRaise(missing);
        FAIL() << "opened a missing table";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), EDatabaseError::TableNotFound);
    }
}

TEST_F(DatabaseRoutinesTest, SetDatabasePathPointsAtTheFolderAndIgnoresNoDatabase)
{
    SetDatabasePath(nullptr, BaseFolder());
    std::shared_ptr<db::Database> database = Db(DataFolder());
    SetDatabasePath(&database, BaseFolder());
    // Comparing shared_ptrs compares addresses, so both sides must be the same Database object.
    EXPECT_EQ(database, Db(BaseFolder()));
}
