#pragma once
// "Garage Town Maintenance": the garage towns of the tables folder (GarTown), filtered
// by city or garage; rows users add or edit in the entry group; rows of the shipped
// files (Source "F") cannot be deleted. Modal.

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDBComboBox;
namespace db {
class Table;
}

class TfrmGarageMaint : public QDialog {
public:
    explicit TfrmGarageMaint(QWidget* parent = nullptr);
    ~TfrmGarageMaint() override;

    // A row is shown when the filter text occurs (exact, case-sensitive) in its city or
    // its garage.
    static bool FilterRecord(const QString& filter, const QString& city, const QString& garage);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Reload();
    void UpdateButtons();
    bool Editing() const;
    void StartEntry(bool append);
    void SaveClick();
    void CancelClick();
    void DeleteClick();
    void ZipExit();

    db::Table* m_table = nullptr;
    QString m_filter;
    QLineEdit* edtFilter = nullptr;
    QTableWidget* grdGarage = nullptr;
    QGroupBox* grpEntry = nullptr;
    QLineEdit* edtZip = nullptr;
    TDBComboBox* cbCity = nullptr;
    QLineEdit* edtGarage = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClearFilter = nullptr;
    QPushButton* btnExit = nullptr;
};
