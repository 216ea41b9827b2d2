/*
 * Checks the rules for template elements, first as static functions on plain values, then against
 * the seeded table. The database tests open the tables, create an element by storing a use under
 * number 0, and edit it with the Store methods, each addressed by sequence number. Since one entry
 * can clear or adjust others, the tests fetch the element anew with Find() after an edit. Refused
 * entries arrive as ETemplateInput, whose text is compared literally.
 */
#include "TemplateDefinitions.h"
#include "TemplateTest.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"

using namespace accounting;
using namespace accounting::templates;

namespace {

// The version is read from element 1, the version control entry. It is dereferenced unchecked, so
// element 1 has to exist.
int Version(TemplateDefinitions& definitions)
{
    return definitions.Find(1)->version;
}

} // namespace

// Uses no fixture, because these functions work on their arguments alone and need no tables.
TEST(TemplateDefinitionRules, FieldNumbersAmountTextsAndPositions)
{
    // A valid number has exactly one point, digits on both sides and no leading zero in the
    // section: "3.13" passes, while "03.1", "0.5" and "3" do not.
    const struct {
        const char* text;
        bool valid;
    } fields[] = {{"3.13", true}, {"5.2", true}, {"03.1", false}, {".5", false}, {"35", false},
                  {"3.1.2", false}, {"0.5", false}, {"3", false}, {"3.a", false}, {"", false}};
    for (const auto& c : fields)
        EXPECT_EQ(TemplateDefinitions::IsValidFieldNumber(QLatin1String(c.text)), c.valid) << c.text;

    // Commas and points in the text are dropped and the last two digits become the decimals, so
    // "1,250" gives 12.50. A minus is accepted before or after the digits and moves to the front;
    // a text without digits gives an empty amount.
    const struct {
        const char* text;
        const char* amount;
    } amounts[] = {{"125.00", "125.00"}, {"-40", "-.40"}, {"1,250", "12.50"}, {"40-", "-.40"}, {"Sales", ""}, {"7", ".7"}};
    for (const auto& c : amounts)
        EXPECT_EQ(TemplateDefinitions::AmountText(QLatin1String(c.text)), QLatin1String(c.amount)) << c.text;

    EXPECT_EQ(TemplateDefinitions::DataFormats(QStringLiteral("Date")).size(), 9); // the empty item and eight formats
    EXPECT_EQ(TemplateDefinitions::DataFormats(QStringLiteral("Amount")),
              QStringList({QString(), QStringLiteral("*100"), QStringLiteral("/100")}));
    EXPECT_TRUE(TemplateDefinitions::DataFormats(QStringLiteral("Misc")).isEmpty());

    // Arguments are start, then end. An end of 10 still fits a start of 9, but a start of 12 pulls
    // it up to 12.
    EXPECT_EQ(TemplateDefinitions::FittingEndPos(QStringLiteral("9"), QStringLiteral("10")), QStringLiteral("10"));
    EXPECT_EQ(TemplateDefinitions::FittingEndPos(QStringLiteral("12"), QStringLiteral("10")), QStringLiteral("12"));
    // The list starts at the starting position itself, as a range of one character is allowed: 12
    // to 30 makes 19 entries.
    const QStringList ends = TemplateDefinitions::EndPositions(QStringLiteral("12"));
    EXPECT_EQ(ends.first(), QStringLiteral("12"));
    EXPECT_EQ(ends.last(), QStringLiteral("30"));
    EXPECT_EQ(ends.size(), 19);
    // Without a starting position there is nothing to choose an end from.
    EXPECT_TRUE(TemplateDefinitions::EndPositions(QString()).isEmpty());
}

TEST(TemplateDefinitionRules, ControlStateFollowsTheEntries)
{
    using namespace defcontrol;
    DefinitionElement e;
    DefinitionControlState state = ControlStateOf(e);
    // On an empty element the use has to be chosen first. The description is already reported as
    // missing although its control is still disabled.
    EXPECT_EQ(state.enabled, QStringList({QLatin1String(kUse)}));
    EXPECT_EQ(state.missing, QStringList({QLatin1String(kUse), QLatin1String(kDescription)}));

    e.elementType = QStringLiteral("Amount");
    e.displayDescription = QStringLiteral("Fee");
    state = ControlStateOf(e);
    // With no record source the value must come from the output value, which is therefore enabled
    // and required, while field number and positions have nothing to refer to.
    for (const char* on : {kDescription, kRecordSource, kCharacteristics, kDataFormat, kOutputValue})
        EXPECT_TRUE(state.IsEnabled(on)) << on;
    for (const char* off : {kFieldNumber, kStartPos, kEndPos})
        EXPECT_FALSE(state.IsEnabled(off)) << off;
    EXPECT_EQ(state.missing, QStringList({QLatin1String(kOutputValue)}));

    // A record source turns this round: the output value closes and the field number becomes
    // required. "3" is not empty, but counts as missing because it is no valid section and field
    // number.
    e.recSourceId = QStringLiteral("1");
    e.recFieldNo = QStringLiteral("3");
    state = ControlStateOf(e);
    EXPECT_FALSE(state.IsEnabled(kOutputValue));
    EXPECT_TRUE(state.IsEnabled(kStartPos));
    EXPECT_EQ(state.missing, QStringList({QLatin1String(kFieldNumber)}));

    e.recFieldNo = QStringLiteral("3.13");
    e.startPos = QStringLiteral("4");
    // Positions are optional, but a starting position on its own is not enough; it makes the end
    // required.
    EXPECT_EQ(ControlStateOf(e).missing, QStringList({QLatin1String(kEndPos)}));

    e.elementType = QStringLiteral("Misc");
    // Misc has no data formats to offer, so the control stays closed even with a record source.
    EXPECT_FALSE(ControlStateOf(e).IsEnabled(kDataFormat));

    // Protection outranks the other rules. The missing end is no longer reported either, as the
    // clerk could not enter it.
    e.entryProtected = true;
    EXPECT_TRUE(ControlStateOf(e).enabled.isEmpty());
    EXPECT_TRUE(ControlStateOf(e).missing.isEmpty());
}

TEST_F(TemplateTest, NewElementIsPostedWithTheNextNumberAndFollowsTheEditingRules)
{
    // The tables are opened before the definitions are used, since this test opens no
    // PostingTemplate to do it.
    m_module->OpenTables();
    TemplateDefinitions definitions(*m_module);
    const auto database = m_module->Database();
    {
        db::Transaction job(*database);
        // The seed ends at 19, so the next number is 20. Asking does not use the number up: the
        // element stored below still receives 20.
        EXPECT_EQ(definitions.NextDefinitionSeqNo(), 20);
    }
    // Outside the transaction that stores the element another station could draw it too.
    EXPECT_THROW(definitions.NextDefinitionSeqNo(), EDatabaseError);

    int seqNo = definitions.StoreTemplateUse(0, QStringLiteral("Amount"));
    EXPECT_EQ(seqNo, 20);
    definitions.StoreDescription(seqNo, QStringLiteral("25.00"));
    // Takes the output value from the description, which reads as an amount here; "25.00" stays
    // 25.00.
    definitions.DefaultOutputValue(seqNo);
    // This is a copy, so it does not follow later edits and has to be fetched again after them.
    DefinitionElement e = *definitions.Find(seqNo);
    EXPECT_EQ(e.elementType, QStringLiteral("Amount"));
    EXPECT_EQ(e.UseDisplay(), QStringLiteral("Amount"));
    EXPECT_EQ(e.constantText, QStringLiteral("25.00"));

    // A record source empties the output value; a field number and positions follow.
    definitions.StoreRecordSource(seqNo, QStringLiteral("1"));
    definitions.StoreFieldNumber(seqNo, QStringLiteral("3.13"));
    // The end is stored before there is a start. A start of 9 then leaves the 10 alone, and a
    // start of 12 raises it.
    definitions.StoreEndPos(seqNo, QStringLiteral("10"));
    definitions.StoreStartPos(seqNo, QStringLiteral("9"));
    e = *definitions.Find(seqNo);
    EXPECT_EQ(e.constantText, QString());
    EXPECT_EQ(e.endPos, QStringLiteral("10"));
    definitions.StoreStartPos(seqNo, QStringLiteral("12"));
    EXPECT_EQ(definitions.Find(seqNo)->endPos, QStringLiteral("12"));

    // Clearing the record source clears the field number and the positions.
    definitions.StoreRecordSource(seqNo, QString());
    e = *definitions.Find(seqNo);
    EXPECT_TRUE(e.recSourceId.isEmpty() && e.recFieldNo.isEmpty() && e.startPos.isEmpty() && e.endPos.isEmpty());

    // A stored "*100" does not survive the change to a date.
    definitions.StoreDataFormat(seqNo, QStringLiteral("*100"));
    // The formats of a date do not include "*100", so keeping it would leave a conversion that the
    // new use does not offer.
    definitions.StoreTemplateUse(seqNo, QStringLiteral("Date"));
    EXPECT_EQ(definitions.Find(seqNo)->dataConversion, QString());
    EXPECT_TRUE(definitions.Changed());

    // The edits were made to element 20, but the stamp is looked for on element 1, which carries
    // the version for the table.
    const int before = Version(definitions);
    definitions.StampIfChanged();
    EXPECT_FALSE(definitions.Changed());
    EXPECT_NE(Version(definitions), before);
}

TEST_F(TemplateTest, BadEntriesAreRefusedWithTheirMessageAndStoreNothing)
{
    m_module->OpenTables();
    TemplateDefinitions definitions(*m_module);
    const int account = 9; // Account Number, output value 1100, not protected
    // Sets up the account element for the cases below: the starting position 5 is what makes an
    // end of 4 too small, and the message names that 5 as the lower limit.
    definitions.StoreRecordSource(account, QStringLiteral("1"));
    definitions.StoreFieldNumber(account, QStringLiteral("3.13"));
    definitions.StoreStartPos(account, QStringLiteral("5"));
    const int amount = definitions.StoreTemplateUse(0, QStringLiteral("Amount"));

    // "12.345" is well formed but has 6 characters, one over the limit. "12,50" is refused as an
    // output value, because an entered amount is not rearranged the way a description is. Elements
    // 3 and 99 test protection and existence, which come before the entry itself.
    const struct {
        const char* name;
        std::function<void()> entry;
        const char* message;
    } cases[] = {
        {"the use Qualifier", [&] { definitions.StoreTemplateUse(account, QStringLiteral("Qualifier")); },
         "Additional Qualifier Template Uses cannot be entered."},
        {"an unknown use", [&] { definitions.StoreTemplateUse(account, QStringLiteral("Bonus")); },
         "Bonus is not a template use."},
        {"a section number 0", [&] { definitions.StoreFieldNumber(account, QStringLiteral("0.5")); },
         "Field Number 0.5 is not a section and field number such as 3.13."},
        {"no field number", [&] { definitions.StoreFieldNumber(account, QStringLiteral("3")); },
         "Field Number 3 is not a section and field number such as 3.13."},
        {"a field number too long", [&] { definitions.StoreFieldNumber(account, QStringLiteral("12.345")); },
         "Field Number is too long: at most 5 characters may be entered."},
        {"a start beyond 30", [&] { definitions.StoreStartPos(account, QStringLiteral("31")); },
         "Starting Position must be from 1 to 30."},
        {"an end before the start", [&] { definitions.StoreEndPos(account, QStringLiteral("4")); },
         "Ending Position must be from 5 to 30."},
        {"a record source 3", [&] { definitions.StoreRecordSource(account, QStringLiteral("3")); },
         "Record Source must be 1 or 2."},
        {"an account number too long",
         [&] { definitions.StoreOutputValue(account, QStringLiteral("1234567890123456789012345678901")); },
         "Output Value is too long: at most 30 characters may be entered."},
        {"an amount that is not a number", [&] { definitions.StoreOutputValue(amount, QStringLiteral("12,50")); },
         "Output Value 12,50 is not an amount."},
        {"a format of another use", [&] { definitions.StoreDataFormat(account, QStringLiteral("*100")); },
         "*100 is not a data format of the use Account Number."},
        {"a protected element", [&] { definitions.StoreDescription(3, QStringLiteral("Other")); },
         "This definition is shipped with the system and cannot be changed."},
        {"an element that does not exist", [&] { definitions.StoreDescription(99, QStringLiteral("Other")); },
         "Template element 99 does not exist."},
    };
    for (const auto& c : cases) {
        // A copy taken before each case, so a case is measured against the state it started from.
        const DefinitionElement before = *definitions.Find(account);
        try {
            c.entry();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ETemplateInput& refused) {
            EXPECT_EQ(refused.Message(), QLatin1String(c.message)) << c.name;
        }
        const DefinitionElement after = *definitions.Find(account);
        // Even where a case aims at another element, the account element is compared, so that an
        // entry written to the wrong row would show.
        EXPECT_EQ(after.recFieldNo, before.recFieldNo) << c.name;
        EXPECT_EQ(after.endPos, before.endPos) << c.name;
        EXPECT_EQ(after.constantText, before.constantText) << c.name;
        EXPECT_EQ(after.elementType, before.elementType) << c.name;
    }
    EXPECT_EQ(definitions.Find(account)->constantText, QString()); // the record source emptied it
    // The refused "12,50" was aimed at this element, which the loop does not compare.
    EXPECT_EQ(definitions.Find(amount)->constantText, QString());
}

TEST_F(TemplateTest, DeletionIsRefusedForUsedElementsAndTheVersionEntry)
{
    m_module->OpenTables();
    auto database = m_module->Database();
    TemplateDefinitions definitions(*m_module);
    // The three new elements get the numbers 20, 21 and 22, which the last check of this test
    // depends on.
    const int spare = definitions.StoreTemplateUse(0, QStringLiteral("Miscellaneous"));
    const int listed = definitions.StoreTemplateUse(0, QStringLiteral("Amount"));
    const int headed = definitions.StoreTemplateUse(0, QStringLiteral("Company Number"));
    // Written straight into the table, as the number must be found inside a list: "7|21" uses
    // element 21.
    database->Execute(QStringLiteral("UPDATE \"AIPostTmpltDtl\" SET Amount1 = ?"), {QStringLiteral("7|%1").arg(listed)});
    // A use in the header has to count just as one in a detail line does.
    database->Execute(QStringLiteral("UPDATE \"AIPostTmpltHdr\" SET M13Flag = ?"), {headed});

    EXPECT_TRUE(definitions.IsDefinitionUsed(listed));
    EXPECT_TRUE(definitions.IsDefinitionUsed(headed));
    EXPECT_FALSE(definitions.IsDefinitionUsed(spare));
    EXPECT_FALSE(definitions.IsDefinitionUsed(2)); // "2" inside "12" or a version is no use

    // Element 1 is protected like element 3, but its own message must win, so the version entry
    // has to be tested for before the protection.
    const struct {
        int seqNo;
        const char* message;
    } refused[] = {{listed, "Definition is currently in use and cannot be deleted."},
                   {headed, "Definition is currently in use and cannot be deleted."},
                   {1, "The version control entry cannot be deleted."},
                   {3, "This definition is shipped with the system and cannot be deleted."}};
    for (const auto& c : refused) {
        try {
            definitions.Delete(c.seqNo);
            ADD_FAILURE() << c.seqNo;
        } catch (const ETemplateInput& error) {
            EXPECT_EQ(error.Message(), QLatin1String(c.message)) << c.seqNo;
        }
        // A refusal must come before anything is deleted.
        EXPECT_TRUE(definitions.Find(c.seqNo).has_value());
    }
    definitions.Delete(spare);
    EXPECT_FALSE(definitions.Find(spare).has_value());
    // The next number can be asked for only within a transaction. It follows the highest one in
    // the table: 23 after 22, and the gap left by the deleted 20 is not filled.
    db::Transaction job(*database);
    EXPECT_EQ(definitions.NextDefinitionSeqNo(), headed + 1);
}

TEST_F(TemplateTest, ElementsComeInUseAndDescriptionOrder)
{
    m_module->OpenTables();
    const QList<DefinitionElement> elements = TemplateDefinitions(*m_module).Elements();
    // The element without a description is counted too; the list does not hide it.
    ASSERT_EQ(elements.size(), 19);
    // The order is by use first: one account number, one accrual, then the amounts from index 2
    // on, sorted by description among themselves.
    EXPECT_EQ(elements.first().elementType, QStringLiteral("AccountNo"));
    EXPECT_EQ(elements.at(2).displayDescription, QStringLiteral("Cash Price")); // Amount: Cash Price, Doc Fee, ...
    EXPECT_EQ(elements.at(3).displayDescription, QStringLiteral("Doc Fee"));
}
