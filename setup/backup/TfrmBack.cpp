/*
 * Takes a folder and an archive name, hands both to the backup job and closes once a run succeeds.
 * The constructor lays out the widgets and proposes a folder; the OK click runs the job with
 * callbacks into this dialog's meter and status bar. Closing passes through done, which stores the
 * folder and the last archive name in the global settings.
 */
#include "TfrmBack.h"

#include "BackupJob.h"
#include "TFolderList.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/WebHelp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
constexpr int kHelpTopic = 701;
}

TfrmBack::TfrmBack(QWidget* parent) : QDialog(parent), m_folders(new TFolderList(this))
{
    setObjectName(QStringLiteral("TfrmBack"));
    setProperty("helpContext", kHelpTopic);
    txtBackupFile = new QLineEdit(this);
    txtBackupFile->setObjectName(QStringLiteral("txtBackupFile"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Drive:"), m_folders->Drive());
    form->addRow(QStringLiteral("Folder:"), m_folders->Label());
    form->addRow(m_folders->List());
    form->addRow(QStringLiteral("Backup File:"), txtBackupFile);
    const BackupDialogControls controls = MakeBackupDialogControls(this, "omtBackup", form);
    omtBackup = controls.Meter;
    stbStatus = controls.Status;
    cmdOK = controls.OK;
    cmdCancel = controls.Cancel;
    cmdHelp = controls.Help;

    connect(cmdOK, &QPushButton::clicked, this, &TfrmBack::cmdOKClick);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowWebHelp(kHelpTopic); });

    txtBackupFile->setText(QStringLiteral("PELLOX.ZIP"));
    // The program's folder is no place for backups (an installed program's is read-only):
    // a backup folder that is gone gives way to the data root's own.
    m_folders->SetFolder(ProposedBackupFolder(Global->GetBackupPath(), KELBApplication->DataFolder()));
}

void TfrmBack::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setWindowTitle(QStringLiteral("MA ZARN Backup"));
    txtBackupFile->setFocus();
}

void TfrmBack::cmdOKClick()
{
    // After a failed run the dialog stays open, so the user can change the folder or name and
    // press OK again.
    if (RunBackupJob(m_folders->Folder(), txtBackupFile->text(), m_lastArchiveName,
                     MakeDialogJobView(stbStatus, omtBackup)))
        accept();
}

// accept and reject both end here, so Cancel also stores the folder shown. The archive name is the
// one RunBackupJob put into m_lastArchiveName; a name typed without pressing OK is not stored.
void TfrmBack::done(int result)
{
    Global->SetBackupPath(m_folders->Folder());
    Global->SetBackupFile(m_lastArchiveName);
    QDialog::done(result);
}
