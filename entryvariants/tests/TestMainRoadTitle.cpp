// The clerk's road of a title-only transaction through the program's windows, on the demo
// seed's dealership: logon, the transaction list, Title Only and its wizard, every page
// of the title entry window filled as typed, Finish, the row reopened from the list into
// the title window, Validate and Transmit to the host inside the program: the row comes
// back complete with the title fee and no plate, and the list shows it.

#include "ComboPick.h"
#include "DemoSeed.h"
#include "MainRoadTest.h"
#include "ProgramWiring.h"
#include "TPelloxMain.h"

#include "TRegtListModel.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegTitleEntryDlg.h"
#include "TfrmRegistrationsSel.h"
#include "TfrmRegthWizard.h"
#include "TitleEntryWiring.h"
#include "entryform/TEntryForm.h"

#include "components/TMapComboBox.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "session/Clock.h"
#include "session/SessionState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A valid VIN (check digit 6) of a 2024 Chevrolet passenger car.
const char* const kVin = "1G1ZD5ST6RF104527";

class MainRoadTitleTest : public MainRoadTest {
protected:
    MainRoadTitleTest() : MainRoadTest(QStringLiteral("TfrmRegTitleEntryDlg")) {}
};

TEST_F(MainRoadTitleTest, ATitleGoesFromLogonThroughTheListTitleWizardAndTitleWindowToComplete)
{
    LogOnToTheList();
    ASSERT_FALSE(HasFatalFailure());
    TfrmRegistrationsSel* list = List();
    ASSERT_TRUE(list->btnTitleOnly->isEnabled());

    // Title Only: the wizard proposes the company's next number; OK opens the title window
    // on the new row.
    QString proposed;
    ModalDriver wizard(QStringLiteral("frmRegthWizard"));
    wizard.Then([&](QDialog& dialog) {
        auto& w = static_cast<TfrmRegthWizard&>(dialog);
        proposed = w.edtControl->text();
        EXPECT_EQ(CurrentTitleWizard(), &w);
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(list->btnTitleOnly, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(wizard.AllStepsRun());
    EXPECT_EQ(proposed, QStringLiteral("A0001"));
    EXPECT_EQ(CurrentTitleWizard(), nullptr);
    TfrmRegEntryDlg* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TfrmRegTitleEntryDlg::Current(), dialog);
    Activate();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Title Entry"));
    EXPECT_EQ(dialog->Mark(), TEntryMark::New);
    EXPECT_EQ(Row("TransType"), "L");
    EXPECT_EQ(Row("Status"), "A");
    EXPECT_EQ(Row("DealerSale"), "D");
    EXPECT_EQ(dialog->osfControl->text(), QStringLiteral("A0001"));
    QStringList pages;
    for (int i = 0; i < dialog->pgcRegiEnt->count(); ++i)
        pages << dialog->pgcRegiEnt->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Vehicle", "Owner", "Lien", "Plate/Fees", "Documents"}));

    // Vehicle: a used car; the VIN decodes into year, make and type.
    Choose("dblcbVehType", "U");
    Type("odsfVehVIN", QString::fromLatin1(kVin));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("VehYear"), "2024");
    EXPECT_EQ(Row("VehMake"), "CHEV");
    EXPECT_EQ(Row("VehType"), "PS");
    Choose("dblcbVehRegtType", "PS");
    Type("odsfVehModel", QStringLiteral("MALIBU"));
    Choose("dblcbVehBody", "4D");
    Choose("dblcbVehPrimColor", "BK");
    Choose("dblcbVehMotive", "G");
    Type("odsfVehPassenger", QStringLiteral("5"));
    Type("odpfVehOdom", QStringLiteral("31250"));
    Choose("dblcbOdomCode", "ACT");
    Choose("dblcbTitleType", "OOS");
    Choose("dblcbPrevTitleSt", "NH");
    Type("odsfPrevTitle", QStringLiteral("NH7788123"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Prompts(), QString());
    EXPECT_EQ(Row("VehNewUsed"), "U");
    EXPECT_EQ(Row("VehOdometer"), "31250");
    EXPECT_EQ(Row("OwnerZip"), "ACT");
    EXPECT_EQ(Row("TitleType"), "OOS");
    EXPECT_EQ(Row("VehPrvTitleNbr"), "NH7788123");

    // Owner: an individual new to the dealership.
    TypeIndividualOwner();
    ASSERT_FALSE(HasFatalFailure());

    // Lien: one lienholder, typed.
    TypeFirstLienholder();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("Lien1Code"), "C12345");

    // Plate/Fees: the purchase date and a price near the VIN's decoded one; the seller is the dealership.
    Type("odpfVehPurchaseDate", QStringLiteral("05142024"));
    Type("odnfVehPrice", QStringLiteral("18900"));
    Type("odnfVehMSRP", QStringLiteral("26000"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("VehPurchaseDate"), "05/14/2024");
    EXPECT_EQ(Row("VehSalesPrice").toDouble(), 18900.0);
    EXPECT_EQ(Row("SellerName"), "NORTH SHORE MOTORS");
    EXPECT_EQ(Prompts(), QString());

    // Finish: stored without messages, the window closes back to the list.
    QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(TfrmRegTitleEntryDlg::Current(), nullptr);
    EXPECT_EQ(Prompts(), QString());
    EXPECT_EQ(StoredColumn(QStringLiteral("A0001"), "TransType"), "L");
    EXPECT_EQ(StoredColumn(QStringLiteral("A0001"), "Errors"), "0");
    ASSERT_EQ(ListedRows().size(), 1);
    EXPECT_TRUE(ListedRows().value(0).startsWith(QStringLiteral("A0001/A/Incomplete/DOE, JANE//"))) << ListedRows().value(0).toStdString();

    // Reopened from the list: a row of type "L" comes to the title window.
    dialog = OpenFirstListedRow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog, TfrmRegTitleEntryDlg::Current());
    EXPECT_EQ(dialog->Mark(), TEntryMark::Existing);
    EXPECT_EQ(Row("Control"), "A0001");
    EXPECT_EQ(Shown("odsfVehModel"), QStringLiteral("MALIBU"));

    // Validate: nothing to report; Transmit: the host completes the title.
    ValidateAndTransmit();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("TitleFee").toDouble(), 75.0);
    EXPECT_EQ(Row("PlateNo"), "");
    EXPECT_EQ(Row("Owner1ID"), "S12345678");
    EXPECT_FALSE(Row("ValidatedTransKey").isEmpty());
    EXPECT_FALSE(dialog->btnValidate->isEnabled());

    dialog->parentWidget()->close();
    Settle();
    EXPECT_EQ(Dialog(), nullptr);
    ASSERT_EQ(ListedRows().size(), 1);
    EXPECT_TRUE(ListedRows().value(0).startsWith(QStringLiteral("A0001/Z/Complete/DOE, JANE//"))) << ListedRows().value(0).toStdString();
}

} // namespace
