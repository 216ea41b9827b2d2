#pragma once
// "Inventory Order": the window in which the clerk composes an order of plates, decals
// and sleeves for the selected company, keeps the company's ship-to contact, sends the
// order to the RMV, and, once the RMV reports the shipment, confirms what arrived and
// takes it into stock. The rules live in TInvOrder (composing), TInvOrderCommManager
// (the host exchanges) and TInvOrderReceipt (the receipt); the window wires its controls
// to them.
//
// Two views: Create (the company's open order at its default location and its lines,
// with Send) and View && Receive (the sent orders, with Receive).

#include "TInvOrder.h"
#include "TInvOrderCommManager.h"

#include <QWidget>

class QAction;
class QComboBox;
class TDBComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolBar;
class QToolButton;
class TfrmConfirmPOReceipt;

class TfrmInvOrd : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInvOrd(QWidget* parent = nullptr);
    ~TfrmInvOrd() override;

    // The order the window stands on (0: none).
    int CurrentOrderId() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class LineState { Browse, Insert, Edit };

    void BuildControls();
    void BuildActions();
    void BuildToolBars();
    void BuildOrderGrids();
    void BuildOrderLineBox();
    void BuildShipAddressBox();
    void BuildShipAddressFields();
    void LayOutWindow();
    QAction* MakeAction(const char* name, const QString& caption, void (TfrmInvOrd::*slot)());

    void actNewOrderExecute();
    void KELBToolBtnViewClick();
    void actAddDetailExecute();
    void actSaveDetailExecute();
    void actCancelDetailExecute();
    void actDeleteDetailExecute();
    void actSumitOrderExecute();
    void actReceiveOrderExecute();
    void actAddressResetExecute();
    void actAddressSaveExecute();
    void actAddressCancelExecute();
    void actExitExecute();
    void sbShowHideAddressClick();
    void ShowShipFields(bool shown);
    // Opens the shipping address and puts the focus on its first empty required field.
    void ShowFirstMissingShipField();
    void gridDetailDblClick();

    void LoadOrders(bool sent, int select = 0);
    void srcOrderMasterDataChange();
    void srcOrderDetailStateChange();
    void LoadLines();
    void ShowLine(const TInvOrderLine& line);
    void dblIvTagTypeChange();
    void ComputeTotal();
    void LoadShipAddress();
    TInvShipAddress ShipAddressShown() const;
    void SetShipEditing(bool editing);
    void dblcbZipExit();
    void ValidateEmailAddress();
    bool ShipAddressComplete();
    void FillReceivedGrid(TfrmConfirmPOReceipt& dialog);
    void ReceiveAndConfirm();
    QString CurrentStatus() const;

    TInvOrder m_order;
    TInvOrderCommManager m_manager;
    LineState m_lineState = LineState::Browse;
    int m_editDetailId = 0;
    bool m_detailEnabled = false;
    bool m_shipEditing = false;
    bool m_loadingShip = false;
    bool m_shown = false;
    bool m_createView = false;

    QToolBar* ToolBarMain = nullptr;
    QToolBar* ToolBarCreate = nullptr;
    QToolBar* ToolBarReceive = nullptr;
    QTableView* gridInvMaster = nullptr;
    QTableView* gridDetail = nullptr;
    QProgressBar* prgReceive = nullptr;
    QWidget* pnlDetail = nullptr;
    QGroupBox* gbOrderDetail = nullptr;
    QComboBox* dblIvTagType = nullptr;
    QComboBox* dbcSeries = nullptr;
    QLineEdit* dbeUnitCount = nullptr;
    QLabel* lblUnitCount = nullptr;
    QLabel* lblUnitType = nullptr;
    QLineEdit* dbeTotalCount = nullptr;
    QGroupBox* gbShipAddress = nullptr;
    QPushButton* sbShowHideAddress = nullptr;
    QWidget* pnlShipFields = nullptr;
    QLineEdit* dbeLastName = nullptr;
    QLineEdit* dbeFirstName = nullptr;
    QLineEdit* dbeAddress1 = nullptr;
    QLineEdit* dbeAddress2 = nullptr;
    QLineEdit* dbePhone = nullptr;
    TDBComboBox* dblcbCity = nullptr;
    TDBComboBox* dblcbState = nullptr;
    QLineEdit* dblcbZip = nullptr;
    QLineEdit* dbeEmail = nullptr;

    QAction* actNewOrder = nullptr;
    QAction* actViewOrders = nullptr;
    QAction* actExit = nullptr;
    QAction* actAddDetail = nullptr;
    QAction* actSaveDetail = nullptr;
    QAction* actCancelDetail = nullptr;
    QAction* actDeleteDetail = nullptr;
    QAction* actSumitOrder = nullptr;
    QAction* actReceiveOrder = nullptr;
    QAction* actAddressReset = nullptr;
    QAction* actAddressSave = nullptr;
    QAction* actAddressCancel = nullptr;
};
