#pragma once
// "Garage Town Maintenance": the garage towns of the tables folder (GarTown), filtered
// by city or garage; rows users add or edit in the entry group; rows of the shipped
// files (Source "F") cannot be deleted. Modal.

#include "TGarageTowns.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TDBComboBox;
class TextRowsModel;
class TdmPELLOXTbls;

class TfrmGarageMaint : public QDialog {
public:
    explicit TfrmGarageMaint(TdmPELLOXTbls& tables, QWidget* parent = nullptr);
    ~TfrmGarageMaint() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The grid's current row (-1 for none) and the town of it (0 for none).
    int CurrentRow() const;
    int CurrentGarageId() const;
    void Reload();
    void UpdateButtons();
    void StartEntry(bool append);
    void SaveClick();
    void CancelClick();
    void DeleteClick();
    void ZipExit();

    TGarageTowns m_towns;
    QString m_filter;
    QLineEdit* edtFilter = nullptr;
    QTableView* grdGarage = nullptr;
    TextRowsModel* m_rows = nullptr;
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
