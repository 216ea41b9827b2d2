#pragma once
// "Inventory Detail": one item with its history; the billing station may change its
// status, and the history prints on the station's default printer.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QTableView;
class QToolButton;
class TdmPELLOXInv;

class TfrmInvDetail : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 3040;

    // The item by its IvDetailID; fromLocationList: opened from the location list (its
    // location range is recounted after a change, else every one of its master range).
    TfrmInvDetail(QWidget* parent, qint64 detailId, bool fromLocationList, QProgressBar* progress);

    QLineEdit* txtSerial = nullptr;
    QLineEdit* txtControl = nullptr;
    QComboBox* dblcbInvStatus = nullptr;
    QTableView* HistoryGrid = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnExit = nullptr;
    QToolButton* btnHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    void btnSaveClick();
    void btnPrintClick();

    TdmPELLOXInv& m_inv;
    qint64 m_detailId;
    bool m_fromLocationList;
    QProgressBar* m_progress;
    bool m_statusEntered = false;
};
