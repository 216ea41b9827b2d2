#include "SettingsTest.h"
#include "settings/RegistryStandIn.h"
#include "settings/SettingsErrors.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <vector>

namespace {

// Must equal the ProgramKey of the shared ini file, which the first test checks; otherwise values
// put here would not be found by the reads under test.
const QString kProgramKey = QStringLiteral("\\Software\\KELB\\core_settings_tests");

void PutInRegistry(const std::function<void(RegistryStandIn&)>& put)
{
    RegistryStandIn registry;
    ASSERT_TRUE(registry.OpenKey(kProgramKey, true));
    put(registry);
}

bool InRegistry(const QString& name)
{
    RegistryStandIn registry;
    return registry.OpenKeyReadOnly(kProgramKey) && registry.ValueExists(name);
}

} // namespace

class TKELBIniFileTest : public SettingsTest {};

TEST_F(TKELBIniFileTest, TheTwoFilesLieInTheProgramFolderAndTheDataRoot)
{
    // Only the program file's name is upper-cased; the folder keeps its case.
    EXPECT_EQ(ProgramIniFile()->FileName(), ProgramFolder() + "CORE_SETTINGS_TESTS.INI");
    EXPECT_EQ(ProgramIniFile()->Kind(), ikProgramIni);
    EXPECT_EQ(ConfigIniFile()->FileName(), DataRoot() + "MACONFIG.INI");
    EXPECT_EQ(ConfigIniFile()->Kind(), ikConfigIni);
    EXPECT_EQ(ConfigIniFile()->ProgramKey(), kProgramKey);
    // Compares pointers: repeated calls hand out the same object.
    EXPECT_EQ(ConfigIniFile(), ConfigIniFile());
    EXPECT_EQ(RegistryStandIn::FileName(), m_dir->path() + "/config/KELB/registry.ini");
}

TEST_F(TKELBIniFileTest, FreeingTheFilesFollowsAChangedDataRoot)
{
    // This first call creates the object with the old path. Without it, the later FreeIniFiles
    // would have nothing to drop and the test would prove nothing.
    EXPECT_EQ(ConfigIniFile()->FileName(), DataRoot() + "MACONFIG.INI");
    qputenv("KELB_COMMON_APPDATA", (m_dir->path() + "/other").toUtf8());
    TKELBApplication moved(ProgramFolder());
    Context().UseEnvironment(&moved);
    FreeIniFiles();
    EXPECT_EQ(ConfigIniFile()->FileName(), m_dir->path() + "/other/PELLOX/MACONFIG.INI");
    // Drops the object that holds the other path. The fixture's environment is then put back
    // before the local one goes out of scope, so the context keeps no pointer to a destroyed
    // object.
    FreeIniFiles();
    Context().UseEnvironment(m_app.get());
}

TEST_F(TKELBIniFileTest, TheRegistryStandInKeepsKeysAsSectionsOfItsFile)
{
    PutInRegistry([](RegistryStandIn& registry) {
        registry.WriteInteger("IdleInterval", 30);
        registry.WriteString("BackupPath", "/srv/backup");
    });
    // Integers are stored as eight hexadecimal digits, so 30 becomes 0000001e; texts stand in
    // quotes.
    EXPECT_EQ(ReadFile(RegistryStandIn::FileName()), QByteArray("[HKEY_LOCAL_MACHINE\\Software\\KELB\\core_settings_tests]\n"
                                                               "IdleInterval=dword:0000001e\n"
                                                               "BackupPath=\"/srv/backup\"\n"));
    RegistryStandIn registry;
    EXPECT_FALSE(registry.OpenKeyReadOnly("\\Software\\KELB\\other"));
    // Key names match regardless of case, of a missing leading backslash and of a trailing one.
    ASSERT_TRUE(registry.OpenKeyReadOnly("software\\kelb\\CORE_SETTINGS_TESTS\\"));
    EXPECT_EQ(registry.ReadInteger("IdleInterval"), 30);
    EXPECT_EQ(registry.ReadString("BackupPath"), QStringLiteral("/srv/backup"));
    EXPECT_THROW(registry.ReadString("IdleInterval"), RegistryError);
    EXPECT_THROW(registry.DeleteValue("IdleInterval"), RegistryError); // opened read-only
}

TEST_F(TKELBIniFileTest, ARegistryValueOfTheDefaultSectionIsMovedIntoTheFileOnce)
{
    struct Case {
        const char* name;
        int kind;
        std::function<void(RegistryStandIn&)> put;
        QVariant expected;
        QString stored;
    };
    // Dates are written month first: 03/07/2024 is 7 March. The boolean true is stored in the file
    // as 1.
    const std::vector<Case> cases = {
        {"integer", vkInteger, [](RegistryStandIn& r) { r.WriteInteger("V", 42); }, 42, "42"},
        {"integer from text", vkInteger, [](RegistryStandIn& r) { r.WriteString("V", "17"); }, 17, "17"},
        {"boolean", vkBoolean, [](RegistryStandIn& r) { r.WriteInteger("V", 1); }, true, "1"},
        {"text", vkText, [](RegistryStandIn& r) { r.WriteString("V", "C:\\KELB\\BACKUP"); }, "C:\\KELB\\BACKUP",
         "C:\\KELB\\BACKUP"},
        {"number", vkFloat, [](RegistryStandIn& r) { r.WriteString("V", "2.5"); }, 2.5, "2.5"},
        {"date", vkDate, [](RegistryStandIn& r) { r.WriteString("V", "03/07/2024"); }, QDate(2024, 3, 7),
         "03/07/2024"},
        {"time", vkTime, [](RegistryStandIn& r) { r.WriteString("V", "13:05:09"); }, QTime(13, 5, 9), "13:05:09"},
        {"date and time", vkDateTime, [](RegistryStandIn& r) { r.WriteString("V", "03/07/2024 13:05:09"); },
         QDateTime(QDate(2024, 3, 7), QTime(13, 5, 9)), "03/07/2024 13:05:09"},
    };
    TKELBIniFile* ini = ConfigIniFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the V that the case before moved into the file, so that each case starts with
        // the value in the registry alone.
        QFile::remove(ConfigFileName());
        PutInRegistry(c.put);
        ASSERT_TRUE(ini->RegistryValueExists("V", ""));

        QVariant first;
        // The invalid default cannot be mistaken for an expected value. The empty section name
        // stands for APPLICATION, where the lookup below finds the moved text.
        ini->ReadValue("V", c.kind, QVariant(), "", first);
        EXPECT_EQ(first, c.expected);
        EXPECT_FALSE(ini->RegistryValueExists("V", ""));
        EXPECT_FALSE(InRegistry("V"));
        EXPECT_EQ(ini->Ini().Lookup("APPLICATION", "V"), c.stored);

        QVariant second;
        // The registry value is gone by now, so this result can come only from the file.
        ini->ReadValue("V", c.kind, QVariant(), "", second);
        EXPECT_EQ(second, c.expected);
    }
}

TEST_F(TKELBIniFileTest, ValuesOfOtherSectionsAndOfTheProgramFileStayInTheRegistry)
{
    PutInRegistry([](RegistryStandIn& r) { r.WriteInteger("CompanySel", 5); });
    // The default 0 differs from the stored 5, so a value taken from the registry would show.
    EXPECT_EQ(ConfigIniFile()->ReadValue("CompanySel", vkInteger, 0, "Defaults"), QVariant(0));
    EXPECT_EQ(ProgramIniFile()->ReadValue("CompanySel", vkInteger, 0, ""), QVariant(0));
    EXPECT_TRUE(InRegistry("CompanySel"));
    EXPECT_FALSE(QFile::exists(ConfigFileName()));
}

TEST_F(TKELBIniFileTest, AFailedMoveLeavesTheValueInTheRegistry)
{
    PutInRegistry([](RegistryStandIn& r) { r.WriteInteger("IdleInterval", 30); });
    // A directory at the lock file's path keeps the write from getting its lock; the small timeout
    // shortens the wait. The error must reach the caller instead of the default 15, and the
    // registry value may go only after the file has been written.
    ASSERT_TRUE(QDir().mkpath(ConfigFileName() + ".lock"));
    ConfigIniFile()->Ini().SetLockTimeout(200);
    EXPECT_THROW(ConfigIniFile()->ReadValue("IdleInterval", vkInteger, 15, ""), IniFileError);
    EXPECT_TRUE(InRegistry("IdleInterval"));
}

TEST_F(TKELBIniFileTest, ValueExistsLooksIntoTheRegistryForTheSharedFileOnly)
{
    PutInRegistry([](RegistryStandIn& r) { r.WriteInteger("InRegistry", 1); });
    WriteFile(ConfigFileName(), "[APPLICATION]\nInFile=1\n");
    WriteFile(ProgramIniFile()->FileName(), "[APPLICATION]\nInFile=1\n");

    EXPECT_TRUE(ConfigIniFile()->ValueExists("", "InRegistry"));
    // Section and value names are found regardless of case.
    EXPECT_TRUE(ConfigIniFile()->ValueExists("application", "infile"));
    EXPECT_FALSE(ConfigIniFile()->ValueExists("", "Nowhere"));
    EXPECT_FALSE(ProgramIniFile()->ValueExists("", "InRegistry"));
    EXPECT_TRUE(ProgramIniFile()->ValueExists("APPLICATION", "InFile"));
    EXPECT_TRUE(ConfigIniFile()->SectionExists("Application"));
    EXPECT_FALSE(ConfigIniFile()->SectionExists("Purge"));
}

TEST_F(TKELBIniFileTest, MissingAndEmptyValuesGiveTheDefaultExceptForTexts)
{
    WriteFile(ConfigFileName(), "[APPLICATION]\nNumber=\nText=\nBad=abc\n");
    TKELBIniFile* ini = ConfigIniFile();
    EXPECT_EQ(ini->ReadValue("Missing", vkInteger, 15), QVariant(15));
    EXPECT_EQ(ini->ReadValue("Number", vkInteger, 15), QVariant(15));
    EXPECT_EQ(ini->ReadValue("Missing", vkText, "B"), QVariant("B"));
    // An empty text is a value of its own and is kept, whereas an empty number counts as missing
    // and gives 15.
    EXPECT_EQ(ini->ReadValue("Text", vkText, "B"), QVariant(""));
    EXPECT_FALSE(ini->ReadValue("Missing", vkInteger, QVariant()).isValid());
    // Text that is no number raises an error rather than quietly giving the default.
    EXPECT_THROW(ini->ReadValue("Bad", vkInteger, 15), EConvertError);

    ini->WriteValue("Number", 7, vkInteger);
    ini->WriteValue("Flag", true, vkBoolean, "Defaults");
    EXPECT_EQ(ini->ReadValue("Number", vkInteger, 0, "APPLICATION"), QVariant(7));
    EXPECT_EQ(ini->Ini().Lookup("Defaults", "Flag"), QStringLiteral("1"));
    EXPECT_THROW(ini->WriteValue("Number", "seven", vkInteger), EConvertError);
}

TEST_F(TKELBIniFileTest, SeveralValuesReadTogetherAreEachReadAsAloneAndStillMovedOutOfTheRegistry)
{
    PutInRegistry([](RegistryStandIn& r) { r.WriteString("Moved", "from the registry"); });
    WriteFile(ConfigFileName(), "[APPLICATION]\nNumber=7\nEmpty=\nBad=abc\n");
    TKELBIniFile* ini = ConfigIniFile();

    // Results come back in the order of the requests, each with its own kind and default.
    const std::vector<QVariant> values = ini->ReadValues({{"Number", vkInteger, 15},
                                                          {"Moved", vkText, QString()},
                                                          {"Empty", vkInteger, 15},
                                                          {"Missing", vkText, "B"}});
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], QVariant(7));
    EXPECT_EQ(values[1], QVariant("from the registry"));
    EXPECT_EQ(values[2], QVariant(15));
    EXPECT_EQ(values[3], QVariant("B"));
    EXPECT_FALSE(InRegistry("Moved"));
    EXPECT_EQ(ini->Ini().Lookup("APPLICATION", "Moved"), QStringLiteral("from the registry"));

    // Caught by hand because the message is checked too: among several values it must name the one
    // that failed.
    try {
        ini->ReadValues({{"Number", vkInteger, 15}, {"Bad", vkInteger, 15}});
        ADD_FAILURE() << "a bad text was read";
    } catch (const EConvertError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("Bad")) << error.what();
    }
}
