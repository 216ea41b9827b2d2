/*
 * Keeps one current folder behind a drive box, a list and a label, and supplies the lower half and
 * the job callbacks that the two dialogs share. A picked drive, a double-clicked entry and a
 * dialog's own call all go through SetFolder, which refills the list and then emits the new path.
 */
#include "TFolderList.h"

#include "BackupJob.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QStatusBar>

TFolderList::TFolderList(QWidget* parent)
    : QObject(parent), m_drive(new QComboBox(parent)), m_list(new QListWidget(parent)), m_label(new QLabel(parent))
{
    m_drive->setObjectName(QStringLiteral("dcbDrive"));
    m_drive->addItem(QDir::rootPath());
    m_list->setObjectName(QStringLiteral("dlbDirectoryList"));
    m_label->setObjectName(QStringLiteral("lblDirectory"));
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TFolderList::Enter);
    connect(m_drive, &QComboBox::activated, this, [this](int index) { SetFolder(m_drive->itemText(index)); });
}

void TFolderList::SetFolder(const QString& folder)
{
    // cleanPath resolves the ".." that Enter appends: "/data/backup/.." becomes "/data". A
    // relative path is taken from the current directory.
    m_folder = QDir::cleanPath(QDir(folder).absolutePath());
    m_label->setText(m_folder);
    m_list->clear();
    const QDir dir(m_folder);
    if (!dir.isRoot())
        m_list->addItem(QStringLiteral(".."));
    m_list->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    // Emitted last, so a slot that asks Folder() already gets the new path.
    emit FolderChanged(m_folder);
}

void TFolderList::Enter(QListWidgetItem* item)
{
    if (item)
        SetFolder(QDir(m_folder).filePath(item->text()));
}

// The callbacks hold the bare pointers, so the view must not outlive the two widgets. repaint()
// draws at once, where update() would wait for the event loop.
BackupJobView MakeDialogJobView(QStatusBar* status, QProgressBar* meter)
{
    BackupJobView view;
    view.ShowStatus = [status](const QString& text) {
        status->showMessage(text);
        status->repaint();
    };
    view.ShowMeter = [meter](int percent) {
        // QProgressBar ignores a value outside its range; bounded, 104 shows as 100 instead of
        // leaving the meter where it was.
        meter->setValue(qBound(0, percent, 100));
        meter->repaint();
    };
    // Override cursors stack up, so each Busy(true) needs its own Busy(false).
    view.Busy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    return view;
}

BackupDialogControls MakeBackupDialogControls(QDialog* dialog, const char* meterName, QFormLayout* form)
{
    BackupDialogControls controls;
    controls.Meter = new QProgressBar(dialog);
    controls.Meter->setObjectName(QLatin1String(meterName));
    controls.Meter->setRange(0, 100);
    controls.Meter->setValue(0);
    controls.Status = new QStatusBar(dialog);
    controls.Status->setObjectName(QStringLiteral("stbStatus"));
    controls.Status->setSizeGripEnabled(false);
    auto button = [dialog](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, dialog);
        b->setObjectName(QLatin1String(name));
        // Otherwise Enter in a text field of the dialog could press a button.
        b->setAutoDefault(false);
        return b;
    };
    controls.OK = button("cmdOK", QStringLiteral("&OK"));
    controls.Cancel = button("cmdCancel", QStringLiteral("&Cancel"));
    controls.Help = button("cmdHelp", QStringLiteral("&Help"));
    QObject::connect(controls.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    // The meter becomes the form's last row, so the caller adds its own rows before the call.
    form->addRow(controls.Meter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(controls.OK);
    buttons->addWidget(controls.Cancel);
    buttons->addWidget(controls.Help);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(controls.Status);
    return controls;
}
