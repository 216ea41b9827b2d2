/*
 * Checks the enciphering datasets end to end by comparing what they show with what lies in the
 * file. The fixture makes a cipher in the test's context and four tables with the same columns,
 * three of them in enciphered groups and MANOTES in none. PutRow and OnDisk go past the
 * enciphering to plant and inspect raw values, and Cipher reads what they find. A listed dataset
 * needs the context's cipher when it opens; it takes cipher and fields at Open and gives them up
 * at Close.
 */
#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "crypto/CipherErrors.h"
#include "crypto/TEncBase.h"
#include "crypto/TEncQuery.h"
#include "crypto/TEncTable.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/TableDef.h"

#include <gtest/gtest.h>

namespace {

// The same columns serve all four tables, so the table's name alone decides whether Owner1DL and
// Owner1DOB are enciphered. Owner1DOBCalc is not among them: the dataset adds that companion
// itself.
const QString Columns = QStringLiteral("Control INTEGER, Owner1DL BLOB(1,1), Owner1DOB BLOB(1,1), Notes BLOB(1,1)");

// Writes a group in the form EncryptFields returns, for instance "Owner1DL=S", so that the two
// lists can be compared directly.
QStringList LinesOf(const TEncFieldGroup& group)
{
    QStringList lines;
    for (const TEncField& field : group.Fields)
        lines << field.Name + QLatin1Char('=') + QLatin1Char(field.Kind);
    return lines;
}

} // namespace

class EncTableTest : public DataRootTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the following lines use its context and data
        // root.
        DataRootTest::SetUp();
        m_enc = std::make_unique<ScopedInitEnc>(Context());
        m_db = db::Database::ForFolder(DataRoot() + QStringLiteral("DATA"));
        for (const char* table : {"MAREGT", "MAREGTLST", "MAREGTPT", "MANOTES"})
            m_db->CreateTable(db::TableDef(QString::fromLatin1(table)).AddColumns(Columns).SetPrimaryKey({"Control"}));
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp and before the base fixture is torn down.
        m_db.reset();
        m_enc.reset();
        DataRootTest::TearDown();
    }

    // The value as it lies in the file, read past the enciphering datasets.
    QVariant OnDisk(const QString& table, const QString& column, int control = 1)
    {
        // Table and column names cannot be bound as parameters, so they go into the SQL text and
        // only the Control value is bound.
        db::Query q(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE Control = ?").arg(column, table));
        q.SetParam(0, control);
        q.Open();
        return q.FieldByName(column)->Value();
    }
    // Inserts with plain SQL, so both values land exactly as given: plain text stands for a row
    // from before the enciphering, a result of Cipher().Encrypt for one written since. Owner1DOB
    // is null unless given.
    void PutRow(const QString& table, int control, const QVariant& dl, const QVariant& dob = QVariant())
    {
        m_db->Execute(QStringLiteral("INSERT INTO %1 (Control, Owner1DL, Owner1DOB) VALUES (?, ?, ?)").arg(table),
                      {control, dl, dob});
    }
    TEncBase& Cipher() const { return m_enc->Cipher(); }

    std::unique_ptr<ScopedInitEnc> m_enc;
    std::shared_ptr<db::Database> m_db;
};

TEST_F(EncTableTest, ListedFieldsAreStoredEncipheredAndReadPlain)
{
    {
        // This dataset lives only inside the block, so the checks that follow see what reached the
        // file and not its buffers.
        TEncTable regt(m_db, QStringLiteral("MAREGT"));
        regt.Open();
        regt.Append();
        regt.FieldByName("Control")->SetAsInteger(1);
        regt.FieldByName("Owner1DL")->SetAsString(QStringLiteral("  D1234567 \t"));
        regt.FieldByName("Notes")->SetAsString(QStringLiteral("not personal"));
        regt.Post();
        regt.Append();
        regt.FieldByName("Control")->SetAsInteger(2);
        regt.FieldByName("Owner1DL")->SetAsString(QString());
        regt.Post();
    }

    const QString stored = OnDisk("MAREGT", "Owner1DL").toString();
    EXPECT_FALSE(stored.contains(QLatin1String("D1234567")));
    EXPECT_TRUE(stored.contains(QLatin1Char('=')));
    // The blanks and the tab around the value were trimmed before it was enciphered, so they are
    // gone from the stored form as well.
    EXPECT_EQ(Cipher().Decrypt(stored).toString(), QStringLiteral("D1234567"));
    // Unlisted memo columns and empty values are stored as they are.
    EXPECT_EQ(OnDisk("MAREGT", "Notes").toString(), QStringLiteral("not personal"));
    // The empty string set in row 2 ends up as null and not as the cipher text of an empty value.
    EXPECT_TRUE(OnDisk("MAREGT", "Owner1DL", 2).isNull());

    // Opened in another spelling, since the match of a table with its group ignores case.
    TEncTable regt(m_db, QStringLiteral("Maregt"));
    regt.Open();
    ASSERT_TRUE(regt.Locate("Control", {1}));
    EXPECT_EQ(regt.FieldByName("Owner1DL")->AsString(), QStringLiteral("D1234567"));
    // The bytes are deciphered too; a caller that avoids AsString does not get the stored form.
    EXPECT_EQ(regt.FieldByName("Owner1DL")->AsBytes(), QByteArray("D1234567"));
    EXPECT_EQ(regt.FieldByName("Notes")->AsString(), QStringLiteral("not personal"));
    ASSERT_TRUE(regt.Locate("Control", {2}));
    EXPECT_TRUE(regt.FieldByName("Owner1DL")->IsNull());
    EXPECT_EQ(regt.FieldByName("Owner1DL")->AsString(), QStringLiteral(""));
}

TEST_F(EncTableTest, APlainValueWrittenBeforeTheEncipheringReadsAsItIsUntilWrittenAgain)
{
    PutRow("MAREGT", 1, QStringLiteral("S7654321"));
    TEncTable regt(m_db, QStringLiteral("MAREGT"));
    regt.Open();
    EXPECT_EQ(regt.FieldByName("Owner1DL")->AsString(), QStringLiteral("S7654321"));

    regt.Edit();
    // Assigning the field its own value is enough: Post then replaces the plain text on file with
    // cipher text.
    regt.FieldByName("Owner1DL")->SetAsString(regt.FieldByName("Owner1DL")->AsString());
    regt.Post();
    const QString stored = OnDisk("MAREGT", "Owner1DL").toString();
    EXPECT_NE(stored, QStringLiteral("S7654321"));
    EXPECT_EQ(Cipher().Decrypt(stored).toString(), QStringLiteral("S7654321"));
    EXPECT_EQ(regt.FieldByName("Owner1DL")->AsString(), QStringLiteral("S7654321"));
}

TEST_F(EncTableTest, TheCompanionReadsBothStoredDateFormsAndWritesTheSlashForm)
{
    struct Case {
        const char* stored;
        QDate date; // invalid: the companion reads no date
    };
    const Case cases[] = {
        {"19800102", QDate(1980, 1, 2)},
        {"01/02/1980", QDate(1980, 1, 2)},
        {"19800002", QDate()},
        {"ABCDEFGH", QDate()},
    };
    // Each case takes two rows, plain and then enciphered, so the four cases fill Control 1 to 8
    // and the null row is 9. The variable keeps that 9 for the OnDisk calls at the end.
    int control = 0;
    for (const Case& c : cases) {
        // Imported rows (plain) and rows written since (enciphered) alike.
        PutRow("MAREGT", ++control, QVariant(), QString::fromLatin1(c.stored));
        PutRow("MAREGT", ++control, QVariant(), Cipher().Encrypt(QString::fromLatin1(c.stored)));
    }
    PutRow("MAREGT", ++control, QVariant(), QVariant());

    TEncTable regt(m_db, QStringLiteral("MAREGT"));
    // Sorting by Control makes Next follow the order of insertion, on which the loops below rely
    // to match rows with cases.
    regt.SetIndexFieldNames(QStringLiteral("Control"));
    regt.Open();
    db::Field* companion = regt.FieldByName("Owner1DOBCalc");
    for (const Case& c : cases) {
        for (int copy = 0; copy < 2; ++copy) {
            SCOPED_TRACE(QStringLiteral("%1 row %2").arg(QLatin1String(c.stored)).arg(regt.RecNo()).toStdString());
            // A stored text that is no date, such as "19800002", leaves the companion not null but
            // without a valid date, so it can be told from an empty column.
            EXPECT_FALSE(companion->IsNull());
            EXPECT_EQ(companion->AsDate(), c.date);
            regt.Next();
        }
    }
    // Eight steps have brought the cursor to row 9, where Owner1DOB is null.
    EXPECT_TRUE(companion->IsNull());
    EXPECT_FALSE(companion->AsDateTime().isValid());

    regt.Edit();
    // Only the companion is set; Post carries the date into Owner1DOB as enciphered month/day/year
    // text.
    companion->SetAsDate(QDate(1980, 1, 2));
    regt.Post();
    const QString stored = OnDisk("MAREGT", "Owner1DOB", control).toString();
    EXPECT_NE(stored, QStringLiteral("01/02/1980"));
    EXPECT_EQ(Cipher().Decrypt(stored).toString(), QStringLiteral("01/02/1980"));
    EXPECT_EQ(companion->AsString(), QStringLiteral("01/02/1980"));

    regt.Edit();
    // Clearing the companion has to empty the real column to null, not store an enciphered empty
    // text.
    companion->Clear();
    regt.Post();
    EXPECT_TRUE(OnDisk("MAREGT", "Owner1DOB", control).isNull());
    EXPECT_TRUE(companion->IsNull());
}

TEST_F(EncTableTest, EachDatasetGetsTheFieldsOfItsGroupAtOpenAndDropsThemAtClose)
{
    const QList<TEncFieldGroup>& groups = EncFieldGroups();
    struct Case {
        bool isQuery;
        const char* text;
        int group; // 0: stays plain
    };
    const Case cases[] = {
        {false, "Maregt", 1},
        {false, "MAREGTPT", 2},
        {false, "MANOTES", 0},
        {true, "select * from maregtLst", 1},
        {true, "SELECT * FROM MAREGTPT WHERE Control > 0", 2},
        {true, "select * from MANOTES", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Owns whichever dataset is made. The two raw pointers below are views of the same object,
        // exactly one of them set, because EncBase and EncryptFields are called on the concrete
        // types.
        std::unique_ptr<db::DataSet> dataSet;
        TEncTable* table = nullptr;
        TEncQuery* query = nullptr;
        if (c.isQuery)
            dataSet.reset(query = new TEncQuery(m_db, QString::fromLatin1(c.text)));
        else
            dataSet.reset(table = new TEncTable(m_db, QString::fromLatin1(c.text)));
        const auto cipher = [&] { return table ? table->EncBase() : query->EncBase(); };
        const auto fields = [&] { return table ? table->EncryptFields() : query->EncryptFields(); };

        dataSet->Open();
        if (c.group == 0) {
            EXPECT_EQ(cipher(), nullptr);
            EXPECT_TRUE(fields().isEmpty());
            EXPECT_EQ(dataSet->FindField("Owner1DOBCalc"), nullptr);
        } else {
            // Comparing addresses shows that the dataset uses the context's cipher itself and not
            // a copy.
            EXPECT_EQ(cipher(), &Cipher());
            // Groups count from 1 and the list from 0, so group 2 is groups.at(1).
            EXPECT_EQ(fields(), LinesOf(groups.at(c.group - 1)));
            EXPECT_NE(dataSet->FindField("Owner1DOBCalc"), nullptr);
        }
        dataSet->Close();
        EXPECT_EQ(cipher(), nullptr);
        EXPECT_TRUE(fields().isEmpty());
    }
}

TEST_F(EncTableTest, AQueryReadsPlainTextAndAPlainTableKeepsItsValuesInTheClear)
{
    // Both values are planted enciphered, the date in its digit form, so the query has to decipher
    // them before the companion can parse 19800102.
    PutRow("MAREGTLST", 1, Cipher().Encrypt(QStringLiteral("D1234567")), Cipher().Encrypt(QStringLiteral("19800102")));
    TEncQuery list(m_db, QStringLiteral("select * from maregtLst"));
    list.Open();
    EXPECT_EQ(list.FieldByName("Owner1DL")->AsString(), QStringLiteral("D1234567"));
    EXPECT_EQ(list.FieldByName("Owner1DOBCalc")->AsDate(), QDate(1980, 1, 2));

    TEncTable notes(m_db, QStringLiteral("MANOTES"));
    notes.Open();
    notes.Append();
    notes.FieldByName("Control")->SetAsInteger(1);
    notes.FieldByName("Owner1DL")->SetAsString(QStringLiteral("D1234567"));
    notes.Post();
    EXPECT_EQ(OnDisk("MANOTES", "Owner1DL").toString(), QStringLiteral("D1234567"));
}

TEST_F(EncTableTest, OpeningTwiceCreatesEachCompanionOnce)
{
    TEncTable regt(m_db, QStringLiteral("MAREGT"));
    regt.Open();
    // Already includes the companions made by the first Open, so a second Open that added them
    // again would raise it.
    const int count = regt.FieldCount();
    regt.Close();
    regt.Open();
    EXPECT_EQ(regt.FieldCount(), count);
    // Counted by name as well, because an equal total could hide a doubled companion if some other
    // field had gone missing.
    int companions = 0;
    for (int i = 0; i < regt.FieldCount(); ++i)
        companions += regt.FieldAt(i)->FieldName() == QLatin1String("Owner1DOBCalc") ? 1 : 0;
    EXPECT_EQ(companions, 1);
}

TEST_F(EncTableTest, WhenTheCipherCannotBeGivenTheOpenFails)
{
    // The row has to be written before FreeCipher, since Cipher() refers to the object that call
    // frees.
    PutRow("MAREGT", 1, Cipher().Encrypt(QStringLiteral("D1234567")));
    Context().FreeCipher(); // no InitEnc: EncryptionFor raises for a listed table

    TEncTable regt(m_db, QStringLiteral("MAREGT"));
    // The open must fail as a whole: an active dataset without a cipher would show the stored
    // cipher text as data and write new values in the clear.
    EXPECT_THROW(regt.Open(), ECipherKeyError);
    EXPECT_FALSE(regt.Active());
    EXPECT_EQ(regt.EncBase(), nullptr);

    TEncQuery query(m_db, QStringLiteral("select * from maregtLst"));
    EXPECT_THROW(query.Open(), ECipherKeyError);
    EXPECT_FALSE(query.Active());

    // A table of no group does not need the cipher.
    TEncTable notes(m_db, QStringLiteral("MANOTES"));
    EXPECT_NO_THROW(notes.Open());
}
