#include "AccountingLayouts.h"
#include "AccountingTransfer.h"
#include "PostingTemplate.h"
#include "TemplateTest.h"
#include "QStringPrinter.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace accounting;
using namespace accounting::templates;

namespace {

// Keeps the order of the items, so a comparison with a literal list checks the sorting as well as
// the contents.
QStringList Descriptions(const QList<SlotItem>& items)
{
    QStringList texts;
    for (const SlotItem& item : items)
        texts << item.description;
    return texts;
}

// Every row of a table as text, in table order, without the version stamps (a recovered
// table is stamped anew).
QStringList Rows(db::Database& database, const QString& table)
{
    // Columns are left out by name, so a stamp column may stand anywhere in the table.
    const QStringList stamps{QStringLiteral("Version"), QStringLiteral("HostVersion"), QStringLiteral("FileVersion")};
    // Ordering by rowid makes two snapshots comparable as lists; a row that comes back in another
    // place counts as a difference.
    QSqlQuery& read = database.Prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    database.Run(read, {}, table);
    QStringList rows;
    while (read.next()) {
        QStringList values;
        for (int i = 0; i < read.record().count(); ++i)
            if (!stamps.contains(read.record().fieldName(i)))
                values << read.value(i).toString();
        // A row becomes one string, which lets a failed comparison print it whole. NULL and empty
        // text look the same here.
        rows << values.join(QLatin1Char('@'));
    }
    // Ends the read on the statement, which is held by reference, before the caller goes on to
    // write to the table.
    read.finish();
    return rows;
}

} // namespace

TEST_F(TemplateTest, ACompanyWithoutTemplateGetsOneEmptyHeaderAndLineWithEveryRequiredSlotMissing)
{
    PostingTemplate tmpl(*m_module, QjvTemplateConfig());
    tmpl.Open();
    // Opening the template has already created the line; the test adds none itself.
    const QList<qint64> lines = tmpl.DetailLines();
    ASSERT_EQ(lines.size(), 1);
    const TemplateSlotState state = tmpl.State(lines.first());
    // The three reference controls are listed together while none of them is filled, although one
    // is enough. Month-13 flag and accrual are not listed, as the posting supplies them.
    EXPECT_EQ(state.missing,
              QStringList({"mcbSourceCo", "mcbJournalNo", "mcbAcctgDate", "mcbDocType", "mcbReferNoPrefix",
                           "mcbReferNo", "mcbReferNoSuffix", "mcbTargetCo", "mcbAccountNo"}));
    EXPECT_TRUE(state.referenceMissing);
    // A qualifier waits for its qualifying field, and an additional amount waits for its sign. The
    // qualifying field itself is open from the start.
    EXPECT_FALSE(state.IsEnabled(QStringLiteral("mcbQualifierNot1")));
    EXPECT_FALSE(state.IsEnabled(QStringLiteral("mcbAmount2")));
    EXPECT_TRUE(state.IsEnabled(QStringLiteral("mcbQualifierField1")));

    // The posting fills the Month-13 flag and the accrual with their first elements.
    tmpl.StoreSlot(QStringLiteral("SourceCo"), 0, QStringLiteral("1"));
    tmpl.StoreSlot(QStringLiteral("AccountNo"), lines.first(), QStringLiteral("9"));
    // Element 5, "Yes", is the first of the M13Flag elements and 16 the only Accrual one. Storing
    // another slot of the header or the line was enough to fill them.
    EXPECT_EQ(tmpl.HeaderValue(QStringLiteral("M13Flag")), QStringLiteral("5"));
    EXPECT_EQ(tmpl.Value(QStringLiteral("Accrual"), lines.first()), QStringLiteral("16"));
    EXPECT_TRUE(tmpl.HeaderChanged());
    EXPECT_TRUE(tmpl.DetailChanged());

    // One reference slot of three is enough.
    tmpl.StoreSlot(QStringLiteral("ReferNoSuffix"), 0, QStringLiteral("15"));
    // Filling the suffix also clears the complaint about the number itself, since the three slots
    // are judged as one group.
    EXPECT_FALSE(tmpl.State(lines.first()).missing.contains(QStringLiteral("mcbReferNo")));
    EXPECT_FALSE(tmpl.State(lines.first()).referenceMissing);
}

TEST_F(TemplateTest, SlotsOfferTheElementsOfTheirUseSortedByDescription)
{
    PostingTemplate tmpl(*m_module, QjvTemplateConfig());
    tmpl.Open();
    const TemplateConfig& config = tmpl.Config();
    // ReferNo takes elements 3, 15, 17 and 18, but not the amounts, although those have field
    // numbers too. QualifierField1 offers the seven elements with a field number, amounts
    // included.
    const struct {
        const char* column;
        QStringList offered;
    } cases[] = {
        {"SourceCo", {"Store 1"}},
        {"AcctgDate", {"Deal Date"}},
        {"ReferNo", {"Customer Name", "Deal Date", "Deal Number", "Stock Number"}}, // Refer, or a field number
        {"QualifierField1", {"Cash Price", "Customer Name", "Deal Date", "Deal Number", "Doc Fee", "Stock Number",
                             "Trade Allowance"}},
        {"Amount3", {"Cash Price", "Doc Fee", "Trade Allowance"}},
        {"ControlNo2", {"Stock Number"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Descriptions(tmpl.Choices(*config.Slot(QLatin1String(c.column)))), c.offered) << c.column;
    // Every non-amount element with a description.
    const QStringList desc = Descriptions(tmpl.Choices(*config.Slot(QStringLiteral("JrnlDesc"))));
    EXPECT_FALSE(desc.contains(QStringLiteral("Cash Price")));
    // Of the 19 seeded elements, three are amounts and number 19 has no description: 19 - 3 - 1 =
    // 15.
    EXPECT_EQ(desc.size(), 15);
    EXPECT_EQ(Descriptions(tmpl.AmountChoices()), QStringList({"Cash Price", "Doc Fee", "Trade Allowance"}));
}

TEST_F(TemplateTest, AmountsAndQualifiersFollowTheirRules)
{
    PostingTemplate tmpl(*m_module, QjvTemplateConfig());
    tmpl.Open();
    const qint64 line = tmpl.DetailLines().first();

    // The first amount holds a list of elements in one column, joined with "|" in the order given.
    tmpl.StoreAmounts(line, {QStringLiteral("12"), QStringLiteral("7")});
    EXPECT_EQ(tmpl.Value(QStringLiteral("Amount1"), line), QStringLiteral("12|7"));
    // The sign becomes required as soon as the list holds an amount, and stops being required when
    // the list is emptied below.
    EXPECT_TRUE(tmpl.State(line).missing.contains(QStringLiteral("mcbSign1")));
    // The grid shows the descriptions in stored order, not sorted: element 12 is Doc Fee and 7 is
    // Cash Price.
    EXPECT_EQ(tmpl.GridRows().first().at(4), QStringLiteral("Doc Fee, Cash Price"));
    tmpl.StoreAmounts(line, {});
    EXPECT_EQ(tmpl.Value(QStringLiteral("Amount1"), line), QString());
    EXPECT_FALSE(tmpl.State(line).missing.contains(QStringLiteral("mcbSign1")));

    // An additional amount: its amount is required once it has a sign; clearing the sign
    // empties the amount, then its qualifier.
    tmpl.StoreSlot(QStringLiteral("Sign3"), line, QStringLiteral("10"));
    EXPECT_TRUE(tmpl.State(line).missing.contains(QStringLiteral("mcbAmount3")));
    // The entries follow the order in which they open up: sign, amount, qualifying field,
    // qualifier, value.
    tmpl.StoreSlot(QStringLiteral("Amount3"), line, QStringLiteral("8"));
    tmpl.StoreSlot(QStringLiteral("QualifierField3"), line, QStringLiteral("17"));
    tmpl.StoreSlot(QStringLiteral("QualifierNot3"), line, QStringLiteral("13"));
    tmpl.StoreSlot(QStringLiteral("QualifierValue3"), line, QStringLiteral("14"));
    EXPECT_TRUE(tmpl.State(line).IsEnabled(QStringLiteral("mcbQualifierValue3")));
    // One cleared sign has to empty the four slots that depend on it; otherwise they would keep
    // elements in controls that are now disabled.
    tmpl.StoreSlot(QStringLiteral("Sign3"), line, QString());
    for (const char* column : {"Amount3", "QualifierField3", "QualifierNot3", "QualifierValue3"})
        EXPECT_EQ(tmpl.Value(QLatin1String(column), line), QString()) << column;

    // A qualifying field with a qualifier but no value keeps a line from being added.
    for (const auto& [column, value] : {std::pair{"SourceCo", "1"}, {"JournalNo", "2"}, {"AcctgDate", "3"},
                                        {"DocType", "4"}, {"ReferNo", "15"}})
        tmpl.StoreSlot(QLatin1String(column), 0, QLatin1String(value));
    // With these the required slots are filled, so that the missing qualifier value is the one
    // thing left to stop the new line.
    tmpl.StoreSlot(QStringLiteral("TargetCo"), line, QStringLiteral("1"));
    tmpl.StoreSlot(QStringLiteral("AccountNo"), line, QStringLiteral("9"));
    tmpl.StoreSlot(QStringLiteral("QualifierField1"), line, QStringLiteral("17"));
    tmpl.StoreSlot(QStringLiteral("QualifierNot1"), line, QStringLiteral("13"));
    // MissingSlot names the control, with its prefix "mcb", not the column.
    EXPECT_EQ(tmpl.MissingSlot(line), QStringLiteral("mcbQualifierValue1"));
    EXPECT_THROW(tmpl.AddDetailLine(line), ETemplateInput);
    // The refused call must not leave a half-made line behind.
    EXPECT_EQ(tmpl.DetailLines().size(), 1);
    // Clearing the qualifying field empties its qualifier and value.
    tmpl.StoreSlot(QStringLiteral("QualifierField1"), line, QString());
    EXPECT_EQ(tmpl.Value(QStringLiteral("QualifierNot1"), line), QString());
    // The same call succeeds once the unfinished qualifier is gone. The new line follows the old
    // one and starts with its accrual filled.
    const qint64 added = tmpl.AddDetailLine(line);
    EXPECT_EQ(tmpl.DetailLines(), QList<qint64>({line, added}));
    EXPECT_EQ(tmpl.Value(QStringLiteral("Accrual"), added), QStringLiteral("16"));

    // A deleted line can no longer carry a stamp, so the deletion has to show in the Version of
    // the line that stays.
    const int version = tmpl.Value(QStringLiteral("Version"), line).toInt();
    tmpl.DeleteDetailLine(added);
    EXPECT_EQ(tmpl.DetailLines().size(), 1);
    EXPECT_NE(tmpl.Value(QStringLiteral("Version"), line).toInt(), version);
}

TEST_F(TemplateTest, BadSlotEntriesAreRefusedAndLeaveTheLineAsItWas)
{
    PostingTemplate tmpl(*m_module, QjvTemplateConfig());
    tmpl.Open();
    const qint64 line = tmpl.DetailLines().first();
    // Puts contents into the line first, so that a refused entry that emptied or overwrote them
    // would show up in the snapshot.
    tmpl.StoreSlot(QStringLiteral("Sign2"), line, QStringLiteral("10"));
    tmpl.StoreAmounts(line, {QStringLiteral("7")});
    auto database = m_module->Database();
    // The whole detail table is compared, so a change to any other column of the line or an extra
    // line is caught too.
    const QStringList before = Rows(*database, QString::fromLatin1(kDtlTable));

    // Eleven times "12" with ten separators makes 22 + 10 = 32 characters, over the limit of 30.
    // In the list "12", "x7" the first amount is good, yet nothing of the list may be stored.
    // AllocID is a slot of the Zz template that Qjv does not have.
    const struct {
        const char* name;
        std::function<void()> entry;
        const char* message;
    } cases[] = {
        {"an element that does not exist", [&] { tmpl.StoreSlot(QStringLiteral("AccountNo"), line, QStringLiteral("77")); },
         "Template element 77 does not exist."},
        {"an element of another use", [&] { tmpl.StoreSlot(QStringLiteral("AccountNo"), line, QStringLiteral("1")); },
         "Store 1 cannot be chosen for Account Number."},
        {"an amount that is no amount", [&] { tmpl.StoreSlot(QStringLiteral("Amount2"), line, QStringLiteral("9")); },
         "Cash Account cannot be chosen for Amount 2."},
        {"an amount that is not a number",
         [&] { tmpl.StoreAmounts(line, {QStringLiteral("12"), QStringLiteral("x7")}); }, "Amount x7 is not a number."},
        {"an amount element that does not exist", [&] { tmpl.StoreAmounts(line, {QStringLiteral("70")}); },
         "Template element 70 does not exist."},
        {"too many amounts for the column",
         [&] { tmpl.StoreAmounts(line, QStringList(11, QStringLiteral("12"))); },
         "The list of amounts is too long: at most 30 characters may be entered."},
        {"a slot the kind lacks", [&] { tmpl.StoreSlot(QStringLiteral("AllocID"), line, QStringLiteral("5")); },
         "The posting template has no slot AllocID."},
    };
    // The cases share one line and one snapshot. A case that stored something would therefore make
    // the later ones fail as well.
    for (const auto& c : cases) {
        try {
            c.entry();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ETemplateInput& refused) {
            EXPECT_EQ(refused.Message(), QLatin1String(c.message)) << c.name;
        }
        EXPECT_EQ(Rows(*database, QString::fromLatin1(kDtlTable)), before) << c.name;
    }
}

TEST_F(TemplateTest, ZzCashJournalSlotsAndTheSingleInterCompanyLine)
{
    UseKind(kKindZz);
    PostingTemplate tmpl(*m_module, ZzTemplateConfig());
    tmpl.Open();
    const qint64 first = tmpl.DetailLines().first();
    // Unlike Qjv, this kind does not ask for journal number, document type or target company on a
    // fresh template.
    EXPECT_EQ(tmpl.State(first).missing,
              QStringList({"mcbSourceCo", "mcbAcctgDate", "mcbReferNoPrefix", "mcbReferNo", "mcbReferNoSuffix",
                           "mcbAccountNo"}));
    for (const char* column : {"mcbBankCode", "mcbVendorNo", "mcbJournalNo"})
        EXPECT_FALSE(tmpl.State(first).IsEnabled(QLatin1String(column))) << column;
    // The code is changed directly in the table while the template is open. State() has to read it
    // anew, not keep what it found at Open().
    m_module->Database()->Execute(QStringLiteral("UPDATE \"ZzAcctgIntrfc\" SET TransCode = 'CDJ'"));
    for (const char* column : {"mcbBankCode", "mcbVendorNo", "mcbJournalNo"})
        EXPECT_TRUE(tmpl.State(first).IsEnabled(QLatin1String(column))) << column;

    tmpl.StoreSlot(QStringLiteral("SourceCo"), 0, QStringLiteral("1"));
    tmpl.StoreSlot(QStringLiteral("AcctgDate"), 0, QStringLiteral("3"));
    tmpl.StoreSlot(QStringLiteral("ReferNo"), 0, QStringLiteral("15"));
    tmpl.StoreSlot(QStringLiteral("AccountNo"), first, QStringLiteral("9"));
    // A line is added after an existing one, which must be complete. That is why the second line
    // gets its account number before the third is asked for.
    const qint64 second = tmpl.AddDetailLine(first);
    tmpl.StoreSlot(QStringLiteral("AccountNo"), second, QStringLiteral("9"));
    const qint64 third = tmpl.AddDetailLine(second);

    // The element is found by its description "Yes" among the Month-13 elements, and its number is
    // returned.
    EXPECT_EQ(tmpl.InterCompanyYesSeqNo(), 5);
    // Once a line holds the "Yes" element, that line alone keeps the slot enabled, so that the
    // clerk can still change it there.
    tmpl.StoreSlot(QStringLiteral("AllocID"), second, QStringLiteral("5"));
    EXPECT_EQ(tmpl.GridRows().at(1).at(5), QStringLiteral("Yes"));
    EXPECT_TRUE(tmpl.InterCompanyEnabled(second));
    EXPECT_FALSE(tmpl.InterCompanyEnabled(first));
    EXPECT_FALSE(tmpl.State(third).IsEnabled(QStringLiteral("mcbAllocID")));
    // Element 6 is "No", which frees the slot for the other lines again.
    tmpl.StoreSlot(QStringLiteral("AllocID"), second, QStringLiteral("6"));
    for (const qint64 line : {first, second, third})
        EXPECT_TRUE(tmpl.InterCompanyEnabled(line));

    // Without a Month-13 element named "Yes" every line may take the slot.
    tmpl.StoreSlot(QStringLiteral("AllocID"), second, QStringLiteral("5"));
    m_module->Database()->Execute(QStringLiteral("UPDATE \"AIPostTmpltDef\" SET DisplayDescription = 'Ja' WHERE SeqNo = 5"));
    // 0 stands for no such element. The second line still holds element 5, but with no "Yes" to
    // compare against it no longer blocks the others.
    EXPECT_EQ(tmpl.InterCompanyYesSeqNo(), 0);
    EXPECT_TRUE(tmpl.InterCompanyEnabled(first));
}

TEST_F(TemplateTest, ATemplateEditedSentToTheHostAndRecoveredComesBackEqual)
{
    PostingTemplate tmpl(*m_module, QjvTemplateConfig());
    tmpl.Open();
    TemplateDefinitions definitions(*m_module);
    // Sequence number 0 asks for a new element, and the number it was given comes back. The use is
    // passed as its display text, not as the code kept in the table.
    const int element = definitions.StoreTemplateUse(0, QStringLiteral("Account Number"));
    definitions.StoreDescription(element, QStringLiteral("Sales Tax Payable"));
    definitions.StoreOutputValue(element, QStringLiteral("2310"));
    // Definitions and template keep separate track of their changes, so each is stamped on its own
    // before the tables are sent.
    definitions.StampIfChanged();
    const qint64 line = tmpl.DetailLines().first();
    for (const auto& [column, value] : {std::pair{"SourceCo", "1"}, {"JournalNo", "2"}, {"AcctgDate", "3"},
                                        {"DocType", "4"}, {"ReferNoPrefix", "15"}})
        tmpl.StoreSlot(QLatin1String(column), 0, QLatin1String(value));
    tmpl.StoreSlot(QStringLiteral("TargetCo"), line, QStringLiteral("1"));
    tmpl.StoreSlot(QStringLiteral("AccountNo"), line, QString::number(element));
    tmpl.StoreAmounts(line, {QStringLiteral("12"), QStringLiteral("7")});
    tmpl.StoreSlot(QStringLiteral("Sign1"), line, QStringLiteral("11"));
    // The second line uses the sign and amount of the second group, so that both the list in
    // Amount1 and a single amount make the trip.
    const qint64 second = tmpl.AddDetailLine(line);
    tmpl.StoreSlot(QStringLiteral("TargetCo"), second, QStringLiteral("1"));
    tmpl.StoreSlot(QStringLiteral("AccountNo"), second, QStringLiteral("9"));
    tmpl.StoreSlot(QStringLiteral("Sign2"), second, QStringLiteral("10"));
    tmpl.StoreSlot(QStringLiteral("Amount2"), second, QStringLiteral("8"));
    tmpl.StampChanged();

    auto database = m_module->Database();
    // The template's header and lines refer to definitions by number, so the three tables have to
    // come back together.
    const QStringList tables{QString::fromLatin1(kDefTable), QString::fromLatin1(kHdrTable),
                             QString::fromLatin1(kDtlTable)};
    TransferReport report;
    AccountingTransfer transfer(*m_module, report, true);
    // Without a successful send there is nothing to recover, so the test stops here and prints the
    // report's panel.
    ASSERT_TRUE(transfer.SendTables(false)) << report.panel.join(QLatin1Char('\n')).toStdString();
    // Taken after the send, so that it holds what the tables contained once the transfer was done
    // with them.
    QMap<QString, QStringList> sent;
    for (const QString& table : tables)
        sent.insert(table, Rows(*database, table));

    // Edited again here, then recovered from the host.
    definitions.StoreDescription(element, QStringLiteral("Changed"));
    // Together with the deletion below, recovery has three kinds of damage to undo: a changed
    // description, a changed slot and a lost line.
    tmpl.StoreSlot(QStringLiteral("AccountNo"), second, QString::number(element));
    tmpl.DeleteDetailLine(line);
    ASSERT_TRUE(transfer.RecoverTables()) << report.panel.join(QLatin1Char('\n')).toStdString();
    // Rows() leaves out the stamps; with them the tables would differ even after a perfect
    // recovery.
    for (const QString& table : tables)
        EXPECT_EQ(Rows(*database, table), sent.value(table)) << table.toStdString();

    // A new object reads the recovered tables and is not opened first, so the two lines found must
    // come from the recovery.
    PostingTemplate recovered(*m_module, QjvTemplateConfig());
    const QList<qint64> lines = recovered.DetailLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(recovered.Value(QStringLiteral("Amount1"), lines.first()), QStringLiteral("12|7"));
    EXPECT_EQ(recovered.GridRows().first().at(1), QStringLiteral("Sales Tax Payable"));
    EXPECT_EQ(recovered.Value(QStringLiteral("Amount2"), lines.last()), QStringLiteral("8"));
}
