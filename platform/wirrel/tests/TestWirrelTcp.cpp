// The TCP link to the simulator program kelbhostsim: a real exchange, the tickets and
// files it serves, and the failures of a peer that is gone, never there or drops the
// connection.

#include "HostSimProgram.h"
#include "ModalDriver.h"
#include "WirrelTest.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// A port on which nothing listens.
quint16 ClosedPort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

class WirrelTcpTest : public WirrelTest {
protected:
    void TearDown() override
    {
        StopSimulator();
        WirrelTest::TearDown();
    }

    // Starts kelbhostsim on a free port with the fixture's user list; its port.
    quint16 StartSimulator() { return m_program.Start(ConfigPath()); }
    void StopSimulator() { m_program.Stop(); }

    HostSimProgram m_program;
};

} // namespace

TEST_F(WirrelTcpTest, AnExchangeRunsThroughTheSimulatorProgramUntilItStops)
{
    const quint16 port = StartSimulator();
    ASSERT_NE(port, 0);
    // The library's own user list is empty: every answer below comes from the program.
    QFile::remove(ConfigPath());
    Init();
    ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("127.0.0.1"), port));

    QString userId;
    EXPECT_EQ(WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX")), wirrel::kNotSignedOn);
    ASSERT_TRUE(WirrelPreAuthenticate(QStringLiteral("KELB0002"), QStringLiteral("clerk2"),
                                      QStringLiteral("Secret99"), QStringLiteral("PELLOX"),
                                      QString(), QString(), QString(), QString()));
    QString name;
    QString lastPassword;
    WirrelGetUserName(name);
    WirrelGetLastPassword(lastPassword);
    EXPECT_EQ(name, QStringLiteral("Second Clerk"));
    EXPECT_EQ(lastPassword, QStringLiteral("Newer123"));
    EXPECT_EQ(WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX")), 0);
    EXPECT_EQ(userId, QStringLiteral("Clerk2"));

    // A completed-transaction list: the program has completed nothing, so it answers "no
    // records" (status 3) with an empty list.
    quint16 length = 0;
    QByteArray buffer = RequestBuffer("RLST", length);
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kReply);
    const QByteArray reply = buffer.left(length);
    EXPECT_TRUE(reply.startsWith("MA01$KELB0001$$DEMO$$RLST$3$")) << reply.toStdString();
    EXPECT_TRUE(reply.endsWith("*%")) << reply.toStdString();
    EXPECT_FALSE(WirrelMessagePending());
    WirrelKelbHostClose();
    buffer = RequestBuffer("REGT", length);
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kTransmitError);

    StopSimulator();
    buffer = RequestBuffer("REGT", length);
    const QByteArray sent = buffer;
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kCommunicationsFailure);
    EXPECT_EQ(buffer, sent);
    EXPECT_EQ(WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX")),
              wirrel::kCommunicationsFailure);
    EXPECT_FALSE(WirrelPreAuthenticate(QStringLiteral("KELB0002"), QStringLiteral("clerk2"),
                                       QStringLiteral("Secret99"), QStringLiteral("PELLOX"),
                                       QString(), QString(), QString(), QString()));
    EXPECT_FALSE(WirrelMessagePending());
    WirrelKelbHostClose();
}

TEST_F(WirrelTcpTest, AHostThatIsNotThereIsACommunicationsFailure)
{
    Init();
    ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("localhost"), ClosedPort()));
    QString userId;
    EXPECT_EQ(WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX")),
              wirrel::kCommunicationsFailure);
    quint16 length = 0;
    QByteArray buffer = RequestBuffer("REGT", length);
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kCommunicationsFailure);
}

// A password changed through the simulator program holds for its next logon; once the
// program is gone, the change is a communications failure.
TEST_F(WirrelTcpTest, APasswordChangedAtTheSimulatorProgramHoldsForItsNextLogon)
{
    const quint16 port = StartSimulator();
    ASSERT_NE(port, 0);
    Init();
    ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("127.0.0.1"), port));
    const auto logOn = [](const char* password) {
        return WirrelPreAuthenticate(QStringLiteral("KELB0002"), QStringLiteral("clerk2"), QString::fromLatin1(password),
                                     QStringLiteral("PELLOX"), QString(), QString(), QString(), QString());
    };
    const auto update = [] {
        return WirrelKelbHostUpdatePw(QStringLiteral("KELB0002"), QStringLiteral("PELLOX"), QString());
    };
    ASSERT_TRUE(logOn("Secret99"));
    const PasswordTry tries[] = {{"Secret98", "Other456", "Other456", wirrel::HostSimulator::kOldPasswordRefusalText},
                                 {"Secret99", "Other456", "Other456", QString()}};
    QStringList refusals;
    {
        ModalDriver dialog(kPasswordDialog);
        dialog.Then([&](QDialog& window) { refusals = Try(window, tries); });
        EXPECT_EQ(update(), wirrel::kPasswordUpdated);
    }
    EXPECT_EQ(refusals, (QStringList{tries[0].refusal, QString()}));
    EXPECT_FALSE(logOn("Secret99"));
    ASSERT_TRUE(logOn("Other456"));

    StopSimulator();
    const PasswordTry lost[] = {{"Other456", "Third789", "Third789", QString()}};
    ModalDriver dialog(kPasswordDialog);
    dialog.Then([&](QDialog& window) { Try(window, lost); });
    EXPECT_EQ(update(), wirrel::kCommunicationsFailure);
}

TEST_F(WirrelTcpTest, APeerThatDropsTheConnectionIsACommunicationsFailure)
{
    // A peer that takes the request and hangs up without answering.
    std::promise<quint16> listening;
    std::thread peer([&listening] {
        QTcpServer server;
        if (!server.listen(QHostAddress(QHostAddress::LocalHost), 0)) {
            listening.set_value(0);
            return;
        }
        listening.set_value(server.serverPort());
        if (!server.waitForNewConnection(10000))
            return;
        QTcpSocket* socket = server.nextPendingConnection();
        socket->waitForReadyRead(10000);
        socket->abort();
    });
    const quint16 port = listening.get_future().get();
    ASSERT_NE(port, 0);

    Init();
    ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("127.0.0.1"), port));
    quint16 length = 0;
    QByteArray buffer = RequestBuffer("REGT", length);
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kCommunicationsFailure);
    peer.join();
}

TEST_F(WirrelTcpTest, AHostThatAcceptsAndNeverAnswersIsWaitedForWithEventsHandled)
{
    // A host in this thread that takes every connection and never answers: it can only
    // take them while the waiting call lets events through.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress(QHostAddress::LocalHost), 0));
    QList<QTcpSocket*> connections;
    std::function<void()> duringWait;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection())
            connections.append(socket);
        if (duringWait)
            duringWait();
    });
    QStringList windows;
    wirrel::SetWindowHandler([&windows](const QString& window, const QString& text) {
        windows.append(window + QLatin1Char(':') + text);
    });
    Init();
    ASSERT_TRUE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                      QStringLiteral("Demo2026"), QStringLiteral("PELLOX"),
                                      QString(), QString(), QString(), QString()));
    ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("127.0.0.1"), silent.serverPort(), 200));

    // Host calls from inside the wait (a timer's) are not sent: they fail at once, show
    // nothing and change nothing; the waiting call still ends as a communications failure.
    int nestedOpen = -1;
    bool nestedPending = true;
    bool nestedSignOn = true;
    duringWait = [&] {
        QString nestedUser;
        nestedOpen = WirrelKelbHostOpen(0, nestedUser, QStringLiteral("PELLOX"));
        nestedPending = WirrelMessagePending();
        nestedSignOn = WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                             QStringLiteral("Demo2026"), QStringLiteral("PELLOX"),
                                             QString(), QString(), QString(), QString());
    };
    QString userId;
    EXPECT_EQ(WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX")), wirrel::kCommunicationsFailure);
    EXPECT_EQ(nestedOpen, wirrel::kCommunicationsFailure);
    EXPECT_FALSE(nestedPending);
    EXPECT_FALSE(nestedSignOn);
    EXPECT_EQ(connections.size(), 1) << "the nested calls opened no connection";
    EXPECT_TRUE(windows.isEmpty());
    QString userName;
    WirrelGetUserName(userName);
    EXPECT_EQ(userName, QStringLiteral("Demo Clerk")) << "the signed-on user stays";

    // No answer in time to a sign-on: the link failed, and the library says so, not
    // "refused".
    duringWait = nullptr;
    EXPECT_FALSE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                       QStringLiteral("Demo2026"), QStringLiteral("PELLOX"),
                                       QString(), QString(), QString(), QString()));
    EXPECT_EQ(windows, QStringList{QStringLiteral("WirrelPreAuthenticate:Communications failure.")});
    EXPECT_EQ(connections.size(), 2);

    // With an abort check the user's Cancel ends the wait: "user aborted". The wait is
    // long enough that only the Cancel can end it.
    ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("127.0.0.1"), silent.serverPort(), 600000));
    bool cancelled = false;
    wirrel::SetAbortCheck([&cancelled] { return cancelled; });
    duringWait = [&cancelled] { cancelled = true; };
    quint16 length = 0;
    QByteArray buffer = RequestBuffer("REGT", length);
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kUserAborted);
    EXPECT_EQ(WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX")), wirrel::kUserAborted);
    wirrel::SetAbortCheck(nullptr);
    qDeleteAll(connections);
}

TEST_F(WirrelTcpTest, ARefusedLogonShowsTheHostsTextThroughTheSimulatorProgram)
{
    const quint16 port = StartSimulator();
    ASSERT_NE(port, 0);
    QStringList windows;
    wirrel::SetWindowHandler([&windows](const QString& window, const QString& text) {
        windows.append(window + QLatin1Char(':') + text);
    });
    Init();
    ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("127.0.0.1"), port));
    EXPECT_FALSE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                       QStringLiteral("Wrong1"), QStringLiteral("PELLOX"),
                                       QString(), QString(), QString(), QString()));
    EXPECT_EQ(windows, QStringList{QStringLiteral("WirrelPreAuthenticate:") + wirrel::HostSimulator::kRefusalText});
}

TEST_F(WirrelTcpTest, OnlyLoopbackAddressesAreUsed)
{
    for (const char* host : {"192.168.1.10", "8.8.8.8", "kelb.example", ""}) {
        SCOPED_TRACE(host);
        EXPECT_FALSE(wirrel::UseTcpHost(QString::fromLatin1(host), 4000));
        EXPECT_FALSE(wirrel::UsesTcpHost());
    }

    // The address setting is read when the terminal starts.
    struct Case {
        const char* address;
        bool tcp;
    };
    const Case cases[] = {
        {"127.0.0.1:4000", true}, {"localhost:4000", true}, {"10.0.0.5:4000", false},
        {"127.0.0.1", false},     {"127.0.0.1:0", false},   {"127.0.0.1:99999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        wirrel::UseInProcessHost();
        qputenv("KELB_HOST_ADDRESS", c.address);
        Init();
        EXPECT_EQ(wirrel::UsesTcpHost(), c.tcp);
    }
}

// Tickets, the file server's files and the host's own files are the host's answers: the
// simulator program gives the ones the simulator inside the program gives.
TEST_F(WirrelTcpTest, TheSimulatorProgramAnswersTicketsAndFilesAsTheSimulatorInsideDoes)
{
    const QString files = ConfigFolder() + QStringLiteral("hostfiles/");
    WriteFile(files + QStringLiteral("MALien.txt"), "C12345|SALEM FIVE BANK\n");
    WriteFile(ConfigPath(), kUsers + "\n[FileServer]\nFolder=hostfiles\n");
    const QString modified =
        QFileInfo(files + QStringLiteral("MALien.txt")).lastModified().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    const QString address = QStringLiteral("https://files.kelb.example/reference/MALien.txt");

    for (const bool program : {false, true}) {
        SCOPED_TRACE(program ? "the simulator program" : "the simulator inside");
        if (program) {
            const quint16 port = StartSimulator();
            ASSERT_NE(port, 0);
            // The library's own configuration is gone: what is served comes from the program.
            QFile::remove(ConfigPath());
            Init();
            ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("127.0.0.1"), port));
        } else {
            Init();
        }
        EXPECT_EQ(WirrelGetTicket(QStringLiteral("POLK")), QString());

        const QString local = ConfigFolder() + (program ? QStringLiteral("program.txt") : QStringLiteral("inside.txt"));
        QString fetched;
        WirrelGetFile(address, local, fetched);
        EXPECT_EQ(fetched, local);
        QFile copy(local);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), QByteArray("C12345|SALEM FIVE BANK\n"));
        QString dateTime;
        WirrelGetFileDateTimeString(address, dateTime);
        EXPECT_EQ(dateTime, modified);

        // A file the folder does not hold is not served, whatever the address's path.
        for (const QString& name : {QStringLiteral("../hostsim.ini"), QStringLiteral("MAInsu.txt")}) {
            WirrelGetFile(QStringLiteral("https://files.kelb.example/") + name, local + QStringLiteral(".x"), fetched);
            EXPECT_EQ(fetched, QString()) << name.toStdString();
            WirrelGetFileDateTimeString(QStringLiteral("https://files.kelb.example/") + name, dateTime);
            EXPECT_EQ(dateTime, QString()) << name.toStdString();
        }
        // The host completed nothing: it has no RMV document.
        EXPECT_EQ(WirrelGetRemoteFile(QStringLiteral("KELB0001"), QStringLiteral("A0001-REGCRT.pdf"),
                                      local + QStringLiteral(".pdf")),
                  wirrel::kRemoteFileNotFound);
    }
}

} // namespace
