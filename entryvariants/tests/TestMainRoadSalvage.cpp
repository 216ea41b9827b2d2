// The clerk's road of a salvage title through the program's windows, on the demo seed's
// dealership run as a salvage yard: logon, the transaction list, Salvage and its wizard,
// every page of the salvage entry window filled as typed (the brands, the business owner,
// the alternate mailing address confirmed, the contact as the company gives it), Finish,
// the row reopened from the list into the salvage window, Validate and Transmit to the
// host inside the program: the row comes back complete with the title fee and no plate.

#include "ComboPick.h"
#include "MainRoadTest.h"
#include "TPelloxMain.h"

#include "SalvageEntryWiring.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegistrationsSel.h"
#include "TfrmSagTitleEntryDlg.h"
#include "TfrmSagWizard.h"
#include "entryform/TEntryForm.h"

#include "data/TdmMASS.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "ui/PromptService.h"
#include "ui/ScriptedPromptService.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A valid VIN (check digit 6) of a 2024 Chevrolet passenger car.
const char* const kVin = "1G1ZD5ST6RF104527";

class MainRoadSalvageTest : public MainRoadTest {
protected:
    MainRoadSalvageTest() : MainRoadTest(QStringLiteral("TfrmSagTitleEntryDlg")) {}

    // The seeded dealership run as a salvage yard, with a contact person of its own.
    void LogOnAsSalvageYard()
    {
        LogOnToTheList([] {
            db::Database::ForFolder(KELBApplication->DataFolder())
                ->Execute(QStringLiteral("UPDATE MACOMPNY SET Type = 'S', Contact = 'PAT KELLY', "
                                         "Email = 'PAT@YARD.COM', PhoneType = 'WORK', Phone = '9785550100'"));
            if (dmMASS->CompanyMainTbl()->Active())
                dmMASS->CompanyMainTbl()->Refresh();
        });
    }
};

TEST_F(MainRoadSalvageTest, ASalvageTitleGoesFromLogonThroughTheListSalvageWizardAndSalvageWindowToComplete)
{
    LogOnAsSalvageYard();
    ASSERT_FALSE(HasFatalFailure());
    TfrmRegistrationsSel* list = List();
    // A salvage yard enters salvage titles, not registrations or title-only transactions.
    ASSERT_TRUE(list->btnSalvge->isEnabled());
    EXPECT_FALSE(list->btnTitleOnly->isEnabled());

    // Salvage: the wizard proposes the company's next number; OK opens the salvage window
    // on the new row.
    QString proposed;
    ModalDriver wizard(QStringLiteral("frmSagWizard"));
    wizard.Then([&](QDialog& dialog) {
        auto& w = static_cast<TfrmSagWizard&>(dialog);
        proposed = w.edtControl->text();
        EXPECT_EQ(CurrentSalvageWizard(), &w);
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(list->btnSalvge, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(wizard.AllStepsRun());
    EXPECT_EQ(proposed, QStringLiteral("A0001"));
    TfrmRegEntryDlg* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TfrmSagTitleEntryDlg::Current(), dialog);
    Activate();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Salvage Entry"));
    EXPECT_EQ(Row("TransType"), "LS");
    EXPECT_EQ(Row("Status"), "A");
    EXPECT_EQ(Row("DealerSale"), "C");
    EXPECT_EQ(Row("TaxExemptCode"), "A");
    EXPECT_EQ(Row("Owner1Type"), "C");
    EXPECT_EQ(Row("Owner2FirstNameHost"), "PAT");
    EXPECT_EQ(Row("Owner2LastNameHost"), "KELLY");
    EXPECT_EQ(Row("Lien2Name"), Row("Lien1Name"));
    EXPECT_FALSE(Control("odsfAltCompName")->isEnabled());

    // Vehicle: a used car; the VIN decodes into year, make and type; a rebuilt salvage.
    Choose("dblcbVehType", "U");
    Type("odsfVehVIN", QString::fromLatin1(kVin));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("VehMake"), "CHEV");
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
    Choose("dblcbPriBrand", "RPRB");
    ASSERT_TRUE(Control("dblcbSecBrand")->isEnabled());
    Enter("odsfVehModel");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Prompts(), QString());
    EXPECT_EQ(Row("SalvageBrand1"), "RPRB|");
    EXPECT_EQ(Row("SalvageBrand2"), "");

    // Owner: the insurer that surrendered the vehicle, a business new to the yard.
    Type("dblcbOwner1LastName", QStringLiteral("BAY STATE MUTUAL"));
    Type("odsfOwner1FID", QStringLiteral("041234567"));
    ASSERT_FALSE(HasFatalFailure());
    // A business owner's individual fields stay closed; Add Owner opens its addresses.
    EXPECT_FALSE(Control("odsfOwner1FirstName")->isEnabled());
    EXPECT_FALSE(Control("odsfOwnerAddr1")->isEnabled());
    Press("cbAddOwner1");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("Owner1Add"), "A");
    Type("odsfDwellAddr1", QStringLiteral("12 ESSEX ST"));
    Type("dblcbDwellZip", QStringLiteral("01970"));
    Press("btnOwnerMailResidential");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Shown("odsfOwnerAddr1"), QStringLiteral("12 ESSEX ST"));

    // The alternate mailing address: confirmed as the yard's own, then its unit typed.
    m_prompts->QueueAnswer(mrYes);
    Press("btnAltMailAddrEdit");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Prompts().startsWith(QStringLiteral("The Alternate Mailing Address must be")));
    EXPECT_EQ(Row("InsVerified"), "Y");
    m_prompts->Clear();
    ASSERT_TRUE(Control("odsfAltStreetAddr2")->isEnabled());
    Type("odsfAltStreetAddr2", QStringLiteral("BAY 4"));
    Enter("odsfContactEmail");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Prompts(), QString());

    // Plate/Fees: the purchase date; the seller as typed.
    Type("odpfVehPurchaseDate", QStringLiteral("05142024"));
    Type("odsfSellerName", QStringLiteral("BAY STATE MUTUAL"));
    Type("odsfSellerAddr", QStringLiteral("1 MAIN ST"));
    Type("dblcbSellerZip", QStringLiteral("01970"));
    Choose("dblcbResidentPurchase", "Y");
    Choose("dblcbSalesTaxPaid", "N");
    Type("odnfVehMSRP", QStringLiteral("26000"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Prompts(), QString());

    // Finish: stored, the window closes back to the list.
    QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(TfrmSagTitleEntryDlg::Current(), nullptr);
    EXPECT_EQ(Prompts(), QString());
    EXPECT_EQ(StoredColumn(QStringLiteral("A0001"), "TransType"), "LS");
    EXPECT_EQ(StoredColumn(QStringLiteral("A0001"), "Owner2Email"), "PAT@YARD.COM");
    ASSERT_EQ(ListedRows().size(), 1);

    // Reopened from the list: a row of type "LS" comes to the salvage window, the
    // alternate address as stored.
    dialog = OpenFirstListedRow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog, TfrmSagTitleEntryDlg::Current());
    EXPECT_EQ(Row("Control"), "A0001");
    EXPECT_EQ(Shown("odsfAltStreetAddr2"), QStringLiteral("BAY 4"));
    EXPECT_EQ(Shown("dblcbPriBrand"), QStringLiteral("RPRB"));
    EXPECT_EQ(Row("Owner1Add"), "A");
    EXPECT_EQ(Shown("cbAddOwner1"), QStringLiteral("Y"));

    // Validate, then Transmit: the host completes the salvage title.
    ValidateAndTransmit();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("TitleFee").toDouble(), 75.0);
    EXPECT_EQ(Row("PlateNo"), "");
    EXPECT_EQ(Row("Owner1ID"), "041234567");
    EXPECT_EQ(Row("Owner2FirstNameHost"), "PAT");
    EXPECT_FALSE(dialog->btnValidate->isEnabled());

    dialog->parentWidget()->close();
    Settle();
    EXPECT_EQ(Dialog(), nullptr);
    ASSERT_EQ(ListedRows().size(), 1);
    EXPECT_TRUE(ListedRows().value(0).startsWith(QStringLiteral("A0001/Z/Complete/BAY STATE MUTUAL"))) << ListedRows().value(0).toStdString();
}

// Cancel right after the wizard keeps the new salvage title, Incomplete, and tells the
// clerk so; the same row opened again from the list goes without a word.
TEST_F(MainRoadSalvageTest, CancelOnANewSalvageTitleKeepsTheRowAndSaysSo)
{
    LogOnAsSalvageYard();
    ASSERT_FALSE(HasFatalFailure());
    TfrmRegistrationsSel* list = List();
    ModalDriver wizard(QStringLiteral("frmSagWizard"));
    wizard.Then([](QDialog& dialog) { QTest::mouseClick(static_cast<TfrmSagWizard&>(dialog).cmdOK, Qt::LeftButton); });
    QTest::mouseClick(list->btnSalvge, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(wizard.AllStepsRun());
    TfrmRegEntryDlg* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    const QString control = Row("Control");
    m_prompts->Clear();
    dialog->btnCancelClick();
    Settle();
    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("Control # %1 was kept as an Incomplete transaction.\rDelete "
                                                             "it in the Registration Selection list if it is not wanted.")
                                                  .arg(control)});
    EXPECT_EQ(StoredColumn(control, "Status"), "A");

    TfrmRegEntryDlg* reopened = OpenFirstListedRow();
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(Row("Control"), control);
    m_prompts->Clear();
    reopened->btnCancelClick();
    Settle();
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << m_prompts->Texts().join('|').toStdString();
}

} // namespace
