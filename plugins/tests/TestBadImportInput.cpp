#include "ImportEngine.h"
#include <QFile>
#include "Descramblers.h"
#include "EngineTest.h"

// Every bad input is told with the file (and line), leaves the staging table as it was
// and deletes no data file that was not imported completely.
class BadImportInput : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        WriteDefinition(QStringLiteral("TST"),
                        "Test export,ENCRYPTED,NONE,|,#10,0,1,\nDeal,s,Control\nName,s,StrField3\n");
        WriteData(QStringLiteral("staged.TST"), kelbplugin::ScrambleHeaderKey("K1|kept\n", "keykeykeykey"));
        Run(TestProfile());
        ASSERT_EQ(Rows(QStringLiteral("Control,StrField3")), QStringList({QStringLiteral("K1/kept")}));
        m_prompts->Clear();
    }

    // After the run: the one message, the staging table unchanged, the file kept.
    void ExpectRefused(const QString& file, const QString& part)
    {
        ASSERT_EQ(Messages().size(), 1) << Messages().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(Messages().first().contains(part)) << Messages().first().toStdString();
        EXPECT_EQ(Rows(QStringLiteral("Control,StrField3")), QStringList({QStringLiteral("K1/kept")}));
        if (!file.isEmpty()) {
            EXPECT_TRUE(DataFileExists(file));
        }
    }
};

TEST_F(BadImportInput, DataFiles)
{
    struct Case {
        const char* name;
        const char* file;
        QByteArray content;
        const char* message;
    };
    const QByteArray tooLong = "L1|" + QByteArray(kelbplugin::TKELBImport::RecordBufferSize + 1, 'x') + "\n";
    const QByteArray wrongKey = QByteArray("0123456789AB")
                                + kelbplugin::XorFixedKey("W1|scrambled the QJV way, not with the header key\n");
    QByteArray binary(256, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 37) & 0xFF); // every byte value once
    const Case cases[] = {
        {"empty", "empty.TST", "", "empty.TST: the file is empty."},
        {"binary", "binary.TST", binary, "Error - binary.TST"},
        {"record longer than the buffer", "long.TST", kelbplugin::ScrambleHeaderKey("G1|good\n" + tooLong, "k0k0k0k0k0k0"),
         "long.TST, line 2: the record is longer than the 8192-byte record buffer."},
        {"wrong descramble key", "wrongkey.TST", wrongKey, "Error - wrongkey.TST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        WriteData(QString::fromLatin1(c.file), c.content);
        Run(TestProfile());
        ExpectRefused(QString::fromLatin1(c.file), QString::fromLatin1(c.message));
        QFile::remove(ImportFolder() + QString::fromLatin1(c.file));
    }
}

TEST_F(BadImportInput, DefinitionFileStopsTheImportBeforeAnyFile)
{
    struct Case {
        const char* name;
        QByteArray definition; // empty: no definition file
        const char* message;
    };
    const Case cases[] = {
        {"missing", "", "Data definition file not found.\r"},
        {"no field lines", "Test export,ENCRYPTED,NONE,|,#10,0,1,\n", "MA_TST.CSV.\rLine 2: no field lines"},
        {"column beyond the staging record", "Test export,ENCRYPTED,NONE,|,#10,0,1,\nDeal,s,Control\nName,s,Owner9Name\n",
         "MA_TST.CSV.\rLine 3: Owner9Name is not a column of MAIMPEXP."},
        {"negative number", "Test export,ENCRYPTED,NONE,|,#-10,0,1,\nDeal,s,Control\n", "MA_TST.CSV.\rLine 1:"},
    };
    WriteData(QStringLiteral("next.TST"), kelbplugin::ScrambleHeaderKey("N1|new\n", "keykeykeykey"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        const QString path = ProgramFolder() + QStringLiteral("IMPORT/MA_TST.CSV");
        QFile::remove(path);
        if (!c.definition.isEmpty())
            WriteDefinition(QStringLiteral("TST"), c.definition);
        Run(TestProfile());
        ExpectRefused(QStringLiteral("next.TST"), QString::fromLatin1(c.message));
        EXPECT_TRUE(Messages().value(0).contains(path)) << Messages().value(0).toStdString();
    }
}
