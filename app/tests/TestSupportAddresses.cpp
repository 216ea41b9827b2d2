// The chat name, the release notes, the remote support page and the live chat address.

#include "SupportAddresses.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Pins the exact text that four address helpers build from typed or configured input. The tests
// share no state or fixture, so they can run in any order. The first two walk a table with EXPECT
// checks, so a failing row is reported with its input and the remaining rows still run.
TEST(SupportAddressesTest, FormatChatNameCapitalisesWordsAndJoinsThemWithOnePlus)
{
    // A run of characters other than letters, digits included, counts as one separator and leaves
    // no plus at either end. So "2nd clerk" loses its 2, the next word starts at n, and the result
    // is "Nd+Clerk".
    const std::pair<const char*, const char*> cases[] = {
        {"john smith", "John+Smith"},
        {"  JOHN   SMITH  ", "John+Smith"},
        {"mary o'BRIEN", "Mary+O+Brien"},
        {"smith,", "Smith"},
        {"smith, john.", "Smith+John"},
        {"Anne-Marie  de la Cruz", "Anne+Marie+De+La+Cruz"},
        {"clerk 2", "Clerk"},
        {"2nd clerk", "Nd+Clerk"},
        {"x", "X"},
        {"", ""},
        {"   ", ""},
        {"...", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(FormatChatName(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

TEST(SupportAddressesTest, ReleaseNotesAddressTakesMajorAndMinorFromTheVersionText)
{
    // Both parts are padded to two digits, so 7 and 3 give 0703; a missing minor part gives 00.
    const std::pair<const char*, const char*> cases[] = {
        {"Version 6.20, Registry of Motor Vehicles dealer registration", "BRANNIC0620_CL.PDF"},
        {"Version 7.3a", "BRANNIC0703_CL.PDF"},
        {"Version 12.05x extra", "BRANNIC1205_CL.PDF"},
        // A part that is no number counts as 0.
        {"Version x.yz", "BRANNIC0000_CL.PDF"},
        {"Version 6", "BRANNIC0600_CL.PDF"},
        {"", "BRANNIC0000_CL.PDF"},
    };
    for (const auto& [version, file] : cases) {
        const QString address = ReleaseNotesUrl(QString::fromUtf8(version));
        // Only the end and the scheme are compared, which leaves the host free to change.
        EXPECT_TRUE(address.endsWith(QStringLiteral("/HELP/") + QLatin1String(file))) << version << " -> " << address.toStdString();
        EXPECT_TRUE(address.startsWith(QLatin1String("https://"))) << address.toStdString();
    }
    // The minor part ends at the first NUL of the text.
    EXPECT_TRUE(ReleaseNotesUrl(QStringLiteral("Version 6.2") + QChar(0) + QStringLiteral("9x")).endsWith(QLatin1String("BRANNIC0600_CL.PDF")));
}

TEST(SupportAddressesTest, RemoteSupportUsesTheTestHostOnlyForTheTestRegion)
{
    // The second placeholder takes the whole "Token=T0K" pair, so the parameter name comes from
    // the function and not from the format.
    const QString format = QStringLiteral("https://%1.support.kelb.com/Welcome.aspx?stateID=21&%2");
    EXPECT_EQ(RemoteSupportUrl(format, QStringLiteral("TEST"), QStringLiteral("T0K")),
              QStringLiteral("https://supporttest.support.kelb.com/Welcome.aspx?stateID=21&Token=T0K"));
    EXPECT_EQ(RemoteSupportUrl(format, QStringLiteral("PROD"), QStringLiteral("T0K")),
              QStringLiteral("https://support.support.kelb.com/Welcome.aspx?stateID=21&Token=T0K"));
}

TEST(SupportAddressesTest, LiveChatQueryCarriesStateNameAndCustomerInOrder)
{
    // The blanks around both arguments must be gone from the address.
    const QString address = LiveChatUrl(QStringLiteral(" Mary+O+Brien "), QStringLiteral(" KELB0001 "));
    const QUrl url(address);
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.path(), QStringLiteral("/ChatNoSC/servlet/AppMain"));
    // Compared as raw text because the order matters and the pluses must not become %2B. The match
    // stops at "CRM=", so the value after it goes unchecked.
    EXPECT_TRUE(address.contains(QLatin1String(
        "?__lFILE=LaunchNoSC.jsp&OriginalQueue=NA+DIV-KELB+SPT-MA+1+EN+CH&custName=Mary+O+Brien"
        "&ChatNotAvailableURI=InternalChatNotAvailable.html&CRM=")))
        << address.toStdString();
    EXPECT_TRUE(address.endsWith(QLatin1String("&customerCMF=KELB0001"))) << address.toStdString();

    // A typed company code stays one value of the query.
    const QUrlQuery query(QUrl(LiveChatUrl(QStringLiteral("Ann"), QStringLiteral("K1&CRM=evil"))));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("customerCMF"), QUrl::FullyDecoded), QStringLiteral("K1&CRM=evil"));
    // An unescaped ampersand would split the code and yield a second CRM item.
    EXPECT_EQ(query.allQueryItemValues(QStringLiteral("CRM")).size(), 1);
}

} // namespace
