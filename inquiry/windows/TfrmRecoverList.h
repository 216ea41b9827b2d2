#pragma once
// "Recover List": the clerk types the control numbers of registrations to fetch back from
// the host, one a row, and transmits them; the outcome of each shows beside it. The work
// is TRecoverList's; the window shows its rows and passes the clerk's keys and buttons.

#include <QDialog>

#include <memory>

class QStatusBar;
class QTableView;
class QToolButton;
class TRecoverList;
class TRecoverListModel;

class TfrmRecoverList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRecoverList(QWidget* parent = nullptr);
    ~TfrmRecoverList() override;

    // Replaces the rows from the current one on with these control numbers.
    void LoadControlList(const QStringList& controls);
    // Delete and Transmit are enabled while the list has rows.
    void UpdateButtons();
    // Reads the list's rows into the grid again, with an empty row for the next number.
    void RefreshGrid();

    TRecoverList& Recover() { return *m_recover; }

    // The list's rows, read a page at a time, and the empty row for the next number
    // (TRecoverListModel).
    QTableView* dbgRecover = nullptr;
    QStatusBar* sbStatus = nullptr;
    QToolButton* btnTransmit = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnExit = nullptr;
    QToolButton* btnHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void btnTransmitClick();
    void btnDeleteClick();
    // The row the clerk is on, and the row to stand on next.
    int CurrentRow() const;
    void SetCurrentRow(int row);

    std::unique_ptr<TRecoverList> m_recover;
    TRecoverListModel* m_rows = nullptr;
};
