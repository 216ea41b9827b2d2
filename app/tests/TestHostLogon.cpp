// The logon against the host through the shown window, as the platform activates it: the
// host library's refusal text, a File, User Log On after three refusals, and a host that
// takes the connection and never answers.

#include "GuiTestBase.h"
#include "TCompanySelector.h"
#include "TNavigationPane.h"
#include "TPelloxMain.h"
#include "TStatusBarPanels.h"
#include "Wirrel.h"
#include "data/TdmMASS.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

const QString kRefusal = QStringLiteral("WirrelPreAuthenticate:") + wirrel::HostSimulator::kRefusalText;
const QString kLinkFailure = QStringLiteral("WirrelPreAuthenticate:Communications failure.");

class HostLogonTest : public GuiTestBase {
protected:
    void SetUp() override
    {
        GuiTestBase::SetUp();
        Clock::SetFixed(QDateTime(QDate(2024, 3, 12), QTime(10, 0)));
        wirrel::SetWindowHandler([this](const QString& window, const QString& text) {
            m_libraryWindows.append(window + QLatin1Char(':') + text);
        });
    }

    // The window with the two companies, the second one chosen, shown and activated by
    // the platform: the activation starts the logon that the driver plays.
    void ShowWindow()
    {
        CreateMainWindow();
        if (dmMASS && dmMASS->FillCompanyList().isEmpty()) {
            AddCompany(1, QStringLiteral("NORTH SHORE MOTORS"), QStringLiteral("KELB0001"), QStringLiteral("SALEM"));
            AddCompany(2, QStringLiteral("SOUTH SHORE AUTO"), QStringLiteral("KELB0002"), QStringLiteral("QUINCY"));
        }
        Global->SetCompanySel(2);
        // A minute passes between the start and the logon.
        Clock::SetFixed(Clock::Now().addSecs(60));
        Window().resize(900, 600);
        Window().show();
        Window().activateWindow();
    }

    // Lets events through until the driver has played every step and no dialog is open.
    bool Settled(const ModalDriver& driver)
    {
        const bool done = WaitUntil([&] { return driver.AllStepsRun() && !QApplication::activeModalWidget(); });
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        return done;
    }

    // What a clerk sees of the logon state: the pane, the menus, the selector, the status
    // bar and the session.
    QStringList Seen() const
    {
        QStringList seen{
            QStringLiteral("pane %1").arg(m_window->NavigationPane()->isVisible()),
            QStringLiteral("logged on %1, company logon done %2").arg(LoggedOn()).arg(m_window->CompanyLogonDone()),
            QStringLiteral("company %1 %2").arg(ActiveCompanyId()).arg(Global->GetCompanyKelbCode()),
            QStringLiteral("selector '%1' enabled %2")
                .arg(m_window->CompanySelector()->currentText())
                .arg(m_window->CompanySelector()->isEnabled()),
            QStringLiteral("user %1").arg(m_window->StatusPanels()->PanelText(0)),
        };
        for (const char* name : {"mnuUserLogOn", "mnuClose", "mnuRecover", "mnuBackup", "mnuRestore", "mnuRebuildAll",
                                 "actRegistration", "actInventory", "actCompany"}) {
            const QAction* action = m_window->Action(QLatin1String(name));
            seen << QStringLiteral("%1 enabled %2 visible %3")
                        .arg(QLatin1String(name))
                        .arg(action && action->isEnabled())
                        .arg(action && action->isVisible());
        }
        return seen;
    }

    QStringList m_libraryWindows;
};

TEST_F(HostLogonTest, RefusalsShowTheHostsTextAndALaterUserLogOnLeavesTheWindowAsAFirstLogonDoes)
{
    // How a first logon leaves the window.
    QStringList firstLogon;
    {
        ShowWindow();
        ModalDriver logon(kLogonForm);
        logon.Then(LogOnWith(QStringLiteral("CLERK2"), QStringLiteral("Secret99")));
        ASSERT_TRUE(Settled(logon));
        ASSERT_TRUE(LoggedOn());
        firstLogon = Seen();
        EXPECT_TRUE(m_libraryWindows.isEmpty()) << m_libraryWindows.join(QLatin1Char('|')).toStdString();
        DestroyMainWindow();
    }

    // Three wrong passwords: each time the library says why and the form comes back.
    ShowWindow();
    ModalDriver logon(kLogonForm);
    const auto refused = [this](const QString& password) {
        return [this, password](QDialog& form) {
            EXPECT_EQ(m_libraryWindows.size(), password == QLatin1String("Wrong1") ? 0 : 1);
            m_libraryWindows.clear();
            LogOnWith(QStringLiteral("CLERK2"), password)(form);
        };
    };
    logon.Then(refused(QStringLiteral("Wrong1")))
        .Then(refused(QStringLiteral("Wrong2")))
        .Then(refused(QStringLiteral("Wrong3")));
    ASSERT_TRUE(Settled(logon));
    EXPECT_EQ(logon.Showings(), 3);
    EXPECT_EQ(m_libraryWindows, QStringList{kRefusal});
    EXPECT_FALSE(LoggedOn());
    EXPECT_FALSE(Window().NavigationPane()->isVisible());

    // File, User Log On with the right password: the window is as after a first logon.
    m_libraryWindows.clear();
    logon.Then(LogOnWith(QStringLiteral("CLERK2"), QStringLiteral("Secret99")));
    QTimer::singleShot(0, Window().Action(QStringLiteral("mnuUserLogOn")), &QAction::trigger);
    ASSERT_TRUE(Settled(logon));
    EXPECT_EQ(logon.Showings(), 4);
    EXPECT_TRUE(m_libraryWindows.isEmpty()) << m_libraryWindows.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Seen(), firstLogon);
}

TEST_F(HostLogonTest, AHostThatNeverAnswersFailsTheLinkWhileTheWindowKeepsPainting)
{
    // A host that takes every connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress(QHostAddress::LocalHost), 0));
    QList<QTcpSocket*> connections;
    ShowWindow();
    // Once the host has the connection the window is asked to paint; the paint can only
    // come while the logon waits for the host.
    bool askedToPaint = false;
    int paintsWhileWaiting = 0;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection())
            connections.append(socket);
        askedToPaint = true;
        Window().update();
    });
    struct PaintCount : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted();
            return QObject::eventFilter(watched, event);
        }
    } paints;
    paints.painted = [&] {
        if (askedToPaint) {
            ++paintsWhileWaiting;
            askedToPaint = false;
        }
    };
    Window().installEventFilter(&paints);
    ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("127.0.0.1"), silent.serverPort(), 1500));

    // The right password on a silent host: the link failed, the form comes back, and the
    // clerk gives up.
    ModalDriver logon(kLogonForm);
    logon.Then(LogOnWith(QStringLiteral("CLERK2"), QStringLiteral("Secret99"))).Then([this](QDialog& form) {
        EXPECT_EQ(m_libraryWindows, QStringList{kLinkFailure});
        EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("lblWirrelSetup"))->isVisibleTo(&form));
        form.reject();
    });
    ASSERT_TRUE(Settled(logon));
    EXPECT_EQ(connections.size(), 1);
    EXPECT_EQ(paintsWhileWaiting, 1);
    EXPECT_FALSE(LoggedOn());

    // The host answers again: the logon goes through; then it falls silent once more,
    // and the activation's sign-on with the kept credentials fails the link once; the
    // activation that follows the closing of that message does not ask again.
    wirrel::UseInProcessHost();
    m_libraryWindows.clear();
    logon.Then(LogOnWith(QStringLiteral("CLERK2"), QStringLiteral("Secret99")));
    QTimer::singleShot(0, Window().Action(QStringLiteral("mnuUserLogOn")), &QAction::trigger);
    ASSERT_TRUE(Settled(logon));
    ASSERT_TRUE(LoggedOn());
    ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("127.0.0.1"), silent.serverPort(), 200));
    m_libraryWindows.clear();
    Window().FormActivate();
    EXPECT_EQ(m_libraryWindows, QStringList{kLinkFailure});
    Window().FormActivate();
    EXPECT_EQ(m_libraryWindows, QStringList{kLinkFailure});
    Window().FormActivate();
    EXPECT_EQ(m_libraryWindows, (QStringList{kLinkFailure, kLinkFailure}));
    EXPECT_TRUE(LoggedOn()) << "the activation's sign-on does not log the clerk off";
    qDeleteAll(connections);
}

} // namespace
