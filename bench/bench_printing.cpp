// The band-report engine's cost: a 2,000-row detail report (page header, detail lines of
// four fields, page footer with "Page n Of m") run and written to PDF, against the same
// text lines drawn straight onto a QPdfWriter. The ratio of the two is the engine's
// overhead.

#include "BenchDataRoot.h"
#include "BandReport.h"
#include "PreparedReport.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const int kRows = BenchSize(2000);
// The page measures are in points. They give the body of the hand-drawn page, and DetailReport
// uses the same line and band heights, which keeps the two layouts comparable.
constexpr double kLine = 12;
constexpr double kMargin = 36;
constexpr double kPageHeader = 24;
constexpr double kPageFooter = 18;
// Letter paper's height in points.
constexpr double kPageHeight = 792;

struct Column {
    const char* name;
    double left;
    double width;
};
// The order must match the column numbers of CellText, and the names those of the fields in
// Rows(), because the report binds its fields by name while the hand-drawn version goes by
// position.
constexpr Column kColumns[] = {{"Control", 0, 80}, {"Owner", 90, 220}, {"Plate", 320, 80}, {"Fee", 410, 100}};

// Row 7 reads C0000007, OWNER NUMBER 7, 007AB and 67.00. Plates repeat after 1,000 rows and fees
// after 40.
QString CellText(int row, int column)
{
    switch (column) {
    case 0:
        return QStringLiteral("C%1").arg(row, 7, 10, QLatin1Char('0'));
    case 1:
        return QStringLiteral("OWNER NUMBER %1").arg(row);
    case 2:
        return QStringLiteral("%1AB").arg(row % 1000, 3, 10, QLatin1Char('0'));
    default:
        return QString::number(60 + row % 40, 'f', 2);
    }
}

rpt::TRowsData Rows()
{
    rpt::TRowsData rows({QStringLiteral("Control"), QStringLiteral("Owner"), QStringLiteral("Plate"), QStringLiteral("Fee")});
    for (int row = 0; row < kRows; ++row)
        rows.AddRow({CellText(row, 0), CellText(row, 1), CellText(row, 2), CellText(row, 3)});
    return rows;
}

class DetailReport : public rpt::TBandReport {
public:
    // The report is given the address of the rows, so they must outlive it.
    explicit DetailReport(rpt::IReportData& rows)
    {
        SetData(&rows);
        Band(rpt::BandKind::PageHeader, kPageHeader).AddLabel({0, 0, 300, 16}, QStringLiteral("Registrations"));
        rpt::TReportBand& detail = Band(rpt::BandKind::Detail, kLine);
        for (const Column& column : kColumns)
            detail.AddField({column.left, 0, column.width, kLine}, QString::fromLatin1(column.name));
        Band(rpt::BandKind::PageFooter, kPageFooter).AddPageNumber({340, 0, 200, 14});
    }
};

void BM_BandReportToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    // The rows are built once, outside the loop, so the time covers the report and its PDF but not
    // the making of the data.
    rpt::TRowsData rows = Rows();
    for (auto _ : state) {
        DetailReport report(rows);
        const rpt::TPreparedReport pages = report.Prepare();
        if (!rpt::WritePdf(pages, dir.filePath(QStringLiteral("report.pdf")), QString()))
            state.SkipWithError("The report was not written.");
        // BM_PdfWriterAlone sets the same counter; equal figures show that both versions broke the
        // rows into the same number of pages.
        state.counters["pages"] = pages.PageCount();
    }
}

// The same lines, page header and page number drawn by hand.
void BM_PdfWriterAlone(benchmark::State& state)
{
    QTemporaryDir dir;
    rpt::TRowsData rows = Rows();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    // The body ends at 792 - 36 - 18 = 738 and starts at 60, which leaves 678 points or 56 whole
    // lines. 2,000 rows then take 36 pages, rounded up. The total is needed beforehand because
    // each footer names it.
    const double bodyBottom = kPageHeight - kMargin - kPageFooter;
    const int rowsPerPage = int((bodyBottom - kMargin - kPageHeader) / kLine);
    const int pageCount = (kRows + rowsPerPage - 1) / rowsPerPage;
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath(QStringLiteral("plain.pdf")));
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        // At 1,200 dots an inch the factor is about 16.7, so that everything below can be placed
        // in points.
        const double scale = writer.resolution() / 72.0;
        painter.scale(scale, scale);
        // The painter's scale enlarges the font too, so its size is reduced by the same factor
        // first: 9 points become 0.54 and are drawn as 9 again.
        QFont scaled = font;
        scaled.setPointSizeF(font.pointSizeF() * 72.0 / writer.logicalDpiY());
        painter.setFont(scaled);
        int page = 0;
        double y = 0;
        bool more = rows.First();
        while (more) {
            // Page 0 forces the first header. After that a page ends when the next line would
            // cross the body's end: the 57th would reach from 732 to 744, past 738.
            if (page == 0 || y + kLine > bodyBottom) {
                // The footer is drawn before newPage(), since a finished page cannot be painted on
                // again.
                if (page > 0) {
                    painter.drawText(QRectF(kMargin + 340, bodyBottom, 200, 14), Qt::AlignRight,
                                     QStringLiteral("Page %1 Of %2").arg(page).arg(pageCount));
                    writer.newPage();
                }
                ++page;
                painter.drawText(QRectF(kMargin, kMargin, 300, 16), QStringLiteral("Registrations"));
                y = kMargin + kPageHeader;
            }
            for (int column = 0; column < 4; ++column)
                painter.drawText(QRectF(kMargin + kColumns[column].left, y, kColumns[column].width, kLine),
                                 Qt::AlignLeft | Qt::AlignVCenter, rows.Value(column).toString());
            y += kLine;
            more = rows.Next();
        }
        // The loop draws a footer when it leaves a page, so the last page gets its own here.
        painter.drawText(QRectF(kMargin + 340, bodyBottom, 200, 14), Qt::AlignRight,
                         QStringLiteral("Page %1 Of %2").arg(page).arg(pageCount));
        painter.end();
        state.counters["pages"] = page;
    }
}

} // namespace

BENCHMARK(BM_BandReportToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PdfWriterAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // Set before the application object is created, as Qt picks its platform then. The GUI
    // application is needed for fonts and painting, though no window is opened.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
