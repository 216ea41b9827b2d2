#pragma once
// "Inventory Selection": the master ranges of the selected company with the items of the
// current range. New receives stock (after the day's second access code), Open changes
// the current range, Delete removes a range whose items are all available; a double click
// opens the location ranges of a range or one item.

#include <QWidget>

class QProgressBar;
class QTableWidget;
class QToolButton;
class TdmPELLOXInv;

class TfrmInvList : public QWidget {
    Q_OBJECT
public:
    static constexpr int HelpContext = 315;

    explicit TfrmInvList(QWidget* parent = nullptr);
    ~TfrmInvList() override;

    // Reads the ranges and the items of the current range again.
    void RefreshLists();
    int CurrentMasterId() const;

    QTableWidget* InvMasterGrid = nullptr;
    QTableWidget* InvDetailGrid = nullptr;
    QProgressBar* prgInventory = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnOpen = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnExit = nullptr;
    QToolButton* btnHelp = nullptr;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OpenDataSets();
    void InvMasterGridRowChanged();
    void RefreshItems();
    void SetButtons();
    void btnNewClick();
    void btnOpenClick();
    void btnDeleteClick();
    void InvMasterGridDblClick();
    void InvDetailGridDblClick();

    TdmPELLOXInv& m_inv;
    bool m_filling = false;
};
