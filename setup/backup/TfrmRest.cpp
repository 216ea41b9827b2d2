/*
 * Lets the user pick an archive from a folder and runs the restore job on it. A change of folder
 * or of file type refills the file list; OK passes on the selected name, and a successful run
 * closes the dialog. Closing stores the folder and the last archive name in the global settings.
 */
#include "TfrmRest.h"

#include "BackupJob.h"
#include "TFolderList.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/WebHelp.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
constexpr int kRestoreHelpTopic = 703;
}

TfrmRest::TfrmRest(QWidget* parent) : QDialog(parent), m_folders(new TFolderList(this))
{
    setObjectName(QStringLiteral("TfrmRest"));
    setProperty("helpContext", kRestoreHelpTopic);
    flbFileList = new QListWidget(this);
    flbFileList->setObjectName(QStringLiteral("flbFileList"));
    cboFilter = new QComboBox(this);
    cboFilter->setObjectName(QStringLiteral("cboFilter"));
    // The second argument is the mask that dlbDirectoryListChange reads back through currentData.
    cboFilter->addItem(QStringLiteral("ZIP files (*.zip)"), QStringLiteral("*.zip"));
    cboFilter->addItem(QStringLiteral("All files (*.*)"), QStringLiteral("*"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Drive:"), m_folders->Drive());
    form->addRow(QStringLiteral("Folder:"), m_folders->Label());
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_folders->List());
    lists->addWidget(flbFileList);
    form->addRow(lists);
    form->addRow(QStringLiteral("Files of type:"), cboFilter);
    const BackupDialogControls controls = MakeBackupDialogControls(this, "omtRestore", form);
    omtRestore = controls.Meter;
    stbStatus = controls.Status;
    cmdOK = controls.OK;
    cmdCancel = controls.Cancel;
    cmdHelp = controls.Help;

    connect(cmdOK, &QPushButton::clicked, this, &TfrmRest::cmdOKClick);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowWebHelp(kRestoreHelpTopic); });
    connect(m_folders, &TFolderList::FolderChanged, this, &TfrmRest::dlbDirectoryListChange);
    connect(cboFilter, &QComboBox::currentIndexChanged, this, &TfrmRest::dlbDirectoryListChange);

    // Has to follow the connections above: the FolderChanged it emits fills the file list for the
    // first time.
    m_folders->SetFolder(Global->GetBackupPath());
}

void TfrmRest::dlbDirectoryListChange()
{
    flbFileList->clear();
    const QString mask = cboFilter->currentData().toString();
    // QDir matches masks without regard to case unless told otherwise, so "*.zip" also finds
    // "PELLOX.ZIP".
    flbFileList->addItems(QDir(m_folders->Folder())
                              .entryList({mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase));
}

void TfrmRest::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setWindowTitle(QStringLiteral("MA ZARN Restore"));
}

void TfrmRest::cmdOKClick()
{
    // A list can keep a current item that is no longer selected, for instance after Ctrl+click;
    // that counts as no choice and gives an empty name.
    const QString chosen = flbFileList->currentItem() && flbFileList->currentItem()->isSelected()
        ? flbFileList->currentItem()->text()
        : QString();
    if (RunRestoreJob(m_folders->Folder(), chosen, m_lastArchiveName, MakeDialogJobView(stbStatus, omtRestore)))
        accept();
}

void TfrmRest::done(int result)
{
    Global->SetBackupPath(m_folders->Folder());
    Global->SetBackupFile(m_lastArchiveName);
    // The current directory belongs to the whole process: relative paths used after the dialog
    // resolve against the program folder, after Cancel too.
    QDir::setCurrent(KELBApplication->ProgramFolder());
    QDialog::done(result);
}
