/*
 * Checks registration requests, answers them and remembers the ones that complete. Respond gathers
 * the messages of Check, settles the status, echoes the request into the reply layout and, on
 * status "0", adds fees and dates and stores the reply under its control number. RecoverResponder
 * and ListResponder work from these stored replies, and RmvDocument draws a PDF only for a
 * completed control, so a transaction has to complete before any of them finds it. The two other
 * responders reach the registration responder through weak pointers.
 */
#include "RegistrationResponder.h"

#include "LayoutRecord.h"
#include "VinCheck.h"
#include "WirrelResults.h"
#include "host/HostLayouts.h"

#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>

namespace wirrel {

namespace {

// What the host asks of each transaction type and what it charges for it.
struct TransactionRule {
    const char* type;
    // The record type the request has to carry in TranType for this transaction type.
    const char* recordType;
    // Columns that may not be blank. Each name has to exist in the request layout, since an
    // unknown one reads as empty and would be reported missing on every request.
    std::initializer_list<const char*> required;
    int titleFeeCents;
    int registrationFeeCents;
    int plateTransferFeeCents;
    int monthsOfRegistration;  // 0: no plate expiry is set
};

// FindRule looks a type up here, so a type without a row is refused as unknown. The fees are in
// cents: 7500 is 75 dollars.
const TransactionRule kRules[] = {
    {"NA", "REGT", {"VehVIN", "VehMake", "VehYear", "Owner1LastName", "PlateTypeColor"}, 7500, 6000, 0, 24},
    {"TA", "REGT", {"VehVIN", "VehMake", "VehYear", "Owner1LastName", "PlateNo", "PlateTypeColor"}, 7500, 6000, 0, 24},
    {"NR", "REGT", {"VehVIN", "VehMake", "VehYear", "Owner1LastName", "PlateNo", "PlateTypeColor"}, 7500, 6000, 1500, 24},
    // The renewal family acts on a registration the RMV holds: the plate finds it.
    {"S", "RENC", {"PlateNo", "PlateTypeColor"}, 0, 6000, 0, 24},
    {"RI", "REGT", {"PlateNo", "PlateTypeColor"}, 0, 6000, 0, 24},
    {"CP", "REGT", {"PlateNo", "PlateTypeColor"}, 0, 0, 0, 0},
    {"DR", "REGT", {"PlateNo"}, 0, 2500, 0, 0},
    {"LR", "REGT", {"VehVIN", "Owner1LastName"}, 2500, 0, 0, 0},
    {"L", "REGT", {"VehVIN", "VehMake", "VehYear", "Owner1LastName"}, 7500, 0, 0, 0},
    {"LS", "REGT", {"VehVIN", "VehMake", "VehYear", "Owner1LastName"}, 7500, 0, 0, 0},
    {"D", "DDOC", {"InsCoEffDate", "InsCoExpDate"}, 0, 0, 0, 0},
};

// The registrations the RMV holds back: a transaction of the renewal family on one of
// these plates is refused with the hold's message.
struct PlateHold {
    // Compared exactly, including case, with the trimmed plate number of the request.
    const char* plate;
    const char* message;
};
const PlateHold kPlateHolds[] = {
    {"HOLD1", "Registration is revoked: excise tax unpaid. Contact the RMV."},
};

// Membership changes two things in Check: plate holds apply, and a VIN shorter than 17 characters
// is accepted without further checks.
bool IsRenewalFamily(const QByteArray& type)
{
    return type == "S" || type == "CP" || type == "LR" || type == "DR" || type == "RI";
}

// The plate types the host knows (the first three characters of a plate type and colour).
const char* const kPlateTypes[] = {"PAS", "PAN", "PEV", "CON", "COR", "COV", "LVN", "MCN", "TRN", "TRR"};

constexpr int kMessageFields = 10;
// The message in Check spells out this limit as text, so the two have to be changed together.
constexpr int kDealerNumberMax = 9;

const TransactionRule* FindRule(const QByteArray& type)
{
    for (const TransactionRule& rule : kRules)
        if (type == rule.type)
            return &rule;
    return nullptr;
}

// Trimming makes a field of blanks count as missing in the checks.
QByteArray RequestValue(const LayoutRecord& request, const char* column)
{
    return request.Value(HostMapRegtRequest, column).trimmed();
}

// "SSFFK text": the section and field of the column in the request, the kind letter.
QByteArray MessageLine(const char* column, char kind, const QByteArray& text)
{
    // A column in section 3, field 7 with kind "E" gives "0307E " and the text. A column the
    // request layout does not name is placed at "9999".
    const std::optional<FieldPosition> at = LayoutRecord::Position(HostMapRegtRequest, column);
    const int section = at ? at->section : 99;
    const int field = at ? at->field : 99;
    return QByteArray::number(section).rightJustified(2, '0') + QByteArray::number(field).rightJustified(2, '0')
           + kind + ' ' + text;
}

QByteArray ErrorLine(const char* column, const QByteArray& text)
{
    return MessageLine(column, 'E', text);
}

// At least three digits, so that there is always a dollar digit before the two cent digits: 0
// gives "000" and 7500 stays "7500".
QByteArray Cents(int cents)
{
    return QByteArray::number(cents).rightJustified(3, '0');
}

QByteArray DateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The request's columns in their reply places: by name from the request layout into
// the registration reply layout, and the control number as the header's reference.
LayoutRecord EchoRequest(const LayoutRecord& request)
{
    // Walks the reply layout rather than the request's, so only columns both layouts name are
    // copied. Message columns are left out, because the reply has messages of its own.
    LayoutRecord reply;
    for (const TFieldMapEntry& entry : HostLayout(HostMapRegtReply)) {
        if (entry.Kind == FieldKindMessage)
            continue;
        const std::optional<FieldPosition> from = LayoutRecord::Position(HostMapRegtRequest, entry.ColumnName);
        if (!from)
            continue;
        // A section entry is copied whole: SetSection keeps its "$" as field separators, where
        // SetField would turn them into blanks.
        if (entry.Kind == FieldKindSection)
            reply.SetSection(entry.Section, request.Section(from->section));
        else
            reply.SetField(entry.Section, entry.Field, request.Field(from->section, from->field));
    }
    reply.SetValue(HostMapReplyHeader, "Reference", request.Value(HostMapRegtRequest, "Control"));
    // Set after the loop, so that a password copied from the request does not go back in this
    // field.
    reply.SetValue(HostMapReplyHeader, "Passwd", QByteArray());
    return reply;
}

} // namespace

// Gathers every problem instead of stopping at the first; an empty list means the request passes.
// The order of the checks matters to the reply, which has room for only the first ten messages.
QList<QByteArray> RegistrationResponder::Check(const LayoutRecord& request) const
{
    QList<QByteArray> messages;
    const QByteArray recordType = RequestValue(request, "TranType");
    const TransactionRule* rule = FindRule(RequestValue(request, "TransType"));
    if (rule == nullptr)
        messages.append(ErrorLine("TransType", "Unknown transaction type."));
    else if (recordType != rule->recordType)
        messages.append(ErrorLine("TransType", "Transaction type does not belong to a " + recordType + " record."));

    // Without a rule there is no list of required columns, so an unknown type gets only its own
    // message and those of the general checks below.
    if (rule != nullptr)
        for (const char* column : rule->required)
            if (RequestValue(request, column).isEmpty())
                messages.append(ErrorLine(column, QByteArray("Required field is missing: ") + column + '.'));

    if (IsRenewalFamily(RequestValue(request, "TransType"))) {
        const QByteArray plateNo = RequestValue(request, "PlateNo");
        for (const PlateHold& hold : kPlateHolds)
            if (plateNo == hold.plate)
                messages.append(ErrorLine("PlateNo", hold.message));
    }

    // A renewal of an earlier transaction carries only the VIN's last characters, which
    // the RMV matches against the registration it holds.
    const QByteArray vin = RequestValue(request, "VehVIN");
    // This covers a short VIN of any length, but only for the renewal family: eight characters
    // pass on "S" and go to CheckVin on "NA". A renewal VIN of 17 characters or more is checked
    // like any other.
    const bool vinTail = IsRenewalFamily(RequestValue(request, "TransType")) && vin.size() < 17;
    // A missing VIN is not reported here; the required columns of the rule decide whether it is
    // needed.
    if (!vin.isEmpty() && !vinTail) {
        switch (CheckVin(vin)) {
        case VinProblem::Length:
            messages.append(ErrorLine("VehVIN", "VIN is not 17 characters."));
            break;
        case VinProblem::Letter:
            messages.append(ErrorLine("VehVIN", "VIN holds a character it may not hold."));
            break;
        case VinProblem::CheckDigit:
            messages.append(ErrorLine("VehVIN", "VIN check digit failure."));
            break;
        case VinProblem::None:
            break;
        }
    }

    const QByteArray plate = RequestValue(request, "PlateTypeColor");
    if (!plate.isEmpty()) {
        const qsizetype slash = plate.indexOf('/');
        // Cut at the slash before taking three characters, so that a short type does not pick up
        // part of the colour: "PASN/RW" gives "PAS", while "PA/RW" gives "PA" and is unknown.
        const QByteArray type = (slash < 0 ? plate : plate.left(slash)).left(3);
        if (std::none_of(std::begin(kPlateTypes), std::end(kPlateTypes),
                         [&type](const char* known) { return type == known; }))
            messages.append(ErrorLine("PlateTypeColor", "Unknown plate type " + type + '.'));
    }

    // Goes by the record type the request sent, not the one of its rule. Insurance dates are
    // compared only for "DDOC", and a dealer number is asked of every other record.
    if (recordType != "DDOC") {
        const QByteArray dealer = RequestValue(request, "DealerNbr");
        if (dealer.isEmpty())
            messages.append(ErrorLine("DealerNbr", "Dealer number is missing."));
        else if (dealer.size() > kDealerNumberMax)
            messages.append(ErrorLine("DealerNbr", "Dealer number is longer than 9 characters."));
    } else {
        const QDate from = QDate::fromString(QString::fromLatin1(RequestValue(request, "InsCoEffDate")),
                                             QStringLiteral("yyyyMMdd"));
        const QDate to = QDate::fromString(QString::fromLatin1(RequestValue(request, "InsCoExpDate")),
                                           QStringLiteral("yyyyMMdd"));
        // A date that cannot be read is passed over without a message, and equal dates are
        // accepted.
        if (from.isValid() && to.isValid() && from > to)
            messages.append(ErrorLine("InsCoEffDate", "From date is after the To date."));
    }
    return messages;
}

int RegistrationResponder::Respond(const QByteArray& requestText, QByteArray& reply, QString& hostText)
{
    hostText.clear();
    const LayoutRecord request = LayoutRecord::FromText(requestText);
    // Taken from the queue before the checks, so each request uses up one entry even when it fails
    // them.
    const ScriptedReply scripted = m_script.isEmpty() ? ScriptedReply() : m_script.dequeue();

    QList<QByteArray> messages = Check(request);
    QByteArray status = "0";
    if (!messages.isEmpty()) {
        // A request is reserved only when it passed the checks. "2R" is not "0", so a reserved
        // transaction is neither completed nor stored.
        status = "1";
    } else if (RequestValue(request, "Status") == "R") {
        status = "2R";
        messages.append(MessageLine("Status", 'R', "Transaction reserved by the RMV."));
    }
    // A scripted status overrides the checks both ways: "0" completes a request that failed them,
    // with their messages still in the reply, and "1" keeps a good one from completing. An empty
    // status leaves the result as it is and only adds the scripted messages.
    if (!scripted.status.isEmpty())
        status = scripted.status;
    messages += scripted.messages;

    // Read once, so that the processing date, the time and the validation key agree even around
    // midnight.
    const QDateTime now = Now();
    LayoutRecord answer = EchoRequest(request);
    // These have to follow EchoRequest, which may have copied request values into the same places.
    answer.SetValue(HostMapReplyHeader, "Status", status);
    answer.SetValue(HostMapReplyHeader, "ProcDate", DateText(now.date()));
    answer.SetValue(HostMapRegtReply, "ProcTime", now.time().toString(QStringLiteral("HHmmss")).toLatin1());
    if (status == "0") {
        FillCompletion(request, answer, now);
        m_completed.insert(RequestValue(request, "Control"));
    }
    for (int i = 0; i < std::min<qsizetype>(kMessageFields, messages.size()); ++i)
        answer.SetValue(HostMapRegtReply, ("Msg" + QByteArray::number(i + 1)).constData(), messages.at(i));
    reply = answer.Text();
    // Stored after the messages are set, so recovery and the list work from the text that was
    // sent.
    if (status == "0")
        m_completedReplies.insert(RequestValue(request, "Control"), reply);
    return kReply;
}

void RegistrationResponder::FillCompletion(const LayoutRecord& request, LayoutRecord& reply, const QDateTime& now)
{
    // "V", the date and time, and a sequence: 19 characters, unique per host run.
    m_keySequence = m_keySequence % 9999 + 1;
    // The parts are 1 + 8 + 6 + 4 characters. The sequence runs from 1 to 9999 and then starts at
    // 1 again, which keeps it within four digits.
    reply.SetValue(HostMapRegtReply, "ValidatedTransKey",
                   "V" + DateText(now.date()) + now.time().toString(QStringLiteral("HHmmss")).toLatin1()
                       + QByteArray::number(m_keySequence).rightJustified(4, '0'));

    // There may be no rule here: a scripted "0" can complete a transaction of unknown type, which
    // then gets a key but no fees or dates.
    const TransactionRule* rule = FindRule(RequestValue(request, "TransType"));
    if (rule == nullptr)
        return;
    reply.SetValue(HostMapRegtReply, "TitleFee", Cents(rule->titleFeeCents));
    reply.SetValue(HostMapRegtReply, "RegtFee", Cents(rule->registrationFeeCents));
    reply.SetValue(HostMapRegtReply, "PltTransFee", Cents(rule->plateTransferFeeCents));
    if (rule->monthsOfRegistration > 0) {
        const QDate expiry = now.date().addMonths(rule->monthsOfRegistration);
        reply.SetValue(HostMapRegtReply, "MonthsOfReg", QByteArray::number(rule->monthsOfRegistration));
        reply.SetValue(HostMapRegtReply, "PlateIssDate", DateText(now.date()));
        // Registration runs to the end of the month it expires in: 24 months from 10 April end on
        // 30 April two years later.
        reply.SetValue(HostMapRegtReply, "PlateExpDate", DateText(QDate(expiry.year(), expiry.month(), expiry.daysInMonth())));
    }
}

// Entries are used in the order they were added, one per request.
void RegistrationResponder::ScriptNext(const ScriptedReply& scripted)
{
    m_script.enqueue(scripted);
}

void RegistrationResponder::ScriptNextStatus(const QByteArray& status, const QList<QByteArray>& messages)
{
    ScriptNext(ScriptedReply{status, messages});
}

void RegistrationResponder::ClearScript()
{
    m_script.clear();
}

// A valid m_now stands in for the system clock, which makes the dates and keys of replies
// repeatable.
QDateTime RegistrationResponder::Now() const
{
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

// Returns false, with the content untouched, for a name of another form or a control that has not
// completed. The first group takes as much as it can, so a control may itself hold hyphens:
// "A-1-REGCRT.pdf" is document REGCRT of control "A-1".
bool RegistrationResponder::RmvDocument(const QString& fileName, QByteArray& content) const
{
    static const QRegularExpression name(QStringLiteral("^(.+)-(RTAVLD|REGCRT|REGCR2|RMVFEE|CANPLT|TMPPLT|DCLRCP)\\.pdf$"));
    const QRegularExpressionMatch match = name.match(fileName);
    if (!match.hasMatch() || !m_completed.contains(match.captured(1).toLatin1()))
        return false;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setTitle(fileName);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    // At 72 dots per inch one drawing unit is one point, so the text lines stand half an inch
    // apart.
    pdf.setResolution(72);
    QPainter painter(&pdf);
    painter.setFont(QFont(QStringLiteral("Helvetica"), 14));
    painter.drawText(QPointF(72, 108), QStringLiteral("COMMONWEALTH OF MASSACHUSETTS REGISTRY OF MOTOR VEHICLES"));
    painter.drawText(QPointF(72, 144), QStringLiteral("DOCUMENT ") + match.captured(2));
    painter.drawText(QPointF(72, 180), QStringLiteral("CONTROL ") + match.captured(1));
    // Ending the painter finishes the PDF in the buffer, so it has to come before the content is
    // tested.
    painter.end();
    return !content.isEmpty();
}

int RecoverResponder::Respond(const QByteArray& requestText, QByteArray& reply, QString& hostText)
{
    hostText.clear();
    const LayoutRecord request = LayoutRecord::FromText(requestText);
    const QByteArray control = request.Value(HostMapRecoverRequest, "Control").trimmed();
    const std::shared_ptr<RegistrationResponder> registrations = m_registrations.lock();
    // A blank control, one that never completed and a registration responder that is gone all lead
    // to the same "NO RECORD FOUND" answer.
    const QByteArray completed = registrations && !control.isEmpty() ? registrations->CompletedReply(control) : QByteArray();
    LayoutRecord answer;
    if (completed.isEmpty()) {
        for (const char* column : {"StateCode", "CompCode", "UserID", "TranType", "Version"})
            answer.SetValue(HostMapRecoverRequest, column, request.Value(HostMapRecoverRequest, column));
        answer.SetValue(HostMapReplyHeader, "Reference", control);
        answer.SetValue(HostMapReplyHeader, "Status", "1");
        answer.SetValue(HostMapRecoverReply, "Msg1", "NO RECORD FOUND");
    } else {
        // The stored reply goes out again with its original key, fees and dates; only the record
        // type and the status differ.
        answer = LayoutRecord::FromText(completed);
        answer.SetValue(HostMapReplyHeader, "TranType", "RCVR");
        answer.SetValue(HostMapReplyHeader, "Status", "0R");
    }
    reply = answer.Text();
    return kReply;
}

// Lists the completed controls of one company and date range, a page at a time. RegCertFee carries
// the position: the request names the index to start at, and the reply gives the next one. With 25
// controls and a page size of 10, the starts 0, 10 and 20 answer status "4", "4" and "0", and
// RegCertFee "10", "20" and empty.
int ListResponder::Respond(const QByteArray& requestText, QByteArray& reply, QString& hostText)
{
    hostText.clear();
    const LayoutRecord request = LayoutRecord::FromText(requestText);
    const auto value = [&request](const char* column) {
        return request.Value(HostMapTransactionList, column).trimmed();
    };
    const QByteArray company = value("CompanyCode");
    const QByteArray from = value("FromDate");
    const QByteArray to = value("ToDate");
    QList<QByteArray> controls;
    if (const std::shared_ptr<RegistrationResponder> registrations = m_registrations.lock()) {
        const auto& completed = registrations->CompletedReplies();
        for (auto it = completed.cbegin(); it != completed.cend(); ++it) {
            const LayoutRecord done = LayoutRecord::FromText(it.value());
            const QByteArray procDate = done.Value(HostMapReplyHeader, "ProcDate").trimmed();
            // Dates written as yyyyMMdd sort as text in calendar order, so comparing bytes is
            // enough. Both ends are included. An empty FromDate sets no lower limit, while an
            // empty ToDate matches nothing.
            if (done.Value(HostMapReplyHeader, "CompCode").trimmed() == company && procDate >= from && procDate <= to)
                controls.append(it.key());
        }
    }
    // Sorted so that an index means the same place from one page request to the next, as long as
    // no further transaction completes in between.
    std::sort(controls.begin(), controls.end());

    // An empty or unreadable position reads as 0, and one outside the list is moved to its nearest
    // end, so the loop below stays within the list.
    const qsizetype start = std::clamp<qsizetype>(value("RegCertFee").toLongLong(), 0, controls.size());
    const qsizetype end = std::min<qsizetype>(start + m_pageSize, controls.size());
    QByteArray blob;
    // Each control takes exactly eight characters, padded with blanks or cut, because nothing
    // separates one from the next. The closing "*" is there even when the page is empty.
    for (qsizetype i = start; i < end; ++i)
        blob += controls.at(i).leftJustified(8, ' ', true);
    blob += '*';

    LayoutRecord answer;
    for (const char* column : {"StateCode", "CompanyCode", "UserId", "TransType", "Version", "KelbLevel"})
        answer.SetValue(HostMapTransactionList, column, value(column));
    answer.SetValue(HostMapTransactionList, "ReqTransType", value("ReqTransType"));
    answer.SetValue(HostMapTransactionList, "FromDate", from);
    answer.SetValue(HostMapTransactionList, "ToDate", to);
    // "3" means nothing matched, "4" that more pages follow and "0" that this is the last one. A
    // start at or past the end of a list with matches also gives "0", with an empty page.
    answer.SetValue(HostMapTransactionList, "TransStat", controls.isEmpty() ? "3" : end < controls.size() ? "4" : "0");
    answer.SetValue(HostMapTransactionList, "RegCertFee", end < controls.size() ? QByteArray::number(end) : QByteArray());
    answer.SetValue(HostMapTransactionList, "ControlBlob", blob);
    reply = answer.Text();
    return kReply;
}

// The three record types share one responder, so that recovery, the list and the documents find
// what any of them completed.
std::shared_ptr<RegistrationResponder> InstallRegistrationResponders(HostSimulator& simulator)
{
    auto responder = std::make_shared<RegistrationResponder>();
    for (const QByteArray code : {"REGT", "RENC", "DDOC"})
        simulator.SetResponder(code, responder);
    simulator.SetResponder("RCVR", std::make_shared<RecoverResponder>(responder));
    simulator.SetResponder("RLST", std::make_shared<ListResponder>(responder));
    // The file source holds a weak pointer and so does not keep the responder alive; once the
    // responder is gone, it reports every file as not found.
    std::weak_ptr<RegistrationResponder> weak = responder;
    simulator.SetRemoteFileSource([weak](const QString&, const QString& fileName, QByteArray& content) {
        const std::shared_ptr<RegistrationResponder> host = weak.lock();
        return host && host->RmvDocument(fileName, content);
    });
    return responder;
}

} // namespace wirrel
