// Pre-authentication against the simulator's user list, and the values the library then
// reports for the accepted user.

#include "WirrelTest.h"

#include "ModalDriver.h"
#include "PasswordDialog.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

bool PreAuthenticate(const QString& company, const QString& user, const QString& password)
{
    return WirrelPreAuthenticate(company, user, password, QStringLiteral("PELLOX"),
                                 QStringLiteral("\\Software\\KELB\\BRANNIC"), QString(),
                                 QString(), QString());
}

QString UserName()
{
    QString name = QStringLiteral("stale");
    WirrelGetUserName(name);
    return name;
}

int UpdatePassword(const QString& company)
{
    return WirrelKelbHostUpdatePw(company, QStringLiteral("PELLOX"), QString());
}

QString LastPassword()
{
    QString password = QStringLiteral("stale");
    WirrelGetLastPassword(password);
    return password;
}

} // namespace

TEST_F(WirrelTest, PreAuthenticateAcceptsOnlyAListedUserOfTheCompanyWithTheExactPassword)
{
    Init();
    struct Case {
        const char* company;
        const char* user;
        const char* password;
        bool accepted;
        const char* userName;
        const char* lastPassword;
    };
    const Case cases[] = {
        // Without a LastPassword of its own the host reports the password of the logon.
        {"KELB0001", "DEMO", "Demo2026", true, "Demo Clerk", "Demo2026"},
        {"kelb0001", "demo", "Demo2026", true, "Demo Clerk", "Demo2026"},
        {"KELB0002", "CLERK2", "Secret99", true, "Second Clerk", "Newer123"},
        {"KELB0001", "DEMO", "demo2026", false, "", ""},
        {"KELB0001", "DEMO", "Demo2026 ", false, "", ""},
        {"KELB0001", "DEMO", "", false, "", ""},
        {"KELB0002", "DEMO", "Demo2026", false, "", ""},
        {"KELB0001", "NOBODY", "Demo2026", false, "", ""},
        {"KELB0001", "NOPASS", "", false, "", ""},
    };
    QStringList windows;
    wirrel::SetWindowHandler([&windows](const QString& window, const QString& text) {
        windows.append(window + QLatin1Char(':') + text);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.company) + "/" + c.user + "/" + c.password);
        // A refusal also forgets the user accepted before it.
        ASSERT_TRUE(PreAuthenticate(QStringLiteral("KELB0002"), QStringLiteral("clerk2"),
                                    QStringLiteral("Secret99")));
        windows.clear();
        EXPECT_EQ(PreAuthenticate(QString::fromLatin1(c.company), QString::fromLatin1(c.user),
                                  QString::fromLatin1(c.password)),
                  c.accepted);
        EXPECT_EQ(UserName(), QString::fromLatin1(c.userName));
        EXPECT_EQ(LastPassword(), QString::fromLatin1(c.lastPassword));
        // The library tells the user why the host refused; an accepted logon shows nothing.
        const QStringList refusal{QStringLiteral("WirrelPreAuthenticate:") + wirrel::HostSimulator::kRefusalText};
        EXPECT_EQ(windows, c.accepted ? QStringList() : refusal);
    }
}

TEST_F(WirrelTest, TheUserListComesFromTheEnvironmentElseFromTheTerminalFolder)
{
    // No file in the folder: nobody is known.
    QFile::remove(ConfigPath());
    Init();
    EXPECT_FALSE(PreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                 QStringLiteral("Demo2026")));

    // The file name is matched without regard to case.
    WriteFile(ConfigFolder() + QStringLiteral("HostSim.INI"), kUsers);
    Init();
    EXPECT_TRUE(PreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                QStringLiteral("Demo2026")));

    // KELB_HOSTSIM_CONFIG wins over the folder.
    const QString other = m_dir->path() + QStringLiteral("/other.ini");
    WriteFile(other, "[User OTHER]\nCompany=KELB0009\nPassword=Other123\nName=Other\n");
    qputenv("KELB_HOSTSIM_CONFIG", other.toUtf8());
    Init();
    EXPECT_FALSE(PreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                 QStringLiteral("Demo2026")));
    EXPECT_TRUE(PreAuthenticate(QStringLiteral("KELB0009"), QStringLiteral("OTHER"),
                                QStringLiteral("Other123")));

    // A named file that is missing: nobody is known.
    qputenv("KELB_HOSTSIM_CONFIG", (m_dir->path() + QStringLiteral("/missing.ini")).toUtf8());
    Init();
    EXPECT_FALSE(PreAuthenticate(QStringLiteral("KELB0009"), QStringLiteral("OTHER"),
                                 QStringLiteral("Other123")));
}

TEST_F(WirrelTest, TheTokenBelongsToTheAcceptedUserUntilCleared)
{
    Init();
    QString token = QStringLiteral("stale");
    WirrelGetToken(QStringLiteral("KELB0001"), QStringLiteral("PELLOX"), QStringLiteral("DEMO"), token);
    EXPECT_TRUE(token.isEmpty());

    ASSERT_TRUE(PreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                QStringLiteral("Demo2026")));
    WirrelGetToken(QStringLiteral("KELB0001"), QStringLiteral("PELLOX"), QStringLiteral("demo"), token);
    EXPECT_FALSE(token.isEmpty());
    QString otherUser = QStringLiteral("stale");
    WirrelGetToken(QStringLiteral("KELB0001"), QStringLiteral("PELLOX"), QStringLiteral("CLERK2"), otherUser);
    EXPECT_TRUE(otherUser.isEmpty());

    WirrelClearToken();
    WirrelGetToken(QStringLiteral("KELB0001"), QStringLiteral("PELLOX"), QStringLiteral("DEMO"), token);
    EXPECT_TRUE(token.isEmpty());
}

TEST_F(WirrelTest, HostSettingsComeFromTheHostSection)
{
    Init();
    QString region, jurisdiction, cmf;
    WirrelGetRegion(region);
    WirrelGetJurisdiction(jurisdiction);
    WirrelGetCMF(cmf);
    EXPECT_EQ(region, QStringLiteral("TEST"));
    EXPECT_EQ(jurisdiction, QStringLiteral("MA"));
    EXPECT_EQ(cmf, QStringLiteral("CMF00042"));

    // Without a [Host] section: production, and the terminal's company as CMF.
    WriteFile(ConfigPath(), "[User DEMO]\nCompany=KELB0001\nPassword=Demo2026\n");
    Init();
    WirrelGetRegion(region);
    WirrelGetCMF(cmf);
    EXPECT_EQ(region, QStringLiteral("PROD"));
    EXPECT_EQ(cmf, QStringLiteral("KELB0001"));

    // A terminal started without a company: none until a user signs on, then the
    // company of the signed-on user; a refused logon knows none again.
    WirrelInitTerminal2(QString(), QStringLiteral("PELLOX"), QStringLiteral("\\Software\\KELB\\PELLOX"),
                        ConfigFolder(), QString(), QString());
    WirrelGetCMF(cmf);
    EXPECT_EQ(cmf, QString());
    ASSERT_TRUE(PreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026")));
    WirrelGetCMF(cmf);
    EXPECT_EQ(cmf, QStringLiteral("KELB0001"));
    EXPECT_FALSE(PreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("wrong")));
    WirrelGetCMF(cmf);
    EXPECT_EQ(cmf, QString());
}

// The library asks for the old and the new password in its own window; the host changes
// the password only with the right old one, each refusal is shown in that window for
// another try, and the next logon needs the new password.
TEST_F(WirrelTest, PasswordUpdateAsksInItsWindowAndTheNextLogonNeedsTheNewPassword)
{
    Init();
    // Nobody signed on for the company: nothing is asked.
    EXPECT_EQ(UpdatePassword(QStringLiteral("KELB0001")), wirrel::kNotSignedOn);
    ASSERT_TRUE(PreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026")));
    EXPECT_EQ(UpdatePassword(QStringLiteral("KELB0002")), wirrel::kNotSignedOn);

    {
        ModalDriver dialog(kPasswordDialog);
        dialog.Then([](QDialog& window) { Click(window, "btnCancel"); });
        EXPECT_EQ(UpdatePassword(QStringLiteral("KELB0001")), wirrel::kUserAborted);
        EXPECT_EQ(dialog.Showings(), 1);
    }

    const PasswordTry tries[] = {
        {"wrong", "Fresh027", "Fresh027", wirrel::HostSimulator::kOldPasswordRefusalText},
        {"Demo2026", "Fresh027", "Fresh028", wirrel::PasswordDialog::kMismatchText},
        {"Demo2026", "", "", wirrel::HostSimulator::kNewPasswordRefusalText},
        {"Demo2026", "Fresh027", "Fresh027", QString()},
    };
    QStringList refusals;
    {
        ModalDriver dialog(kPasswordDialog);
        dialog.Then([&](QDialog& window) { refusals = Try(window, tries); });
        EXPECT_EQ(UpdatePassword(QStringLiteral("KELB0001")), wirrel::kPasswordUpdated);
        EXPECT_EQ(dialog.Showings(), 1);
    }
    for (std::size_t i = 0; i < std::size(tries); ++i)
        EXPECT_EQ(refusals.value(qsizetype(i)), tries[i].refusal) << i;

    EXPECT_FALSE(PreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026")));
    EXPECT_TRUE(PreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Fresh027")));
    // The change lives in the host; the user list and the call log hold no password.
    // A password longer than a logon takes is refused by the host and cannot be typed.
    QString refusal;
    EXPECT_EQ(wirrel::Simulator().UpdatePassword(QStringLiteral("KELB0001"), QStringLiteral("PELLOX"),
                                                 QStringLiteral("Fresh027"), QStringLiteral("Longer123"), refusal),
              wirrel::kPasswordRefused);
    EXPECT_EQ(refusal, wirrel::HostSimulator::kNewPasswordRefusalText);
    EXPECT_EQ(ReadFile(ConfigPath()), kUsers);
    for (const wirrel::WirrelCall& call : wirrel::CallLog())
        EXPECT_FALSE(call.arguments.join(QLatin1Char(',')).contains(QStringLiteral("Fresh027"))) << call.name.toStdString();
}

// The library has no windows of its own to fall back on: the program hands them over.
// Without a password window a change asks nobody and changes nothing; a test's window
// handler comes before the program's windows, and Reset keeps the program's windows.
TEST_F(WirrelTest, PasswordChangeAndMessagesGoThroughTheProgramsWindows)
{
    Init();
    ASSERT_TRUE(PreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026")));
    QStringList shown;
    wirrel::SetLibraryWindows([&shown](const QString& window, const QString&) { shown.append(window); }, nullptr);
    EXPECT_EQ(UpdatePassword(QStringLiteral("KELB0001")), wirrel::kUserAborted);
    WirrelAbout();
    EXPECT_EQ(shown, QStringList{QStringLiteral("WirrelAbout")});

    QStringList handled;
    wirrel::SetWindowHandler([&handled](const QString& window, const QString&) { handled.append(window); });
    WirrelAbout();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(handled.size(), 1);

    int asked = 0;
    wirrel::SetLibraryWindows(nullptr, [&asked](const wirrel::PasswordChange& change) {
        ++asked;
        QString refusal;
        return change(QStringLiteral("Demo2026"), QStringLiteral("Fresh027"), refusal);
    });
    wirrel::Reset();
    Init();
    ASSERT_TRUE(PreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026")));
    EXPECT_EQ(UpdatePassword(QStringLiteral("KELB0001")), wirrel::kPasswordUpdated);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(PreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Fresh027")));
}
