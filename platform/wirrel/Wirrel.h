#pragma once
// The host-communication library: every exchange with the maker's central KELB host
// passes through these calls. Texts are short texts of at most 255 characters: longer
// in-texts are cut on entry and out-texts are cut before they are handed back. Host
// records are Windows-1252 bytes. All calls belong to the UI thread.
//
// Behind the calls stands the KELB host simulator: in this process by default, or the
// simulator program `kelbhostsim` over loopback TCP when the environment variable
// KELB_HOST_ADDRESS ("127.0.0.1:<port>") is set at WirrelInitTerminal2, or after
// wirrel::UseTcpHost.

#include "HostSimulator.h"
#include "WirrelResults.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Starts the library: reads the simulator's configuration (KELB_HOSTSIM_CONFIG, else
// hostsim.ini in the given folder) and picks the host (KELB_HOST_ADDRESS).
void WirrelInitTerminal2(const QString& companyCode, const QString& applicationId,
                         const QString& registryKey, const QString& folder,
                         const QString& reserved1, const QString& reserved2);
void WirrelEnableAutoAuthentication();
void WirrelUpdateComplete();
void WirrelClearToken();
// True when the host accepts the user of this company with this password. A refusal
// shows the host's text in the library's window, a host that cannot be reached or does
// not answer "Communications failure."; the caller learns only false.
bool WirrelPreAuthenticate(const QString& companyCode, const QString& userId,
                           const QString& password, const QString& applicationId,
                           const QString& registryKey, const QString& reserved1,
                           const QString& reserved2, const QString& reserved3);
// For the last accepted user: the host's current password (empty when it keeps none)
// and the display name.
void WirrelGetLastPassword(QString& password);
void WirrelGetUserName(QString& userName);
void WirrelGetToken(const QString& companyCode, const QString& applicationId,
                    const QString& userId, QString& token);
// "PROD" or "TEST".
void WirrelGetRegion(QString& region);

// The library's own windows.
void WirrelConfiguration();
void WirrelAbout();
void WirrelViewMsg();
void WirrelViewLog();

bool WirrelMessagePending();
// Asks, in the library's own window, for the old and the new password of the user signed
// on for the company and has the host change it; the next logon needs the new one. A
// refusal is shown in that window, which stays open for another try; after a change
// WirrelGetLastPassword gives the new password. 7 = password updated; 3 = the user cancelled; 8 = nobody is signed on for the company; any other
// code is a link result.
int WirrelKelbHostUpdatePw(const QString& companyCode, const QString& applicationId,
                           const QString& reserved);

// A host exchange: open (0 = open; userId in/out), send-receive as often as needed, close
// (also after a failed open).
int WirrelKelbHostOpen(int reserved, QString& userId, const QString& applicationId);
// The buffer holds kBufferSize bytes: the request's first `length` bytes go out; on 1
// the reply and its length come back in buffer and length; on 2 a zero-terminated host
// text stands from the buffer's seventh byte. 3 user aborted, 4 communications failure,
// 5 transmit error (also: no open session), 6 receive error; any other code means send
// again.
int WirrelKelbHostSendRcv(QByteArray& buffer, quint16& length, const QString& companyCode,
                          const QString& terminalCode);
void WirrelKelbHostClose();

void WirrelGetCMF(QString& cmf);
void WirrelGetJurisdiction(QString& jurisdiction);
void WirrelPCID(QString& pcId);
// The simulator reaches its host without a proxy.
void WirrelGetProxyServer(QString& server);
void WirrelGetProxyUser(QString& user);
void WirrelGetProxyPassword(QString& password);
bool WirrelGetUseProxyServer();
int WirrelGetProxyPort();

// Service tickets ("POLK", "NMVTIS", "EFORMS"): the ticket text; the simulator issues
// the tickets its script names (HostSimulator::Services) and none (empty) otherwise.
QString WirrelGetTicket(const QString& ticketName);
// Files from the host: WirrelGetFile gives the local path it wrote, empty when nothing
// was fetched; WirrelGetRemoteFile answers 200 when the file was fetched. The simulator
// serves the files its script names (HostSimulator::Services), else its file server's
// files and the RMV documents of the transactions it completed, and no others
// (fetchedPath and dateTime empty, 404). Tickets and files come from the host in use:
// the simulator in this process or the simulator program.
void WirrelGetFile(const QString& sourceUrl, const QString& localPath, QString& fetchedPath);
void WirrelGetFileDateTimeString(const QString& sourceUrl, QString& dateTime);
int WirrelGetRemoteFile(const QString& companyCode, const QString& fileName,
                        const QString& localPath);

// Accounting tables and postings: 0 or less = done, 1 processing error, 2 or 3
// application error, with the error text cut to errorTextSize (at most 255). Without a
// scripted answer the simulator's accounting host answers (HostSimulator::Accounting):
// it keeps the tables sent, gives them back, and writes the posting requests of a date's
// completed registrations (1 with a text saying why when it cannot).
int WirrelSendAcctTable(const QString& companyCode, const QString& tableName,
                        const QString& filePath, QString& errorText, int errorTextSize);
int WirrelGetAcctTable(const QString& companyCode, const QString& tableName,
                       const QString& filePath, QString& errorText, int errorTextSize);
int WirrelGeneratePosting(const QString& companyCode, const QString& postingDate,
                          const QString& interfaceCode, const QString& validUserFile,
                          const QString& startFile, const QString& detailFile,
                          const QString& documentFile, const QString& commitFile,
                          const QString& errorFile, QString& errorText, int errorTextSize);

// Raw socket transfers: true = connected, sent, received. A scripted open connects,
// sends and receives as the script says; an open without a script connects for real to
// a loopback address (a DMS on this machine), whose replies are read up to the end
// delimiter, at most 1 MB, within the time-out. A write or read needs an open socket.
bool WirrelSocketOpen(const QString& address, int port);
bool WirrelSocketWriteFromFileDelim(const QString& filePath, const QString& delimiter);
bool WirrelSocketReadUntilToFileDelim(const QString& filePath, const QString& delimiter,
                                      int timeoutSeconds, const QString& endDelimiter);
void WirrelSocketClose();

namespace wirrel {

// One call as the library received it: arguments in order after the short-text cut
// (passwords masked), and the request record of a send-receive.
struct WirrelCall {
    QString name;
    QStringList arguments;
    QByteArray request;
};

// The calls since the last clear, oldest first (the newest kCallLogLimit are kept).
constexpr qsizetype kCallLogLimit = 1000;
QList<WirrelCall> CallLog();
void ClearCallLog();

// The in-process simulator (scripting, responders, messages, configuration).
HostSimulator& Simulator();

// Sends the host calls to the simulator program on a loopback address, each call waiting
// at most timeoutMs for its answer; false (and the host unchanged) for any other address.
bool UseTcpHost(const QString& host, quint16 port, int timeoutMs = kHostTimeoutMs);
void UseInProcessHost();
bool UsesTcpHost();

// While a host call waits for the host, events go on being handled (the windows paint,
// timers run); the user's input is handled only while an abort check is set, and the
// check, answering true, ends the wait: the call then answers "user aborted" (open and
// send-receive: 3). A host call made from inside that wait is not sent and fails.
using AbortCheck = std::function<bool()>;
void SetAbortCheck(AbortCheck check);
AbortCheck CurrentAbortCheck();

// Shows the library's windows: the window's call name and its text. Without a handler
// the program's library windows show it (SetLibraryWindows), else nothing does.
using WindowHandler = std::function<void(const QString& window, const QString& text)>;
void SetWindowHandler(WindowHandler handler);

// The library's own windows, shown by the program (wirrelui: InstallLibraryWindows):
// - show: a window's call name and its text;
// - askPassword: the password change's window. It hands each old and new password the
//   user confirms to change (the host's result code, and its text when refused) and
//   answers change's last result: kPasswordUpdated, a link result that ended the change,
//   or kUserAborted when the user cancelled.
// Without a password window a password change answers kUserAborted (nobody to ask).
// Reset keeps them.
using PasswordChange = std::function<int(const QString& oldPassword, const QString& newPassword, QString& refusal)>;
using PasswordWindow = std::function<int(const PasswordChange& change)>;
void SetLibraryWindows(WindowHandler show, PasswordWindow askPassword);

// Back to the state before WirrelInitTerminal2: in-process host, fresh simulator, empty
// call log, no window handler.
void Reset();

} // namespace wirrel
