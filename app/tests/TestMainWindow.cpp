// Start-up and shut-down of the main window: the creation steps in order, the steps that
// end the program, the station's control file and the second instance.

#include "GuiTestBase.h"
#include "StartupSequence.h"
#include "TCompanySelector.h"
#include "TNavigationPane.h"
#include "StationControlFiles.h"
#include "TPelloxMain.h"
#include "ui/ProgramTitle.h"
#include "TStatusBarPanels.h"
#include "TfrmAboutBox.h"
#include "Wirrel.h"
#include "components/TLauncher.h"
#include "crypto/StationDataCheck.h"
#include "crypto/TInitEnc.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOX.h"
#include "data/TdmPELLOXData.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Table.h"
#include "env/TAutoLog.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "services/IMaintenanceServices.h"
#include "services/ITableRepair.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>
#include <sys/stat.h>

namespace {

class MainWindowTest : public GuiTestBase {
protected:
    QString KeyFile() const { return DataRoot() + "KEY/field.key"; }
    QString TempFolder() const { return DataRoot() + "TEMP/"; }
    QString StationFile() const { return TempFolder() + "MFR" + MachineCode() + ".ccf"; }
    // Without making a database where there is none.
    static bool TableExists(const QString& folder, const QString& table)
    {
        return QFile::exists(folder + "tables.sqlite") && db::Database::ForFolder(folder)->TableExists(table);
    }
};

// The set-up and maintenance services as a test tells them to answer.
class ScriptedMaintenance : public IMaintenanceServices {
public:
    enum class Migration { Succeeds, Fails, Throws };
    Migration migration = Migration::Succeeds;
    bool companyExists = false;
    int ensureCalls = 0;
    int migrations = 0;

    bool EnsureCompanyExists() override
    {
        ++ensureCalls;
        return companyExists;
    }
    bool RunMigration() override
    {
        ++migrations;
        if (migration == Migration::Throws)
            throw EDatabaseError(EDatabaseError::RecordLocked, QStringLiteral("Record locked by another user"));
        return migration == Migration::Succeeds;
    }
    std::unique_ptr<ITableRepair> CreateTableRepair() override { return nullptr; }
    void PurgeRun() override {}
};

TEST_F(MainWindowTest, StartsOnAFreshDataRootAndShowsAnEmptyMdiFrame)
{
    Clock::SetFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
    {
        TPelloxMain& window = CreateMainWindow();
        ASSERT_FALSE(window.StartupFailed());
        window.show();
        QApplication::processEvents();

        EXPECT_EQ(window.windowTitle(), QStringLiteral("KELB Vozorezodizid ZARN"));
        // No display name for Qt to add to the end of each window's title; the program's
        // own icon on every window.
        EXPECT_NE(QApplication::applicationDisplayName(), ProgramTitle());
        EXPECT_FALSE(QApplication::windowIcon().isNull());
        EXPECT_EQ(QApplication::windowIcon().pixmap(256).size(), QSize(256, 256));
        EXPECT_EQ(window.windowIcon().pixmap(64).toImage(), TPelloxMain::ProgramIcon().pixmap(64).toImage());
        EXPECT_TRUE(window.MdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(window.minimumWidth(), 600);
        EXPECT_EQ(window.minimumHeight(), 440);

        // The process-wide objects and the data modules exist while the window lives.
        ASSERT_NE(KELBApplication, nullptr);
        ASSERT_NE(Global, nullptr);
        EXPECT_NE(dmMASS, nullptr);
        EXPECT_NE(dmPELLOX, nullptr);
        EXPECT_NE(dmPELLOXData, nullptr);
        EXPECT_NE(dmPELLOXTbls, nullptr);
        EXPECT_NE(dmKELBTbls, nullptr);
        EXPECT_EQ(KELBApplication->DataRoot(), DataRoot());
        EXPECT_TRUE(QDir(DataRoot() + "DATA/BASE").exists());
        EXPECT_TRUE(QDir(DataRoot() + "LOGS").exists());
        EXPECT_TRUE(CommonStringLibrary().IsLoaded());
        EXPECT_TRUE(ProductStringLibrary().IsLoaded());
        EXPECT_FALSE(Global->GetProductCode().isEmpty());

        // A fresh settings file holds the day the overnight run is due once it is read.
        EXPECT_EQ(Global->GetOverNightProcDate(), QStringLiteral("20261217"));

        // The window's parts as start-up leaves them.
        EXPECT_EQ(window.StatusPanels()->PanelText(1), QStringLiteral("BILLING"));
        EXPECT_EQ(window.CurrentStationType(), QStringLiteral("B"));
        EXPECT_FALSE(window.CompanySelector()->isEnabled());
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Active Company"));
        EXPECT_FALSE(window.NavigationPane()->isVisible()) << "nobody is logged on";
        ASSERT_EQ(window.NavigationPane()->count(), 4);
        const char* pages[] = {"Process", "Report", "Communication", "Maintenance"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(window.NavigationPane()->itemText(i), QLatin1String(pages[i]));
        EXPECT_EQ(window.NavigationPane()->currentIndex(), 0);
        EXPECT_FALSE(window.findChild<QMenu*>(QStringLiteral("Admin1"))->menuAction()->isVisible());
        EXPECT_FALSE(window.MessagePanelWidget()->isVisible());
        EXPECT_FALSE(window.FlashTimerComponent()->isActive());
        EXPECT_FALSE(window.IdleTimerComponent()->isActive());
        EXPECT_FALSE(window.LogonTimerComponent()->isActive());
        EXPECT_FALSE(window.CheckMaintTimer()->isActive());
        EXPECT_FALSE(window.LauncherComponent()->Enabled());
        EXPECT_EQ(window.LogonTimerComponent()->interval(), 5000);
        EXPECT_EQ(window.FlashTimerComponent()->interval(), 250);
        EXPECT_EQ(window.TempFolder(), TempFolder());
        EXPECT_FALSE(LoggedOn());
        EXPECT_FALSE(window.CompanyLogonDone());
        EXPECT_FALSE(window.MaintenanceRunning());
        // The help entries carry the program's title once the window is shown.
        EXPECT_EQ(window.Action(QStringLiteral("mnuHelp"))->text(), QStringLiteral("Vozorezodizid ZARN &Help"));
        EXPECT_EQ(window.Action(QStringLiteral("mnuAbout"))->text(), QStringLiteral("&About Vozorezodizid ZARN"));
        EXPECT_EQ(window.ErrorLogComponent()->FullFileName(), DataRoot() + "LOGS/Error.log");

        Global->SetUserId(QStringLiteral("DEMO"));
        EXPECT_EQ(window.StatusPanels()->PanelText(0), QStringLiteral("DEMO"));
        // The clock of the shared module writes the date and time panels.
        dmPELLOX->MainTimerTimer();
        EXPECT_EQ(window.StatusPanels()->PanelText(3), QStringLiteral("12/17/2026"));
        EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();

        // The host library was started in the order of the steps.
        const QStringList calls = WirrelCallNames();
        EXPECT_GE(calls.indexOf(QStringLiteral("WirrelInitTerminal2")), 0);
        EXPECT_LT(calls.indexOf(QStringLiteral("WirrelInitTerminal2")), calls.indexOf(QStringLiteral("WirrelEnableAutoAuthentication")));
        EXPECT_FALSE(calls.contains(QStringLiteral("WirrelUpdateComplete")));
    }
    DestroyMainWindow();
    // Closing frees them again.
    EXPECT_EQ(KELBApplication, nullptr);
    EXPECT_EQ(Global, nullptr);
    EXPECT_EQ(InitEnc, nullptr);
    EXPECT_EQ(dmKELBTbls, nullptr);
    EXPECT_EQ(dmMASS, nullptr);
    EXPECT_EQ(dmPELLOX, nullptr);
    // The session, with its string libraries, went with the program's context.
    EXPECT_EQ(CurrentSession(), nullptr);
}

TEST_F(MainWindowTest, AMissingStringLibraryIsReportedAndStartUpGoesOn)
{
    QFile::remove(ProgramFolder() + "KELBCOMST.so");
    QFile::remove(ProgramFolder() + "PELLOXSTR.so");
    TPelloxMain& window = CreateMainWindow();
    EXPECT_FALSE(window.StartupFailed());
    EXPECT_FALSE(CommonStringLibrary().IsLoaded());
    EXPECT_FALSE(ProductStringLibrary().IsLoaded());
    ASSERT_EQ(m_prompts->Asked().size(), 2);
    EXPECT_TRUE(m_prompts->Texts().at(0).startsWith(QStringLiteral("Unable to load ") + ProgramFolder()));
    EXPECT_TRUE(Global->GetProductCode().isEmpty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("KELB Vozorezodizid ZARN"));
}

TEST_F(MainWindowTest, TheFirstStartCreatesKeyStationDataAndTablesAndTheNextStartKeepsThem)
{
    const QString data = DataRoot() + "DATA/";
    const QString base = DataRoot() + "DATA/BASE/";
    const QString tbls = DataRoot() + "TBLS/";
    QByteArray firstKey;
    QString stationData;
    {
        TPelloxMain& window = CreateMainWindow();
        EXPECT_FALSE(window.StartupFailed());
        EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();

        // The installation key: 16 bytes only the owner may read.
        struct stat info {};
        ASSERT_EQ(stat(QFile::encodeName(KeyFile()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        firstKey = ReadFile(KeyFile());
        EXPECT_EQ(firstKey.size(), 16);
        ASSERT_NE(InitEnc, nullptr);
        ASSERT_NE(dmKELBTbls, nullptr);
        EXPECT_EQ(dmKELBTbls->KELBData(), data);

        // StationData holds the marker word enciphered with that key.
        stationData = Global->GetStationData();
        EXPECT_TRUE(ReadFile(DataRoot() + "MACONFIG.INI").contains("StationData=" + stationData.toLatin1()));
        EXPECT_TRUE(StationDataCheck(InitEnc->Cipher(), stationData).Passed);
        EXPECT_TRUE(StationDataCheck(InitEnc->Cipher(), stationData).ValueToStore.isEmpty());

        // The company, shared and registration tables in both folders, the communication
        // tables in the data folder, the shipped reference tables in the tables folder.
        for (const QString& folder : {data, base})
            for (const char* table : {"MACOMPNY", "MALOCATN", "MAREGT", "MALIENHD", "MAOWNER", "MAREGCRT", "MARLST"})
                EXPECT_TRUE(TableExists(folder, table)) << (folder + table).toStdString();
        // The communication tables and the inventory's tables in the data folder.
        for (const char* table : {"COMMHDR", "COMM", "COMMREGT", "MAIMST", "MAIDET", "MAIHST"})
            EXPECT_TRUE(TableExists(data, table)) << table;
        for (const char* table : {"MarValid", "ZipCodes", "Lookup", "GarTown"})
            EXPECT_TRUE(TableExists(tbls, table)) << table;

        db::Table lien(db::Database::ForFolder(data), QStringLiteral("MALIENHD"));
        lien.Open();
        lien.Append();
        lien.FieldByName("LienCode")->SetAsString(QStringLiteral("L1"));
        lien.FieldByName("LastName")->SetAsString(QStringLiteral("First Bank"));
        lien.Post();
        lien.Close();
    }
    DestroyMainWindow();
    EXPECT_EQ(InitEnc, nullptr);
    EXPECT_EQ(dmKELBTbls, nullptr);

    // The next start reads the same key, passes the check and finds its tables and rows.
    wirrel::Reset();
    {
        TPelloxMain& window = CreateMainWindow();
        EXPECT_FALSE(window.StartupFailed());
        EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();
        // Compared without printing: the key is never shown.
        EXPECT_TRUE(ReadFile(KeyFile()) == firstKey);
        EXPECT_EQ(Global->GetStationData(), stationData);
        db::Table lien(db::Database::ForFolder(data), QStringLiteral("MALIENHD"));
        lien.Open();
        EXPECT_EQ(lien.RecordCount(), 1);
        lien.Close();
    }
}

TEST_F(MainWindowTest, StartUpEndsOnAnUnusableKeyFileOrAStationDataOfAnotherKey)
{
    // A key file that does not hold a key: its error is shown and nothing after it runs.
    WriteFile(KeyFile(), "short");
    {
        TPelloxMain& window = CreateMainWindow();
        EXPECT_TRUE(window.StartupFailed());
        ASSERT_EQ(m_prompts->Asked().size(), 1);
        EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
        EXPECT_FALSE(m_prompts->LastText().isEmpty());
        EXPECT_EQ(InitEnc, nullptr);
        EXPECT_EQ(dmKELBTbls, nullptr);
        EXPECT_TRUE(Global->GetStationData().isEmpty());
    }
    DestroyMainWindow();
    // Never replaced by a new key; the reason is in the log.
    EXPECT_EQ(ReadFile(KeyFile()), QByteArray("short"));
    EXPECT_TRUE(ReadFile(DataRoot() + "LOGS/Error.log").contains(KeyFile().toUtf8()));
    EXPECT_FALSE(TableExists(DataRoot() + "DATA/", "MAREGT"));

    // A StationData this key does not decipher (the data root was set up with another
    // key): a message naming the key file and the settings file, its reason in the log,
    // and nothing after it runs.
    QFile::remove(KeyFile());
    m_prompts->Clear();
    ASSERT_FALSE(CreateMainWindow().StartupFailed()) << m_prompts->LastText().toStdString();
    const QString stationData = Global->GetStationData();
    DestroyMainWindow();
    WriteFile(KeyFile(), QByteArray(16, 'k'));
    wirrel::Reset();
    {
        TPelloxMain& window = CreateMainWindow();
        EXPECT_TRUE(window.StartupFailed());
        ASSERT_EQ(m_prompts->Asked().size(), 1);
        const QString message = m_prompts->LastText();
        EXPECT_TRUE(message.contains(KeyFile()) && message.contains(DataRoot() + "MACONFIG.INI")
                    && message.contains(QStringLiteral("StationData")) && message.contains(QStringLiteral("Restore")))
            << message.toStdString();
        EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
        EXPECT_EQ(Global->GetStationData(), stationData);
        EXPECT_TRUE(wirrel::CallLog().isEmpty());
    }
    DestroyMainWindow();
    EXPECT_EQ(InitEnc, nullptr);
    EXPECT_EQ(dmKELBTbls, nullptr);
    const QByteArray log = ReadFile(DataRoot() + "LOGS/Error.log");
    EXPECT_TRUE(log.contains("StationData") && log.contains(KeyFile().toUtf8())) << log.toStdString();
}

TEST_F(MainWindowTest, AFailingMigrationEndsStartUpAndAnExceptionThereIsReportedFirst)
{
    ScriptedMaintenance maintenance;
    InstallMaintenanceServices(&maintenance);

    // Failing: the migration window has reported; the program ends without more.
    maintenance.migration = ScriptedMaintenance::Migration::Fails;
    {
        TPelloxMain& window = CreateMainWindow();
        EXPECT_TRUE(window.StartupFailed());
        EXPECT_EQ(maintenance.migrations, 1);
        EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();
        EXPECT_FALSE(WirrelCallNames().contains(QStringLiteral("WirrelInitTerminal2")));
        EXPECT_FALSE(TableExists(DataRoot() + "DATA/", "MAREGT"));
    }
    DestroyMainWindow();

    // Raising: the exception is shown, and the program still never runs past the guard.
    maintenance.migration = ScriptedMaintenance::Migration::Throws;
    wirrel::Reset();
    {
        TPelloxMain& window = CreateMainWindow();
        EXPECT_TRUE(window.StartupFailed());
        ASSERT_EQ(m_prompts->Asked().size(), 1);
        EXPECT_TRUE(m_prompts->LastText().contains(QStringLiteral("Record locked by another user")))
            << m_prompts->LastText().toStdString();
        EXPECT_FALSE(WirrelCallNames().contains(QStringLiteral("WirrelInitTerminal2")));
        EXPECT_FALSE(TableExists(DataRoot() + "DATA/", "MAREGT"));
    }
}

TEST_F(MainWindowTest, UpdateSuccessTellsTheHostLibraryOnce)
{
    WriteSettings("[APPLICATION]\r\nUpdateSuccess=1\r\n");
    CreateMainWindow();
    EXPECT_EQ(WirrelCallNames().count(QStringLiteral("WirrelUpdateComplete")), 1);
}

TEST_F(MainWindowTest, OldSettingsMoveInOnlyWhileThereIsNoSettingsFile)
{
    WriteFile(ProgramFolder() + "KELBPELLOX.INI", "[APPLICATION]\r\nIdleInterval=25\r\n");
    WriteFile(ProgramFolder() + "KELBPELLOX.SYS", "[Station " + MachineCode().toLatin1() + "]\r\nStationType=F\r\n");
    CreateMainWindow();
    EXPECT_EQ(Global->GetIdleInterval(), 25);
    EXPECT_EQ(Window().CurrentStationType(), QStringLiteral("F"));
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "KELBPELLOX.INI"));
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "KELBPELLOX.SYS"));
    DestroyMainWindow();

    // Old files found beside a settings file in use are left alone, and so is the file.
    WriteFile(ProgramFolder() + "KELBPELLOX.INI", "[APPLICATION]\r\nIdleInterval=99\r\n");
    const QByteArray before = ReadFile(DataRoot() + "MACONFIG.INI");
    wirrel::Reset();
    CreateMainWindow();
    EXPECT_EQ(Global->GetIdleInterval(), 25);
    EXPECT_TRUE(QFile::exists(ProgramFolder() + "KELBPELLOX.INI"));
    EXPECT_TRUE(ReadFile(DataRoot() + "MACONFIG.INI").contains("IdleInterval=25"));
    EXPECT_TRUE(before.contains("IdleInterval=25"));
}

TEST_F(MainWindowTest, ATableBuilderFailureIsReportedOnceAndTheWindowStillOpens)
{
    // The base folder's database cannot be opened: every table of that folder fails.
    QDir().mkpath(DataRoot() + "DATA/BASE/tables.sqlite");
    TPelloxMain& window = CreateMainWindow();
    EXPECT_FALSE(window.StartupFailed());
    EXPECT_EQ(m_prompts->Texts().count(QStringLiteral("Error creating tables")), 1) << m_prompts->Texts().join('|').toStdString();
    EXPECT_EQ(window.StatusPanels()->PanelText(1), QStringLiteral("BILLING"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("KELB Vozorezodizid ZARN"));
}

TEST_F(MainWindowTest, AnFandIStationAnnouncesItselfAndRemovesItsFileWhenItCloses)
{
    MakeFandIStation();
    TPelloxMain& window = CreateMainWindow();
    ASSERT_FALSE(window.StartupFailed());
    EXPECT_EQ(window.StatusPanels()->PanelText(1), QStringLiteral("F&I"));
    EXPECT_TRUE(QFile::exists(StationFile()));
    EXPECT_TRUE(window.CheckMaintTimer()->isActive());
    EXPECT_EQ(window.CheckMaintTimer()->interval(), 10000);
    EXPECT_FALSE(window.TerminationPending());
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();

    window.close();
    EXPECT_FALSE(QFile::exists(StationFile()));
}

TEST_F(MainWindowTest, AnFandIStationDoesNotStartWhileMaintenanceRuns)
{
    MakeFandIStation();
    // The billing station's run holds its file (this process stands for it).
    QDir().mkpath(TempFolder());
    ASSERT_TRUE(StationControlFiles::CreateMaintenanceFile(TempFolder() + "PELLOXMaint.ccf", QStringLiteral("0A1B2C3D")));
    TPelloxMain& window = CreateMainWindow();
    EXPECT_TRUE(window.StartupFailed());
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << "it ends without a message";
    EXPECT_FALSE(QFile::exists(StationFile()));
    EXPECT_FALSE(TableExists(DataRoot() + "DATA/", "MAREGT"));
    DestroyMainWindow();
    EXPECT_TRUE(QFile::exists(TempFolder() + "PELLOXMaint.ccf")) << "the billing station's file stays";
}

TEST_F(MainWindowTest, AnFandIStationNamesAMaintenanceFileWhoseRunIsGone)
{
    // The billing station's run was killed: its file names it, but nobody holds it.
    MakeFandIStation();
    const QString file = TempFolder() + "PELLOXMaint.ccf";
    WriteFile(file, "0A1B2C3D 999999999\n");
    TPelloxMain& window = CreateMainWindow();
    EXPECT_TRUE(window.StartupFailed());
    const QString text = QStringLiteral("The overnight maintenance file %1 was left by a run that is no longer running "
                                        "(station 0A1B2C3D, process 999999999). This station cannot start until the "
                                        "billing station has been started again or that file has been deleted.")
                             .arg(file);
    EXPECT_EQ(m_prompts->Texts(), QStringList {text});
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
    EXPECT_TRUE(ReadFile(DataRoot() + "LOGS/Error.log").contains(text.toUtf8()));
    EXPECT_FALSE(QFile::exists(StationFile()));
    DestroyMainWindow();
    EXPECT_TRUE(QFile::exists(file)) << "the billing station's file stays";
}

TEST_F(MainWindowTest, AnFandIStationEndsWithoutAWordWhileTheBillingStationsRunHoldsItsFile)
{
    MakeFandIStation();
    QDir().mkpath(TempFolder());
    ASSERT_TRUE(StationControlFiles::CreateMaintenanceFile(TempFolder() + "PELLOXMaint.ccf", "0A1B2C3D"));
    TPelloxMain& window = CreateMainWindow();
    EXPECT_TRUE(window.StartupFailed());
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();
    DestroyMainWindow();
    StationControlFiles::Delete(TempFolder() + "PELLOXMaint.ccf");
}

TEST_F(MainWindowTest, AnFandIStationThatCannotMakeItsFileSaysSoAndEnds)
{
    MakeFandIStation();
    QDir().mkpath(StationFile());
    TPelloxMain& window = CreateMainWindow();
    EXPECT_TRUE(window.StartupFailed());
    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("Unable to create F&I multiuser control file")});
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
    EXPECT_FALSE(window.CheckMaintTimer()->isActive());
}

TEST_F(MainWindowTest, ABillingStationRemovesTheMaintenanceFileWhenItCloses)
{
    TPelloxMain& window = CreateMainWindow();
    WriteFile(TempFolder() + "PELLOXMaint.ccf", QByteArray());
    WriteFile(StationFile(), QByteArray());
    window.close();
    EXPECT_FALSE(QFile::exists(TempFolder() + "PELLOXMaint.ccf"));
    EXPECT_TRUE(QFile::exists(StationFile())) << "another station's kind of file";
}

TEST_F(MainWindowTest, ASecondInstanceBringsTheFirstToTheFrontAndLeavesItsControlFile)
{
    MakeFandIStation();
    TPelloxMain& first = CreateMainWindow();
    ASSERT_FALSE(first.StartupFailed());
    first.showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(first.isMinimized());
    ASSERT_TRUE(QFile::exists(StationFile()));

    TKELBApplication* const environment = KELBApplication;
    TGlobal* const settings = Global;
    {
        StartupSequence second(ProgramFolder());
        EXPECT_FALSE(second.Run());
        EXPECT_TRUE(second.SecondInstance());
        EXPECT_TRUE(m_prompts->Asked().isEmpty()) << "it ends without a message";
    }
    // In one test program both instances share the process-wide names: the first one's
    // are back, and it keeps its modules.
    EXPECT_EQ(KELBApplication, environment);
    EXPECT_EQ(Global, settings);
    EXPECT_NE(dmMASS, nullptr);
    // The second instance's own objects are gone; the first keeps its file and comes up
    // (its activation offers the logon, which the clerk leaves for now).
    EXPECT_TRUE(QFile::exists(StationFile()));
    ModalDriver logon(kLogonForm);
    logon.Then(CancelDialog());
    EXPECT_TRUE(WaitUntil([&] { return !first.isMinimized(); }));
    EXPECT_TRUE(first.isVisible());
}

TEST_F(MainWindowTest, UnhandledExceptionsAreShownAndLoggedAndTheProgramGoesOn)
{
    TPelloxMain& window = CreateMainWindow();
    std::exception_ptr error;
    try {
        throw EDatabaseError(EDatabaseError::KeyViolation, QStringLiteral("Key violation"));
    } catch (...) {
        error = std::current_exception();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window.aevPELLOXException(error);
    const QString text = QStringLiteral("Database Error\rUnhandled exception.\rKey violation.");
    EXPECT_EQ(m_prompts->Texts(), QStringList{text});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the normal cursor is back";
    EXPECT_TRUE(QString::fromUtf8(ReadFile(DataRoot() + "LOGS/Error.log")).contains(text));
}

// Shown, the about box holds every one of its parts whole: nothing is cut at its bottom,
// and the scrolling window is high enough for the whole scrolling text.
void ExpectWholeAboutBoxShown(TfrmAboutBox& about)
{
    about.show();
    QApplication::processEvents();
    for (const char* name : {"ProductName", "Version", "Copyright", "Build", "ScrollBox", "OKButton"}) {
        const auto* part = about.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(part, nullptr) << name;
        const QRect shown(part->mapTo(&about, QPoint(0, 0)), part->size());
        EXPECT_TRUE(about.rect().contains(shown)) << name;
        EXPECT_GE(part->height(), part->sizeHint().height()) << name;
        EXPECT_GE(part->width(), part->sizeHint().width()) << name;
    }
    const auto* window = about.findChild<QWidget*>(QStringLiteral("ScrollBox"));
    const auto* text = about.findChild<QLabel*>(QStringLiteral("ScrollText"));
    EXPECT_GE(text->height(), text->sizeHint().height());
    EXPECT_GE(window->height(), text->height());
    // No scrolling line is cut at the sides of its window.
    EXPECT_GE(text->width(), text->sizeHint().width());
    EXPECT_LE(text->width(), window->width());
    about.hide();
}

TEST_F(MainWindowTest, TheAboutBoxShowsTheProductTextsAndThePoweredByLines)
{
    CreateMainWindow();
    {
        TfrmAboutBox about(&Window());
        const auto text = [&](const char* name) { return about.findChild<QLabel*>(QLatin1String(name))->text(); };
        EXPECT_EQ(text("ProductName"), QStringLiteral("Vozorezodizid ZARN"));
        EXPECT_EQ(text("Version"), Global->GetVersionText());
        EXPECT_TRUE(text("Version").startsWith(QLatin1String("Version ")));
        EXPECT_EQ(text("Copyright"), Global->GetNoticeText() + QStringLiteral(" by KELB"));
        EXPECT_EQ(text("Build"), QStringLiteral("Build ") + Global->GetBuildText());
        EXPECT_TRUE(about.findChild<QPushButton*>(QStringLiteral("OKButton"))->isVisibleTo(&about));
        // The scrolling text does not say again what the lines above it say.
        for (const char* name : {"ProductName", "Version", "Copyright", "Build"})
            EXPECT_FALSE(about.ScrollingLines().contains(text(name))) << name;
        ExpectWholeAboutBoxShown(about);
        about.MakeSplash();
        EXPECT_FALSE(about.findChild<QPushButton*>(QStringLiteral("OKButton"))->isVisibleTo(&about));
    }
    WriteFile(ProgramFolder() + "PoweredBy.Txt", "Powered by\nthe dealership's own team\n");
    {
        TfrmAboutBox about(&Window());
        EXPECT_EQ(about.ScrollingLines(), (QStringList{QStringLiteral("Powered by"),
                                                       QStringLiteral("the dealership's own team"), QString()}));
    }
    // A long text: the window it scrolls through grows to hold all of it.
    QByteArray longText;
    for (int line = 1; line <= 12; ++line)
        longText += "Powered by part " + QByteArray::number(line) + "\n";
    longText += "Powered by the registration and title team of the dealership's own head office\n";
    WriteFile(ProgramFolder() + "PoweredBy.Txt", longText);
    TfrmAboutBox about(&Window());
    ExpectWholeAboutBoxShown(about);
}

} // namespace
