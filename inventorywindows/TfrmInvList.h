#pragma once
// "Inventory Selection": the master ranges of the selected company with the items of the
// current range. New receives stock (after the day's second access code), Open changes
// the current range, Delete removes a range whose items are all available; a double click
// opens the location ranges of a range or one item.

#include <QHash>
#include <QWidget>

class QProgressBar;
class QTableView;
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

    // The ranges (their description, begin and end serial, available count) and the
    // items of the current range, each read a page at a time (db::PagedListModel).
    QTableView* InvMasterGrid = nullptr;
    QTableView* InvDetailGrid = nullptr;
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
    // The type descriptions shown, read once per refresh.
    QHash<QString, QString> m_descriptions;
};
