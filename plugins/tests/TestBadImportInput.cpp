/*
 * Feeds the import broken data files and broken definition files and checks that each is refused
 * without a trace in the table. SetUp stages one good deal first, so that an unchanged table means
 * a row that survived and not just an empty table. Each case then clears the recorded boxes,
 * writes its input, runs the import and compares the message, the rows and the bytes of the file.
 * Refused files stay in the import folder, so the data file tests remove theirs before the next
 * case.
 */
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
        // Staged by a real import, which also proves that the definition and the key work before
        // any case relies on them.
        WriteData(QStringLiteral("staged.TST"), kelbplugin::ScrambleHeaderKey("K1|kept\n", "keykeykeykey"));
        Run(TestProfile());
        ASSERT_EQ(Rows(QStringLiteral("Control,StrField3")), QStringList({QStringLiteral("K1/kept")}));
        // Drops the outcome of this first import; ExpectRefused counts exactly one outcome.
        m_prompts->Clear();
    }

    // After the run: the one message, the staging table unchanged, the file kept byte
    // for byte and named in the outcome as not imported.
    void ExpectRefused(const QString& file, const QByteArray& content, const QString& part)
    {
        // Has to be an ASSERT, because first() below must not be called on an empty list. It ends
        // only this helper, not the test that called it.
        ASSERT_EQ(Messages().size(), 1) << Messages().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(Messages().first().contains(part)) << Messages().first().toStdString();
        EXPECT_EQ(Rows(QStringLiteral("Control,StrField3")), QStringList({QStringLiteral("K1/kept")}));
        EXPECT_TRUE(DataFileExists(file));
        // Compared byte for byte, since a file that merely exists could still have been rewritten
        // or shortened.
        EXPECT_EQ(ReadFile(ImportFolder() + file), content);
        ASSERT_EQ(Outcomes().size(), 1);
        EXPECT_TRUE(Outcomes().first().contains(QStringLiteral("\r\n%1: not staged - ").arg(file)))
            << Outcomes().first().toStdString();
        EXPECT_TRUE(Outcomes().first().endsWith(QStringLiteral(" The file is kept in the import folder.")));
    }
};

TEST_F(BadImportInput, DataFiles)
{
    // The message is only a part of the expected text, as ExpectRefused looks for it with
    // contains().
    struct Case {
        const char* name;
        const char* file;
        QByteArray content;
        const char* message;
    };
    const QByteArray tooLong = "L1|" + QByteArray(kelbplugin::TKELBImport::RecordBufferSize + 1, 'x') + "\n";
    // The first 12 bytes stand where the header key is expected, and the rest is scrambled by
    // another method, so descrambling with that key gives no readable record.
    const QByteArray wrongKey = QByteArray("0123456789AB")
                                + kelbplugin::XorFixedKey("W1|scrambled the QJV way, not with the header key\n");
    QByteArray binary(256, '\0');
    // 37 is odd and so shares no factor with 256: the products run through all 256 remainders
    // before one repeats. For i = 7, 259 & 0xFF gives 3.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 37) & 0xFF); // every byte value once
    // The last two cases lie on either side of the key's end: 7 bytes are less than the 12-byte
    // key, while "keykeykeykey" is exactly the key with no record after it.
    const Case cases[] = {
        {"empty", "empty.TST", "", "empty.TST: the file is empty."},
        {"binary", "binary.TST", binary, "Error - binary.TST"},
        {"record longer than the buffer", "long.TST", kelbplugin::ScrambleHeaderKey("G1|good\n" + tooLong, "k0k0k0k0k0k0"),
         "long.TST, line 2: the record is longer than the 8192-byte record buffer."},
        {"wrong descramble key", "wrongkey.TST", wrongKey, "Error - wrongkey.TST"},
        {"cut inside its key", "cutkey.TST", kelbplugin::ScrambleHeaderKey("C1|cut\n", "keykeykeykey").left(7),
         "Unable to decrypt data."},
        {"nothing after its key", "keyonly.TST", QByteArray("keykeykeykey"), "keyonly.TST: the file holds no records."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        WriteData(QString::fromLatin1(c.file), c.content);
        Run(TestProfile());
        ExpectRefused(QString::fromLatin1(c.file), c.content, QString::fromLatin1(c.message));
        // Left in place, this file would be read again by the next run and add a second message.
        QFile::remove(ImportFolder() + QString::fromLatin1(c.file));
    }
}

// A definition file that cannot be read stops the import before any file; one naming a
// column the staging table does not have fails each file at its first record.
TEST_F(BadImportInput, DefinitionFileFaults)
{
    struct Case {
        const char* name;
        QByteArray definition; // empty: no definition file
        const char* message;
        bool namesPath;        // the message names the definition file's path
    };
    const Case cases[] = {
        {"missing", "", "Data definition file not found.", false},
        {"no field lines", "Test export,ENCRYPTED,NONE,|,#10,0,1,\n", "MA_TST.CSV.\rLine 2: no field lines", true},
        {"column beyond the staging record", "Test export,ENCRYPTED,NONE,|,#10,0,1,\nDeal,s,Control\nName,s,Owner9Name\n",
         "Importing a record Failed.\r\nError - next.TST, line 1: Owner9Name is not a column of MAIMPEXP (line 3 of "
         "MA_TST.CSV).",
         false},
        {"negative number", "Test export,ENCRYPTED,NONE,|,#-10,0,1,\nDeal,s,Control\n", "MA_TST.CSV.\rLine 1:", true},
    };
    // A good file that would be staged under a working definition, so its unchanged bytes and the
    // missing N1 row show that the definition stopped it. It is written once and must survive each
    // case for the next.
    const QByteArray next = kelbplugin::ScrambleHeaderKey("N1|new\n", "keykeykeykey");
    WriteData(QStringLiteral("next.TST"), next);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        const QString path = ProgramFolder() + QStringLiteral("IMPORT/MA_TST.CSV");
        // Removes the definition of SetUp or of the case before; otherwise the "missing" case
        // would still find one.
        QFile::remove(path);
        if (!c.definition.isEmpty())
            WriteDefinition(QStringLiteral("TST"), c.definition);
        Run(TestProfile());
        ASSERT_EQ(Messages().size(), 1) << Messages().join(QStringLiteral(" | ")).toStdString();
        // Messages with a path are compared in parts, because the program folder is known only at
        // run time. The others must match in full.
        if (c.namesPath) {
            EXPECT_TRUE(Messages().first().contains(c.message)) << Messages().first().toStdString();
            EXPECT_TRUE(Messages().first().contains(path)) << Messages().first().toStdString();
        } else {
            EXPECT_EQ(Messages().first(), QLatin1String(c.message));
        }
        EXPECT_EQ(Rows(QStringLiteral("Control,StrField3")), QStringList({QStringLiteral("K1/kept")}));
        EXPECT_EQ(ReadFile(ImportFolder() + QStringLiteral("next.TST")), next);
    }
}

// A file the end of which cut its last record stages nothing and stays as it came, to be
// read again once it is whole.
TEST_F(BadImportInput, AFileCutShortStagesNothingAndIsKept)
{
    // Two named fields and eight spare ones without a column make the 10 fields that the expected
    // message counts.
    QByteArray definition = "Test export,ENCRYPTED,NONE,|,#10,0,1,\nDeal,s,Control\nName,s,StrField3\n";
    for (int i = 0; i < 8; ++i)
        definition += "Spare,s,\n";
    WriteDefinition(QStringLiteral("TST"), definition);
    // Each deal is 8 + 8 * 10 + 1 = 89 bytes long, 178 for both. Cutting 60 leaves 118, which is
    // C1 whole and 29 bytes of C2: its first four fields and the separator after them.
    QByteArray plain;
    for (const char* deal : {"C1", "C2"}) {
        plain += deal + QByteArray("|whole");
        for (int i = 0; i < 8; ++i)
            plain += "|spare" + QByteArray::number(i) + "abc";
        plain += '\n';
    }
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"scrambled", kelbplugin::ScrambleHeaderKey(plain, "keykeykeykey").chopped(60)},
        {"plain", plain.chopped(60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        kelbplugin::TPluginProfile profile = TestProfile();
        // Without the hook the ENCRYPTED definition reads the file as it is, so the same cut is
        // tested on plain text. The name is wrapped in a QByteArray to compare characters and not
        // pointers.
        if (QByteArray(c.name) == "plain")
            profile.descramble = nullptr;
        WriteData(QStringLiteral("cut.TST"), c.content);
        Run(profile);
        ExpectRefused(QStringLiteral("cut.TST"), c.content,
                      QStringLiteral("Importing a record Failed.\r\nError - cut.TST, line 2: the record is cut short: "
                                     "the file ends inside it, after 4 of its 10 fields."));
        // C1 was complete, yet the count of staged deals is 0: the cut in C2 holds back the whole
        // file. value(0) gives an empty text if there is no outcome, which matters because a
        // failed ASSERT in ExpectRefused does not stop this test.
        EXPECT_TRUE(Outcomes().value(0).startsWith(QStringLiteral("Deals staged: 0, not staged: 1.\r\n")));
        QFile::remove(ImportFolder() + QStringLiteral("cut.TST"));
    }
}
