// The band-report engine: where bands land, page breaks and page numbers, groups with
// their sums and counts, calculated fields, and a report over no rows; read back from
// the PDF files the engine writes.

#include "PrintingTest.h"

#include "BandReport.h"
#include "PreparedReport.h"

// Every fixture and case of this file is local to it.
namespace {

namespace {

// Builds small sales reports, writes them to PDF and checks the text and positions read back from
// the file. SalesReport sets up bands and aggregates, SalesRows supplies the rows, and the
// fixture's Write runs Prepare, WritePdf and ReadPdf in that order. The heights below serve both
// to lay out the report and to work out the expected positions, so changing one moves both sides;
// the page counts and row numbers written out in the cases do not follow. Lengths are in points.
constexpr double kMargin = 36;
constexpr double kPageHeader = 20;
constexpr double kTitle = 40;
constexpr double kGroupHeader = 16;
constexpr double kDetail = 14;
constexpr double kGroupFooter = 16;
constexpr double kPageFooter = 20;

// Sales by company: a group per company with its sum and count, a summary of all.
class SalesReport : public rpt::TBandReport {
public:
    // With grouped false there is no company header or footer, so only detail rows use up the body
    // of a page and the rows per page follow from a plain division. Total and Count are set up
    // either way, but only the company footer prints them.
    explicit SalesReport(bool grouped)
    {
        SetReportTitle(QStringLiteral("Sales"));
        Band(rpt::BandKind::PageHeader, kPageHeader).AddLabel({0, 0, 200, kPageHeader}, QStringLiteral("SALESHEADER"));
        Band(rpt::BandKind::Title, kTitle).AddLabel({0, 0, 300, 20}, QStringLiteral("SALESTITLE"));
        // Reads the row's Amount through the context, so an Amount of 12.5 prints as 25.00 in the
        // Doubled column.
        AddCalcField(QStringLiteral("Doubled"), [](const rpt::TReportContext& context) {
            return context.Value(QStringLiteral("Amount")).toDouble() * 2;
        });
        // The third argument ties the sum to the Company group; GrandTotal and GrandCount leave
        // the group out and run over the whole report.
        AddSum(QStringLiteral("Total"), QStringLiteral("Amount"), QStringLiteral("Company"));
        AddCount(QStringLiteral("Count"), QStringLiteral("Company"));
        AddSum(QStringLiteral("GrandTotal"), QStringLiteral("Amount"));
        AddCount(QStringLiteral("GrandCount"));
        if (grouped) {
            rpt::TReportGroup& company = AddGroup(QStringLiteral("Company"), QStringLiteral("Company"));
            company.Header(kGroupHeader).AddField({0, 0, 200, kGroupHeader}, QStringLiteral("Company"));
            rpt::TReportBand& footer = company.Footer(kGroupFooter);
            // Prefix and company are joined without a space, so the footer reads as one word,
            // SUMACME, and can be told from the header's plain ACME.
            footer.AddExpression({0, 0, 150, kGroupFooter}, [](const rpt::TReportContext& context) {
                return QStringLiteral("SUM") + context.Text(QStringLiteral("Company"));
            });
            footer.AddAggregate({150, 0, 100, kGroupFooter}, QStringLiteral("Total"));
            footer.AddAggregate({260, 0, 60, kGroupFooter}, QStringLiteral("Count"));
        }
        rpt::TReportBand& detail = Band(rpt::BandKind::Detail, kDetail);
        detail.AddField({100, 0, 100, kDetail}, QStringLiteral("Control"));
        detail.AddField({220, 0, 100, kDetail}, QStringLiteral("Amount"), Qt::AlignRight | Qt::AlignVCenter);
        detail.AddField({340, 0, 100, kDetail}, QStringLiteral("Doubled"), Qt::AlignRight | Qt::AlignVCenter);
        rpt::TReportBand& summary = Band(rpt::BandKind::Summary, 20);
        summary.AddLabel({0, 0, 100, 20}, QStringLiteral("GRAND"));
        summary.AddAggregate({150, 0, 100, 20}, QStringLiteral("GrandTotal"));
        summary.AddAggregate({260, 0, 60, 20}, QStringLiteral("GrandCount"));
        Band(rpt::BandKind::PageFooter, kPageFooter).AddPageNumber({340, 0, 200, kPageFooter});
    }
};

// Controls are numbered from R0001 in the order given, so a control tells a row's place in the
// list. Nothing here sorts the rows, so the cases list the rows of one company together.
rpt::TRowsData SalesRows(const QList<std::pair<QString, double>>& sales)
{
    rpt::TRowsData rows({QStringLiteral("Company"), QStringLiteral("Control"), QStringLiteral("Amount")});
    int control = 0;
    for (const auto& [company, amount] : sales)
        rows.AddRow({company, QStringLiteral("R%1").arg(++control, 4, 10, QLatin1Char('0')), amount});
    return rows;
}

class BandReportTest : public PrintingTest {
protected:
    // When prepared is given it receives the same pages that went into the file, so a case can
    // compare the engine's own page count with the one read back.
    PdfFile Write(rpt::TBandReport& report, rpt::TPreparedReport* prepared = nullptr)
    {
        const rpt::TPreparedReport pages = report.Prepare();
        if (prepared)
            *prepared = pages;
        const QString file = TestFile(QStringLiteral("report.pdf"));
        EXPECT_TRUE(rpt::WritePdf(pages, file, report.ReportTitle()));
        return ReadPdf(file);
    }

    // The box's middle lies inside the band that starts at top (points below the top
    // margin) and is height high.
    static void ExpectInBand(const QRectF& box, double top, double height, const char* what)
    {
        // A failed ASSERT leaves only this helper; the calling case goes on to its next check. The
        // middle of a null box would say nothing about where the text stands.
        ASSERT_FALSE(box.isNull()) << what;
        EXPECT_GE(box.center().y(), kMargin + top) << what;
        EXPECT_LE(box.center().y(), kMargin + top + height) << what;
    }
};

} // namespace

TEST_F(BandReportTest, EachBandPrintsItsFieldsWhereTheBandStands)
{
    // The report is handed a pointer to the rows, so they are declared before it and outlive it.
    rpt::TRowsData rows = SalesRows({{QStringLiteral("ACME"), 12.5}, {QStringLiteral("ACME"), 7}});
    SalesReport report(true);
    report.SetData(&rows);
    const PdfFile pdf = Write(report);
    ASSERT_TRUE(pdf.loaded);
    ASSERT_EQ(pdf.PageCount(), 1);

    ExpectInBand(pdf.Find(0, QStringLiteral("SALESHEADER")), 0, kPageHeader, "page header");
    ExpectInBand(pdf.Find(0, QStringLiteral("SALESTITLE")), kPageHeader, kTitle, "title");
    ExpectInBand(pdf.Find(0, QStringLiteral("ACME")), kPageHeader + kTitle, kGroupHeader, "group header");
    // 20 + 40 + 16 = 76 points below the margin: the first row's middle must lie between 112 and
    // 126 on the page, the second row's between 126 and 140.
    const double firstDetail = kPageHeader + kTitle + kGroupHeader;
    const QRectF control = pdf.Find(0, QStringLiteral("R0001"));
    ExpectInBand(control, firstDetail, kDetail, "first detail");
    ExpectInBand(pdf.Find(0, QStringLiteral("R0002")), firstDetail + kDetail, kDetail, "second detail");
    // Left-aligned at its place in the band, a right-aligned value ends at the field's edge.
    EXPECT_NEAR(control.left(), kMargin + 100, 2);
    // The Amount field starts at 220 and is 100 wide, so its right edge is at 36 + 320 = 356 on
    // the page.
    EXPECT_NEAR(pdf.Find(0, QStringLiteral("12.50")).right(), kMargin + 320, 2);
    // A calculated field prints like a field.
    EXPECT_FALSE(pdf.Find(0, QStringLiteral("25.00")).isNull());
    // The page footer stands at the bottom of the page.
    const QRectF page = pdf.Find(0, QStringLiteral("Page"));
    ASSERT_FALSE(page.isNull());
    // On a page 792 high the footer band begins at 736, however little the body above it fills.
    EXPECT_GE(page.center().y(), 792 - kMargin - kPageFooter);
    EXPECT_TRUE(pdf.PageText(0).contains(QStringLiteral("Page 1 Of 1")));
}

TEST_F(BandReportTest, ARowsListLongerThanAPageBreaksIntoPagesNumberedNOfM)
{
    // Page 1 holds (720 - 20 - 40 - 20) / 14 = 45 rows, each later page (720 - 20 - 20) / 14 = 48.
    QList<std::pair<QString, double>> sales;
    // 45 + 48 + 48 = 141 rows fill three pages and the last 9 go to page 4, with room for the
    // summary. On page 1 the 45 rows take 630 of 640 points, and the 10 left are too few for
    // another row.
    for (int i = 0; i < 150; ++i)
        sales.append({QStringLiteral("ACME"), 1});
    rpt::TRowsData rows = SalesRows(sales);
    SalesReport report(false);
    report.SetData(&rows);
    rpt::TPreparedReport prepared;
    const PdfFile pdf = Write(report, &prepared);
    ASSERT_EQ(pdf.PageCount(), 4);
    EXPECT_EQ(prepared.PageCount(), 4);

    EXPECT_FALSE(pdf.Find(0, QStringLiteral("R0045")).isNull());
    EXPECT_TRUE(pdf.Find(0, QStringLiteral("R0046")).isNull());
    // Without a title the first row starts right below the page header, at 20 instead of 60.
    ExpectInBand(pdf.Find(1, QStringLiteral("R0046")), kPageHeader, kDetail, "first row of page 2");
    EXPECT_FALSE(pdf.Find(3, QStringLiteral("R0150")).isNull());
    for (int page = 0; page < 4; ++page) {
        EXPECT_FALSE(pdf.Find(page, QStringLiteral("SALESHEADER")).isNull()) << page;
        EXPECT_TRUE(pdf.PageText(page).contains(QStringLiteral("Page %1 Of 4").arg(page + 1))) << page;
    }
    // The title only on the first page; the summary after the last row.
    EXPECT_TRUE(pdf.Find(1, QStringLiteral("SALESTITLE")).isNull());
    EXPECT_TRUE(pdf.PageText(3).contains(QStringLiteral("GRAND 150.00 150")));
}

TEST_F(BandReportTest, AGroupFooterSumsAndCountsItsOwnGroup)
{
    rpt::TRowsData rows = SalesRows({{QStringLiteral("ACME"), 1.5},
                                     {QStringLiteral("ACME"), 2.25},
                                     {QStringLiteral("BOLT"), 10},
                                     {QStringLiteral("BOLT"), 20},
                                     {QStringLiteral("BOLT"), 0.25}});
    SalesReport report(true);
    report.SetData(&rows);
    const PdfFile pdf = Write(report);
    const QString text = pdf.PageText(0);
    // One string checks the order of the bands as well as the numbers: the last ACME row, its
    // footer with 1.5 + 2.25 = 3.75 over 2 rows, then the BOLT header before BOLT's first row. A
    // sum that did not restart would give BOLT 34.00 instead of 30.25.
    EXPECT_TRUE(text.contains(QStringLiteral("R0002 2.25 4.50 SUMACME 3.75 2 BOLT R0003"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("R0005 0.25 0.50 SUMBOLT 30.25 3 GRAND 34.00 5"))) << text.toStdString();
    // The footer stands right below its group's last row.
    const QRectF lastAcme = pdf.Find(0, QStringLiteral("R0002"));
    const QRectF footer = pdf.Find(0, QStringLiteral("SUMACME"));
    // The middles of two touching bands lie half of each height apart, here (14 + 16) / 2 = 15
    // points.
    EXPECT_NEAR(footer.center().y() - lastAcme.center().y(), (kDetail + kGroupFooter) / 2, 2);
}

TEST_F(BandReportTest, AReportOverNoRowsPrintsOnePageWithItsTitleAndAnEmptyBody)
{
    // A report never given any data and one given an empty list must print the same page.
    for (bool withData : {false, true}) {
        rpt::TRowsData rows = SalesRows({});
        SalesReport report(true);
        if (withData)
            report.SetData(&rows);
        const PdfFile pdf = Write(report);
        ASSERT_EQ(pdf.PageCount(), 1) << withData;
        // The whole text is compared, so a stray company header, footer or detail line would fail
        // the case. The aggregates over nothing still print, as 0.00 and 0.
        EXPECT_EQ(pdf.PageText(0), QStringLiteral("SALESHEADER SALESTITLE GRAND 0.00 0 Page 1 Of 1")) << withData;
    }
}

TEST_F(BandReportTest, PagesThatCannotBeWrittenAreReportedNotClaimed)
{
    SalesReport report(false);
    const rpt::TPreparedReport pages = report.Prepare();
    QString error;
    EXPECT_FALSE(rpt::WritePdf(pages, TestFile(QStringLiteral("no/such/folder/report.pdf")), QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    // A prepared report that did not come from Prepare is refused too. Its error text is not
    // checked, because the failure above has already filled the string.
    EXPECT_FALSE(rpt::WritePdf(rpt::TPreparedReport(), TestFile(QStringLiteral("empty.pdf")), QString(), &error));
}

} // namespace
