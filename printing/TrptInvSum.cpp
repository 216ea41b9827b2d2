/*
 * Prints one line per inventory range of a company, with eight counters at its right. The
 * constructor reads the ranges, looks up the type descriptions in a second database, stores
 * finished rows in memory and then lays out the page header and the detail line. One table of
 * counters drives the row names, the values, the captions and the detail fields, which keeps the
 * four in step. The free function at the end builds the report for the active company, applies the
 * printer setting and turns it into a preview.
 */
#include "TrptInvSum.h"

#include "TZARNPrinterSetting.h"
#include "TfrmReportPreview.h"

#include "db/Database.h"
#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "data/CompanyRow.h"

namespace {

// One counter column: field is both the database column and the name of the value in the report's
// rows, and x and width place the caption and the value alike.
struct Column {
    const char* caption;
    const char* field;
    double x;
    double width;
};

// The counters after the range, each under its caption.
const Column SumCounters[] = {{"TOTAL", "IvCount", 300, 34}, {"AVL", "IvAvailable", 336, 26},
                           {"ISS", "IvIssued", 364, 26},  {"MIS", "IvMissing", 392, 26},
                           {"DMG", "IvDamaged", 420, 26}, {"RET", "IvReturned", 448, 26},
                           {"RES", "IvReserved", 476, 26}, {"STL", "IvStolen", 504, 26}};

QString CompanyName(const std::shared_ptr<db::Database>& data, int companyId)
{
    return CompanyText(data, companyId, "Name1");
}

// A type that is not in the code table gives an empty description, so its range is still printed.
QString TypeDescription(const std::shared_ptr<db::Database>& tbls, const QString& type)
{
    db::Query code(tbls, QStringLiteral("SELECT IvDescription FROM Maivcode WHERE IvTagType = ?"));
    code.SetParam(0, type);
    code.Open();
    return code.IsEmpty() ? QString() : code.FieldByName(QStringLiteral("IvDescription"))->AsString();
}

} // namespace

QString TrptInvSum::RangeDescription(const QString& typeDescription, const QString& tagType, const QString& series)
{
    // The type is trimmed before the comparison, so a value padded with blanks still matches: type
    // "DEC " with description "Decal" and series "24" gives "Decal 24", while any other type gives
    // the description alone.
    return tagType.trimmed() == QLatin1String("DEC") ? typeDescription + QLatin1Char(' ') + series : typeDescription;
}

TrptInvSum::TrptInvSum(const std::shared_ptr<db::Database>& data, const std::shared_ptr<db::Database>& tbls,
                       int companyId)
{
    SetReportTitle(QStringLiteral("INVENTORY SUMMARY"));
    // The four fixed names come first and the counters follow in table order; the values of a row
    // are appended in the same order below.
    QStringList names = {QStringLiteral("Description"), QStringLiteral("IvSerialBeg"), QStringLiteral("IvSerialEnd"),
                         QStringLiteral("IvRcvdDate")};
    for (const Column& column : SumCounters)
        names << QString::fromLatin1(column.field);
    m_rows = std::make_unique<rpt::TRowsData>(names);

    db::Query ranges(data, QStringLiteral("SELECT * FROM MAIMST WHERE IvCompanyID = ? ORDER BY IvTagType, IvSeries, IvSerialBeg"));
    ranges.SetParam(0, companyId);
    ranges.Open();
    // Descriptions already looked up, by type, so that many ranges of one type cost one query.
    // Since contains is tested and not the text, a type without a description is not looked up
    // again either.
    QHash<QString, QString> descriptions;
    for (ranges.First(); !ranges.Eof(); ranges.Next()) {
        const QString type = ranges.FieldByName(QStringLiteral("IvTagType"))->AsString();
        if (!descriptions.contains(type))
            descriptions.insert(type, TypeDescription(tbls, type));
        // The date is stored as a date and the counters as integers, not as formatted text.
        QVariantList row{RangeDescription(descriptions.value(type), type,
                                          ranges.FieldByName(QStringLiteral("IvSeries"))->AsString()),
                         ranges.FieldByName(QStringLiteral("IvSerialBeg"))->AsString(),
                         ranges.FieldByName(QStringLiteral("IvSerialEnd"))->AsString(),
                         ranges.FieldByName(QStringLiteral("IvRcvdDate"))->AsDate()};
        for (const Column& column : SumCounters)
            row << ranges.FieldByName(QString::fromLatin1(column.field))->AsInteger();
        m_rows->AddRow(row);
    }
    SetData(m_rows.get());

    const QString company = CompanyName(data, companyId);
    // The clock is read once, so the run date and run time belong to the same moment even around
    // midnight.
    const QDateTime now = Clock::Now();
    QFont bold = Font();
    bold.setBold(true);
    rpt::TReportBand& header = Band(rpt::BandKind::PageHeader, 64);
    // The centred title, the run date at the left and the page number at the right share the top
    // line, so a longer title would run into its neighbours.
    header.AddLabel({0, 0, 540, 16}, ReportTitle(), Qt::AlignHCenter | Qt::AlignVCenter).font = bold;
    header.AddLabel({0, 16, 540, 14}, company, Qt::AlignHCenter | Qt::AlignVCenter);
    header.AddLabel({0, 0, 160, 14}, QStringLiteral("RUN DATE: ") + now.date().toString(QStringLiteral("MM/dd/yyyy")));
    header.AddLabel({0, 14, 160, 14}, QStringLiteral("RUN TIME: ") + now.time().toString(QStringLiteral("hh:mm:ss")));
    header.AddPageNumber({440, 0, 100, 14}, QStringLiteral("PAGE %1"));
    header.AddLabel({0, 44, 130, 14}, QStringLiteral("TYPE"));
    header.AddLabel({130, 44, 110, 14}, QStringLiteral("INVENTORY RANGE"));
    header.AddLabel({244, 44, 54, 14}, QStringLiteral("REC DATE"));
    for (const Column& column : SumCounters)
        header.AddLabel({column.x, 44, column.width, 14}, QString::fromLatin1(column.caption),
                        Qt::AlignRight | Qt::AlignVCenter);
    // The rule lies just below the captions, which end at 58, and inside the band's height of 64.
    header.AddLine({0, 60}, {540, 60});

    rpt::TReportBand& detail = Band(rpt::BandKind::Detail, 14);
    detail.AddField({0, 0, 130, 14}, QStringLiteral("Description"));
    detail.AddField({130, 0, 55, 14}, QStringLiteral("IvSerialBeg"));
    detail.AddField({186, 0, 55, 14}, QStringLiteral("IvSerialEnd"));
    detail.AddField({244, 0, 54, 14}, QStringLiteral("IvRcvdDate"));
    // The same x, width and right alignment as the captions, so the figures end under them.
    for (const Column& column : SumCounters)
        detail.AddField({column.x, 0, column.width, 14}, QString::fromLatin1(column.field), Qt::AlignRight | Qt::AlignVCenter);
}

TfrmReportPreview* CreateInventorySummaryPreview(QWidget* parent)
{
    // The report is a local object that is gone when this function returns, so the preview must
    // not hold on to it. The printer setting is applied before the preview is made from it.
    TrptInvSum report(db::Database::ForFolder(KELBApplication->DataFolder()),
                      db::Database::ForFolder(KELBApplication->TblsFolder()), ActiveCompanyId());
    GetPrinterSetting(4)->ApplyToReport(report);
    return OwnedPreview(report, parent);
}
