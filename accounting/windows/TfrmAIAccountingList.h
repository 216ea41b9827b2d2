#pragma once
// "Accounting List": the clerk's window on the posting status table of the selected
// company, one row per accounting date with its outcome. From it the clerk posts a new
// accounting date ("&New"), posts or re-posts the selected one ("&Transmit"), deletes rows
// from this station's table ("&Delete") and shows the posting activity report of the
// selected dates ("Displa&y"). One instance at a time, inside the main window.

#include "AccountingStatusList.h"

#include <QWidget>

class QAction;
class QTableView;
class QToolBar;
class QToolButton;

class TfrmAIAccountingList : public QWidget {
    Q_OBJECT
public:
    static constexpr int HelpContext = 701;

    explicit TfrmAIAccountingList(QWidget* parent = nullptr);
    ~TfrmAIAccountingList() override;

    // Runs the posting of a date through the transfer window (shown modally).
    void RunPosting(const QString& mdyDate, bool repost);
    // Reads the rows again (after a posting or deletion).
    void Refresh();

    // The company's status rows, read a page at a time (accounting::PostStatusModel);
    // the clerk's selection is taken by the rows' accounting dates.
    QTableView* dbgAccountingList = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolButton* NewBtn = nullptr;
    QToolButton* DeleteBtn = nullptr;
    QToolButton* TransmitBtn = nullptr;
    QToolButton* ExitBtn = nullptr;
    QToolButton* HelpBtn = nullptr;
    QToolButton* DisplayBtn = nullptr;

private:
    QToolButton* AddButton(const QString& name, const QString& caption, const QString& hint);
    // The rows the clerk selected, in the grid's order.
    QList<accounting::PostStatusRow> SelectedRows() const;
    // The row the clerk is on; false when there is none.
    bool CurrentRow(accounting::PostStatusRow& row) const;
    bool HasRows() const;
    QString PostingOption() const;

    void NewBtnClick();
    void TransmitBtnClick();
    void DeleteBtnClick();
    void DisplayBtnClick();
    void HelpBtnClick();

    accounting::PostStatusModel* m_rows = nullptr;
    QString m_kind;
};
