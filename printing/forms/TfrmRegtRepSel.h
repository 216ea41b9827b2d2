#pragma once
// "Registration Selection for Reprints": the completed registrations of the active
// company, several of which the clerk selects to reprint the checked documents (pull
// tickets, application, certificate, fee receipt, plate cancellation, temporary plate,
// decal receipt — the last only for a company without plate inventory) or to open their
// eForms. The checked documents are kept in the settings; a click on the title of the
// control, name, plate or date column sorts the list by it. The UR-1D certificate cannot
// be reprinted for a registration processed more than one day ago.

#include "ReprintRules.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
namespace db {
class PagedListModel;
}

class TfrmRegtRepSel : public QWidget {
    Q_OBJECT
public:
    static constexpr int HelpContext = 603;

    explicit TfrmRegtRepSel(QWidget* parent = nullptr);
    ~TfrmRegtRepSel() override;

    // Reads the list again (the current row stays current).
    void Reload();
    QStringList SelectedControls() const;
    TReprintChoices Choices() const;

    // The company's completed registrations in the chosen order, read a page at a time
    // (db::PagedListModel); the clerk's selection is taken by the rows' control numbers.
    QTableView* grdRegt = nullptr;
    QCheckBox* chkPullTicket = nullptr;
    QCheckBox* chkCertificate = nullptr;
    QCheckBox* chkApplication = nullptr;
    QCheckBox* chkFeeReceipt = nullptr;
    QCheckBox* chkPlateCancel = nullptr;
    QCheckBox* chkTempPlate = nullptr;
    QCheckBox* chkDecal = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnEForms = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnHelp = nullptr;
    QLabel* lblSort = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateButtons();
    void CheckCertificate();
    void PrintClick();
    void EFormsClick();
    void HeaderClick(int column);
    // The selected rows, in the grid's order.
    QList<int> SelectedRows() const;

    db::PagedListModel* m_rows = nullptr;
    bool m_printing = false;
};
