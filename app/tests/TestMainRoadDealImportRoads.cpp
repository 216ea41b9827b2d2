// The Import button's two other roads on the demo data root, through the program's
// windows. Deal-file road: a deal file of the dealer-management system lies in the import
// folder; the translator beside the program turns it into XML, the style sheet into
// staging rows; the clerk picks two deals from the list and they become Incomplete
// registrations in the list. Direct road: the clerk types stock numbers, the web service
// (the simulator inside the program) answers with its deals, and they become
// registrations too. Nothing stays staged either way.

#include "MainRoadTest.h"
#include "ModalDriver.h"
#include "TPelloxMain.h"
#include "TRegtListModel.h"
#include "TdlgImportXML.h"
#include "TdmPELLOXRegt.h"
#include "TfrmDVXDirectImport.h"
#include "TfrmRegistrationsSel.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "db/Field.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QItemSelectionModel>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

class ImportRoadTest : public MainRoadTest {
protected:
    ImportRoadTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}

    // The built file of the program folder copied beside the test's program.
    void CopyBuilt(const QString& name)
    {
        const QString from = QCoreApplication::applicationDirPath() + u'/' + name;
        QDir().mkpath(QFileInfo(ProgramFolder() + name).absolutePath());
        QFile::remove(ProgramFolder() + name);
        ASSERT_TRUE(QFile::copy(from, ProgramFolder() + name)) << name.toStdString();
    }

    static int StagedCount()
    {
        db::DataSet& staged = *dmPELLOXRegt->RegtXMLImportTbl();
        if (!staged.Active())
            staged.Open();
        staged.Refresh();
        return staged.RecordCount();
    }

    bool Listed(const QString& control, const QString& name) const
    {
        for (const QString& row : ListedRows()) {
            if (row.startsWith(control + QStringLiteral("/A/Incomplete/") + name))
                return true;
        }
        return false;
    }
};

class MainRoadDealFileTest : public ImportRoadTest {};
class MainRoadDirectImportTest : public ImportRoadTest {};

TEST_F(MainRoadDealFileTest, TheClerkPicksDealsOfADealFileAndTheyBecomeRegistrationsInTheList)
{
    OpenListOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    CopyBuilt(QStringLiteral("Trellan.so"));
    CopyBuilt(QStringLiteral("TRELLAN/ZDEAL.TRN"));
    CopyBuilt(QStringLiteral("TRELLAN/ZDEAL.XSL"));
    Global->SetImportExt(QStringLiteral("ZDF"));
    Global->SetImportType(0);
    Global->SetImportXMLFile(ProgramFolder() + QStringLiteral("TRELLAN/ZDEAL.TRN"));
    Global->SetImportXSLTFile(ProgramFolder() + QStringLiteral("TRELLAN/ZDEAL.XSL"));
    Global->SetImportDialogSetting(true);
    Global->SetImportFlushAfter(true);
    const QString dealFile = Global->GetImportDir() + QStringLiteral("/DEMO1216.ZDF");
    CopyBuilt(QStringLiteral("TRELLAN/DEMO1216.ZDF"));
    ASSERT_TRUE(QFile::copy(ProgramFolder() + QStringLiteral("TRELLAN/DEMO1216.ZDF"), dealFile));

    QStringList shown;
    ModalDriver dealList(QStringLiteral("dlgImportXML"));
    dealList.Then([&shown](QDialog& dialog) {
        auto& list = static_cast<TdlgImportXML&>(dialog);
        const QAbstractItemModel* deals = list.lvImport->model();
        const auto text = [deals](int row, int column) { return deals->index(row, column).data().toString(); };
        for (int row = 0; row < deals->rowCount(); ++row)
            shown << text(row, 0) + u'/' + text(row, 1) + u'/' + text(row, 2);
        for (int row : {0, 2})
            list.lvImport->selectionModel()->select(deals->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list.actImport->trigger();
        list.actExit->trigger();
    });
    QTest::mouseClick(List()->btnImport, Qt::LeftButton);
    Settle();

    EXPECT_EQ(dealList.Showings(), 1);
    EXPECT_EQ(shown, (QStringList{"Z26001/MARCHETTI JR, PAUL/1HGCM82633A004352",
                                  "Z26002/HARBOR FREIGHT LLC/1G1JC524417418958", "Z26003/CHEN/5YJ3E1EA7KF317000"}));
    // The one box at the end: each deal imported or not, and why not.
    EXPECT_EQ(Prompts(), QStringLiteral("Deals imported: 2, not imported: 1.\r\nZ26001: imported\r\nZ26003: imported\r\n"
                                        "Z26002: not imported - not chosen; removed from the staged deals "
                                        "(ImportFlushAfter)."));
    EXPECT_FALSE(QFile::exists(dealFile));
    EXPECT_TRUE(Listed(QStringLiteral("Z26001"), QStringLiteral("MARCHETTI JR"))) << ListedRows().join(u'\n').toStdString();
    EXPECT_TRUE(Listed(QStringLiteral("Z26003"), QString())) << ListedRows().join(u'\n').toStdString();
    EXPECT_EQ(StoredColumn(QStringLiteral("Z26002"), "Control"), QStringLiteral("<no row>"));
    EXPECT_EQ(StoredColumn(QStringLiteral("Z26001"), "DMSCode"), QStringLiteral("ZDFM"));
    EXPECT_EQ(StoredColumn(QStringLiteral("Z26001"), "VehMake"), QStringLiteral("HOND"));
    EXPECT_EQ(StoredColumn(QStringLiteral("Z26001"), "VehStockNbr"), QStringLiteral("ST4411"));
    EXPECT_EQ(StoredColumn(QStringLiteral("Z26001"), "LiensAttached"), QStringLiteral("Y"));
    EXPECT_EQ(StoredColumn(QStringLiteral("Z26001"), "PlateType"), QStringLiteral("PAS"));
    EXPECT_EQ(StoredColumn(QStringLiteral("Z26001"), "Owner1Phone"), QStringLiteral("(978) 555-1212"));
    EXPECT_EQ(StoredColumn(QStringLiteral("Z26003"), "Lessee1LastName"), QStringLiteral("CHEN LSE"));
    // The flush removed the deal the clerk did not pick.
    EXPECT_EQ(StagedCount(), 0);
    List()->parentWidget()->close();
    Settle();
}

TEST_F(MainRoadDirectImportTest, TheClerkTypesStockNumbersAndTheServicesDealsBecomeRegistrationsInTheList)
{
    // The host library tells the web services the station's customer and jurisdiction.
    WriteFile(ProgramFolder() + QStringLiteral("WIRREL32/hostsim.ini"),
              QByteArray(kUsers).replace("Region=TEST\n", "Region=TEST\nJurisdiction=MA\nCMF=KELB0001\n"));
    OpenListOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    CopyBuilt(QStringLiteral("DVXImport.ini"));
    ConfigIniFile()->Ini().WriteString(QStringLiteral("WebService"), QStringLiteral("Address"),
                                       QStringLiteral("simulator"));
    Global->SetImportType(1);
    ASSERT_TRUE(Global->SaveDirectImport(Global->GetCompanyKelbCode(), QStringLiteral("DVX"), QStringLiteral("E100"),
                                         QStringLiteral("S7"), QStringLiteral("DVX"), QStringLiteral("SN"),
                                         QStringLiteral("NA")));

    ModalDriver request(QStringLiteral("frmDVXDirectImport"));
    request.Then([](QDialog& dialog) {
        auto& window = static_cast<TfrmDVXDirectImport&>(dialog);
        QTest::keyClicks(window.memStockNum, QStringLiteral("S5501"));
        QTest::keyClick(window.memStockNum, Qt::Key_Return);
        QTest::keyClicks(window.memStockNum, QStringLiteral("S5503,S9999"));
        QTest::mouseClick(window.btnImport, Qt::LeftButton);
    });
    QTest::mouseClick(List()->btnImport, Qt::LeftButton);
    Settle();

    EXPECT_EQ(request.Showings(), 1);
    EXPECT_EQ(Prompts(), QStringLiteral("StockNumber S9999 was not found.|Deals imported: 2, not imported: 0.\r\n10001: "
                                        "imported\r\n10003: imported"));
    EXPECT_TRUE(Listed(QStringLiteral("10001"), QStringLiteral("RIVERA"))) << ListedRows().join(u'\n').toStdString();
    EXPECT_TRUE(Listed(QStringLiteral("10003"), QString())) << ListedRows().join(u'\n').toStdString();
    EXPECT_EQ(StoredColumn(QStringLiteral("10001"), "TransType"), QStringLiteral("NA"));
    EXPECT_EQ(StoredColumn(QStringLiteral("10001"), "VehMake"), QStringLiteral("HOND"));
    EXPECT_EQ(StoredColumn(QStringLiteral("10001"), "VehStockNbr"), QStringLiteral("S5501"));
    EXPECT_EQ(StoredColumn(QStringLiteral("10001"), "LiensAttached"), QStringLiteral("Y"));
    EXPECT_EQ(StoredColumn(QStringLiteral("10001"), "VehSalesPrice"), QStringLiteral("24150.5"));
    EXPECT_EQ(StoredColumn(QStringLiteral("10001"), "VehOdometerStatus"), QStringLiteral("A"));
    EXPECT_EQ(StoredColumn(QStringLiteral("10003"), "Owner1LastName"), QStringLiteral("TESLA LEASE TRUST"));
    EXPECT_EQ(StoredColumn(QStringLiteral("10003"), "Lessee1LastName"), QStringLiteral("CHEN"));
    EXPECT_EQ(StoredColumn(QStringLiteral("10003"), "VehSalesPrice"), QString());
    EXPECT_EQ(StagedCount(), 0);
    List()->parentWidget()->close();
    Settle();
}

} // namespace
