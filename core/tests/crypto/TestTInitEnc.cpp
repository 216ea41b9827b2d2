/*
 * Covers which tables and fields are enciphered and how long the cipher for them lives. The list
 * tests need no context: they fix the four field groups and the way a table name or an SQL text
 * leads to one of them. The fixture tests then use CreateInitEnc, EncryptionFor and FreeInitEnc,
 * which need a context to own the cipher; InitEnc gives access to the cipher in force. When there
 * is none, a listed table raises an error, while a table of no group is simply reported as not
 * enciphered.
 */
#include "DataRootTest.h"
#include "crypto/CipherErrors.h"
#include "crypto/CipherKeyFile.h"
#include "crypto/TEncBase.h"
#include "crypto/TInitEnc.h"
#include "session/AppContext.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Lets the case tables state a plain number: 0 for a null result, which means no group, otherwise
// the group's own number.
int GroupOf(const TEncFieldGroup* group)
{
    return group ? group->Number : 0;
}

} // namespace

TEST(InitEncLists, GroupsHoldTheirFieldsWithDatesMarkedD)
{
    const QList<TEncFieldGroup>& groups = EncFieldGroups();
    ASSERT_EQ(groups.size(), 4);
    // Field counts of groups 1 to 4 in order; a field added to a group has to be counted here too.
    const qsizetype sizes[] = {18, 7, 12, 5};
    // Collects the table names of all groups for the comparison with EncTableList at the end.
    QStringList grouped;
    for (int i = 0; i < 4; ++i) {
        const TEncFieldGroup& group = groups.at(i);
        SCOPED_TRACE(group.Number);
        EXPECT_EQ(group.Number, i + 1);
        EXPECT_EQ(group.Fields.size(), sizes[i]);
        grouped += group.Tables;
        for (const TEncField& field : group.Fields) {
            // The inquiry table keeps its birth dates as plain text.
            const bool date = group.Number != 4
                && (field.Name.endsWith(QLatin1String("DOB")) || field.Name.endsWith(QLatin1String("DOBHost")));
            // In groups 1 to 3 the ending of the name decides: Owner1DOB must be of kind D and
            // Owner1DL of kind S. A date field given the wrong kind fails here by name.
            EXPECT_EQ(field.Kind, date ? 'D' : 'S') << field.Name.toStdString();
        }
    }
    EXPECT_EQ(EncFieldGroups().at(0).Fields.front(), (TEncField{QStringLiteral("Owner1DL"), 'S'}));
    EXPECT_EQ(EncFieldGroups().at(0).Fields.back(), (TEncField{QStringLiteral("Lessee2DOB"), 'D'}));

    const QStringList expectedOrder = {
        QStringLiteral("MAREGT.DB"),      QStringLiteral("MAREGTPT.DB"),    QStringLiteral("MAIMPEXP.DB"),
        QStringLiteral("MAREGTIMPORT.DB"), QStringLiteral("KelbInquiry.DB"), QStringLiteral("MAREGTLST.DB"),
    };
    EXPECT_EQ(EncTableList(), expectedOrder);
    // EncTableList has an order of its own, checked above, so both lists are sorted to compare
    // their content alone. As its six names differ, equality also means that each table stands in
    // exactly one group.
    grouped.sort();
    QStringList listed = EncTableList();
    listed.sort();
    EXPECT_EQ(grouped, listed);
}

TEST(InitEncLists, TableNamesMatchTheirGroup)
{
    struct Case {
        const char* name;
        int group;
    };
    // Case and a .DB ending make no difference, but the rest of the name must match in full:
    // MAREG, MAREGT2 and MAREGT.TXT belong to no group.
    const Case cases[] = {
        {"Maregt", 1},        {"MAREGT.DB", 1},     {"maregt.db", 1},    {"MAREGTIMPORT", 1},
        {"MaregtLst.Db", 1},  {"MAREGTPT", 2},      {"maimpexp", 3},     {"KELBINQUIRY.DB", 4},
        {"KelbInquiry", 4},   {"MACOMPNY", 0},      {"MAREGT2", 0},      {"MAREGT.TXT", 0},
        {"MAREG", 0},         {"", 0},              {"   ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroupOf(IsTableInList(QString::fromLatin1(c.name))), c.group);
    }
}

TEST(InitEncLists, QueriesMatchTheGroupOfTheWholeTableNamesTheyHold)
{
    struct Case {
        const char* sql;
        int group;
    };
    // A name counts only as a whole word, so MAREGTX, XMAREGT and MAREGT_OLD give 0, while quotes,
    // brackets, a folder path and .DB may surround it. The query on MAREGTPT and MAREGT holds
    // names of groups 2 and 1 and yields 1, although the table of group 2 comes first in the text.
    const Case cases[] = {
        {"select * from maregtLst", 1},
        {"SELECT * FROM MAREGT WHERE RegtId = :id", 1},
        {"select Owner1DL from MAREGT.DB", 1},
        {"select * from \"maregtimport.db\"", 1},
        {"select * from [MAREGT]", 1},
        {"select * from 'C:\\PELLOX\\DATA\\MAREGT.DB' r", 1},
        {"select * from MAREGTPT", 2},
        {"select * from \"MAREGTPT.DB\" t where t.Name = 'x'", 2},
        {"select * from MAREGTPT p, MAREGT r where p.Id = r.Id", 1},
        {"select * from MAIMPEXP", 3},
        {"select * from KelbInquiry order by S2DLNumber", 4},
        {"select * from kelbinquiry.db", 4},
        {"select * from MACOMPNY", 0},
        {"select * from MAREGTX", 0},
        {"select * from XMAREGT", 0},
        {"select * from MAREGT_OLD", 0},
        {"", 0},
        {"  \n ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(GroupOf(IsQueryOnList(QString::fromLatin1(c.sql))), c.group);
    }
}

class InitEncTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The cipher belongs to the test's context, which frees it when the test ends.
        Context();
    }
    QString KeyPath() const { return DefaultCipherKeyFilePath(DataRoot()); }
};

TEST_F(InitEncTest, OpeningDatasetsGetTheSharedCipherAndTheirGroupsFields)
{
    CreateInitEnc(KeyPath());
    ASSERT_TRUE(InitEnc);

    const auto table = EncryptionFor(false, QStringLiteral("MAREGTPT"));
    ASSERT_TRUE(table.has_value());
    // The address must be that of the one shared cipher, for tables and queries alike.
    EXPECT_EQ(table->Cipher, &InitEnc->Cipher());
    // Position 1 in the list is group 2, the group of MAREGTPT.
    EXPECT_EQ(table->Fields, EncFieldGroups().at(1).Fields);

    const auto query = EncryptionFor(true, QStringLiteral("select * from KelbInquiry"));
    ASSERT_TRUE(query.has_value());
    EXPECT_EQ(query->Cipher, &InitEnc->Cipher());
    EXPECT_EQ(query->Fields, EncFieldGroups().at(3).Fields);

    EXPECT_FALSE(EncryptionFor(false, QStringLiteral("MACOMPNY")).has_value());
    EXPECT_FALSE(EncryptionFor(true, QStringLiteral("select * from MACOMPNY")).has_value());
    // A table name given as a query is SQL text, and SQL given as a table name is no name.
    EXPECT_TRUE(EncryptionFor(true, QStringLiteral("MAREGT")).has_value());
    EXPECT_FALSE(EncryptionFor(false, QStringLiteral("select * from MAREGT")).has_value());
}

TEST_F(InitEncTest, WithoutTheCipherAListedTableMustNotOpenPlain)
{
    // The fixture has made a context but no cipher, which is the state this test needs.
    ASSERT_FALSE(InitEnc);
    EXPECT_THROW(EncryptionFor(false, QStringLiteral("MAREGT")), ECipherKeyError);
    EXPECT_THROW(EncryptionFor(true, QStringLiteral("select * from maregtLst")), ECipherKeyError);
    EXPECT_FALSE(EncryptionFor(false, QStringLiteral("MACOMPNY")).has_value());

    // Seven bytes are no usable key, so creating the cipher fails, and InitEnc must stay empty
    // afterwards.
    WriteFile(KeyPath(), QByteArray(7, 'k'));
    EXPECT_THROW(CreateInitEnc(KeyPath()), ECipherKeyError);
    EXPECT_FALSE(InitEnc);
}

TEST_F(InitEncTest, EveryStationEnciphersWithTheInstallationKey)
{
    CreateInitEnc(KeyPath());
    const QString cipherText = InitEnc->Cipher().Encrypt(QStringLiteral("S12345678")).toString();
    // Dropping the first cipher forces the next CreateInitEnc to take its key from the file again.
    FreeInitEnc();

    // Another station of the same installation, started later.
    qputenv("KELB_STATION_SERIAL", "00C0FFEE");
    // The station serial just set must have no part in the key: the same key file has to read the
    // earlier text and produce it again, character for character.
    CreateInitEnc(KeyPath());
    EXPECT_EQ(InitEnc->Cipher().Decrypt(cipherText).toString(), QStringLiteral("S12345678"));
    EXPECT_EQ(InitEnc->Cipher().Encrypt(QStringLiteral("S12345678")).toString(), cipherText);
}

TEST_F(InitEncTest, EachContextFreesOnlyItsOwnCipher)
{
    CreateInitEnc(KeyPath());
    // Kept only to compare addresses. Both ciphers come from the same key file, so their output
    // could not tell them apart.
    TInitEnc* const first = InitEnc;
    ASSERT_NE(first, nullptr);
    {
        // A second station starting inside the first reads the first one's cipher until it
        // makes its own, and leaves the first one's to it when it goes.
        AppContext second;
        // The new context has no cipher yet, so InitEnc still leads to the first one.
        EXPECT_EQ(InitEnc.get(), first);
        second.CreateCipher(KeyPath());
        EXPECT_EQ(InitEnc.get(), second.Cipher());
        EXPECT_NE(InitEnc.get(), first);
    }
    // The second context ended with the block and took only its own cipher along, which brings the
    // first one back into force.
    EXPECT_EQ(InitEnc.get(), first);
    ASSERT_TRUE(EncryptionFor(false, QStringLiteral("MAREGT")).has_value()) << "the first station still enciphers";

    // Once the test's context goes, nothing of its cipher is left for the next one.
    FreeContext();
    EXPECT_EQ(InitEnc, nullptr);
    EXPECT_THROW(EncryptionFor(false, QStringLiteral("MAREGT")), ECipherKeyError);
    EXPECT_THROW(CreateInitEnc(KeyPath()), std::logic_error) << "no context to own a cipher";
    EXPECT_THROW(FreeInitEnc(), std::logic_error);
    AppContext next;
    // A new context starts without a cipher, even though the key file from before still exists;
    // one has to be created for it.
    EXPECT_EQ(InitEnc, nullptr);
}
