/*
 * Builds the day's transaction report, grouped by company, and the helpers that test for activity,
 * recreate the saved reports and count held registrations. BeforePrint settles the date, reads the
 * completed registrations in company order, gathers one company's rows at a time and adds the
 * company's sums to each of them; Layout then places the bands that read those values by name. The
 * class table from RmvClasses drives the value names, the sums and the footer lines, so these must
 * go through it in the same order. Amounts are summed as Currency and become text only when a row
 * is stored.
 */
#include "TfrmBundleRpt.h"

#include "ReportFiles.h"
#include "TfrmPlateRpt.h"

#include "components/FloatFormat.h"
#include "crypto/TEncQuery.h"
#include "db/Currency.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "records/RegtTexts.h"
#include "session/Clock.h"
#include "records/RegtTransTypes.h"

#include <QHash>

namespace {

// The height of one text line; the vertical positions in the group header and footer are built
// from it.
constexpr double kLine = 11;


// The footer columns of a class line.
const char* const SumColumns[] = {"Reg", "Title", "Tax", "Tot"};

// The result is text with two decimals, so nothing can be summed from the stored rows; sums are
// taken from the Currency values before this call.
QString Money(Currency value)
{
    return FormatCurrency(QStringLiteral("#,##0.00"), value);
}

// The sums and counts of one transaction class in one group.
struct ClassSums {
    // One sum and one count for each of the first three footer columns; the fourth, the total, is
    // worked out from them when the group is closed.
    Currency reg, title, tax;
    int regCount = 0, titleCount = 0, taxCount = 0;
};

// The part of a row's fees its class counts as the registration fee (the title fee has a
// column of its own in the class lines).
Currency ClassRegFee(const QString& trType, Currency regtFee, Currency plateFee)
{
    // With a registration fee of 40 and a plate fee of 5, these four classes give 45, RT gives 5,
    // RP gives 40 and any other class gives zero.
    if (trType == QLatin1String("RI") || trType == QLatin1String("RA") || trType == QLatin1String("ZZ")
        || trType == QLatin1String("RC"))
        return regtFee + plateFee;
    if (trType == QLatin1String("RT"))
        return plateFee;
    if (trType == QLatin1String("RP"))
        return regtFee;
    return Currency();
}

// Adds a row's amounts to its class's sums. A count grows by one on each row after which
// the running sum of its class and column is above zero; cancellations, reinstatements,
// duplicate and salvage titles count every row.
void AddToClass(const QString& trType, ClassSums& sums, Currency regtFee, Currency titleFee, Currency plateFee,
                Currency salesTax)
{
    const Currency zero;
    // Must be called after the amount was added, since it looks at the new sum and not at the
    // row's own amount. Fees of 0, 10 and 0 in that order count 2: the first row leaves the sum at
    // zero, while the third still finds it at 10.
    const auto running = [&zero](Currency sum, int& count) {
        if (sum.Scaled() > zero.Scaled())
            ++count;
    };
    const Currency reg = ClassRegFee(trType, regtFee, plateFee);
    // Each class feeds only the columns named in its branch; a class without a branch changes
    // neither sums nor counts.
    if (trType == QLatin1String("RI") || trType == QLatin1String("RA")) {
        sums.reg += reg;
        sums.title += titleFee;
        sums.tax += salesTax;
        running(sums.reg, sums.regCount);
        running(sums.title, sums.titleCount);
        running(sums.tax, sums.taxCount);
    } else if (trType == QLatin1String("ZZ")) {
        sums.reg += reg;
        running(sums.reg, sums.regCount);
    } else if (trType == QLatin1String("RC")) {
        sums.reg += reg;
        ++sums.regCount;
    } else if (trType == QLatin1String("RT")) {
        sums.reg += reg;
        ++sums.regCount;
    } else if (trType == QLatin1String("RD") || trType == QLatin1String("SA")) {
        sums.title += titleFee;
        ++sums.titleCount;
    } else if (trType == QLatin1String("RP")) {
        sums.reg += reg;
        running(sums.reg, sums.regCount);
    } else if (trType == QLatin1String("R")) {
        sums.title += titleFee;
        sums.tax += salesTax;
        running(sums.title, sums.titleCount);
        running(sums.tax, sums.taxCount);
    }
}

QString DateText(const db::Field* field, const char* format)
{
    // A missing field, a blank one and an invalid date all give an empty text, so the report shows
    // a blank instead of a wrong date.
    if (!field || field->AsString().trimmed().isEmpty())
        return {};
    const QDate date = field->AsDate();
    return date.isValid() ? date.toString(QString::fromLatin1(format)) : QString();
}

// The field names of a class's footer values: "<code>_<column>N" and "<code>_<column>A".
QString SumName(QLatin1StringView code, const char* column, char kind)
{
    // Code RI with column Reg gives RI_RegN for the count and RI_RegA for the amount. The stored
    // rows and the footer fields both take their names from here, so they cannot drift apart.
    return QString(code) + QLatin1Char('_') + QString::fromLatin1(column) + QLatin1Char(kind);
}

} // namespace

// Uses the same status and date condition as the query in BeforePrint, so its answer tells whether
// that report would have rows; a change to one condition belongs in both.
bool BundleHasRegistrations(const std::shared_ptr<db::Database>& data, const QDate& date, bool byProcessingDate)
{
    db::Query query(data, QStringLiteral("SELECT COUNT(*) AS RecCount FROM MAREGT WHERE Status = ? AND ")
                              + (byProcessingDate ? QStringLiteral("ProcDate = ?") : QStringLiteral("BundleDate = ?")));
    query.SetParam(0, QString(RegtStatus::Complete));
    // When asked for the bundle, the given date is not used: registrations not yet bundled are
    // found by the zero date in BundleDate.
    query.SetParam(1, byProcessingDate ? date : RegtZeroDate());
    query.Open();
    return query.FieldByName(QStringLiteral("RecCount"))->AsInteger() > 0;
}

TfrmBundleRpt::TfrmBundleRpt(std::shared_ptr<db::Database> data) : TDailyReport(std::move(data), QStringLiteral("B"))
{
    SetReportTitle(QStringLiteral("Bundle Report"));
    QFont font = Font();
    font.setPointSizeF(7);
    SetFont(font);
}

TfrmBundleRpt::~TfrmBundleRpt() = default;

const QStringList& TfrmBundleRpt::ClassCodes()
{
    // Built on the first call and kept, so the returned reference stays valid for the rest of the
    // program.
    static const QStringList codes = [] {
        QStringList list;
        for (const TRmvClass& info : RmvClasses())
            list << QString(info.code);
        return list;
    }();
    return codes;
}

// Collects the data for one run and then lays out the page. A group's sums are known only after
// its last row, so rows wait in a list until the company changes and are stored together with the
// finished footer values.
void TfrmBundleRpt::BeforePrint()
{
    // Comes first because the query in processing-date mode and the heading both use the settled
    // date.
    SettleReportDate();

    // The order by company is what makes the grouping work: a company whose rows were not adjacent
    // would get several groups with partial sums. Within a company the rows follow the processing
    // time.
    TEncQuery rows(Data(),
                   QStringLiteral("SELECT R.CompanyID, C.DMVCode, C.Name1, R.ProcDate, R.ProcTime, R.EFTDate, R.TransType, "
                                  "R.Control, R.Owner1LastName, R.Owner1FirstName, R.Owner2LastName, R.PlateNo, "
                                  "R.PlateType, R.VehStockNbr, R.CustomerNbr, R.RegtFee, R.TitleFee, R.PltTransFee, "
                                  "R.VehSalesTax FROM MAREGT R LEFT JOIN MACOMPNY C ON C.CompanyId = R.CompanyID "
                                  "WHERE R.Status = ? AND ")
                       + (ProcessingDate() ? QStringLiteral("R.ProcDate = ?") : QStringLiteral("R.BundleDate = ?"))
                       + QStringLiteral(" ORDER BY R.CompanyID, R.ProcTime"));
    // Parameters go by position: the status first, then the date that the chosen mode compares.
    rows.SetParam(0, QString(RegtStatus::Complete));
    rows.SetParam(1, ProcessingDate() ? ReportDate() : RegtZeroDate());
    rows.Open();

    QStringList names = {QStringLiteral("CompanyID"), QStringLiteral("Dealer"),    QStringLiteral("DrawerDate"),
                         QStringLiteral("DepositDate"), QStringLiteral("ProcTime"), QStringLiteral("Tran"),
                         QStringLiteral("Control"),    QStringLiteral("Owner"),     QStringLiteral("PlateType"),
                         QStringLiteral("VehStockNbr"), QStringLiteral("RegFee"),   QStringLiteral("SalesTax"),
                         QStringLiteral("TotalFees"),  QStringLiteral("CustomerNbr")};
    // The number of values that belong to the registration itself; the names added after this
    // point are the footer's.
    const qsizetype detailCount = names.size();
    // Eight names per class, a count and an amount for each of the four columns. flush appends its
    // values in exactly this order, since a row's values are matched to the names by position.
    for (const TRmvClass& info : RmvClasses())
        for (const char* column : SumColumns)
            names << SumName(info.code, column, 'N') << SumName(info.code, column, 'A');
    names << QStringLiteral("GroupFees") << QStringLiteral("GroupTax") << QStringLiteral("GroupTotal");
    m_rows = std::make_unique<rpt::TRowsData>(names);

    // Rows of one company are gathered, then given the company's sums.
    std::vector<QVariantList> group;
    QHash<QString, ClassSums> sums;
    // Closes the company gathered so far: works out its footer once and stores its rows with that
    // footer added. The values are repeated on each row because the report has a single set of
    // rows for detail and footer alike.
    const auto flush = [&] {
        QVariantList footer;
        Currency fees, tax;
        for (const TRmvClass& info : RmvClasses()) {
            // A class with no registrations in this company yields zero sums, so its line is still
            // filled.
            const ClassSums s = sums.value(QString(info.code));
            footer << s.regCount << Money(s.reg) << s.titleCount << Money(s.title) << s.taxCount << Money(s.tax)
                   << s.regCount + s.titleCount + s.taxCount << Money(s.reg + s.title + s.tax);
            // Fees are registration plus title fees over all classes, while tax comes from the
            // three classes for which AddToClass sums it. One RI row with fees of 45 and 25 and a
            // tax of 100 gives 70, 100 and a total of 170.
            fees += s.reg + s.title;
            if (info.code == QLatin1String("RI") || info.code == QLatin1String("RA") || info.code == QLatin1String("R"))
                tax += s.tax;
        }
        footer << Money(fees) << Money(tax) << Money(fees + tax);
        for (QVariantList& row : group)
            m_rows->AddRow(row + footer);
        // Without clearing both, the next company would repeat these rows and start from these
        // sums.
        group.clear();
        sums.clear();
    };
    // Cleared so that preparing the report again does not list the registrations twice.
    m_registrations.clear();
    // Stands for no company yet; it keeps the first row from closing a group that does not exist.
    int company = -1;
    QString drawer;
    QString deposit;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const auto text = [&rows](const char* column) {
            return rows.FieldByName(QString::fromLatin1(column))->AsString().trimmed();
        };
        const auto money = [&rows](const char* column) {
            return rows.FieldByName(QString::fromLatin1(column))->AsCurrency();
        };
        const int rowCompany = rows.FieldByName(QStringLiteral("CompanyID"))->AsInteger();
        if (rowCompany != company) {
            if (company != -1)
                flush();
            company = rowCompany;
            // The drawer and deposit dates are taken from the company's first row, the one with
            // the earliest time, and are given to the rest of its rows.
            drawer = DateText(rows.FieldByName(QStringLiteral("ProcDate")), "MM/dd/yy");
            deposit = DateText(rows.FieldByName(QStringLiteral("EFTDate")), "MM/dd/yy");
        }
        const QString transType = text("TransType");
        const QString trType = QString(RmvClassOf(transType));
        // Stays empty when the class is not in the table, so the TRAN column is then blank.
        QString word;
        for (const TRmvClass& info : RmvClasses())
            if (trType == info.code)
                word = trType + QString(info.bundleWord);
        // For a duplicate title the second owner's last name, if there is one, replaces the whole
        // text, cut at the first slash: "DOE/ROE" gives "DOE".
        QString owner = text("Owner1LastName") + QStringLiteral("  ") + text("Owner1FirstName");
        if (transType == RegtTransType::DuplicateTitle && !text("Owner2LastName").isEmpty())
            owner = text("Owner2LastName").section(QLatin1Char('/'), 0, 0).trimmed();
        const Currency regtFee = money("RegtFee");
        const Currency titleFee = money("TitleFee");
        const Currency plateFee = money("PltTransFee");
        const Currency salesTax = money("VehSalesTax");
        // REG FEE is the registration's own fee as its class line counts it; TOTAL FEES
        // adds the title fee and the sales tax.
        const Currency regFee = ClassRegFee(trType, regtFee, plateFee);
        // All three fees, whatever the class counts as its own, so TOTAL FEES can be more than REG
        // FEE, title fee and tax together: an RP row with a plate fee of 5 has it here but not in
        // REG FEE.
        const Currency calcRegFee = regtFee + titleFee + plateFee;
        // A cancellation prints its three amounts as blanks and a renewal just its sales tax. This
        // concerns the printed columns alone; the amounts still go to AddToClass below.
        const bool cancel = transType == RegtTransType::RegCancel;
        const bool renewal = transType == RegtTransType::Renewal;
        const QTime time = rows.FieldByName(QStringLiteral("ProcTime"))->AsDateTime().time();
        // The values must follow the order of the first names above; the assertion below checks
        // their number, not their order.
        group.push_back({rowCompany,
                         text("DMVCode") + QLatin1Char('-') + text("Name1"),
                         drawer,
                         deposit,
                         time.isValid() ? time.toString(QStringLiteral("hh:mm")) : QString(),
                         word,
                         text("Control"),
                         owner,
                         text("PlateNo") + QLatin1Char('/') + text("PlateType"),
                         text("VehStockNbr"),
                         cancel ? QString() : Money(regFee),
                         cancel || renewal ? QString() : Money(salesTax),
                         cancel ? QString() : Money(calcRegFee + salesTax),
                         text("CustomerNbr")});
        Q_ASSERT(group.back().size() == detailCount);
        // Remembers which registrations the report contains, in report order. The control number
        // is kept as stored, while the printed one is trimmed.
        m_registrations.push_back({rowCompany, rows.FieldByName(QStringLiteral("Control"))->AsString()});
        AddToClass(trType, sums[trType], regtFee, titleFee, plateFee, salesTax);
    }
    // The loop closes a group only when another company follows, so the last one is closed here;
    // with no rows at all there is nothing to close.
    if (company != -1)
        flush();
    SetData(m_rows.get());
    Layout(m_rows->RowCount() == 0);
}

// Places the bands for the rows just gathered. The heading uses the report date, so the date must
// be settled before this is called.
void TfrmBundleRpt::Layout(bool empty)
{
    const QDateTime now = Clock::Now();
    rpt::TReportBand& header = Band(rpt::BandKind::PageHeader, empty ? 20 : 36);
    // An empty report has just this line in its page header; leaving here means that no group or
    // detail band is set up.
    if (empty) {
        header.AddLabel({0, 0, 540, 16}, QStringLiteral("NO REGISTRATION ACTIVITY"), Qt::AlignHCenter | Qt::AlignVCenter);
        return;
    }
    QFont bold = Font();
    bold.setBold(true);
    bold.setPointSizeF(9);
    header.AddLabel({0, 0, 540, 14},
                    QStringLiteral("TRANSACTION REPORT FOR ") + ReportDate().toString(QStringLiteral("MM/dd/yyyy")),
                    Qt::AlignHCenter | Qt::AlignVCenter)
        .font = bold;
    header.AddLabel({0, 16, 150, kLine}, QStringLiteral("RUN DATE: ") + now.date().toString(QStringLiteral("MM/dd/yy")));
    header.AddLabel({200, 16, 150, kLine}, QStringLiteral("RUN TIME: ") + now.time().toString(QStringLiteral("hh:mm:ss")));
    header.AddPageNumber({440, 16, 100, kLine}, QStringLiteral("PAGE: %1"));

    struct Col {
        const char* title;
        const char* field;
        double x;
        double width;
        bool amount;
    };
    // Titles and values share these positions, so a column is moved in one place. The last column
    // ends at 540, the full width used by the heading, so widening one means narrowing another.
    const Col columns[] = {
        {"TIME", "ProcTime", 0, 28, false},          {"TRAN", "Tran", 30, 76, false},
        {"CONTROL NO", "Control", 108, 50, false},   {"OWNER", "Owner", 160, 96, false},
        {"PLATE/TYPE", "PlateType", 258, 52, false}, {"STOCK #", "VehStockNbr", 312, 44, false},
        {"REG FEE", "RegFee", 356, 44, true},        {"SALES TAX", "SalesTax", 402, 44, true},
        {"TOTAL FEES", "TotalFees", 448, 44, true},  {"CUSTOMER #", "CustomerNbr", 496, 44, false},
    };
    // A new group starts when CompanyID changes from one row to the next, which is the same
    // boundary at which BeforePrint closes its sums.
    rpt::TReportGroup& company = AddGroup(QStringLiteral("Company"), QStringLiteral("CompanyID"));
    // Height 52: three lines for dealer and dates, then the column titles from 37 to 48.
    rpt::TReportBand& dealer = company.Header(4 * kLine + 8);
    dealer.AddLabel({0, 2, 70, kLine}, QStringLiteral("DEALER        :"));
    dealer.AddField({72, 2, 300, kLine}, QStringLiteral("Dealer"));
    dealer.AddLabel({0, 2 + kLine, 70, kLine}, QStringLiteral("DRAWER DATE   :"));
    dealer.AddField({72, 2 + kLine, 100, kLine}, QStringLiteral("DrawerDate"));
    dealer.AddLabel({0, 2 + 2 * kLine, 70, kLine}, QStringLiteral("DEPOSIT DATE  :"));
    dealer.AddField({72, 2 + 2 * kLine, 100, kLine}, QStringLiteral("DepositDate"));
    rpt::TReportBand& detail = Band(rpt::BandKind::Detail, kLine);
    for (const Col& col : columns) {
        // Amounts are aligned right, so their decimals line up, and their titles with them.
        const int flags = (col.amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        dealer.AddLabel({col.x, 4 + 3 * kLine, col.width, kLine}, QString::fromLatin1(col.title), flags);
        detail.AddField({col.x, 0, col.width, kLine}, QString::fromLatin1(col.field), flags);
    }

    // The class lines and the company's totals.
    const double countWidth = 24;
    const double amountWidth = 56;
    // Each block is 80 wide, a count of 24 and an amount of 56, and the blocks start 90 apart,
    // which leaves a gap of 10.
    const double sumX[] = {110, 200, 290, 380};
    const char* const sumTitles[] = {"REG FEE", "TITLE FEE", "SALES TAX", "TOTAL"};
    const qsizetype classCount = qsizetype(RmvClasses().size());
    // The height grows with the class table. Besides the class lines the footer uses 53.5 units: 4
    // at the top, 11 for the titles, a half-line gap and 33 for the totals; the six extra lines
    // give 66.
    rpt::TReportBand& footer = company.Footer((classCount + 6) * kLine);
    double y = 4;
    for (int c = 0; c < 4; ++c)
        footer.AddLabel({sumX[c], y, countWidth + amountWidth, kLine}, QString::fromLatin1(sumTitles[c]),
                        Qt::AlignRight | Qt::AlignVCenter);
    y += kLine;
    // Every class of the table gets a line, even one without registrations, so the footer has the
    // same height for each company.
    for (const TRmvClass& info : RmvClasses()) {
        footer.AddLabel({0, y, 100, kLine}, QString(info.bundleCaption));
        for (int c = 0; c < 4; ++c) {
            footer.AddField({sumX[c], y, countWidth, kLine}, SumName(info.code, SumColumns[c], 'N'),
                            Qt::AlignRight | Qt::AlignVCenter);
            footer.AddField({sumX[c] + countWidth, y, amountWidth, kLine}, SumName(info.code, SumColumns[c], 'A'),
                            Qt::AlignRight | Qt::AlignVCenter);
        }
        y += kLine;
    }
    y += kLine / 2;
    // The second text of each pair must match a name added last to the rows in BeforePrint.
    const std::pair<const char*, const char*> totals[] = {
        {"TOTAL FEES     :", "GroupFees"}, {"TOTAL SALES TAX:", "GroupTax"}, {"TOTAL          :", "GroupTotal"}};
    for (const auto& [caption, field] : totals) {
        footer.AddLabel({0, y, 100, kLine}, QString::fromLatin1(caption));
        // Placed under the amounts of the TOTAL column, at 404.
        footer.AddField({sumX[3] + countWidth, y, amountWidth, kLine}, QString::fromLatin1(field),
                        Qt::AlignRight | Qt::AlignVCenter);
        y += kLine;
    }
}

bool RecreateBundleReports(const std::shared_ptr<db::Database>& data, const QString& krfFolder, const QDate& date,
                           QStringList& written, QString& errorText)
{
    // Filled as the files are completed: after a failure of the plate report it still names the
    // bundle report, which stays in the folder.
    written.clear();
    TfrmBundleRpt bundle(data);
    // The mode must be set before Save, which runs the query and names the file by the date given
    // here.
    bundle.SetMode(true, date);
    const QString bundleFile = bundle.Save(krfFolder, &errorText);
    if (bundleFile.isEmpty())
        return false;
    written << bundleFile;
    // Runs only after the bundle report was saved, so a failure there leaves no plate report
    // without its partner.
    TfrmPlateRpt plates(data);
    plates.SetMode(true, date);
    const QString plateFile = plates.Save(krfFolder, &errorText);
    if (plateFile.isEmpty())
        return false;
    written << plateFile;
    return true;
}

// Counts over all companies and dates, so a single held registration anywhere is enough to make
// the result more than zero.
int HeldRegistrationCount(const std::shared_ptr<db::Database>& data)
{
    db::Query query(data, QStringLiteral("SELECT COUNT(*) AS RecCount FROM MAREGT WHERE Status = ?"));
    query.SetParam(0, QStringLiteral("H"));
    query.Open();
    return query.FieldByName(QStringLiteral("RecCount"))->AsInteger();
}
