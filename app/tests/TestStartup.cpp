// Start-up on a data root that lost something (its key file, its database, a sound
// settings file): it ends with a message naming the file, writes the reason into the error
// log, changes nothing on the data root and shows no window. And what every start leaves
// behind: the single-instance socket goes with the program.

#include "GuiTestBase.h"
#include "ProgramMain.h"
#include "ProgramWiring.h"
#include "SingleInstance.h"
#include "StartupSequence.h"
#include "TPelloxMain.h"
#include "TestTables.h"
#include "crypto/TEncTable.h"
#include "crypto/TInitEnc.h"
#include "data/TdmMASS.h"
#include "services/Services.h"
#include "db/Database.h"
#include "db/Field.h"
#include "env/StationCode.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/IniFile.h"
#include "settings/TKELBIniFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>

#include <algorithm>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

class StartupTest : public GuiTestBase {
public:
    using GuiTestBase::WriteSettings;
    using GuiTestBase::WriteFile;

    QString KeyFile() const { return DataRoot() + "KEY/field.key"; }
    QString SettingsFile() const { return DataRoot() + "MACONFIG.INI"; }
    QString DataDb() const { return DataRoot() + "DATA/tables.sqlite"; }
    QString BaseDb() const { return DataRoot() + "DATA/BASE/tables.sqlite"; }
    QByteArray ErrorLog() const { return ReadFile(DataRoot() + "LOGS/Error.log"); }

    // A first start on the fresh data root, with one registration whose licence number
    // is stored enciphered; the window is gone again afterwards.
    void SetUpDataRootWithARegistration()
    {
        ASSERT_FALSE(CreateMainWindow().StartupFailed()) << m_prompts->LastText().toStdString();
        TEncTable regt(db::Database::ForFolder(DataRoot() + "DATA/"), QStringLiteral("MAREGT"));
        regt.Open();
        regt.Append();
        regt.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
        regt.FieldByName(QStringLiteral("Control"))->SetAsString(QStringLiteral("C0000001"));
        regt.FieldByName(QStringLiteral("Owner1DL"))->SetAsString(QStringLiteral("S12345678"));
        regt.Post();
        regt.Close();
        DestroyMainWindow();
        m_prompts->Clear();
        wirrel::Reset();
    }

    // The stored (enciphered) licence number, read without the cipher.
    QString StoredLicence() const
    {
        return QueryRows(db::Database::ForFolder(DataRoot() + "DATA/"),
                         QStringLiteral("SELECT Owner1DL FROM MAREGT WHERE Control = 'C0000001'"))
            .value(0);
    }

    // Sets or clears the immutable flag, which binds the superuser too; false where the
    // file system keeps none.
    static bool SetImmutable(const QString& path, bool on)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    // Every entry of the window a clerk could reach.
    static QStringList EnabledActions(TPelloxMain& window)
    {
        QStringList enabled;
        for (QAction* action : window.findChildren<QAction*>())
            if (action->isEnabled() && !action->objectName().isEmpty())
                enabled << action->objectName();
        return enabled;
    }
};

TEST_F(StartupTest, AMissingKeyFileEndsStartUpAndLosesNothing)
{
    struct Case {
        const char* label;
        bool settingsLostToo; // then only the enciphered rows tell that a key was used
    };
    for (const Case& c : {Case{"key file lost", false}, Case{"key file and settings lost", true}}) {
        SCOPED_TRACE(c.label);
        SetUpDataRootWithARegistration();
        const QByteArray key = ReadFile(KeyFile());
        const QByteArray settings = ReadFile(SettingsFile());
        const QString stored = StoredLicence();
        ASSERT_TRUE(stored.contains('=')) << "stored enciphered";
        ASSERT_TRUE(QFile::remove(KeyFile()));
        if (c.settingsLostToo) {
            ASSERT_TRUE(QFile::remove(SettingsFile()));
        }

        TPelloxMain& window = CreateMainWindow();
        EXPECT_TRUE(window.StartupFailed());
        ASSERT_EQ(m_prompts->Asked().size(), 1) << m_prompts->Texts().join('|').toStdString();
        EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
        const QString message = m_prompts->LastText();
        EXPECT_TRUE(message.contains(KeyFile())) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Restore"))) << message.toStdString();
        EXPECT_TRUE(ErrorLog().contains(KeyFile().toUtf8())) << "the reason is logged";
        DestroyMainWindow();

        // No new key, the settings and the stored cipher text as they were.
        EXPECT_FALSE(QFileInfo::exists(KeyFile()));
        if (!c.settingsLostToo) {
            EXPECT_EQ(ReadFile(SettingsFile()), settings);
        }
        EXPECT_EQ(StoredLicence(), stored);

        // The restored key file reads every value again.
        WriteFile(KeyFile(), key);
        if (c.settingsLostToo)
            WriteFile(SettingsFile(), settings);
        m_prompts->Clear();
        wirrel::Reset();
        ASSERT_FALSE(CreateMainWindow().StartupFailed()) << m_prompts->LastText().toStdString();
        TEncTable regt(db::Database::ForFolder(DataRoot() + "DATA/"), QStringLiteral("MAREGT"));
        regt.Open();
        ASSERT_TRUE(regt.Locate(QStringLiteral("Control"), {QStringLiteral("C0000001")}));
        EXPECT_EQ(regt.FieldByName(QStringLiteral("Owner1DL"))->AsString(), QStringLiteral("S12345678"));
        regt.Close();
        DestroyMainWindow();

        // The next case starts from a fresh data root.
        QDir(DataRoot()).removeRecursively();
        FreeIniFiles();
        m_prompts->Clear();
        wirrel::Reset();
    }
}

TEST_F(StartupTest, ADataRootWithoutEncipheredDataGetsItsKeyAtTheFirstStart)
{
    // Tables without an enciphered value (as a fresh installation's are) take a new key.
    const auto data = db::Database::ForFolder(DataRoot() + "DATA/");
    CreateLayoutTables(*data, {"MAREGT"});
    data->Execute(QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Owner1DL) VALUES (1, 'C1', 'PLAIN')"));
    EXPECT_FALSE(CreateMainWindow().StartupFailed()) << m_prompts->LastText().toStdString();
    EXPECT_EQ(ReadFile(KeyFile()).size(), 16);
}

TEST_F(StartupTest, ASetUpDataRootWhoseDatabaseHasGoneIsReportedAndLeftAsItIs)
{
    struct Case {
        const char* label;
        bool base; // DATA/BASE rather than DATA
        const char* content; // nullptr: the file is removed
    };
    const Case cases[] = {
        {"empty database", false, ""},
        {"no database", false, "these bytes are no database at all, not even a damaged one......"},
        {"missing database", false, nullptr},
        {"empty base database", true, ""},
    };
    SetUpDataRootWithARegistration();
    const QByteArray settings = ReadFile(SettingsFile());
    const QByteArray dataDb = ReadFile(DataDb());
    const QByteArray baseDb = ReadFile(BaseDb());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString file = c.base ? BaseDb() : DataDb();
        if (c.content)
            WriteFile(file, c.content);
        else
            ASSERT_TRUE(QFile::remove(file));

        TPelloxMain& window = CreateMainWindow();
        EXPECT_TRUE(window.StartupFailed());
        ASSERT_EQ(m_prompts->Asked().size(), 1) << m_prompts->Texts().join('|').toStdString();
        const QString message = m_prompts->LastText();
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        EXPECT_TRUE(ErrorLog().contains(file.toUtf8())) << "the reason is logged";
        EXPECT_EQ(dmMASS, nullptr) << "no module opened a table";
        DestroyMainWindow();

        // Never replaced; the settings (the company chosen among them) untouched.
        if (c.content) {
            EXPECT_EQ(ReadFile(file), QByteArray(c.content));
        } else {
            EXPECT_FALSE(QFileInfo::exists(file));
        }
        EXPECT_EQ(ReadFile(SettingsFile()), settings);

        WriteFile(DataDb(), dataDb);
        WriteFile(BaseDb(), baseDb);
        m_prompts->Clear();
        wirrel::Reset();
    }
    // Restored, the data root starts again with its registration.
    ASSERT_FALSE(CreateMainWindow().StartupFailed()) << m_prompts->LastText().toStdString();
    EXPECT_TRUE(StoredLicence().contains('='));
}

// A database file this process cannot write to (read-only, for the superuser too through
// the immutable flag) ends start-up with a message naming the file and the reason,
// before any module opens a table; made writable again, the data root starts.
TEST_F(StartupTest, ADatabaseThatCannotBeWrittenIsNamedWithTheReasonAndEndsStartUp)
{
    SetUpDataRootWithARegistration();
    const QByteArray settings = ReadFile(SettingsFile());
    {
        // Writable again at the end of the block, whatever happens in it.
        struct Unwritable {
            QString path;
            ~Unwritable()
            {
                SetImmutable(path, false);
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            }
        } unwritable{DataDb()};
        ASSERT_TRUE(QFile::setPermissions(DataDb(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        if (::geteuid() == 0 && !SetImmutable(DataDb(), true))
            GTEST_SKIP() << "the file system keeps no immutable flag, and the superuser writes a read-only file";

        TPelloxMain& window = CreateMainWindow();
        EXPECT_TRUE(window.StartupFailed());
        ASSERT_EQ(m_prompts->Asked().size(), 1) << m_prompts->Texts().join('|').toStdString();
        EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
        const QString message = m_prompts->LastText();
        EXPECT_TRUE(message.contains(DataDb()) && message.contains(QStringLiteral("cannot be written"))
                    && message.contains(QStringLiteral("readonly")))
            << message.toStdString();
        EXPECT_TRUE(ErrorLog().contains(DataDb().toUtf8())) << "the reason is logged";
        EXPECT_EQ(dmMASS, nullptr) << "no module opened a table";
        DestroyMainWindow();
        EXPECT_EQ(ReadFile(SettingsFile()), settings);
    }
    m_prompts->Clear();
    wirrel::Reset();
    ASSERT_FALSE(CreateMainWindow().StartupFailed()) << m_prompts->LastText().toStdString();
    EXPECT_TRUE(StoredLicence().contains('='));
}

// The key file lost on a data root whose tables hold nothing enciphered and whose
// settings hold no StationData, but an enciphered password: no new key is made.
TEST_F(StartupTest, AMissingKeyFileIsNotReplacedWhileASettingHoldsAnEncipheredValue)
{
    SetUpDataRootWithARegistration();
    db::Database::ForFolder(DataRoot() + "DATA/")->Execute(QStringLiteral("DELETE FROM MAREGT"));
    {
        IniFile ini(SettingsFile());
        const QString cipherText = ini.ReadString(QStringLiteral("APPLICATION"), QStringLiteral("StationData"), QString());
        ASSERT_TRUE(cipherText.contains('='));
        ini.WriteString(QStringLiteral("APPLICATION"), QStringLiteral("StationData"), QString());
        ini.WriteString(QStringLiteral("AcctgIntrfc"), QStringLiteral("ProductServerPassword"), cipherText);
    }
    const QByteArray settings = ReadFile(SettingsFile());
    ASSERT_TRUE(QFile::remove(KeyFile()));

    TPelloxMain& window = CreateMainWindow();
    EXPECT_TRUE(window.StartupFailed());
    ASSERT_EQ(m_prompts->Asked().size(), 1) << m_prompts->Texts().join('|').toStdString();
    const QString message = m_prompts->LastText();
    EXPECT_TRUE(message.contains(KeyFile()) && message.contains(QStringLiteral("ProductServerPassword"))
                && message.contains(SettingsFile()))
        << message.toStdString();
    DestroyMainWindow();
    EXPECT_FALSE(QFileInfo::exists(KeyFile()));
    EXPECT_EQ(ReadFile(SettingsFile()), settings);
}

TEST_F(StartupTest, AGarbledSettingsFileIsLoggedAndItsSettingsTakeTheirDefaults)
{
    WriteSettings("\x01\x02 not a settings line\n[APPLICATION]\nIdleInterval=12\n\xff\xfe garbage\n");
    ASSERT_FALSE(CreateMainWindow().StartupFailed()) << m_prompts->LastText().toStdString();
    EXPECT_EQ(Global->GetIdleInterval(), 12) << "the readable settings still count";
    const QByteArray log = ErrorLog();
    EXPECT_TRUE(log.contains(SettingsFile().toUtf8())) << log.toStdString();
    EXPECT_TRUE(log.contains("2 line(s)")) << log.toStdString();
}

TEST_F(StartupTest, ASettingsFileOrDatabaseThatCannotBeUsedIsNamedAndEndsStartUp)
{
    struct Case {
        const char* label;
        std::function<void(StartupTest&)> damage;
        const char* says;
        bool database; // the database file is named rather than the settings file
    };
    const Case cases[] = {
        {"a folder", [](StartupTest& t) { QDir().mkpath(t.SettingsFile()); }, "Cannot read the settings file", false},
        {"read-only",
         [](StartupTest& t) {
             t.WriteSettings("[APPLICATION]\n");
             QFile::setPermissions(t.SettingsFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         },
         "Cannot write the settings file", false},
        // A new data root (no key yet, so the database is not checked beforehand).
        {"a damaged database",
         [](StartupTest& t) { t.WriteFile(t.DataDb(), QByteArray(4096, '\x5a')); },
         "not a database", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (QLatin1String(c.label) == QLatin1String("read-only") && ::geteuid() == 0)
            continue; // the superuser writes a read-only file all the same
        c.damage(*this);
        EXPECT_EQ(RunProgram(ProgramFolder()), 1);
        ASSERT_EQ(m_prompts->Asked().size(), 1) << m_prompts->Texts().join('|').toStdString();
        const QString file = c.database ? DataDb() : SettingsFile();
        const QString message = m_prompts->LastText();
        EXPECT_TRUE(message.contains(QLatin1String(c.says)) && message.contains(file)) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("Unhandled exception"))) << message.toStdString();
        EXPECT_TRUE(ErrorLog().contains(file.toUtf8())) << "the reason is logged";
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() || std::none_of(
            QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
            [](QWidget* w) { return w->isVisible() && qobject_cast<TPelloxMain*>(w); }));
        EXPECT_EQ(KELBApplication, nullptr) << "everything made is freed again";
        QFile::setPermissions(SettingsFile(), QFile::ReadOwner | QFile::WriteOwner);
        QDir(SettingsFile()).removeRecursively();
        QFile::remove(SettingsFile());
        QFile::remove(DataDb());
        m_prompts->Clear();
        wirrel::Reset();
    }
}

TEST_F(StartupTest, AFailedStartUpEndsTheProgramAndItsWindowRunsNoAction)
{
    SetUpDataRootWithARegistration();
    WriteFile(DataDb(), QByteArray());

    // The program ends with exit code 1 once its message is read, showing no window.
    EXPECT_EQ(RunProgram(ProgramFolder()), 1);
    EXPECT_EQ(m_prompts->Asked().size(), 1);
    m_prompts->Clear();

    // A window made from it anyway has no entry a clerk could run: the one that opened
    // the templates found no registration module.
    TPelloxMain& window = CreateMainWindow();
    ASSERT_TRUE(window.StartupFailed());
    m_prompts->Clear();
    EXPECT_EQ(EnabledActions(window), QStringList());
    window.Action(QStringLiteral("actTemplate"))->trigger();
    window.Action(QStringLiteral("mnuLoadBodyTable"))->trigger();
    window.FormActivate();
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();
    EXPECT_TRUE(window.MdiArea()->subWindowList().isEmpty());
}

TEST_F(StartupTest, TheSingleInstanceSocketGoesWithTheProgramAndAStaleOneIsTakenOver)
{
    const QString socket = QDir::tempPath() + QLatin1Char('/')
                         + SingleInstance::ServerName(SingleInstance::kSemaphoreName, DataRoot(), MachineCode());

    ASSERT_FALSE(CreateMainWindow().StartupFailed());
    EXPECT_TRUE(QFileInfo::exists(socket));
    DestroyMainWindow();
    EXPECT_FALSE(QFileInfo::exists(socket)) << "removed at exit";

    // A crash leaves a socket nobody listens on.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socket);
        ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), path.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFileInfo::exists(socket));
    wirrel::Reset();
    TPelloxMain& window = CreateMainWindow();
    EXPECT_FALSE(window.StartupFailed());
    EXPECT_FALSE(window.SecondInstance());
    DestroyMainWindow();
    EXPECT_FALSE(QFileInfo::exists(socket));
}

} // namespace

TEST_F(StartupTest, StartUpRemovesTheScratchOfAKilledPrintThatNoPrintHolds)
{
    const QString printouts = DataRoot() + "DATA/PRINTOUT/";
    ASSERT_TRUE(QDir().mkpath(printouts));
    const QString stale = printouts + "printout-Abc123.part";
    const QString printed = printouts + "P4-Pull_Ticket-N1-20240101-120000-000.pdf";
    for (const QString& path : {stale, printed}) {
        WriteFile(path, "%PDF-1.4");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(Clock::Now().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    ASSERT_FALSE(CreateMainWindow().StartupFailed()) << m_prompts->LastText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("Removed %1, left by a print that did not finish.").arg(stale).toUtf8()))
        << ErrorLog().toStdString();
    EXPECT_TRUE(QFileInfo::exists(printed));
}

TEST_F(StartupTest, StartUpRemovesWhatAKilledBackupOfThisStationLeftAndNothingElse)
{
    const QString temp = DataRoot() + "TEMP/";
    const QString backups = DataRoot() + "DATA/BACKUP/";
    const QString tag = MachineCode();
    const QString gone = QStringLiteral("999999999");
    const QStringList removed {
        temp + "backup-" + tag + "-" + gone + "-abc123",
        temp + "restore-" + tag + "-" + gone + "-abc123",
        backups + "PELLOX.ZIP." + tag + "-" + gone + "-abc123.partial",
    };
    // Another station's, a living run's, and an older program's (which says nothing of
    // whose it is).
    const QStringList kept {
        temp + "backup-0BADF00D-" + gone + "-abc123",
        temp + "backup-" + tag + "-1-abc123",
        temp + "backup-Ab12Cd",
        backups + "PELLOX.ZIP.0BADF00D-" + gone + "-abc123.partial",
    };
    for (const QStringList* list : {&removed, &kept})
        for (const QString& path : *list) {
            if (path.endsWith(".partial")) {
                QDir().mkpath(backups);
                WriteFile(path, "half an archive");
            } else {
                ASSERT_TRUE(QDir().mkpath(path));
                WriteFile(path + "/snapshot.db", "a snapshot");
            }
        }

    // A restore killed right after it had replaced the tables leaves the ones it replaced.
    const QString setAside = QStringLiteral("zarn_restore_replaced_MAREGT");
    db::Database::ForFolder(DataRoot() + "DATA/")->Execute(QStringLiteral("CREATE TABLE %1 (Control TEXT)").arg(setAside));

    ASSERT_FALSE(CreateMainWindow().StartupFailed()) << m_prompts->LastText().toStdString();
    for (const QString& path : removed) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_TRUE(ErrorLog().contains(
            QStringLiteral("Removed %1, left by a backup or restore of this station that did not finish.").arg(path).toUtf8()))
            << ErrorLog().toStdString();
    }
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(db::Database::ForFolder(DataRoot() + "DATA/")->TableExists(setAside));
    EXPECT_TRUE(ErrorLog().contains(
        QStringLiteral("Removed table %1, set aside by a restore that did not finish.").arg(setAside).toUtf8()));
}

namespace {

// The program wires in every service; one left out stops the start, named to the clerk.
TEST_F(StartupTest, TheProgramWiresEveryServiceAndAMissingOneStopsTheStart)
{
    CreateMainWindow();
    ResetServices();
    EXPECT_TRUE(WireProgram());
    EXPECT_TRUE(MissingServices().isEmpty());
    EXPECT_TRUE(m_prompts->Texts().isEmpty());

    EXPECT_FALSE(WireProgram([] {
        InstallVinServices(nullptr);
        InstallTableRepairFactory(nullptr);
        RequireWiredServices();
    }));
    EXPECT_EQ(m_prompts->Texts(),
              QStringList{QStringLiteral("The program has these services not wired in: VIN services, table repair")});
}

} // namespace

} // namespace
