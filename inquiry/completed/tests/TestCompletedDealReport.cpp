// The completed-deal report: the date range it accepts, the control numbers it reads from
// the host's list, its counts, and the report read back from its PDF (days, day sums, and
// the grand total only for a range of more than one day).

#include "RegtPrintTest.h"

#include "TCompletedDeals.h"
#include "TrptCompletedDeals.h"
#include "TestTables.h"
#include "bundle/ReportFiles.h"

#include "ModalDriver.h"
#include "TfrmReportPreview.h"
#include "session/Clock.h"

#include <QDir>
#include <QFileDialog>
#include <QTest>
#include <QToolButton>

#include <QFile>

namespace {

// The limits are inclusive: the same day twice and exactly MaxRangeDays pass, one day more is too
// long. An empty To date gets the message for a To before From; Qt likewise sorts a null QDate
// before every valid one.
TEST(CompletedDealRules, TheDateRangeIsCheckedBeforeTheHostIsAsked)
{
    const QDate day(2024, 5, 15);
    const QString before = QStringLiteral("The From date can't be greater than the To date\rPlease Re-Enter");
    const QString tooLong = QStringLiteral("The date range can't be longer than one year\rPlease Re-Enter");
    const struct {
        QDate from;
        QDate to;
        QString error;
    } cases[] = {
        {day, day, QString()},
        {day, day.addDays(TCompletedDeals::MaxRangeDays), QString()},
        {day, day.addDays(-1), before},
        {day, QDate(), before},
        {day, day.addYears(10), tooLong},
        {day, day.addDays(TCompletedDeals::MaxRangeDays + 1), tooLong},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCompletedDeals::CheckRange(c.from, c.to), c.error) << c.from.toString().toStdString() << " "
                                                                       << c.to.toString().toStdString();
    EXPECT_EQ(TCompletedDeals::NoDealsText(day, day.addDays(2)),
              QStringLiteral("No completed deal(s) found ranging between 05/15/2024 and 05/17/2024 to display"));
    // From 05/15 to 05/16 still counts as one day, so it wants no grand total; three days apart
    // does.
    EXPECT_FALSE(TCompletedDeals::WantsSummary(day, day.addDays(1)));
    EXPECT_TRUE(TCompletedDeals::WantsSummary(day, day.addDays(3)));
}

// The reply is a run of eight-character fields without separators, and the padding of a short
// number is cut off: "B00002  " reads as B00002. The star ends the list even at the very front;
// without one the reply is read to its end.
TEST(CompletedDealRules, TheControlNumbersOfAReplyEndAtTheStarOrAfter255)
{
    // 300 numbers put the star past the limit, so here the limit stops the reading: the 255th
    // number is 10000000 + 254 = 10000254.
    QByteArray many;
    for (int i = 0; i < 300; ++i)
        many += QByteArray::number(10000000 + i);
    many += '*';
    const struct {
        QByteArray blob;
        QStringList controls;
    } cases[] = {
        {"A0000001B0000002C0000003*", {"A0000001", "B0000002", "C0000003"}},
        {"A0000001B00002  *ignored", {"A0000001", "B00002"}},
        {"A0000001B0000002", {"A0000001", "B0000002"}},
        {"*A0000001", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCompletedDeals::ReadControlBlob(c.blob), c.controls) << c.blob.toStdString();
    const QStringList read = TCompletedDeals::ReadControlBlob(many);
    ASSERT_EQ(read.size(), TCompletedDeals::MaxControlsPerReply);
    EXPECT_EQ(read.last(), QStringLiteral("10000254"));
}

// A sum takes every amount, a count only those above zero: the refund of -60 lowers the
// registration sum, -60 + 60 + 60 = 60, but leaves its count at 2. One deal can count in up to
// three columns, so these six deals give a total count of 8.
TEST(CompletedDealRules, ACountIsTheRowsWithAnAmountInItsColumn)
{
    TCompletedSums sums;
    sums.Add(Currency(-60), Currency(), Currency());   // a cancellation's refund: no count
    sums.Add(Currency(60), Currency(75), Currency(100)); // a new issue
    sums.Add(Currency(60), Currency(), Currency());    // a renewal
    sums.Add(Currency(), Currency(25), Currency());    // a duplicate title
    sums.Add(Currency(), Currency(75), Currency(50));  // a title only
    sums.Add(Currency(), Currency(10), Currency());    // a salvage title
    EXPECT_EQ(sums.reg, Currency(60));
    EXPECT_EQ(sums.title, Currency(185));
    EXPECT_EQ(sums.tax, Currency(150));
    EXPECT_EQ(sums.regCount, 2);
    EXPECT_EQ(sums.titleCount, 4);
    EXPECT_EQ(sums.taxCount, 2);
    EXPECT_EQ(sums.TotalCount(), 8);
    EXPECT_EQ(sums.Total(), Currency(395));
}

// The tests list deals with AddListed, build a report over a date range and check the outcome; all
// but the save test do so through Report().
class CompletedDealReportTest : public RegtPrintTest {
protected:
    void SetUp() override
    {
        RegtPrintTest::SetUp();
        CreateLayoutTables(*Data(), {"MAREGTLST"});
    }
    void TearDown() override
    {
        // The fixed time is static state that outlives the test, so it is taken back here, also
        // after tests that never set it.
        Clock::SetFixed(QDateTime());
        RegtPrintTest::TearDown();
    }

    // The minute sets the processing time, 9:01 for 1, and must be 0 to 59, or QTime is invalid
    // and gives an empty text. The report adds the registration and plate fees into one column: 60
    // and 10 show as 70.
    void AddListed(const char* control, const char* type, const QDate& day, int minute, double regtFee,
                   double titleFee, double plateFee, double salesTax)
    {
        ExecSql(Data(),
                QStringLiteral("INSERT INTO MAREGTLST (CompanyId, Control, TransType, Status, ProcDate, ProcTime, "
                               "RegtFee, TitleFee, PltTransFee, VehSalesTax, PlateNo, PlateType) "
                               "VALUES (1, ?, ?, 'Z', ?, ?, ?, ?, ?, ?, 'P1', 'PAN')"),
                {QString::fromLatin1(control), QString::fromLatin1(type), day,
                 QTime(9, minute).toString(QStringLiteral("HH:mm:ss.zzz")), regtFee, titleFee, plateFee, salesTax});
    }

    // The report of the range written to a PDF and read back, page by page.
    QStringList Report(const QDate& from, const QDate& to)
    {
        TrptCompletedDeals report(Data(), from, to);
        const QString file = TestFile(QStringLiteral("completed.pdf"));
        QString error;
        // Not ASSERT, which gtest allows only in functions that return void.
        EXPECT_TRUE(WriteReportFile(report.Prepare(), file, report.ReportTitle(), &error)) << error.toStdString();
        const PdfFile pdf = ReadPdf(file);
        QStringList pages;
        for (int i = 0; i < pdf.PageCount(); ++i)
            pages << pdf.PageText(i);
        // Read after Prepare() has run and before the local report goes, so m_grand holds the sums
        // of the latest Report() call.
        m_grand = report.GrandTotals();
        return pages;
    }

    TCompletedSums m_grand;
};

TEST_F(CompletedDealReportTest, TheDealsAreGroupedByDayAndTheGrandTotalIsTheSumOfTheDays)
{
    Clock::SetFixed(QDateTime(QDate(2024, 5, 20), QTime(8, 0)));
    const QDate first(2024, 5, 14);
    const QDate second(2024, 5, 16);
    AddListed("N1", "NA", first, 1, 60, 75, 10, 1000);
    AddListed("S1", "S", first, 2, 60, 0, 0, 0);
    AddListed("N2", "NA", second, 3, 60, 75, 0, 300);
    AddListed("D2", "LR", second, 4, 0, 25, 0, 0);

    // A total line is made of pairs of count and sum: registration, title, tax, then all three
    // together. The grand total adds up the day lines: 130 + 60 = 190, 75 + 100 = 175, 1,000 + 300
    // = 1,300, and the counts 4 + 4 = 8.
    const QString text = Report(first, QDate(2024, 5, 17)).join(QLatin1Char('\n'));
    for (const char* expected :
         {"COMPLETED TRANSACTION REPORT FROM 05/14/2024 TO 05/17/2024", "PROCESSING DATE: 05/14/2024",
          "PROCESSING DATE: 05/16/2024", "N1", "S1", "N2", "D2",
          // The first day: registration fees 70 + 60, title 75, tax 1,000.00.
          "DAY TOTAL 2 130.00 1 75.00 1 1,000.00 4 1,205.00",
          // The second day: registration 60, title 75 + 25, tax 300.
          "DAY TOTAL 1 60.00 2 100.00 1 300.00 4 460.00",
          "GRAND TOTAL 3 190.00 3 175.00 2 1,300.00 8 1,665.00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(m_grand.Total(), Currency(1665));
    // The days come in date order.
    EXPECT_LT(text.indexOf(QStringLiteral("05/14/2024 ")), text.indexOf(QStringLiteral("PROCESSING DATE: 05/16/2024")));
}

// Equal amounts on one day must not be merged: two fees of 75 give a count of 2 and 150.00. A
// column without amounts still prints, as 0 0.00.
TEST_F(CompletedDealReportTest, TwoTitleFeesOfADayCountTwice)
{
    // The demo host's fees: a new issue (registration 60, title 75) and a title only (75).
    Clock::SetFixed(QDateTime(QDate(2024, 5, 20), QTime(8, 0)));
    const QDate day(2024, 5, 16);
    AddListed("N1", "NA", day, 1, 60, 75, 0, 0);
    AddListed("L1", "L", day, 2, 0, 75, 0, 0);
    const QString text = Report(day, day.addDays(1)).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("DAY TOTAL 1 60.00 2 150.00 0 0.00 3 210.00"))) << text.toStdString();
}

TEST_F(CompletedDealReportTest, ARangeOfOneDayHasNoGrandTotal)
{
    const QDate day(2024, 5, 14);
    AddListed("N1", "NA", day, 1, 60, 75, 10, 1000);
    const QString text = Report(day, day.addDays(1)).join(QLatin1Char('\n'));
    // Finding the day total shows that the page has text, so the grand total is not missing merely
    // because the report is empty.
    EXPECT_TRUE(text.contains(QStringLiteral("DAY TOTAL"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("GRAND TOTAL"))) << text.toStdString();
}

TEST_F(CompletedDealReportTest, SavingTheReportWhereNoFileCanBeWrittenSaysWhyAndLeavesNoFile)
{
    const QDate day(2024, 5, 14);
    AddListed("N1", "NA", day, 1, 60, 75, 10, 1000);
    // A folder below a plain file can never be written.
    const QString blocker = TestFile(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString target = blocker + QStringLiteral("/KRF/C240514A.KRF");
    // Both drivers must be ready before PreviewReport shows the preview. Their handlers nest: the
    // click on btnSave brings up the file dialog, the save handler picks the target and accepts,
    // and then the preview handler goes on and closes the preview.
    ModalDriver preview(QStringLiteral("frmReportPreview"));
    ModalDriver save(QStringLiteral("SaveReportDialog"));
    save.Then([&target](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(target);
        dialog.accept();
    });
    preview.Then([](QDialog& dialog) {
        QTest::mouseClick(static_cast<TfrmReportPreview&>(dialog).btnSave, Qt::LeftButton);
        dialog.close();
    });
    TrptCompletedDeals report(Data(), day, day.addDays(3));
    PreviewReport(report, QStringLiteral("Completed Deal Report"), true);
    EXPECT_EQ(save.Showings(), 1);
    const QString message = m_prompts->LastText();
    const QString prefix = QStringLiteral("Unable to write ");
    // ASSERT, because the path is cut out of the message behind this prefix. The checks below
    // cover both the file the message names and the one picked in the dialog.
    ASSERT_TRUE(message.startsWith(prefix) && message.endsWith(QStringLiteral("/C240514A.KRF"))) << message.toStdString();
    EXPECT_FALSE(QFile::exists(message.mid(prefix.size())));
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace
