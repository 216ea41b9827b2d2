// kelbqjvdmssim: a QJV dealer-management system as a program of its own, on a loopback
// port, for the demo's QJV postings. The accounting settings of a company reach it with
// Host DMS IP Address 127.0.0.1 and its port.
//
//   kelbqjvdmssim --port <port> [--while <process id>]
//
// Port 0 takes a free port. With --while it ends once that process has ended (the demo
// start gives it the program's). Once listening the program writes
// "kelbqjvdmssim listening on 127.0.0.1:<port>" to standard output.

#include "LoopbackPortOption.h"
#include "QjvDmsSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelbqjvdmssim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("QJV dealer-management system simulator"));
    parser.addHelpOption();
    const QCommandLineOption portOption = AddLoopbackPortOption(parser);
    const QCommandLineOption whileOption(QStringLiteral("while"),
                                         QStringLiteral("Run only while the process of this id runs."),
                                         QStringLiteral("pid"));
    parser.addOption(whileOption);
    parser.process(app);

    const std::optional<quint16> port = LoopbackPort(parser, portOption, "kelbqjvdmssim");
    if (!port)
        return 2;
    QjvDmsSimulator dms;
    const quint16 listening = dms.Start(*port);
    if (listening == 0) {
        std::fprintf(stderr, "kelbqjvdmssim: cannot listen on port %u\n", static_cast<unsigned>(*port));
        return 1;
    }
    std::printf("kelbqjvdmssim listening on 127.0.0.1:%u\n", static_cast<unsigned>(listening));
    std::fflush(stdout);
    QTimer watch;
    if (parser.isSet(whileOption)) {
        bool pidOk = false;
        const pid_t watched = static_cast<pid_t>(parser.value(whileOption).toLongLong(&pidOk));
        if (!pidOk || watched <= 0) {
            std::fprintf(stderr, "kelbqjvdmssim: --while <process id> is not a process id\n");
            return 2;
        }
        QObject::connect(&watch, &QTimer::timeout, &app, [watched] {
            if (::kill(watched, 0) != 0 && errno == ESRCH)
                QCoreApplication::quit();
        });
        watch.start(1000);
    }
    return QCoreApplication::exec();
}
