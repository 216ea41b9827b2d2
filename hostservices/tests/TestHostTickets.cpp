// Named host tickets and the eForms page.

#include "HostServicesWiring.h"
#include "FakeServices.h"
#include "HostTickets.h"
#include "WebServiceTest.h"
#include "services/Services.h"

#include <QUrlQuery>

namespace hs = hostservices;

namespace {

// Collects the addresses the eForms link would open, so the tests can look at them without a
// browser starting.
class HostTicketsTest : public WebServiceTest {
protected:
    void SetUp() override
    {
        WebServiceTest::SetUp();
        hs::TEFormLink::SetOpener([this](const QUrl& address) {
            m_opened << address;
            return true;
        });
    }
    void TearDown() override
    {
        // The opener captured this fixture; it is taken out before the fixture goes, or a later
        // test would call into a destroyed object.
        hs::TEFormLink::SetOpener(nullptr);
        WebServiceTest::TearDown();
    }
    void WritePelloxIni(const QByteArray& content, const QString& name = QStringLiteral("pellox.INI"))
    {
        WriteFile(ProgramFolder() + name, content);
    }

    QList<QUrl> m_opened;
};

// Checks three endings: a ticket, a session that does not open, and a GetTicket that throws. The
// closes go 1, 2, 3, so CloseHost is called even after a failed open, and both failures come back
// as an empty text and not as an exception.
TEST_F(HostTicketsTest, ATicketComesFromASessionThatIsAlwaysClosed)
{
    EXPECT_EQ(hs::GetHostTicket(QStringLiteral("KELB0001"), QStringLiteral("EFORMS")), QStringLiteral("EFORMS-TICKET-1"));
    EXPECT_EQ(m_host.opens, 1);
    EXPECT_EQ(m_host.closes, 1);

    m_host.openAnswer = 4;
    EXPECT_TRUE(hs::GetHostTicket(QStringLiteral("KELB0001"), QStringLiteral("EFORMS")).isEmpty());
    EXPECT_EQ(m_host.closes, 2);

    // Back to 0, so that the next failure comes from GetTicket alone.
    m_host.openAnswer = 0;
    m_host.raising.insert(QStringLiteral("GetTicket"));
    EXPECT_TRUE(hs::GetHostTicket(QStringLiteral("KELB0001"), QStringLiteral("EFORMS")).isEmpty());
    EXPECT_EQ(m_host.closes, 3);
}

// Only the exact text "TEST" leads to eFormsTest; "test" and "QA" fall to the eFormsProd address.
TEST_F(HostTicketsTest, TheRegionChoosesTheEFormsAddressAndTheTicketStaysInIt)
{
    WritePelloxIni("[URL]\neFormsTest=https://test.example.com/eforms\neFormsProd=https://www.example.com/eforms\n");
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("TEST"), QStringLiteral("test.example.com")},
        {QStringLiteral("PROD"), QStringLiteral("www.example.com")},
        {QStringLiteral("test"), QStringLiteral("www.example.com")},
        {QStringLiteral("QA"), QStringLiteral("www.example.com")},
    };
    for (const auto& [region, host] : cases) {
        SCOPED_TRACE(region.toStdString());
        m_opened.clear();
        m_host.region = region;
        // The ticket contains "&" and "=", which would split it into further query items if it
        // were put into the address unencoded. The control number is checked as well, to see that
        // nothing spilled over.
        hs::TEFormLink::OpenForm(QStringLiteral("T&K=1"), QStringLiteral("C100"));
        ASSERT_EQ(m_opened.size(), 1);
        EXPECT_EQ(m_opened.first().host(), host);
        const QUrlQuery query(m_opened.first());
        EXPECT_EQ(query.queryItemValue(QStringLiteral("ticket"), QUrl::FullyDecoded), QStringLiteral("T&K=1"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("control")), QStringLiteral("C100"));
    }
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

// The fake's region stays PROD, so eFormsProd is the key that counts. A missing file is passed
// over silently, while a missing key and a wrong scheme each show a message.
TEST_F(HostTicketsTest, AMissingEmptyOrForeignAddressOpensNothing)
{
    hs::TEFormLink::OpenForm(QStringLiteral("T"), QStringLiteral("C1"));
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << "no Pellox.ini: nothing at all";

    // Only the test address is present: it must not stand in for the missing production one.
    WritePelloxIni("[URL]\neFormsTest=https://test.example.com\n");
    hs::TEFormLink::OpenForm(QStringLiteral("T"), QStringLiteral("C1"));
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("eForms configuration URL not specified."));

    WritePelloxIni("[URL]\neFormsProd=file:///etc/passwd\n");
    hs::TEFormLink::OpenForm(QStringLiteral("T"), QStringLiteral("C1"));
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("The eForms address in Pellox.ini is not an http or https address."));
    EXPECT_TRUE(m_opened.isEmpty());
}

} // namespace

namespace {

// The entry dialogs' eForms calls reach the host services once the program wires them.
TEST_F(HostTicketsTest, TheProgramsEFormsCallsAreTheHostServices)
{
    WritePelloxIni("[URL]\neFormsProd=https://www.example.com/eforms\n");
    // From here on the calls written with a leading "::" are the program's own entry points, which
    // the wiring leads to the host services.
    InstallHostServicesModule();
    ::TEFormLink::OpenForm(::GetHostTicket(QStringLiteral("KELB0001"), QStringLiteral("EFORMS")), QStringLiteral("C7"));
    // Wiring and services are put back before the checks, because a failing ASSERT_EQ leaves the
    // test at once and would skip the clean-up.
    RemoveHostServicesModule();
    ResetTestServices();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(QUrlQuery(m_opened.first()).queryItemValue(QStringLiteral("ticket")), QStringLiteral("EFORMS-TICKET-1"));
    // One entry means that the program's call fetched exactly one ticket, under the name it was
    // given.
    EXPECT_EQ(m_host.ticketNames, QStringList{QStringLiteral("EFORMS")});
}

} // namespace
