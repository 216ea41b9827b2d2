// kelbsentrumsim: the web-service simulator as a program of its own, listening on a
// loopback port. The program reaches it when the web-service address setting is
// "http://127.0.0.1:<port>".
//
//   kelbsentrumsim --port <port>
//
// Port 0 takes a free port. Once listening the program writes
// "kelbsentrumsim listening on http://127.0.0.1:<port>" to standard output.

#include "SentrumSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelbsentrumsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("KELB web-service simulator"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Loopback port to listen on (0: any free port)."),
                                        QStringLiteral("port"));
    parser.addOption(portOption);
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!parser.isSet(portOption) || !portOk || port > 65535) {
        std::fprintf(stderr, "kelbsentrumsim: --port <0..65535> is required\n");
        return 2;
    }
    sentrum::SentrumSimulator simulator;
    if (!simulator.Listen(static_cast<quint16>(port))) {
        std::fprintf(stderr, "kelbsentrumsim: cannot listen: %s\n", qPrintable(simulator.ErrorText()));
        return 1;
    }
    std::printf("kelbsentrumsim listening on %s\n", qPrintable(simulator.Address()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
