/*
 * Shows one master range, its location ranges and the items of the current location range, and
 * starts the dialogs that change them. The current row of the location grid steers the rest: its
 * key selects the items shown and is the range handed to Move and Open. RefreshLists rereads the
 * window from top to bottom after a dialog closes, while a change of row rereads the items alone.
 * During a refill m_filling silences the row signal, so the items are read once, at the end.
 */
#include "TfrmInvLocList.h"

#include "InvWindowParts.h"
#include "TInvRangeReads.h"
#include "TfrmInvDetail.h"
#include "TfrmInvLocInput.h"
#include "TfrmInvMove.h"
#include "TdmPELLOXInv.h"

#include "db/Field.h"
#include "db/PagedListModel.h"
#include "env/FileUtils.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/Hints.h"
#include "ui/TextRowsModel.h"
#include "ui/WebHelp.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit* ReadOnly(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TfrmInvLocList::TfrmInvLocList(int masterId, QWidget* parent)
    : QWidget(parent), m_inv(*dmPELLOXInv), m_masterId(masterId)
{
    setObjectName(QStringLiteral("frmInvLocList"));
    setWindowTitle(QStringLiteral("Inventory Location Selection"));
    // Closing deletes the window, so a caller that keeps a pointer past close needs one that
    // notices the deletion, such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* tools = new QHBoxLayout;
    btnMove = InvToolButton(this, "btnMove", QStringLiteral("Move"), QStringLiteral("Move|Change the location of the selected range"));
    btnOpen = InvToolButton(this, "btnOpen", QStringLiteral("Open"), QStringLiteral("Open|Make changes to the selected range"));
    btnExit = InvToolButton(this, "btnExit", QStringLiteral("Exit"), QStringLiteral("Exit|Close window"));
    btnHelp = InvToolButton(this, "btnHelp", QStringLiteral("Help"), QStringLiteral("Help|Access help system"));
    for (QToolButton* button : {btnMove, btnOpen, btnExit, btnHelp})
        tools->addWidget(button);
    tools->addStretch();

    auto* master = new QGroupBox(QStringLiteral(" Master Range "), this);
    auto* masterForm = new QFormLayout(master);
    txtDescription = ReadOnly(master);
    txtBegSerial = ReadOnly(master);
    txtEndSerial = ReadOnly(master);
    txtAvailable = ReadOnly(master);
    masterForm->addRow(QStringLiteral("Description"), txtDescription);
    masterForm->addRow(QStringLiteral("Begin Serial"), txtBegSerial);
    masterForm->addRow(QStringLiteral("End Serial"), txtEndSerial);
    masterForm->addRow(QStringLiteral("Available"), txtAvailable);
    auto* location = new QGroupBox(QStringLiteral(" Location Range "), this);
    InvLocMasterGrid = InvGrid(location, "InvLocMasterGrid");
    prgInventory = new QProgressBar(location);
    prgInventory->setRange(0, 100);
    prgInventory->hide();
    auto* locationLayout = new QVBoxLayout(location);
    locationLayout->addWidget(InvLocMasterGrid);
    locationLayout->addWidget(prgInventory);
    auto* detail = new QGroupBox(QStringLiteral(" Detail "), this);
    InvDetailGrid = InvItemView(detail, m_inv);
    SetHint(InvDetailGrid, QStringLiteral("Double click to show inventory detail."));
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->addWidget(InvDetailGrid);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(master);
    layout->addWidget(location, 1);
    layout->addWidget(detail, 1);

    connect(btnMove, &QToolButton::clicked, this, [this] { btnMoveClick(); });
    connect(btnOpen, &QToolButton::clicked, this, [this] { btnOpenClick(); });
    connect(btnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(btnHelp, &QAbstractButton::clicked, this, [] { ShowWebHelp(HelpContext); });
    // Refilling the grid also moves its current row. Without the m_filling test, RefreshItems
    // would run in the middle of a refill, against rows that are still changing.
    connect(InvLocMasterGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_filling) {
            RefreshItems();
            SetButtons();
        }
    });
    connect(InvDetailGrid, &QTableView::doubleClicked, this, [this] { InvDetailGridDblClick(); });
    RefreshLists();
}

int TfrmInvLocList::CurrentLocMasterId() const
{
    return InvGridKey(InvLocMasterGrid).toInt();
}

void TfrmInvLocList::RefreshLists()
{
    const TInvRangeReads reads(m_inv);
    // When the master range is not found, the four fields keep the text they had.
    if (const auto master = reads.Master(m_masterId)) {
        txtDescription->setText(TInvRangeReads::TypeDescription(master->type));
        txtBegSerial->setText(master->first);
        txtEndSerial->setText(master->last);
        txtAvailable->setText(QString::number(master->available));
    }
    // The key is taken before the refill replaces the rows and is handed to InvFillGrid, so that
    // the clerk's range can be made current again even if its row number has changed.
    const QVariant current = InvGridKey(InvLocMasterGrid);
    m_filling = true;
    InvFillGrid(InvLocMasterGrid, *reads.LocationRanges(m_masterId),
                {{QStringLiteral("Location"), QStringLiteral("Location")},
                 {QStringLiteral("Beg Serial"), QStringLiteral("IvSerialBeg")},
                 {QStringLiteral("End Serial"), QStringLiteral("IvSerialEnd")},
                 {QStringLiteral("Available"), QStringLiteral("IvAvailable")}},
                QStringLiteral("IvLocMasterID"), current);
    m_filling = false;
    // These calls stand in for the row signals that were ignored during the refill. They must come
    // after m_filling is cleared and the current row has settled, because both depend on that row.
    RefreshItems();
    SetButtons();
}

void TfrmInvLocList::RefreshItems()
{
    InvShowItems(InvDetailGrid, QStringLiteral("IvLocMasterID"), CurrentLocMasterId());
}

void TfrmInvLocList::SetButtons()
{
    // Move needs just a location range, while Open also needs at least one item in it. SetButtons
    // therefore has to run after RefreshItems, or it would judge Open by the previous range's
    // items.
    const bool any = InvGridRows(InvLocMasterGrid)->rowCount() > 0;
    btnMove->setEnabled(any);
    btnOpen->setEnabled(any && InvViewModel(InvDetailGrid)->rowCount() > 0);
}

void TfrmInvLocList::btnMoveClick()
{
    if (!InvBillingStationCheck())
        return;
    TfrmInvMove move(this, CurrentLocMasterId());
    move.exec();
    RefreshLists();
    InvLocMasterGrid->setFocus();
}

void TfrmInvLocList::btnOpenClick()
{
    if (!InvBillingStationCheck())
        return;
    // The dialog is given this window's progress bar, which sits under the location grid. It runs
    // modally, so the bar outlives its use there.
    TfrmInvLocInput input(this, CurrentLocMasterId(), prgInventory);
    input.exec();
    // The session may have ended while the dialog was open; the stock is then not read again.
    if (LoggedOn()) {
        InvLocMasterGrid->setFocus();
        RefreshLists();
    }
}

void TfrmInvLocList::InvDetailGridDblClick()
{
    // The key is invalid when no item is current, and then no detail is opened.
    const QVariant item = InvViewKey(InvDetailGrid, QStringLiteral("IvDetailID"));
    if (!item.isValid())
        return;
    TfrmInvDetail detail(this, item.toLongLong(), true, prgInventory);
    detail.exec();
    if (LoggedOn()) {
        InvDetailGrid->setFocus();
        RefreshLists();
    }
}
