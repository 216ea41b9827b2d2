// kelbhostsim: the KELB host simulator as a program of its own, listening on a loopback
// port. The host library reaches it when KELB_HOST_ADDRESS="127.0.0.1:<port>".
//
//   kelbhostsim --port <port> [--config <hostsim.ini>]
//
// Port 0 takes a free port. The configuration defaults to KELB_HOSTSIM_CONFIG. It answers
// as the simulator inside the program does, with the same responders: the registration
// exchanges (REGT, RENC, DDOC, RCVR, RLST) by RegistrationResponder, the inventory orders
// (INVO, INVQ, INVR, INVU) by OrderResponder, the vehicle and name inquiries by
// InquiryResponder, every other code by the echo responder; tickets (none), the file
// server's files and the RMV documents of the transactions it completed likewise. Once
// listening the program writes "kelbhostsim listening on 127.0.0.1:<port>" to standard
// output.

#include "HostSimServer.h"
#include "HostSimulator.h"
#include "OrderResponder.h"
#include "InquiryResponder.h"
#include "LoopbackPortOption.h"
#include "RegistrationResponder.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // The RMV documents are drawn as PDF pages, which needs the GUI library; the program
    // shows no window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelbhostsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("KELB host simulator"));
    parser.addHelpOption();
    const QCommandLineOption portOption = AddLoopbackPortOption(parser);
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QStringLiteral("The simulator's configuration file."),
                                          QStringLiteral("file"));
    parser.addOption(configOption);
    parser.process(app);

    const std::optional<quint16> port = LoopbackPort(parser, portOption, "kelbhostsim");
    if (!port)
        return 2;
    const QString config = parser.isSet(configOption) ? parser.value(configOption)
                                                      : qEnvironmentVariable("KELB_HOSTSIM_CONFIG");

    wirrel::HostSimulator simulator;
    if (!simulator.LoadConfig(config))
        std::fprintf(stderr, "kelbhostsim: cannot read the configuration \"%s\"; no user is known\n",
                     qPrintable(config));

    wirrel::InstallRegistrationResponders(simulator);
    wirrel::InstallOrderResponders(simulator);
    wirrel::InstallInquiryResponder(simulator);

    HostSimServer server(simulator);
    if (!server.Listen(*port)) {
        std::fprintf(stderr, "kelbhostsim: cannot listen: %s\n", qPrintable(server.ErrorText()));
        return 1;
    }
    std::printf("kelbhostsim listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    return QGuiApplication::exec();
}
