#pragma once
// The "File Browser" of the table maintenance window: a folder and the tables its
// database holds; the chosen table must exist.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TfrmFileBrowser : public QDialog {
    Q_OBJECT

public:
    TfrmFileBrowser(const QString& folder, QWidget* parent = nullptr);

    // The chosen table's path ("<folder>/<NAME>.DB") after OK.
    QString ChosenPath() const;

    QLineEdit* EditFolder() const { return m_folder; }
    QListWidget* TableList() const { return m_tables; }
    QPushButton* OkButton() const { return m_ok; }

private:
    void FillList();
    void Accept();

    QLineEdit* m_folder;
    QComboBox* m_filter;
    QListWidget* m_tables;
    QPushButton* m_ok;
};
