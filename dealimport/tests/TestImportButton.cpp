// The Import button: the road from the settings, the plug-in loaded when the list opens
// and again when ImportExt changed, Import Registration after the plug-in, the direct
// road taken, and ImportDialogSetting kept in memory.

#include "DealImportTest.h"
#include "ModalDriver.h"
#include "TDealImport.h"
#include "TfrmRegtImport.h"
#include "env/TKELBApplication.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

// Runs TDealImport against settings and a program folder of the test's own, and checks which road
// a press of Import takes and what it leaves behind. A case sets m_global first, then calls
// PrepareImporter(), which tries the plug-in named by ImportExt, and then Import(), which follows
// the chosen road. Callbacks such as showRegtImport, directRoad and dealFileRoad stand in for the
// steps a case does not want to run. The road taken is not kept in the TDealImport object:
// DirectRoadActive() and DealFileRoadActive() still answer after it is gone, as long as the
// context lives.
class ImportButton : public DealImportTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp() runs; set later, it would miss whatever that call prepares.
        m_ownProgramFolder = true;
        DealImportTest::SetUp();
        QDir().mkpath(ProgramFolder() + QStringLiteral("IMPORT"));
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/IMPORT/");
        // File names are case-sensitive here, so MA_Gnx.CSV keeps its own spelling beside
        // MA_GNX.so.
        for (const char* file : {"MA_LZQ.so", "MA_LZQ.CSV", "MA_GNX.so", "MA_Gnx.CSV"})
            QFile::copy(built + QLatin1String(file), ProgramFolder() + QStringLiteral("IMPORT/") + QLatin1String(file));
    }

    // The deal-file road's conditions.
    void DealFileSettings(const QString& xslt, int type, const QString& xml, bool translator)
    {
        m_global->SetImportXSLTFile(xslt);
        m_global->SetImportType(type);
        m_global->SetImportXMLFile(xml);
        // A file holding one word of text is enough for the deal-file rows, so the choice of road
        // does not need a loadable library. Removing it otherwise keeps a row from inheriting the
        // translator of the row before.
        const QString library = ProgramFolder() + TDealImport::TranslatorLibrary();
        if (translator)
            WriteFile(library, "translator");
        else
            QFile::remove(library);
    }
};

TEST_F(ImportButton, RoadFromTheSettings)
{
    const QString existing = m_dir->path() + QStringLiteral("/deals.xml");
    WriteFile(existing, "<deals/>");
    struct Case {
        const char* name;
        QString xslt;
        int type;
        QString xml;
        bool translator;
        TImportRoad road;
    };
    const Case cases[] = {
        {"deal-file: style sheet not tested without a deal file", QStringLiteral("/none/deal.xsl"), 0, QString(), true,
         TImportRoad::DealFile},
        {"deal-file: both files exist", existing, 0, existing, true, TImportRoad::DealFile},
        {"deal file missing", QStringLiteral("/none/deal.xsl"), 0, QStringLiteral("/none/deals.xml"), true,
         TImportRoad::Plugin},
        {"no translator", existing, 0, QString(), false, TImportRoad::Plugin},
        {"no style sheet, direct", QString(), 1, QString(), true, TImportRoad::Direct},
        {"style sheet but direct", existing, 1, QString(), true, TImportRoad::Direct},
        {"nothing set", QString(), 0, QString(), false, TImportRoad::Plugin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets all four conditions anew, so rows can be added or reordered freely.
        DealFileSettings(c.xslt, c.type, c.xml, c.translator);
        EXPECT_EQ(TDealImport::ChooseRoad(), c.road);
    }
}

TEST_F(ImportButton, PluginRoadImportsAndOpensImportRegistration)
{
    m_global->SetImportExt(QStringLiteral("LZQ"));
    QFile::copy(QStringLiteral(ZARN_PLUGIN_FIXTURES "/DEALS1216.LZQ"), ImportFolder() + QStringLiteral("DEALS1216.LZQ"));
    TDealImport import;
    import.PrepareImporter();
    ASSERT_TRUE(import.Importer().Loaded());

    // The driver must be ready before Import(), which does not return while the modal window is
    // open.
    ModalDriver driver(QStringLiteral("frmRegtImport"));
    driver.Then([](QDialog& dialog) {
        // The cast is unchecked and relies on the driver handing over the window named
        // frmRegtImport.
        auto& window = static_cast<TfrmRegtImport&>(dialog);
        // Selecting comes first: btnImport stays disabled until this workstation has claimed a
        // deal.
        QTest::mouseClick(window.btnSelectAll, Qt::LeftButton);
        QTest::mouseClick(window.btnImport, Qt::LeftButton);
    });
    // The claimed deals then go into registrations (StagedDealImport; MainRoadImport
    // follows them into the list).
    int importedClaims = 0;
    import.importStagedDeals = [&importedClaims] { ++importedClaims; };
    import.Import();
    EXPECT_EQ(driver.Showings(), 1);
    EXPECT_EQ(importedClaims, 1);
    EXPECT_FALSE(DealFileRoadActive());
    EXPECT_FALSE(DirectRoadActive());
    // The three deals of the sample are still staged, because the callback above counts the call
    // instead of turning them into registrations.
    EXPECT_EQ(Rows(QStringLiteral("Control,HardwareID")).size(), 3);
    EXPECT_EQ(Staged(QStringLiteral("L26001"), QStringLiteral("HardwareID")), m_app->MachineCode());
}

TEST_F(ImportButton, NoPluginNameOpensImportRegistrationOnWhatIsStaged)
{
    Stage(QStringLiteral("K1"));
    TDealImport import;
    import.PrepareImporter();
    EXPECT_FALSE(import.Importer().Loaded());
    // The comma expression counts the call and then returns false, so the result does not depend
    // on the count.
    int shown = 0;
    import.showRegtImport = [&shown] { return ++shown, false; };
    import.Import();
    EXPECT_EQ(shown, 1);
    // An unset plug-in name is no error: no box appears, unlike a name whose file is missing.
    EXPECT_EQ(m_prompts->Texts(), QStringList());
    EXPECT_EQ(Rows(QStringLiteral("Control")), QStringList({QStringLiteral("K1")}));
}

TEST_F(ImportButton, ChangedPluginNameIsLoadedAtTheNextPress)
{
    m_global->SetImportExt(QStringLiteral("LZQ"));
    TDealImport import;
    import.PrepareImporter();
    EXPECT_TRUE(import.Importer().PluginPath().endsWith(QStringLiteral("IMPORT/MA_LZQ.so")));
    // Changed between PrepareImporter() and Import() on the same object, so the second load has to
    // come from Import() itself.
    m_global->SetImportExt(QStringLiteral("GNX"));
    import.showRegtImport = [] { return false; };
    import.Import();
    EXPECT_EQ(import.Importer().DmsCode(), QStringLiteral("GNX"));
    EXPECT_TRUE(import.Importer().Loaded());
    EXPECT_TRUE(import.Importer().PluginPath().endsWith(QStringLiteral("IMPORT/MA_GNX.so")));
}

TEST_F(ImportButton, DirectRoadStillLoadsThePluginButRunsTheDirectImport)
{
    m_global->SetImportExt(QStringLiteral("ABC"));
    m_global->SetImportType(1);
    TDealImport import;
    import.PrepareImporter();
    // Type 1 leads to the direct road, yet this message shows that PrepareImporter() looked for
    // the plug-in all the same. A failed load does not stop the Import() below.
    EXPECT_EQ(m_prompts->LastText(), ProgramFolder() + QStringLiteral("IMPORT/MA_ABC.so not found."));
    import.showRegtImport = [] {
        ADD_FAILURE() << "Import Registration belongs to the plug-in road";
        return false;
    };
    bool direct = false;
    import.directRoad = [&direct] {
        direct = true;
        return QStringList();
    };
    import.Import();
    EXPECT_TRUE(DirectRoadActive());
    EXPECT_TRUE(direct);
}

// The road is the session's: a later run of the program (a context of its own) starts on
// none, and without a context there is no road to read or override.
TEST_F(ImportButton, TheRoadTakenGoesWithItsContext)
{
    m_global->SetImportType(1);
    {
        // The inner scope destroys the import before the road is read, which shows that the road
        // outlives the object. PrepareImporter() is not called: Import() records the road without
        // it.
        TDealImport import;
        import.directRoad = [] { return QStringList(); };
        import.Import();
    }
    // An assertion that stops the test: if no road was recorded, finding none in the next context
    // would prove nothing.
    ASSERT_TRUE(DirectRoadActive());
    FreeContext();
    EXPECT_THROW(DirectRoadActive(), std::logic_error);
    EXPECT_THROW(ImportDialogSetting(), std::logic_error);
    EXPECT_THROW(TImportDialogOverride(false), std::logic_error);
    // A new context after the old one was freed; both roads must read as not taken although the
    // last run went direct.
    AppContext next;
    EXPECT_FALSE(DirectRoadActive());
    EXPECT_FALSE(DealFileRoadActive());
}

// QFV on the deal-file road imports without offering the deal list; the setting that
// says so lives in memory only, and the shared MACONFIG.INI keeps its value.
TEST_F(ImportButton, QfvDealFileRoadKeepsImportDialogSettingInMemory)
{
    // No deal file is named, so the style sheet that does not exist still leads to the deal-file
    // road.
    DealFileSettings(QStringLiteral("/none/deal.xsl"), 0, QString(), true);
    m_global->SetImportExt(QStringLiteral("QFV"));
    m_global->SetImportDialogSetting(true);
    // Read after the settings are made, so the later comparisons cover just what the import itself
    // does to the file.
    const QByteArray iniBefore = ReadFile(ConfigIniFile()->FileName());
    TDealImport import;
    import.PrepareImporter();
    EXPECT_FALSE(import.Importer().Loaded()); // the deal-file road loads no plug-in
    // Starts as the opposite of the expected value, so the test also fails if dealFileRoad is
    // never called.
    bool dialogDuringRun = true;
    QByteArray iniDuringRun;
    import.dealFileRoad = [&] {
        // Read inside the callback because the override is lifted again by the time Import()
        // returns.
        dialogDuringRun = ImportDialogSetting();
        iniDuringRun = ReadFile(ConfigIniFile()->FileName());
        return QStringList({QStringLiteral("Q1"), QStringLiteral("Q2")});
    };
    QStringList submitted;
    import.submitImportedDeals = [&submitted](const QStringList& controls) { submitted = controls; };
    import.Import();
    EXPECT_TRUE(DealFileRoadActive());
    EXPECT_FALSE(dialogDuringRun);
    EXPECT_EQ(iniDuringRun, iniBefore);
    // Back to the value set above, so the override ended with the run.
    EXPECT_TRUE(ImportDialogSetting());
    EXPECT_EQ(ReadFile(ConfigIniFile()->FileName()), iniBefore);
    // The control numbers returned by dealFileRoad reach submitImportedDeals unchanged and in the
    // same order.
    EXPECT_EQ(submitted, QStringList({QStringLiteral("Q1"), QStringLiteral("Q2")}));
}
