// Tools, Rebuild All on a damaged data root: the table repair rebuilds the data tables
// from their clean copies in the base folder while the program runs.

#include "DamagedTables.h"
#include "GuiTestBase.h"
#include "TPelloxMain.h"
#include "TTableRepair.h"
#include "TableUtil.h"
#include "data/TdmMASS.h"
#include "services/ITableRepair.h"
#include "session/SessionState.h"

#include <QAction>

namespace {

// Checks the rebuild from the menu action down to the rows in the tables. The fixture installs the
// repair factory after the base set-up and takes it out again before the base tear-down, so no
// other test inherits it. The test logs on, damages two tables in different ways, makes sure the
// verifier sees both, triggers the action and then verifies the tables and their contents again.
class RebuildAllTest : public GuiTestBase {
protected:
    void SetUp() override
    {
        GuiTestBase::SetUp();
        InstallTableRepairFactory(MakeTableRepair);
    }
    void TearDown() override
    {
        InstallTableRepairFactory(nullptr);
        GuiTestBase::TearDown();
    }
};

TEST_F(RebuildAllTest, RebuildAllRepairsADamagedDataRoot)
{
    CreateMainWindow();
    AddCompany(1, QStringLiteral("NORTH SHORE MOTORS"), QStringLiteral("KELB0001"), QStringLiteral("SALEM"));
    ActivateLoggingOn();
    ASSERT_TRUE(LoggedOn());

    const QString data = DataRoot() + QStringLiteral("DATA");
    // Lienholders with a damaged index page, and a recover list that lost a column.
    damage::Execute(data, QStringLiteral("DELETE FROM MALIENHD"));
    // The recursion starts at 1 and adds rows while i is below 3000, so the last is 3000,
    // LAST03000. That many names spread the index over several leaf pages.
    damage::Execute(data, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                         "INSERT INTO MALIENHD (LienholderId, LastName, City) "
                                         "SELECT i, printf('LAST%05d', i), 'CITY' || i FROM n"));
    damage::Execute(data, QStringLiteral("INSERT INTO MARECOVR (CompanyId, Control, DealerNbr, Msg1) VALUES (1, 'C0000001', 'D1', 'Ready')"));
    // The row goes in first because its insert names DealerNbr.
    damage::Execute(data, QStringLiteral("ALTER TABLE MARECOVR DROP COLUMN DealerNbr"));
    // Index 1 is the second leaf page, so the index needs at least two. The rows themselves stay
    // readable.
    damage::OverwritePage(data, damage::LeafPages(data, QStringLiteral("MALIENHD_LienLastNameKey")).at(1));
    ASSERT_GT(tutil::VerifyTable(data + QStringLiteral("/MALIENHD.DB"), QString(), 0), tutil::LevelOk);
    ASSERT_EQ(tutil::VerifyTable(data + QStringLiteral("/MARECOVR.DB"), QString(), 0), tutil::LevelHeader);

    // Set up before the trigger, so that a modal logon form shown during the action is cancelled
    // instead of blocking the test.
    ModalDriver logon(kLogonForm);
    logon.Then(CancelDialog());
    Window().Action(QStringLiteral("mnuRebuildAll"))->trigger();

    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("Rebuilding all tables completed successfully.")});
    EXPECT_EQ(tutil::VerifyTable(data + QStringLiteral("/MALIENHD.DB"), QString(), 0), tutil::LevelOk);
    EXPECT_EQ(tutil::VerifyTable(data + QStringLiteral("/MARECOVR.DB"), QString(), 0), tutil::LevelOk);
    // A bare clean copy would not hold these 3000 rows.
    EXPECT_EQ(damage::Column(data, QStringLiteral("MALIENHD"), QStringLiteral("City")).size(), 3000);
    EXPECT_EQ(damage::Column(data, QStringLiteral("MARECOVR"), QStringLiteral("Msg1")), QStringList{QStringLiteral("Ready")});
    EXPECT_EQ(dmMASS->FillCompanyList().size(), 1) << "the company row came through the rebuild";
    // Every table with a clean copy comes out sound.
    for (const QString& table : tutil::TableFileNames(data + QStringLiteral("/BASE"))) {
        // A clean copy with no table of that name in the data folder is skipped.
        if (tutil::TableExists(data + QLatin1Char('/') + table)) {
            EXPECT_EQ(tutil::VerifyTable(data + QLatin1Char('/') + table, QString(), 0), tutil::LevelOk) << table.toStdString();
        }
    }
}

} // namespace
