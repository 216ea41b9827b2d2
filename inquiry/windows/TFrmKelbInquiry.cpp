#include "TFrmKelbInquiry.h"

#include "InquirySession.h"
#include "InquiryWindowParts.h"
#include "TdmKelbData.h"

#include "crypto/TEncTable.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ChildForms.h"
#include "ui/Hints.h"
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
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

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
    dgInquiries = new QTableWidget(grpInqResult);
    dgInquiries->setObjectName(QStringLiteral("dgInquiries"));
    KeepHint(dgInquiries, QStringLiteral("|Double click an item to select it for transmitting"));
    dgInquiries->setColumnCount(5);
    dgInquiries->setHorizontalHeaderLabels({QStringLiteral("Control"), QStringLiteral("Inquiry"), QStringLiteral("Type"),
                                            QStringLiteral("User ID"), QStringLiteral("Record Found  ")});
    // Each column as wide as its widest text or title; the last takes the rest.
    dgInquiries->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    dgInquiries->horizontalHeader()->setStretchLastSection(true);
    dgInquiries->verticalHeader()->hide();
    dgInquiries->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgInquiries->setSelectionMode(QAbstractItemView::SingleSelection);
    dgInquiries->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
        InquirySession().inputIsNew = true;
        ShowInput();
    });
    connect(btnOpen, &QToolButton::clicked, this, [this] {
        if (m_list.RowCount() == 0)
            return;
        GoToGridRow();
        InquirySession().inputIsNew = false;
        ShowInput();
    });
    connect(btnTransmit, &QToolButton::clicked, this, [this] {
        m_list.Transmit(cbPreviewReports->isChecked());
        RefreshGrid();
    });
    connect(btnDelete, &QToolButton::clicked, this, [this] {
        GoToGridRow();
        m_list.DeleteCurrent();
        RefreshGrid();
    });
    connect(btnPrint, &QToolButton::clicked, this, [this] {
        m_list.Reprint(cbPreviewReports->isChecked());
        RefreshGrid();
    });
    connect(btnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(btnHelp, &QToolButton::clicked, this, [] { ShowWebHelp(); });
    connect(cbIncludePrintedInquiry, &QCheckBox::toggled, this, [this](bool printed) {
        m_list.Refilter(printed);
        RefreshGrid();
    });
    // One click marks or unmarks a row; a double click is one click (the marking of its
    // first press stands).
    connect(dgInquiries, &QTableWidget::cellClicked, this, [this] { DbgInquirysDblClick(); });
    connect(smByInquiry, &QAction::triggered, this, [this] {
        m_list.SortByInquiry(true);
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
    CloseList();
}

void TFrmKelbInquiry::closeEvent(QCloseEvent* event)
{
    CloseList();
    QWidget::closeEvent(event);
}

void TFrmKelbInquiry::CloseList()
{
    if (m_closed || !dmKelbData)
        return;
    m_closed = true;
    dmKelbData->SetStatusSink(nullptr);
    m_list.Close();
}

void TFrmKelbInquiry::RefreshGrid()
{
    TdmKelbData& data = InquiryModule();
    TEncTable& view = *data.KelbInquiryTbl();
    const int current = qMax(0, dgInquiries->currentRow());
    dgInquiries->setRowCount(0);
    int row = 0;
    if (view.Active()) {
        for (view.First(); !view.Eof(); view.Next(), ++row) {
            dgInquiries->insertRow(row);
            const auto text = [&view](const char* column) {
                return view.FieldByName(QString::fromLatin1(column))->AsString().trimmed();
            };
            const QStringList cells = {text("ControlNbr"), text("InqID").mid(4, 30), text("DisplayType"), text("UserID"),
                                       text("InqRecordPrinted")};
            for (int column = 0; column < cells.size(); ++column)
                dgInquiries->setItem(row, column, new QTableWidgetItem(cells.at(column)));
            PaintRow(row, data.IsOwnInquirySelected());
        }
        view.First();
    }
    if (row > 0)
        dgInquiries->setCurrentCell(qMin(current, row - 1), 0);
    grpInqResult->setTitle(QStringLiteral(" Inquiry Request [ ") + QString::number(m_list.RowCount())
                           + QStringLiteral(" ] "));
    UpdateToolbarItems();
}

void TFrmKelbInquiry::PaintRow(int row, bool marked)
{
    for (int column = 0; column < dgInquiries->columnCount(); ++column) {
        QTableWidgetItem* item = dgInquiries->item(row, column);
        if (!item)
            continue;
        item->setBackground(marked ? QBrush(Qt::cyan) : QBrush());
        item->setForeground(marked ? QBrush(Qt::red) : QBrush());
    }
}

void TFrmKelbInquiry::UpdateToolbarItems()
{
    const TInquiryButtons buttons = m_list.Buttons();
    btnOpen->setEnabled(buttons.open);
    btnTransmit->setEnabled(buttons.transmit);
    btnDelete->setEnabled(buttons.del);
    btnPrint->setEnabled(buttons.print);
}

void TFrmKelbInquiry::GoToGridRow()
{
    TEncTable& view = *InquiryModule().KelbInquiryTbl();
    view.First();
    view.MoveBy(qMax(0, dgInquiries->currentRow()));
}

void TFrmKelbInquiry::DbgInquirysDblClick()
{
    if (m_list.RowCount() == 0)
        return;
    GoToGridRow();
    m_list.ToggleMark();
    // The rows stay where they are (a rebuilt grid would lose the click under way): the
    // marked row is painted again and the buttons follow the count.
    PaintRow(dgInquiries->currentRow(), InquiryModule().IsOwnInquirySelected());
    UpdateToolbarItems();
}

bool TFrmKelbInquiry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dgInquiries && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        const int row = dgInquiries->currentRow();
        DbgInquirysDblClick();
        if (row + 1 < dgInquiries->rowCount())
            dgInquiries->setCurrentCell(row + 1, 0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmKelbInquiry::ShowInput()
{
    QWidget* input = ChildForms().ShowChildForm(QStringLiteral("TFrmInquiryInput"));
    if (!input)
        return;
    // The list shows what the input saved once it closes.
    connect(input, &QObject::destroyed, this, [this] {
        m_list.Refilter(m_list.ShowsPrinted());
        RefreshGrid();
    });
}

bool TFrmKelbInquiry::TransmitVehicleInquiry(const QString& control, const QString& value, VehicleInquiryKind kind)
{
    bool found = false;
    try {
        found = m_list.TransmitVehicleInquiry(control, value, kind, cbPreviewReports->isChecked());
    } catch (...) {
        close();
        throw;
    }
    close();
    return found;
}
