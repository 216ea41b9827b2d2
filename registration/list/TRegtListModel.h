#pragma once
// The rows of the transaction list: the MAREGT transactions of one company, by the list's
// sort, read a page at a time by the sort's index (db::PagedQuery), so that a list of a
// million rows opens, re-sorts and scrolls at the cost of a page. A list longer than its
// first page shows that page first; the rest are counted by a queued call once the window
// has painted (or at once when a caller needs every row: CountRows, a row found beyond).
//
// The selection: the company's rows; unless every row is shown, only those that are not
// complete (Status "Z") or whose status was set today, so that a completed transaction
// stays in the list on the day it completed. The company and today are bound values.
// The order by the sort setting (RegtSort):
//   0 Status, Control   "Sort by Control"
//   1 Status, FullName  "Sort by Names"
//   2 Status, PlateNo   "Sort by Plate"
//   5 Status, ProcDate  "Sort by Date"
//   any other: no order (the order the rows were stored), no text
//
// Grid columns (field, width in characters, title): Control 14 "Control", TransDesc 18
// "Transaction Type", StatusText 12 "Status", FullName 48 "Name", PlateNo 11 "Plate",
// Errors 11 "Messages". A selected row has an aqua background. The titles of the
// sortable columns (Control, FullName, PlateNo) carry the sort arrow.

#include "RegtSort.h"
#include "db/PagedListModel.h"

#include <QIcon>
#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace db {
class Query;
} // namespace db

class TRegtListModel : public db::PagedListModel {
    Q_OBJECT

public:
    // The list columns every row carries: those the grid shows and those the window's
    // commands read (company, control, status, type, the Selected flag).
    static const QStringList& ListColumns();
    // The grid columns: field, width in characters, title.
    struct GridColumn {
        const char* field;
        int width;
        const char* title;
    };
    static const std::vector<GridColumn>& GridColumns();

    // The sort values of the setting RegtSort (RegtSort.h).
    static constexpr int SortByControl = RegtSort::ByControl;
    static constexpr int SortByName = RegtSort::ByName;
    static constexpr int SortByPlate = RegtSort::ByPlate;
    static constexpr int SortBySticker = RegtSort::BySticker;
    static constexpr int SortByDate = RegtSort::ByDate;
    // The sort a click on a grid column's title stores: the name and plate columns sort
    // by themselves, every other column by control number.
    static int SortForColumn(int column);

    // The order clause and the status text of a sort value (empty for no order).
    static QString SortOrder(int sort);
    static QString SortText(int sort);

    explicit TRegtListModel(std::shared_ptr<db::Database> database, QObject* parent = nullptr);
    ~TRegtListModel() override;

    // Reads the selection again (the view is reset).
    void Rebuild(int companyId, bool showAll, const QDate& today, int sort);

    // A dataset of the same selection, read at once (the batch transmission walks it).
    std::unique_ptr<db::Query> SelectionQuery() const;

    // The row's value of a list column as text ("" for a blank); its Selected flag.
    QString Text(int row, const QString& column) const;
    bool IsRowSelected(int row) const;
    int CompanyId(int row) const;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    mutable QIcon m_arrow; // the sort arrow of the sortable columns' titles
};
