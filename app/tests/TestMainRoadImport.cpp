// The deal import's whole road on the demo data root: an export of each of the eleven
// dealer-management systems lies in the import folder; for each, the clerk picks the
// system in the settings, presses Import on the transaction list, claims every staged
// deal in Import Registration and imports them. The deals become Incomplete
// registrations in the list with their owners, vehicles and decoded VINs; the staging
// table is empty. The Export button then writes one of them back for its system; another
// is completed in the entry window, validated, transmitted to Complete and written back.

#include "DemoSeed.h"
#include "MainRoadTest.h"
#include "ProgramWiring.h"
#include "TPelloxMain.h"
#include "TRegtListModel.h"
#include "TRegtRow.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegEntryDlg.h"
#include "TfrmRegistrationsSel.h"
#include "TfrmRegtImport.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "db/Field.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct DmsExport {
    const char* code;
    const char* fixture;
    const char* deal;       // one of its deals
    const char* lastName;   // its mapped owner
};

const DmsExport Exports[] = {
    {"LZQ", "DEALS1216.LZQ", "L26001", "MARCHETTI JR"}, {"OJX", "OX121601.OJX", "O26001", "MARCHETTI JR"},
    {"GNX", "gnx_export.Gnx", "G26001", "MARCHETTI JR"}, {"HXQ", "HXQDEALS.HXQ", "H26001", "MARCHETTI JR"},
    {"JQW", "JQW-1216.JQW", "J26001", "MARCHETTI JR"},   {"QJV", "QJV1216.QJV", "Q26001", "MARCHETTI JR"},
    {"PJQ", "pjq1216.Pjq", "P26001", "MARCHETTI JR"},    {"UXJ", "UXJ0302.UXJ", "U27001", "DOE"},
    {"VQX", "VQX0302.VQX", "V27002", "SMITH"},           {"DQJ", "DQJ0302.DQJ", "Q27001", "BROWN"},
    {"XRZ", "XRZ0302.XRZ", "X27001", "GREEN"},
};

class MainRoadImportTest : public MainRoadTest {
protected:
    MainRoadImportTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}

    static QString Registration(const QString& control, const char* column)
    {
        TRegtRow row(dmPELLOXRegt->MARegt(), ActiveCompanyId(), control);
        if (!row.Found())
            return QStringLiteral("<no registration %1>").arg(control);
        return row.Table().FieldByName(QLatin1String(column))->AsString();
    }

    static QStringList Staged(const QString& columns)
    {
        TEncTable staged(db::Database::ForFolder(KELBApplication->DataFolder()), QStringLiteral("MAIMPEXP"));
        staged.Open();
        QStringList rows;
        for (staged.First(); !staged.Eof(); staged.Next()) {
            QStringList values;
            for (const QString& column : columns.split(QLatin1Char(',')))
                values << staged.FieldByName(column)->AsString();
            rows << values.join(QLatin1Char('/'));
        }
        return rows;
    }

    // The clerk clicks the list's row of the control number.
    bool ClickListRow(const QString& control) const
    {
        const TRegtListModel& model = *List()->Model();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.Text(row, QStringLiteral("Control")) != control)
                continue;
            QTableView* grid = List()->dbgRegSel;
            const QRect cell = grid->visualRect(grid->model()->index(row, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            Settle();
            return true;
        }
        return false;
    }
};

TEST_F(MainRoadImportTest, ElevenDmsExportsBecomeRegistrationsInTheListAndOneIsWrittenBack)
{
    OpenListOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());

    const QString exportFolder = Global->GetImportDir();
    int claimed = 0;
    for (const DmsExport& dms : Exports) {
        SCOPED_TRACE(dms.code);
        Global->SetImportExt(QLatin1String(dms.code));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZARN_PLUGIN_FIXTURES "/") + QLatin1String(dms.fixture),
                                exportFolder + QLatin1String(dms.fixture)));
        ModalDriver importRegistration(QStringLiteral("frmRegtImport"));
        importRegistration.Then([&claimed](QDialog& dialog) {
            auto& window = static_cast<TfrmRegtImport&>(dialog);
            QTest::mouseClick(window.btnSelectAll, Qt::LeftButton);
            claimed += window.OwnSelections();
            QTest::mouseClick(window.btnImport, Qt::LeftButton);
        });
        QTest::mouseClick(List()->btnImport, Qt::LeftButton);
        Settle();
        EXPECT_EQ(importRegistration.Showings(), 1);
        EXPECT_FALSE(QFile::exists(exportFolder + QLatin1String(dms.fixture)));
        // The one box of the import: every deal of the export staged.
        ASSERT_EQ(m_prompts->Texts().size(), 1) << Prompts().toStdString();
        EXPECT_TRUE(m_prompts->LastText().startsWith(QStringLiteral("Deals staged: ")));
        EXPECT_TRUE(m_prompts->LastText().contains(QStringLiteral(", not staged: 0.\r\n")));
        m_prompts->Clear();
    }
    // Seven systems of three deals, four of two, and the demo's own three LZQ deals.
    EXPECT_EQ(claimed, 7 * 3 + 4 * 2 + 3);
    EXPECT_EQ(Staged(QStringLiteral("Control")), QStringList());
    const QStringList listed = ListedRows();
    EXPECT_EQ(listed.size(), claimed);

    for (const DmsExport& dms : Exports) {
        SCOPED_TRACE(dms.code);
        const QString deal = QLatin1String(dms.deal);
        bool inList = false;
        for (const QString& row : listed)
            inList = inList || (row.startsWith(deal + QStringLiteral("/A/Incomplete/")));
        EXPECT_TRUE(inList) << listed.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Registration(deal, "Owner1LastName"), QLatin1String(dms.lastName));
        EXPECT_EQ(Registration(deal, "DMSCode"), QLatin1String(dms.code) + QLatin1Char('M'));
        EXPECT_EQ(Registration(deal, "VehVIN").size(), 17);
        // The VIN description comes from decoding the VIN.
        EXPECT_FALSE(Registration(deal, "VehMake").isEmpty());
        EXPECT_EQ(Registration(deal, "VehYear").size(), 4);
    }
    EXPECT_EQ(Registration(QStringLiteral("U27001"), "Owner1FirstName"), "JOHN");
    EXPECT_EQ(Registration(QStringLiteral("U27001"), "VehMake"), "HOND");
    EXPECT_EQ(Registration(QStringLiteral("U27001"), "Owner1Phone"), "(978) 555-1212");

    // Export writes the registration back for the dealer-management system.
    ASSERT_TRUE(ClickListRow(QStringLiteral("U27001")));
    QTest::mouseClick(List()->btnExport, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Prompts(), QString());
    // The window says what was done.
    EXPECT_EQ(List()->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(),
              QStringLiteral("Registration U27001 exported."));
    EXPECT_EQ(Staged(QStringLiteral("Control,ControlNbr,Status,Owner1LastName,HardwareID")),
              QStringList{QStringLiteral("U27001/U27001/0/DOE/") + MachineCode()});

    // The clerk opens another imported deal, completes what its system did not send (a
    // trade-in VIN decodes into the trade-in's year, make and model), validates it and
    // transmits it: the host completes it.
    ASSERT_TRUE(ClickListRow(QStringLiteral("L26001")));
    List()->actOpen->trigger();
    Settle();
    TfrmRegEntryDlg* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    Activate();
    const QString tradeInAmount = Row("TradeInAmt");
    // The system sent a VIN with a wrong check digit; the clerk types it right, and it
    // decodes into the vehicle.
    EXPECT_EQ(Row("VehVIN"), "1HGCV1F34LA012345");
    Type("odsfVehVIN", QStringLiteral("1HGCV1F37LA012345"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("VehMake"), "HOND");
    EXPECT_EQ(Row("VehYear"), "2020");
    EXPECT_EQ(Row("VehModel"), "SPORT");
    EXPECT_EQ(Row("VehType"), "PS");
    Choose("dblcbVehMotive", "G");
    Type("odsfVehPassenger", QStringLiteral("5"));
    Choose("dblcbOdomCode", "ACT");
    Choose("dblcbPrevTitleSt", "MA");
    Type("odsfPrevTitle", QStringLiteral("T1234567"));
    Choose("dblcbTitleType", "ORIG");
    Type("odsfTradeInVIN", QStringLiteral("1HGTTAB09LK654321"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("TradeInMake"), "HOND");
    EXPECT_EQ(Row("TradeInYear"), "2020");
    EXPECT_EQ(Row("TradeInBody"), "SPORT");
    Press("cbAddOwner1");
    Type("odsfDwellAddr1", QStringLiteral("12 ESSEX ST"));
    Type("dblcbDwellZip", QStringLiteral("01970"));
    Type("odsfLiensAttached", QStringLiteral("N"));
    Type("dblcbInsCo", QStringLiteral("SAFETY INSURANCE"));
    Type("dblcInsCode", QStringLiteral("123"));
    Type("odpfInsEffDate", QStringLiteral("05152024"));
    Choose("dblcbTransType", "NA");
    Choose("dblcbPlateType", "PAN");
    Enter("odsfPlateNo");
    ASSERT_FALSE(HasFatalFailure());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    EXPECT_EQ(Row("PlateNo"), "100AA") << "the next plate of the seeded stock";
    EXPECT_EQ(Prompts(), QString());
    // Validation asks for the trade-in allowance once more.
    m_prompts->QueueInput(tradeInAmount);
    ValidateAndTransmit();
    ASSERT_FALSE(HasFatalFailure());
    dialog->parentWidget()->close();
    Settle();
    EXPECT_EQ(Registration(QStringLiteral("L26001"), "Status"), "Z");
    // The completed deal is written back for its system with Export (the plug-in road
    // marks no deal for the write-back on completion).
    ASSERT_TRUE(ClickListRow(QStringLiteral("L26001")));
    QTest::mouseClick(List()->btnExport, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Prompts(), QString());
    EXPECT_EQ(Staged(QStringLiteral("Control,Status,Owner1LastName,TradeInMake")),
              (QStringList{QStringLiteral("L26001/0/MARCHETTI JR/HOND"), QStringLiteral("U27001/0/DOE/")}));
    List()->parentWidget()->close();
    Settle();
}

} // namespace
