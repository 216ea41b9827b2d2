/*
 * Prints the registrations in MAREGTLST by processing date with day sums and, for longer ranges, a
 * grand total. BeforePrint reads the table into memory rows and appends the sums of the row's day
 * and of the whole report to every row, so that the footer and summary bands can print them as
 * ordinary fields. Layout then declares the bands, which find their values by field name. The
 * names listed in BeforePrint, the order of the values and the fields used in Layout therefore
 * have to change together.
 */
#include "TrptCompletedDeals.h"

#include "TCompletedDeals.h"
#include "records/RegtTransTypes.h"

#include "components/FloatFormat.h"
#include "crypto/TEncQuery.h"
#include "db/Database.h"
#include "db/Field.h"
#include "session/Clock.h"

namespace {

constexpr double kLine = 11;

QString Money(Currency value)
{
    return FormatCurrency(QStringLiteral("#,##0.00"), value);
}

// Zero and negative amounts are not counted, though Add still puts them into the sums.
bool Above(Currency sum)
{
    return sum.Scaled() > Currency().Scaled();
}

// The columns of the sums: caption, and the field names of the day's and the grand
// values ("<name>A" amount, "<name>N" count).
struct SumColumn {
    const char* caption;
    const char* name;
};
// The order here has to match SumValues, which lists its values by hand; SumNames and the sum
// lines in Layout follow this table.
constexpr SumColumn kSumColumns[] = {
    {"REG FEE", "Reg"}, {"TITLE FEE", "Title"}, {"SALES TAX", "Tax"}, {"TOTAL", "Tot"}};

// Eight values, count before amount for each column, in the same order as SumNames gives the
// names.
QVariantList SumValues(const TCompletedSums& sums)
{
    return {sums.regCount,   Money(sums.reg),   sums.titleCount,       Money(sums.title),
            sums.taxCount,   Money(sums.tax),   sums.TotalCount(),     Money(sums.Total())};
}

// For the prefix "Day" this gives DayRegN, DayRegA, DayTitleN, DayTitleA and so on to DayTotA.
QStringList SumNames(const QString& prefix)
{
    QStringList names;
    for (const SumColumn& column : kSumColumns)
        names << prefix + QString::fromLatin1(column.name) + QLatin1Char('N')
              << prefix + QString::fromLatin1(column.name) + QLatin1Char('A');
    return names;
}

} // namespace

// A row with 60.00 registration, 75.00 title and no tax raises two counts. TotalCount then gives 2
// for this single row, because it counts fees and not registrations, and Total gives 135.00.
void TCompletedSums::Add(Currency regFee, Currency titleFee, Currency salesTax)
{
    reg += regFee;
    title += titleFee;
    tax += salesTax;
    // A count is the number of rows with an amount in its column, of whatever class: two
    // title fees of a day are two, whether a new issue's or a title-only's.
    if (Above(regFee))
        ++regCount;
    if (Above(titleFee))
        ++titleCount;
    if (Above(salesTax))
        ++taxCount;
}

void TCompletedSums::AddSums(const TCompletedSums& other)
{
    reg += other.reg;
    title += other.title;
    tax += other.tax;
    regCount += other.regCount;
    titleCount += other.titleCount;
    taxCount += other.taxCount;
}

// The database is only stored here; the query runs in BeforePrint, so MAREGTLST has to be filled
// by then.
TrptCompletedDeals::TrptCompletedDeals(std::shared_ptr<db::Database> data, const QDate& from, const QDate& to)
    : m_data(std::move(data)), m_from(from), m_to(to)
{
    SetReportTitle(QStringLiteral("Completed Deal Report"));
    QFont font = Font();
    font.setPointSizeF(7);
    SetFont(font);
}

TrptCompletedDeals::~TrptCompletedDeals() = default;

void TrptCompletedDeals::BeforePrint()
{
    // The order by ProcDate is required: the day sums and the report's group both start anew
    // whenever the date changes, so scattered rows of one day would be split into several days.
    TEncQuery rows(m_data, QStringLiteral("SELECT ProcDate, ProcTime, TransType, Control, Owner1LastName, "
                                          "Owner1FirstName, PlateNo, PlateType, RegtFee, TitleFee, PltTransFee, "
                                          "VehSalesTax FROM MAREGTLST ORDER BY ProcDate, ProcTime, Control"));
    rows.Open();

    // Ten row columns, then eight day sums and eight grand sums: the 26 names have to line up with
    // the values that are joined in the same order below.
    QStringList names = {QStringLiteral("ProcDate"), QStringLiteral("ProcTime"),  QStringLiteral("Tran"),
                         QStringLiteral("Control"),  QStringLiteral("Owner"),     QStringLiteral("PlateType"),
                         QStringLiteral("RegFee"),   QStringLiteral("TitleFee"),  QStringLiteral("SalesTax"),
                         QStringLiteral("TotalFees")};
    names << SumNames(QStringLiteral("Day")) << SumNames(QStringLiteral("Grand"));
    m_rows = std::make_unique<rpt::TRowsData>(names);
    // Reset for each run, otherwise a print after the preview would add the same rows to the grand
    // totals again.
    m_grand = TCompletedSums();

    // Rows of one day are gathered, then given the day's sums; every row carries the
    // grand totals, which the summary prints from the last one.
    std::vector<QVariantList> all;
    std::vector<QVariantList> day;
    TCompletedSums daySums;
    QDate current;
    // Closes the gathered day: its final sums are known only now, so they are appended to each of
    // its rows before the day joins the grand totals and is emptied for the next one.
    const auto flush = [&] {
        const QVariantList sums = SumValues(daySums);
        for (QVariantList& row : day)
            all.push_back(row + sums);
        m_grand.AddSums(daySums);
        day.clear();
        daySums = TCompletedSums();
    };
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const auto text = [&rows](const char* column) {
            return rows.FieldByName(QString::fromLatin1(column))->AsString().trimmed();
        };
        const auto money = [&rows](const char* column) {
            return rows.FieldByName(QString::fromLatin1(column))->AsCurrency();
        };
        const QDate procDate = rows.FieldByName(QStringLiteral("ProcDate"))->AsDate();
        // The finished day is flushed before the new row is added, so that this row's fees go into
        // its own day. The test for an empty day keeps the first row from flushing nothing.
        if (!day.empty() && procDate != current)
            flush();
        current = procDate;
        // The class is for the TRAN column alone; the sums and counts do not depend on it.
        const QString trType = QString(RmvClassOf(text("TransType")));
        // The plate transfer fee is shown and summed as part of the registration fee: 60.00 and
        // 25.00 print as 85.00 under REG FEE and count once.
        const Currency regFee = money("RegtFee") + money("PltTransFee");
        const Currency titleFee = money("TitleFee");
        const Currency salesTax = money("VehSalesTax");
        const QTime time = rows.FieldByName(QStringLiteral("ProcTime"))->AsDateTime().time();
        day.push_back({procDate.isValid() ? procDate.toString(QStringLiteral("MM/dd/yyyy")) : QString(),
                       time.isValid() ? time.toString(QStringLiteral("hh:mm")) : QString(),
                       trType,
                       text("Control"),
                       text("Owner1LastName") + QStringLiteral("  ") + text("Owner1FirstName"),
                       text("PlateNo") + QLatin1Char('/') + text("PlateType"),
                       Money(regFee),
                       Money(titleFee),
                       Money(salesTax),
                       Money(regFee + titleFee + salesTax)});
        daySums.Add(regFee, titleFee, salesTax);
    }
    // The last day has no later date to trigger its flush.
    if (!day.empty())
        flush();
    const QVariantList grand = SumValues(m_grand);
    // The grand totals are complete only after the last flush, which is why the rows are handed
    // over in a second pass.
    for (QVariantList& row : all)
        m_rows->AddRow(row + grand);
    // SetData gets a bare pointer while m_rows keeps the ownership. Each run builds a new object,
    // so it has to be set again each time.
    SetData(m_rows.get());
    // The bands are declared by the first run; a later run (print after preview) reuses them.
    if (!m_laidOut)
        Layout();
    m_laidOut = true;
}

void TrptCompletedDeals::Layout()
{
    // Read once, so that the run date and the run time belong to the same moment.
    const QDateTime now = Clock::Now();
    const QString format = QStringLiteral("MM/dd/yyyy");
    QFont bold = Font();
    bold.setBold(true);
    bold.setPointSizeF(9);
    rpt::TReportBand& header = Band(rpt::BandKind::PageHeader, 30);
    header.AddLabel({0, 0, 540, 14},
                    QStringLiteral("COMPLETED TRANSACTION REPORT FROM ") + m_from.toString(format)
                        + QStringLiteral(" TO ") + m_to.toString(format),
                    Qt::AlignHCenter | Qt::AlignVCenter)
        .font = bold;
    header.AddLabel({0, 16, 150, kLine}, QStringLiteral("RUN DATE: ") + now.date().toString(QStringLiteral("MM/dd/yy")));
    header.AddLabel({200, 16, 150, kLine}, QStringLiteral("RUN TIME: ") + now.time().toString(QStringLiteral("hh:mm:ss")));
    header.AddPageNumber({440, 16, 100, kLine}, QStringLiteral("PAGE: %1"));

    // Without rows the report consists of the page header and this one line; no group, detail or
    // sum bands are declared.
    if (m_rows->RowCount() == 0) {
        Band(rpt::BandKind::Title, 20)
            .AddLabel({0, 0, 540, 16}, QStringLiteral("NO COMPLETED DEALS"), Qt::AlignHCenter | Qt::AlignVCenter);
        return;
    }

    struct Col {
        const char* title;
        const char* field;
        double x;
        double width;
        bool amount;
    };
    // The field names are those given to the rows in BeforePrint. The last column ends at 476 + 64
    // = 540, the width of the heading.
    const Col columns[] = {
        {"TIME", "ProcTime", 0, 28, false},        {"TRAN", "Tran", 30, 24, false},
        {"CONTROL NO", "Control", 56, 50, false},  {"OWNER", "Owner", 108, 130, false},
        {"PLATE/TYPE", "PlateType", 240, 60, false}, {"REG FEE", "RegFee", 302, 56, true},
        {"TITLE FEE", "TitleFee", 360, 56, true},  {"SALES TAX", "SalesTax", 418, 56, true},
        {"TOTAL", "TotalFees", 476, 64, true},
    };
    // Groups on the formatted date text, which changes where BeforePrint flushed a day, so the
    // footer finds its own day's sums in the rows of its group.
    rpt::TReportGroup& date = AddGroup(QStringLiteral("ProcDate"), QStringLiteral("ProcDate"));
    rpt::TReportBand& dayHeader = date.Header(2 * kLine + 8);
    dayHeader.AddLabel({0, 2, 80, kLine}, QStringLiteral("PROCESSING DATE:"));
    dayHeader.AddField({82, 2, 100, kLine}, QStringLiteral("ProcDate"));
    rpt::TReportBand& detail = Band(rpt::BandKind::Detail, kLine);
    for (const Col& col : columns) {
        const int flags = (col.amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        dayHeader.AddLabel({col.x, 4 + kLine, col.width, kLine}, QString::fromLatin1(col.title), flags);
        detail.AddField({col.x, 0, col.width, kLine}, QString::fromLatin1(col.field), flags);
    }

    // The sum lines: a caption, then per column a count and an amount.
    const double countWidth = 24;
    const double amountWidth = 64;
    // Each column takes 24 + 64 = 88 units, so the first ends at 198 and leaves 12 free before the
    // next at 210. The loops below run to 4, the number of entries both here and in kSumColumns.
    const double sumX[] = {110, 210, 310, 410};
    // Serves the day footer and the summary alike: prefix, column name and N or A make up the
    // field, such as DayTaxN or GrandTaxA.
    const auto sumLines = [&](rpt::TReportBand& band, const QString& caption, const QString& prefix) {
        for (int c = 0; c < 4; ++c)
            band.AddLabel({sumX[c], 2, countWidth + amountWidth, kLine}, QString::fromLatin1(kSumColumns[c].caption),
                          Qt::AlignRight | Qt::AlignVCenter);
        band.AddLabel({0, 2 + kLine, 100, kLine}, caption);
        for (int c = 0; c < 4; ++c) {
            const QString name = prefix + QString::fromLatin1(kSumColumns[c].name);
            band.AddField({sumX[c], 2 + kLine, countWidth, kLine}, name + QLatin1Char('N'), Qt::AlignRight | Qt::AlignVCenter);
            band.AddField({sumX[c] + countWidth, 2 + kLine, amountWidth, kLine}, name + QLatin1Char('A'),
                          Qt::AlignRight | Qt::AlignVCenter);
        }
    };
    sumLines(date.Footer(3 * kLine), QStringLiteral("DAY TOTAL"), QStringLiteral("Day"));
    // March 1 to March 2 is one day apart and gets no grand total; March 1 to March 3 does.
    if (TCompletedDeals::WantsSummary(m_from, m_to))
        sumLines(Band(rpt::BandKind::Summary, 3 * kLine + 6), QStringLiteral("GRAND TOTAL"), QStringLiteral("Grand"));
}
