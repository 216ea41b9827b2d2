#pragma once
// The folder choice both backup dialogs share: a drive box, the folder list (the
// subfolders of the folder shown, ".." first; a double click enters one) and a label
// showing the folder.

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QWidget;

class TFolderList : public QObject {
    Q_OBJECT
public:
    explicit TFolderList(QWidget* parent);

    QComboBox* Drive() const { return m_drive; }
    QListWidget* List() const { return m_list; }
    QLabel* Label() const { return m_label; }

    const QString& Folder() const { return m_folder; }
    void SetFolder(const QString& folder);

signals:
    void FolderChanged(const QString& folder);

private:
    void Enter(QListWidgetItem* item);

    QComboBox* m_drive;
    QListWidget* m_list;
    QLabel* m_label;
    QString m_folder;
};

struct BackupJobView;
class QDialog;
class QFormLayout;
class QProgressBar;
class QPushButton;
class QStatusBar;

// The controls both backup dialogs have below their own: the meter, the OK, Cancel and
// Help buttons and the status bar.
struct BackupDialogControls {
    QProgressBar* Meter = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Help = nullptr;
    QStatusBar* Status = nullptr;
};

// Makes those controls (the meter named meterName; Cancel rejects the dialog) and lays
// the dialog out: the form, the meter, the buttons, the status bar.
BackupDialogControls MakeBackupDialogControls(QDialog* dialog, const char* meterName, QFormLayout* form);

// The view a backup dialog gives its job: the status bar's line, the meter and the
// hourglass, each shown at once.
BackupJobView MakeDialogJobView(QStatusBar* status, QProgressBar* meter);
