#pragma once
// The table maintenance window ("KELB - Table Maintenance Utility"): choose a table, see
// its facts, borrow a structure, verify and rebuild it and look at its indexes. The work
// itself is TTableMaintenance's; the window shows its state.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TTableMaintenance;

class TfrmTUMain : public QDialog {
    Q_OBJECT

public:
    TfrmTUMain(const QString& browseFolder, const QString& workFolder, QWidget* parent = nullptr);
    ~TfrmTUMain() override;

    TTableMaintenance& Rules() { return *m_rules; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* Button(const QString& caption, const QString& name, QWidget* parent);
    QLabel* Fact(class QFormLayout* form, const QString& caption, const QString& name);
    void Run(void (TTableMaintenance::*step)());
    void ShowState();

    TTableMaintenance* m_rules;
    QLineEdit* m_editFileName;
    QLabel* m_records;
    QLabel* m_fields;
    QLabel* m_recordSize;
    QLabel* m_password;
    QLabel* m_auxPasswords;
    QLabel* m_result;
    QPushButton* m_browse;
    QPushButton* m_borrow;
    QPushButton* m_verify;
    QPushButton* m_rebuild;
    QPushButton* m_verIdx;
};
