/*
 * Answers the protocol over HTTP on the loopback address, one request for each connection, driven
 * by Qt signals and so dependent on a running event loop. OnReadyRead gathers a request until its
 * body is complete, Handle checks and records it, and then either the next scripted answer is
 * played or AnswerFor computes one. Computed answers pass the credential check before a service's
 * own handler runs. Plate ranges, prepared reports, bundles and counters live in the object, so an
 * answer can depend on the calls before it.
 */
#include "SentrumSimulator.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

namespace sentrum {

namespace {

// A missing member and one that is not a string both read as empty, so the handlers treat them
// like a blank field.
QString In(const QJsonObject& fields, const char* name)
{
    return fields.value(QLatin1String(name)).toString().trimmed();
}

QByteArray StatusLine(int status)
{
    switch (status) {
    case 200:
        return "200 OK";
    case 400:
        return "400 Bad Request";
    case 404:
        return "404 Not Found";
    case 405:
        return "405 Method Not Allowed";
    case 413:
        return "413 Payload Too Large";
    default:
        // A scripted status without its own case still gives a well-formed line, such as "503
        // Error".
        return QByteArray::number(status) + " Error";
    }
}

// The model year of the VIN's tenth character (the 30-year cycle from 1980 and 2010;
// the later one unless it lies in the future of the table).
QString ModelYear(QChar code)
{
    // The position in this string is the offset within the 30-year cycle. I, O, Q, U, Z and 0 are
    // left out because they do not stand for a year; adding one would shift all the codes after
    // it.
    static const QString kCodes = QStringLiteral("ABCDEFGHJKLMNPRSTVWXY123456789");
    const qsizetype index = kCodes.indexOf(code);
    if (index < 0)
        return QString();
    const int year = 2010 + static_cast<int>(index);
    // K has index 9 and gives 2019. The digit 3 has index 23, which makes 2033, past the limit,
    // and so becomes 2003.
    return QString::number(year <= 2029 ? year : year - 30);
}

int Transliterate(QChar c)
{
    if (c.isDigit())
        return c.digitValue();
    static const QString kLetters = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ");
    // The values run parallel to kLetters, entry for entry. I, O and Q are absent from the letters
    // and give -1, which CheckDigit takes as an invalid character.
    static const int kValues[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    const qsizetype index = kLetters.indexOf(c);
    return index < 0 ? -1 : kValues[index];
}

// The check digit the VIN should carry in its ninth position ("X" for 10); empty when a
// character cannot stand in a VIN.
QString CheckDigit(const QString& vin)
{
    // The ninth weight is 0, so the check digit does not influence its own calculation. The loop
    // reads 17 characters without a length check, so the caller must have made sure of them. For
    // 1HGCM82633A004352 the sum is 311, and 311 mod 11 is 3, the character in the ninth position.
    static const int kWeights[] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const int value = Transliterate(vin.at(i));
        if (value < 0)
            return QString();
        sum += value * kWeights[i];
    }
    const int check = sum % 11;
    return check == 10 ? QStringLiteral("X") : QString::number(check);
}

// A one-page PDF with the lines of the report.
QByteArray ReportPdf(const QStringList& lines)
{
    // The text starts at 50, 750 in page units, and the leading of 14 is what each T* later moves
    // down by.
    QByteArray text = "BT /F1 12 Tf 50 750 Td 14 TL\n";
    for (const QString& line : lines) {
        QString safe = line;
        // The backslash has to be escaped first; otherwise the backslashes added in front of the
        // parentheses would be doubled and the parentheses would end the PDF string early.
        safe.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('('), QStringLiteral("\\("))
            .replace(QLatin1Char(')'), QStringLiteral("\\)"));
        text += "(" + safe.toLatin1() + ") Tj T*\n";
    }
    text += "ET\n";
    // The order is fixed: the object at index i is written as number i + 1, and the references
    // such as "4 0 R" inside the texts count on that.
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, because the cross-reference table needs the byte
        // position where each object begins.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // One more than the objects, since the table begins with the free entry 0: five objects make
    // six entries.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // A PDF cross-reference entry is exactly 20 bytes, hence the padding to ten digits and the
    // space before the line end.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
         + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A serial read as its shape (a "n" for each digit, an "a" for each letter: "100AA" is
// "nnnaa", "AB1000" "aannnn") and its place among the serials of that shape, digits
// counting in tens and letters in twenty-sixes; false when it is not 1 to 10 digits and
// capital letters.
bool SplitSerial(const QString& serial, QString& shape, qint64& number)
{
    static const QRegularExpression kSerial(QStringLiteral("^[A-Z0-9]{1,10}$"));
    if (!kSerial.match(serial).hasMatch())
        return false;
    shape.clear();
    number = 0;
    for (const QChar c : serial) {
        const bool digit = c.isDigit();
        shape += digit ? QLatin1Char('n') : QLatin1Char('a');
        // "100AA" becomes 1, 10, 100, 2600 and 67600, and "100AB" is 67601. "100ZZ" gives 68275
        // and "101AA" 68276, so serials of one shape count on without gaps. Ten letters stay far
        // below the limit of qint64. Numbers of different shapes cannot be compared.
        number = number * (digit ? 10 : 26) + (digit ? c.unicode() - '0' : c.unicode() - 'A');
    }
    return true;
}

} // namespace

// Builds a protocol answer with a single field; Handle adds the protocol and service names when
// the answer is played.
ScriptedAnswer ScriptedAnswer::Message(const QString& field, const QString& text, bool succeeded)
{
    ScriptedAnswer answer;
    answer.kind = Kind::Fields;
    answer.succeeded = succeeded;
    answer.fields.insert(field, text);
    return answer;
}

// Makes Handle send nothing and leave the connection open, which lets a caller exercise its
// timeout.
ScriptedAnswer ScriptedAnswer::Hold()
{
    ScriptedAnswer answer;
    answer.kind = Kind::Hold;
    return answer;
}

// The bytes go out with status 200 exactly as given, so they may be something that is no document
// of the protocol.
ScriptedAnswer ScriptedAnswer::Raw(const QByteArray& body)
{
    ScriptedAnswer answer;
    answer.kind = Kind::Raw;
    answer.body = body;
    return answer;
}

// Only the size is kept here; the body itself is created when the answer is played.
ScriptedAnswer ScriptedAnswer::Huge(qint64 size)
{
    ScriptedAnswer answer;
    answer.kind = Kind::Huge;
    answer.size = size;
    return answer;
}

// The answer carries the status and an empty body.
ScriptedAnswer ScriptedAnswer::HttpError(int status)
{
    ScriptedAnswer answer;
    answer.kind = Kind::HttpError;
    answer.status = status;
    return answer;
}

SentrumSimulator::SentrumSimulator(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    // Connected before Listen can be called, so no connection arrives without a handler.
    connect(m_server, &QTcpServer::newConnection, this, &SentrumSimulator::OnNewConnection);
    LoadMakers();
    // Three deals of the demo dealer-management system: a person's purchase, a
    // company's and a lease.
    const auto deal = [](std::initializer_list<std::pair<const char*, const char*>> items) {
        QMap<QString, QString> values;
        for (const auto& [name, value] : items)
            values.insert(QLatin1String(name), QLatin1String(value));
        // A QMap is ordered by key, so a deal's items later come out alphabetically and not in the
        // order written below.
        return values;
    };
    AddDeal(deal({{"DealNumber", "10001"}, {"StockNumber", "S5501"}, {"VehVIN", "1HGCM82633A004352"},
                  {"Owner1Type", "I"}, {"Owner1LastName", "RIVERA"}, {"Owner1FirstName", "ANA"},
                  {"TransType", "NA"}, {"IsLeaseDeal", "False"}, {"BuyerAddress", "14 HIGH ST"},
                  {"BuyerCity", "SALEM"}, {"BuyerState", "MA"}, {"BuyerZip", "01970-2214"},
                  {"BuyerPhone", "9785550144"}, {"SalePrice", "24150.5"}, {"SaleDate", "2024-05-10"},
                  {"TradeAllowance", "3000"}, {"TradePayoff", "250.25"}, {"LienCount", "1"},
                  {"Color", "BLACK METALLIC"}, {"PlateType", "PAS/WHT"}, {"Odometer", "12"},
                  {"CoBuyerFirstName", "LUIS"}, {"CoBuyerLastName", "RIVERA"}, {"CoBuyerKind", "X"},
                  {"CoBuyerZip", "01970-2214"}}));
    AddDeal(deal({{"DealNumber", "10002"}, {"StockNumber", "S5502"}, {"VehVIN", "1G1JC524417418958"},
                  {"Owner1Type", "C"}, {"Owner1LastName", "HARBOR FREIGHT LLC"}, {"Owner1FirstName", ""},
                  {"CompanyName", "HARBOR FREIGHT LLC"}, {"TransType", "TA"}, {"IsLeaseDeal", "False"},
                  {"BuyerAddress", "400 CANAL ST"}, {"BuyerCity", "LAWRENCE"}, {"BuyerState", "MA"},
                  {"BuyerZip", "01840"}, {"BuyerPhone", "9785550101"}, {"SalePrice", "18750"},
                  {"SaleDate", "2024-05-11"}, {"LienCount", "0"}, {"Color", "WHITE"}, {"PlateType", "COM"}}));
    AddDeal(deal({{"DealNumber", "10003"}, {"StockNumber", "S5503"}, {"VehVIN", "5YJ3E1EA7KF317000"},
                  {"Owner1Type", "L"}, {"Owner1LastName", "CHEN"}, {"Owner1FirstName", "WEI"},
                  {"CompanyName", "TESLA LEASE TRUST"}, {"TransType", "NA"}, {"IsLeaseDeal", "True"},
                  {"BuyerAddress", "9 ELM RD"}, {"BuyerCity", "BEVERLY"}, {"BuyerState", "MA"},
                  {"BuyerZip", "01915"}, {"LesseeAddress", "9 ELM RD"}, {"LesseeCity", "BEVERLY"},
                  {"LesseeState", "MA"}, {"LesseeZip", "01915-1102"}, {"SalePrice", "41999"},
                  {"SaleDate", "2024-05-12"}, {"Color", "GRAY"}, {"PlateType", "PAS"}}));
}

SentrumSimulator::~SentrumSimulator() = default;

// Binds to the loopback address only, so other machines cannot connect. Port 0 lets the system
// choose a free port, which Port then reports. On failure the server's error text is kept and
// false is returned.
bool SentrumSimulator::Listen(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        m_errorText = m_server->errorString();
        return false;
    }
    return true;
}

quint16 SentrumSimulator::Port() const
{
    return m_server->serverPort();
}

// Meaningful only after Listen has succeeded, since the port is 0 until then.
QString SentrumSimulator::Address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(Port());
}

// Answers queue up separately for each service and are used once, in the order added. When the
// queue is empty, the service computes its answers again.
void SentrumSimulator::Script(Service service, const ScriptedAnswer& answer)
{
    m_script[static_cast<int>(service)].push_back(answer);
}

int SentrumSimulator::CallCount(Service service) const
{
    // Counts the calls that Handle recorded, whether the answer was scripted or computed. Requests
    // turned away with an HTTP error before that point are not among them.
    return static_cast<int>(std::count_if(m_received.cbegin(), m_received.cend(),
                                          [service](const ReceivedCall& call) { return call.service == service; }));
}

void SentrumSimulator::LoadMakers()
{
    QFile file(QStringLiteral(":/sentrum/VinMakers.txt"));
    // Without the resource no makers are loaded, and each well-formed VIN is then answered as
    // having an unknown maker.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('|'));
        // A line needs the key and nine values. Empty columns still count, because split keeps
        // them, so a blank value does not shift the ones after it.
        if (parts.size() != 10)
            continue;
        // The key is compared with the first three characters of a VIN in AnswerVin. The nine
        // values fill Maker by position, so the column order and the member order must stay the
        // same.
        m_makers.insert(parts.at(0), Maker{parts.at(1), parts.at(2), parts.at(3), parts.at(4), parts.at(5),
                                           parts.at(6), parts.at(7), parts.at(8), parts.at(9)});
    }
}

// --- HTTP ------------------------------------------------------------------------------

void SentrumSimulator::OnNewConnection()
{
    // Takes connections until none is waiting, since several may have arrived by the time the
    // signal is handled.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // An entry in m_pending means that the socket's request is still being received;
        // OnReadyRead ignores sockets without one.
        m_pending.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            // Deletion is deferred because this runs inside a signal of the socket itself.
            socket->deleteLater();
        });
    }
}

// TCP may deliver a request in any number of pieces, so each arrival is appended and the headers
// are read again from the start of the buffer. The method returns without an answer until the
// request is complete.
void SentrumSimulator::OnReadyRead(QTcpSocket* socket)
{
    if (!m_pending.contains(socket))
        return;
    // This is a reference into m_pending and becomes invalid once the entry is removed, which
    // Respond also does. Nothing may use it after either of these.
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        // Headers that do not end within 65536 bytes are refused, so the buffer cannot grow
        // without limit while the blank line is awaited.
        if (buffer.size() > 65536)
            Respond(socket, 400, QByteArray());
        return;
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // Without a Content-Length header the body counts as empty, and Handle then finds no protocol
    // document in it.
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // The method and the declared length are judged as soon as the headers are there, so a refused
    // request is answered without waiting for its body.
    if (requestLine.size() < 2 || requestLine.at(0) != "POST") {
        Respond(socket, 405, QByteArray());
        return;
    }
    if (length < 0 || length > kMaxRequestBytes) {
        Respond(socket, 413, QByteArray());
        return;
    }
    // The 4 is the length of the blank-line marker. With headerEnd at 100 and a length of 50, the
    // request is complete at 154 bytes.
    if (buffer.size() - (headerEnd + 4) < length)
        return;
    // Copied out of the buffer before its entry is removed below.
    const QByteArray body = buffer.mid(headerEnd + 4, length);
    const QByteArray path = requestLine.at(1);
    // Removed here and not left to Respond, because a held answer never gets there; later bytes on
    // this socket are then ignored.
    m_pending.remove(socket);
    Handle(socket, path, body);
}

// A declaredLength of 0 or more is announced in place of the body's real size, so the header and
// the bytes sent can be made to differ. A negative value announces the real size.
void SentrumSimulator::Respond(QTcpSocket* socket, int status, const QByteArray& body, qint64 declaredLength)
{
    m_pending.remove(socket);
    QByteArray head = "HTTP/1.1 " + StatusLine(status) + "\r\nContent-Type: application/json\r\nContent-Length: "
                    + QByteArray::number(declaredLength >= 0 ? declaredLength : body.size())
                    + "\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    // Qt first sends what is still waiting to be written and closes after that, so the answer is
    // not cut off.
    socket->disconnectFromHost();
}

void SentrumSimulator::Handle(QTcpSocket* socket, const QByteArray& path, const QByteArray& body)
{
    Service service{};
    // Only the part after the last slash names the service, so "/some/path/NMVTIS" works as well
    // as "/NMVTIS".
    const QString name = QString::fromLatin1(path.mid(path.lastIndexOf('/') + 1));
    if (!ServiceByName(name, service)) {
        Respond(socket, 404, QByteArray());
        return;
    }
    Document request;
    // The service is named twice, in the path and in the document, and both must agree; otherwise
    // the handler would read fields of another service.
    if (!ParseRequestDocument(body, request) || request.service != service) {
        Respond(socket, 400, QByteArray());
        return;
    }
    // Recorded before an answer is chosen, so calls that are held or answered with a scripted
    // error are counted too.
    m_received.append({service, request.fields});

    std::deque<ScriptedAnswer>& script = m_script[static_cast<int>(service)];
    if (script.empty()) {
        Respond(socket, 200, AnswerFor(body));
        return;
    }
    // A copy, since pop_front destroys the element that front refers to.
    const ScriptedAnswer answer = script.front();
    script.pop_front();
    switch (answer.kind) {
    case ScriptedAnswer::Kind::Fields: {
        QJsonObject document;
        document.insert(QStringLiteral("protocol"), QLatin1String(kProtocolName));
        document.insert(QStringLiteral("service"), name);
        document.insert(QStringLiteral("succeeded"), answer.succeeded);
        document.insert(QStringLiteral("fields"), answer.fields);
        Respond(socket, 200, QJsonDocument(document).toJson(QJsonDocument::Compact));
        break;
    }
    case ScriptedAnswer::Kind::Hold:
        // Say nothing; the client gives up and closes.
        break;
    case ScriptedAnswer::Kind::Raw:
        Respond(socket, 200, answer.body);
        break;
    case ScriptedAnswer::Kind::Huge:
        // The whole body is built in memory. It consists of spaces, so a client that did read it
        // to the end would find no JSON object.
        Respond(socket, 200, QByteArray(answer.size, ' '));
        break;
    case ScriptedAnswer::Kind::HttpError:
        Respond(socket, answer.status, QByteArray());
        break;
    }
}

// --- the services ------------------------------------------------------------------------

QByteArray SentrumSimulator::AnswerFor(const QByteArray& requestBody)
{
    // Parses the bytes itself, so the answer depends only on the body and the simulator's state
    // and not on a socket. Bytes that are no request of the protocol give an empty result.
    Document request;
    if (!ParseRequestDocument(requestBody, request))
        return QByteArray();
    bool succeeded = false;
    QJsonObject document = ServiceAnswer(request, succeeded);
    // The names and the outcome are added last and so replace members of the same name from the
    // handler.
    document.insert(QStringLiteral("protocol"), QLatin1String(kProtocolName));
    document.insert(QStringLiteral("service"), ServiceName(request.service));
    document.insert(QStringLiteral("succeeded"), succeeded);
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

QJsonObject SentrumSimulator::ServiceAnswer(const Document& request, bool& succeeded)
{
    // Failure is the starting point; a handler sets true only where it has done its work, so its
    // early returns need not touch the flag.
    succeeded = false;
    QJsonObject extra;
    QJsonObject fields;
    bool refused = false;
    // Comes before the handlers so that a refused call changes nothing: no range is added, no
    // report is started and no bundle is altered.
    const QJsonObject refusal = CredentialRefusal(request.service, request.fields, refused);
    if (refused) {
        fields = refusal;
    } else {
        switch (request.service) {
        case Service::Authentication:
            fields = AnswerAuthentication(request.fields, succeeded);
            break;
        case Service::NMVTIS:
            fields = AnswerNmvtis(request.fields, succeeded, extra);
            break;
        case Service::Vintelligence:
            fields = AnswerVin(request.fields, succeeded);
            break;
        case Service::JEXPostZnZ:
            fields = AnswerJex(request, succeeded, extra);
            break;
        case Service::DVXDealImport:
            fields = AnswerDvx(request.fields, succeeded, extra);
            break;
        case Service::DocImageService:
            fields = AnswerDoc(request, succeeded, extra);
            break;
        }
    }
    // What the handlers put into extra, such as reportPdf, replyXml or documents, stands beside
    // "fields" at the top level of the answer, not inside it.
    extra.insert(QStringLiteral("fields"), fields);
    return extra;
}

QJsonObject SentrumSimulator::CredentialRefusal(Service service, const QJsonObject& in, bool& refused) const
{
    refused = false;
    QStringList wanted;
    switch (service) {
    case Service::Authentication:
        wanted = {QStringLiteral("cmf"), QStringLiteral("userId"), QStringLiteral("password")};
        break;
    case Service::NMVTIS:
        wanted = {QStringLiteral("cmf"), QStringLiteral("userId")};
        break;
    // Covers the four remaining services, which need the product code and jurisdiction as well.
    default:
        wanted = {QStringLiteral("cmf"), QStringLiteral("userId"), QStringLiteral("productCode"),
                  QStringLiteral("jurisdiction")};
        break;
    }
    QString firstMissing;
    for (const QString& field : wanted) {
        // Keeps the first gap in the order of the list, so a request without cmf and password is
        // reported for its cmf.
        if (firstMissing.isEmpty() && in.value(field).toString().trimmed().isEmpty())
            firstMissing = field;
    }
    const bool missing = !firstMissing.isEmpty();
    // The ticket is compared exactly, without the trimming that the required fields get.
    const bool expired = m_expiredTickets.contains(in.value(QStringLiteral("ticket")).toString());
    if (!missing && !expired)
        return {};
    refused = true;
    // When both reasons apply, this text names the missing credentials. Vintelligence and
    // JEXPostZnZ test for the expired ticket first and report that one instead.
    const QString why = missing ? QStringLiteral("credentials missing") : QStringLiteral("ticket is expired");
    switch (service) {
    case Service::Authentication:
        // Only a missing CMF is a bad CMF; a missing user ID or password is named as such.
        if (firstMissing == QLatin1String("cmf"))
            return {{QStringLiteral("message"), QStringLiteral("CMF is not valid.")}};
        if (firstMissing == QLatin1String("userId"))
            return {{QStringLiteral("message"), QStringLiteral("Failed to authenticate: user ID missing.")}};
        if (firstMissing == QLatin1String("password"))
            return {{QStringLiteral("message"), QStringLiteral("Failed to authenticate: password missing.")}};
        return {{QStringLiteral("message"), QStringLiteral("Failed to authenticate: ticket is expired.")}};
    case Service::NMVTIS:
        return {{QStringLiteral("statusCode"), QStringLiteral("E401")},
                {QStringLiteral("errorText"), QStringLiteral("Not authorised: ") + why + QLatin1Char('.')}};
    case Service::Vintelligence:
        if (expired)
            return {{QStringLiteral("status"), QStringLiteral("TICKET EXPIRED")},
                    {QStringLiteral("errorText"), QStringLiteral("The ticket is expired.")}};
        return {{QStringLiteral("status"), QStringLiteral("REFUSED")},
                {QStringLiteral("errorText"), QStringLiteral("AUTHENTICATION ERROR: credentials missing.")}};
    case Service::JEXPostZnZ:
        if (expired)
            return {{QStringLiteral("message"), QStringLiteral("Ticket is expired.")}};
        return {{QStringLiteral("message"), QStringLiteral("Posting refused: credentials missing.")}};
    case Service::DVXDealImport:
    case Service::DocImageService:
        return {{QStringLiteral("message"), QStringLiteral("Failed to authenticate: ") + why + QLatin1Char('.')}};
    }
    return {};
}

QJsonObject SentrumSimulator::AnswerAuthentication(const QJsonObject& in, bool& succeeded)
{
    static const QSet<QString> kTypes{
        QStringLiteral("PAS"), QStringLiteral("COM"), QStringLiteral("MCN"), QStringLiteral("LVN"),
        QStringLiteral("TRN"), QStringLiteral("PEV"), QStringLiteral("CON"), QStringLiteral("DEC"),
        QStringLiteral("TMS"), QStringLiteral("MTS"), QStringLiteral("UR1D"),
    };
    const QString cmf = In(in, "cmf");
    QString type = In(in, "inventoryType");
    // Accepts PAN followed by exactly one digit: "PAN7" passes, "PAN" and "PAN12" do not.
    const bool pan = type.size() == 4 && type.startsWith(QLatin1String("PAN")) && type.at(3).isDigit();
    auto message = [](const QString& text) { return QJsonObject{{QStringLiteral("message"), text}}; };
    if (!pan && !kTypes.contains(type))
        return message(QStringLiteral("Invalid Plate Type."));
    Range range;
    range.cmf = cmf;
    range.type = type;
    QString lastShape;
    if (!SplitSerial(In(in, "serialBegin"), range.shape, range.first))
        return message(QStringLiteral("Serial Begin is not valid."));
    // Both ends need the same shape, because only then do their numbers lie on one scale. A single
    // plate, with equal ends, is allowed.
    if (!SplitSerial(In(in, "serialEnd"), lastShape, range.last) || lastShape != range.shape || range.last < range.first)
        return message(QStringLiteral("Serial End is not valid."));
    // Both ends belong to the range: 001 to 999 is 999 plates and passes, 000 to 999 is 1000 and
    // is refused.
    if (range.last - range.first + 1 > 999)
        return message(QStringLiteral("Please change Series, not allowed to generate more than 999 plates."));
    // Two ranges overlap when each begins no later than the other ends. With 100 to 199 held, 199
    // to 250 clashes and 200 to 250 does not. The same serials under another cmf, type or shape
    // are no conflict.
    for (const Range& held : std::as_const(m_ranges)) {
        if (held.cmf == range.cmf && held.type == range.type && held.shape == range.shape
            && held.first <= range.last && range.first <= held.last)
            return message(QStringLiteral("Inventory already exists"));
    }
    // Added only after all the checks, so a refused range does not block a later one.
    m_ranges.append(range);
    succeeded = true;
    return message(QStringLiteral("Successfully Inserted."));
}

QJsonObject SentrumSimulator::AnswerNmvtis(const QJsonObject& in, bool& succeeded, QJsonObject& extra)
{
    const QString vin = In(in, "vin").toUpper();
    // Only the length is tested here, so a VIN that AnswerVin would refuse for its characters
    // still gets a report.
    if (vin.size() != 17)
        return {{QStringLiteral("statusCode"), QStringLiteral("E001")},
                {QStringLiteral("errorText"), QStringLiteral("Invalid VIN.")}};
    // The first request for a VIN starts the report; the report is there from the next.
    if (!m_reportsPrepared.contains(vin)) {
        // The VIN stays in the set, so all later requests for it get the report. It is stored in
        // capitals, which makes the spelling of the request irrelevant.
        m_reportsPrepared.insert(vin);
        return {{QStringLiteral("statusCode"), QStringLiteral("D009")},
                {QStringLiteral("errorText"), QStringLiteral("The report is being prepared.")}};
    }
    succeeded = true;
    const QByteArray pdf = ReportPdf({QStringLiteral("Title history report (NMVTIS)"), QStringLiteral("VIN: ") + vin,
                                      QStringLiteral("Control: ") + In(in, "control"),
                                      QStringLiteral("No brands, no theft record, no junk or salvage record.")});
    // Base64, because a JSON string cannot carry the raw bytes of a PDF.
    extra.insert(QStringLiteral("reportPdf"), QString::fromLatin1(pdf.toBase64()));
    return {{QStringLiteral("statusCode"), QStringLiteral("0000")},
            {QStringLiteral("reportAddress"), QString()},
            {QStringLiteral("errorText"), QString()}};
}

QJsonObject SentrumSimulator::AnswerVin(const QJsonObject& in, bool& succeeded)
{
    const QString vin = In(in, "vin").toUpper();
    static const QRegularExpression kVinCharacters(QStringLiteral("^[A-HJ-NPR-Z0-9]{17}$"));
    if (!kVinCharacters.match(vin).hasMatch())
        return {{QStringLiteral("status"), QStringLiteral("INVALID VIN")},
                {QStringLiteral("errorCode"), QStringLiteral("10000000000000000000")},
                {QStringLiteral("errorText"), QStringLiteral("The VIN is not 17 valid characters.")}};
    // The first three characters identify the maker. When they are not in the table, the call ends
    // with succeeded still false.
    const auto maker = m_makers.constFind(vin.left(3));
    if (maker == m_makers.constEnd())
        return {{QStringLiteral("status"), QStringLiteral("INEFFECTIVE: maker not known")},
                {QStringLiteral("errorCode"), QStringLiteral("01000000000000000000")},
                {QStringLiteral("errorText"), QString()}};
    // Never empty here, because the pattern above has already excluded I, O and Q and fixed the
    // length at 17.
    const QString check = CheckDigit(vin);
    succeeded = true;
    // The parts are cut by position: 1HGCM82633A004352 gives model code CM8, series 26, year 2003
    // from the tenth character, plant A and serial 004352. The pattern admits U, Z and 0 in the
    // tenth position, and the year is then empty.
    return {
        {QStringLiteral("vehicleType"), maker->type},
        {QStringLiteral("make"), maker->make},
        {QStringLiteral("modelCode"), vin.mid(3, 3)},
        {QStringLiteral("seriesCode"), vin.mid(6, 2)},
        {QStringLiteral("modelName"), maker->make + QLatin1Char(' ') + vin.mid(3, 3)},
        {QStringLiteral("year"), ModelYear(vin.at(9))},
        {QStringLiteral("bodyCode"), maker->body},
        {QStringLiteral("doors"), maker->doors},
        {QStringLiteral("fuelCode"), maker->fuel},
        {QStringLiteral("cylinders"), maker->cylinders},
        {QStringLiteral("price"), maker->price},
        {QStringLiteral("wheels"), maker->wheels},
        {QStringLiteral("country"), maker->country},
        {QStringLiteral("plant"), QString(vin.at(10))},
        {QStringLiteral("serial"), vin.right(6)},
        {QStringLiteral("checkDigit"), check},
        {QStringLiteral("status"), QStringLiteral("SUCCESS")},
        // A wrong check digit decodes all the same, with the second error position set.
        {QStringLiteral("errorCode"), check == QString(vin.at(8)) ? QStringLiteral("00000000000000000000")
                                                                   : QStringLiteral("00100000000000000000")},
        {QStringLiteral("errorText"), QString()},
    };
}

QJsonObject SentrumSimulator::AnswerJex(const Document& request, bool& succeeded, QJsonObject& extra)
{
    const QString posting = request.whole.value(QStringLiteral("requestXml")).toString();
    // Only the first character that is not blank is tested; the XML is not parsed here or below.
    if (!posting.trimmed().startsWith(QLatin1Char('<')))
        return {{QStringLiteral("message"), QStringLiteral("The posting request is not an XML document.")}};
    // A ZZ dealer-management system's journal voucher gets that system's reply: saved with
    // its lines, or refused as fatal when it has none.
    if (posting.contains(QStringLiteral("<JournalVoucher"))) {
        // Counts occurrences in the text. The space after the name keeps a tag such as "<Lines>"
        // out, and it means that only lines with attributes are counted.
        const qsizetype lines = posting.count(QStringLiteral("<Line "));
        const QString body = lines > 0
                                 ? QStringLiteral("<Status>Success</Status><StatusCode></StatusCode>"
                                                  "<GenTransStatus>Saved %1 lines</GenTransStatus>")
                                       .arg(lines)
                                 : QStringLiteral("<Status>Failure</Status><StatusCode>500</StatusCode>"
                                                  "<GenTransStatus>The journal voucher has no lines</GenTransStatus>"
                                                  "<Severity>Fatal</Severity>");
        extra.insert(QStringLiteral("replyXml"), QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE GenJrnlReply>\n"
                                                                "<GenJrnlReply>%1</GenJrnlReply>\n")
                                                     .arg(body));
        // True for the fatal reply as well: the service did answer, and the failure is told inside
        // replyXml.
        succeeded = true;
        return {{QStringLiteral("message"), QString()}};
    }
    const qsizetype entries = posting.count(QStringLiteral("<Entry"));
    // The number is padded to six digits, so 1 gives JEX000001, and it goes up with each posting
    // that gets here. Journal vouchers have returned earlier and use none.
    const QString reference = QStringLiteral("JEX%1").arg(m_nextPosting++, 6, 10, QLatin1Char('0'));
    extra.insert(QStringLiteral("replyXml"),
                 QStringLiteral("<?xml version=\"1.0\"?>\n<PostingReply><Status>Accepted</Status><Reference>%1"
                                "</Reference><Entries>%2</Entries></PostingReply>\n")
                     .arg(reference)
                     .arg(entries));
    succeeded = true;
    return {{QStringLiteral("message"), QString()}};
}

QJsonObject SentrumSimulator::AnswerDvx(const QJsonObject& in, bool& succeeded, QJsonObject& extra)
{
    const QString kind = In(in, "numberKind");
    // The kind serves below as the key looked up in each deal, so only the two keys that identify
    // a deal are let through.
    if (kind != QLatin1String("StockNumber") && kind != QLatin1String("DealNumber"))
        return {{QStringLiteral("message"), QStringLiteral("Unknown number kind \"") + kind + QStringLiteral("\".")}};
    QJsonArray results;
    QJsonArray messages;
    // Empty parts are dropped, so "10001,,10002" asks for two deals. An empty list asks for none
    // and still succeeds, with both result arrays empty.
    const QStringList numbers = In(in, "numbers").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& raw : numbers) {
        const QString number = raw.trimmed();
        bool found = false;
        // The search does not stop at the first match, so deals sharing a number are all returned.
        for (const QMap<QString, QString>& deal : std::as_const(m_deals)) {
            if (deal.value(kind) != number)
                continue;
            QStringList items;
            for (auto it = deal.constBegin(); it != deal.constEnd(); ++it) {
                QString item = it.key() + QLatin1Char('=') + it.value();
                // An item with a comma, space or quote is put in quotes as a whole, key included,
                // with inner quotes doubled; otherwise a comma in a value would split it in the
                // joined line. BuyerAddress=14 HIGH ST becomes "BuyerAddress=14 HIGH ST".
                if (item.contains(QLatin1Char(',')) || item.contains(QLatin1Char(' ')) || item.contains(QLatin1Char('"')))
                    item = QLatin1Char('"') + item.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
                items.append(item);
            }
            results.append(items.join(QLatin1Char(',')));
            found = true;
        }
        if (!found)
            messages.append(QStringLiteral("%1 %2 was not found.").arg(kind, number));
    }
    extra.insert(QStringLiteral("resultList"), results);
    extra.insert(QStringLiteral("messages"), messages);
    // Numbers that were not found do not fail the call; each is reported in messages beside the
    // deals that were.
    succeeded = true;
    return {{QStringLiteral("message"), QString()}};
}

QJsonObject SentrumSimulator::AnswerDoc(const Document& request, bool& succeeded, QJsonObject& extra)
{
    const QJsonObject& in = request.fields;
    // Read directly because In gives an empty text for a JSON number. A missing operation becomes
    // -1 and ends in the last message below.
    const int operation = in.value(QStringLiteral("operation")).toInt(-1);
    QString bundle = In(in, "bundleId");
    auto message = [](const QString& text) { return QJsonObject{{QStringLiteral("message"), text}}; };
    switch (static_cast<DocOperation>(operation)) {
    case DocOperation::Upload: {
        const QJsonArray documents = request.whole.value(QStringLiteral("documents")).toArray();
        if (documents.isEmpty())
            return message(QStringLiteral("No documents to upload."));
        // The documents are decoded into a list of their own first, and the bundle is changed only
        // afterwards.
        QList<StoredDocument> stored;
        for (const QJsonValue& value : documents) {
            const QJsonObject document = value.toObject();
            stored.append({document.value(QStringLiteral("type")).toString(),
                           document.value(QStringLiteral("name")).toString(),
                           QByteArray::fromBase64(document.value(QStringLiteral("data")).toString().toLatin1())});
        }
        // An upload without an ID gets a new one, the number padded to eight digits: 1 gives
        // B00000001. An ID that is given but not yet known starts a bundle under that ID.
        if (bundle.isEmpty())
            bundle = QStringLiteral("B%1").arg(m_nextBundle++, 8, 10, QLatin1Char('0'));
        QList<StoredDocument>& held = m_bundles[bundle];
        for (const StoredDocument& document : std::as_const(stored)) {
            // A bundle holds one document of each type, so the older one is removed before the new
            // one goes to the end. When one upload has a type twice, the later document stays.
            held.erase(std::remove_if(held.begin(), held.end(),
                                      [&document](const StoredDocument& old) { return old.type == document.type; }),
                       held.end());
            held.append(document);
        }
        succeeded = true;
        QJsonObject fields = message(QString());
        fields.insert(QStringLiteral("bundleId"), bundle);
        return fields;
    }
    case DocOperation::Fetch: {
        const auto held = m_bundles.constFind(bundle);
        if (bundle.isEmpty() || held == m_bundles.constEnd())
            return message(QStringLiteral("Bundle ") + bundle + QStringLiteral(" was not found."));
        QJsonArray documents;
        QStringList types;
        QStringList names;
        // The documents and both lists are filled in the same pass, so the same position means the
        // same document in all three.
        for (const StoredDocument& document : *held) {
            documents.append(QJsonObject{{QStringLiteral("type"), document.type},
                                         {QStringLiteral("name"), document.name},
                                         {QStringLiteral("data"), QString::fromLatin1(document.data.toBase64())}});
            types.append(document.type);
            names.append(document.name);
        }
        extra.insert(QStringLiteral("documents"), documents);
        succeeded = true;
        QJsonObject fields = message(QString());
        fields.insert(QStringLiteral("documentTypes"), types.join(QLatin1Char(',')));
        fields.insert(QStringLiteral("fileNames"), names.join(QLatin1Char(',')));
        fields.insert(QStringLiteral("bundleId"), bundle);
        return fields;
    }
    case DocOperation::Clear:
        // The remove call reports whether the bundle existed, so clearing it a second time gives
        // the not-found message.
        if (!m_bundles.remove(bundle))
            return message(QStringLiteral("Bundle ") + bundle + QStringLiteral(" was not found."));
        succeeded = true;
        return message(QString());
    }
    return message(QStringLiteral("Unknown operation %1.").arg(operation));
}

} // namespace sentrum
