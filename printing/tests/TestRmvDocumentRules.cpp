// Which RMV documents print for a registration, by transaction type, company kind and
// print mode; the RTA question of a list; the batch transmission's after-printing; and
// where a PDF prints (printer, bin, copies).

#include "RegtPrintTest.h"
#include "FakeServices.h"

#include "services/IRegtTransmitServices.h"
#include "ModalDriver.h"
#include "TBatchTransmit.h"
#include "TRmvDocuments.h"
#include "TZARNPrinterSetting.h"
#include "Wirrel.h"

#include "components/TfrmRTAChk.h"
#include "ui/PromptService.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

// Every fixture and case of this file is local to it.
namespace {

namespace {

class RmvDocumentRulesTest : public RegtPrintTest {};

} // namespace

TEST_F(RmvDocumentRulesTest, EachTransactionTypePrintsItsDocumentsInOrder)
{
    struct Case {
        Regt regt;
        bool compL2;
        RmvPrintMode mode;
        int selector;
        QStringList printed;  // document codes
    };
    using M = RmvPrintMode;
    const Case cases[] = {
        // Renewals: with CompL2 the decal receipt first.
        {{"S1", "S", "Z"}, true, M::AfterTransmission, RmvSelectorAny, {"DCLRCP", "REGCRT", "RMVFEE"}},
        {{"S2", "S", "Z"}, false, M::AfterTransmission, RmvSelectorAny, {"REGCRT", "RMVFEE"}},
        // A completed transfer with CompL2: both silent documents, no temporary plate.
        {{"T1", "TA", "Z"}, true, M::AfterTransmission, RmvSelectorAny, {"DCLRCP", "REGCRT", "REGCR2", "RMVFEE"}},
        {{"T2", "NR", "Z", "", "", "XYZ"}, false, M::AfterTransmission, RmvSelectorAny, {"REGCRT", "REGCR2", "RMVFEE"}},
        // A new issue: the temporary plate with CompL2 or a plate type that is not standard.
        {{"N1", "NA", "Z"}, false, M::AfterTransmission, RmvSelectorAny, {"REGCRT", "RMVFEE"}},
        {{"N2", "NA", "Z"}, true, M::AfterTransmission, RmvSelectorAny, {"REGCRT", "TMPPLT", "RMVFEE"}},
        {{"N3", "NA", "Z", "", "", "XYZ"}, false, M::AfterTransmission, RmvSelectorAny, {"REGCRT", "TMPPLT", "RMVFEE"}},
        // A reprint of a complete one adds its application.
        {{"N4", "NA", "Z"}, false, M::Reprint, RmvSelectorAny, {"RTAVLD", "REGCRT", "RMVFEE"}},
        // Title only: no certificate; selector 5 (temporary plate) prints nothing.
        {{"L1", "L", "Z"}, false, M::AfterTransmission, RmvSelectorAny, {"RMVFEE"}},
        {{"L2", "L", "Z"}, true, M::AfterTransmission, 5, {}},
        {{"C1", "CP", "Z"}, false, M::AfterTransmission, RmvSelectorAny, {"CANPLT"}},
        {{"R1", "RI", "Z"}, false, M::AfterTransmission, RmvSelectorAny, {"RMVFEE"}},
        {{"D1", "DR", "Z"}, false, M::AfterTransmission, RmvSelectorAny, {"REGCRT", "RMVFEE"}},
        // Duplicate title: the receipt only when there was a title fee.
        {{"LR1", "LR", "Z", "", "", "", 0}, false, M::AfterTransmission, RmvSelectorAny, {}},
        {{"LR2", "LR", "Z", "", "", "", 25}, false, M::AfterTransmission, RmvSelectorAny, {"RMVFEE"}},
        // One selector picks one document.
        {{"S3", "S", "Z"}, true, M::AfterTransmission, 3, {"RMVFEE"}},
    };
    for (const Case& c : cases) {
        SetCompany(c.compL2, false);
        AddRegt(c.regt);
        Reset();
        // A reprint asks before it fetches a document that is not in the folder.
        if (c.mode == M::Reprint)
            for (qsizetype i = 0; i < c.printed.size(); ++i)
                m_prompts->QueueAnswer(mrYes);
        PrintRmvDocuments({QString::fromLatin1(c.regt.control)}, c.mode, c.selector);
        QStringList expected;
        for (const QString& code : c.printed)
            expected << QString::fromLatin1(c.regt.control) + QLatin1Char('-') + code;
        EXPECT_EQ(Printed(), expected) << c.regt.control;
        EXPECT_EQ(m_prompts->Texts().size(), c.mode == M::Reprint ? c.printed.size() : 0) << c.regt.control;
    }
}

TEST_F(RmvDocumentRulesTest, SilentDocumentsFailWithoutAWordAndOthersSendTheClerkToTheReprint)
{
    SetCompany(true, false);
    AddRegt({"T1", "TA", "Z"});
    m_missing = {QStringLiteral("T1-DCLRCP.pdf"), QStringLiteral("T1-REGCR2.pdf"), QStringLiteral("T1-RMVFEE.pdf")};
    Reset();
    PrintRmvDocuments({QStringLiteral("T1")}, RmvPrintMode::AfterTransmission, RmvSelectorAny);
    EXPECT_EQ(Printed(), QStringList{"T1-REGCRT"});
    ASSERT_EQ(m_prompts->Texts().size(), 1) << m_prompts->Texts().join('|').toStdString();
    EXPECT_TRUE(m_prompts->Texts().first().contains(QStringLiteral("Please go to Reprint screen to retry\rT1-RMVFEE.pdf")));
}

TEST_F(RmvDocumentRulesTest, AMissingRegistrationIsNamedAndTheListGoesOn)
{
    AddRegt({"S1", "S", "Z"});
    Reset();
    PrintRmvDocuments({QStringLiteral("GONE"), QStringLiteral("S1")}, RmvPrintMode::AfterTransmission, RmvSelectorAny);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"GONE"});
    EXPECT_EQ(Printed(), (QStringList{"S1-REGCRT", "S1-RMVFEE"}));
}

TEST_F(RmvDocumentRulesTest, TheRtaQuestionIsAskedOnceForAListOfValidatedNewIssues)
{
    // V0 is a lifetime registration: it is not asked for, and before the question its
    // answer counts as No.
    AddRegt({"V0", "NA", "V", "K0", "Y"});
    AddRegt({"V1", "NA", "V", "K1"});
    AddRegt({"V2", "NA", "V", "K2"});
    AddRegt({"V3", "NA", "V", "K3", "Y"});
    const QStringList list = {"V0", "V1", "V2", "V3"};
    for (const bool yes : {false, true}) {
        Reset();
        ModalDriver question(QStringLiteral("frmRTAChk"));
        question.Then([yes](QDialog& dialog) {
            auto& rta = static_cast<TfrmRTAChk&>(dialog);
            rta.chkPrint()->setChecked(yes);
            QTest::mouseClick(rta.btnOK(), Qt::LeftButton);
        });
        PrintRmvDocuments(list, RmvPrintMode::AfterTransmission, RmvSelectorAny);
        EXPECT_EQ(question.Showings(), 1) << yes;
        EXPECT_EQ(Printed(), (yes ? QStringList{"V1-RTAVLD", "V2-RTAVLD", "V3-RTAVLD"} : QStringList())) << yes;
    }
    // The forms selection of an entry dialog prints the application without asking.
    Reset();
    PrintRmvDocuments({QStringLiteral("V1")}, RmvPrintMode::FormsSelection, 0);
    EXPECT_EQ(Printed(), QStringList{"V1-RTAVLD"});
}

TEST_F(RmvDocumentRulesTest, TheBatchAfterPrintingHandsTheCompletedListToTheDocumentsRules)
{
    const auto transmit = InstallRmvTransmitServices();
    AddRegt({"S1", "S", "Z"});
    AddRegt({"C1", "CP", "Z"});
    // A renewal and a cancellation: the documents once.
    Reset();
    TBatchTransmit::PrintCompleted(Data(), {QStringLiteral("S1"), QStringLiteral("C1")});
    EXPECT_EQ(Fetched(), (QStringList{"S1-REGCRT", "S1-RMVFEE", "C1-CANPLT"}));
    EXPECT_EQ(Printed(), Fetched());
    // A company printing the full RMV-1: a renewal and another transaction print the list
    // twice, once for each.
    SetCompany(false, true);
    AddRegt({"R1", "RI", "Z"});
    Reset();
    TBatchTransmit::PrintCompleted(Data(), {QStringLiteral("S1"), QStringLiteral("R1")});
    EXPECT_EQ(Printed(), (QStringList{"S1-REGCRT", "S1-RMVFEE", "R1-RMVFEE", "S1-REGCRT", "S1-RMVFEE", "R1-RMVFEE"}));
    ResetTestServices();
}

TEST_F(RmvDocumentRulesTest, APdfPrintsOnTheFirstBinThePrinterListsClampedCollatedWithItsCopies)
{
    struct Case {
        int bin;
        int expected;
    };
    for (const Case c : {Case{0, 7}, Case{-3, 7}, Case{1, 1}, Case{15, 15}, Case{16, 7}, Case{20, 7}, Case{255, 7},
                         Case{256, 256}, Case{257, 257}})
        EXPECT_EQ(ClampPaperBin(c.bin), c.expected) << c.bin;

    // The test printers list "Automatically Select" (7) first.
    rpt::TReportPrinter target = ResolvePdfPrinter(QStringLiteral("Label Printer"), 3);
    EXPECT_EQ(target.printerName, "Label Printer");
    EXPECT_EQ(target.paperBin, 7);
    EXPECT_EQ(target.copies, 3);
    EXPECT_TRUE(target.collate);
    // A blank name is the default printer; a printer listing no bins takes the automatic bin.
    EXPECT_EQ(ResolvePdfPrinter(QStringLiteral("  "), 1).printerName, "Office Laser");
    EXPECT_EQ(ResolvePdfPrinter(QStringLiteral("Not Installed"), 1).paperBin, 7);

    AddRegt({"S1", "S", "Z"});
    GetPrinterSetting(1)->SetCopies(2);
    Reset();
    PrintRmvDocuments({QStringLiteral("S1")}, RmvPrintMode::AfterTransmission, 1);
    ASSERT_EQ(m_jobs.size(), 1);
    EXPECT_EQ(m_jobs.first().target.paperBin, 7);
    EXPECT_EQ(m_jobs.first().target.copies, 2);
    EXPECT_TRUE(m_jobs.first().target.collate);
}

} // namespace
