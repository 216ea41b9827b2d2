#pragma once
// The web-service simulator: answers the six services of the protocol (README.md) over
// HTTP on a loopback port, from data of its own:
// - Authentication: registers plate and decal ranges per CMF and inventory type and
//   refuses a bad type, bad serials, more than 999 plates and a range that overlaps one
//   it holds;
// - NMVTIS: a title-history report (a small PDF) for a 17-character VIN; the first
//   request for a VIN answers status "D009" (report being prepared), the next one the
//   report;
// - Vintelligence: decodes a VIN from the VIN itself (model year, check digit, serial)
//   and the shipped table of makers (VinMakers.txt); a maker it does not know answers
//   "INEFFECTIVE";
// - JEXPostZnZ: accepts a posting request document and answers a reply document;
// - DVXDealImport: the deals it holds, by deal or stock number;
// - DocImageService: a document-image store by bundle (upload, fetch, clear).
// Every service but Authentication and NMVTIS wants CMF, user ID, product code and
// jurisdiction; a request without them is refused with the service's authentication
// message. A ticket marked expired gets the service's expired-ticket message.
//
// Tests script the next answers of a service (a message, no answer at all, bytes that
// are not the protocol, an oversized answer, an HTTP error) and read what it received.

#include "SentrumProtocol.h"
#include "SentrumRequest.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <deque>

class QTcpServer;
class QTcpSocket;

namespace sentrum {

struct ScriptedAnswer {
    enum class Kind {
        Fields,    // the given answer fields and succeeded flag (the service does nothing)
        Hold,      // no answer: the connection stays open and silent
        Raw,       // these bytes as the answer's body (HTTP 200)
        Huge,      // a body of `size` bytes
        HttpError, // this HTTP status with an empty body
    };
    Kind kind = Kind::Fields;
    bool succeeded = false;
    QJsonObject fields;
    QByteArray body;
    qint64 size = 0;
    int status = 500;

    static ScriptedAnswer Message(const QString& field, const QString& text, bool succeeded = false);
    static ScriptedAnswer Hold();
    static ScriptedAnswer Raw(const QByteArray& body);
    static ScriptedAnswer Huge(qint64 size);
    static ScriptedAnswer HttpError(int status);
};

struct ReceivedCall {
    Service service;
    QJsonObject fields;
};

// One stored document image.
struct StoredDocument {
    QString type;
    QString name;
    QByteArray data;
};

class SentrumSimulator : public QObject {
public:
    explicit SentrumSimulator(QObject* parent = nullptr);
    ~SentrumSimulator() override;

    // Listens on 127.0.0.1 (port 0: a free port); false with ErrorText when it cannot.
    bool Listen(quint16 port = 0);
    quint16 Port() const;
    // "http://127.0.0.1:<port>"
    QString Address() const;
    QString ErrorText() const { return m_errorText; }

    // The next answer of the service (queued, in order) instead of its own.
    void Script(Service service, const ScriptedAnswer& answer);
    // Drops every answer still queued (one a client gave up on before it was asked).
    void ClearScript() { m_script.clear(); }
    // Requests with this ticket get the service's expired-ticket message.
    void ExpireTicket(const QString& ticket) { m_expiredTickets.insert(ticket); }

    const QList<ReceivedCall>& Received() const { return m_received; }
    int CallCount(Service service) const;
    void ClearReceived() { m_received.clear(); }

    // The data.
    void AddDeal(const QMap<QString, QString>& deal) { m_deals.append(deal); }
    const QHash<QString, QList<StoredDocument>>& Bundles() const { return m_bundles; }

    // The answer document of one request document, as the service gives it (no script).
    QByteArray AnswerFor(const QByteArray& requestBody);

    // The largest request body it reads.
    static constexpr qint64 kMaxRequestBytes = 128LL * 1024 * 1024;

private:
    struct Range {
        QString cmf;
        QString type;
        QString shape; // of the serials: "n" a digit, "a" a letter
        qint64 first = 0;
        qint64 last = 0;
    };
    struct Maker {
        QString make, type, country, body, fuel, cylinders, doors, wheels, price;
    };

    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    void Respond(QTcpSocket* socket, int status, const QByteArray& body, qint64 declaredLength = -1);
    void Handle(QTcpSocket* socket, const QByteArray& path, const QByteArray& body);

    QJsonObject ServiceAnswer(const Document& request, bool& succeeded);
    QJsonObject AnswerAuthentication(const QJsonObject& in, bool& succeeded);
    QJsonObject AnswerNmvtis(const QJsonObject& in, bool& succeeded, QJsonObject& extra);
    QJsonObject AnswerVin(const QJsonObject& in, bool& succeeded);
    QJsonObject AnswerJex(const Document& request, bool& succeeded, QJsonObject& extra);
    QJsonObject AnswerDvx(const QJsonObject& in, bool& succeeded, QJsonObject& extra);
    QJsonObject AnswerDoc(const Document& request, bool& succeeded, QJsonObject& extra);
    // The refusal of a request without credentials or with an expired ticket; an empty
    // object when the request may go on.
    QJsonObject CredentialRefusal(Service service, const QJsonObject& in, bool& refused) const;
    void LoadMakers();

    QTcpServer* m_server = nullptr;
    QString m_errorText;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QHash<int, std::deque<ScriptedAnswer>> m_script;
    QSet<QString> m_expiredTickets;
    QList<ReceivedCall> m_received;

    QList<Range> m_ranges;
    QSet<QString> m_reportsPrepared;
    QHash<QString, Maker> m_makers;
    QList<QMap<QString, QString>> m_deals;
    QHash<QString, QList<StoredDocument>> m_bundles;
    int m_nextBundle = 1;
    int m_nextPosting = 1;
};

// The simulator started inside this process by ConfigureFromSetting; null when none.
SentrumSimulator* InProcessSimulator();

} // namespace sentrum
