/*
 * Shows the inquiry rows in a paged grid and turns clicks, keys and menu picks into calls on
 * m_list, which owns the view and does the work, while m_rows reads the rows that view describes.
 * Deleting, for example, first moves m_list to the grid's current row, then calls it, then lets
 * RefreshGrid rebuild the rows and set the buttons. The status sink given to the shared inquiry
 * module points into this window, so CloseList must run before the window is gone; closeEvent and
 * the destructor both call it.
 */
#include "TFrmKelbInquiry.h"

#include "session/InquirySession.h"
#include "InquiryWindowParts.h"
#include "TdmKelbData.h"

#include "InquiryDataHelpers.h"
#include "crypto/TEncTable.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/PagedListModel.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ChildForms.h"
#include "ui/Hints.h"
#include "ui/MarkedRowDelegate.h"
#include "ui/WebHelp.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// m_list is built from this in the initializer list, so without the module the window fails before
// its widgets are made.
TdmKelbData& InquiryModule()
{
    if (!dmKelbData)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The inquiry module is not made."));
    return *dmKelbData;
}

} // namespace

TFrmKelbInquiry::TFrmKelbInquiry(QWidget* parent) : QWidget(parent), m_list(InquiryModule())
{
    setObjectName(QStringLiteral("FrmKelbInquiry"));
    setWindowTitle(QStringLiteral("Inquiry Selection"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* tools = new QToolBar(this);
    btnNew = InquiryToolButton(tools, "btnNew", QStringLiteral("&New"), QStringLiteral("New|Enter new inquiry request"));
    btnOpen = InquiryToolButton(tools, "btnOpen", QStringLiteral("Op&en"), QStringLiteral("Open|Open inquiry request"));
    btnTransmit = InquiryToolButton(tools, "btnTransmit", QStringLiteral("&Transmit"),
                                    QStringLiteral("Transmit|Transmit inquiries to RMV"));
    btnDelete = InquiryToolButton(tools, "btnDelete", QStringLiteral("&Delete"),
                                  QStringLiteral("Delete|Delete a selected record from inquiry request grid"));
    btnPrint = InquiryToolButton(tools, "btnPrint", QStringLiteral("&Print"),
                                 QStringLiteral("Reprint|Reprint previously printed inquiry"));
    btnExit = InquiryToolButton(tools, "btnExit", QStringLiteral("E&xit"), QStringLiteral("Exit|Save and close window"));
    btnHelp = InquiryToolButton(tools, "btnHelp", QStringLiteral("&Help"), QStringLiteral("Help|Access help system"));

    auto* options = new QGroupBox(QStringLiteral(" Options "), this);
    cbIncludePrintedInquiry = new QCheckBox(QStringLiteral("Display Printed Inquiries"), options);
    cbIncludePrintedInquiry->setObjectName(QStringLiteral("cbIncludePrintedInquiry"));
    KeepHint(cbIncludePrintedInquiry, QStringLiteral("|Display all previously printed inquiries"));
    cbPreviewReports = new QCheckBox(QStringLiteral("Preview Report"), options);
    cbPreviewReports->setObjectName(QStringLiteral("cbPreviewReports"));
    KeepHint(cbPreviewReports, QStringLiteral("|Preview report before printing"));
    auto* optionsLayout = new QHBoxLayout(options);
    optionsLayout->addWidget(cbIncludePrintedInquiry);
    optionsLayout->addWidget(cbPreviewReports);

    grpInqResult = new QGroupBox(QStringLiteral(" Inquiry Result "), this);
    grpInqResult->setObjectName(QStringLiteral("grpInqResult"));
    dgInquiries = new QTableView(grpInqResult);
    dgInquiries->setObjectName(QStringLiteral("dgInquiries"));
    KeepHint(dgInquiries, QStringLiteral("|Double click an item to select it for transmitting"));
    // Cuts the padding around stored texts; the second argument is not needed.
    const auto trimmed = [](const QVariant& value, int) { return value.toString().trimmed(); };
    // Each column names its title, its field and how the value is shown. InqID loses its first
    // four characters and shows up to 30 of the rest, so ABCD12345 appears as 12345. The two
    // fields after the columns are not shown; they are there because RowLook reads them for the
    // mark.
    m_rows = new db::PagedListModel(
        InquiryModule().KelbInquiryTbl()->SharedDatabase(), QStringLiteral("KelbInquiry"),
        {{QStringLiteral("Control"), QStringLiteral("ControlNbr"), trimmed},
         {QStringLiteral("Inquiry"), QStringLiteral("InqID"),
          [](const QVariant& value, int) { return value.toString().trimmed().mid(4, 30); }},
         {QStringLiteral("Type"), QStringLiteral("DisplayType"), trimmed},
         {QStringLiteral("User ID"), QStringLiteral("UserID"), trimmed},
         {QStringLiteral("Record Found  "), QStringLiteral("InqRecordPrinted"), trimmed}},
        {QStringLiteral("InqRecordSelected"), QStringLiteral("MachineCode")}, dgInquiries);
    // The model asks RowLook for each row's appearance, so a changed mark shows once the rows are
    // read again.
    m_rows->SetRowLook([this](int row, int role) { return RowLook(row, role); });
    dgInquiries->setModel(m_rows);
    // Marked rows on aqua, in red type when highlighted.
    dgInquiries->setItemDelegate(new TMarkedRowDelegate(Qt::red, dgInquiries));
    // Each column as wide as its widest text (of the rows in sight) or title; the last
    // takes the rest.
    dgInquiries->horizontalHeader()->setResizeContentsPrecision(0);
    dgInquiries->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    dgInquiries->horizontalHeader()->setStretchLastSection(true);
    dgInquiries->verticalHeader()->hide();
    dgInquiries->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dgInquiries->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgInquiries->setSelectionMode(QAbstractItemView::SingleSelection);
    dgInquiries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Needed for Space, which eventFilter turns into marking a row.
    dgInquiries->installEventFilter(this);
    auto* gridLayout = new QVBoxLayout(grpInqResult);
    gridLayout->addWidget(dgInquiries);

    auto* popup = new QMenu(dgInquiries);
    popup->setObjectName(QStringLiteral("pmGridMenu"));
    popup->addAction(QStringLiteral("&Open"));
    popup->addAction(QStringLiteral("&Delete"));
    QMenu* sort = popup->addMenu(QStringLiteral("Sort By"));
    smByInquiry = sort->addAction(QStringLiteral("By  &Type/Inquiry"));
    smByInquiry->setObjectName(QStringLiteral("smByInquiry"));
    smByControl = sort->addAction(QStringLiteral("By &Control"));
    smByControl->setObjectName(QStringLiteral("smByControl"));
    smByInquiry->setCheckable(true);
    smByControl->setCheckable(true);
    // The first order is by control number, and the tick has to agree with it.
    smByControl->setChecked(true);
    dgInquiries->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dgInquiries, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(dgInquiries->viewport()->mapToGlobal(at)); });

    Status = new QStatusBar(this);
    Status->setObjectName(QStringLiteral("Status"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(options);
    layout->addWidget(grpInqResult);
    layout->addWidget(Status);
    resize(640, 460);
    ApplyHints(this, Global ? Global->GetShowHints() : true);

    connect(btnNew, &QToolButton::clicked, this, [this] {
        // The flag goes before ShowInput, because the input window reads it while it is being
        // built.
        InquirySession().inputIsNew = true;
        ShowInput();
    });
    connect(btnOpen, &QToolButton::clicked, this, [this] {
        // An empty list has no row to open, and without this check the input window would be asked
        // for with no current inquiry.
        if (m_list.RowCount() == 0)
            return;
        // The input window loads the current inquiry, so m_list has to stand on the clerk's row
        // before it opens.
        GoToGridRow();
        InquirySession().inputIsNew = false;
        ShowInput();
    });
    connect(btnTransmit, &QToolButton::clicked, this, [this] {
        // The grid's row is not handed over here or for Print: both work on marked rows, not on
        // the one under the cursor. The grid is rebuilt afterwards as the run can change which
        // rows the view holds.
        m_list.Transmit(cbPreviewReports->isChecked());
        RefreshGrid();
    });
    connect(btnDelete, &QToolButton::clicked, this, [this] {
        // Moving first makes sure the row deleted is the one highlighted, not one m_list stood on
        // earlier.
        GoToGridRow();
        m_list.DeleteCurrent();
        RefreshGrid();
    });
    connect(btnPrint, &QToolButton::clicked, this, [this] {
        m_list.Reprint(cbPreviewReports->isChecked());
        RefreshGrid();
    });
    // Exit takes the same way as the window's close button, through closeEvent and CloseList.
    connect(btnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(btnHelp, &QToolButton::clicked, this, [] { ShowWebHelp(); });
    connect(cbIncludePrintedInquiry, &QCheckBox::toggled, this, [this](bool printed) {
        // The filter is changed before the rebuild, since RefreshGrid takes its condition from
        // m_list.
        m_list.Refilter(printed);
        RefreshGrid();
    });
    // A click makes a row the row in hand; a double click marks or unmarks it.
    connect(dgInquiries, &QTableView::doubleClicked, this, [this] { DbgInquirysDblClick(); });
    connect(smByInquiry, &QAction::triggered, this, [this] {
        m_list.SortByInquiry(true);
        // Picking an entry that is already ticked would untick it, so both ticks are set outright.
        // setChecked does not fire triggered, so this does not loop.
        smByInquiry->setChecked(true);
        smByControl->setChecked(false);
        RefreshGrid();
    });
    connect(smByControl, &QAction::triggered, this, [this] {
        m_list.SortByInquiry(false);
        smByInquiry->setChecked(false);
        smByControl->setChecked(true);
        RefreshGrid();
    });

    // The list must be open before RefreshGrid at the end asks it for its view, its count and its
    // buttons.
    m_list.Open();
    // The run's progress shows in this window's status bar while it is open; painted at
    // once, as the run holds the event loop while it decodes and prints.
    InquiryModule().SetStatusSink([this](const QString& text) {
        Status->showMessage(text);
        Status->repaint();
    });
    RefreshGrid();
}

TFrmKelbInquiry::~TFrmKelbInquiry()
{
    // Covers a window destroyed without a close event; after a normal close m_closed makes this do
    // nothing. m_rows is still alive here, as child objects are deleted only after this body has
    // run.
    CloseList();
}

void TFrmKelbInquiry::closeEvent(QCloseEvent* event)
{
    CloseList();
    QWidget::closeEvent(event);
}

void TFrmKelbInquiry::CloseList()
{
    // With the inquiry module already gone nothing is released, since m_list was built on it.
    if (m_closed || !dmKelbData)
        return;
    m_closed = true;
    // The sink holds a pointer to this window; left in place, the next status text would be
    // written into a deleted object.
    dmKelbData->SetStatusSink(nullptr);
    m_list.Close();
    // The rows read go with the list.
    m_rows->Clear();
}

void TFrmKelbInquiry::RefreshGrid()
{
    // The clerk stays on the row he was on (by its identity), else at its place.
    const int current = qMax(0, dgInquiries->currentIndex().row());
    // The identity has to be read before the rebuild, after which the same row number may hold
    // another inquiry. With no current row, -1 becomes row 0.
    const qint64 currentRow = m_rows->RowId(current);
    if (!m_closed) {
        // The grid reads the view's rows in the view's order, a page at a time.
        QVariantList values;
        // ViewWhere returns the condition and fills values with what goes into it, so the two must
        // be passed on together.
        const QString where = m_list.ViewWhere(values);
        m_rows->Rebuild(where, values, m_list.ViewOrder());
    } else {
        // After CloseList the view is no longer asked for; a late refresh only leaves the grid
        // empty.
        m_rows->Clear();
    }
    const int row = m_rows->RowToKeep(currentRow, current);
    // A negative row means there is nothing to stand on, and the grid is left without a current
    // row.
    if (row >= 0)
        dgInquiries->setCurrentIndex(m_rows->index(row, 0));
    grpInqResult->setTitle(QStringLiteral(" Inquiry Request [ ") + QString::number(m_list.RowCount())
                           + QStringLiteral(" ] "));
    UpdateToolbarItems();
}

QVariant TFrmKelbInquiry::RowLook(int row, int role) const
{
    // Only the background is decided here; an empty value leaves the other roles to the model.
    if (role != Qt::BackgroundRole)
        return QVariant();
    // As the inquiry module tells a row this station marked.
    const bool marked = InquirySession().nameInquiryMode != QLatin1String("Y") && m_rows->Value(row, QStringLiteral("InqRecordSelected")).toBool()
                        && m_rows->Value(row, QStringLiteral("MachineCode")).toString().trimmed() == inquiry::detail::MachineCode();
    // A row marked at another station carries a different machine code and looks unmarked here.
    // With nameInquiryMode at Y no row is shown as marked.
    if (!marked)
        return QVariant();
    return QBrush(Qt::cyan);
}

void TFrmKelbInquiry::UpdateToolbarItems()
{
    // The rules decide which buttons apply, so this has to run after each change to the rows or
    // marks, or the buttons would show an earlier state.
    const TInquiryButtons buttons = m_list.Buttons();
    btnOpen->setEnabled(buttons.open);
    btnTransmit->setEnabled(buttons.transmit);
    btnDelete->setEnabled(buttons.del);
    btnPrint->setEnabled(buttons.print);
}

void TFrmKelbInquiry::GoToGridRow()
{
    // The grid and m_list each keep a current row, and this carries the grid's over by row
    // identity, not by position. With nothing selected the first row is taken.
    m_list.SetCurrent(m_rows->RowId(qMax(0, dgInquiries->currentIndex().row())));
}

void TFrmKelbInquiry::DbgInquirysDblClick()
{
    // Guards Space as well as the double click, as both end here.
    if (m_list.RowCount() == 0)
        return;
    GoToGridRow();
    m_list.ToggleMark();
    // The rows stay where they are (a rebuilt grid would lose the click under way): the
    // marked row is painted again and the buttons follow the count.
    m_rows->Reread();
    UpdateToolbarItems();
}

bool TFrmKelbInquiry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dgInquiries && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // Marks the row and steps down, so holding Space marks a run of rows. In a grid of three,
        // Space on row 1 moves to row 2, and on row 2 it stays, as 2 + 1 is not below 3. With no
        // current row, -1, row 0 is marked and becomes current.
        const int row = dgInquiries->currentIndex().row();
        DbgInquirysDblClick();
        if (row + 1 < m_rows->rowCount())
            dgInquiries->setCurrentIndex(m_rows->index(row + 1, 0));
        // The key is used up, so the table does not also apply its own handling of Space.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmKelbInquiry::ShowInput()
{
    QWidget* input = ChildForms().ShowChildForm(QStringLiteral("TFrmInquiryInput"));
    // No window means nothing to wait for, and connecting to null must be avoided.
    if (!input)
        return;
    // The list shows what the input saved once it closes.
    connect(input, &QObject::destroyed, this, [this] {
        // Filtering again with the present setting keeps the clerk's choice about printed rows
        // while taking in what was saved. As this window is the connection's context, the call is
        // dropped if the list is destroyed first.
        m_list.Refilter(m_list.ShowsPrinted());
        RefreshGrid();
    });
}

bool TFrmKelbInquiry::TransmitVehicleInquiry(const QString& control, const QString& value, VehicleInquiryKind kind)
{
    bool found = false;
    try {
        // The result is kept in a local, as close() shuts m_list down.
        found = m_list.TransmitVehicleInquiry(control, value, kind, cbPreviewReports->isChecked());
    } catch (...) {
        // The window closes after a failure too, so the calling dialog is not left with an open
        // list, and the exception then goes on to that caller.
        close();
        throw;
    }
    // Closing only schedules the deletion, so returning from this method of the closed window is
    // still valid; the caller should not use the window afterwards.
    close();
    return found;
}
