/*
 * Gives the host library tests a known start and plays the clerk at the password window. Set-up
 * clears the library and the environment, then writes the user list; a test calls Init itself, so
 * it can first change the list, the address setting or the window handler. Requests are built as a
 * large buffer plus the length in use, which is the pair the exchange call takes. The window
 * helpers work on a dialog that is already open and find its widgets by object name.
 */
#include "WirrelTest.h"
#include "WirrelWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The mixed case and the blanks around "=" are deliberate variety: tests sign on as "clerk2" and
// expect the user ID "Clerk2" back.
const QByteArray WirrelTest::kUsers =
    "; users of the tests\n"
    "[Host]\n"
    "Region=TEST\n"
    "Jurisdiction=MA\n"
    "CMF=CMF00042\n"
    "\n"
    "[User DEMO]\n"
    "Company=KELB0001\n"
    "Password=Demo2026\n"
    "Name=Demo Clerk\n"
    "\n"
    "[user Clerk2]\n"
    "company=KELB0002\n"
    "PASSWORD=Secret99\n"
    "Name = Second Clerk\n"
    "LastPassword=Newer123\n"
    "\n"
    "[User NOPASS]\n"
    "Company=KELB0001\n"
    "Name=No Password\n";

void WirrelTest::SetUp()
{
    DataRootTest::SetUp();
    qunsetenv("KELB_HOSTSIM_CONFIG");
    qunsetenv("KELB_HOST_ADDRESS");
    wirrel::Reset();
    wirrel::InstallLibraryWindows();
    WriteFile(ConfigPath(), kUsers);
}

void WirrelTest::TearDown()
{
    wirrel::Reset();
    // The environment belongs to the whole process, so an address left by one test would steer the
    // next test's Init.
    qunsetenv("KELB_HOSTSIM_CONFIG");
    qunsetenv("KELB_HOST_ADDRESS");
    DataRootTest::TearDown();
}

QString WirrelTest::ConfigFolder() const
{
    return ProgramFolder() + QStringLiteral("WIRREL32/");
}

QString WirrelTest::ConfigPath() const
{
    return ConfigFolder() + QStringLiteral("hostsim.ini");
}

void WirrelTest::Init()
{
    WirrelInitTerminal2(QStringLiteral("KELB0001"), QStringLiteral("PELLOX"),
                        QStringLiteral("\\Software\\KELB\\PELLOX"), ConfigFolder(), QString(),
                        QString());
}

QString WirrelTest::SignOnAndOpen()
{
    EXPECT_TRUE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                      QStringLiteral("Demo2026"), QStringLiteral("PELLOX"),
                                      QStringLiteral("\\Software\\KELB\\BRANNIC"), QString(),
                                      QString(), QString()));
    QString userId = QStringLiteral("DEMO");
    EXPECT_EQ(WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX")), 0);
    return userId;
}

QByteArray WirrelTest::RequestBuffer(const QByteArray& transactionCode, quint16& length)
{
    const QByteArray record =
        "MA01$KELB0001$$DEMO$$" + transactionCode + "$$$$00100$C1234567$$$$$$3^VIN1$2020%";
    QByteArray buffer(wirrel::kBufferSize, '\0');
    // Replaces as many bytes as it writes, so the buffer keeps its full size; a four-letter code
    // gives a length of 61.
    buffer.replace(0, record.size(), record);
    length = static_cast<quint16>(record.size());
    return buffer;
}

const QString kPasswordDialog = QStringLiteral("WirrelPasswordDialog");

void Click(QDialog& window, const char* button)
{
    auto* found = window.findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(found, nullptr) << button;
    QTest::mouseClick(found, Qt::LeftButton);
}

QStringList Try(QDialog& window, std::span<const PasswordTry> tries)
{
    QStringList refusals;
    for (const PasswordTry& attempt : tries) {
        const std::pair<const char*, const char*> fields[] = {{"edOldPassword", attempt.oldPassword},
                                                              {"edNewPassword", attempt.newPassword},
                                                              {"edConfirmPassword", attempt.confirmation}};
        for (const auto& [name, text] : fields) {
            auto* edit = window.findChild<QLineEdit*>(QLatin1String(name));
            EXPECT_NE(edit, nullptr) << name;
            // ASSERT cannot be used in a function that returns a value, hence the explicit return,
            // with a shorter list.
            if (!edit)
                return refusals;
            // A refused try leaves the window open for the next one, whose keys would otherwise
            // join the old text.
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(text));
        }
        Click(window, "btnOk");
        auto* refusal = window.findChild<QLabel*>(QStringLiteral("lblRefusal"));
        refusals << (window.isVisible() && refusal->isVisible() ? refusal->text() : QString());
    }
    return refusals;
}
