#pragma once
// The restore dialog: restores the data tables from the backup archive chosen in the
// folder shown.

#include <QDialog>

class QComboBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class TFolderList;

class TfrmRest : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRest(QWidget* parent = nullptr);

    TFolderList* Folders() const { return m_folders; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void cmdOKClick();
    void dlbDirectoryListChange();

    TFolderList* m_folders;
    QListWidget* flbFileList;
    QComboBox* cboFilter;
    QProgressBar* omtRestore;
    QStatusBar* stbStatus;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;
    QString m_lastArchiveName;
};
