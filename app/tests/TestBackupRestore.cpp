// A backup the program makes comes back whole: the demo seed's dealership, after the
// program's own start-up has built every table (the item tables among them number their
// rows with AUTOINCREMENT), is backed up and restored through the backup and restore
// runs of the dialogs, and every backup table is compared row by row. The work entered
// since the backup is kept by the restore; an archive of another installation is refused.

#include "BackupJob.h"
#include "BackupRows.h"
#include "DemoSeed.h"
#include "GuiTestBase.h"
#include "ProgramWiring.h"
#include "TPelloxMain.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

class BackupRestoreTest : public GuiTestBase {
protected:
    void StartOnTheDemoRoot()
    {
        QString added;
        QString errors;
        {
            QTextStream report(&added);
            QTextStream problems(&errors);
            ASSERT_TRUE(SeedDemoDataRoot(ProgramFolder(), report, problems)) << errors.toStdString();
        }
        CopyImportPlugins();
        WireSubsystems();
        ASSERT_FALSE(CreateMainWindow().StartupFailed()) << m_prompts->LastText().toStdString();
        m_data = db::Database::ForFolder(KELBApplication->DataFolder());
        QDir().mkpath(Backups());
        m_prompts->Clear();
    }
    QString Backups() const { return KELBApplication->DataFolder() + QStringLiteral("BACKUP"); }
    TableRows Rows() const { return BackupTableRowsOf(KELBApplication->DataFolder() + QStringLiteral("tables.sqlite")); }
    // The restore run on an archive of the backup folder, the clerk answering OK and All.
    bool Restore(const QString& name)
    {
        m_prompts->QueueAnswer(mrOk);
        m_prompts->QueueAnswer(mrAll);
        QString last;
        return RunRestoreJob(Backups(), name, last, {});
    }

    std::shared_ptr<db::Database> m_data;
};

TEST_F(BackupRestoreTest, ABackupOfTheDemoDealershipComesBackRowByRow)
{
    StartOnTheDemoRoot();
    const TableRows atBackup = Rows();
    for (const char* table : {"Macompny", "Maidet", "Maihst", "Malienhd", "Maowner", "Maregt"})
        ASSERT_TRUE(atBackup.contains(table)) << table;
    ASSERT_FALSE(atBackup.value("Maidet").isEmpty()) << "the demo's stock is on hand";

    m_prompts->QueueAnswer(mrOk);
    QString last;
    ASSERT_TRUE(RunBackupJob(Backups(), QStringLiteral("DEMO"), last, {})) << m_prompts->LastText().toStdString();
    EXPECT_EQ(BackupTableRowsOfArchive(Backups() + QStringLiteral("/DEMO.ZIP"), DataRoot() + QStringLiteral("rows")),
              atBackup);

    // Work since the backup: stock issued, the company renamed.
    m_data->Execute(QStringLiteral("DELETE FROM MAIDET WHERE rowid IN (SELECT rowid FROM MAIDET LIMIT 5)"));
    m_data->Execute(QStringLiteral("UPDATE MACOMPNY SET Name1 = 'RENAMED SINCE'"));
    const TableRows since = Rows();
    ASSERT_NE(since, atBackup);

    m_prompts->Clear();
    ASSERT_TRUE(Restore(QStringLiteral("DEMO.ZIP"))) << m_prompts->LastText().toStdString();
    EXPECT_EQ(Rows(), atBackup);

    // The work since the backup was kept, and its archive restores like any backup.
    const QStringList kept = QDir(Backups()).entryList({QStringLiteral("BeforeRestore-*.ZIP")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(m_prompts->LastText().endsWith(QStringLiteral("are kept in ") + Backups() + QLatin1Char('/') + kept.first()))
        << m_prompts->LastText().toStdString();
    ASSERT_TRUE(Restore(kept.first())) << m_prompts->LastText().toStdString();
    EXPECT_EQ(Rows(), since);
}

TEST_F(BackupRestoreTest, ABackupOfAnotherInstallationIsRefusedWithItsReason)
{
    StartOnTheDemoRoot();
    // Another installation's archive of the same tables: its enciphered values would read
    // back as cipher text here.
    ASSERT_EQ(PackBackupArchive(KELBApplication->DataFolder(), KELBApplication->TempFolder(),
                                Backups() + QStringLiteral("/OTHER.ZIP"), QStringLiteral("PELLOX Backup created x"), {},
                                QStringLiteral("ffeeddccbbaa99887766554433221100")),
              0);
    ASSERT_NE(InstallationKeyFingerprint(), QString());
    m_data->Execute(QStringLiteral("UPDATE MACOMPNY SET Name1 = 'KEPT'"));
    const TableRows before = Rows();
    EXPECT_FALSE(Restore(QStringLiteral("OTHER.ZIP")));
    EXPECT_EQ(m_prompts->LastText(),
              QStringLiteral("Restore Failed. Backup was made by another installation: its key fingerprint differs "
                             "from this one's, so its enciphered values could not be read here. (Status = 900)"));
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(QDir(Backups()).entryList({QStringLiteral("BeforeRestore-*")}, QDir::Files).isEmpty());
}

} // namespace
