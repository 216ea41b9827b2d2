/*
 * Builds the plate report in two steps: a query collects the completed registrations whose
 * transaction type issues a plate, and a layout prints them by company and, within it, by plate
 * type, with a count under both groups. BeforePrint drives it: it settles the date, fills the row
 * set, hands it to the base report and then lays out the bands. The bands and groups reach the
 * rows by field name, so the names in RowFields and in the layout have to agree.
 */
#include "TfrmPlateRpt.h"


#include "crypto/TEncQuery.h"
#include "db/Database.h"
#include "db/Field.h"
#include "records/RegtTexts.h"
#include "records/RegtTransTypes.h"
#include "session/Clock.h"


namespace {

// The order here is the order of the values passed to AddRow: a field added or moved in one place
// has to follow in the other, or values land under the wrong name. PlateYear and OwnerName are not
// columns of the query; BeforePrint derives them.
const QStringList RowFields = {QStringLiteral("CompanyID"), QStringLiteral("Name1"),    QStringLiteral("DMVCode"),
                               QStringLiteral("Control"),   QStringLiteral("PlateYear"), QStringLiteral("PlateType"),
                               QStringLiteral("PlateNo"),   QStringLiteral("OwnerName")};

} // namespace

TfrmPlateRpt::TfrmPlateRpt(std::shared_ptr<db::Database> data) : TDailyReport(std::move(data), QStringLiteral("I"))
{
    SetReportTitle(QStringLiteral("PLATE REPORT"));
}

TfrmPlateRpt::~TfrmPlateRpt() = default;

void TfrmPlateRpt::BeforePrint()
{
    // The date has to be settled before ReportDate goes into the query parameter and the dealer
    // heading.
    SettleReportDate();
    // Two selections share one query: the rows processed on the report date, or the processed rows
    // that still carry RegtZeroDate as their bundle date. Both conditions hold exactly one
    // placeholder, which keeps the date at parameter 0.
    const QString where = ProcessingDate() ? QStringLiteral("R.ProcDate = ?")
                                           : QStringLiteral("R.BundleDate = ? AND R.ProcDate IS NOT NULL");
    // The completed rows of the types that issue a plate.
    QStringList issuing;
    // The codes come from the transaction type table, so a type flagged issuesPlate there enters
    // the report without a change to the query.
    for (const TTransTypeInfo& type : TransTypes())
        if (type.issuesPlate)
            issuing << QString(type.code);
    // One placeholder per code: three codes give "?, ?, ?", filled below as parameters 1 to 3,
    // after the date.
    const QString marks = QStringList(issuing.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    // The left join keeps registrations that have no matching company record. COALESCE drops null
    // and empty plate types alike. The sort follows the two groups of the layout, so the rows of
    // one group come together.
    TEncQuery rows(Data(), QStringLiteral("SELECT R.CompanyID, C.Name1, C.DMVCode, R.Control, R.PlateExpDate, R.PlateType, "
                                          "R.PlateNo, R.Owner1LastName, R.Owner1FirstName FROM MAREGT R "
                                          "LEFT JOIN MACOMPNY C ON C.CompanyId = R.CompanyID WHERE ")
                                 + where + QStringLiteral(" AND R.Status = 'Z' AND R.TransType IN (") + marks
                                 + QStringLiteral(") AND COALESCE(R.PlateType, '') <> '' "
                                                  "ORDER BY R.CompanyID, R.PlateType, R.PlateNo"));
    rows.SetParam(0, ProcessingDate() ? ReportDate() : RegtZeroDate());
    for (int i = 0; i < issuing.size(); ++i)
        rows.SetParam(i + 1, issuing.at(i));
    rows.Open();
    m_rows = std::make_unique<rpt::TRowsData>(RowFields);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // A row without a valid expiry date gets an empty year; a date in 2027 gives "27".
        const QDate expires = rows.FieldByName(QStringLiteral("PlateExpDate"))->AsDate();
        m_rows->AddRow({rows.FieldByName(QStringLiteral("CompanyID"))->AsInteger(),
                        rows.FieldByName(QStringLiteral("Name1"))->AsString(),
                        rows.FieldByName(QStringLiteral("DMVCode"))->AsString(),
                        rows.FieldByName(QStringLiteral("Control"))->AsString(),
                        expires.isValid() ? expires.toString(QStringLiteral("yy")) : QString(),
                        rows.FieldByName(QStringLiteral("PlateType"))->AsString(),
                        rows.FieldByName(QStringLiteral("PlateNo"))->AsString(),
                        rows.FieldByName(QStringLiteral("Owner1LastName"))->AsString() + QStringLiteral("  ")
                            + rows.FieldByName(QStringLiteral("Owner1FirstName"))->AsString()});
    }
    // The report gets a bare pointer; m_rows stays the owner and has to live as long as the report
    // reads its rows.
    SetData(m_rows.get());
    Layout(m_rows->RowCount() == 0);
}

void TfrmPlateRpt::Layout(bool empty)
{
    const QDateTime now = Clock::Now();
    rpt::TReportBand& header = Band(rpt::BandKind::PageHeader, 40);
    if (empty) {
        header.AddLabel({0, 0, 540, 16}, QStringLiteral("NO REGISTRATION ACTIVITY FOR INVENTORY PLATE REPORT"),
                        Qt::AlignHCenter | Qt::AlignVCenter);
        // Without rows the layout ends here, with the heading band alone: no counts, groups or
        // detail band are added.
        return;
    }
    header.AddLabel({0, 0, 540, 16}, QStringLiteral("PLATE REPORT"), Qt::AlignHCenter | Qt::AlignVCenter);
    header.AddLabel({0, 16, 540, 14}, QStringLiteral("DEALERSHIP REPORTING"), Qt::AlignHCenter | Qt::AlignVCenter);
    header.AddLabel({0, 0, 120, 14}, now.date().toString(QStringLiteral("MM/dd/yyyy")));
    header.AddLabel({0, 14, 120, 14}, now.time().toString(QStringLiteral("hh:mm:ss")));
    header.AddPageNumber({440, 0, 100, 14}, QStringLiteral("PAGE %1"));

    // The counts are tied to the groups by name: the second argument repeats the name given to
    // AddGroup, and the footers fetch the count by the first.
    AddCount(QStringLiteral("TypeCount"), QStringLiteral("Type"));
    AddCount(QStringLiteral("CompanyCount"), QStringLiteral("Company"));
    rpt::TReportGroup& company = AddGroup(QStringLiteral("Company"), QStringLiteral("CompanyID"));
    rpt::TReportBand& dealer = company.Header(34);
    dealer.AddLabel({0, 0, 110, 14}, QStringLiteral("DEALER           :"));
    dealer.AddField({115, 0, 250, 14}, QStringLiteral("Name1"));
    dealer.AddField({370, 0, 100, 14}, QStringLiteral("DMVCode"));
    dealer.AddLabel({0, 16, 110, 14}, QStringLiteral("TRANSACTION DATE :"));
    dealer.AddLabel({115, 16, 100, 14}, ReportDate().toString(QStringLiteral("MM/dd/yy")));
    company.Footer(20).AddLabel({0, 2, 200, 14}, QStringLiteral("TOTAL PLATES ISSUED           :"));
    company.FooterBand()->AddAggregate({200, 2, 40, 14}, QStringLiteral("CompanyCount"));

    rpt::TReportGroup& type = AddGroup(QStringLiteral("Type"), QStringLiteral("PlateType"));
    rpt::TReportBand& titles = type.Header(18);
    const QList<std::pair<QString, double>> columns = {{QStringLiteral("CONTROL"), 0},    {QStringLiteral("YEAR"), 80},
                                                        {QStringLiteral("TYPE"), 120},      {QStringLiteral("PLATE NUM"), 170},
                                                        {QStringLiteral("OWNER NAME"), 250}};
    for (const auto& [caption, x] : columns)
        titles.AddLabel({x, 2, 80, 14}, caption);
    rpt::TReportBand& footer = type.Footer(18);
    footer.AddExpression({0, 2, 200, 14}, [](const rpt::TReportContext& context) {
        return QVariant(QStringLiteral("PLATES ISSUED FOR TYPE  (") + context.Text(QStringLiteral("PlateType"))
                        + QStringLiteral(") :"));
    });
    footer.AddAggregate({200, 2, 40, 14}, QStringLiteral("TypeCount"));

    rpt::TReportBand& detail = Band(rpt::BandKind::Detail, 14);
    const QStringList fields = {QStringLiteral("Control"), QStringLiteral("PlateYear"), QStringLiteral("PlateType"),
                                QStringLiteral("PlateNo"), QStringLiteral("OwnerName")};
    // Captions and fields are paired by position, so both lists need the same length and order.
    // The last column starts at 250 and is 290 wide, which takes it to 540, the right edge of the
    // page heading.
    for (int i = 0; i < fields.size(); ++i)
        detail.AddField({columns[i].second, 0, i == 4 ? 290.0 : 78.0, 14}, fields[i]);
}
