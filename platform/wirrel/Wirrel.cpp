/*
 * Implements the library's free functions over one process-wide state. A call is logged, its texts
 * are cut to the short-text limit, and host work goes through Link(), which picks the TCP link
 * when one is set and the built-in simulator otherwise. Initialising the terminal clears the
 * sign-on, and a successful pre-authentication fills it for the later user, token and password
 * calls. Accounting, socket scripts and the region, jurisdiction and CMF settings come from the
 * built-in simulator even while a TCP host is in use.
 */
#include "Wirrel.h"

#include "Windows1252.h"
#include "TcpHostLink.h"
#include "DmsSocket.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QHostAddress>
#include <QSysInfo>
#include <QUuid>
#include <memory>
#include <optional>

namespace wirrel {
namespace {

// What the library tells the user when the host cannot be reached or does not answer.
const QString kCommunicationsFailureText = QStringLiteral("Communications failure.");

// Everything the library keeps between calls.
struct LibraryState {
    QString companyCode;
    QString applicationId;
    QString configPath;
    // Set and cleared together with signedOnCompany; empty means that nobody is signed on.
    std::optional<AcceptedUser> accepted;
    // The company the accepted user signed on for.
    QString signedOnCompany;
    // Can be empty while a user is signed on, since WirrelClearToken drops it alone.
    QString token;
    HostSimulator simulator;
    // Null means that the built-in simulator answers.
    std::shared_ptr<TcpHostLink> tcp;
    QString tcpAddress;
    // Kept here as well as in the link, so that a link created later starts with the same check.
    TcpHostLink::AbortCheck abortCheck;
    QList<WirrelCall> log;
    // Takes precedence over libraryWindow; when both are empty, the text is dropped.
    WindowHandler windowHandler;
    // The program's windows of the library; Reset keeps them.
    WindowHandler libraryWindow;
    PasswordWindow passwordWindow;
    // True after a scripted open that succeeded. WirrelSocketOpen closes dmsSocket before setting
    // this, and clears it before a real open, so the two are not open together.
    bool socketOpen = false;
    // The real socket to a DMS on this machine, when the open was not scripted.
    DmsSocket dmsSocket;
};

// The state is built on the first call, so code running during static initialisation can use it
// too.
LibraryState& State()
{
    static LibraryState state;
    return state;
}

// The host of one call. A TCP link stays alive until the call that waits on it has
// returned, even when the host is switched meanwhile.
class CallLink {
public:
    CallLink() : m_tcp(State().tcp) {}
    HostLink* operator->() const
    {
        if (m_tcp)
            return m_tcp.get();
        return &State().simulator;
    }

private:
    std::shared_ptr<TcpHostLink> m_tcp;
};

// In Link()->Call(...) the temporary lives until the full expression ends, which keeps its shared
// pointer, and so the TCP link, alive through the nested event loop of the wait.
CallLink Link()
{
    return CallLink();
}

// Longer text is cut silently. Besides arguments, this is applied to most texts handed back, so
// callers meet the same limit both ways.
QString Short(const QString& text)
{
    return text.left(kShortTextMax);
}

// The mask has a fixed length, so the log does not give away how long the password is; an empty
// password stays recognisable as empty.
QString Masked(const QString& password)
{
    return password.isEmpty() ? QString() : QStringLiteral("********");
}

// At kCallLogLimit the oldest entry makes room for the new one, so the log stays bounded in a long
// run.
void Record(const char* name, const QStringList& arguments = {}, const QByteArray& request = {})
{
    QList<WirrelCall>& log = State().log;
    if (log.size() >= kCallLogLimit)
        log.removeFirst();
    log.append(WirrelCall{QString::fromLatin1(name), arguments, request});
}

void ShowWindow(const QString& window, const QString& text)
{
    const LibraryState& state = State();
    if (state.windowHandler)
        state.windowHandler(window, text);
    else if (state.libraryWindow)
        state.libraryWindow(window, text);
}

// hostsim.ini in the folder, its name matched case-insensitively.
QString ConfigPathIn(QString folder)
{
    // "C:\Kelb" becomes "C:/Kelb/". An empty folder stays empty, so the current directory is
    // searched and the result is a bare file name.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    const QString name = QStringLiteral("hostsim.ini");
    const QStringList files = QDir(folder.isEmpty() ? QStringLiteral(".") : folder).entryList(QDir::Files);
    for (const QString& file : files) {
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return folder + file;
    }
    // Without a match the lower-case name is returned, so there is still a path to try and for
    // WirrelConfiguration to show.
    return folder + name;
}

// "host:port" of a loopback address; false for anything else.
bool UseTcpHostText(const QString& text)
{
    // Splitting at the last colon keeps IPv6 text whole: "::1:5000" gives "::1" and 5000. Text
    // with no colon, or with one at the very start, leaves the port at 0 and is turned down.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const uint port = colon > 0 ? text.mid(colon + 1).toUInt(&portOk) : 0;
    if (!portOk || port == 0 || port > 65535)
        return false;
    return UseTcpHost(text.left(colon), static_cast<quint16>(port));
}

// These scripts belong to the built-in simulator, so scripted accounting and socket answers also
// apply while a TCP host is set.
ServiceScript& Services()
{
    return State().simulator.Services();
}

// Writes a fetched file whole or not at all; false when the path cannot be written.
bool WriteLocalFile(const QString& path, const QByteArray& content)
{
    if (path.trimmed().isEmpty())
        return false;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves an
    // existing file as it was. commit also reports a write that failed earlier, which is why the
    // result of write is not looked at.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

// An accounting call's scripted answer (the table's bytes go to tableFile when one is
// fetched and the call is done); without one the simulator's accounting host answers.
int AcctAnswer(const char* callName, const QString& tableFile, QString& errorText, int errorTextSize,
               const std::function<int(QString&)>& standing)
{
    // A negative size becomes 0 and yields an empty text; a size above kShortTextMax is lowered to
    // it.
    const int size = qBound(0, errorTextSize, kShortTextMax);
    ServiceAnswer answer;
    if (!Services().Take(QString::fromLatin1(callName), answer)) {
        QString text;
        // standing runs in this branch alone, so a scripted answer leaves the accounting host
        // untouched.
        const int result = standing(text);
        errorText = text.left(size);
        return result;
    }
    errorText = answer.text.left(size);
    // Callers that fetch no table pass an empty tableFile and skip the write. A scripted code
    // above 0 writes nothing; a code of 0 or less turns into kAcctProcessingError when the file
    // cannot be written.
    if (answer.code <= 0 && !tableFile.isEmpty() && !WriteLocalFile(tableFile, answer.content)) {
        errorText = QStringLiteral("Unable to write ").append(tableFile).left(size);
        return kAcctProcessingError;
    }
    return answer.code;
}

AccountingHost& Accounting()
{
    return State().simulator.Accounting();
}

} // namespace

QList<WirrelCall> CallLog()
{
    return State().log;
}

void ClearCallLog()
{
    State().log.clear();
}

HostSimulator& Simulator()
{
    return State().simulator;
}

bool UseTcpHost(const QString& host, quint16 port, int timeoutMs)
{
    // QHostAddress parses numeric addresses and resolves no names, so "localhost" is mapped by
    // hand and any other name ends up null and refused.
    QHostAddress address(host);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    if (address.isNull() || !address.isLoopback() || port == 0)
        return false;
    LibraryState& state = State();
    // The new link replaces the old one, but a call still waiting on the old one holds its own
    // reference. A timeout of 0 or less becomes kHostTimeoutMs.
    state.tcp = std::make_shared<TcpHostLink>(address, port, timeoutMs > 0 ? timeoutMs : kHostTimeoutMs);
    state.tcp->SetAbortCheck(state.abortCheck);
    state.tcpAddress = address.toString() + QLatin1Char(':') + QString::number(port);
    return true;
}

// The simulator resumes with the session, script and users it had; switching hosts does not reset
// it.
void UseInProcessHost()
{
    State().tcp.reset();
    State().tcpAddress.clear();
}

bool UsesTcpHost()
{
    return State().tcp != nullptr;
}

void SetAbortCheck(AbortCheck check)
{
    LibraryState& state = State();
    state.abortCheck = std::move(check);
    // A wait already running on this link asks the new check at its next poll, but whether it lets
    // user input through was settled when that wait began.
    if (state.tcp)
        state.tcp->SetAbortCheck(state.abortCheck);
}

AbortCheck CurrentAbortCheck()
{
    return State().abortCheck;
}

void SetWindowHandler(WindowHandler handler)
{
    State().windowHandler = std::move(handler);
}

// Both survive Reset, so a program can install them once at start.
void SetLibraryWindows(WindowHandler show, PasswordWindow askPassword)
{
    State().libraryWindow = std::move(show);
    State().passwordWindow = std::move(askPassword);
}

// Returns to the built-in host with no sign-on, log, window handler or abort check. The
// configuration path is empty afterwards until the terminal is initialised again.
void Reset()
{
    LibraryState& state = State();
    state.companyCode.clear();
    state.applicationId.clear();
    state.configPath.clear();
    state.accepted.reset();
    state.signedOnCompany.clear();
    state.token.clear();
    state.simulator.Reset();
    UseInProcessHost();
    state.log.clear();
    state.windowHandler = nullptr;
    state.abortCheck = nullptr;
    state.socketOpen = false;
    state.dmsSocket.Close();
}

} // namespace wirrel

using namespace wirrel;

void WirrelInitTerminal2(const QString& companyCode, const QString& applicationId,
                         const QString& registryKey, const QString& folder,
                         const QString& reserved1, const QString& reserved2)
{
    Record("WirrelInitTerminal2", {Short(companyCode), Short(applicationId), Short(registryKey),
                                   Short(folder), Short(reserved1), Short(reserved2)});
    LibraryState& state = State();
    state.companyCode = Short(companyCode);
    state.applicationId = Short(applicationId);
    const QString configured = qEnvironmentVariable("KELB_HOSTSIM_CONFIG");
    // KELB_HOSTSIM_CONFIG, when set, names the file itself and is used as given; the folder
    // argument then plays no part.
    state.configPath = configured.isEmpty() ? ConfigPathIn(Short(folder)) : configured;
    // A new initialisation signs the user off, so a logon must follow it before names or tokens
    // are available. The call log is kept.
    state.accepted.reset();
    state.signedOnCompany.clear();
    state.token.clear();
    // The file is loaded even when a TCP host will answer, because region, jurisdiction and CMF
    // are read from it in both cases.
    state.simulator.LoadConfig(state.configPath);

    const QString address = qEnvironmentVariable("KELB_HOST_ADDRESS").trimmed();
    // An unset or blank variable leaves the current choice of host alone, so a link set earlier
    // with UseTcpHost stays in use.
    if (!address.isEmpty() && !UseTcpHostText(address))
        qWarning("KELB_HOST_ADDRESS is not a loopback host:port; the built-in host simulator answers.");
}

// Leaves just a log entry: no state changes and the host is not asked.
void WirrelEnableAutoAuthentication()
{
    Record("WirrelEnableAutoAuthentication");
}

void WirrelUpdateComplete()
{
    Record("WirrelUpdateComplete");
}

// The user stays signed on; WirrelGetToken then gives an empty token until the next accepted
// logon.
void WirrelClearToken()
{
    Record("WirrelClearToken");
    State().token.clear();
}

bool WirrelPreAuthenticate(const QString& companyCode, const QString& userId,
                           const QString& password, const QString& applicationId,
                           const QString& registryKey, const QString& reserved1,
                           const QString& reserved2, const QString& reserved3)
{
    const QString company = Short(companyCode);
    const QString user = Short(userId);
    const QString secret = Short(password);
    Record("WirrelPreAuthenticate", {company, user, Masked(secret), Short(applicationId),
                                     Short(registryKey), Short(reserved1), Short(reserved2),
                                     Short(reserved3)});
    LibraryState& state = State();
    AcceptedUser accepted;
    QString refusal;
    // The host is asked before any state changes, since a Busy answer has to leave the current
    // sign-on intact.
    const Authentication answer = Link()->PreAuthenticate(company, user, secret, accepted, refusal);
    // A call made while another waits asked nothing and changes nothing.
    if (answer == Authentication::Busy)
        return false;
    // Every other answer signs off the earlier user, so a refused, failed or cancelled logon
    // leaves nobody signed on. It happens before a window is shown, so a handler that asks for the
    // user finds none.
    state.accepted.reset();
    state.signedOnCompany.clear();
    state.token.clear();
    switch (answer) {
    case Authentication::Accepted:
        break;
    case Authentication::Refused:
        // The host says why; the caller only learns that the logon was refused.
        ShowWindow(QStringLiteral("WirrelPreAuthenticate"), refusal.isEmpty() ? HostSimulator::kRefusalText : refusal);
        return false;
    case Authentication::LinkFailed:
        ShowWindow(QStringLiteral("WirrelPreAuthenticate"), kCommunicationsFailureText);
        return false;
    // A user who cancelled needs no message. Busy has already returned above and is listed to keep
    // the switch complete.
    case Authentication::Aborted:
    case Authentication::Busy:
        return false;
    }
    state.accepted = accepted;
    state.signedOnCompany = company;
    // Each accepted logon gets a new random token: 36 upper-case characters with hyphens and no
    // braces.
    state.token = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return true;
}

// Empty without a signed-on user. After a successful password change it gives the new password,
// because the update stores it in accepted.
void WirrelGetLastPassword(QString& password)
{
    Record("WirrelGetLastPassword");
    const auto& accepted = State().accepted;
    password = accepted ? Short(accepted->lastPassword) : QString();
}

void WirrelGetUserName(QString& userName)
{
    Record("WirrelGetUserName");
    const auto& accepted = State().accepted;
    userName = accepted ? Short(accepted->userName) : QString();
}

void WirrelGetToken(const QString& companyCode, const QString& applicationId,
                    const QString& userId, QString& token)
{
    Record("WirrelGetToken", {Short(companyCode), Short(applicationId), Short(userId)});
    const LibraryState& state = State();
    // The user id alone decides, without regard to case, so "mary" gets the token of "MARY".
    // Company and application are logged but not compared.
    const bool sameUser = state.accepted
        && state.accepted->userId.compare(Short(userId), Qt::CaseInsensitive) == 0;
    token = sameUser ? state.token : QString();
}

void WirrelGetRegion(QString& region)
{
    Record("WirrelGetRegion");
    region = Short(State().simulator.Config().Region());
}

void WirrelConfiguration()
{
    Record("WirrelConfiguration");
    const LibraryState& state = State();
    const QString host = state.tcp
        ? QStringLiteral("Host: KELB host simulator program at %1").arg(state.tcpAddress)
        : QStringLiteral("Host: built-in KELB host simulator");
    ShowWindow(QStringLiteral("WirrelConfiguration"),
               host + QStringLiteral("\nConfiguration file: ") + state.configPath);
}

void WirrelAbout()
{
    Record("WirrelAbout");
    ShowWindow(QStringLiteral("WirrelAbout"),
               QStringLiteral("KELB host communications with the KELB host simulator."));
}

void WirrelViewMsg()
{
    Record("WirrelViewMsg");
    // Taking the messages clears them at the simulator. A TCP failure also gives an empty text, so
    // it shows as "No messages."
    const QString text = Link()->TakeMessages();
    ShowWindow(QStringLiteral("WirrelViewMsg"),
               text.isEmpty() ? QStringLiteral("No messages.") : text);
}

void WirrelViewLog()
{
    Record("WirrelViewLog");
    // The newest calls, one per line (passwords are masked in the log).
    constexpr qsizetype kShown = 20;
    const QList<WirrelCall>& log = State().log;
    QStringList lines;
    // With 25 entries the loop starts at index 5 and shows the last 20; with 7, qMax lifts the
    // negative start to 0. This call was recorded first, so it is the last line shown.
    for (qsizetype i = qMax<qsizetype>(0, log.size() - kShown); i < log.size(); ++i)
        lines.append(log.at(i).name + QLatin1Char('(') + log.at(i).arguments.join(QStringLiteral(", "))
                     + QLatin1Char(')'));
    ShowWindow(QStringLiteral("WirrelViewLog"), lines.join(QLatin1Char('\n')));
}

bool WirrelMessagePending()
{
    Record("WirrelMessagePending");
    return Link()->MessagePending();
}

int WirrelKelbHostUpdatePw(const QString& companyCode, const QString& applicationId,
                           const QString& reserved)
{
    const QString company = Short(companyCode);
    const QString application = Short(applicationId);
    Record("WirrelKelbHostUpdatePw", {company, application, Short(reserved)});
    const LibraryState& state = State();
    // Only the user signed on for the company has a password to change.
    if (!state.accepted || state.signedOnCompany.compare(company, Qt::CaseInsensitive) != 0)
        return kNotSignedOn;
    // The library asks for the passwords in its own window; without one there is nobody
    // to ask.
    if (!state.passwordWindow)
        return kUserAborted;
    // The window may run the callback once per try, so it captures company and application by
    // value and looks up the host anew each time.
    return state.passwordWindow(
        [company, application](const QString& oldPassword, const QString& newPassword, QString& refusal) {
            // The passwords go to the host without being logged. The sign-on is tested again after
            // the call because a TCP wait runs events, and one of them may have reset the state.
            const int result =
                Link()->UpdatePassword(company, application, Short(oldPassword), Short(newPassword), refusal);
            // The host's current password is the new one from now on.
            if (result == kPasswordUpdated && State().accepted)
                State().accepted->lastPassword = Short(newPassword);
            return result;
        });
}

int WirrelKelbHostOpen(int reserved, QString& userId, const QString& applicationId)
{
    // userId goes in and comes out: it is cut before the host sees it, and again because the host
    // may have replaced it.
    userId = Short(userId);
    Record("WirrelKelbHostOpen", {QString::number(reserved), userId, Short(applicationId)});
    const int result = Link()->Open(userId);
    userId = Short(userId);
    return result;
}

// Sends the first length bytes of buffer and writes the answer back into the same buffer. A code
// other than kReply and kHostText leaves length unchanged and the buffer's contents as sized for
// the request.
int WirrelKelbHostSendRcv(QByteArray& buffer, quint16& length, const QString& companyCode,
                          const QString& terminalCode)
{
    // Bringing the buffer to exactly kBufferSize first keeps the fixed offsets used below inside
    // it.
    if (buffer.size() < kBufferSize)
        buffer.append(QByteArray(kBufferSize - buffer.size(), '\0'));
    else if (buffer.size() > kBufferSize)
        buffer.truncate(kBufferSize);
    const QString company = Short(companyCode);
    const QString terminal = Short(terminalCode);
    // A length beyond the buffer is limited to kBufferSize for sending, while the log shows the
    // length the caller gave.
    const QByteArray request = buffer.left(qMin<int>(length, kBufferSize));
    Record("WirrelKelbHostSendRcv", {QString::number(length), company, terminal}, request);

    HostAnswer answer;
    const int result = Link()->SendRcv(request, company, terminal, answer);
    if (result == kReply) {
        const QByteArray reply = answer.reply.left(kBufferSize);
        buffer.replace(0, reply.size(), reply);
        // The rest is zeroed so that no request bytes remain behind a shorter reply: a 10-byte
        // reply fills bytes 0 to 9, zeros follow, and length becomes 10.
        buffer.replace(reply.size(), kBufferSize - reply.size(),
                       QByteArray(kBufferSize - reply.size(), '\0'));
        length = static_cast<quint16>(reply.size());
    } else if (result == kHostText) {
        // Room for the zero after the text.
        const QByteArray text =
            EncodeWindows1252(answer.hostText).left(kBufferSize - kHostTextOffset - 1);
        // Bytes before kHostTextOffset keep the request's contents. length counts them and the
        // text but not the closing zero, so a 5-byte text gives kHostTextOffset + 5.
        buffer.replace(kHostTextOffset, text.size(), text);
        buffer[kHostTextOffset + text.size()] = '\0';
        length = static_cast<quint16>(kHostTextOffset + text.size());
    }
    return result;
}

void WirrelKelbHostClose()
{
    Record("WirrelKelbHostClose");
    Link()->Close();
}

// Ends both kinds of connection, the scripted flag and the real socket, so the caller need not
// know which one was open.
void WirrelSocketClose()
{
    Record("WirrelSocketClose");
    State().socketOpen = false;
    State().dmsSocket.Close();
}

void WirrelGetCMF(QString& cmf)
{
    Record("WirrelGetCMF");
    const LibraryState& state = State();
    // The host's own setting, else the terminal's company; a terminal started before its
    // dealership was entered knows its customer number once a user signed on for it.
    QString value = state.simulator.Config().Cmf();
    if (value.isEmpty())
        value = state.companyCode;
    if (value.isEmpty())
        value = state.signedOnCompany;
    cmf = Short(value);
}

void WirrelGetJurisdiction(QString& jurisdiction)
{
    Record("WirrelGetJurisdiction");
    jurisdiction = Short(State().simulator.Config().Jurisdiction());
}

void WirrelPCID(QString& pcId)
{
    Record("WirrelPCID");
    pcId = Short(QSysInfo::machineHostName());
}

// No proxy is offered: this call and the next two empty the caller's text, so an old value cannot
// pass for a setting.
void WirrelGetProxyServer(QString& server)
{
    Record("WirrelGetProxyServer");
    server.clear();
}

void WirrelGetProxyUser(QString& user)
{
    Record("WirrelGetProxyUser");
    user.clear();
}

void WirrelGetProxyPassword(QString& password)
{
    Record("WirrelGetProxyPassword");
    password.clear();
}

bool WirrelGetUseProxyServer()
{
    Record("WirrelGetUseProxyServer");
    return false;
}

int WirrelGetProxyPort()
{
    Record("WirrelGetProxyPort");
    return 0;
}

QString WirrelGetTicket(const QString& ticketName)
{
    const QString name = Short(ticketName);
    Record("WirrelGetTicket", {name});
    return Short(Link()->Ticket(name));
}

// fetchedPath is the sole sign of success: it stays empty unless the fetch and the local write
// both worked.
void WirrelGetFile(const QString& sourceUrl, const QString& localPath, QString& fetchedPath)
{
    Record("WirrelGetFile", {Short(sourceUrl), Short(localPath)});
    fetchedPath.clear();
    QByteArray content;
    if (Link()->FetchFile(Short(sourceUrl), content) && WriteLocalFile(Short(localPath), content))
        fetchedPath = Short(localPath);
}

void WirrelGetFileDateTimeString(const QString& sourceUrl, QString& dateTime)
{
    Record("WirrelGetFileDateTimeString", {Short(sourceUrl)});
    dateTime = Short(Link()->FileDateTime(Short(sourceUrl)));
}

int WirrelGetRemoteFile(const QString& companyCode, const QString& fileName,
                        const QString& localPath)
{
    Record("WirrelGetRemoteFile", {Short(companyCode), Short(fileName), Short(localPath)});
    QByteArray content;
    const int code = Link()->FetchRemoteFile(Short(companyCode), Short(fileName), content);
    // A file that could not be written was not fetched, whatever the host said.
    if (code == kRemoteFileFetched && !WriteLocalFile(Short(localPath), content))
        return kRemoteFileNotFound;
    return code;
}

int WirrelSendAcctTable(const QString& companyCode, const QString& tableName,
                        const QString& filePath, QString& errorText, int errorTextSize)
{
    Record("WirrelSendAcctTable", {Short(companyCode), Short(tableName), Short(filePath),
                                   QString::number(errorTextSize)});
    // The empty table file tells AcctAnswer that a scripted answer has no bytes to store, since
    // the table travels to the host.
    return AcctAnswer("WirrelSendAcctTable", QString(), errorText, errorTextSize, [&](QString& text) {
        return Accounting().SendTable(Short(companyCode), Short(tableName), Short(filePath), text);
    });
}

int WirrelGetAcctTable(const QString& companyCode, const QString& tableName,
                       const QString& filePath, QString& errorText, int errorTextSize)
{
    Record("WirrelGetAcctTable", {Short(companyCode), Short(tableName), Short(filePath),
                                  QString::number(errorTextSize)});
    // A scripted table is written to filePath by AcctAnswer; otherwise GetTable receives the path.
    // The lambda may capture by reference because AcctAnswer runs it before returning.
    return AcctAnswer("WirrelGetAcctTable", Short(filePath), errorText, errorTextSize, [&](QString& text) {
        return Accounting().GetTable(Short(companyCode), Short(tableName), Short(filePath), text);
    });
}

int WirrelGeneratePosting(const QString& companyCode, const QString& postingDate,
                          const QString& interfaceCode, const QString& validUserFile,
                          const QString& startFile, const QString& detailFile,
                          const QString& documentFile, const QString& commitFile,
                          const QString& errorFile, QString& errorText, int errorTextSize)
{
    Record("WirrelGeneratePosting",
           {Short(companyCode), Short(postingDate), Short(interfaceCode), Short(validUserFile),
            Short(startFile), Short(detailFile), Short(documentFile), Short(commitFile),
            Short(errorFile), QString::number(errorTextSize)});
    // Like sending a table, this passes no file for scripted bytes; the six file paths go to the
    // accounting host when no answer is scripted.
    return AcctAnswer("WirrelGeneratePosting", QString(), errorText, errorTextSize, [&](QString& text) {
        return Accounting().GeneratePosting(Short(companyCode), Short(postingDate), Short(interfaceCode),
                                            {Short(validUserFile), Short(startFile), Short(detailFile),
                                             Short(documentFile), Short(commitFile), Short(errorFile)},
                                            text);
    });
}

bool WirrelSocketOpen(const QString& address, int port)
{
    Record("WirrelSocketOpen", {Short(address), QString::number(port)});
    // An earlier real connection ends first, even if the new open then fails or turns out to be
    // scripted.
    State().dmsSocket.Close();
    ServiceAnswer answer;
    if (Services().Take(QStringLiteral("WirrelSocketOpen"), answer)) {
        State().socketOpen = answer.code != 0;
        return State().socketOpen;
    }
    // Not scripted: a DMS on this machine is reached over a real socket.
    State().socketOpen = false;
    return State().dmsSocket.Open(Short(address), port, kHostTimeoutMs);
}

bool WirrelSocketWriteFromFileDelim(const QString& filePath, const QString& delimiter)
{
    Record("WirrelSocketWriteFromFileDelim", {Short(filePath), Short(delimiter)});
    QFile file(Short(filePath));
    // A real socket takes precedence and leaves the script alone: the file's bytes go out with the
    // delimiter appended as Latin-1.
    if (State().dmsSocket.IsOpen()) {
        return file.open(QIODevice::ReadOnly)
               && State().dmsSocket.Write(file.readAll() + Short(delimiter).toLatin1(), kHostTimeoutMs);
    }
    ServiceAnswer answer;
    // The order matters: without an open scripted socket, Take is not reached and the queued
    // answer stays for a later call.
    if (!State().socketOpen || !Services().Take(QStringLiteral("WirrelSocketWriteFromFileDelim"), answer)
        || answer.code == 0)
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Nothing is sent on the scripted path; the bytes are kept for LastSocketWrite to return.
    Services().SetLastSocketWrite(file.readAll() + Short(delimiter).toLatin1());
    return true;
}

bool WirrelSocketReadUntilToFileDelim(const QString& filePath, const QString& delimiter,
                                      int timeoutSeconds, const QString& endDelimiter)
{
    Record("WirrelSocketReadUntilToFileDelim",
           {Short(filePath), Short(delimiter), QString::number(timeoutSeconds), Short(endDelimiter)});
    const QByteArray end = Short(endDelimiter).toLatin1();
    // With neither connection open, a one-character end delimiter still goes to dmsSocket, and
    // ReadUntil decides the result. An open scripted connection takes the path below.
    if (State().dmsSocket.IsOpen() || (!State().socketOpen && end.size() == 1)) {
        QByteArray reply;
        // ReadUntil stops at a single byte, so an end delimiter of another length fails here. The
        // timeout is held between one second and one hour: 0 becomes 1000 ms and 5000 becomes
        // 3600000 ms.
        return end.size() == 1
               && State().dmsSocket.ReadUntil(end.at(0), qBound(1, timeoutSeconds, 3600) * 1000, reply)
               && WriteLocalFile(Short(filePath), reply);
    }
    ServiceAnswer answer;
    if (!State().socketOpen || !Services().Take(QStringLiteral("WirrelSocketReadUntilToFileDelim"), answer)
        || answer.code == 0)
        return false;
    // The scripted bytes are written unchanged, without being searched for the end delimiter.
    return WriteLocalFile(Short(filePath), answer.content);
}
