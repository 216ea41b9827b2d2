#pragma once
// "Confirm Inventory Receipt": the shipped lines of an order for the clerk to confirm.
// Ok accepts (the order window then takes them into stock and confirms the receipt to
// the RMV); Cancel leaves everything as it is.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTableView;
class TextRowsModel;
class QWidget;

class TfrmConfirmPOReceipt : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfirmPOReceipt(QWidget* parent = nullptr);

    // The grid of the shipped lines: Series, Item Count, Beginning Range, Ending Range.
    QTableView* sgReceivedLines = nullptr;
    TextRowsModel* ReceivedLines() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CenterButtons();

    QPlainTextEdit* memoInfo = nullptr;
    QWidget* pnlBottom = nullptr;
    QWidget* pnlButtons = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
