// Help when no browser can open it: the clerk is told the address.

#include "ui/ScriptedPromptService.h"
#include "ui/WebHelp.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Catches what the help opens instead of a browser.
class Browser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

} // namespace

TEST(WebHelp, WithoutABrowserTheClerkIsToldTheAddressAndWithOneItOpens)
{
    ScriptedPromptService prompts;
    // No browser: nothing on the search path can open an address.
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    qunsetenv("BROWSER");
    const QString address = QStringLiteral("https://help.example.com/zarn/");
    EXPECT_FALSE(OpenWebHelp(address));
    qputenv("PATH", path);
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(prompts.Texts().first(), QStringLiteral("The help cannot be opened in a web browser. Its address is:\r") + address);
    EXPECT_FALSE(OpenWebHelp(QString()));
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("The help cannot be shown: no help address is set up."));

    Browser handler;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &handler, "Open");
    EXPECT_TRUE(OpenWebHelp(address));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(handler.opened, QList<QUrl>{QUrl(address)});
    EXPECT_EQ(prompts.Texts().size(), 2) << "nothing told when it opened";
}

#include "TestWebHelp.moc"
