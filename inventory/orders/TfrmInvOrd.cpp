/*
 * Runs the inventory order window, which switches between building an open order and receiving
 * sent ones. Orders, lines and the ship-to address are read and stored through m_order, while
 * m_manager does the exchanges with the RMV. The current row of the order grid drives the rest:
 * its status decides which actions work, and its lines are loaded below it. m_lineState tells
 * whether an order line is being browsed, inserted or edited, and m_shipEditing and m_loadingShip
 * do the like for the address. After a change the grids are reloaded from m_order, so they hold
 * copies and not the data itself.
 */
#include "TfrmInvOrd.h"

#include "TInvOrderReceipt.h"
#include "TdmPELLOXInv.h"
#include "TfrmConfirmPOReceipt.h"

#include "components/TDBComboBox.h"
#include "components/ZipCodeCombos.h"
#include "data/TdmPELLOXTbls.h"
#include "env/TKELBApplication.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "strings/StringResources.h"
#include "ui/Hints.h"
#include "ui/MessageBoxes.h"
#include "ui/PromptService.h"
#include "ui/TextRowsModel.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A read-only grid over rows of texts, one row selected at a time.
QTableView* Grid(QWidget* owner, const char* name, const QStringList& titles)
{
    auto* grid = new QTableView(owner);
    grid->setObjectName(QLatin1String(name));
    // Rows() casts the model back to TextRowsModel, so a grid used with it must keep the model set
    // here.
    grid->setModel(new TextRowsModel(titles, grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // A column is as wide as its caption and texts, the last one takes the rest.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// The upper-casing hangs on textEdited, which only typing emits. Its own setText therefore does
// not call it again, and texts set by the program keep their case.
QLineEdit* Edit(QWidget* owner, const char* name, int length, bool upper = true)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(length);
    if (upper)
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            // setText sends the cursor to the end, so its place is kept: a "b" typed between "A"
            // and "C" leaves the cursor at 2, before the "C".
            const int at = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(at);
        });
    return edit;
}

TextRowsModel& Rows(const QTableView* grid)
{
    return *static_cast<TextRowsModel*>(grid->model());
}

// Gives -1 when the grid has no current row; callers test for that or look up a row that does not
// exist.
int CurrentRow(const QTableView* grid)
{
    return grid->currentIndex().row();
}

// A negative row leaves the grid without a current row.
void SetCurrentRow(QTableView* grid, int row)
{
    grid->setCurrentIndex(row < 0 ? QModelIndex() : grid->model()->index(row, 0));
}

// The description of an inventory type among the choices; empty when it is none of them.
QString TypeShown(const QList<TInvOrderChoice>& types, const QString& code)
{
    // The loop runs to the end, so if a code occurred twice the last description would be shown.
    QString shown;
    for (const TInvOrderChoice& type : types)
        if (type.value == code)
            shown = type.display;
    return shown;
}

QString DateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QToolButton* ActionButton(QWidget* owner, QAction* action)
{
    auto* button = new QToolButton(owner);
    // The button takes its caption, enabled state and click from the action, so the enabling rules
    // below deal with actions only.
    button->setDefaultAction(action);
    // The first three letters, "act", give way to "btn": actSaveDetail makes btnSaveDetail.
    button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
    return button;
}

// A scroll area that asks for the whole of its contents: it scrolls only when the window
// cannot give that room.
class ContentsScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        // The frame is drawn on both sides, so a frame of 1 adds 2 to the width and to the height.
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

} // namespace

TfrmInvOrd::TfrmInvOrd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmInvOrd"));
    setWindowTitle(QStringLiteral("Inventory Order"));
    // Without an application object the station code stays empty.
    m_manager.StationCode = KELBApplication ? KELBApplication->MachineCode() : QString();
    // The controls come first, because both loads below write into them. The ship-to address is
    // ensured before it is read.
    BuildControls();
    m_order.EnsureShipAddress(false);
    LoadShipAddress();
    KELBToolBtnViewClick();
}

TfrmInvOrd::~TfrmInvOrd() = default;

QAction* TfrmInvOrd::MakeAction(const char* name, const QString& caption, void (TfrmInvOrd::*slot)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    // The slot is a member pointer called on this window. Having the window as context ends the
    // connection when the window goes.
    connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    return action;
}

void TfrmInvOrd::BuildControls()
{
    // The order counts: the bars and boxes use the actions, both boxes are children of the
    // pnlDetail that BuildOrderGrids makes, and the layout needs all of them. SetShipEditing comes
    // last and starts the address with Save and Cancel disabled.
    BuildActions();
    BuildToolBars();
    BuildOrderGrids();
    BuildOrderLineBox();
    BuildShipAddressBox();
    LayOutWindow();
    SetShipEditing(false);
}

void TfrmInvOrd::BuildActions()
{
    actNewOrder = MakeAction("actNewOrder", QStringLiteral("Create"), &TfrmInvOrd::actNewOrderExecute);
    // The doubled ampersand shows as a single one; a lone ampersand would mark a shortcut key.
    actViewOrders = MakeAction("actViewOrders", QStringLiteral("View && Receive"), &TfrmInvOrd::KELBToolBtnViewClick);
    actExit = MakeAction("actExit", QStringLiteral("Exit"), &TfrmInvOrd::actExitExecute);
    actExit->setToolTip(QStringLiteral("Exit Inventory Order screen"));
    actAddDetail = MakeAction("actAddDetail", QStringLiteral("New"), &TfrmInvOrd::actAddDetailExecute);
    actSaveDetail = MakeAction("actSaveDetail", QStringLiteral("Save"), &TfrmInvOrd::actSaveDetailExecute);
    actCancelDetail = MakeAction("actCancelDetail", QStringLiteral("Cancel"), &TfrmInvOrd::actCancelDetailExecute);
    actDeleteDetail = MakeAction("actDeleteDetail", QStringLiteral("Delete"), &TfrmInvOrd::actDeleteDetailExecute);
    actSumitOrder = MakeAction("actSumitOrder", QStringLiteral("Send"), &TfrmInvOrd::actSumitOrderExecute);
    actReceiveOrder = MakeAction("actReceiveOrder", QStringLiteral("Receive"), &TfrmInvOrd::actReceiveOrderExecute);
    actAddressReset = MakeAction("actAddressReset", QStringLiteral("Reset Address"), &TfrmInvOrd::actAddressResetExecute);
    actAddressSave = MakeAction("actAddressSave", QStringLiteral("Save"), &TfrmInvOrd::actAddressSaveExecute);
    actAddressCancel = MakeAction("actAddressCancel", QStringLiteral("Cancel"), &TfrmInvOrd::actAddressCancelExecute);
}

// The main bar (Create, View & Receive, Exit) and the bars of sending and receiving.
void TfrmInvOrd::BuildToolBars()
{
    ToolBarMain = new QToolBar(this);
    ToolBarMain->setObjectName(QStringLiteral("ToolBarMain"));
    QToolButton* create = ActionButton(ToolBarMain, actNewOrder);
    // Replaces the name btnNewOrder that ActionButton derives from the action.
    create->setObjectName(QStringLiteral("KELBToolBtnCreate"));
    ToolBarMain->addWidget(create);
    QToolButton* view = ActionButton(ToolBarMain, actViewOrders);
    view->setObjectName(QStringLiteral("KELBToolBtnView"));
    ToolBarMain->addWidget(view);
    QToolButton* exit = ActionButton(ToolBarMain, actExit);
    SetHint(exit, QStringLiteral("Exit|Exit Inventory Order screen"));
    ToolBarMain->addWidget(exit);

    ToolBarCreate = new QToolBar(this);
    ToolBarCreate->setObjectName(QStringLiteral("ToolBarCreate"));
    ToolBarCreate->addAction(actSumitOrder);
    ToolBarReceive = new QToolBar(this);
    ToolBarReceive->setObjectName(QStringLiteral("ToolBarReceive"));
    ToolBarReceive->addAction(actReceiveOrder);
}

// The orders above, the lines of the current order in the detail panel below.
void TfrmInvOrd::BuildOrderGrids()
{
    gridInvMaster = Grid(this, "gridInvMaster",
                         {QStringLiteral("RMV Inventory Order"), QStringLiteral("Order Date"), QStringLiteral("Status"),
                          QStringLiteral("Received Date"), QStringLiteral("PO Number")});
    // The PO number is still filled in by LoadOrders, only not shown.
    gridInvMaster->setColumnHidden(4, true);
    // The selection model belongs to the model set in Grid(). Giving the grid another model would
    // replace it and lose this connection, and with it the refresh of lines and actions.
    connect(gridInvMaster->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { srcOrderMasterDataChange(); });

    pnlDetail = new QWidget(this);
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    gridDetail = Grid(pnlDetail, "gridDetail",
                      {QStringLiteral("Inventory Type"), QStringLiteral("Series"), QStringLiteral("Units Ordered"),
                       QStringLiteral("Total Count"), QStringLiteral("Month")});
    gridDetail->setColumnHidden(4, true);
    connect(gridDetail, &QTableView::doubleClicked, this, [this] { gridDetailDblClick(); });
    prgReceive = new QProgressBar(pnlDetail);
    prgReceive->setObjectName(QStringLiteral("prgReceive"));
    prgReceive->hide();
}

// The box of one order line: type, series, units and the count they make.
void TfrmInvOrd::BuildOrderLineBox()
{
    gbOrderDetail = new QGroupBox(pnlDetail);
    gbOrderDetail->setObjectName(QStringLiteral("gbOrderDetail"));
    dblIvTagType = new QComboBox(gbOrderDetail);
    dblIvTagType->setObjectName(QStringLiteral("dblIvTagType"));
    // These choices follow SleevesOnly(), while the grids name types from TypeList(false), so the
    // two lists can differ. The type code travels as item data and is what gets stored; the
    // description is only shown.
    for (const TInvOrderChoice& type : m_order.TypeList(m_order.SleevesOnly()))
        dblIvTagType->addItem(type.display, type.value);
    // The first item added to an empty box becomes current, so the choice is cleared again. This
    // is done before the connect, since dblIvTagTypeChange uses labels and fields that are created
    // further down.
    dblIvTagType->setCurrentIndex(-1);
    connect(dblIvTagType, &QComboBox::currentIndexChanged, this, [this] { dblIvTagTypeChange(); });
    dbcSeries = new QComboBox(gbOrderDetail);
    dbcSeries->setObjectName(QStringLiteral("dbcSeries"));
    for (const TInvOrderChoice& year : TInvOrder::DecalSeriesList(Clock::Today()))
        dbcSeries->addItem(year.display, year.value);
    dbcSeries->setCurrentIndex(-1);
    dbcSeries->setEnabled(false);
    dbeUnitCount = Edit(gbOrderDetail, "dbeUnitCount", 11, false);
    // Digits only, and an empty text is let through; LineError judges the text when the line is
    // saved.
    dbeUnitCount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), dbeUnitCount));
    // textChanged also fires when ShowLine fills the field, so the total follows both typing and
    // loading.
    connect(dbeUnitCount, &QLineEdit::textChanged, this, [this] { ComputeTotal(); });
    lblUnitCount = new QLabel(QStringLiteral("0"), gbOrderDetail);
    lblUnitCount->setObjectName(QStringLiteral("lblUnitCount"));
    lblUnitType = new QLabel(QStringLiteral("Box"), gbOrderDetail);
    lblUnitType->setObjectName(QStringLiteral("lblUnitType"));
    dbeTotalCount = Edit(gbOrderDetail, "dbeTotalCount", 11, false);
    // The total is derived by ComputeTotal and never typed in.
    dbeTotalCount->setEnabled(false);
    auto* lineForm = new QFormLayout;
    lineForm->addRow(QStringLiteral("Type"), dblIvTagType);
    lineForm->addRow(QStringLiteral("Series"), dbcSeries);
    lineForm->addRow(QStringLiteral("Number of Units"), dbeUnitCount);
    lineForm->addRow(QStringLiteral("Quantity per Unit"), lblUnitCount);
    lineForm->addRow(QStringLiteral("Unit Type"), lblUnitType);
    lineForm->addRow(QStringLiteral("Count"), dbeTotalCount);
    auto* lineButtons = new QHBoxLayout;
    for (QAction* action : {actAddDetail, actDeleteDetail, actCancelDetail, actSaveDetail})
        lineButtons->addWidget(ActionButton(gbOrderDetail, action));
    auto* lineBox = new QVBoxLayout(gbOrderDetail);
    lineBox->addLayout(lineForm);
    lineBox->addLayout(lineButtons);
}

// The ship-to box: its show/hide button over the pane of the address fields.
void TfrmInvOrd::BuildShipAddressBox()
{
    gbShipAddress = new QGroupBox(pnlDetail);
    gbShipAddress->setObjectName(QStringLiteral("gbShipAddress"));
    sbShowHideAddress = new QPushButton(QStringLiteral("       Show Shipping Address "), gbShipAddress);
    sbShowHideAddress->setObjectName(QStringLiteral("sbShowHideAddress"));
    connect(sbShowHideAddress, &QPushButton::clicked, this, [this] { sbShowHideAddressClick(); });
    // Creates the address edits and boxes that the form below lays out, so it has to run before
    // the rows are added.
    BuildShipAddressFields();
    // The fields sit in a pane of their own that the show/hide button shows whole or not
    // at all: the box takes the room its fields need at every size of the window.
    pnlShipFields = new QWidget(gbShipAddress);
    pnlShipFields->setObjectName(QStringLiteral("pnlShipFields"));
    auto* shipForm = new QFormLayout;
    shipForm->addRow(QStringLiteral("Last Name"), dbeLastName);
    shipForm->addRow(QStringLiteral("First Name"), dbeFirstName);
    shipForm->addRow(QStringLiteral("Address 1"), dbeAddress1);
    shipForm->addRow(QStringLiteral("Address 2"), dbeAddress2);
    shipForm->addRow(QStringLiteral("Phone Number"), dbePhone);
    shipForm->addRow(QStringLiteral("Zip Code"), dblcbZip);
    shipForm->addRow(QStringLiteral("City"), dblcbCity);
    shipForm->addRow(QStringLiteral("State"), dblcbState);
    shipForm->addRow(QStringLiteral("Email Address"), dbeEmail);
    auto* shipButtons = new QHBoxLayout;
    for (QAction* action : {actAddressReset, actAddressSave, actAddressCancel})
        shipButtons->addWidget(ActionButton(pnlShipFields, action));
    shipButtons->addStretch();
    auto* fieldsBox = new QVBoxLayout(pnlShipFields);
    fieldsBox->setContentsMargins(0, 0, 0, 0);
    // The fields were made as children of gbShipAddress. Joining the pane's layout makes them
    // children of the pane, and so hiding the pane hides them all.
    fieldsBox->addLayout(shipForm);
    fieldsBox->addLayout(shipButtons);
    // Starts hidden, to match the "Show" caption the button was created with.
    pnlShipFields->hide();
    auto* shipBox = new QVBoxLayout(gbShipAddress);
    shipBox->addWidget(sbShowHideAddress, 0, Qt::AlignLeft);
    shipBox->addWidget(pnlShipFields);
}

// The ship-to address fields; an edit by the clerk puts the address in editing.
void TfrmInvOrd::BuildShipAddressFields()
{
    dbeLastName = Edit(gbShipAddress, "dbeLastName", 30);
    dbeFirstName = Edit(gbShipAddress, "dbeFirstName", 30);
    dbeAddress1 = Edit(gbShipAddress, "dbeAddress1", 30);
    dbeAddress2 = Edit(gbShipAddress, "dbeAddress2", 30);
    dbePhone = Edit(gbShipAddress, "dbePhone", 10, false);
    dbePhone->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), dbePhone));
    dblcbZip = Edit(gbShipAddress, "dblcbZip", 12, false);
    dblcbCity = new TDBComboBox(gbShipAddress);
    dblcbCity->setObjectName(QStringLiteral("dblcbCity"));
    dblcbCity->setEditable(true);
    dblcbState = new TDBComboBox(gbShipAddress);
    dblcbState->setObjectName(QStringLiteral("dblcbState"));
    dblcbState->setEditable(true);
    // If the string library is not loaded the state list stays empty, and a state can still be
    // typed because the box is editable.
    if (CommonStringLibrary().IsLoaded()) {
        QStringList states;
        LoadCodeListResource(CommonStringLibrary(), QStringLiteral("STATESTBL"), QString::fromLatin1(kStringListType), false,
                             false, QChar(u','), states);
        states.sort();
        // Only the part before the first tab is offered: an entry "AB", tab, "Name" gives "AB". An
        // entry without a tab is taken whole.
        for (const QString& state : states)
            dblcbState->AddItem(state.section(QLatin1Char('\t'), 0, 0));
    }
    dbeEmail = Edit(gbShipAddress, "dbeEmail", 50);
    // The filter refuses keys in the email field and checks the email and zip fields when the
    // focus leaves them.
    dbeEmail->installEventFilter(this);
    dblcbZip->installEventFilter(this);
    // textEdited comes from typing alone, so LoadShipAddress can fill these fields without marking
    // the address as changed.
    for (QLineEdit* edit : {dbeLastName, dbeFirstName, dbeAddress1, dbeAddress2, dbePhone, dblcbZip, dbeEmail})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetShipEditing(true); });
    // currentTextChanged also fires when the program sets the text, unlike textEdited above.
    // m_loadingShip tells the two cases apart.
    for (QComboBox* combo : {static_cast<QComboBox*>(dblcbCity), static_cast<QComboBox*>(dblcbState)})
        connect(combo, &QComboBox::currentTextChanged, this, [this] {
            if (!m_loadingShip)
                SetShipEditing(true);
        });
}

void TfrmInvOrd::LayOutWindow()
{
    // The line box and the ship-to box side by side under the lines; a window too small
    // for their fields scrolls them instead of squeezing them.
    auto* boxes = new QWidget;
    boxes->setObjectName(QStringLiteral("pnlDetailBoxes"));
    auto* boxesLayout = new QHBoxLayout(boxes);
    boxesLayout->setContentsMargins(0, 0, 0, 0);
    boxesLayout->addWidget(gbOrderDetail, 0, Qt::AlignTop);
    boxesLayout->addWidget(gbShipAddress, 0, Qt::AlignTop);
    boxesLayout->addStretch();
    auto* boxesScroll = new ContentsScrollArea(pnlDetail);
    boxesScroll->setObjectName(QStringLiteral("sbxDetailBoxes"));
    boxesScroll->setFrameShape(QFrame::NoFrame);
    boxesScroll->setWidgetResizable(true);
    // The boxes were created without a parent; the scroll area takes ownership of them here.
    boxesScroll->setWidget(boxes);

    auto* detailLayout = new QVBoxLayout(pnlDetail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(gridDetail, 1);
    detailLayout->addWidget(prgReceive);
    detailLayout->addWidget(boxesScroll);

    auto* bars = new QHBoxLayout;
    bars->addWidget(ToolBarMain);
    bars->addWidget(ToolBarCreate);
    bars->addWidget(ToolBarReceive);
    bars->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bars);
    layout->addWidget(gridInvMaster, 1);
    layout->addWidget(pnlDetail, 2);
}

void TfrmInvOrd::showEvent(QShowEvent* event)
{
    // A show event also comes when a hidden window is shown again. m_shown limits the switch to
    // the sent orders to the first time, so a later show keeps the view and any line being
    // entered.
    QWidget::showEvent(event);
    // Opened, the window shows the sent orders.
    if (!m_shown) {
        m_shown = true;
        KELBToolBtnViewClick();
    }
}

bool TfrmInvOrd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbeEmail && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys such as Shift or the arrows carry no text and pass. A refused character is
        // swallowed by returning true, so it never reaches the field.
        if (text.size() == 1 && TInvOrder::EmailKeyRefused(text.at(0))) {
            Prompts().Beep();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a real move of the focus inside the window checks the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == dbeEmail)
                ValidateEmailAddress();
            else if (watched == dblcbZip)
                dblcbZipExit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

int TfrmInvOrd::CurrentOrderId() const
{
    // Value() reads the values LoadOrders keeps beside the shown texts: the order id first, the
    // status second. With no order to read from, the id comes out as 0.
    return Rows(gridInvMaster).Value(CurrentRow(gridInvMaster)).toInt();
}

QString TfrmInvOrd::CurrentStatus() const
{
    // This is the status code as stored, not the text of the Status column; the enabling rules
    // compare against it.
    return Rows(gridInvMaster).Value(CurrentRow(gridInvMaster), 1).toString();
}

// --- the two views ---------------------------------------------------------------------------

void TfrmInvOrd::LoadOrders(bool sent, int select)
{
    const QList<TInvOrderRow> orders = m_order.Orders(sent);
    // Replacing the rows and setting the current one would otherwise run srcOrderMasterDataChange
    // along the way, on a half-loaded grid. It is called once at the end instead.
    const QSignalBlocker block(gridInvMaster->selectionModel());
    QList<TextRowsModel::Row> rows;
    // The first order is current unless the wanted one is found. With orders 7, 9 and 12, select 9
    // gives row 1 and select 99 gives row 0; an empty list gives -1.
    int current = orders.isEmpty() ? -1 : 0;
    for (int i = 0; i < orders.size(); ++i) {
        const TInvOrderRow& order = orders.at(i);
        // The texts are what the grid shows; the second list holds the id and the status code for
        // CurrentOrderId and CurrentStatus.
        rows.append({{order.rmvOrderId, DateText(order.orderDate), TInvOrder::StatusText(order.status),
                      DateText(order.receiveDate), order.poNumber},
                     {order.orderId, order.status}});
        if (order.orderId == select)
            current = i;
    }
    Rows(gridInvMaster).SetRows(std::move(rows));
    SetCurrentRow(gridInvMaster, current);
    // Called even when the same order stays current, since its status or lines may have changed
    // since the last load.
    srcOrderMasterDataChange();
}

void TfrmInvOrd::actNewOrderExecute()
{
    // A line still being entered is saved while its own order is current, because the save takes
    // the order id from the grid.
    if (m_lineState != LineState::Browse)
        actSaveDetailExecute();
    m_createView = true;
    ToolBarCreate->show();
    ToolBarReceive->hide();
    gridInvMaster->hide();
    pnlDetail->show();
    int orderId = 0;
    QString error;
    // orderId is filled in by reference and then picks the row to make current. On failure only
    // the error is shown and no line is started.
    if (!m_order.EnsureOpenOrder(orderId, error)) {
        ShowMessageOk(error, mtError);
        return;
    }
    // The order grid is hidden in this view, yet its current row still names the order that the
    // line actions and Send work on.
    LoadOrders(false, orderId);
    // The clerk can type the first line at once. This does nothing unless the loaded order may
    // still be changed.
    actAddDetailExecute();
}

void TfrmInvOrd::KELBToolBtnViewClick()
{
    m_createView = false;
    // Switching to this view drops an unfinished line; it is not saved first as in
    // actNewOrderExecute.
    m_lineState = LineState::Browse;
    ToolBarCreate->hide();
    ToolBarReceive->show();
    gridInvMaster->show();
    pnlDetail->show();
    // The current order stays current if it is among the sent ones; otherwise LoadOrders falls
    // back to the first.
    LoadOrders(true, CurrentOrderId());
}

void TfrmInvOrd::actExitExecute()
{
    close();
}

// --- enabling rules ----------------------------------------------------------------------------

void TfrmInvOrd::srcOrderMasterDataChange()
{
    // Status "N" opens the lines and Send, "S" and "R" open Receive, and anything else opens
    // neither. An empty grid has no status, so it disables both.
    const QString status = CurrentStatus();
    m_detailEnabled = status == QLatin1String("N");
    const bool receive = status == QLatin1String("S") || status == QLatin1String("R");
    actReceiveOrder->setEnabled(receive);
    actSumitOrder->setEnabled(m_detailEnabled);
    gbOrderDetail->setVisible(m_detailEnabled);
    // An order that cannot be changed must not stay in line entry. srcOrderDetailStateChange
    // relies on this when it enables the fields by m_lineState alone.
    if (!m_detailEnabled)
        m_lineState = LineState::Browse;
    LoadLines();
    srcOrderDetailStateChange();
}

void TfrmInvOrd::srcOrderDetailStateChange()
{
    // The lines of a sent order are not changed any more.
    const bool editing = m_lineState != LineState::Browse;
    // Save and Cancel are open only during entry, New and Delete only outside it, so the two pairs
    // are never enabled together.
    actSaveDetail->setEnabled(m_detailEnabled && editing);
    actCancelDetail->setEnabled(m_detailEnabled && editing);
    actAddDetail->setEnabled(m_detailEnabled && !editing);
    actDeleteDetail->setEnabled(m_detailEnabled && !editing);
    for (QWidget* control : std::initializer_list<QWidget*>{dblIvTagType, dbeUnitCount})
        control->setEnabled(editing);
    // Only the type "DEC" takes a series. Whether this box is enabled also tells
    // actSaveDetailExecute if a series has to be checked.
    dbcSeries->setEnabled(editing && dblIvTagType->currentData().toString() == QLatin1String("DEC"));
}

// --- order lines -------------------------------------------------------------------------------

void TfrmInvOrd::LoadLines()
{
    const QList<TInvOrderLine> lines = m_order.Lines(CurrentOrderId());
    const QList<TInvOrderChoice> types = m_order.TypeList(false);
    // The current line stays current while it is still there.
    const int current = CurrentRow(gridDetail);
    QList<TextRowsModel::Row> rows;
    for (const TInvOrderLine& line : lines)
        rows.append({{TypeShown(types, line.type), TInvOrder::SeriesShown(line), QString::number(line.units),
                      QString::number(line.total), QString::number(line.month)},
                     {line.detailId}});
    // Rows go in the order of m_order.Lines(), and gridDetailDblClick uses the row number as an
    // index into that same list. Sorting the grid would break the match.
    Rows(gridDetail).SetRows(std::move(rows));
    if (!lines.isEmpty())
        SetCurrentRow(gridDetail, current >= 0 ? std::min(current, int(lines.size()) - 1) : 0);
}

void TfrmInvOrd::ShowLine(const TInvOrderLine& line)
{
    // Keeps dblIvTagTypeChange from treating a line filled in by the program as a choice by the
    // clerk. The unit labels and the total it would set are set below.
    const QSignalBlocker blockType(dblIvTagType);
    dblIvTagType->setCurrentIndex(dblIvTagType->findData(line.type));
    // The series is left blank for types other than "DEC", and also when the stored series is not
    // among the choices.
    dbcSeries->setCurrentIndex(line.type == QLatin1String("DEC") ? dbcSeries->findData(line.series) : -1);
    // A new line starts with an empty field to type into, while a stored line with 0 units shows
    // "0".
    dbeUnitCount->setText(line.detailId == 0 && line.units == 0 ? QString() : QString::number(line.units));
    QString perUnit, unitType;
    // When UnitOf gives no answer, both labels keep their former texts.
    if (m_order.UnitOf(line.type, perUnit, unitType)) {
        lblUnitCount->setText(perUnit);
        lblUnitType->setText(unitType);
    }
    // Needed although the units field reports its changes: if two lines have the same units, its
    // text does not change, but the quantity per unit may.
    ComputeTotal();
}

void TfrmInvOrd::actAddDetailExecute()
{
    if (!m_detailEnabled)
        return;
    m_lineState = LineState::Insert;
    // Id 0 stands for a line that is not stored yet; it goes into the duplicate check and SaveLine
    // like that.
    m_editDetailId = 0;
    ShowLine(TInvOrderLine());
    actSumitOrder->setEnabled(true);
    gbOrderDetail->show();
    // Runs after the state is set to Insert, since it enables the type field; a disabled field
    // could not take the focus below.
    srcOrderDetailStateChange();
    dblIvTagType->setFocus();
}

void TfrmInvOrd::gridDetailDblClick()
{
    // A double click during entry is ignored, so it cannot overwrite what the clerk has typed.
    if (m_lineState != LineState::Browse || !m_detailEnabled)
        return;
    const QList<TInvOrderLine> lines = m_order.Lines(CurrentOrderId());
    const int row = CurrentRow(gridDetail);
    // With no line to edit, the double click starts a new one.
    if (lines.isEmpty() || row < 0 || row >= lines.size()) {
        actAddDetailExecute();
        return;
    }
    m_lineState = LineState::Edit;
    // Remembers which stored line the next save replaces; the clerk may move to another row
    // meanwhile.
    m_editDetailId = lines.at(row).detailId;
    ShowLine(lines.at(row));
    srcOrderDetailStateChange();
}

void TfrmInvOrd::dblIvTagTypeChange()
{
    const QString type = dblIvTagType->currentData().toString();
    // Repeats the series rule for the newly chosen type, because srcOrderDetailStateChange does
    // not run on a change of type.
    dbcSeries->setEnabled(m_lineState != LineState::Browse && type == QLatin1String("DEC"));
    QString perUnit, unitType;
    if (m_order.UnitOf(type, perUnit, unitType)) {
        lblUnitCount->setText(perUnit);
        lblUnitType->setText(unitType);
    }
    // When an existing line is changed to a type with a series, the series has to be chosen
    // afresh, so the one from before is not carried over by accident.
    if (m_lineState == LineState::Edit) {
        if (dbcSeries->isEnabled())
            dbcSeries->setCurrentIndex(-1);
    }
    // The units typed are the same, but the quantity per unit may have changed with the type.
    ComputeTotal();
}

void TfrmInvOrd::ComputeTotal()
{
    // Both numbers are read from the screen, so lblUnitCount must already show the quantity of the
    // current type when this is called.
    dbeTotalCount->setText(QString::number(TInvOrder::ComputeTotal(dbeUnitCount->text(), lblUnitCount->text())));
}

void TfrmInvOrd::actSaveDetailExecute()
{
    if (m_lineState == LineState::Browse)
        return;
    TInvOrderLine line;
    line.detailId = m_editDetailId;
    line.type = dblIvTagType->currentData().toString();
    line.series = dbcSeries->currentData().toString();
    // The enabled state of the series box is passed on as the sign that a series applies to this
    // type.
    const QString error = TInvOrder::LineError(line.type, dbcSeries->isEnabled(), line.series, dbeUnitCount->text());
    // The second test catches a missing type even when LineError has nothing to say; the text for
    // it is then supplied here. The entry stays open, so the clerk can correct it.
    if (!error.isEmpty() || line.type.isEmpty()) {
        ShowMessageOk(TInvOrder::LineErrorText(error.isEmpty() ? QStringLiteral("Type must be selected") : error), mtError);
        return;
    }
    const int orderId = CurrentOrderId();
    // The line's own id goes along, 0 for a new one. Unlike an input error, a duplicate ends the
    // entry and its values are dropped.
    if (m_order.IsDuplicateLine(orderId, line.type, line.series, line.detailId)) {
        ShowMessageOk(TInvOrder::DuplicateLineText, mtError);
        actCancelDetailExecute();
        return;
    }
    // Units and total are taken only now, once the text has passed LineError. The total is
    // computed again from the same two texts ComputeTotal uses for display.
    line.units = dbeUnitCount->text().toInt();
    line.total = TInvOrder::ComputeTotal(dbeUnitCount->text(), lblUnitCount->text());
    m_order.SaveLine(orderId, line);
    // Back to browsing before srcOrderDetailStateChange runs, as that reads the state to close the
    // fields and reopen New and Delete.
    m_lineState = LineState::Browse;
    m_editDetailId = 0;
    LoadLines();
    srcOrderDetailStateChange();
}

void TfrmInvOrd::actCancelDetailExecute()
{
    m_lineState = LineState::Browse;
    m_editDetailId = 0;
    // Clears the entry fields by showing an empty line; nothing stored is touched.
    ShowLine(TInvOrderLine());
    LoadLines();
    srcOrderDetailStateChange();
}

void TfrmInvOrd::actDeleteDetailExecute()
{
    const int row = CurrentRow(gridDetail);
    if (row < 0)
        return;
    // The stored id kept with the row is deleted, not the row number.
    m_order.DeleteLine(Rows(gridDetail).Value(row).toInt());
    // Without a current row LoadLines goes to the first line. Otherwise it would keep the same row
    // number, which now belongs to another line.
    SetCurrentRow(gridDetail, -1);
    LoadLines();
    srcOrderDetailStateChange();
}

// --- ship-to contact ---------------------------------------------------------------------------

void TfrmInvOrd::LoadShipAddress()
{
    TInvShipAddress address;
    m_order.LoadShipAddress(address);
    // Set around the filling because the city and state boxes report changes made by the program
    // too.
    m_loadingShip = true;
    dbeLastName->setText(address.lastName);
    dbeFirstName->setText(address.firstName);
    dbeAddress1->setText(address.street1);
    dbeAddress2->setText(address.street2);
    dbePhone->setText(address.phone);
    dblcbZip->setText(address.zip);
    dblcbCity->SetText(address.city);
    dblcbState->SetText(address.state);
    dbeEmail->setText(address.email);
    m_loadingShip = false;
    // The fields now equal what is stored, so there is nothing to save or cancel.
    SetShipEditing(false);
}

TInvShipAddress TfrmInvOrd::ShipAddressShown() const
{
    TInvShipAddress address;
    address.lastName = dbeLastName->text();
    address.firstName = dbeFirstName->text();
    address.street1 = dbeAddress1->text();
    address.street2 = dbeAddress2->text();
    address.phone = dbePhone->text();
    address.zip = dblcbZip->text();
    address.city = dblcbCity->Text();
    address.state = dblcbState->Text();
    address.email = dbeEmail->text();
    return address;
}

void TfrmInvOrd::SetShipEditing(bool editing)
{
    // The flag and both actions change together here; ShowFirstMissingShipField relies on the flag
    // to know if there are edits to keep.
    m_shipEditing = editing;
    actAddressSave->setEnabled(editing);
    actAddressCancel->setEnabled(editing);
}

bool TfrmInvOrd::ShipAddressComplete()
{
    // Checks the stored address and not the fields on screen, so edits that were not saved do not
    // count for sending an order.
    TInvShipAddress address;
    m_order.LoadShipAddress(address);
    const QString missing = TInvOrder::MissingShipFields(address);
    if (missing.isEmpty())
        return true;
    ShowMessageOk(TInvOrder::ShipIncompleteText(missing), mtInformation);
    return false;
}

void TfrmInvOrd::actAddressSaveExecute()
{
    // Here the fields on screen are checked, before anything is stored. If one is missing nothing
    // is saved, and editing stays on.
    const TInvShipAddress address = ShipAddressShown();
    const QString missing = TInvOrder::MissingShipFields(address);
    if (!missing.isEmpty()) {
        ShowMessageOk(TInvOrder::ShipIncompleteText(missing), mtInformation);
        ShowFirstMissingShipField();
        return;
    }
    m_order.SaveShipAddress(address);
    SetShipEditing(false);
}

void TfrmInvOrd::actAddressCancelExecute()
{
    // Reading the stored address back overwrites the edits and ends the editing.
    LoadShipAddress();
}

void TfrmInvOrd::actAddressResetExecute()
{
    // Passes true where the constructor passes false. The result is then loaded into the fields
    // and checked, so the clerk hears at once of anything missing.
    m_order.EnsureShipAddress(true);
    LoadShipAddress();
    ShipAddressComplete();
}

void TfrmInvOrd::dblcbZipExit()
{
    // Leaving the zip field counts as editing even when the zip is unchanged, since the lookup
    // below can replace the city and state.
    SetShipEditing(true);
    const QString zip = dblcbZip->text().trimmed();
    if (zip.isEmpty() || !dmPELLOXTbls)
        return;
    m_loadingShip = true;
    const bool found = FillFromZipCode(*dmPELLOXTbls, zip, dblcbCity, nullptr, dblcbState);
    // The first city and state found are put in the boxes; the clerk can still pick or type
    // others. When nothing is found they are not selected anew and a message follows.
    if (found) {
        for (QComboBox* combo : {static_cast<QComboBox*>(dblcbCity), static_cast<QComboBox*>(dblcbState)})
            if (combo->count() > 0)
                combo->setCurrentIndex(0);
    }
    // Cleared before the message, because the message box handles events while it is open.
    m_loadingShip = false;
    if (!found)
        ShowMessageOk(QStringLiteral("Zip Code Not Found."), mtInformation);
}

void TfrmInvOrd::ValidateEmailAddress()
{
    const QString email = dbeEmail->text();
    // An empty email is accepted here, so the clerk can leave the field; MissingShipFields decides
    // on completeness when saving or sending.
    if (email.isEmpty() || TInvOrder::IsValidEmailAddress(email))
        return;
    // The focus goes back before the message opens. The message box then takes the focus with the
    // active-window reason, which eventFilter skips, so the check does not start over.
    dbeEmail->setFocus();
    ShowMessageOk(QStringLiteral("Email address is not completely valid"), mtInformation);
}

void TfrmInvOrd::sbShowHideAddressClick()
{
    // isHidden() asks about the pane's own state. isVisible() would also be false when only a
    // parent is hidden, and the button would then act the wrong way round.
    ShowShipFields(pnlShipFields->isHidden());
}

void TfrmInvOrd::ShowShipFields(bool shown)
{
    pnlShipFields->setVisible(shown);
    sbShowHideAddress->setText(shown ? QStringLiteral("       Hide Shipping Address ")
                                     : QStringLiteral("       Show Shipping Address "));
}

void TfrmInvOrd::ShowFirstMissingShipField()
{
    // Unless the clerk is changing it, the address shown is the one on file.
    if (!m_shipEditing)
        LoadShipAddress();
    // The pane is opened first, so that the field given the focus can be seen and typed in.
    ShowShipFields(true);
    // The first empty field in this order gets the focus: with first name and phone missing, it is
    // the first name. A text of blanks counts as empty. Address 2 is not in the list and may stay
    // empty.
    const std::pair<QWidget*, QString> fields[] = {
        {dbeLastName, dbeLastName->text()}, {dbeFirstName, dbeFirstName->text()}, {dbeAddress1, dbeAddress1->text()},
        {dbePhone, dbePhone->text()},       {dblcbCity, dblcbCity->Text()},       {dbeEmail, dbeEmail->text()},
        {dblcbState, dblcbState->Text()},   {dblcbZip, dblcbZip->text()}};
    for (const auto& [field, text] : fields)
        if (text.trimmed().isEmpty()) {
            field->setFocus();
            return;
        }
}

// --- sending and receiving -----------------------------------------------------------------------

void TfrmInvOrd::actSumitOrderExecute()
{
    // A line still being entered is saved first, so that it can go out with the order.
    if (m_lineState != LineState::Browse)
        actSaveDetailExecute();
    if (!ShipAddressComplete()) {
        // The clerk is taken to where the missing information goes.
        ShowFirstMissingShipField();
        return;
    }
    // Kept because the views are reloaded below and the current row may then be another order.
    const int orderId = CurrentOrderId();
    m_manager.PlaceOrder(orderId);
    // Success is judged by whether the order now has an RMV order number, not by a result of
    // PlaceOrder.
    const QString rmvOrderId = m_order.RmvOrderId(orderId);
    QString text;
    if (!rmvOrderId.isEmpty()) {
        text = QStringLiteral("Order Placed") + CrLf + CrLf + QStringLiteral("Your inventory order was successfully sent to RMV.")
               + CrLf + QStringLiteral("Inventory Order Number: ") + rmvOrderId;
        // With the current row cleared, the switch to the sent orders does not carry over an order
        // to select and opens on the first one.
        SetCurrentRow(gridInvMaster, -1);
        KELBToolBtnViewClick();
    } else {
        text = QStringLiteral("Order Failed") + CrLf + CrLf + QStringLiteral("Unable to place the inventory order.") + CrLf;
        for (const QString& line : m_manager.Messages)
            text += line + CrLf;
        // Stays in the view the clerk was in: m_createView true loads the open orders, false the
        // sent ones. The order itself remains current, so it can be sent again.
        LoadOrders(!m_createView, orderId);
    }
    ShowMessageOk(text, mtInformation);
}

void TfrmInvOrd::actReceiveOrderExecute()
{
    // Kept for the whole run, as each reload below needs it to make the same order current again.
    const int orderId = CurrentOrderId();
    // Asks the host first; the lines it reports land in m_manager.ReceivedLines, which fills the
    // dialog and is later checked and taken into stock.
    if (!m_manager.QueryOrder(orderId)) {
        QString text = QStringLiteral("Cannot Receive Inventory Order") + CrLf + CrLf;
        for (const QString& line : m_manager.Messages)
            text += line + CrLf;
        ShowMessageOk(text, mtInformation);
        LoadOrders(true, orderId);
        return;
    }
    // Shows the state after the query behind the dialog, and keeps this order current, since
    // ReceiveAndConfirm takes its id from the grid.
    LoadOrders(true, orderId);
    TfrmConfirmPOReceipt dialog(this);
    FillReceivedGrid(dialog);
    // Cancel skips only the receiving; the reload below happens either way.
    if (dialog.exec() == QDialog::Accepted)
        ReceiveAndConfirm();
    LoadOrders(true, orderId);
}

void TfrmInvOrd::FillReceivedGrid(TfrmConfirmPOReceipt& dialog)
{
    const QList<TInvOrderChoice> types = m_order.TypeList(false);
    QList<TextRowsModel::Row> rows;
    for (const QString& received : m_manager.ReceivedLines) {
        // A line reads series, count, first and last number: "ABC12,5,100,104" fills four columns,
        // with "ABC12" replaced by the description of type "ABC" if there is one. A value missing
        // at the end becomes an empty cell, and an unknown type shows the series as received.
        const QStringList values = received.split(QLatin1Char(','));
        // The series shows its type's description (read from its first three characters).
        QString series = values.value(0);
        const QString shown = TypeShown(types, series.left(3));
        if (!shown.isEmpty())
            series = shown;
        rows.append({{series, values.value(1), values.value(2), values.value(3)}});
    }
    dialog.ReceivedLines()->SetRows(std::move(rows));
}

void TfrmInvOrd::ReceiveAndConfirm()
{
    const int orderId = CurrentOrderId();
    // Drops the messages left by the query, so the report below speaks only of the receipt.
    m_manager.Messages.clear();
    QStringList problems;
    TInvOrderReceipt receipt(*dmPELLOXInv);
    bool confirmed = false;
    // The received lines are compared with the ordered ones before anything is confirmed. If the
    // check fails, problems holds its findings, and neither the RMV nor the stock is touched.
    if (receipt.Check(m_manager.ReceivedLines, m_order.OrderedLines(orderId), problems)) {
        // Taking into stock is handed over as a callback, so ConfirmReceipt decides when it runs.
        // It refers to the local receipt and must not be kept beyond this call.
        confirmed = m_manager.ConfirmReceipt(orderId, [&receipt, this] { receipt.TakeIntoStock(prgReceive); });
        // Once the check has passed, any failure lies in the confirmation, so its messages are the
        // ones listed below.
        problems = m_manager.Messages;
    }
    QString text;
    if (confirmed) {
        const QString rmvOrderId = m_order.RmvOrderId(orderId);
        text = QStringLiteral("Receipt Confirmed") + CrLf + CrLf
               + QStringLiteral("Your inventory receipt was successfully confirmed to RMV.") + CrLf
               + QStringLiteral("Inventory Order Number: ") + rmvOrderId;
    } else {
        text = QStringLiteral("Receive Failed") + CrLf + CrLf + QStringLiteral("Unable to confirm the inventory receipt.") + CrLf;
        for (const QString& line : problems)
            text += line + CrLf;
    }
    // The stock data is refreshed after a failure as well as after a success, before the message
    // holds up the clerk.
    if (dmPELLOXInv)
        dmPELLOXInv->RefreshStockDataSets();
    ShowMessageOk(text, mtInformation);
}
