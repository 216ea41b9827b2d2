/*
 * Checks how interface settings are stored, refused and left, for the Qjv and the Zz
 * configuration. A test opens AISettings on the fixture's module, stores entries by column name,
 * and reads them back as text. Leave() reports whether the required entries are present, and the
 * Zz test also runs a PostingTemplate beside the settings, because a change of transaction code
 * reaches into the template's header slots.
 */
#include "AISettings.h"
#include "AccountingLayouts.h"
#include "PostingTemplate.h"
#include "TemplateTest.h"

using namespace accounting;
using namespace accounting::templates;

TEST_F(TemplateTest, QjvSettingsStoreLettersTheKelbSuffixAndStampWhenLeft)
{
    // StoreItem takes the position in the list of choices, while the column holds that choice's
    // letter: position 2 of PostingOption is stored as "V".
    AISettings settings(*m_module, QjvSettingsConfig());
    settings.Open();
    EXPECT_EQ(settings.ItemIndex(QStringLiteral("PostingOption")), 0); // "S" of a new row
    EXPECT_EQ(settings.ItemIndex(QStringLiteral("PostingTrigger")), 0);
    settings.StoreItem(QStringLiteral("PostingOption"), 2);
    EXPECT_EQ(settings.Value(QStringLiteral("PostingOption")), QStringLiteral("V"));
    settings.StoreItem(QStringLiteral("PostingTrigger"), 1);
    EXPECT_EQ(settings.Value(QStringLiteral("PostingTrigger")), QStringLiteral("M"));

    // The suffix is added once: "SMITH" gains it, "JONES*KELB" is not given a second one, and an
    // empty name stays empty instead of becoming a bare suffix.
    const struct {
        const char* entered;
        const char* stored;
    } names[] = {{"SMITH", "SMITH*KELB"}, {"JONES*KELB", "JONES*KELB"}, {"", ""}};
    for (const auto& c : names) {
        settings.Store(QStringLiteral("LoginName"), QLatin1String(c.entered));
        EXPECT_EQ(settings.Value(QStringLiteral("LoginName")), QLatin1String(c.stored)) << c.entered;
    }

    // Read before the first Leave(), which stamps a new version even though it returns false for
    // the missing entries.
    const int version = settings.Value(QStringLiteral("Version")).toInt();
    EXPECT_TRUE(settings.Changed());
    EXPECT_FALSE(settings.Leave()); // nothing required entered yet
    EXPECT_NE(settings.Value(QStringLiteral("Version")).toInt(), version);
    for (const auto& [column, value] : {std::pair{"UserID", "CLERK"}, {"LoginPassword", "pw^1"},
                                        {"HostDmsIpAddress", "10.0.0.9"}, {"GroupName", "GROUP"}})
        settings.Store(QLatin1String(column), QLatin1String(value));
    // LoginName is still empty from the last case above, so it does not count as a required entry.
    EXPECT_TRUE(settings.Leave());
    // The password must read back as typed both through the module and through the settings, the
    // "^" included.
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("LoginPassword")), QStringLiteral("pw^1"));
    EXPECT_EQ(settings.Value(QStringLiteral("LoginPassword")), QStringLiteral("pw^1"));
}

TEST_F(TemplateTest, SettingsRefuseWhatTheirColumnsCannotHold)
{
    AISettings settings(*m_module, QjvSettingsConfig());
    settings.Open();
    // Gives UserID a value, so that the refused 21-character entry has something to leave in
    // place.
    settings.Store(QStringLiteral("UserID"), QStringLiteral("CLERK"));
    // The name of 31 characters is refused although the limit is 35, because the suffix of 5
    // counts too: 31 + 5 = 36. "3O" ends in the letter O, not a zero, and "12345" has one digit
    // too many.
    const struct {
        const char* column;
        QString entered;
        const char* message;
    } cases[] = {
        {"UserID", QString(21, QLatin1Char('U')), "User ID is too long: at most 20 characters may be entered."},
        {"LoginName", QString(31, QLatin1Char('N')), "User Name is too long: at most 35 characters may be entered."},
        {"TimeOut", QStringLiteral("3O"), "Time Out (seconds) must be a whole number of at most 4 digits."},
        {"TimeOut", QStringLiteral("12345"), "Time Out (seconds) must be a whole number of at most 4 digits."},
        {"LoginPassword", QString(16, QLatin1Char('p')),
         "Login Password is too long: at most 15 characters may be entered."},
        {"PostingOption", QStringLiteral("X"), "X is not a choice of Posting Option."},
        {"ProductServerPassword", QStringLiteral("0000000000"), "Product Server Password cannot be changed here."},
    };
    for (const auto& c : cases) {
        const QString before = settings.Value(QLatin1String(c.column));
        try {
            settings.Store(QLatin1String(c.column), c.entered);
            // Records the failure without ending the test, so that the remaining cases still run.
            ADD_FAILURE() << c.column << ": accepted";
        } catch (const ETemplateInput& refused) {
            EXPECT_EQ(refused.Message(), QLatin1String(c.message)) << c.column;
        }
        EXPECT_EQ(settings.Value(QLatin1String(c.column)), before) << c.column;
    }
    // Both bad time-outs left the 30 of the new row, and a good entry is still accepted after the
    // refusals.
    EXPECT_EQ(settings.Value(QStringLiteral("TimeOut")), QStringLiteral("30"));
    settings.Store(QStringLiteral("TimeOut"), QStringLiteral("45"));
    EXPECT_EQ(settings.Value(QStringLiteral("TimeOut")), QStringLiteral("45"));
}

TEST_F(TemplateTest, ZzTransactionCodeMovingAwayFromCashJournalEmptiesTheCashSlots)
{
    // The kind has to be set before the settings and the template are opened, since both work on
    // the module's current kind.
    UseKind(kKindZz);
    AISettings settings(*m_module, ZzSettingsConfig());
    settings.Open();
    EXPECT_EQ(settings.ItemIndex(QStringLiteral("TransCode")), 0); // "GEJ"
    PostingTemplate tmpl(*m_module, ZzTemplateConfig());
    tmpl.Open();

    settings.StoreItem(QStringLiteral("TransCode"), 1);
    EXPECT_EQ(settings.Value(QStringLiteral("TransCode")), QStringLiteral("CDJ"));
    settings.ClearCashJournalSlots(); // moved to "CDJ": the slots stay
    // The slots are filled while the code is "CDJ", so that the later move has something to empty.
    for (const auto& [column, value] : {std::pair{"BankCode", "18"}, {"VendorNo", "17"}, {"JournalNo", "15"}})
        tmpl.StoreSlot(QLatin1String(column), 0, QLatin1String(value));
    // Stamps these edits now. The version read next then differs later only if the clearing itself
    // stamps the template.
    tmpl.StampChanged();
    const int version = tmpl.HeaderValue(QStringLiteral("Version")).toInt();

    // The second store repeats the code already there and must not wipe out the change noted by
    // the first, or the slots would keep their elements.
    settings.StoreItem(QStringLiteral("TransCode"), 0);
    settings.StoreItem(QStringLiteral("TransCode"), 0); // "GEJ" to "GEJ"
    EXPECT_TRUE(settings.TransCodeChanged());
    // Empties the three slots and resets the noted change, so a further call has no move left to
    // act on.
    settings.ClearCashJournalSlots();
    EXPECT_FALSE(settings.TransCodeChanged());
    for (const char* column : {"BankCode", "VendorNo", "JournalNo"})
        EXPECT_EQ(tmpl.HeaderValue(QLatin1String(column)), QString()) << column;
    EXPECT_NE(tmpl.HeaderValue(QStringLiteral("Version")).toInt(), version);

    // Choosing the code already stored is no change.
    settings.StoreItem(QStringLiteral("TransCode"), 0);
    EXPECT_FALSE(settings.TransCodeChanged());

    for (const auto& [column, value] : {std::pair{"ProcSysID", "SYS1"}, {"BranchNo", "B1"},
                                        {"HostDmsIpAddress", "10.0.0.9"}})
        settings.Store(QLatin1String(column), QLatin1String(value));
    // For this kind the three entries above are enough for Leave() to succeed.
    EXPECT_TRUE(settings.Leave());
}
