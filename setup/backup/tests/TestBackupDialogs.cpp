// The two dialogs, driven through their buttons: the questions, the logs, the reports of
// success and failure, and the settings they leave.

#include "BackupArchive.h"
#include "BackupTest.h"
#include "FileSizeLimit.h"
#include "TFolderList.h"
#include "TestTables.h"
#include "TfrmBack.h"
#include "TfrmRest.h"
#include "crypto/TEncBase.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// Sorted by name, so first() is predictable when there are several. A folder that does not exist
// gives an empty list, the same as one without matching logs.
QStringList LogFiles(const QString& logs, const QString& pattern)
{
    return QDir(logs).entryList({pattern}, QDir::Files, QDir::Name);
}

// An unreadable file gives an empty string, so a log that was never written shows up as a failed
// search for its lines.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The tests queue answers in m_prompts before they press a button, because the click runs the
// whole backup or restore, questions included, before it returns. Afterwards the same object tells
// which texts were shown, and in what order.
class BackupDialogTest : public BackupTest {
protected:
    QString Logs() const { return DataRoot() + QStringLiteral("LOGS"); }
    // Finds the button by its object name, so renaming a widget breaks the tests. A failed
    // assertion in here leaves just this helper: the test that called it runs on, with the failure
    // recorded.
    static void Click(QWidget& dialog, const char* button)
    {
        auto* b = dialog.findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(BackupDialogTest, BackupPacksTheTypedNameAndClosesOnSuccess)
{
    TfrmBack dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "MA ZARN Backup");
    // Both sides are compared as clean paths, because the same folder may be written with a
    // doubled or trailing separator.
    EXPECT_EQ(dialog.Folders()->Folder(), QDir::cleanPath(BackupFolder()));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtBackupFile"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "PELLOX.ZIP");
    // Typed without an ending, so the archive is expected as DAILY.ZIP.
    name->setText(QStringLiteral("DAILY"));
    m_prompts->QueueAnswer(mrOk);
    Click(dialog, "cmdOK");

    const QString archive = BackupFolder() + QStringLiteral("/DAILY.ZIP");
    EXPECT_TRUE(IsBackupComment(ReadArchiveComment(archive)));
    const QStringList texts = m_prompts->Texts();
    // One question and one closing report. No overwrite question comes, since the folder holds no
    // archive of that name yet.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("About to backup MA ZARN files to %1\r\n Ok to Continue?").arg(archive));
    EXPECT_EQ(texts[1], "Backup Completed Successfully.");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.findChild<QProgressBar*>(QStringLiteral("omtBackup"))->value(), 100);
    // A finished backup also leaves its folder in the settings, in clean form.
    EXPECT_EQ(Global->GetBackupPath(), QDir::cleanPath(BackupFolder()));

    // Backup logs begin with A and restore logs with R. Exactly one shows that a single run does
    // not spread over several files.
    const QStringList logs = LogFiles(Logs(), QStringLiteral("A*.LOG"));
    ASSERT_EQ(logs.size(), 1);
    const QString log = ReadText(Logs() + QLatin1Char('/') + logs.first());
    EXPECT_TRUE(log.contains("MA ZARN Backup Process Begin: "));
    EXPECT_TRUE(log.contains(QStringLiteral("Backup File   : ") + archive));
    EXPECT_TRUE(log.contains("Backup Comment: PELLOX Backup created "));
    EXPECT_TRUE(log.contains("Deflating MAREGT.sqlite (100%)"));
    EXPECT_TRUE(log.contains("Backup Completed Successfully."));
    EXPECT_TRUE(log.contains("MA ZARN Backup Process End:   "));
}

TEST_F(BackupDialogTest, BackupOpensOnTheDataRootsBackupFolderWhenTheConfiguredOneIsGone)
{
    const QString own = QDir::cleanPath(BackupFolder());
    const QString gone = DataRoot() + QStringLiteral("REMOVED-DRIVE/BACKUP");
    const struct {
        const char* name;
        QString configured;
    } cases[] = {
        {"the default folder, not made yet", own},
        {"a folder that is gone", gone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed again for each case, as the round before has made it. That the folder exists
        // after the dialog opens is therefore the dialog's doing.
        QDir(own).removeRecursively();
        Global->SetBackupPath(c.configured);
        TfrmBack dialog;
        dialog.show();
        EXPECT_EQ(QDir::cleanPath(dialog.Folders()->Folder()), own);
        EXPECT_TRUE(QFileInfo(own).isDir());
        dialog.reject();
        // Dismissing the dialog is enough for the setting to name the folder in use. In the second
        // case this replaces the path that is gone.
        EXPECT_EQ(QDir::cleanPath(Global->GetBackupPath()), own);
    }
    // The missing configured folder must not be created: on a drive that was removed, that would
    // make a folder in the wrong place.
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(BackupDialogTest, AnExistingArchiveSurvivesUntilTheNewOneIsComplete)
{
    const QString archive = BackupFolder() + QStringLiteral("/PELLOX.ZIP");
    {
        // The inner block closes the file, so its contents are on disk before the dialog looks for
        // it. The text is no zip, which makes any change to it easy to tell.
        QFile old(archive);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous backup");
    }
    TfrmBack dialog;
    dialog.show();

    // Cancel at the overwrite question: nothing done, no log.
    m_prompts->QueueAnswer(mrCancel);
    Click(dialog, "cmdOK");
    EXPECT_EQ(m_prompts->LastText(), archive + QStringLiteral(" already exists. Ok to Continue?"));
    // The log begins after the overwrite question has been accepted, so cancelling there leaves no
    // trace.
    EXPECT_TRUE(LogFiles(Logs(), QStringLiteral("A*.LOG")).isEmpty());
    EXPECT_EQ(ReadText(archive), "previous backup");

    // OK, then Cancel at the second question: the old archive is still there.
    m_prompts->QueueAnswer(mrOk);
    // With an archive in place there are two questions: first whether to overwrite, then whether
    // to begin. By the second one the log is open, and so it records the cancelling.
    m_prompts->QueueAnswer(mrCancel);
    Click(dialog, "cmdOK");
    EXPECT_EQ(ReadText(archive), "previous backup");
    EXPECT_TRUE(ReadText(Logs() + QLatin1Char('/') + LogFiles(Logs(), QStringLiteral("A*.LOG")).first())
                    .contains("Backup Canceled."));
    // The dialog must stay usable after a cancel: the next attempt is made with the same one.
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // OK to both: the new archive replaces it.
    m_prompts->QueueAnswer(mrOk);
    m_prompts->QueueAnswer(mrOk);
    Click(dialog, "cmdOK");
    // The old contents carried no marker, so finding one proves that the file was replaced.
    EXPECT_TRUE(IsBackupComment(ReadArchiveComment(archive)));
}

TEST_F(BackupDialogTest, AFailedBackupIsReportedAsAFailureAndTheDialogStaysOpen)
{
    // The disk fills up while the tables are packed.
    AddRegistrations(400, 1000);
    TfrmBack dialog;
    dialog.show();
    // One answer is enough, as no archive exists yet and the overwrite question is not asked.
    m_prompts->QueueAnswer(mrOk);
    {
        FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.Ok());
        Click(dialog, "cmdOK");
    }
    // Taking last() from an empty list is not allowed, so the test stops here if no message was
    // shown at all.
    ASSERT_FALSE(m_prompts->Asked().isEmpty());
    EXPECT_EQ(m_prompts->Asked().last().kind, mtWarning);
    EXPECT_EQ(m_prompts->LastText(), "Backup Failed. Insufficient disk space. (Status = 150)");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Nothing may stand under the archive's final name after a failure, or a later restore could
    // offer it as a backup.
    EXPECT_FALSE(QFileInfo::exists(BackupFolder() + QStringLiteral("/PELLOX.ZIP")));
    const QString log = ReadText(Logs() + QLatin1Char('/') + LogFiles(Logs(), QStringLiteral("A*.LOG")).first());
    EXPECT_TRUE(log.contains("Backup Failed. Insufficient disk space. (Status = 150)"));
}

TEST_F(BackupDialogTest, ABackupThatLeftATableOutIsReportedAsAFailure)
{
    AddTableThatCannotBeCopied();
    TfrmBack dialog;
    dialog.show();
    m_prompts->QueueAnswer(mrOk);
    Click(dialog, "cmdOK");
    ASSERT_FALSE(m_prompts->Asked().isEmpty());
    EXPECT_EQ(m_prompts->Asked().last().kind, mtWarning);
    // The other tables may well have been packed, but a single table left out turns the whole run
    // into a reported failure, and the dialog does not close.
    EXPECT_EQ(m_prompts->LastText(), "Backup Failed. Unable to backup all files. (Status = 40)");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    const QString log = ReadText(Logs() + QLatin1Char('/') + LogFiles(Logs(), QStringLiteral("A*.LOG")).first());
    EXPECT_TRUE(log.contains("Skipping \"Maship.sqlite\", unable to open file."));
    EXPECT_TRUE(log.contains("Backup Failed. Unable to backup all files. (Status = 40)"));
    EXPECT_FALSE(log.contains("Completed Successfully"));
}

TEST_F(BackupDialogTest, RestoreAsksAndRestoresTheChosenBackup)
{
    const QStringList before = DataState();
    // Packed directly rather than through the dialog, which fixes the comment so that the log line
    // can be compared word for word. No fingerprint is passed, hence the line about the missing
    // one that the log must show below.
    ASSERT_EQ(PackBackupArchive(DataFolder(), DataRoot() + QStringLiteral("TEMP"), BackupFolder() + "/PELLOX.ZIP",
                                QStringLiteral("PELLOX Backup created 01/02/2024 10:00:00 AM")),
              0);
    // The lower-case ending checks that the list finds archives whatever the case of their
    // extension. The name sorts before PELLOX.ZIP, which is why it is row 0.
    WriteZip(BackupFolder() + QStringLiteral("/OTHER.zip"), QStringLiteral("not ours"), {{"x", "y"}});
    ExecSql(m_data, QStringLiteral("DELETE FROM MAREGT"));

    TfrmRest dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "MA ZARN Restore");
    auto* files = dialog.findChild<QListWidget*>(QStringLiteral("flbFileList"));
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->count(), 2);

    // No file chosen.
    Click(dialog, "cmdOK");
    EXPECT_EQ(m_prompts->LastText(), "A file must be selected first.");

    // Another program's archive is refused before anything is asked.
    files->setCurrentRow(0);
    ASSERT_EQ(files->currentItem()->text(), "OTHER.zip");
    Click(dialog, "cmdOK");
    EXPECT_EQ(m_prompts->LastText(), "Selected file is not a PELLOX backup file.");
    // The marker is looked at before the log is begun, so a refused file leaves no restore log.
    EXPECT_TRUE(LogFiles(Logs(), QStringLiteral("R*.LOG")).isEmpty());

    files->setCurrentRow(1);
    // Forgets the messages of the two refused attempts, so that the indexes into texts below count
    // from this click.
    m_prompts->Clear();
    m_prompts->QueueAnswer(mrOk);
    // All at the first table answers for the others too. That leaves three messages: the warning,
    // one table question and the closing report.
    m_prompts->QueueAnswer(mrAll);
    Click(dialog, "cmdOK");
    const QStringList texts = m_prompts->Texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("Restoring from backup will overwrite your data. About to restore from %1/PELLOX.ZIP\r\n OK to Continue?")
                            .arg(BackupFolder()));
    EXPECT_EQ(texts[1], "The file \"MACOMPNY.sqlite\" already exists. Do you want to replace this file?");
    // The tables as they were are kept beside the backups, and the closing box names them.
    const QStringList keptArchives = QDir(BackupFolder()).entryList({QStringLiteral("BeforeRestore-*.ZIP")}, QDir::Files);
    // The name varies from run to run, so the file is found by its pattern, and its path is then
    // looked for in the closing message and the log.
    ASSERT_EQ(keptArchives.size(), 1);
    const QString kept = BackupFolder() + QLatin1Char('/') + keptArchives.first();
    EXPECT_EQ(texts[2], QStringLiteral("Restore Completed Successfully.\rThe tables as they were before the restore "
                                       "are kept in ") + kept);
    EXPECT_TRUE(IsBackupComment(ReadArchiveComment(kept)));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(DataState(), before);
    const QString log = ReadText(Logs() + QLatin1Char('/') + LogFiles(Logs(), QStringLiteral("R*.LOG")).first());
    EXPECT_TRUE(log.contains(QStringLiteral("Current tables kept in: ") + kept));
    EXPECT_TRUE(log.contains(QStringLiteral("The tables as they were before the restore are kept in ") + kept));
    EXPECT_TRUE(log.contains("This backup carries no key fingerprint"));
    EXPECT_TRUE(log.contains("Backup Comment: PELLOX Backup created 01/02/2024 10:00:00 AM"));
    EXPECT_TRUE(log.contains("Inflating MAREGT.sqlite (100%)"));
    EXPECT_TRUE(log.contains("MA ZARN Restore Process End:   "));
}

TEST_F(BackupDialogTest, AnArchiveOfAnotherInstallationWithItsFingerprintTakenOutIsRefused)
{
    // This installation's key, and a backup of another one (its values enciphered with
    // another key) whose fingerprint entry was deleted.
    Context().CreateCipher(DataRoot() + QStringLiteral("KEY/field.key"));
    // A cipher with a key of its own, different from the one this installation has just been
    // given.
    TEncBase theirs;
    theirs.SetKey(QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100"));
    // Enciphered with the other key, so this installation's cipher cannot read what the archive
    // will hold.
    ExecSql(m_data, QStringLiteral("UPDATE MAREGT SET Owner1DL = ?"), {theirs.Encrypt(QStringLiteral("S12345678")).toString()});
    ASSERT_EQ(PackBackupArchive(DataFolder(), DataRoot() + QStringLiteral("TEMP"), BackupFolder() + "/PELLOX.ZIP",
                                QStringLiteral("PELLOX Backup created 01/02/2024 10:00:00 AM")),
              0);
    // Emptied after packing, so that a single row coming back would change DataState() and show
    // that something was restored.
    ExecSql(m_data, QStringLiteral("DELETE FROM MAREGT"));
    const QStringList before = DataState();

    TfrmRest dialog;
    dialog.show();
    auto* files = dialog.findChild<QListWidget*>(QStringLiteral("flbFileList"));
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->count(), 1);
    files->setCurrentRow(0);
    // Only the opening warning is answered. The refusal has to come before the restore asks about
    // any table.
    m_prompts->QueueAnswer(mrOk);
    Click(dialog, "cmdOK");
    EXPECT_EQ(m_prompts->LastText(), "Restore Failed. Backup was made by another installation: it carries no key "
                                     "fingerprint, and its enciphered values do not decipher with this installation's "
                                     "key. (Status = 901)");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(DataState(), before);
}

TEST_F(BackupDialogTest, ARefusedRestoreIsReportedWithItsStatus)
{
    // The comment begins with the marker, so the dialog accepts the file and the refusal has to
    // come from the restore itself, which objects to the entry's name.
    WriteZip(BackupFolder() + QStringLiteral("/SLIP.ZIP"), QStringLiteral("PELLOX Backup created x"), {{"../x", "y"}});
    const QStringList before = DataState();
    TfrmRest dialog;
    dialog.show();
    auto* files = dialog.findChild<QListWidget*>(QStringLiteral("flbFileList"));
    auto* filter = dialog.findChild<QComboBox*>(QStringLiteral("cboFilter"));
    // Set before the row is chosen, so that the selection is made in the list as filtered.
    filter->setCurrentIndex(1);
    files->setCurrentRow(0);
    m_prompts->QueueAnswer(mrOk);
    Click(dialog, "cmdOK");
    EXPECT_EQ(m_prompts->LastText(), "Restore Failed. Parent directory not allowed. (Status = 350)");
    EXPECT_EQ(m_prompts->Asked().last().kind, mtWarning);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(DataState(), before);
}
