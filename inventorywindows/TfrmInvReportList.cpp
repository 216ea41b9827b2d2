/*
 * Lets the clerk pick master ranges for the detail report and builds the preview from what was
 * picked. The picks live twice: in the IDRSEL table, which outlasts an accepted dialog, and in
 * m_selected, which drives the row colour and the Print button. FlipCurrent changes both together.
 * Accepting leaves the table in place for the report, while reject drops it, so
 * CreateInventoryDetailPreview is meant to follow an accepted dialog.
 */
#include "TfrmInvReportList.h"

#include "InvDetailSelection.h"
#include "InvWindowParts.h"
#include "TZARNPrinterSetting.h"
#include "TdmPELLOXInv.h"
#include "TfrmReportPreview.h"
#include "TrptInvDetail.h"
#include "TrptInvSum.h"

#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "ui/MarkedRowDelegate.h"
#include "ui/MessageBoxes.h"
#include "ui/TextRowsModel.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmInvReportList::TfrmInvReportList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInvReportList"));
    setWindowTitle(QStringLiteral("Inventory Detail Report"));
    grdRanges = InvGrid(this, "grdRanges");
    btnPrint = new QPushButton(QStringLiteral("&Print"), this);
    btnPrint->setEnabled(false);
    btnExit = new QPushButton(QStringLiteral("E&xit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdRanges);
    layout->addLayout(buttons);

    // A fresh selection table of the company's ranges, none picked.
    InvCreateSelection(dmPELLOXInv->MAInv(), ActiveCompanyId());
    const std::shared_ptr<db::Database> tbls = db::Database::ForFolder(KELBApplication->TblsFolder());
    db::Table ranges(InvSelectionDatabase(), QStringLiteral("IDRSEL"));
    ranges.SetIndexName(QStringLiteral("byTagType"));
    ranges.AddCalcField(QStringLiteral("Description"), db::FieldType::String, 40);
    // Runs for the rows as they are read and builds the text of the Description column, which the
    // table itself does not hold. A type without an entry in Maivcode passes an empty description
    // on to RangeDescription. Capturing tbls by reference holds because ranges is declared after
    // it and so is destroyed first.
    ranges.SetOnCalcFields([&tbls](db::DataSet& row) {
        const QString type = row.FieldByName(QStringLiteral("IvTagType"))->AsString();
        db::Query code(tbls, QStringLiteral("SELECT IvDescription FROM Maivcode WHERE IvTagType = ?"));
        code.SetParam(0, type);
        code.Open();
        row.FieldByName(QStringLiteral("Description"))
            ->SetAsString(TrptInvSum::RangeDescription(code.IsEmpty() ? QString() : code.FieldAt(0)->AsString(), type,
                                                       row.FieldByName(QStringLiteral("IvSeries"))->AsString()));
    });
    ranges.Open();
    InvFillGrid(grdRanges, ranges,
                {{QStringLiteral("Description"), QStringLiteral("Description")},
                 {QStringLiteral("Beginning Serial"), QStringLiteral("IvSerialBeg")},
                 {QStringLiteral("Ending Serial"), QStringLiteral("IvSerialEnd")},
                 {QStringLiteral("Available"), QStringLiteral("IvAvailable")}},
                QStringLiteral("IvMasterID"), QVariant());
    // The grid has its rows by now; later picks go through InvSetSelected and not through this
    // table object.
    ranges.Close();

    grdRanges->installEventFilter(this);
    // Picked ranges on aqua, the highlighted one in red type.
    grdRanges->setItemDelegate(new TMarkedRowDelegate(Qt::red, grdRanges));
    // A click makes a range the row in hand; a double click picks it or puts it back.
    connect(grdRanges, &QTableView::doubleClicked, this, [this] { FlipCurrent(); });
    connect(btnPrint, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmInvReportList::reject()
{
    // Leaving without a report: the selection goes with the dialog.
    QString error;
    // A failed drop is reported, but the dialog still closes.
    if (!InvDropSelection(&error))
        ShowMessageOk(error, mtError);
    QDialog::reject();
}

bool TfrmInvReportList::eventFilter(QObject* watched, QEvent* event)
{
    // Space is caught before the grid handles it, and returning true keeps the grid from acting on
    // it as well. The highlight moves down one row after the flip, so repeated presses pick a run
    // of ranges; on the last row it stays where it is.
    if (watched == grdRanges && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        FlipCurrent();
        const int next = grdRanges->currentIndex().row() + 1;
        if (next < InvGridRows(grdRanges)->rowCount())
            InvSetGridRow(grdRanges, next);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmInvReportList::FlipCurrent()
{
    const QVariant key = InvGridKey(grdRanges);
    // An empty grid has no current key, so there is nothing to flip.
    if (!key.isValid())
        return;
    const int row = grdRanges->currentIndex().row();
    // The new state is the opposite of what m_selected holds: the first flip of range 7 gives
    // true, stores it and colours the row, and the second gives false, removes it and clears the
    // colour with an empty QVariant.
    const bool selected = !m_selected.contains(key.toInt());
    InvSetSelected(key.toInt(), selected);
    if (selected)
        m_selected.insert(key.toInt());
    else
        m_selected.remove(key.toInt());
    InvGridRows(grdRanges)->SetRowLook(row, Qt::BackgroundRole, selected ? QVariant(QBrush(Qt::cyan)) : QVariant());
    btnPrint->setEnabled(!m_selected.isEmpty());
}

QDialog* CreateInventoryDetailPreview(QWidget* parent)
{
    TrptInvDetail report(db::Database::ForFolder(KELBApplication->DataFolder()),
                         db::Database::ForFolder(KELBApplication->TblsFolder()), ActiveCompanyId());
    // The printer setting is put on the report before the preview is made from it.
    GetPrinterSetting(4)->ApplyToReport(report);
    return OwnedPreview(report, parent);
}
