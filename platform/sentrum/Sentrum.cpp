/*
 * Client of a web service: it posts a request as a JSON document over HTTP, waits for the answer
 * and copies the results back into the request and, for some services, into files. The service
 * functions go through Exchange, which builds the document, has Post send it and checks the answer
 * before anything is stored; WriteOutputs then fills the request as the last step. Failures are
 * raised as SentrumError, so a request whose call raised keeps its former outputs. Settings, call
 * log, log sink and the in-process simulator live in one shared state, which has to be configured
 * with an address before the first call.
 */
#include "Sentrum.h"

#include "SentrumProtocol.h"
#include "SentrumSimulator.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace sentrum {

namespace {

// What outlives a single call. The simulator is owned here and stays until Reset.
struct ClientState {
    ClientSettings settings;
    QStringList log;
    std::function<void(const QString&)> sink;
    std::unique_ptr<SentrumSimulator> simulator;
};

// Built on first use and shared by all functions of the client; no lock guards it, so calls belong
// on one thread.
ClientState& State()
{
    static ClientState state;
    return state;
}

constexpr qsizetype kLogLimit = 1000;

// Keeps the latest kLogLimit lines: the 1001st line pushes out the first. The sink gets the line
// after it is stored and runs inside the call that logs.
void Log(const QString& line)
{
    ClientState& state = State();
    state.log.append(line);
    if (state.log.size() > kLogLimit)
        state.log.removeFirst();
    if (state.sink)
        state.sink(line);
}

// The address as it may be written down: without user information or query.
QString LoggableAddress(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// Appends the service's name to the configured path, adding the slash if it is missing: a path of
// "/api" and one of "/api/" give the same result. A query in the setting is dropped. Messages show
// the address through LoggableAddress, so a password in it does not reach the user's screen or the
// log; an address that does not parse is shown as "?".
QUrl ServiceUrl(Service service)
{
    const QString address = State().settings.address.trimmed();
    if (address.isEmpty())
        throw SentrumError(SentrumError::Kind::NoAddress,
                           QStringLiteral("No web-service address is set (setting Address of section WebService)."));
    QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw SentrumError(SentrumError::Kind::BadAddress,
                           QStringLiteral("The web-service address \"%1\" is not an http or https address.")
                               .arg(LoggableAddress(url).isEmpty() ? QStringLiteral("?") : LoggableAddress(url)));
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + ServiceName(service));
    url.setQuery(QString());
    return url;
}

// Posts the document and gives the answer's body; raises SentrumError when no answer of
// HTTP 200 within the time and the cap came.
QByteArray Post(Service service, const QByteArray& body)
{
    // A copy, because the event loop below can run code that calls Configure; the cap and the time
    // limit must stay the same for the whole call.
    const ClientSettings settings = State().settings;
    const QUrl url = ServiceUrl(service);
    const QString where = ServiceName(service) + QLatin1Char(' ') + LoggableAddress(url);

    QNetworkAccessManager manager;
    if (settings.proxyServer.isEmpty())
        manager.setProxy(QNetworkProxy::NoProxy);
    else
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, settings.proxyServer,
                                       static_cast<quint16>(settings.proxyPort), settings.proxyUser,
                                       settings.proxyPassword));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect is not followed: the document goes to the configured address only, and a 3xx
    // answer ends below as an HttpStatus error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // Declared after the manager, so the reply is destroyed first. The loop, declared later still,
    // is the context of the connections and takes them down before the flags they write to are
    // gone.
    std::unique_ptr<QNetworkReply> reply(manager.post(request, body));
    bool timedOut = false;
    bool tooLarge = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // The limit covers the whole exchange, not the pause between two packets. abort makes the
    // reply emit finished, which ends the loop.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // Aborts once at most; the flag keeps later size signals from aborting again.
    auto checkSize = [&](qint64 size) {
        if (size > settings.maxAnswerBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    };
    // Stops an oversized answer by its announced length, before the body is loaded. Without that
    // header the value is 0 and the check passes.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        checkSize(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    // Covers answers without an announced length: total is then -1, so the bytes received so far
    // are what counts.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64 total) { checkSize(std::max(received, total)); });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(std::max(1, settings.timeoutMs));
    // A reply that has already finished would not send the signal again, and the loop would sit
    // until the timer fired. User input is held back while waiting, but timers and other events
    // still run.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    // The two flags are tested before the reply's own state, because an aborted reply would
    // otherwise be taken for an unreachable service.
    if (tooLarge) {
        Log(where + QStringLiteral(": answer larger than the cap"));
        throw SentrumError(SentrumError::Kind::TooLarge,
                           QStringLiteral("The web service's answer is larger than %1 bytes; it was not read.")
                               .arg(settings.maxAnswerBytes));
    }
    if (timedOut) {
        Log(where + QStringLiteral(": no answer in time"));
        // Shown in seconds with up to three significant digits: 1500 ms reads "1.5".
        throw SentrumError(SentrumError::Kind::Timeout,
                           QStringLiteral("The web service did not answer within %1 seconds.")
                               .arg(QString::number(settings.timeoutMs / 1000.0, 'g', 3)));
    }
    // The attribute is missing, and the status 0, when no HTTP answer came at all.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0 || reply->error() == QNetworkReply::ConnectionRefusedError
        || reply->error() == QNetworkReply::HostNotFoundError) {
        Log(where + QStringLiteral(": not reached"));
        throw SentrumError(SentrumError::Kind::Unreachable,
                           QStringLiteral("The web service cannot be reached (%1).").arg(reply->errorString()));
    }
    if (status != 200) {
        Log(where + QStringLiteral(": HTTP %1").arg(status));
        throw SentrumError(SentrumError::Kind::HttpStatus,
                           QStringLiteral("The web service answered with the HTTP status %1.").arg(status));
    }
    // One byte more than allowed is asked for, to tell an exact fit from an overrun: with a cap of
    // 1000, a body of 1000 bytes passes and the 1001st byte raises TooLarge.
    QByteArray answer = reply->read(settings.maxAnswerBytes + 1);
    if (answer.size() > settings.maxAnswerBytes) {
        Log(where + QStringLiteral(": answer larger than the cap"));
        throw SentrumError(SentrumError::Kind::TooLarge,
                           QStringLiteral("The web service's answer is larger than %1 bytes; it was not read.")
                               .arg(settings.maxAnswerBytes));
    }
    Log(where + QStringLiteral(": answered, %1 bytes").arg(answer.size()));
    return answer;
}

// Does not return, so callers may go on as if the value they have just tested were good.
[[noreturn]] void Malformed()
{
    throw SentrumError(SentrumError::Kind::Malformed,
                       QStringLiteral("The web service's answer is not a document of the web-service protocol."));
}

// A file name handed over by the service or the program: one name, no folder.
bool IsPlainFileName(const QString& name)
{
    // Any ".." inside the name is refused too, so "A..PDF" fails although it holds no folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0)) && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1String(".."));
}

// QSaveFile writes to a temporary file and puts it in place at commit, so a failed write leaves an
// earlier file of that name as it was.
void WriteFile(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw SentrumError(SentrumError::Kind::LocalFile,
                           QStringLiteral("The file \"%1\" cannot be written.").arg(QDir::toNativeSeparators(path)));
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw SentrumError(SentrumError::Kind::LocalFile,
                           QStringLiteral("The file \"%1\" cannot be read.").arg(QDir::toNativeSeparators(path)));
    return file.readAll();
}

// Ends each line, the last one included, with CR LF; an element that is not a string becomes an
// empty line.
QByteArray Lines(const QJsonArray& lines)
{
    QByteArray text;
    for (const QJsonValue& line : lines)
        text += line.toString().toUtf8() + "\r\n";
    return text;
}

// Sends the request with the extra members and reads the answer; the request's outputs
// are written only once the whole answer has been checked.
Document Exchange(Request& request, const QJsonObject& extra = {})
{
    const QByteArray answer = Post(request.GetService(), BuildRequestDocument(request, extra));
    Document document;
    if (!ParseAnswerDocument(answer, request.GetService(), document))
        Malformed();
    // A field may be absent, but if present it must be a string; a JSON null is neither and makes
    // the answer malformed. Input fields that come back are held to the same rule.
    for (const FieldSlot& field : ServiceFields(request.GetService())) {
        const QJsonValue value = document.fields.value(QLatin1String(field.name));
        if (!value.isUndefined() && !value.isString())
            Malformed();
    }
    return document;
}

// An Out field the answer lacks is set to empty, so no value of an earlier call remains in it. A
// field that is neither In nor Out keeps its present value unless the answer brings a string.
void WriteOutputs(Request& request, const Document& document)
{
    for (const FieldSlot& field : ServiceFields(request.GetService())) {
        if (field.direction == Direction::In)
            continue;
        const QJsonValue value = document.fields.value(QLatin1String(field.name));
        if (field.direction == Direction::Out || value.isString())
            request.SetSlot(field.slot, value.toString());
    }
    request.SetSucceeded(document.succeeded);
}

} // namespace

// The text is kept as UTF-8, so what() has to be read back as UTF-8.
SentrumError::SentrumError(Kind kind, const QString& text) : std::runtime_error(text.toStdString()), m_kind(kind) {}

// Replaces all settings at once and takes the address as it is; only ConfigureFromSetting
// recognises the in-process address.
void Configure(const ClientSettings& settings)
{
    State().settings = settings;
}

ClientSettings CurrentSettings()
{
    return State().settings;
}

// Null until ConfigureFromSetting has started a simulator. The state keeps ownership, and the
// pointer is no longer valid after Reset.
SentrumSimulator* InProcessSimulator()
{
    return State().simulator.get();
}

// Changes the address and the time limit only; proxy and size cap carry over from the current
// settings. A time of zero or less means the default.
void ConfigureFromSetting(const QString& addressSetting, int timeoutMs)
{
    ClientState& state = State();
    ClientSettings settings = state.settings;
    settings.timeoutMs = timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs;
    if (addressSetting.trimmed().compare(QLatin1String(kInProcessAddress), Qt::CaseInsensitive) == 0) {
        // A running simulator is reused, so repeated configuration keeps the same one. If it
        // cannot listen it is dropped and the address stays empty, which makes the next call raise
        // NoAddress.
        if (!state.simulator) {
            auto simulator = std::make_unique<SentrumSimulator>();
            if (simulator->Listen(0))
                state.simulator = std::move(simulator);
        }
        settings.address = state.simulator ? state.simulator->Address() : QString();
    } else {
        settings.address = addressSetting.trimmed();
    }
    state.settings = settings;
}

void Authentication(Request& request)
{
    WriteOutputs(request, Exchange(request));
}

void NMVTIS(Request& request)
{
    const Document document = Exchange(request);
    const QJsonValue pdf = document.whole.value(QStringLiteral("reportPdf"));
    if (!pdf.isUndefined() && !pdf.isString())
        Malformed();
    // Written to the current folder before the outputs, so a report that cannot be saved raises
    // and the request is not marked as succeeded.
    if (pdf.isString())
        WriteFile(QDir::current().filePath(QStringLiteral("NMVTIS.PDF")), QByteArray::fromBase64(pdf.toString().toLatin1()));
    WriteOutputs(request, document);
}

void Vintelligence(Request& request)
{
    WriteOutputs(request, Exchange(request));
}

// Slot 20 names the file to post and slot 21 the file for the reply; with slot 21 empty the reply
// is dropped. The posting is read first, so an unreadable file raises before anything is sent. An
// error in writing the reply comes after the service has answered.
void JEXPostZnZ(Request& request)
{
    const QByteArray posting = ReadFile(request.Slot(20));
    const Document document = Exchange(request, {{QStringLiteral("requestXml"), QString::fromUtf8(posting)}});
    const QJsonValue reply = document.whole.value(QStringLiteral("replyXml"));
    if (!reply.isUndefined() && !reply.isString())
        Malformed();
    if (reply.isString() && !request.Slot(21).isEmpty())
        WriteFile(request.Slot(21), reply.toString().toUtf8());
    WriteOutputs(request, document);
}

void DVXDealImport(Request& request)
{
    const Document document = Exchange(request);
    const QJsonValue results = document.whole.value(QStringLiteral("resultList"));
    const QJsonValue messages = document.whole.value(QStringLiteral("messages"));
    // Both lists are checked before either file is written, so a malformed answer leaves no file
    // behind.
    if ((!results.isUndefined() && !results.isArray()) || (!messages.isUndefined() && !messages.isArray()))
        Malformed();
    if (!results.toArray().isEmpty())
        WriteFile(QDir::current().filePath(QStringLiteral("RESULTLIST.TXT")), Lines(results.toArray()));
    if (!messages.toArray().isEmpty())
        WriteFile(QDir::current().filePath(QStringLiteral("DVXMESSAGE.TXT")), Lines(messages.toArray()));
    WriteOutputs(request, document);
}

// Slots 21 and 22 hold comma-separated types and names, slot 23 the folder. An upload reads its
// files from that folder into the document, a fetch stores the returned ones there; other
// operations send the plain request.
void DocImageService(Request& request)
{
    const QString folder = request.Slot(23);
    QJsonObject extra;
    if (request.Operation() == static_cast<quint8>(DocOperation::Upload)) {
        const QStringList types = request.Slot(21).split(QLatin1Char(','));
        const QStringList names = request.Slot(22).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QJsonArray documents;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString name = names.at(i).trimmed();
            if (!IsPlainFileName(name))
                throw SentrumError(SentrumError::Kind::LocalFile,
                                   QStringLiteral("\"%1\" is not the name of a document file.").arg(name));
            // value(i) gives an empty type when the list of types is shorter: types "1,2" with
            // three names send the third without a type. All files are read before the post, so
            // one that is missing stops the whole upload.
            documents.append(QJsonObject{
                {QStringLiteral("type"), types.value(i).trimmed()},
                {QStringLiteral("name"), name},
                {QStringLiteral("data"), QString::fromLatin1(ReadFile(QDir(folder).filePath(name)).toBase64())}});
        }
        extra.insert(QStringLiteral("documents"), documents);
    }
    const Document document = Exchange(request, extra);
    if (request.Operation() == static_cast<quint8>(DocOperation::Fetch) && document.succeeded) {
        const QJsonValue documents = document.whole.value(QStringLiteral("documents"));
        if (!documents.isArray())
            Malformed();
        // Collected first and written afterwards: a bad name in the last document must stop the
        // call before the first file is on disk.
        QList<std::pair<QString, QByteArray>> files;
        for (const QJsonValue& value : documents.toArray()) {
            const QString name = value.toObject().value(QStringLiteral("name")).toString();
            if (!IsPlainFileName(name))
                Malformed();
            files.append({name, QByteArray::fromBase64(value.toObject().value(QStringLiteral("data")).toString().toLatin1())});
        }
        // An empty list is a valid answer and makes no folder.
        if (!files.isEmpty() && !QDir().mkpath(folder))
            throw SentrumError(SentrumError::Kind::LocalFile,
                               QStringLiteral("The folder \"%1\" cannot be made.").arg(QDir::toNativeSeparators(folder)));
        for (const auto& [name, data] : files)
            WriteFile(QDir(folder).filePath(name), data);
    }
    WriteOutputs(request, document);
}

QStringList CallLog()
{
    return State().log;
}

// Drops the stored lines only; the sink stays connected.
void ClearCallLog()
{
    State().log.clear();
}

// An empty function switches the sink off; Log tests for it before calling.
void SetLogSink(std::function<void(const QString&)> sink)
{
    State().sink = std::move(sink);
}

// Back to the state before the first configuration. The simulator is destroyed too, so the client
// needs a new address before the next call.
void Reset()
{
    ClientState& state = State();
    state.settings = ClientSettings();
    state.log.clear();
    state.sink = nullptr;
    state.simulator.reset();
}

} // namespace sentrum
