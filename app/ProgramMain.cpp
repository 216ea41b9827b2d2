#include "ProgramMain.h"

#include "StartupSequence.h"
#include "TPelloxMain.h"
#include "services/Services.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A termination request (SIGTERM, as at the end of the desktop session) closes the main
// window the ordinary way, so that the station's control file goes with it.
int signalPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

void CloseOnTerminationSignal(TPelloxMain& mainWindow)
{
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &mainWindow);
    QObject::connect(notifier, &QSocketNotifier::activated, &mainWindow, [&mainWindow, notifier] {
        notifier->setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
        mainWindow.close();
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int RunProgram(const QString& programFolder)
{
    StartupSequence startup(programFolder);
    if (!startup.Run())
        return startup.SecondInstance() ? 0 : 1;

    int result = 0;
    {
        TPelloxMain mainWindow(startup);
        // The communication tables' module is made once more; the global reference takes
        // the new one, the first stays alive unreferenced.
        startup.Context().RenewCommunicationModule();
        // The accounting data module.
        AccountingServices();

        CloseOnTerminationSignal(mainWindow);
        mainWindow.show();
        mainWindow.activateWindow();
        result = QApplication::exec();
    }
    return result;
}
