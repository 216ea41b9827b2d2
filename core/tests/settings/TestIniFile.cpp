/*
 * Checks IniFile against files written byte by byte, comparing either the values it returns or the
 * complete file it leaves behind. Tests put raw content on disk with WriteFile, act through one or
 * more IniFile objects and read the result back with ReadFile, so a write that disturbs an
 * unrelated line is caught. The first tests fix the reading rules, the next ones where changes
 * land and how several of them are saved together, then come typed values, refused input, failed
 * saves and competing writers. The tests share no state but the data root that the fixture
 * supplies.
 */
#include "DataRootTest.h"
#include "FileSizeLimit.h"
#include "settings/IniFile.h"
#include "settings/SettingsErrors.h"

#include <QDir>
#include <QLocale>
#include <QThread>
#include <csignal>
#include <functional>
#include <optional>
#include <vector>

namespace {

// A file as other programs and hand edits leave it: byte-order mark, comments, a key
// before any section, mixed line endings, blanks around names, duplicate keys and
// sections, garbage, quotes, an empty value and no final line break.
const QByteArray kUntidyFile = "\xEF\xBB\xBF; written by hand\r\n"
                               "stray=before any section\n"
                               "[Application]\r\n"
                               "IdleInterval = 30 \r\n"
                               "idleinterval=99\n"
                               "garbage line without equals\r\n"
                               "=no key\n"
                               " [ Defaults ] trailing words\n"
                               "ShowHints=0\r\n"
                               "Quoted=\"  spaced  \"\n"
                               "Single='x'\n"
                               "Empty=\n"
                               "\n"
                               "[APPLICATION]\n"
                               "OnlyInSecond=1\n"
                               "[Purge]\n"
                               "Logs=45";

} // namespace

// Keeps the settings file in a subfolder of its own, so that tests can list that folder and detect
// any lock or temporary file left beside it.
class IniFileTest : public DataRootTest {
protected:
    QString FileName() const { return m_dir->path() + QStringLiteral("/ini/MACONFIG.INI"); }
};

// Lookup has to tell a missing key from an empty one: "Empty=" yields an empty string, while an
// absent key yields nullopt. The stray key stands before any header and so belongs to no section,
// and OnlyInSecond is hidden because the second [APPLICATION] is never consulted once the first
// has matched.
TEST_F(IniFileTest, ReadsLikeTheWindowsProfileFunctions)
{
    WriteFile(FileName(), kUntidyFile);
    IniFile ini(FileName());

    struct Case {
        const char* section;
        const char* key;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"APPLICATION", "IDLEINTERVAL", QStringLiteral("30")}, // names in any case, value trimmed
        {"application", "IdleInterval", QStringLiteral("30")}, // the first of two keys wins
        {"Defaults", "showhints", QStringLiteral("0")},         // blanks around the section name
        {"defaults", "Quoted", QStringLiteral("  spaced  ")},   // quotes removed, inner blanks kept
        {"Defaults", "Single", QStringLiteral("x")},
        {"Defaults", "Empty", QStringLiteral("")},
        {"Purge", "Logs", QStringLiteral("45")}, // last line without a line break
        {"APPLICATION", "OnlyInSecond", std::nullopt}, // only the first section of a name counts
        {"APPLICATION", "garbage line without equals", std::nullopt},
        {"APPLICATION", "stray", std::nullopt},
        {"Missing", "Logs", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.Lookup(c.section, c.key), c.expected);
        // ValueExists must agree with Lookup, also for the key with an empty value, which counts
        // as existing.
        EXPECT_EQ(ini.ValueExists(c.section, c.key), c.expected.has_value());
    }
    EXPECT_TRUE(ini.SectionExists("purge"));
    EXPECT_TRUE(ini.SectionExists("DEFAULTS"));
    EXPECT_FALSE(ini.SectionExists("garbage line without equals"));
}

// Names and values lose the blanks QString::trimmed removes, ASCII or not, and nothing
// else: the control characters that are no blanks stay part of the name.
TEST_F(IniFileTest, NamesAndValuesLoseEveryBlankAroundThemAndNothingElse)
{
    // The bytes C2 A0, E3 80 80 and C2 85 are the UTF-8 forms of U+00A0, U+3000 and U+0085, which
    // Qt counts as blanks; 1C and 1F are control characters it does not. The literal is split
    // before "caf" because c, a and f are hex digits and would be swallowed by the escape in front
    // of them.
    WriteFile(FileName(), "\t[\vTabbed\f]\t\r\n"
                          "\x0bkey\t=\tvalue\x0c\r\n"
                          "\x1fodd= 1\n"
                          "\xC2\xA0[Wide]\xC2\xA0\n"
                          "name\xC2\xA0=\xE3\x80\x80" "caf\xC3\xA9\xE3\x80\x80\n"
                          "next\xC2\x85=\xC2\x85 2\n"
                          "\x1c[NoSection]\n"
                          "inside=3\n");
    IniFile ini(FileName());
    struct Case {
        QString section;
        QString key;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"Tabbed", "key", QStringLiteral("value")},
        {"Tabbed", "\x1fodd", QStringLiteral("1")},
        {"Tabbed", "odd", std::nullopt},
        {"Wide", "name", QStringLiteral("caf\u00E9")},
        {"Wide", "next", QStringLiteral("2")},
        {"NoSection", "inside", std::nullopt},
        {"Wide", "inside", QStringLiteral("3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.section + "/" + c.key).toStdString());
        EXPECT_EQ(ini.Lookup(c.section, c.key), c.expected);
    }
    EXPECT_FALSE(ini.SectionExists("NoSection"));
}

// The changed line keeps the spelling of its key and its CRLF ending but loses the blanks around
// the equals sign and after the value. The duplicate "idleinterval=99" stays as it was, because
// reads use the first match and so already see the new value.
TEST_F(IniFileTest, AWriteChangesOnlyTheFirstMatchingLineAndKeepsEveryOtherByte)
{
    WriteFile(FileName(), kUntidyFile);
    IniFile ini(FileName());

    ini.WriteString("application", "IDLEINTERVAL", "5");

    QByteArray expected = kUntidyFile;
    expected.replace("IdleInterval = 30 \r\n", "IdleInterval=5\r\n");
    EXPECT_EQ(ReadFile(FileName()), expected);
    EXPECT_EQ(ini.ReadInteger("Application", "IdleInterval", 0), 5);
}

// A new line takes over the line ending used in the file, or LF when the file has none yet. A
// section without keys gets its first one directly below the header, ahead of comments. When the
// last line ends in a lone CR, a single LF completes it: "x=1\r" becomes "x=1\r\n" and the new
// line follows.
TEST_F(IniFileTest, NewKeysFollowTheLastKeyOfTheirSectionAndNewSectionsGoAtTheEnd)
{
    struct Case {
        const char* name;
        QByteArray before; // empty: no file
        const char* section;
        const char* key;
        QByteArray after;
    };
    const std::vector<Case> cases = {
        {"new file", {}, "S", "k", "[S]\nk=v\n"},
        {"key before the blank line", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "a", "z",
         "[A]\r\nx=1\r\nz=v\r\n\r\n[B]\r\ny=2\r\n"},
        {"key in a section without keys", "[A]\n; note\n[B]\n", "A", "z", "[A]\nz=v\n; note\n[B]\n"},
        {"key after a last line without break", "[A]\r\nx=1", "A", "z", "[A]\r\nx=1\r\nz=v\r\n"},
        {"new section", "[A]\nx=1", "C", "w", "[A]\nx=1\n[C]\nw=v\n"},
        {"new section in a CRLF file", "[A]\r\nx=1\r\n", "C", "w", "[A]\r\nx=1\r\n[C]\r\nw=v\r\n"},
        // A carriage return alone ends no line: the new lines must not join the last one.
        {"new section after a last line ending in CR", "[A]\nx=1\r", "C", "w", "[A]\nx=1\r\n[C]\nw=v\n"},
        {"key after a last line ending in CR", "[A]\r\nx=1\r", "A", "z", "[A]\r\nx=1\r\nz=v\r\n"},
        {"a one-line file ending in CR", "[A]\r", "A", "z", "[A]\r\nz=v\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share one path, and an empty "before" means that no file exists, so the result of
        // the previous case has to go first.
        QFile::remove(FileName());
        if (!c.before.isEmpty())
            WriteFile(FileName(), c.before);
        IniFile(FileName()).WriteString(c.section, c.key, "v");
        EXPECT_EQ(ReadFile(FileName()), c.after);
    }
}

// Duplicates must go together: if only "x=1" were removed, "X=2" would become the first match and
// the key would still seem to exist. The later [a] section keeps its line, yet ValueExists answers
// false because that section is not looked at.
TEST_F(IniFileTest, DeleteKeyRemovesEveryLineOfTheKeyInTheFirstSectionOnly)
{
    WriteFile(FileName(), "[A]\nx=1\nX=2\ny=3\n[a]\nx=4\n");
    IniFile ini(FileName());

    ini.DeleteKey("a", "x");
    EXPECT_EQ(ReadFile(FileName()), QByteArray("[A]\ny=3\n[a]\nx=4\n"));
    EXPECT_FALSE(ini.ValueExists("A", "x"));

    ini.DeleteKey("A", "missing");
    EXPECT_EQ(ReadFile(FileName()), QByteArray("[A]\ny=3\n[a]\nx=4\n"));
}

// Each change works on the result of the one before. Deleting x leaves y=2, setting x then adds
// x=3 below it, [B] with z=4 goes to the end, and deleting y leaves "[A] x=3 [B] z=4". With the
// first two changes swapped, x would be gone.
TEST_F(IniFileTest, ChangesAppliedTogetherAreWrittenInTheirOrderOrNotAtAll)
{
    WriteFile(FileName(), "[A]\nx=1\ny=2\n");
    IniFile ini(FileName());
    ini.Apply({{"A", "x", std::nullopt}, {"A", "x", QStringLiteral("3")}, {"B", "z", QStringLiteral("4")},
               {"A", "y", std::nullopt}});
    EXPECT_EQ(ReadFile(FileName()), QByteArray("[A]\nx=3\n[B]\nz=4\n"));
    // One change that would break the file: none is made.
    EXPECT_THROW(ini.Apply({{"A", "x", QStringLiteral("5")}, {"A", "w", QStringLiteral("one\n[C]")}}), IniFileError);
    EXPECT_EQ(ReadFile(FileName()), QByteArray("[A]\nx=3\n[B]\nz=4\n"));
}

// An edit's reads see its own changes; the file takes them all in one save, or none when
// the edit raises or its process dies before it ends.
TEST_F(IniFileTest, AnEditSeesItsOwnChangesAndIsSavedWholeOrNotAtAll)
{
    const QByteArray before = "; kept\r\n[A]\r\nx=1\r\n";
    WriteFile(FileName(), before);
    IniFile ini(FileName());
    // Content must already show the batch while the file on disk still holds the old text; the
    // checks after each edit depend on that difference.
    const auto firstBatch = [](IniFile::Editor& edit) {
        edit.Apply({{"A", "x", QStringLiteral("2")}, {"B", "y", QStringLiteral("3")}});
        EXPECT_EQ(edit.Content(), QByteArray("; kept\r\n[A]\r\nx=2\r\n[B]\r\ny=3\r\n"));
    };

    // The second Apply is refused because of its line break. The first batch was valid and visible
    // inside the edit, but it is dropped as well.
    EXPECT_THROW(ini.Edit([&](IniFile::Editor& edit) {
        firstBatch(edit);
        edit.Apply({{"A", "z", QStringLiteral("4")}, {"A", "w", QStringLiteral("one\n[C]")}});
    }),
                 IniFileError);
    EXPECT_EQ(ReadFile(FileName()), before);

    // The death test runs the edit in a child process. SIGKILL lets no destructor or handler run,
    // so nothing can be tidied up or saved at the end; the parent then finds the old file
    // untouched.
    EXPECT_EXIT(ini.Edit([&](IniFile::Editor& edit) {
        firstBatch(edit);
        std::raise(SIGKILL);
    }),
                testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadFile(FileName()), before);

    // This edit must get through although the process before it was killed in the middle of one.
    // Removing the last key of [B] leaves its header in place.
    ini.Edit([&](IniFile::Editor& edit) {
        firstBatch(edit);
        edit.Apply({{"B", "y", std::nullopt}, {"A", "z", QStringLiteral("4")}});
    });
    EXPECT_EQ(ReadFile(FileName()), QByteArray("; kept\r\n[A]\r\nx=2\r\nz=4\r\n[B]\r\n"));
    // Hidden entries are listed too, so a leftover lock or temporary file would fail the
    // comparison.
    EXPECT_EQ(QDir(m_dir->path() + "/ini").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList {"MACONFIG.INI"});
}

// Deleting from a missing file has nothing to change and must not leave an empty file behind.
TEST_F(IniFileTest, AMissingFileReadsAsEmptyAndIsNotCreatedByReadsOrDeletes)
{
    IniFile ini(FileName());
    EXPECT_EQ(ini.ReadString("A", "x", "default"), QStringLiteral("default"));
    EXPECT_EQ(ini.ReadInteger("A", "x", 7), 7);
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    EXPECT_FALSE(ini.SectionExists("A"));
    ini.DeleteKey("A", "x");
    EXPECT_FALSE(QFile::exists(FileName()));
}

// Neither object may answer from content it read earlier. The write by station2 also has to start
// from the current file, or it would bring back x=1 over the "edited" value that was put there
// without IniFile.
TEST_F(IniFileTest, EveryCallSeesWhatOthersWroteBeforeIt)
{
    IniFile station1(FileName());
    IniFile station2(FileName());
    EXPECT_EQ(station2.ReadString("A", "x", "none"), QStringLiteral("none"));
    station1.WriteString("A", "x", "1");
    EXPECT_EQ(station2.ReadString("A", "x", "none"), QStringLiteral("1"));
    WriteFile(FileName(), "[A]\nx=edited\n");
    EXPECT_EQ(station1.ReadString("A", "x", "none"), QStringLiteral("edited"));
    station2.WriteString("A", "y", "2");
    EXPECT_EQ(ReadFile(FileName()), QByteArray("[A]\nx=edited\ny=2\n"));
}

// Dates are month first, so 03/07/2024 is 7 March, with or without leading zeros. Hexadecimal
// integers are accepted (0x1F is 16 + 15 = 31), 2 counts as true, and a date without a time means
// midnight. An empty value gives the caller's default, here -1 or true.
TEST_F(IniFileTest, TypedValuesAreReadInTheFixedForms)
{
    struct Case {
        const char* stored;
        std::function<QVariant(const IniFile&)> read;
        QVariant expected;
    };
    const auto integer = [](const IniFile& ini) { return QVariant(ini.ReadInteger("A", "v", -1)); };
    const auto boolean = [](const IniFile& ini) { return QVariant(ini.ReadBool("A", "v", true)); };
    const auto number = [](const IniFile& ini) { return QVariant(ini.ReadFloat("A", "v", -1)); };
    const auto date = [](const IniFile& ini) { return QVariant(ini.ReadDate("A", "v", QDate())); };
    const auto time = [](const IniFile& ini) { return QVariant(ini.ReadTime("A", "v", QTime())); };
    const auto dateTime = [](const IniFile& ini) { return QVariant(ini.ReadDateTime("A", "v", QDateTime())); };
    const std::vector<Case> cases = {
        {"15", integer, 15},
        {" -3 ", integer, -3},
        {"0x1F", integer, 31},
        {"", integer, -1}, // empty: the default
        {"1", boolean, true},
        {"0", boolean, false},
        {"2", boolean, true},
        {"", boolean, true},
        {"2.5", number, 2.5},
        {"1e3", number, 1000.0},
        {"03/07/2024", date, QDate(2024, 3, 7)},
        {"3/7/2024", date, QDate(2024, 3, 7)},
        {"13:05:09", time, QTime(13, 5, 9)},
        {"03/07/2024 13:05:09", dateTime, QDateTime(QDate(2024, 3, 7), QTime(13, 5, 9))},
        {"03/07/2024", dateTime, QDateTime(QDate(2024, 3, 7), QTime(0, 0))},
    };
    IniFile ini(FileName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteFile(FileName(), QByteArray("[A]\nv=") + c.stored + "\n");
        EXPECT_EQ(c.read(ini), c.expected);
    }
}

// The default stands in for a missing or empty value, not for a malformed one. The whole text has
// to convert, so "12abc" fails; 99999999999 exceeds a 32-bit integer, and 13/07/2024 has no valid
// month.
TEST_F(IniFileTest, AStoredTextOfTheWrongFormRaisesAConversionError)
{
    struct Case {
        const char* stored;
        std::function<void(const IniFile&)> read;
    };
    const auto integer = [](const IniFile& ini) { ini.ReadInteger("A", "v", 0); };
    const std::vector<Case> cases = {
        {"abc", integer},
        {"12abc", integer},
        {"99999999999", integer},
        {"true", [](const IniFile& ini) { ini.ReadBool("A", "v", false); }},
        {"2,5", [](const IniFile& ini) { ini.ReadFloat("A", "v", 0); }},
        {"2024-03-07", [](const IniFile& ini) { ini.ReadDate("A", "v", QDate()); }},
        {"13/07/2024", [](const IniFile& ini) { ini.ReadDate("A", "v", QDate()); }},
        {"25:00:00", [](const IniFile& ini) { ini.ReadTime("A", "v", QTime()); }},
        {"03/07/2024 noon", [](const IniFile& ini) { ini.ReadDateTime("A", "v", QDateTime()); }},
    };
    IniFile ini(FileName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteFile(FileName(), QByteArray("[A]\nv=") + c.stored + "\n");
        EXPECT_THROW(c.read(ini), EConvertError);
    }
}

TEST_F(IniFileTest, TypedValuesAreWrittenInTheFixedFormsWhateverTheLocale)
{
    // A default-constructed QLocale takes the current default, which is put back after the writes
    // so that later tests do not run in German. Under the German locale, 1234.5 would use a
    // decimal comma, which ReadFloat refuses.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    IniFile ini(FileName());
    ini.WriteInteger("A", "int", -1234567);
    ini.WriteBool("A", "yes", true);
    ini.WriteBool("A", "no", false);
    ini.WriteFloat("A", "float", 1234.5);
    ini.WriteDate("A", "date", QDate(2024, 3, 7));
    ini.WriteTime("A", "time", QTime(13, 5, 9));
    ini.WriteDateTime("A", "stamp", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    QLocale::setDefault(previous);

    EXPECT_EQ(ReadFile(FileName()), QByteArray("[A]\nint=-1234567\nyes=1\nno=0\nfloat=1234.5\ndate=03/07/2024\n"
                                               "time=13:05:09\nstamp=12/31/2024 23:59:58\n"));
    EXPECT_EQ(ini.ReadFloat("A", "float", 0), 1234.5);
    EXPECT_EQ(ini.ReadDateTime("A", "stamp", QDateTime()), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
}

TEST_F(IniFileTest, TextsAreUtf8OnDisk)
{
    IniFile ini(FileName());
    ini.WriteString("A", "name", QStringLiteral("Müller – Straße"));
    // The literal is split before the final "e", which would otherwise be read as a further hex
    // digit of the escape.
    EXPECT_EQ(ReadFile(FileName()), QByteArray("[A]\nname=M\xC3\xBCller \xE2\x80\x93 Stra\xC3\x9F" "e\n"));
    EXPECT_EQ(ini.ReadString("A", "name", ""), QStringLiteral("Müller – Straße"));
}

// Written as they stand, these would be read back as something else: the line break would start a
// section [B], and "a=b" would split at its first equals sign. Each is refused before the file is
// touched.
TEST_F(IniFileTest, ValuesAndNamesThatWouldBreakTheFileAreRefused)
{
    WriteFile(FileName(), "[A]\nx=1\n");
    IniFile ini(FileName());
    EXPECT_THROW(ini.WriteString("A", "x", "one\r\n[B]\ny=2"), IniFileError);
    EXPECT_THROW(ini.WriteString("A", "a=b", "1"), IniFileError);
    EXPECT_THROW(ini.WriteString("A]", "x", "1"), IniFileError);
    EXPECT_THROW(ini.WriteString("", "x", "1"), IniFileError);
    EXPECT_EQ(ReadFile(FileName()), QByteArray("[A]\nx=1\n"));
}

// Tests run as root, whom permission bits do not stop; a folder where the lock file must
// go makes the lock impossible to take instead.
TEST_F(IniFileTest, AWriteThatCannotTakeTheLockRaisesAndLeavesTheFileAlone)
{
    WriteFile(FileName(), kUntidyFile);
    ASSERT_TRUE(QDir().mkpath(FileName() + ".lock"));
    IniFile ini(FileName());
    // Limits how long the calls below may wait for a lock they cannot get.
    ini.SetLockTimeout(200);

    EXPECT_THROW(ini.WriteString("A", "x", "1"), IniFileError);
    EXPECT_THROW(ini.DeleteKey("Application", "IdleInterval"), IniFileError);
    EXPECT_EQ(ReadFile(FileName()), kUntidyFile);
}

// The file-size limit stops root too: the new content breaks off half written.
TEST_F(IniFileTest, AWriteThatFailsHalfWayRaisesAndLeavesTheOldFileWhole)
{
    // About 7,900 bytes in all, so a rewrite of the whole file passes the limit of 2048 set below.
    QByteArray content = "[A]\n";
    for (int i = 0; i < 200; ++i)
        content += "Key" + QByteArray::number(i) + "=some value to make the file long\n";
    WriteFile(FileName(), content);
    IniFile ini(FileName());

    // The flag carries the outcome out of the limited block, so that the checks run after the
    // limit has ended.
    bool raised = false;
    {
        FileSizeLimit limit(2048);
        ASSERT_TRUE(limit.Ok());
        try {
            ini.WriteString("A", "Key0", "changed");
        } catch (const IniFileError&) {
            raised = true;
        }
    }

    EXPECT_TRUE(raised);
    EXPECT_EQ(ReadFile(FileName()), content);
    EXPECT_EQ(QDir(m_dir->path() + "/ini").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList {"MACONFIG.INI"});
}

// Each write reads the file, changes it and replaces it whole. Unless the lock covers all three
// steps, two writers could start from the same content and the later one would erase the other's
// key. The file does not exist at first, so its creation is contested too.
TEST_F(IniFileTest, WritersInParallelLoseNoUpdate)
{
    constexpr int kWriters = 3;
    constexpr int kKeysEach = 15;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back(QThread::create([this, w] {
            IniFile ini(FileName());
            for (int k = 0; k < kKeysEach; ++k)
                ini.WriteInteger("A", QStringLiteral("W%1K%2").arg(w).arg(k), k);
        }));
        threads.back()->start();
    }
    // Threads must finish before the file is read and before their QThread objects are destroyed,
    // which Qt does not allow while they run.
    for (auto& thread : threads)
        thread->wait();

    // A default of -1 lies outside the written values 0 to 14, so a lost key cannot pass for a
    // stored one.
    IniFile ini(FileName());
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeysEach; ++k)
            EXPECT_EQ(ini.ReadInteger("A", QStringLiteral("W%1K%2").arg(w).arg(k), -1), k) << w << "/" << k;
    }
}
