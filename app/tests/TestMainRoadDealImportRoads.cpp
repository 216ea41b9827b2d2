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
#include "TKELBImport.h"
#include "TRegtListModel.h"
#include "TdlgImportXML.h"
#include "TdmPELLOXRegt.h"
#include "TfrmDVXDirectImport.h"
#include "TfrmRegistrationsSel.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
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

#include <map>
#include <set>

namespace {

class ImportRoadTest : public MainRoadTest {
protected:
    ImportRoadTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}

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

    // Stored rows of a table of the registration layout, by control number and column, as
    // stored (enciphered columns in their stored form).
    using StoredRows = std::map<QString, std::map<QString, QString>>;
    static StoredRows Stored(const QString& table)
    {
        StoredRows rows;
        db::Query q(db::Database::ForFolder(KELBApplication->DataFolder()),
                    QStringLiteral("SELECT * FROM %1 ORDER BY Control").arg(table));
        q.Open();
        for (; !q.Eof(); q.Next()) {
            auto& row = rows[q.FieldByName(QStringLiteral("Control"))->AsString()];
            for (int i = 0; i < q.FieldCount(); ++i)
                row[q.FieldAt(i)->FieldName().toUpper()] = q.FieldAt(i)->AsString();
        }
        return rows;
    }

    // The registration columns of the import map (TBLS/Maimpmap.csv).
    static QStringList MappedColumns()
    {
        QFile file(KELBApplication->TblsFolder() + QStringLiteral("Maimpmap.csv"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList columns;
        const QStringList lines = QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString column = lines.at(i).section(u',', 1, 1).trimmed();
            if (!column.isEmpty())
                columns << column.toUpper();
        }
        return columns;
    }

    // Every column of the import map holds what the deal's staged row held, but for those
    // the record import sets itself.
    static void ExpectEveryMappedFieldArrived(const StoredRows& staged)
    {
        static const std::set<QString> setByTheImport = {
            "COMPANYID", "USERID", "SELECTED", "STATUS", "ADDRCHANGE", "REGICONVERTED", "STATDATE", "ERRORS",
            "VALIDATED", "TRANSTYPE", "PLATETYPECOLOR", "PLATETYPE", "PLATETYPEKELB", "LIENSATTACHED",
            "VEHPRIMCOLOR", "DMSCODE", "VEHSTOCKNBR", "BATCH", "VEHBODY", "VEHMAKE", "VEHMODEL", "VEHYEAR",
            "VEHFUELTYPE", "OWNER1PHONE", "OWNER2PHONE", "VEHGARCOUNTY"};
        // The parties' address columns, which the record import moves into the address set.
        static const std::set<QString> movedToTheAddressSet = {
            "DWELLADDR1", "DWELLADDR2", "DWELLCITY",  "DWELLSTATE",  "DWELLZIP",   "OWNERADDR1", "OWNERADDR2",
            "OWNERCITY",  "OWNERSTATE", "OWNERZIP",   "LESSEEADDR1", "LESSEECITY", "LESSEESTATE", "LESSEEZIP",
            "LIEN1ADDR1", "LIEN1CITY",  "LIEN1STATE", "LIEN1ZIP",    "LIEN2ADDR1", "LIEN2CITY",  "LIEN2STATE",
            "LIEN2ZIP",   "SELLERADDR", "SELLERCITY", "SELLERSTATE", "SELLERZIP",  "GARADDR1",   "GARCITY",
            "GARSTATE",   "GARZIP"};
        const StoredRows stored = Stored(QStringLiteral("MAREGT"));
        const QStringList columns = MappedColumns();
        EXPECT_GT(columns.size(), 100);
        ASSERT_FALSE(staged.empty());
        for (const auto& [control, deal] : staged) {
            SCOPED_TRACE(control.toStdString());
            ASSERT_TRUE(stored.count(control));
            const auto& registration = stored.at(control);
            int compared = 0;
            for (const QString& column : columns) {
                if (setByTheImport.count(column) || !deal.count(column) || deal.at(column).isEmpty())
                    continue;
                ++compared;
                if (movedToTheAddressSet.count(column))
                    EXPECT_TRUE(registration.at(QStringLiteral("SECTION9")).contains(u'|' + deal.at(column) + u'|'))
                        << column.toStdString();
                else
                    EXPECT_EQ(registration.at(column), deal.at(column)) << column.toStdString();
            }
            EXPECT_GT(compared, 10);
        }
    }

    // A deal of the plug-in road staged in MAIMPEXP, its view open on it: nothing of it may
    // reach the registrations of the other roads.
    static void OpenStaleImportRow()
    {
        db::DataSet& mai = *dmPELLOXRegt->RegtImportIndTbl();
        if (!mai.Active())
            mai.Open();
        mai.Append();
        mai.FieldByName(QStringLiteral("Control"))->SetAsString(QStringLiteral("S99999"));
        mai.FieldByName(QStringLiteral("DlrNo"))->SetAsString(QStringLiteral("D9"));
        mai.FieldByName(QStringLiteral("Owner1LastName"))->SetAsString(QStringLiteral("STALE"));
        mai.FieldByName(QStringLiteral("Owner1DL"))->SetAsString(QStringLiteral("S99999999"));
        mai.FieldByName(QStringLiteral("VehVIN"))->SetAsString(QStringLiteral("1FTSTALE000000000"));
        mai.FieldByName(QStringLiteral("OwnerCity"))->SetAsString(QStringLiteral("STALETOWN"));
        mai.Post();
        ASSERT_TRUE(mai.Locate(QStringLiteral("Control;DlrNo"), {QStringLiteral("S99999"), QStringLiteral("D9")}));
    }

    // The stale row is still staged and no registration took anything of it.
    void ExpectTheStaleRowUnread() const
    {
        EXPECT_FALSE(Prompts().contains(QStringLiteral("Import table field not found"))) << Prompts().toStdString();
        EXPECT_EQ(StoredColumn(QStringLiteral("S99999"), "Control"), QStringLiteral("<no row>"));
        for (const auto& [control, registration] : Stored(QStringLiteral("MAREGT"))) {
            EXPECT_NE(registration.at(QStringLiteral("OWNER1LASTNAME")), QStringLiteral("STALE")) << control.toStdString();
            EXPECT_NE(registration.at(QStringLiteral("VEHVIN")), QStringLiteral("1FTSTALE000000000"));
            EXPECT_NE(registration.at(QStringLiteral("OWNERCITY")), QStringLiteral("STALETOWN"));
        }
        EXPECT_EQ(Stored(QStringLiteral("MAIMPEXP")).count(QStringLiteral("S99999")), 1U);
    }

    // One round of a road: through the list's Import button, or through the importer's
    // road alone while the session still says the plug-in road.
    void RunTheRoad(bool byTheButton, QStringList (TKELBImport::*road)())
    {
        if (byTheButton) {
            QTest::mouseClick(List()->btnImport, Qt::LeftButton);
        } else {
            Session().dealFileRoad = false;
            Session().directRoad = false;
            TKELBImport importer;
            (importer.*road)();
        }
        Settle();
    }
};

class MainRoadDealFileTest : public ImportRoadTest {
protected:
    // The deal-file road's settings with the shipped translation, style sheet and sample
    // deal file; the deal list is offered.
    void ShipTheSampleDealFile()
    {
        CopyBuilt(QStringLiteral("Trellan.so"));
        SetTheDealFileRoad();
    }
    void PutTheSampleDealFile()
    {
        const QString dealFile = Global->GetImportDir() + QStringLiteral("/DEMO1216.ZDF");
        QFile::remove(dealFile);
        ASSERT_TRUE(QFile::copy(ProgramFolder() + QStringLiteral("TRELLAN/DEMO1216.ZDF"), dealFile));
    }
};
class MainRoadDirectImportTest : public ImportRoadTest {
protected:
    // The direct road's settings, the web services answered by the simulator inside the
    // program, and the list open on the demo root.
    void OpenTheListForTheDirectRoad()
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
    }
};

TEST_F(MainRoadDealFileTest, TheClerkPicksDealsOfADealFileAndTheyBecomeRegistrationsInTheList)
{
    OpenListOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    CopyBuilt(QStringLiteral("Trellan.so"));
    SetTheDealFileRoad();
    Global->SetImportFlushAfter(true);
    const QString dealFile = Global->GetImportDir() + QStringLiteral("/DEMO1216.ZDF");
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

// The sample deal file through the deal-file road, by the Import button and by the
// importer's road alone (the session noting the plug-in road): every mapped field of each
// deal reaches its registration, no map line is missing, and a deal of the plug-in road
// staged in MAIMPEXP, its view open on it, is not read.
TEST_F(MainRoadDealFileTest, EveryMappedFieldOfTheSampleDealsArrivesAndAStaleImportRowIsNotRead)
{
    OpenListOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    ShipTheSampleDealFile();
    OpenStaleImportRow();
    ASSERT_FALSE(HasFatalFailure());
    for (const bool byTheButton : {true, false}) {
        SCOPED_TRACE(byTheButton ? "Import button" : "importer's road");
        PutTheSampleDealFile();
        StoredRows staged;
        ModalDriver dealList(QStringLiteral("dlgImportXML"));
        dealList.Then([&staged](QDialog& dialog) {
            staged = Stored(QStringLiteral("MAREGTIMPORT"));
            auto& list = static_cast<TdlgImportXML&>(dialog);
            list.lvImport->selectAll();
            list.actImport->trigger();
            list.actExit->trigger();
        });
        RunTheRoad(byTheButton, &TKELBImport::ImportDealFiles);
        EXPECT_EQ(dealList.Showings(), 1);
        EXPECT_EQ(staged.size(), 3U);
        EXPECT_TRUE(Prompts().endsWith(QStringLiteral("Deals imported: 3, not imported: 0.\r\nZ26001: imported\r\n"
                                                      "Z26002: imported\r\nZ26003: imported")))
            << Prompts().toStdString();
        ExpectEveryMappedFieldArrived(staged);
        EXPECT_EQ(StoredColumn(QStringLiteral("Z26001"), "VehVIN"), QStringLiteral("1HGCM82633A004352"));
        ExpectTheStaleRowUnread();
        // The next round imports the deals anew.
        db::Database::ForFolder(KELBApplication->DataFolder())
            ->Execute(QStringLiteral("DELETE FROM MAREGT WHERE Control LIKE 'Z26%'"));
        m_prompts->Clear();
    }
    List()->parentWidget()->close();
    Settle();
}

TEST_F(MainRoadDirectImportTest, TheClerkTypesStockNumbersAndTheServicesDealsBecomeRegistrationsInTheList)
{
    OpenTheListForTheDirectRoad();
    ASSERT_FALSE(HasFatalFailure());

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

// Answers of the web-service simulator through the direct road, by the Import button and by
// the importer's road alone (the session noting the plug-in road): the deals' fields reach
// their registrations, no map line is missing, and a deal of the plug-in road staged in
// MAIMPEXP, its view open on it, is not read.
TEST_F(MainRoadDirectImportTest, TheServicesDealsArriveWholeAndAStaleImportRowIsNotRead)
{
    OpenTheListForTheDirectRoad();
    ASSERT_FALSE(HasFatalFailure());
    OpenStaleImportRow();
    ASSERT_FALSE(HasFatalFailure());
    for (const bool byTheButton : {true, false}) {
        SCOPED_TRACE(byTheButton ? "Import button" : "importer's road");
        ModalDriver request(QStringLiteral("frmDVXDirectImport"));
        request.Then([](QDialog& dialog) {
            auto& window = static_cast<TfrmDVXDirectImport&>(dialog);
            QTest::keyClicks(window.memStockNum, QStringLiteral("S5501,S5503"));
            QTest::mouseClick(window.btnImport, Qt::LeftButton);
        });
        RunTheRoad(byTheButton, &TKELBImport::ImportDirect);
        EXPECT_EQ(request.Showings(), 1);
        EXPECT_EQ(Prompts(), QStringLiteral("Deals imported: 2, not imported: 0.\r\n10001: imported\r\n10003: imported"));
        EXPECT_EQ(StoredColumn(QStringLiteral("10001"), "Owner1LastName"), QStringLiteral("RIVERA"));
        EXPECT_EQ(StoredColumn(QStringLiteral("10001"), "DMSCode"), QStringLiteral("MANM"));
        EXPECT_EQ(StoredColumn(QStringLiteral("10001"), "VehStockNbr"), QStringLiteral("S5501"));
        EXPECT_EQ(StoredColumn(QStringLiteral("10001"), "VehSalesPrice"), QStringLiteral("24150.5"));
        EXPECT_EQ(StoredColumn(QStringLiteral("10001"), "VehVIN"), QStringLiteral("1HGCM82633A004352"));
        EXPECT_EQ(StoredColumn(QStringLiteral("10001"), "Owner1FirstName"), QStringLiteral("ANA"));
        // The buyer's address, in the address set.
        EXPECT_TRUE(StoredColumn(QStringLiteral("10001"), "Section9").contains(QStringLiteral("|14 HIGH ST|")));
        EXPECT_TRUE(StoredColumn(QStringLiteral("10001"), "Section9").contains(QStringLiteral("|SALEM|")));
        EXPECT_EQ(StoredColumn(QStringLiteral("10003"), "Lessee1LastName"), QStringLiteral("CHEN"));
        ExpectTheStaleRowUnread();
        EXPECT_EQ(StagedCount(), 0);
        db::Database::ForFolder(KELBApplication->DataFolder())
            ->Execute(QStringLiteral("DELETE FROM MAREGT WHERE Control IN ('10001', '10003')"));
        m_prompts->Clear();
    }
    List()->parentWidget()->close();
    Settle();
}

} // namespace
