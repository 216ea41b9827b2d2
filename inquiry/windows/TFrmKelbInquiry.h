#pragma once
// "Inquiry Selection": this clerk's inquiry rows of this station and company. New and
// Open show "Inquiry Input ", a click or Space marks a row for the next
// transmission, Transmit sends the marked rows, Delete removes one, Print reprints the
// marked printed ones. The rules are TKelbInquiryList's.

#include "TKelbInquiryList.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QGroupBox;
class QStatusBar;
class QTableView;
class QToolButton;

namespace db {
class PagedListModel;
}

class TFrmKelbInquiry : public QWidget {
    Q_OBJECT
public:
    explicit TFrmKelbInquiry(QWidget* parent = nullptr);
    ~TFrmKelbInquiry() override;

    // The entry dialogs' vehicle inquiry on an open list: marks the row, transmits, and
    // closes the window; true when the row was found.
    bool TransmitVehicleInquiry(const QString& control, const QString& value, VehicleInquiryKind kind);

    // Reads the view into the grid again and sets the buttons.
    void RefreshGrid();

    QStatusBar* Status = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnOpen = nullptr;
    QToolButton* btnTransmit = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnExit = nullptr;
    QToolButton* btnHelp = nullptr;
    QCheckBox* cbIncludePrintedInquiry = nullptr;
    QCheckBox* cbPreviewReports = nullptr;
    QGroupBox* grpInqResult = nullptr;
    // The rows of the list's view, in its order, read a page at a time
    // (db::PagedListModel); a row marked by this station is aqua with red type.
    QTableView* dgInquiries = nullptr;
    QAction* smByInquiry = nullptr;
    QAction* smByControl = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateToolbarItems();
    // Unmarks and closes the list's cursors and takes the status bar back from the
    // inquiry module, once.
    void CloseList();
    void GoToGridRow();
    void ShowInput();
    void DbgInquirysDblClick();
    // What a row shows beside its texts: this station's mark.
    QVariant RowLook(int row, int role) const;

    TKelbInquiryList m_list;
    db::PagedListModel* m_rows = nullptr;
    bool m_closed = false;
};
