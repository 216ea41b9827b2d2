// The demo's first use of the windows a new clerk reaches first: the seeded data root
// offers the lienholder and insurance lists of the demo's file server, and an inventory
// order is composed and sent from the Inventory Order window, which opens in front of the
// maximised transaction list.

#include "DemoSeed.h"
#include "HostSimConfig.h"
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
#include <QHash>
#include <QSet>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>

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

// The host simulator's register of the demo speaks of the insurers and lienholders as the
// demo's lists do: an insurer's code names the company of the list, and every lien code
// is one the entry windows take, and every colour is one the vehicle inquiry can translate.
TEST(DemoHostRegister, ItsInsurersAreTheListsAndItsLienCodesKeepTheRule)
{
    const QString folder = QStringLiteral(ZARN_DEMO_HOSTFILES);
    QFile insurers(folder + QStringLiteral("/MAInsu.txt"));
    ASSERT_TRUE(insurers.open(QIODevice::ReadOnly | QIODevice::Text));
    QHash<QString, QString> listed;
    insurers.readLine();
    while (!insurers.atEnd()) {
        const QString line = QString::fromLatin1(insurers.readLine()).trimmed();
        listed.insert(line.left(3), line.mid(3).trimmed());
    }
    ASSERT_FALSE(listed.isEmpty());
    wirrel::HostSimConfig host;
    ASSERT_TRUE(host.Load(folder + QStringLiteral("/../hostsim.ini")));
    ASSERT_FALSE(host.Vehicles().isEmpty());
    // The colour codes the vehicle inquiry turns into the registration's colours.
    QFile lookup(folder + QStringLiteral("/../../core/reference/tbls/Lookup.csv"));
    ASSERT_TRUE(lookup.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<QString> colours;
    while (!lookup.atEnd()) {
        const QStringList row = QString::fromLatin1(lookup.readLine()).trimmed().split(QLatin1Char(','));
        if (row.size() > 3 && row.at(0) == QLatin1String("VEHINQTABLE") && !row.at(3).isEmpty())
            colours.insert(row.at(1));
    }
    ASSERT_FALSE(colours.isEmpty());
    static const QRegularExpression kLienCode(QStringLiteral("^[CI][0-9]{5} "));
    for (const wirrel::SimVehicle& vehicle : host.Vehicles()) {
        SCOPED_TRACE(vehicle.vin.toStdString());
        const QString code = vehicle.Value(QStringLiteral("S6InsuranceCompanyCode"));
        if (!code.isEmpty()) {
            ASSERT_TRUE(listed.contains(code)) << code.toStdString();
            EXPECT_EQ(vehicle.Value(QStringLiteral("S6InsuranceCompanyName")), listed.value(code));
        }
        for (const QString& colour : vehicle.Value(QStringLiteral("S4EntityKeyB2")).split(QLatin1Char('/'), Qt::SkipEmptyParts))
            EXPECT_TRUE(colours.contains(colour)) << colour.toStdString();
        for (const char* lien : {"S6CodeName1stLienholder", "S6CodeName2ndLienholder"}) {
            const QString text = vehicle.Value(QLatin1String(lien));
            if (!text.isEmpty()) {
                EXPECT_TRUE(kLienCode.match(text).hasMatch()) << text.toStdString();
            }
        }
    }
}

TEST_F(DemoFirstUseTest, TheDemoOffersItsReferenceListsAndSendsAnInventoryOrder)
{
    OpenListOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<db::Database> data = db::Database::ForFolder(KELBApplication->DataFolder());
    EXPECT_EQ(QueryRows(data, "SELECT InsNumber, InsName FROM MAINSURE ORDER BY InsNumber").first(),
              "101/NORTH SHORE MUTUAL");
    const QStringList liens = QueryRows(data, "SELECT LienCode, LastName FROM MALIENHD ORDER BY LienCode");
    ASSERT_FALSE(liens.isEmpty());
    EXPECT_EQ(liens.first(), "C00101/HARBOR POINT CREDIT UNION");
    // Every demo lienholder can be used: its code is a C or an I and five digits, as the
    // entry windows and the lienholder maintenance take it.
    static const QRegularExpression kLienCode(QStringLiteral("^[CI][0-9]{5}/"));
    for (const QString& lien : liens)
        EXPECT_TRUE(kLienCode.match(lien).hasMatch()) << lien.toStdString();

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
