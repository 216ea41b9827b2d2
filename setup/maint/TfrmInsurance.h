#pragma once
// The insurance companies (MAINSURE) with their MA codes, in a grid: New appends a row,
// Save posts the row being edited, Delete removes the current row, Reset brings back the
// list shipped with the program (maint::ResetInsuranceToDefaults), "Sort By:" orders the
// grid by one of the table's indexes. While a row is edited only Save works. Modal; the
// table is open while the window is.

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TdmPELLOXData;
namespace db {
class Table;
}

class TfrmInsurance : public QDialog {
public:
    explicit TfrmInsurance(TdmPELLOXData& data, QWidget* parent = nullptr);
    ~TfrmInsurance() override;

    // True while a row is being edited or appended.
    bool IsEditing() const;

protected:
    void reject() override;

private:
    void FillGrid();
    void UpdateButtons();
    void CellChanged(QTableWidgetItem* item);
    void SortChanged(int index);
    void NewClick();
    void SaveClick();
    void DeleteClick();
    void ResetClick();
    // Runs a table action; an error the module has not reported yet is shown as an error
    // box. False when the action failed.
    bool Guarded(const std::function<void()>& action);

    db::Table& m_table;
    bool m_filling = false;
    QComboBox* cbSortBy = nullptr;
    QTableWidget* grdInsurance = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnHelp = nullptr;
};
