#pragma once
// "Inventory Detail Report": the clerk picks the master ranges of the active company that
// the detail report prints, in the selection table made afresh when the dialog opens. A
// click or Space flips a range (Space then moves on); "&Print" is enabled while a
// range is picked and closes with OK, leaving the selection to the report; "E&xit" closes
// without a result and deletes the selection.

#include <QDialog>
#include <QSet>

class QPushButton;
class QTableView;

class TfrmInvReportList : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 301;

    explicit TfrmInvReportList(QWidget* parent = nullptr);

    int SelectedCount() const { return int(m_selected.size()); }

    QTableView* grdRanges = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit = nullptr;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FlipCurrent();

    QSet<int> m_selected;
};

// The detail report of the ranges picked last, for the active company, on the printer of
// reports, in a preview the caller shows and deletes; the selection is deleted with it.
QDialog* CreateInventoryDetailPreview(QWidget* parent);
