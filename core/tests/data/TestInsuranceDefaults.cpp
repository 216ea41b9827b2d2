/*
 * Checks how MAINSURE is filled from the insurance defaults file. SchemaImportInsuranceDefaults
 * looks for the file in the TBLS folder, loads it and then sets it aside as .old, while
 * SchemaLoadInsuranceFile loads the file it is given. Each test writes a file, runs one or both of
 * them and compares the rows, and in places the files left behind.
 */
#include "DataTablesTest.h"
#include "data/InsuranceDefaults.h"
#include "data/SharedTables.h"
#include "db/DatabaseError.h"
#include "env/EInOutError.h"

#include <QFile>

class InsuranceDefaultsTest : public DataTablesTest {
protected:
    void SetUp() override
    {
        DataTablesTest::SetUp();
        SchemaEnsureInsuranceTable();
    }
    // Pairs two separately read columns by position. Both are ordered by InsNumber, so entry i of
    // each belongs to the same row as long as no number repeats.
    QStringList Rows() const
    {
        const QStringList numbers = Column(DataFolder(), "MAINSURE", "InsNumber", "InsNumber");
        const QStringList names = Column(DataFolder(), "MAINSURE", "InsName", "InsNumber");
        QStringList rows;
        for (int i = 0; i < numbers.size(); ++i)
            rows << numbers[i] + '|' + names[i];
        return rows;
    }
};

TEST_F(InsuranceDefaultsTest, EachLineGivesNumberFromItsFirstThreeCharactersAndNameFromTheRest)
{
    struct Case {
        QByteArray line;
        QString row; // empty: skipped
    };
    const Case cases[] = {
        {"101Commerce Insurance", "101|Commerce Insurance"},
        {"  102 Arbella  \t", "102| Arbella"},            // trimmed first, then cut
        {"1034", "103|4"},                                  // four characters: a row
        {"ABC", ""},                                        // three characters: skipped
        {"  12   ", ""},                                    // three or fewer after trimming
        {"", ""},
        {"x$%Whatever follows", "x$%|Whatever follows"},    // whatever the characters are
        {"105\xc9quit\xe9 Mutual", QString::fromUtf8("105|\xc3\x89quit\xc3\xa9 Mutual")}, // Windows-1252
        {"106" + QByteArray(40, 'N'), "106|" + QString(30, 'N')},                       // cut to 30
    };
    QByteArray file;
    QStringList expected;
    for (const Case& c : cases) {
        // All cases go into one file, so a skipped line must not disturb the lines after it.
        file += c.line + "\r\n";
        if (!c.row.isEmpty())
            expected << c.row;
    }
    // Rows() is ordered by number while the cases are not: "x$%" stands before "105" in the file
    // but sorts after it.
    expected.sort();
    WriteFile(TblsFolder() + "ma_INS.TBL", file); // the name is matched ignoring case
    WriteFile(TblsFolder() + "ma_INS.old", "earlier");

    SchemaImportInsuranceDefaults(TblsFolder(), DataFolder());
    EXPECT_EQ(Rows(), expected);
    EXPECT_FALSE(QFile::exists(TblsFolder() + "ma_INS.TBL"));
    // The consumed file has taken the place of the earlier .old file, whose content is gone.
    EXPECT_EQ(ReadFile(TblsFolder() + "ma_INS.old"), file);

    // Consumed: the next start leaves the table alone.
    SchemaImportInsuranceDefaults(TblsFolder(), DataFolder());
    EXPECT_EQ(Rows(), expected);
}

TEST_F(InsuranceDefaultsTest, LoadReplacesTheRowsAndAFailedLoadKeepsThePreviousOnes)
{
    WriteFile(TblsFolder() + "MA_ins.tbl", "201First\n202Second\n");
    SchemaImportInsuranceDefaults(TblsFolder(), DataFolder());
    ASSERT_EQ(Rows(), (QStringList{"201|First", "202|Second"}));

    // A missing file.
    EXPECT_THROW(SchemaLoadInsuranceFile(TblsFolder() + "none.tbl", DataFolder()), EInOutError);
    EXPECT_EQ(Rows(), (QStringList{"201|First", "202|Second"}));

    // A number twice: the second row cannot be posted.
    WriteFile(TblsFolder() + "MA_ins.tbl", "301Third\n301Again\n");
    // "301Third" alone would be accepted; "301Again" repeats its number, so the load fails
    // part-way and must leave 201 and 202 in place.
    EXPECT_THROW(SchemaImportInsuranceDefaults(TblsFolder(), DataFolder()), EDatabaseError);
    EXPECT_EQ(Rows(), (QStringList{"201|First", "202|Second"}));
    EXPECT_TRUE(QFile::exists(TblsFolder() + "MA_ins.tbl")); // still there for the next start

    WriteFile(TblsFolder() + "MA_ins.tbl", "401Fourth\n");
    SchemaLoadInsuranceFile(TblsFolder() + "MA_ins.tbl", DataFolder());
    EXPECT_EQ(Rows(), QStringList{"401|Fourth"});
}

TEST_F(InsuranceDefaultsTest, WithoutDefaultsFileNothingChanges)
{
    WriteFile(TblsFolder() + "MA_ins.tbl", "201First\n");
    SchemaImportInsuranceDefaults(TblsFolder(), DataFolder());
    // Ensuring a table that already exists must not empty it.
    SchemaEnsureInsuranceTable();
    EXPECT_EQ(Rows(), QStringList{"201|First"});
}
