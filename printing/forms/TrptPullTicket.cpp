/*
 * Turns one registration into a request to issue a new plate or to move an existing one. The
 * constructor places labels and named fields down a single detail band, and Compute sets the text
 * for those names from the registration record. What depends on the transaction type is a field
 * rather than a label, because the layout is built before a record is known. m_reports supplies
 * the company name, make and body type.
 */
#include "TrptPullTicket.h"

#include "TdmPELLOXRpts.h"

#include "db/Field.h"
#include "db/Query.h"
#include "records/RegtCodes.h"
#include "records/RegtTransTypes.h"

namespace {

constexpr double kTicketLine = 16;
constexpr double kCaption = 130;

// The make's RMV description; its description when that is empty; empty when the make
// is not in the table.
QString MakeDescription(const TdmPELLOXRpts* reports, const QString& make)
{
    // No query is run without a module or a make code, and a code that is not found also gives an
    // empty text, so Compute needs no test of its own.
    if (!reports || make.isEmpty())
        return {};
    db::Query query(reports->MARptsTbls(),
                    QStringLiteral("SELECT DMVDesc, MakeDescription FROM Mamaktyp WHERE UserMakeCode = ?"));
    query.SetParam(0, make);
    query.Open();
    if (query.IsEmpty())
        return {};
    const QString rmv = query.FieldByName(QStringLiteral("DMVDesc"))->AsString().trimmed();
    return rmv.isEmpty() ? query.FieldByName(QStringLiteral("MakeDescription"))->AsString().trimmed() : rmv;
}

} // namespace

TrptPullTicket::TrptPullTicket(TdmPELLOXRpts* reports) : m_reports(reports)
{
    SetReportTitle(QStringLiteral("Pull Ticket"));
    QFont titleFont = Font();
    titleFont.setPointSizeF(13);
    titleFont.setBold(true);

    // Starts with height 0; the real height is set at the end, once y has run down the lines. The
    // last line stands at 238, so the band gets 238 + 2 * 16 = 270 points.
    rpt::TReportBand& band = Band(rpt::BandKind::Detail, 0);
    double y = 0;
    band.AddField({0, y, 540, 20}, QStringLiteral("Title")).font = titleFont;
    y += 30;
    // Takes y by reference but does not move it on, so the control number and the date can share a
    // line; the code after each call steps y itself.
    const auto line = [&](rpt::TReportBand& target, const QString& caption, const QString& field, double left = 0) {
        target.AddLabel({left, y, kCaption, kTicketLine}, caption);
        target.AddField({left + kCaption, y, 260, kTicketLine}, field);
    };
    line(band, QStringLiteral("Control Number:"), QStringLiteral("Control"));
    line(band, QStringLiteral("Date:"), QStringLiteral("ProcDate"), 300);
    y += kTicketLine;
    line(band, QStringLiteral("Owner:"), QStringLiteral("Owner"));
    y += kTicketLine * 2;
    band.AddLabel({0, y, 300, kTicketLine}, QStringLiteral("PURCHASED VEHICLE"));
    y += kTicketLine;
    line(band, QStringLiteral("Stock Number:"), QStringLiteral("VehStockNbr"));
    y += kTicketLine;
    line(band, QStringLiteral("VIN/Make:"), QStringLiteral("VinMake"));
    y += kTicketLine;
    line(band, QStringLiteral("Body Type:"), QStringLiteral("BodyType"));
    y += kTicketLine * 2;
    // The plate: transferred from the vehicle, or (a new issue) a new one issued.
    band.AddField({0, y, 300, kTicketLine}, QStringLiteral("PlateCaption"));
    y += kTicketLine;
    line(band, QStringLiteral("Plate Number:"), QStringLiteral("PlateNo"));
    y += kTicketLine;
    band.AddField({0, y, kCaption, kTicketLine}, QStringLiteral("PlateTypeCaption"));
    band.AddField({kCaption, y, 260, kTicketLine}, QStringLiteral("NewPlateType"));
    y += kTicketLine * 2;
    band.AddLabel({0, y, 300, kTicketLine}, QStringLiteral("ISSUE DECAL"));
    y += kTicketLine;
    line(band, QStringLiteral("Decal Number:"), QStringLiteral("StickerNo"));
    band.SetHeight(y + kTicketLine * 2);
}

TFormValues TrptPullTicket::Compute(const db::DataSet& regt) const
{
    TFormValues values;
    values.Set(QStringLiteral("Title"), QStringLiteral("Plate Pull/Transfer Request for ") + ActiveCompanyName(m_reports));
    // Decides the heading over the plate and whether its type is shown; PlateNo is filled either
    // way.
    const bool newIssue = RegtTransType::IssuesPlate(RegtColumnText(regt, "TransType"));
    values.Set(QStringLiteral("PlateCaption"),
               newIssue ? QStringLiteral("ISSUE NEW PLATE") : QStringLiteral("TRANSFER PLATE FROM VEHICLE"));
    values.Set(QStringLiteral("PlateTypeCaption"), newIssue ? QStringLiteral("Plate Type:") : QString());
    values.Set(QStringLiteral("NewPlateType"), newIssue ? RegtColumnText(regt, "PlateType") : QString());
    for (const char* column : {"Control", "VehStockNbr", "PlateNo", "StickerNo"})
        values.Set(QString::fromLatin1(column), RegtColumnText(regt, column));
    values.Set(QStringLiteral("ProcDate"), RegtColumnDate(regt, "ProcDate"));
    // For an individual a space parts last and first name; for others the two columns are joined
    // directly, so "ABC" and "DEF" give "ABCDEF".
    const bool individual = RegtColumnText(regt, "Owner1Type") == QLatin1String("I");
    values.Set(QStringLiteral("Owner"), RegtColumnText(regt, "Owner1LastName") + (individual ? QStringLiteral(" ") : QString())
                                            + RegtColumnText(regt, "Owner1FirstName") + QLatin1Char(' ')
                                            + RegtColumnText(regt, "Owner1MiddleName") + QLatin1Char(' '));
    // The slash is set even when the make has no description.
    values.Set(QStringLiteral("VinMake"), RegtColumnText(regt, "VehVIN") + QLatin1Char('/')
                                              + MakeDescription(m_reports, RegtColumnText(regt, "VehMake")));
    // The description needs both body and vehicle type; without the module the bare body code is
    // shown.
    values.Set(QStringLiteral("BodyType"),
               m_reports ? m_reports->GetBodyTypeDesc(RegtColumnText(regt, "VehBody"), RegtColumnText(regt, "VehType"))
                         : RegtColumnText(regt, "VehBody"));
    return values;
}
