// The direct road: the numbers typed, the field map DVXImport.ini and its calculations,
// the deals of the web service staged for this run only, and their copy into
// registrations.

#include "DealFileTest.h"

#include "TDVXDirectImport.h"
#include "TDVXImportParser.h"
#include "TWebServiceParams.h"
#include "TfrmDVXDirectImport.h"
#include "db/Database.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// CollectNumbers returns a verdict and also fills the output string, and both are checked.
// Trimming works on line ends only, so the space inside "10 01" survives and makes the input
// invalid, while blank lines vanish before joining. On Invalid the joined text is still handed
// back, as in 1001,10-02.
TEST(DirectImportNumbers, LinesAreTrimmedAndJoinedAndAnythingButLettersDigitsAndCommasIsRefused)
{
    const struct {
        const char* typed;
        TNumberInput result;
        const char* numbers;
    } cases[] = {
        {"1001\n1002\n1003,1004", TNumberInput::Valid, "1001,1002,1003,1004"},
        {"  S5501 \r\n\nS5502\n", TNumberInput::Valid, "S5501,S5502"},
        {"", TNumberInput::Empty, ""},
        {" \n \n", TNumberInput::Empty, ""},
        {"10 01", TNumberInput::Invalid, "10 01"},
        {"1001\n10-02", TNumberInput::Invalid, "1001,10-02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString numbers;
        EXPECT_EQ(CollectNumbers(QLatin1String(c.typed), numbers), c.result);
        EXPECT_EQ(numbers, QLatin1String(c.numbers));
    }
    // An empty setting counts as SN. An unknown one such as XX still yields the StockNumber kind
    // but leaves the word empty, so the two outputs must be checked separately.
    const struct {
        const char* setting;
        const char* kind;
        const char* word;
    } kinds[] = {{"", "StockNumber", "Stock"}, {"SN", "StockNumber", "Stock"}, {"DN", "DealNumber", "Deal"},
                 {"XX", "StockNumber", ""}};
    for (const auto& k : kinds) {
        QString kind;
        QString word;
        NumberKindOf(QLatin1String(k.setting), kind, word);
        EXPECT_EQ(kind, QLatin1String(k.kind)) << k.setting;
        EXPECT_EQ(word, QLatin1String(k.word)) << k.setting;
    }
}

const QString Deal = QStringLiteral(
    "Type=I,First=ANA,Last=RIVERA,\"Company=HARBOR FREIGHT, LLC\",Allowance=3000,Payoff=250.25,Price=24150.50,"
    "Iso=2024-03-05,Us=03052024,Year=2019,Zip=01970-2214,Lease=true,Count=2,Zero=0,\"Colour= BLACK METALLIC\","
    "\"Insurer=SAFE CO\",Deal=10001,Stock=S5501,Kind=X,LeaseKind=L");

// Each case names a calculation and its arguments, which are mostly field names of Deal and
// otherwise literals such as date formats. A field the deal lacks, written Missing here, must give
// a defined result and not an error.
TEST(DirectImportCalculations, EachNamedCalculationGivesItsResult)
{
    TDVXImportContext context;
    // A fixed date keeps results repeatable: YearToCurrDateStr takes the year from the field and
    // the month and day from here, so 2019 becomes 20190615.
    context.today = QDate(2024, 6, 15);
    // Each entry is a code, a tab and a name. UpdateBodyColor finds BLACK within " BLACK METALLIC"
    // and returns the whole entry, not just the code.
    context.colours = {QStringLiteral("BL\tBLUE"), QStringLiteral("BK\tBLACK"), QStringLiteral("WT\tWHITE")};
    TDVXImportParser parser(QString(), context);
    ASSERT_TRUE(parser.ParseDeal(Deal));
    // The copy differs only in its file extension, which changes two calculations: GetControlNo
    // picks the stock number S5501 over the deal number 10001, and GetInsCoName returns the
    // insurer where it otherwise gives nothing.
    TDVXImportContext xpj = context;
    xpj.fileExt = QStringLiteral("XPJ");
    TDVXImportParser xpjParser(QString(), xpj);
    ASSERT_TRUE(xpjParser.ParseDeal(Deal));
    // ComputeTradeAmount adds payoff to allowance, 3000 + 250.25 = 3250.25, and a missing payoff
    // counts as zero. ConvertDateSTD returns the input unchanged for the target format DD.MM.YYYY.
    // GetOwn2LastName joins two names with &OR only on a lease, and uses the one it has when the
    // other is missing. An unknown calculation name yields an empty string.
    const struct {
        const char* name;
        const char* arguments;
        const char* result;
        bool xpj;
    } cases[] = {
        {"ComputeTradeAmount", "Allowance|Payoff", "3250.25", false},
        {"ComputeTradeAmount", "Allowance|Missing", "3000", false},
        {"ConvertDateSTD", "Iso|YYYY-MM-DD|MM/DD/YYYY", "03/05/2024", false},
        {"ConvertDateSTD", "Us|MMDDYYYY|YYYYMMDD", "20240305", false},
        {"ConvertDateSTD", "Us|MMDDYYYY|DD.MM.YYYY", "03052024", false},
        {"ConvertDateSTD", "Missing|MMDDYYYY|MM/DD/YYYY", "", false},
        {"YearToCurrDateStr", "Year|YYYYMMDD", "20190615", false},
        {"YearToCurrDateStr", "Year|MM/DD/YYYY", "", false},
        {"YearToCurrDateStr", "Missing|YYYYMMDD", "", false},
        {"ComputeCost", "Price", "24150.5", false},
        {"ComputeCost", "Missing", "", false},
        {"GetLastName", "Type|Last|Company", "RIVERA", false},
        {"GetLastName", "LeaseKind|Last|Company", "HARBOR FREIGHT, LLC", false},
        {"GetOwn2LastName", "LeaseKind|Last|First", "RIVERA &OR ANA", false},
        {"GetOwn2LastName", "LeaseKind|Missing|First", "ANA", false},
        {"GetOwn2LastName", "Type|Last|First", "", false},
        {"GetLeaseData", "Type|Last|First|Name", "RIVERA", false},
        {"GetLeaseData", "LeaseKind|Last|First|Name", "ANA", false},
        {"GetLeaseData", "LeaseKind|Last|First|County", "", false},
        {"GetLeaseData", "LeaseKind|Last|Zip|Zip", "019702214", false},
        {"FormatSoundex", "Zip", "019702214", false},
        {"FormatZip", "Zip", "019702214", false},
        {"FormatSecondOwnerSoundex", "Zip|Kind", "019702214", false},
        {"FormatSecondOwnerZip", "Zip|LeaseKind", "", false},
        {"SetOwn1Type", "Lease|Type", "L", false},
        {"SetOwn1Type", "Missing|Type", "I", false},
        {"SetLienAttached", "Count|Y|N", "Y", false},
        {"SetLienAttached", "Zero|Y|N", "N", false},
        {"IfElseCondt", "Lease|First|Last", "ANA", false},
        {"IfElseCondt", "Type|First|Last", "RIVERA", false},
        {"UpdateBodyColor", "Colour", "BK\tBLACK", false},
        {"UpdateBodyColor", "Insurer", "", false},
        {"GetInsCoName", "Insurer", "", false},
        {"GetInsCoName", "Insurer", "SAFE CO", true},
        {"GetControlNo", "Deal|Stock", "10001", false},
        {"GetControlNo", "Deal|Stock", "S5501", true},
        {"NoSuchCalculation", "Deal", "", false},
    };
    for (const auto& c : cases) {
        // Several cases share a calculation name, so the trace adds the arguments to tell them
        // apart.
        SCOPED_TRACE(std::string(c.name) + " " + c.arguments);
        const TDVXImportParser& p = c.xpj ? xpjParser : parser;
        // The argument text goes through the parser's own SplitArguments, so the splitting at the
        // bar is tested along with each calculation.
        EXPECT_EQ(p.Calculate(QLatin1String(c.name), TDVXImportParser::SplitArguments(QLatin1String(c.arguments))),
                  QLatin1String(c.result));
    }
}

// Replaces the web service by a callback, while mapping and staging run against the fixture's own
// staging table. What the callback was asked is kept in m_sent for the tests to compare.
class DirectImportTest : public DealFileTest {
protected:
    // The company id decides whose staged rows a run touches, and the tests read those rows back
    // under company 1. The map file name is appended without a separator, so ProgramFolder has to
    // end in one.
    TDealImportParams Settings() const
    {
        TDealImportParams settings;
        settings.companyId = 1;
        settings.dms = QStringLiteral("DVX");
        settings.enterpriseId = QStringLiteral("E1");
        settings.storeId = QStringLiteral("S1");
        settings.mapFile = m_app->ProgramFolder() + QStringLiteral("DVXImport.ini");
        settings.today = QDate(2024, 6, 15);
        return settings;
    }

    // The service answers with these deals and messages.
    void Answer(TDVXDirectImport& import, QStringList deals, QStringList messages = {}, bool succeeded = true)
    {
        import.colours = [] { return QStringList{QStringLiteral("BK\tBLACK"), QStringLiteral("GR\tGRAY")}; };
        import.send = [this, deals, messages, succeeded](TDVXParams& params) {
            // Records the request in the order numbers, number kind, DMS, enterprise, store,
            // giving for example 10001/DealNumber/DVX/E1/S1. A change to the slot numbering shows
            // up here as a wrong string.
            m_sent << params.Slot(24) + u'/' + params.Slot(25) + u'/' + params.Slot(20) + u'/' + params.Slot(21) + u'/'
                          + params.Slot(22);
            // The reply goes into the same object that carried the request, so the callback must
            // take it by reference. The lists were captured by value and outlive the call to
            // Answer, but the captured fixture must outlive the import.
            params.SetSucceeded(succeeded);
            params.ResultList() = deals;
            params.MessageList() = messages;
        };
    }

    // Gains one entry per call of the service, so an empty list proves that nothing was sent.
    QStringList m_sent;
};

// A purchase with a co-buyer. It is written with values that must change on the way: the zip
// 01970-2214 loses its hyphen, BLACK METALLIC becomes the code BK, and allowance and payoff are
// added to 3250.25.
const QString Purchase = QStringLiteral(
    "DealNumber=10001,StockNumber=S5501,VehVIN=1HGCM82633A004352,Owner1Type=I,Owner1LastName=RIVERA,"
    "Owner1FirstName=ANA,IsLeaseDeal=False,BuyerCity=SALEM,BuyerZip=01970-2214,SalePrice=24150.5,"
    "SaleDate=2024-05-10,TradeAllowance=3000,TradePayoff=250.25,LienCount=1,\"Color=BLACK METALLIC\","
    "CoBuyerFirstName=LUIS,CoBuyerLastName=RIVERA,Odometer=12");
// On this lease the names move: CompanyName becomes the first owner, CHEN and WEI become the
// lessee, and the last names CHEN and LI are joined for the second owner. Price and trade
// allowance are filled in so that the test can show them being dropped.
const QString Lease = QStringLiteral(
    "DealNumber=10003,StockNumber=S5503,VehVIN=5YJ3E1EA7KF317000,Owner1Type=L,Owner1LastName=CHEN,"
    "Owner1FirstName=WEI,\"CompanyName=TESLA LEASE TRUST\",IsLeaseDeal=True,LesseeCity=BEVERLY,LesseeZip=01915-1102,"
    "SalePrice=41999,TradeAllowance=500,CoBuyerFirstName=MEI,CoBuyerLastName=CHEN,CoLesseeLastName=LI,Color=GRAY");

// Follows one run from request to copy. Four deals come back and two are staged: one has no
// control number and one has a price that is not a number. Neither stops the run, and both appear
// in the outcome with their reason. The count of three not imported is these two plus the deal
// whose copy throws later.
TEST_F(DirectImportTest, TheDealsReturnedAreMappedAndStagedForThisRunOnly)
{
    // Three rows staged beforehand mark the limits of a run: the same control number under another
    // company must survive, so must an unrelated deal of this company, and the older 10001 of this
    // company must be replaced by the fetched one.
    StageXml(2, QStringLiteral("10001"), QStringLiteral("OTHER COMPANY"));
    StageXml(1, QStringLiteral("E1"), QStringLiteral("DEAL FILE"));
    StageXml(1, QStringLiteral("10001"), QStringLiteral("FETCHED BEFORE"));
    TDVXDirectImport import(Settings(), *m_staged);
    Answer(import,
           {Purchase, Lease, QStringLiteral("StockNumber=S9,Owner1LastName=NOCONTROL"),
            QStringLiteral("DealNumber=10009,SalePrice=abc")},
           {QStringLiteral("DealNumber 99999 was not found.")});
    QList<std::pair<int, int>> progress;
    import.progress = [&progress](int n, int total) { progress.append({n, total}); };

    // Run reports success although some deals could not be used. Number 10008 is asked for but
    // gets neither a deal nor a message.
    EXPECT_TRUE(import.Run(QStringLiteral("10001,10003,10008,10009,99999"), QStringLiteral("DealNumber")));

    EXPECT_EQ(m_sent, QStringList{QStringLiteral("10001,10003,10008,10009,99999/DealNumber/DVX/E1/S1")});
    // A message from the service is shown to the user as it came, in a box of its own.
    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("DealNumber 99999 was not found.")});
    EXPECT_EQ(import.StagedControls(), (QStringList{"10001", "10003"}));
    // The total counts the deals returned, not those staged, so the steps end at 2 of 4 when the
    // last two are refused.
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 4}, {2, 4}}));
    // The table still holds E1 from before, whereas the import's own list just above names this
    // run's deals only. The later copy works from that shorter list.
    EXPECT_EQ(StagedControls(1), (QStringList{"10001", "10003", "E1"}));
    EXPECT_EQ(StagedControls(2), QStringList{QStringLiteral("10001")});

    // Values as the staging table gives them back, which can differ from what a calculation
    // returns: the colour lookup yields code and name, but only BK reaches the column, and the
    // price 24150.5 reads back as 24150.50. An empty string means that the column was left blank.
    const QList<std::tuple<const char*, const char*, const char*>> expected{
        {"10001", "Owner1LastName", "RIVERA"},
        {"10001", "Owner1Type", "I"},
        {"10001", "Batch", "S5501"},
        {"10001", "VehSalesPrice", "24150.50"},
        {"10001", "TradeInAmt", "3250.25"},
        {"10001", "VehPurchaseDate", "2024-05-10"},
        {"10001", "OwnerZip", "019702214"},
        {"10001", "NumLiens", "1"},
        {"10001", "VehPrimColor", "BK"},
        {"10001", "Owner2FirstName", "LUIS"},
        {"10001", "Owner2LastName", ""},
        // A buyer's deal keeps no lessee.
        {"10001", "LesseeCity", ""},
        {"10001", "LesseeZip", ""},
        {"10001", "VehOdometerStatus", "A"},
        {"10003", "Owner1Type", "L"},
        {"10003", "Owner1LastName", "TESLA LEASE TRUST"},
        {"10003", "Lessee1LastName", "CHEN"},
        {"10003", "Lessee1FirstName", "WEI"},
        {"10003", "Owner2LastName", "CHEN &OR LI"},
        {"10003", "Owner2FirstName", ""},
        {"10003", "LesseeCity", "BEVERLY"},
        {"10003", "LesseeZip", "019151102"},
        // A lease keeps no price and no trade-in.
        {"10003", "VehSalesPrice", ""},
        {"10003", "TradeInAmt", ""},
        {"10003", "VehOdometerStatus", "A"},
    };
    for (const auto& [control, column, value] : expected)
        EXPECT_EQ(StagedValue(1, QLatin1String(control), QLatin1String(column)), QLatin1String(value))
            << control << " " << column;

    // The copy itself is passed in, so the order of deals, the counting and the handling of
    // failures can be tested without writing registrations.
    QStringList steps;
    import.CopyStagedDeals(
        [this](const QString& control, QString&) {
            m_copied << control;
            // An exception must not escape CopyStagedDeals: its text becomes the reason in the
            // outcome, followed by the note that the deal stays staged.
            if (control == QLatin1String("10003"))
                throw std::runtime_error("copy failed");
            // Returning true counts the deal as imported. This callback deletes nothing, which is
            // why 10001 is still found staged below.
            return true;
        },
        [&steps](int n, int total, const QString& control) {
            // The step for 10003 is recorded although its copy throws, so progress does not depend
            // on the result.
            steps << QStringLiteral("%1/%2/%3").arg(n).arg(total).arg(control);
        });
    EXPECT_EQ(m_copied, (QStringList{"10001", "10003"}));
    EXPECT_EQ(steps, (QStringList{"1/2/10001", "2/2/10003"}));
    // The deal whose copy failed stays staged (the copy removes the staged row of a deal
    // it imported); what other runs and companies staged stays too.
    EXPECT_EQ(StagedControls(1), (QStringList{"10001", "10003", "E1"}));
    EXPECT_EQ(StagedControls(2), QStringList{QStringLiteral("10001")});
    // Each deal returned, imported or not and why not.
    EXPECT_EQ(import.Outcome().Text().split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("Deals imported: 1, not imported: 3."),
                           QStringLiteral("deal 3 of 4 returned (StockNumber=S9): not imported - the deal has no "
                                          "control number."),
                           QStringLiteral("deal 4 of 4 returned (DealNumber=10009): not imported - the deal cannot be "
                                          "mapped: 'abc' is not a valid number"),
                           QStringLiteral("10001: imported"),
                           QStringLiteral("10003: not imported - copy failed The deal stays staged.")}));
}

// The open staging view ends the copies showing the rows as they stand, whether a copy
// removed its row through another cursor, was refused or failed.
TEST_F(DirectImportTest, TheStagingViewShowsTheRowsLeftAfterTheCopies)
{
    TDVXDirectImport import(Settings(), *m_staged);
    Answer(import, {Purchase, Lease});
    ASSERT_TRUE(import.Run(QStringLiteral("10001,10003"), QStringLiteral("DealNumber")));
    // The view is opened before the copies on purpose, so that it already holds both rows when one
    // of them is removed behind its back.
    m_staged->Open();
    import.CopyStagedDeals(
        [this](const QString& control, QString& reason) {
            if (control == QLatin1String("10001")) {
                // A copy has a second way to fail: it returns false and leaves its reason in the
                // reference argument. The row of 10001 must then stay.
                reason = QStringLiteral("refused");
                return false;
            }
            // Deletes through a separate statement, so m_staged does not learn of it by itself.
            // The condition has no company, which is enough here because this test stages rows for
            // one company only.
            db::Database::ForFolder(DataFolder())
                ->Execute(QStringLiteral("DELETE FROM MAREGTIMPORT WHERE Control = ?"), {control});
            return true;
        },
        nullptr);
    // Walking the rows needs an open dataset, so the test stops here if the copies left it closed.
    ASSERT_TRUE(m_staged->Active());
    QStringList shown;
    // Reads the view without reopening it. A row for 10003 would mean that the view still shows
    // what it loaded before the copies.
    for (m_staged->First(); !m_staged->Eof(); m_staged->Next())
        shown << m_staged->FieldByName(QStringLiteral("Control"))->AsString();
    EXPECT_EQ(shown, QStringList{QStringLiteral("10001")});
    EXPECT_EQ(StagedControls(1), QStringList{QStringLiteral("10001")});
}

// A deal fetched again whose new values cannot be staged keeps its older staged copy.
TEST_F(DirectImportTest, ADealThatCannotBeStagedAgainKeepsItsOlderCopy)
{
    // This older copy has the control number of the deal fetched below, so staging has to replace
    // a row and not just add one.
    StageXml(1, QStringLiteral("10009"), QStringLiteral("FETCHED BEFORE"));
    TDVXDirectImport import(Settings(), *m_staged);
    // The date has month 13 and day 45. Mapping only rearranges it to 13/45/2024, so the deal
    // passes that step and fails when the value is written to its date column.
    Answer(import, {QStringLiteral("DealNumber=10009,Owner1LastName=NEWER,SaleDate=2024-13-45")});

    EXPECT_TRUE(import.Run(QStringLiteral("10009"), QStringLiteral("DealNumber")));

    // The control number is in the table but not in the run's list, so the older copy is not
    // copied into registrations as if it had just been fetched.
    EXPECT_EQ(import.StagedControls(), QStringList());
    // The new last name NEWER was valid in itself, yet none of it may remain: the replacement
    // happens as a whole or not at all.
    EXPECT_EQ(StagedValue(1, "10009", "Owner1LastName"), "FETCHED BEFORE");
    EXPECT_EQ(import.Outcome().Text(), QStringLiteral("Deals imported: 0, not imported: 1.\r\n10009: not imported - the "
                                                      "deal cannot be staged: VehPurchaseDate '13/45/2024': '13/45/2024' "
                                                      "is not a valid date"));
}

// Drives the window through real key presses and clicks. Input errors appear in the label, send
// nothing and keep the window open. Failures of the service appear in a box and close the window
// as accepted, just like a success.
TEST_F(DirectImportTest, TheRequestWindowSendsTheTypedNumbersOrSaysWhatIsWrong)
{
    const struct {
        const char* typed;
        const char* importBy;
        bool succeeds;
        const char* error;     // the error label, "" when hidden
        const char* sent;      // "" when nothing was sent
        const char* box;       // "" when none
        bool closed;
    } cases[] = {
        {"1001\n1002\n1003,1004", "", true, "", "1001,1002,1003,1004/StockNumber/DVX/E1/S1", "", true},
        {"10001", "DN", true, "", "10001/DealNumber/DVX/E1/S1", "", true},
        {"", "", true, "Stock/Deal Number(s) is not entered.", "", "", false},
        {"10 01", "", true, "Stock/Deal Number(s) entered not valid.", "", "", false},
        {"10001", "", false, "", "10001/StockNumber/DVX/E1/S1", "Direct import Failed!", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The fixture's records last for the whole test, so each case starts by emptying them.
        // Otherwise a request or box from the case before would be compared again.
        m_sent.clear();
        m_prompts->Clear();
        TDVXDirectImport import(Settings(), *m_staged);
        // No deals are returned, since only the request and the success flag matter here. A
        // successful answer without deals closes the window with no box.
        Answer(import, {}, {}, c.succeeds);
        TfrmDVXDirectImport dialog(import, QLatin1String(c.importBy));
        EXPECT_EQ(dialog.lblDealNum->text(), QStringLiteral("%1 Number(s) separated by comma or  New line")
                                                 .arg(QLatin1String(c.importBy) == QLatin1String("DN") ? "Deal" : "Stock"));
        dialog.show();
        // Lines are typed one by one with Return between them, as a user would do. Empty input
        // splits into one empty line, so nothing is typed and the empty case is really tested.
        const QStringList lines = QString::fromLatin1(c.typed).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(dialog.memStockNum, Qt::Key_Return);
            QTest::keyClicks(dialog.memStockNum, lines.at(i));
        }
        QTest::mouseClick(dialog.btnImport, Qt::LeftButton);
        // isVisibleTo asks whether the label would show if the dialog did. Plain isVisible would
        // be false for a window that has already closed, whatever the state of the label.
        EXPECT_EQ(dialog.lblErrInfo->isVisibleTo(&dialog), *c.error != '\0');
        if (*c.error) {
            EXPECT_EQ(dialog.lblErrInfo->text(), QLatin1String(c.error));
        }
        EXPECT_EQ(m_sent.join(u'|'), QLatin1String(c.sent));
        EXPECT_EQ(m_prompts->Texts().join(u'|'), QLatin1String(c.box));
        // A QDialog starts with the result Rejected, so a window that is still open compares as
        // not accepted.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.closed);
    }

    // Here the service throws instead of answering with a failure flag. Both dialogs below share
    // this import.
    TDVXDirectImport import(Settings(), *m_staged);
    import.send = [](TDVXParams&) { throw std::runtime_error("no answer"); };
    {
        TfrmDVXDirectImport dialog(import, QString());
        dialog.show();
        QTest::keyClicks(dialog.memStockNum, QStringLiteral("10001"));
        // Cancel ends as Rejected even with a number typed, which lets a caller tell it from a
        // failed import, which ends as Accepted.
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // Leaves only the box raised by the click on Import for the comparison below.
    m_prompts->Clear();
    TfrmDVXDirectImport dialog(import, QString());
    dialog.show();
    QTest::keyClicks(dialog.memStockNum, QStringLiteral("10001"));
    QTest::mouseClick(dialog.btnImport, Qt::LeftButton);
    // The text of the exception is added after the usual failure message, whereas a plain failure
    // flag shows that message alone.
    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("Direct import Failed!\n\rno answer")});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
