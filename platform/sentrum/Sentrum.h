#pragma once
// The web-service client: the six services of the maker, each export taking one request
// object, sending its inputs to the service and writing the answer's outputs back into
// it. The transport is HTTP (HTTPS when the address says so) with the JSON protocol of
// README.md; a call waits for its answer with the UI's events going on (the window
// paints), at most the configured time.
//
// A call that gets no answer of the protocol raises SentrumError with a clear text: no
// address or one that is not http/https, the service not reached, no answer in time, an
// answer larger than the cap, an answer that is not the protocol's document, an HTTP
// error status, or a local file of the call that cannot be read or written. The request's
// outputs are then left as they were.
//
// The files the services hand back are written where the program expects them:
// "NMVTIS.PDF", "RESULTLIST.TXT" and "DVXMESSAGE.TXT" in the current folder of the
// process, the posting reply at the path of its slot, fetched document images into the
// request's folder.

#include "SentrumRequest.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace sentrum {

class SentrumError : public std::runtime_error {
public:
    enum class Kind {
        NoAddress,
        BadAddress,
        Unreachable,
        Timeout,
        TooLarge,
        Malformed,
        HttpStatus,
        LocalFile,
    };
    SentrumError(Kind kind, const QString& text);
    Kind GetKind() const { return m_kind; }
    QString Text() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
};

inline constexpr int kDefaultTimeoutMs = 60000;
inline constexpr qint64 kDefaultMaxAnswerBytes = 64LL * 1024 * 1024;

struct ClientSettings {
    QString address;                        // http://host:port or https://host:port[/path]
    int timeoutMs = kDefaultTimeoutMs;      // the longest wait for one answer
    qint64 maxAnswerBytes = kDefaultMaxAnswerBytes;
    // Proxy of the connection (the host library's proxy settings); none when empty.
    QString proxyServer;
    int proxyPort = 0;
    QString proxyUser;
    QString proxyPassword;
};

void Configure(const ClientSettings& settings);
ClientSettings CurrentSettings();

// The address setting's word that asks for the simulator inside this process.
inline constexpr char kInProcessAddress[] = "simulator";
// Takes the address setting: kInProcessAddress (any case) starts the simulator in this
// process on a free loopback port (once) and uses it; any other text is used as it is.
// The timeout in milliseconds; 0 or less keeps the default.
void ConfigureFromSetting(const QString& addressSetting, int timeoutMs);

// The exports.
void Authentication(Request& request);
void NMVTIS(Request& request);
void Vintelligence(Request& request);
void JEXPostZnZ(Request& request);
void DVXDealImport(Request& request);
void DocImageService(Request& request);

// The client's log: one line a call (service, address, outcome, size). It never holds a
// field of the request or the answer, so no password, token or ticket reaches it.
QStringList CallLog();
void ClearCallLog();
// A sink that receives each log line as well (the program's log file); none by default.
void SetLogSink(std::function<void(const QString&)> sink);

// Back to the defaults: no address, default timeout and cap, empty log, no sink, the
// in-process simulator stopped.
void Reset();

} // namespace sentrum
