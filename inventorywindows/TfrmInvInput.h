#pragma once
// "Add Inventory" / "Update Inventory": receives new stock (mode N) or changes the status
// of a run of items, or the counts of a quantity-only type, of the current master range
// (mode E). In mode N the dialog stays open, emptied, after each saved entry.

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TdmPELLOXInv;

class TfrmInvInput : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContextNew = 311;
    static constexpr int HelpContextUpdate = 313;

    // mode 'N' or 'E'; masterId: the list's current master range (0: none); refresh: the
    // list's refresh of its ranges and items.
    TfrmInvInput(QWidget* parent, QChar mode, int masterId, QProgressBar* progress, std::function<void()> refresh);

    QComboBox* dblIvTagType = nullptr;
    QComboBox* dblSeries = nullptr;
    QComboBox* cmbMonth = nullptr;
    QLineEdit* txtBegSerial = nullptr;
    QLineEdit* txtEndSerial = nullptr;
    QLineEdit* txtBatchCount = nullptr;
    QComboBox* dblcbInvStatus = nullptr;
    QComboBox* cbLocation = nullptr;
    QPlainTextEdit* mmoIvMask = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormActivate();
    void dblIvTagTypeChange();
    void cmdOKClick();
    void SaveQuantity();
    void SaveSerialRun();
    void ClearForNext();
    QString TypeCode() const;
    QString TypeText() const;
    int MonthNumber() const;
    void SetEnabledWithLabel(QWidget* field, bool enabled);

    TdmPELLOXInv& m_inv;
    QChar m_mode;
    int m_masterId;
    QProgressBar* m_progress;
    std::function<void()> m_refresh;
    bool m_activated = false;
    bool m_statusEnter = false; // Enter pressed in the open status drop-down
    QObject* m_statusView = nullptr; // the list of the status drop-down
    int m_available = 0;
    QLabel* lblStatus = nullptr;
    QLabel* lblLocation = nullptr;
};
