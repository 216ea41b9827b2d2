// The plug-in named by the setting ImportExt: only a name of 1 to 8 letters and digits is
// taken, only from IMPORT/ of the program folder, and a file that is not a plug-in is
// told with its path. Nothing is called then, and nothing is staged.

#include "DealImportTest.h"
#include "TKELBImport.h"
#include "env/TKELBApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// Gives TKELBImport good and bad plug-in names and files, and reads the outcome from Loaded(),
// PluginPath() and the recorded prompts. Ship() puts a built file into IMPORT/ under the name a
// case needs, then Load() makes a new importer and names the plug-in, which loads it at once.
// Failures are told in a prompt rather than thrown, so the loops clear m_prompts before each name.
class PluginLoading : public DealImportTest {
protected:
    // An importer on a program folder of the test's own, whose IMPORT/ the test fills.
    void Load(const QString& code)
    {
        // A new importer for each call, so a plug-in loaded earlier cannot make Loaded() true for
        // a refused name.
        m_importer = std::make_unique<TKELBImport>();
        m_importer->SetProgramFolder(ProgramFolder());
        m_importer->SetDataFolder(DataFolder());
        // Comes last because the path is built from the program folder during this call.
        m_importer->SetDmsCode(code, false);
    }
    void Ship(const QString& builtFile, const QString& as)
    {
        QDir().mkpath(ProgramFolder() + QStringLiteral("IMPORT"));
        // QFile::copy does not overwrite, so shipping the same name twice in one test fails here.
        ASSERT_TRUE(QFile::copy(builtFile, ProgramFolder() + QStringLiteral("IMPORT/") + as));
    }

    std::unique_ptr<TKELBImport> m_importer;
};

TEST_F(PluginLoading, NameFromTheSettingMustBeLettersAndDigits)
{
    const char* names[] = {"../LZQ", "LZQ/../X", "LZ Q", "TOOLONGNAME", "LZQ.so", "..", "L\\Q"};
    // With a working MA_LZQ.so in place, names built around LZQ are refused for their form and not
    // for want of a file.
    Ship(m_app->ProgramFolder() + QStringLiteral("IMPORT/MA_LZQ.so"), QStringLiteral("MA_LZQ.so"));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        m_prompts->Clear();
        Load(QString::fromLatin1(name));
        EXPECT_FALSE(m_importer->Loaded());
        EXPECT_EQ(m_prompts->LastText(),
                  QStringLiteral("The import plug-in name \"%1\" (setting ImportExt) is not valid: it must be 1 to 8 "
                                 "letters or digits.")
                      .arg(QLatin1String(name)));
    }
    EXPECT_TRUE(TKELBImport::IsValidPluginName(QStringLiteral("LZQ")));
    // Eight characters, the longest name allowed, with mixed case and digits.
    EXPECT_TRUE(TKELBImport::IsValidPluginName(QStringLiteral("Gnx2024A")));
}

TEST_F(PluginLoading, FileThatIsNoPluginIsToldWithItsPath)
{
    // WriteFile needs the folder before the first Ship() would have made it.
    QDir().mkpath(ProgramFolder() + QStringLiteral("IMPORT"));
    WriteFile(ProgramFolder() + QStringLiteral("IMPORT/MA_TXT.so"), "this is a text file, not a library\n");
    // A real library under a plug-in's name: it loads, but has no ImportFiles to call.
    Ship(m_app->ProgramFolder() + QStringLiteral("KELBCOMST.so"), QStringLiteral("MA_NOEXP.so"));
    struct Case {
        const char* code;
        QString message;
    };
    const QString folder = ProgramFolder() + QStringLiteral("IMPORT/");
    // ABC has no file at all, while TXT has one that cannot be loaded. Both say "not found.", but
    // the second goes on after a carriage return, so the check below compares just the start of
    // the text.
    const Case cases[] = {
        {"ABC", folder + QStringLiteral("MA_ABC.so not found.")},
        {"TXT", folder + QStringLiteral("MA_TXT.so not found.\r")},
        {"NOEXP", folder + QStringLiteral("MA_NOEXP.so is not an import plug-in: it has no ImportFiles.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        m_prompts->Clear();
        Load(QString::fromLatin1(c.code));
        EXPECT_FALSE(m_importer->Loaded());
        ASSERT_EQ(m_prompts->Texts().size(), 1);
        EXPECT_TRUE(m_prompts->LastText().startsWith(c.message)) << m_prompts->LastText().toStdString();
        m_importer->RunPlugin(); // nothing to call
        EXPECT_EQ(Rows(QStringLiteral("Control")), QStringList());
    }
}

TEST_F(PluginLoading, SecondLoadReplacesTheFirstAndNameCaseIsFree)
{
    Ship(m_app->ProgramFolder() + QStringLiteral("IMPORT/MA_LZQ.so"), QStringLiteral("MA_LZQ.so"));
    Ship(m_app->ProgramFolder() + QStringLiteral("IMPORT/MA_GNX.so"), QStringLiteral("MA_GNX.so"));
    Load(QStringLiteral("lzq"));
    EXPECT_TRUE(m_importer->Loaded());
    EXPECT_EQ(m_importer->PluginPath(), ProgramFolder() + QStringLiteral("IMPORT/MA_LZQ.so"));
    // Called on the same importer, since Load() would make a new one and nothing would be
    // replaced.
    m_importer->SetDmsCode(QStringLiteral("GNX"), false);
    EXPECT_TRUE(m_importer->Loaded());
    EXPECT_EQ(m_importer->PluginPath(), ProgramFolder() + QStringLiteral("IMPORT/MA_GNX.so"));
    m_importer->SetDmsCode(QStringLiteral("XYZ"), true); // the deal-file road loads nothing
    // Still true because the GNX plug-in stays loaded when the call loads nothing.
    EXPECT_TRUE(m_importer->Loaded());
    // MA_XYZ.so was not shipped, so looking for it would have raised a prompt.
    EXPECT_EQ(m_prompts->Texts(), QStringList());
}
