#include "Descramblers.h"
#include "EngineTest.h"
#include "ImportFilesRunner.h"
#include "TestTables.h"
#include "db/Database.h"
#include "settings/TKELBIniFile.h"

#include <QDir>
#include <QFile>
#include "db/DataSet.h"
#include "db/Field.h"

namespace {

const QByteArray QuotedDefinition = "Test export,,DOUBLE,\",\",#10,1,1,\r\n"
                                    "Deal number,s,Control\r\n"
                                    "Name,s,StrField3\r\n"
                                    "City,S,OwnerCity\r\n";

} // namespace

TEST_F(EngineTest, QuotedFieldsSkipCountAndCarriageReturns)
{
    WriteDefinition(QStringLiteral("TST"), QuotedDefinition);
    WriteData(QStringLiteral("deals.tst"), "Deal,Name,City\r\nT1,\"a, b\",boston\r\nT2,plain,\"x\"\r\n\r\n");
    Run(TestProfile());
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(Rows(QStringLiteral("Control,StrField3,OwnerCity,DlrNo,DMSCode")),
              QStringList({QStringLiteral("T1/a, b/BOSTON/D1001/OTRC"), QStringLiteral("T2/plain/X/D1001/OTRC")}));
    EXPECT_FALSE(DataFileExists(QStringLiteral("deals.tst")));
}

TEST_F(EngineTest, FixedRecordIsOneValue)
{
    WriteDefinition(QStringLiteral("TST"), "Test export,,DOUBLE,FIXED,#10,0,1,\nRecord,s,Control\nSpare,s,StrField3\n");
    WriteData(QStringLiteral("fixed.TST"), "R1 \"A,B\"\nR2\n");
    Run(TestProfile());
    EXPECT_EQ(Rows(QStringLiteral("Control,StrField3")), QStringList({QStringLiteral("R1 \"A,B\"/"), QStringLiteral("R2/")}));
}

TEST_F(EngineTest, ExtensionFromTheDefinitionFile)
{
    WriteDefinition(QStringLiteral("TST"), "Test export,,NONE,|,#10,0,1,TXT\nDeal,s,Control\n");
    WriteData(QStringLiteral("deals.TXT"), "X1\n");
    WriteData(QStringLiteral("other.TST"), "X2\n");
    Run(TestProfile());
    EXPECT_EQ(Rows(QStringLiteral("Control")), QStringList({QStringLiteral("X1")}));
    EXPECT_FALSE(DataFileExists(QStringLiteral("deals.TXT")));
    EXPECT_TRUE(DataFileExists(QStringLiteral("other.TST")));
}

TEST_F(EngineTest, ScrambledFileIsReadThroughTheHook)
{
    WriteDefinition(QStringLiteral("TST"), "Test export,ENCRYPTED,NONE,|,#10,0,1,\nDeal,s,Control\nName,s,StrField3\n");
    WriteData(QStringLiteral("s.TST"), kelbplugin::ScrambleHeaderKey("E1|scrambled\n", "ABCDEFGHIJKL"));
    Run(TestProfile());
    EXPECT_EQ(Rows(QStringLiteral("Control,StrField3")), QStringList({QStringLiteral("E1/scrambled")}));
    EXPECT_FALSE(DataFileExists(QStringLiteral("s.TST")));

    // A plug-in without a descramble hook reads the file as it is.
    kelbplugin::TPluginProfile plain = TestProfile();
    plain.descramble = nullptr;
    WriteData(QStringLiteral("p.TST"), "E2|as it is\n");
    Run(plain);
    EXPECT_EQ(Staged(QStringLiteral("E2"), QStringLiteral("StrField3")), QStringLiteral("as it is"));
}

TEST_F(EngineTest, LaterFileReplacesTheStagedCopyOfADeal)
{
    WriteDefinition(QStringLiteral("TST"), QuotedDefinition);
    WriteData(QStringLiteral("a.TST"), "head\nT1,older,Ayer\nT2,other,Ayer\n");
    WriteData(QStringLiteral("b.TST"), "head\nT1,newer,Acton\n");
    Run(TestProfile());
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(Rows(QStringLiteral("Control,StrField3,OwnerCity")),
              QStringList({QStringLiteral("T1/newer/ACTON"), QStringLiteral("T2/other/AYER")}));
}

// A file that fails at a record keeps the rows staged before it (each with the removal of
// its deal's older copy); the file stays and its next import replaces those rows rather
// than staging the deals twice.
TEST_F(EngineTest, RowsBeforeAFailingRecordStayAndTheKeptFileReplacesThemNextTime)
{
    WriteDefinition(QStringLiteral("TST"), QuotedDefinition);
    kelbplugin::TPluginProfile profile = TestProfile();
    profile.mapping = [](db::DataSet& row, const kelbplugin::TMappingInputs&) {
        if (row.FieldByName(QStringLiteral("Control"))->AsString() == QLatin1String("T3"))
            throw std::runtime_error("the deal cannot be mapped");
    };
    WriteData(QStringLiteral("a.TST"), "head\nT1,older,Ayer\n");
    Run(profile);
    const QByteArray failing("head\nT1,newer,Acton\nT2,second,Ayer\nT3,third,Bolton\nT4,after,Acton\n");
    WriteData(QStringLiteral("b.TST"), failing);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        m_prompts->Clear();
        Run(profile);
        EXPECT_EQ(Rows(QStringLiteral("Control,StrField3,OwnerCity")),
                  QStringList({QStringLiteral("T1/newer/ACTON"), QStringLiteral("T2/second/AYER")}));
        EXPECT_EQ(ReadFile(ImportFolder() + QStringLiteral("b.TST")), failing);
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("Importing a record Failed.\r\nError - b.TST, line 4: the "
                                                         "deal cannot be mapped")});
        ASSERT_EQ(Outcomes().size(), 1);
        EXPECT_EQ(Outcomes().first().split(QStringLiteral("\r\n")),
                  (QStringList{QStringLiteral("Deals staged: 2, not staged: 2."), QStringLiteral("T1: staged"),
                               QStringLiteral("T2: staged"),
                               QStringLiteral("T3 (b.TST, line 4): not staged - the deal cannot be mapped"),
                               QStringLiteral("b.TST: not staged - b.TST, line 4: the deal cannot be mapped The records "
                                              "from it on were not staged. The file is kept in the import folder.")}));
    }
}

// An import set up once and run again, as the program runs a plug-in on each press: each
// run reads what stands now. The staged rows others removed meanwhile, a definition file
// mended or spoiled between runs, and the import folder's setting.
TEST_F(EngineTest, AnImportRunAgainReadsTheTableTheDefinitionAndTheSettingsAsTheyAreNow)
{
    kelbplugin::TImportFilesRun import(TestProfile(), DataFolder(), QStringLiteral("D1001"));
    WriteDefinition(QStringLiteral("TST"), QuotedDefinition);
    WriteData(QStringLiteral("a.TST"), "head\nT1,first,Ayer\nT2,second,Ayer\n");
    import.Run();
    ASSERT_EQ(Rows(QStringLiteral("Control,StrField3")),
              QStringList({QStringLiteral("T1/first"), QStringLiteral("T2/second")}));

    // Import Registration took T1 from the staging table; the definition now puts the
    // second field into the owner's last name.
    ExecSql(db::Database::ForFolder(DataFolder()), QStringLiteral("DELETE FROM MAIMPEXP WHERE Control = 'T1'"));
    WriteDefinition(QStringLiteral("TST"), "Test export,,DOUBLE,\",\",#10,1,1,\nDeal,s,Control\nName,s,Owner1LastName\n");
    WriteData(QStringLiteral("b.TST"), "head\nT1,again\nT2,replaced\n");
    import.Run();
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(Rows(QStringLiteral("Control,StrField3,Owner1LastName")),
              QStringList({QStringLiteral("T1//again"), QStringLiteral("T2//replaced")}));

    // A spoiled definition stops the run; mended, the next run stages again.
    WriteDefinition(QStringLiteral("TST"), "Test export,,DOUBLE,\",\",#XX,1,1,\nDeal,s,Control\n");
    WriteData(QStringLiteral("c.TST"), "head\nT3\n");
    import.Run();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().startsWith(QStringLiteral("Unable to open definition file"))) << Messages().first().toStdString();
    EXPECT_TRUE(DataFileExists(QStringLiteral("c.TST")));
    WriteDefinition(QStringLiteral("TST"), QuotedDefinition);
    import.Run();
    EXPECT_EQ(Staged(QStringLiteral("T3"), QStringLiteral("Control")), QStringLiteral("T3"));
    EXPECT_FALSE(DataFileExists(QStringLiteral("c.TST")));

    // The import folder of the setting as it is at the run.
    const QString other = m_dir->path() + QStringLiteral("/other-export/");
    QDir().mkpath(other);
    ConfigIniFile()->WriteValue(QStringLiteral("ImportDir"), other, vkText);
    WriteFile(other + QStringLiteral("d.TST"), "head\nT4,moved,Acton\n");
    import.Run();
    EXPECT_EQ(Staged(QStringLiteral("T4"), QStringLiteral("StrField3")), QStringLiteral("moved"));
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("d.TST")));
}

// A scrambled file whose import fails stays on disk exactly as it came, so the next
// import reads (and descrambles) the same bytes again.
TEST_F(EngineTest, FailedScrambledFileStaysAsItCame)
{
    WriteDefinition(QStringLiteral("TST"), "Test export,ENCRYPTED,NONE,|,#10,0,1,\nDeal,s,Control\nName,s,StrField3\n");
    const QByteArray original =
        kelbplugin::ScrambleHeaderKey(QByteArray("E1|fine\nE2|bad\x02value\n"), "ABCDEFGHIJKL");
    WriteData(QStringLiteral("s.TST"), original);
    Run(TestProfile());
    EXPECT_EQ(ReadFile(ImportFolder() + QStringLiteral("s.TST")), original);
    Run(TestProfile());
    EXPECT_EQ(ReadFile(ImportFolder() + QStringLiteral("s.TST")), original);
    ASSERT_EQ(Messages().size(), 2);
    EXPECT_EQ(Messages().at(0), Messages().at(1)); // the same fault both times, line 2
    EXPECT_TRUE(Messages().at(1).contains(QStringLiteral("s.TST, line 2")));
    EXPECT_EQ(Rows(QStringLiteral("Control")), QStringList());
}

// A plug-in with a mapping of its own shape runs it in place of the shared steps; the
// older staged copy is still replaced.
TEST_F(EngineTest, OwnMappingReplacesTheSharedSteps)
{
    WriteDefinition(QStringLiteral("TST"), "Test export,,NONE,|,#10,0,1,\nDeal,s,Control\nName,s,Owner1LastName\n");
    kelbplugin::TPluginProfile profile = TestProfile();
    profile.mapping = [](db::DataSet& row, const kelbplugin::TMappingInputs& inputs) {
        row.FieldByName(QStringLiteral("DlrNo"))->SetAsString(inputs.dealerNumber);
        row.FieldByName(QStringLiteral("DMSCode"))->SetAsString(QStringLiteral("OWNC"));
    };
    WriteData(QStringLiteral("a.TST"), "M1|DOE, JOHN Q\n");
    WriteData(QStringLiteral("b.TST"), "M1|DOE, JANE\n");
    Run(profile);
    EXPECT_EQ(Rows(QStringLiteral("Control,DlrNo,DMSCode,Owner1LastName,Owner1Type")),
              QStringList({QStringLiteral("M1/D1001/OWNC/DOE, JANE/")}));
}

namespace {

// An LZQ deal record of the shipped definition: deal number, buyer's last name and date
// of birth in their places, the other fields empty.
QByteArray LzqRecord(const QByteArray& control, const QByteArray& lastName, const QByteArray& dob)
{
    QList<QByteArray> fields(46);
    fields[0] = control;
    fields[6] = lastName;
    fields[11] = dob;
    fields[25] = "1HGCM82633A004352";
    return fields.join(',') + '\n';
}

} // namespace

// An LZQ export whose records cannot all be staged as they stand: the control number
// given twice keeps its first deal, and a record with a quote left open or a date of birth
// that is no date is not staged. Each is listed with its reason, the other deals are
// staged, and the file stays in the import folder.
TEST_F(EngineTest, AnLzqRecordThatCannotBeStagedAsItStandsIsListedAndTheFileKept)
{
    ShipDefinition(QStringLiteral("MA_LZQ"), QStringLiteral("MA_LZQ.CSV"));
    const kelbplugin::TPluginProfile lzq = kelbplugin::LzqMappingProfile(QStringLiteral("LZQ"), QStringLiteral("LZQ"));
    const QByteArray plain = "deal,stock,...\n" + LzqRecord("L1", "FIRST", "19810412")
                             + LzqRecord("L2", "\"OPEN QUOTE", "19790101") + LzqRecord("L1", "SECOND", "19900101")
                             + LzqRecord("L3", "BADDATE", "19811345") + LzqRecord("L4", "LAST", "");
    const QByteArray scrambled = kelbplugin::ScrambleHeaderKey(plain, "LZQKEYLZQKEY");
    WriteData(QStringLiteral("DEALS.LZQ"), scrambled);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        m_prompts->Clear();
        Run(lzq);
        EXPECT_EQ(Rows(QStringLiteral("Control,Owner1LastName")),
                  (QStringList{QStringLiteral("L1/FIRST"), QStringLiteral("L4/LAST")}));
        EXPECT_EQ(Staged(QStringLiteral("L1"), QStringLiteral("Owner1DOB")), QStringLiteral("19810412"));
        EXPECT_EQ(ReadFile(ImportFolder() + QStringLiteral("DEALS.LZQ")), scrambled);
        EXPECT_EQ(Messages(), QStringList());
        ASSERT_EQ(Outcomes().size(), 1);
        EXPECT_EQ(Outcomes().first().split(QStringLiteral("\r\n")),
                  (QStringList{QStringLiteral("Deals staged: 2, not staged: 4."), QStringLiteral("L1: staged"),
                               QStringLiteral("DEALS.LZQ, line 3: not staged - the record has a quote that is not "
                                              "closed."),
                               QStringLiteral("L1 (DEALS.LZQ, line 4): not staged - control number L1 is given twice "
                                              "in the file: the deal of line 2 was staged, this one is not."),
                               QStringLiteral("L3 (DEALS.LZQ, line 5): not staged - \"19811345\" of Owner1DOB is not "
                                              "a date."),
                               QStringLiteral("L4: staged"),
                               QStringLiteral("DEALS.LZQ: not staged - 3 of its records could not be read whole and "
                                              "were not staged (each is listed); the others were. The file is kept in "
                                              "the import folder.")}));
    }
}
