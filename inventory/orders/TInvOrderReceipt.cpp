/*
 * Checks a shipment and then books it into stock, in two steps that share m_lines and m_location.
 * Check reads each shipped text with ReadLine and keeps the lines that pass, together with their
 * masks; TakeIntoStock works from those stored lines alone, so Check must have returned true
 * first. A failed Check leaves no lines behind. A line the stock refuses ends TakeIntoStock with
 * an exception, so the caller's transaction has to enclose the whole call.
 */
#include "TInvOrderReceipt.h"

#include "InvSerialMasks.h"
#include "TInvOrder.h"
#include "TdmPELLOXInv.h"

#include "db/Database.h"
#include "db/Query.h"
#include "session/Clock.h"
#include "session/SessionState.h"

#include <stdexcept>

namespace {

QString RangeError(const TInvReceivedLine& line, const QString& countText)
{
    return QStringLiteral("One or more range has error : ") + line.type + QStringLiteral(": ") + line.firstSerial
           + QStringLiteral(" (") + countText + QStringLiteral(")");
}

// These kinds are booked by quantity alone, so Check does not test their serials.
bool IsQuantityKind(const QString& kind)
{
    return kind == QLatin1String("DEC") || kind == QLatin1String("TMS") || kind == QLatin1String("MTS");
}

// A line the stock did not take ends the receipt, so that it is undone whole.
void Require(bool taken, const TInvReceivedLine& line)
{
    if (!taken)
        throw std::runtime_error(("Unable to take " + line.seriesCode + " " + line.firstSerial + " into stock.")
                                     .toStdString());
}

} // namespace

TInvOrderReceipt::TInvOrderReceipt(TdmPELLOXInv& inventory) : m_inventory(inventory) {}

// When several locations are marked as default, the one with the lowest LocationID is taken.
int TInvOrderReceipt::DefaultLocation(const std::shared_ptr<db::Database>& data)
{
    db::Query location(data,
                       QStringLiteral("SELECT LocationID FROM MALOCATN WHERE CompanyID = :company AND "
                                      "COALESCE(DefaultLoc, 0) <> 0 ORDER BY LocationID"));
    location.SetParam(QStringLiteral("company"), ActiveCompanyId());
    location.Open();
    return location.IsEmpty() ? 0 : location.FieldAt(0)->AsInteger();
}

TInvReceivedLine TInvOrderReceipt::ReadLine(const QString& text, const QDate& today)
{
    const QStringList values = text.split(QLatin1Char(','));
    TInvReceivedLine line;
    line.seriesCode = values.value(0);
    line.firstSerial = values.value(2);
    line.lastSerial = values.value(3);
    int count = 0;
    line.count = InvParseCount(values.value(1), count) ? count : 0;

    // The code is compared with the years offered today: in 2025 "Y25" becomes DEC. A year outside
    // that list keeps its code as its kind and is then checked like a serial range.
    bool decal = false;
    for (const TInvOrderChoice& year : TInvOrder::DecalSeriesList(today))
        decal = decal || year.value == line.seriesCode;
    line.kind = decal ? QStringLiteral("DEC") : line.seriesCode;
    line.type = line.kind;
    // PAN3 gives type PAN and month 3, while kind stays PAN3. A fourth character that is missing
    // or not a digit gives month 0.
    if (line.seriesCode.contains(QLatin1String("PAN"))) {
        line.type = line.seriesCode.left(3);
        line.month = line.seriesCode.mid(3, 1).toInt();
    }
    return line;
}

bool TInvOrderReceipt::Check(const QStringList& receivedLines, int orderedLines, QStringList& messages)
{
    m_lines.clear();
    const QDate today = Clock::Today();
    if (receivedLines.size() > orderedLines) {
        messages << QStringLiteral("The RMV reported more shipped lines than the order holds.");
        return false;
    }
    for (const QString& text : receivedLines) {
        TInvReceivedLine line = ReadLine(text, today);
        // Kept as sent for the error text, because a count that could not be parsed is 0 in the
        // line.
        const QString countText = text.section(QLatin1Char(','), 1, 1);
        bool fits = line.count > 0;
        if (fits && !IsQuantityKind(line.kind)) {
            InvOpenMasks(line.type);
            // The count includes both ends, hence the minus one: 10 plates from 1203 must end at
            // 1212.
            fits = InvMatchSerialMask(line.firstSerial, line.month, line.maskInfo)
                   && InvIncrementSerial(line.firstSerial, line.count - 1, line.maskInfo) == line.lastSerial;
        }
        if (!fits) {
            messages << RangeError(line, countText);
            m_lines.clear();
            return false;
        }
        m_lines.push_back(line);
    }
    m_location = DefaultLocation(m_inventory.MAInv());
    if (m_location == 0) {
        messages << QStringLiteral("Default Location was not found.");
        m_lines.clear();
        return false;
    }
    return true;
}

void TInvOrderReceipt::TakeIntoStock(QProgressBar* progress)
{
    // The decal year is put together from today's century and the code: in 2025 "Y25" is booked as
    // "2025".
    const QString century = QString::number(Clock::Today().year()).left(2);
    for (const TInvReceivedLine& line : m_lines) {
        if (line.kind == QLatin1String("TMS") || line.kind == QLatin1String("MTS")) {
            Require(m_inventory.AdjustQuantity(line.count, QStringLiteral("N"), line.kind, QString()), line);
        } else if (line.kind == QLatin1String("DEC")) {
            Require(m_inventory.AdjustQuantity(line.count, QStringLiteral("N"), QStringLiteral("DEC"),
                                               century + line.seriesCode.mid(1, 2)),
                    line);
        } else {
            // For PAS the series comes from the serial: a first serial starting with AB gives
            // "PAB". The other ranges pass an empty series.
            const QString series = line.seriesCode.contains(QLatin1String("PAS"))
                                       ? QStringLiteral("P") + line.firstSerial.left(2)
                                       : QString();
            // Opened again for each range, since Check went through all lines before this loop
            // began and the last masks it opened may be those of another type.
            InvOpenMasks(line.type);
            Require(m_inventory.AddOrChangeRange(line.count, series, line.firstSerial, line.lastSerial,
                                                 line.maskInfo, QStringLiteral("A"), line.month, progress, m_location),
                    line);
        }
    }
}
