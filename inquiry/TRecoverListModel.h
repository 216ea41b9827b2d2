#pragma once
// The recover list's grid: the active company's control numbers with their outcome, in
// the list's order, read a page at a time (db::PagedListModel), and after them one empty
// row where the clerk types the next number. A number typed into a row is written
// through the registration module's list cursor, on the row of that row's number, so
// that the module's rules hold: a new row gets its dealer number and "Ready", an empty
// or repeated number is refused with the module's message.
//
//   TRecoverListModel rows(*dmPELLOXRegt);
//   rows.Refresh();
//   view->setModel(&rows);
//   // the clerk types "d0001" into the empty row: a row D0001 "Ready" is added, and
//   // Typed(row) asks the window to read the rows again.

#include "RegtModule.h"
#include "db/PagedListModel.h"

class TdmPELLOXRegt;

class TRecoverListModel : public db::PagedListModel {
    Q_OBJECT

public:
    explicit TRecoverListModel(TdmPELLOXRegt& regt, QObject* parent = nullptr);

    // Reads the rows again (none while the list's cursor is in an edit).
    void Refresh();
    // Puts the list's cursor (open) on the row of the control number alone, read as it
    // stands now; false when there is none.
    bool GoTo(const QString& control);
    // The rows of the list, without the empty row.
    int ListRows() const { return PagedListModel::rowCount(); }
    // The control number of a row; empty for the empty row.
    QString Control(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Column "Control" only; the typed number goes to the list (see above). False, with
    // nothing written, for a blank number in the empty row or an unchanged one.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A number typed into the row was taken or refused: the rows are to be read again.
    void Typed(int row);

private:
    TdmPELLOXRegt& m_regt;
};
