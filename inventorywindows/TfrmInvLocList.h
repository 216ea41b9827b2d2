#pragma once
// "Inventory Location Selection": the location ranges of one master range with the items
// of the current location range. Move sends part of a location range to another
// location, Open changes the status of a run within it; a double click on an item opens
// its detail. Move, Open and the detail's status change belong to the billing station.

#include <QWidget>

class QLineEdit;
class QProgressBar;
class QTableView;
class QToolButton;
class TdmPELLOXInv;

class TfrmInvLocList : public QWidget {
    Q_OBJECT
public:
    static constexpr int HelpContext = 325;

    TfrmInvLocList(int masterId, QWidget* parent = nullptr);

    void RefreshLists();
    int CurrentLocMasterId() const;

    QLineEdit* txtDescription = nullptr;
    QLineEdit* txtBegSerial = nullptr;
    QLineEdit* txtEndSerial = nullptr;
    QLineEdit* txtAvailable = nullptr;
    QTableView* InvLocMasterGrid = nullptr;
    // The items of the current location range, read a page at a time.
    QTableView* InvDetailGrid = nullptr;
    QProgressBar* prgInventory = nullptr;
    QToolButton* btnMove = nullptr;
    QToolButton* btnOpen = nullptr;
    QToolButton* btnExit = nullptr;
    QToolButton* btnHelp = nullptr;

private:
    void RefreshItems();
    void SetButtons();
    void btnMoveClick();
    void btnOpenClick();
    void InvDetailGridDblClick();

    TdmPELLOXInv& m_inv;
    int m_masterId;
    bool m_filling = false;
};

// Opens a window as a child of the work area that holds the owner, or on its own.
void InvShowChild(QWidget* owner, QWidget* child);
