#pragma once
// The backup dialog: packs the data tables into the archive named in the folder shown.

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class TFolderList;

class TfrmBack : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBack(QWidget* parent = nullptr);

    TFolderList* Folders() const { return m_folders; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void cmdOKClick();

    TFolderList* m_folders;
    QLineEdit* txtBackupFile;
    QProgressBar* omtBackup;
    QStatusBar* stbStatus;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;
    QString m_lastArchiveName;
};
