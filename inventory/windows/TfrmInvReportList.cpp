/*
 * Lets the user pick master ranges in a grid and builds the preview of the detail report for them.
 * The dialog keeps the picked ids to itself while rows are flipped and writes them to the shared
 * InvDetailSelection() when Print is clicked. CreateInventoryDetailPreview then reads that shared
 * list, so it has to run after the dialog was accepted and before another one is constructed,
 * which empties the list.
 */
#include "TfrmInvReportList.h"

#include "InvWindowParts.h"
#include "TZARNPrinterSetting.h"
#include "TdmPELLOXInv.h"
#include "TfrmReportPreview.h"
#include "TrptInvDetail.h"

#include "db/Database.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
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

    // Cleared up front, so leaving with Exit hands the report no ids from an earlier pick.
    InvDetailSelection().clear();
    db::Table* masters = dmPELLOXInv->InvMasterTbl();
    // The table belongs to the shared data module, so it is left as it was found: opened and
    // closed here, or just refreshed when already open.
    const bool wasOpen = masters->Active();
    if (!wasOpen)
        masters->Open();
    else
        masters->Refresh();
    InvFillGrid(grdRanges, *masters,
                {{QStringLiteral("Description"), QStringLiteral("Description")},
                 {QStringLiteral("Beginning Serial"), QStringLiteral("IvSerialBeg")},
                 {QStringLiteral("Ending Serial"), QStringLiteral("IvSerialEnd")},
                 {QStringLiteral("Available"), QStringLiteral("IvAvailable")}},
                QStringLiteral("IvMasterID"), QVariant());
    if (!wasOpen)
        masters->Close();

    grdRanges->installEventFilter(this);
    connect(grdRanges, &QTableWidget::cellDoubleClicked, this, [this] { FlipCurrent(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        InvDetailSelection() = QList<int>(m_selected.begin(), m_selected.end());
        accept();
    });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// The row is flipped before the cursor steps down, because FlipCurrent works on the current row.
// On the last row the cursor stays. Returning true keeps the grid from handling the space itself.
bool TfrmInvReportList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdRanges && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        FlipCurrent();
        if (grdRanges->currentRow() + 1 < grdRanges->rowCount())
            grdRanges->setCurrentCell(grdRanges->currentRow() + 1, 0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Toggles by id, so a second flip of the same row takes it out again and restores the default
// background; without a valid key nothing changes.
void TfrmInvReportList::FlipCurrent()
{
    const QVariant key = InvGridKey(grdRanges);
    if (!key.isValid())
        return;
    const int row = grdRanges->currentRow();
    const bool selected = !m_selected.contains(key.toInt());
    if (selected)
        m_selected.insert(key.toInt());
    else
        m_selected.remove(key.toInt());
    for (int column = 0; column < grdRanges->columnCount(); ++column)
        grdRanges->item(row, column)->setBackground(selected ? QBrush(Qt::cyan) : QBrush());
    btnPrint->setEnabled(!m_selected.isEmpty());
}

QDialog* CreateInventoryDetailPreview(QWidget* parent)
{
    TrptInvDetail report(db::Database::ForFolder(KELBApplication->DataFolder()),
                         db::Database::ForFolder(KELBApplication->TblsFolder()), ActiveCompanyId, InvDetailSelection());
    GetPrinterSetting(4)->ApplyToReport(report);
    auto* preview = new TfrmReportPreview(parent);
    // The caller owns the preview.
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    preview->AttachReport(report);
    return preview;
}
