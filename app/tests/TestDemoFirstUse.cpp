// The demo's first use of the windows a new clerk reaches first: the seeded data root
// offers the lienholder and insurance lists of the demo's file server, and an inventory
// order is composed and sent from the Inventory Order window, which opens in front of the
// maximised transaction list.

#include "DemoSeed.h"
#include "MainRoadTest.h"
#include "TPelloxMain.h"
#include "TfrmInvOrd.h"
#include "TestTables.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class DemoFirstUseTest : public MainRoadTest {
protected:
    DemoFirstUseTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}

    void SetUp() override
    {
        MainRoadTest::SetUp();
        // The demo's file server with its reference files, as the run command has it.
        WriteFile(ProgramFolder() + "WIRREL32/hostsim.ini", kUsers + "\n[FileServer]\nFolder=hostfiles\n");
        QDir().mkpath(ProgramFolder() + "WIRREL32/hostfiles");
        for (const char* file : {"MALien.txt", "MAInsu.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZARN_DEMO_HOSTFILES "/") + file,
                                    ProgramFolder() + "WIRREL32/hostfiles/" + file));
        // The shipped description of the reference files beside the program.
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ZARN_BIN_DIR") + "/KELBFiles.ini", ProgramFolder() + "KELBFiles.ini"));
        QFile::setPermissions(ProgramFolder() + "KELBFiles.ini", QFile::ReadOwner | QFile::WriteOwner);
    }
};

TEST_F(DemoFirstUseTest, TheDemoOffersItsReferenceListsAndSendsAnInventoryOrder)
{
    OpenListOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<db::Database> data = db::Database::ForFolder(KELBApplication->DataFolder());
    EXPECT_EQ(QueryRows(data, "SELECT InsNumber, InsName FROM MAINSURE ORDER BY InsNumber").first(),
              "101/NORTH SHORE MUTUAL");
    EXPECT_EQ(QueryRows(data, "SELECT LienCode, LastName FROM MALIENHD ORDER BY LienCode").first(),
              "L0000101/HARBOR POINT CREDIT UNION");

    // The transaction list maximised; the order window opens in front of it.
    QMdiArea* area = Window().MdiArea();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    area->activeSubWindow()->showMaximized();
    Settle();
    Window().Action(QStringLiteral("actInvOrder"))->trigger();
    Settle();
    auto* order = qobject_cast<TfrmInvOrd*>(Window().FindChildForm(QStringLiteral("TfrmInvOrd")));
    ASSERT_NE(order, nullptr);
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), order);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last()->widget(), order);
    EXPECT_EQ(Prompts(), QString()) << "the demo's ship-to contact is whole";

    // One box of passenger plates, sent to the host.
    order->findChild<QAction*>(QStringLiteral("actNewOrder"))->trigger();
    auto* types = order->findChild<QComboBox*>(QStringLiteral("dblIvTagType"));
    types->setCurrentIndex(types->findData(QStringLiteral("PAN")));
    order->findChild<QLineEdit*>(QStringLiteral("dbeUnitCount"))->setText(QStringLiteral("1"));
    order->findChild<QAction*>(QStringLiteral("actSaveDetail"))->trigger();
    order->findChild<QAction*>(QStringLiteral("actSumitOrder"))->trigger();
    Settle();
    EXPECT_TRUE(m_prompts->LastText().startsWith(QStringLiteral("Order Placed"))) << Prompts().toStdString();
    EXPECT_EQ(QueryRows(data, "SELECT Status FROM MAIOMST"), QStringList{QStringLiteral("S")});
}

} // namespace
