// The run command's deal import: on the demo data root the Import button of the
// transaction list runs the LZQ plug-in on the seeded export, Import Registration shows
// its deals for the clerk to claim, and the claimed deals become registrations.

#include "DemoSeed.h"
#include "MainRoadTest.h"
#include "ProgramWiring.h"
#include "TPelloxMain.h"
#include "TRegtListModel.h"
#include "TfrmRegistrationsSel.h"
#include "TfrmRegtImport.h"
#include "TMaintRules.h"
#include "ValidationVin.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

namespace {

class DemoDealImportTest : public MainRoadTest {
protected:
    DemoDealImportTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}
};

TEST_F(DemoDealImportTest, ImportButtonStagesTheSeededDealsForImportRegistration)
{
    OpenListOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    TfrmRegistrationsSel* list = List();
    EXPECT_EQ(m_prompts->Texts(), QStringList()) << "the plug-in loaded when the list opened";
    ASSERT_TRUE(list->btnImport->isEnabled());

    QStringList shown;
    ModalDriver importRegistration(QStringLiteral("frmRegtImport"));
    importRegistration.Then([&shown](QDialog& dialog) {
        auto& window = static_cast<TfrmRegtImport&>(dialog);
        for (int row = 0; row < window.dbgRegtImport->model()->rowCount(); ++row)
            shown << window.dbgRegtImport->model()->index(row, 0).data().toString() + QLatin1Char('/')
                         + window.dbgRegtImport->model()->index(row, 1).data().toString();
        QTest::mouseClick(window.btnSelectAll, Qt::LeftButton);
        QTest::mouseClick(window.btnImport, Qt::LeftButton);
    });
    QTest::mouseClick(list->btnImport, Qt::LeftButton);
    Settle();
    EXPECT_EQ(importRegistration.Showings(), 1);
    // By last name; a lease shows the leasing company's first word and the lessee.
    EXPECT_EQ(shown, QStringList({QStringLiteral("D7003/CAPE ANN PLUMBING & HEATING LLC"),
                                  QStringLiteral("D7002/NORTH/FERREIRA"), QStringLiteral("D7001/WHITCOMB")}));
    // The claimed deals became registrations of the demo company and left the staging
    // table.
    TEncTable staged(db::Database::ForFolder(KELBApplication->DataFolder()), QStringLiteral("MAIMPEXP"));
    staged.Open();
    EXPECT_EQ(staged.RecordCount(), 0);
    QStringList listed;
    const TRegtListModel& model = *list->Model();
    for (int row = 0; row < model.rowCount(); ++row)
        listed << model.Text(row, QStringLiteral("Control")) + QLatin1Char('/') + model.Text(row, QStringLiteral("Status"));
    listed.sort();
    EXPECT_EQ(listed, QStringList({QStringLiteral("D7001/A"), QStringLiteral("D7002/A"), QStringLiteral("D7003/A")}));
    EXPECT_FALSE(QFile::exists(DataRoot() + QStringLiteral("DMSEXPORT/NS1216.LZQ")));
    // The deals' makes and the company buyer's name as the clerk will find them.
    TEncTable regt(db::Database::ForFolder(KELBApplication->DataFolder()), QStringLiteral("MAREGT"));
    regt.Open();
    // The insurers of the demo's list (its lines after the title start with their code).
    QStringList insurers;
    QFile insurance(QStringLiteral(ZARN_DEMO_HOSTFILES "/MAInsu.txt"));
    ASSERT_TRUE(insurance.open(QIODevice::ReadOnly | QIODevice::Text));
    insurance.readLine();
    while (!insurance.atEnd())
        insurers << QString::fromLatin1(insurance.readLine().left(3));
    QStringList vehicles;
    QStringList liens;
    for (regt.First(); !regt.Eof(); regt.Next()) {
        // The demo's deals can go to the host: each VIN has its right check digit.
        const QString vin = regt.FieldByName(QStringLiteral("VehVIN"))->AsString();
        EXPECT_EQ(vin.size(), 17) << vin.toStdString();
        EXPECT_TRUE(VinCheckDigitValid(vin)) << vin.toStdString();
        // A lienholder code follows the code rules, or validation refuses it.
        const QString lien = regt.FieldByName(QStringLiteral("Lien1Code"))->AsString();
        EXPECT_TRUE(maint::LienCodeValid(lien)) << lien.toStdString();
        // Its insurer is one of the demo's list, so the entry window names it.
        EXPECT_TRUE(insurers.contains(regt.FieldByName(QStringLiteral("InsCoCode"))->AsString()));
        liens << regt.FieldByName(QStringLiteral("Control"))->AsString() + QLatin1Char('/')
                     + regt.FieldByName(QStringLiteral("LiensAttached"))->AsString() + QLatin1Char('/')
                     + regt.FieldByName(QStringLiteral("Lien1Name"))->AsString();
        vehicles << regt.FieldByName(QStringLiteral("Control"))->AsString() + QLatin1Char('/')
                        + regt.FieldByName(QStringLiteral("VehMake"))->AsString() + QLatin1Char('/')
                        + regt.FieldByName(QStringLiteral("Owner1LastName"))->AsString();
    }
    vehicles.sort();
    EXPECT_EQ(vehicles, QStringList({QStringLiteral("D7001/TOYT/WHITCOMB"), QStringLiteral("D7002/TOYT/NORTH SHORE AUTO LEASE"),
                                     QStringLiteral("D7003/FORD/CAPE ANN PLUMBING & HEATING LLC")}));
    // The financed deal arrives with its lien attached and its lienholder; the lease's
    // leasing company became the owner, so it has none.
    liens.sort();
    EXPECT_EQ(liens, QStringList({QStringLiteral("D7001//"), QStringLiteral("D7002//"),
                                  QStringLiteral("D7003/Y/CAPE ANN SAVINGS")}));

    // The entry window of the financed deal shows the lien attached and the lienholder.
    int financed = -1;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.Text(row, QStringLiteral("Control")) == QLatin1String("D7003"))
            financed = row;
    ASSERT_GE(financed, 0);
    QTableView* grid = list->dbgRegSel;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(financed, 1)).center());
    Settle();
    list->actOpen->trigger();
    Settle();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Shown("odsfLiensAttached"), QStringLiteral("Y"));
    EXPECT_EQ(ComboText("dblcbLien1Name"), QStringLiteral("CAPE ANN SAVINGS"));
    EXPECT_EQ(Shown("odsfLien1Addr1"), QStringLiteral("109 MAIN ST"));
    EXPECT_EQ(Shown("odsfLien1City"), QStringLiteral("GLOUCESTER"));
    list->parentWidget()->close();
    Settle();
}

} // namespace
