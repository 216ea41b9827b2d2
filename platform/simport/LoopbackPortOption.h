#pragma once
// The --port option of a simulator program that listens on a loopback port: added to the
// program's parser, and read back once the parser has processed the command line.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <cstdio>
#include <optional>

inline QCommandLineOption AddLoopbackPortOption(QCommandLineParser& parser)
{
    const QCommandLineOption option(QStringLiteral("port"), QStringLiteral("Loopback port to listen on (0: any free port)."),
                                    QStringLiteral("port"));
    parser.addOption(option);
    return option;
}

// The port given (0 takes a free one); none, after telling why on standard error under the
// program's name, when it is missing or not a port.
inline std::optional<quint16> LoopbackPort(const QCommandLineParser& parser, const QCommandLineOption& option,
                                           const char* program)
{
    bool ok = false;
    const uint port = parser.value(option).toUInt(&ok);
    if (!parser.isSet(option) || !ok || port > 65535) {
        std::fprintf(stderr, "%s: --port <0..65535> is required\n", program);
        return std::nullopt;
    }
    return static_cast<quint16>(port);
}
