/*
 * Shows the master ranges of the active company in one grid and the items of the selected range in
 * another, with buttons to add, change and delete ranges. The grids read through paged models,
 * while the buttons read their values from the InvMasterTbl data set, so the data set has to stand
 * on the same range as the grid. RefreshLists rebuilds the range grid and restores the selection;
 * InvMasterGridRowChanged then moves the data set, reloads the items and sets the buttons. This
 * also happens when the window is activated and after its dialogs close.
 */
#include "TfrmInvList.h"

#include "InvWindowParts.h"
#include "TInvRangeWork.h"
#include "TfrmInvDetail.h"
#include "TfrmInvInput.h"
#include "TfrmInvLocList.h"
#include "TdmPELLOXInv.h"

#include "db/Field.h"
#include "db/PagedListModel.h"
#include "db/Table.h"
#include "env/FileUtils.h"
#include "logon/TPasswordDlg.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/Hints.h"
#include "ui/MessageBoxes.h"
#include "ui/WebHelp.h"
#include "ui/WorkWindows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Opens a window as a child of the work area that holds the owner, or on its own.
void InvShowChild(QWidget* owner, QWidget* child)
{
    // The search starts at the owner itself and climbs its parents until it meets a frame that
    // sits in a work area.
    for (QWidget* up = owner; up; up = up->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(up)) {
            if (QMdiArea* area = frame->mdiArea()) {
                AddWorkWindow(area, child)->show();
                child->show();
                return;
            }
        }
    }
    // With Qt::Window the child is a window of its own although it has a parent, and it is
    // destroyed with the owner. setParent hides a widget, so it must be shown afterwards.
    child->setParent(owner, Qt::Window);
    child->show();
}

TfrmInvList::TfrmInvList(QWidget* parent) : QWidget(parent), m_inv(*dmPELLOXInv)
{
    setObjectName(QStringLiteral("frmInvList"));
    setWindowTitle(QStringLiteral("Inventory Selection"));
    // Closing the window also deletes it, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* tools = new QHBoxLayout;
    btnNew = InvToolButton(this, "btnNew", QStringLiteral("New"), QStringLiteral("New|Enter a new inventory range"));
    btnOpen = InvToolButton(this, "btnOpen", QStringLiteral("Open"), QStringLiteral("Open|Make changes to the selected range"));
    btnDelete = InvToolButton(this, "btnDelete", QStringLiteral("Delete"), QStringLiteral("Delete|Delete highlighted range"));
    btnExit = InvToolButton(this, "btnExit", QStringLiteral("Exit"), QStringLiteral("Exit|Close window"));
    btnHelp = InvToolButton(this, "btnHelp", QStringLiteral("Help"), QStringLiteral("Help|Access help system"));
    for (QToolButton* button : {btnNew, btnOpen, btnDelete, btnExit, btnHelp})
        tools->addWidget(button);
    tools->addStretch();

    auto* range = new QGroupBox(QStringLiteral(" Range "), this);
    InvMasterGrid = InvView(range, "InvMasterGrid");
    // The last list names fields that no column shows directly: IvMasterID identifies the current
    // row, and IvSeries is needed for the description in the first column.
    InvMasterGrid->setModel(new db::PagedListModel(
        m_inv.MAInv(), QStringLiteral("MAIMST"),
        {{QStringLiteral("Series"), QStringLiteral("IvTagType"),
          [this](const QVariant& type, int row) {
              const QString series = InvViewModel(InvMasterGrid)->Value(row, QStringLiteral("IvSeries")).toString();
              // Type and series together make the key, as in DEC/ followed by the series. Rows
              // that share both look up the description once and then take it from m_descriptions.
              const QString key = type.toString() + QLatin1Char('/') + series;
              auto known = m_descriptions.constFind(key);
              if (known == m_descriptions.constEnd())
                  known = m_descriptions.insert(key, m_inv.RangeDescription(type.toString(), series));
              return *known;
          }},
         {QStringLiteral("Begin Serial"), QStringLiteral("IvSerialBeg")},
         {QStringLiteral("End Serial"), QStringLiteral("IvSerialEnd")},
         {QStringLiteral("Available"), QStringLiteral("IvAvailable")}},
        {QStringLiteral("IvMasterID"), QStringLiteral("IvSeries")}, InvMasterGrid));
    SetHint(InvMasterGrid, QStringLiteral("Double click to show inventory locations"));
    prgInventory = new QProgressBar(range);
    prgInventory->setRange(0, 100);
    prgInventory->hide();
    auto* rangeLayout = new QVBoxLayout(range);
    rangeLayout->addWidget(InvMasterGrid);
    rangeLayout->addWidget(prgInventory);
    auto* detail = new QGroupBox(QStringLiteral(" Detail "), this);
    InvDetailGrid = InvItemView(detail, m_inv);
    SetHint(InvDetailGrid, QStringLiteral("Double click to show inventory detail"));
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->addWidget(InvDetailGrid);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(range, 2);
    layout->addWidget(detail, 1);

    connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
    connect(btnOpen, &QToolButton::clicked, this, [this] { btnOpenClick(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(btnHelp, &QAbstractButton::clicked, this, [] { ShowWebHelp(HelpContext); });
    // While RefreshLists fills the grid, row changes are ignored; it calls the handler itself once
    // the former row is current again.
    connect(InvMasterGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_filling)
            InvMasterGridRowChanged();
    });
    connect(InvMasterGrid, &QTableView::doubleClicked, this, [this] { InvMasterGridDblClick(); });
    connect(InvDetailGrid, &QTableView::doubleClicked, this, [this] { InvDetailGridDblClick(); });

    move(0, 0);
    // Comes last because it fills both grids and sets the buttons, which must exist by then.
    OpenDataSets();
}

TfrmInvList::~TfrmInvList() = default;

bool TfrmInvList::event(QEvent* event)
{
    // The ranges are read again each time the window becomes active, but not when nobody is logged
    // on.
    if (event->type() == QEvent::WindowActivate && LoggedOn()) {
        OpenDataSets();
        InvMasterGrid->setFocus();
    }
    return QWidget::event(event);
}

void TfrmInvList::closeEvent(QCloseEvent* event)
{
    // These data sets belong to m_inv and outlive the window, so they are closed here by hand. The
    // casts give the list a common type.
    for (db::DataSet* dataSet : {static_cast<db::DataSet*>(m_inv.InvDetailTbl()), static_cast<db::DataSet*>(m_inv.InvMasterTbl()),
                                 static_cast<db::DataSet*>(m_inv.InvDetailSerialTbl()),
                                 static_cast<db::DataSet*>(m_inv.InvHstListTbl())})
        dataSet->Close();
    // The rows read go with the window.
    InvViewModel(InvMasterGrid)->Clear();
    InvViewModel(InvDetailGrid)->Clear();
    QWidget::closeEvent(event);
}

void TfrmInvList::OpenDataSets()
{
    if (!m_inv.InvMasterTbl()->Active())
        m_inv.InvMasterTbl()->Open();
    RefreshLists();
}

// Gives 0 when no row is current, because an invalid key converts to 0; btnDeleteClick stops on
// that value.
int TfrmInvList::CurrentMasterId() const
{
    return InvViewKey(InvMasterGrid, QStringLiteral("IvMasterID")).toInt();
}

void TfrmInvList::RefreshLists()
{
    // The key is taken before the rebuild, which discards the rows, and is used afterwards to find
    // the same range again.
    const QVariant current = InvViewKey(InvMasterGrid, QStringLiteral("IvMasterID"));
    // The data set keeps the current range's values for the buttons and the windows
    // opened from here; the grid reads the same ranges in the same order page by page.
    m_inv.InvMasterTbl()->Refresh();
    // Emptied with each refresh so that changed descriptions are read anew.
    m_descriptions.clear();
    m_filling = true;
    InvViewModel(InvMasterGrid)
        ->Rebuild(QStringLiteral("IvCompanyID = ?"), {ActiveCompanyId()},
                  QStringLiteral("IvCompanyID, IvTagType, IvSeries, IvMonth, IvSerialBeg"));
    InvSetCurrentRow(InvMasterGrid, QStringLiteral("IvMasterID"), current);
    m_filling = false;
    InvMasterGridRowChanged();
}

void TfrmInvList::InvMasterGridRowChanged()
{
    const QVariant key = InvViewKey(InvMasterGrid, QStringLiteral("IvMasterID"));
    // Moves the data set to the range selected in the grid. It must happen before SetButtons,
    // which reads the count and type from the data set's current row.
    if (key.isValid())
        m_inv.InvMasterTbl()->Locate(QStringLiteral("IvMasterID"), {key});
    RefreshItems();
    SetButtons();
}

void TfrmInvList::RefreshItems()
{
    const QVariant key = InvViewKey(InvMasterGrid, QStringLiteral("IvMasterID"));
    if (key.isValid())
        InvShowItems(InvDetailGrid, QStringLiteral("IvMasterID"), key.toInt());
    else
        InvViewModel(InvDetailGrid)->Clear();
}

void TfrmInvList::SetButtons()
{
    db::Table* masters = m_inv.InvMasterTbl();
    const bool any = InvViewModel(InvMasterGrid)->rowCount() > 0;
    // The fields are read only if the grid has rows. UR1D can be opened even with a count of 0,
    // while another type needs at least one item.
    const bool open = any
                      && (masters->FieldByName(QStringLiteral("IvCount"))->AsInteger() > 0
                          || masters->FieldByName(QStringLiteral("IvTagType"))->AsString() == QLatin1String("UR1D"));
    btnOpen->setEnabled(open);
    btnDelete->setEnabled(any);
}

void TfrmInvList::btnNewClick()
{
    TPasswordDlg root(this);
    root.setObjectName(QStringLiteral("RootDlg"));
    root.setWindowTitle(QStringLiteral("Password Entry"));
    if (root.exec() != QDialog::Accepted)
        return;
    // The dialog can save several entries before it closes, so it is given a callback that
    // refreshes the lists after each one.
    TfrmInvInput input(this, QLatin1Char('N'), CurrentMasterId(), prgInventory, [this] { RefreshLists(); });
    input.exec();
    RefreshLists();
}

void TfrmInvList::btnOpenClick()
{
    TfrmInvInput input(this, QLatin1Char('E'), CurrentMasterId(), prgInventory, [this] { RefreshLists(); });
    input.exec();
    RefreshLists();
}

void TfrmInvList::btnDeleteClick()
{
    const int masterId = CurrentMasterId();
    if (!masterId)
        return;
    db::Table* masters = m_inv.InvMasterTbl();
    const QString first = masters->FieldByName(QStringLiteral("IvSerialBeg"))->AsString();
    const int count = masters->FieldByName(QStringLiteral("IvCount"))->AsInteger();
    // A range without serials is described by its count alone. With serials 100 to 149 the text
    // reads "100 - 149 50 items."
    const QString items = first.isEmpty()
                              ? QStringLiteral("%1 items.").arg(count)
                              : QStringLiteral("%1 - %2 %3 items.")
                                    .arg(first, masters->FieldByName(QStringLiteral("IvSerialEnd"))->AsString())
                                    .arg(count);
    const QString question = QStringLiteral("About to delete\r\n") + masters->FieldByName(QStringLiteral("Description"))->AsString()
                             + QStringLiteral("\r\n") + items + QStringLiteral("\r\nOK to continue?");
    if (ConfirmDestructive(question) != mrYes)
        return;
    TInvRangeWork work(m_inv);
    // Tested after the clerk has confirmed and right before the deletion, so one item that is not
    // available keeps the whole range.
    if (!work.AllAvailable(masterId)) {
        ShowMessageOk(QStringLiteral("All items in range must be available."), mtInformation);
        return;
    }
    work.DeleteRange(masterId);
    RefreshLists();
}

void TfrmInvList::InvMasterGridDblClick()
{
    // Read from the data set, which InvMasterGridRowChanged has placed on the selected range.
    const QString type = m_inv.InvMasterTbl()->FieldByName(QStringLiteral("IvTagType"))->AsString();
    if (type == QLatin1String("UR1D") || type == QLatin1String("DEC")) {
        ShowMessageOk(QStringLiteral("Inventory location cannot be selected for registration certificate/DECAL."),
                      mtInformation);
        return;
    }
    // One location list at a time.
    if (QWidget* existing = window()->findChild<TfrmInvLocList*>())
        existing->close();
    InvShowChild(this, new TfrmInvLocList(CurrentMasterId(), this));
}

void TfrmInvList::InvDetailGridDblClick()
{
    const QVariant item = InvViewKey(InvDetailGrid, QStringLiteral("IvDetailID"));
    if (!item.isValid())
        return;
    TfrmInvDetail detail(this, item.toLongLong(), false, prgInventory);
    detail.exec();
    // The session may have ended while the detail dialog was open; the lists are then left alone.
    if (LoggedOn()) {
        InvDetailGrid->setFocus();
        RefreshLists();
    }
}
