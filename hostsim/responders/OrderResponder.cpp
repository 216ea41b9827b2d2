/*
 * Answers the order exchanges from orders kept in memory. INVO stores an order under a number it
 * makes up, and INVQ and INVR find it by that number, so the order has to be placed first and
 * queried before its receipt can be confirmed. INVU does not touch the orders and just keeps the
 * reported text. Scripted statuses are applied after this work, so they change the answer but not
 * what was stored.
 */
#include "OrderResponder.h"

#include "LayoutRecord.h"
#include "WirrelResults.h"
#include "host/HostLayouts.h"

#include <algorithm>

namespace wirrel {

namespace {

constexpr int kOrderMessageFields = 10;
constexpr int kSkippedValues = 5;
constexpr int kValuesPerLine = 9;

// How a type is shipped: items per unit, and for serial-numbered types the serial of
// the n-th item (fitting the type's masks).
struct ShippedType {
    const char* type;
    int perUnit;
    QByteArray (*serial)(int n);
    // The n at which the type's serials start on a new responder.
    int firstItem;
};

// Pads with zeros but does not cut: 7 in width 4 gives "0007", while 12345 in width 4 stays five
// digits long.
QByteArray Digits(int n, int width)
{
    return QByteArray::number(n).rightJustified(width, '0');
}

// Month series 7 of "#nnaa": 7, two digits, two letters.
QByteArray PassengerSerial(int n)
{
    // The letters count fastest: 33800 is 50 * 676 and gives "750AA", 33801 gives "750AB". After n
    // = 67599 ("799ZZ") the serials start over at "700AA".
    return "7" + Digits(n / 676 % 100, 2) + char('A' + n / 26 % 26) + char('A' + n % 26);
}

// A type without a serial function is shipped as a bare count. For the others the width has to fit
// the first item: CON starts at 5000, which gives "05000".
const ShippedType kShippedTypes[] = {
    {"PAN", 50, PassengerSerial, 50 * 676},
    {"CON", 25, [](int n) { return "0" + Digits(n, 4); }, 5000},
    {"MCN", 25, [](int n) { return "5" + Digits(n, 4); }, 0},
    {"TRN", 25, [](int n) { return "T" + Digits(n, 5); }, 50000},
    {"LVN", 10, [](int n) { return "L" + Digits(n, 4); }, 5000},
    {"PAS", 10, [](int n) { return Digits(n, 5); }, 50000},
    {"DEC", 100, nullptr, 0},
    {"TMS", 25, nullptr, 0},
    {"MTS", 25, nullptr, 0},
    {"UR1D", 250, nullptr, 0},
};

const ShippedType* TypeOf(const QByteArray& series)
{
    // Any series that starts with "Y" counts as a decal, so it ships 100 to the unit without
    // serials.
    const QByteArray type = series.startsWith('Y') ? QByteArray("DEC") : series;
    for (const ShippedType& shipped : kShippedTypes)
        if (type == shipped.type)
            return &shipped;
    return nullptr;
}

// The values of an items text after the order record's leading fields.
QList<QList<QByteArray>> ItemLines(const QByteArray& section)
{
    const QList<QByteArray> values = section.split('$');
    QList<QList<QByteArray>> lines;
    // The last line may be shorter than nine values, and a trailing "$" can add a line with one
    // empty value. Callers therefore read with value(), which gives an empty text past the end.
    for (qsizetype at = kSkippedValues; at < values.size(); at += kValuesPerLine)
        lines.append(values.mid(at, kValuesPerLine));
    return lines;
}

} // namespace

OrderResponder::OrderResponder(const HostSimulator& simulator) : m_simulator(simulator) {}

void OrderResponder::ScriptNextShipment(const QList<QByteArray>& lines)
{
    m_shipments.enqueue(lines);
}

void OrderResponder::ScriptNextStatus(const QByteArray& status, const QList<QByteArray>& messages)
{
    m_scripted.enqueue(Scripted{status, messages});
}

// An unknown order number gives 0 and adds no entry.
int OrderResponder::Confirmations(const QByteArray& orderNumber) const
{
    return m_orders.value(orderNumber).confirmations;
}

// Serials run on per type across orders, so two shipments do not share a range until a type's
// numbering wraps or outgrows its width. Two units of PAN on a new responder are 100 items, n =
// 33800 to 33899, and give "PAN7,100,750AA,750DV". A series of unknown type ships one item per
// unit, without serials.
QByteArray OrderResponder::Ship(const QByteArray& series, int units)
{
    const ShippedType* type = TypeOf(series);
    const int count = units * (type ? type->perUnit : 1);
    if (!type || !type->serial)
        return series + ',' + QByteArray::number(count) + ",,";
    int& next = m_nextSerial[type->type];
    // A type not yet shipped reads as 0. MCN, whose first item is 0, starts there as well.
    if (next == 0)
        next = type->firstItem;
    const QByteArray first = type->serial(next);
    const QByteArray last = type->serial(next + count - 1);
    next += count;
    const QByteArray shippedSeries = QByteArray(type->type) == "PAN" ? QByteArray("PAN7") : series;
    return shippedSeries + ',' + QByteArray::number(count) + ',' + first + ',' + last;
}

int OrderResponder::Respond(const QByteArray& requestText, QByteArray& reply, QString& hostText)
{
    hostText.clear();
    const LayoutRecord request = LayoutRecord::FromText(requestText);
    const QByteArray code = request.Value(HostMapOrder, "TransType").trimmed();
    const QByteArray number = request.Value(HostMapOrder, "InvOrdNum").trimmed();

    LayoutRecord answer;
    // Echoed before the order is handled, so that an accepted INVO can overwrite the order and PO
    // numbers.
    for (const char* column : {"State", "CompanyCode", "UserId", "TransType", "InvOrdNum", "Version", "InPoNum"})
        answer.SetValue(HostMapOrder, column, request.Value(HostMapOrder, column));

    QByteArray status = "0";
    QList<QByteArray> messages;
    QByteArray items;
    if (code == "INVO") {
        Order order;
        const QByteArray refused = m_simulator.Config().RefusedOrderSeries().toLatin1();
        for (const QList<QByteArray>& line : ItemLines(request.Section(3))) {
            const QByteArray series = line.value(0).trimmed();
            if (series.isEmpty())
                continue;
            if (!refused.isEmpty() && series == refused) {
                status = "1";
                messages.append("Series " + series + " is not available for order at this time.");
            }
            // A refused line is added too, so an order of refused lines alone does not also get
            // the message about holding no items.
            order.lines.append({series, line.value(1).toInt()});
        }
        if (order.lines.isEmpty()) {
            status = "1";
            messages.append("The order holds no items.");
        }
        // A refused order uses up no number and is not stored. The first accepted one becomes
        // "RMV000001" with "PO00001".
        if (status == "0") {
            ++m_sequence;
            const QByteArray made = "RMV" + Digits(m_sequence, 6);
            order.po = "PO" + Digits(m_sequence, 5);
            m_orders.insert(made, order);
            answer.SetValue(HostMapOrder, "InvOrdNum", made);
            answer.SetValue(HostMapOrder, "InPoNum", order.po);
        }
    } else if (code == "INVQ" || code == "INVR") {
        auto found = m_orders.find(number);
        if (found == m_orders.end()) {
            status = "1";
            messages.append("Inventory order " + number + " is not known to the RMV.");
        } else if (code == "INVQ") {
            // The shipment is fixed at the first query, so later ones neither draw new serials nor
            // use up a scripted shipment.
            if (found->shipped.isEmpty()) {
                if (!m_shipments.isEmpty())
                    found->shipped = m_shipments.dequeue();
                else
                    for (const auto& [series, units] : found->lines)
                        found->shipped.append(Ship(series, units));
            }
            for (const QByteArray& line : found->shipped) {
                const QList<QByteArray> values = line.split(',');
                // Writes nine values per line, the spacing ItemLines reads: series at 0, count at
                // 1, first serial at 4 and last serial at 5.
                items += '$' + values.value(0) + '$' + values.value(1) + "$$$" + values.value(2) + '$' + values.value(3)
                         + "$$$";
            }
        } else if (found->shipped.isEmpty()) {
            status = "1";
            messages.append("Inventory order " + number + " has not been shipped.");
        } else {
            ++found->confirmations;
        }
    } else if (code == "INVU") {
        const QList<QList<QByteArray>> lines = ItemLines(request.Section(3));
        const QList<QByteArray> line = lines.value(0);
        // Value 0 is the series and value 4 the first serial. Only the first line is checked, but
        // the whole section is kept.
        if (line.value(0).isEmpty() || line.value(4).isEmpty()) {
            status = "1";
            messages.append("The status update names no range.");
        } else {
            m_statusReports.append(request.Section(3));
        }
    }

    // One entry is used up by each answer, whatever its code. A scripted "1" on a valid INVO still
    // leaves the order stored, and scripted messages follow the responder's own.
    if (!m_scripted.isEmpty()) {
        const Scripted scripted = m_scripted.dequeue();
        status = scripted.status;
        messages += scripted.messages;
    }
    answer.SetValue(HostMapOrder, "TransStatus", status);
    // SetSection replaces the whole section, so the five leading values, with the PO number
    // second, are put back in front of the items.
    if (!items.isEmpty())
        answer.SetSection(3, "$" + answer.Value(HostMapOrder, "InPoNum") + "$$$" + items);
    // Messages beyond the tenth are dropped.
    for (int i = 0; i < std::min<qsizetype>(kOrderMessageFields, messages.size()); ++i)
        answer.SetValue(HostMapOrder, ("Msg" + QByteArray::number(i + 1)).constData(), messages.at(i));
    reply = answer.Text();
    return kReply;
}

// The codes share one responder because an order placed through INVO has to be found by INVQ and
// INVR.
std::shared_ptr<OrderResponder> InstallOrderResponders(HostSimulator& simulator)
{
    auto responder = std::make_shared<OrderResponder>(simulator);
    for (const QByteArray code : {"INVO", "INVQ", "INVR", "INVU"})
        simulator.SetResponder(code, responder);
    return responder;
}

} // namespace wirrel
