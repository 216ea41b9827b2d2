#include "TfrmRecoverList.h"

#include "InquiryWindowParts.h"
#include "TRecoverList.h"
#include "TdmPELLOXRegt.h"

#include "data/TModuleTable.h"
#include "db/DatabaseError.h"
#include "env/EAbort.h"
#include "db/Field.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/Hints.h"
#include "ui/MessageBoxes.h"
#include "ui/WebHelp.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Text(const db::DataSet& table, const char* column)
{
    return table.FieldByName(QString::fromLatin1(column))->AsString().trimmed();
}

bool Editing(const db::DataSet& table)
{
    return table.State() == db::DataSetState::Edit || table.State() == db::DataSetState::Insert;
}

TdmPELLOXRegt& RegtModule()
{
    if (!dmPELLOXRegt)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The registration module is not made."));
    return *dmPELLOXRegt;
}

} // namespace

TfrmRecoverList::TfrmRecoverList(QWidget* parent)
    : QDialog(parent), m_recover(std::make_unique<TRecoverList>(RegtModule()))
{
    setObjectName(QStringLiteral("frmRecoverList"));
    setWindowTitle(QStringLiteral("Recover List"));
    auto* tools = new QToolBar(this);
    btnTransmit = InquiryToolButton(tools, "btnTransmit", QStringLiteral("&Transmit"),
                                    QStringLiteral("Transmit|Transmit all records to KELB Host"));
    btnDelete = InquiryToolButton(tools, "btnDelete", QStringLiteral("&Delete"), QStringLiteral("Delete|Delete selected record"));
    btnExit = InquiryToolButton(tools, "btnExit", QStringLiteral("E&xit"), QStringLiteral("Close|Close window"));
    btnHelp = InquiryToolButton(tools, "btnHelp", QStringLiteral("&Help"), QString());
    btnTransmit->setProperty("tag", 0);

    auto* caption = new QLabel(QStringLiteral("Enter list of control numbers to recover."), this);
    dbgRecover = new QTableWidget(this);
    dbgRecover->setObjectName(QStringLiteral("dbgRecover"));
    dbgRecover->setColumnCount(2);
    dbgRecover->setHorizontalHeaderLabels({QStringLiteral("Control"), QStringLiteral("Message")});
    dbgRecover->horizontalHeader()->setStretchLastSection(true);
    dbgRecover->verticalHeader()->hide();
    dbgRecover->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRecover->setItemDelegateForColumn(0, new TUpperCaseDelegate(8, dbgRecover));
    dbgRecover->installEventFilter(this);
    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(caption);
    layout->addWidget(dbgRecover);
    layout->addWidget(sbStatus);
    resize(520, 420);

    m_recover->SetStatusSink([this](const QString& text) { sbStatus->showMessage(text); });
    m_recover->Open();
    RegtModule().SetOnRecoverListChanged([this](bool) { UpdateButtons(); });
    ApplyHints(this, Global ? Global->GetShowHints() : true);

    connect(btnTransmit, &QToolButton::clicked, this, [this] { btnTransmitClick(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnExit, &QToolButton::clicked, this, &QDialog::close);
    connect(btnHelp, &QToolButton::clicked, this, [] { ShowWebHelp(); });
    connect(dbgRecover, &QTableWidget::cellChanged, this, [this](int row, int column) { dbgRecoverCellChanged(row, column); });
    RefreshGrid();
}

TfrmRecoverList::~TfrmRecoverList()
{
    // Escape ends the dialog without a close event.
    if (dmPELLOXRegt) {
        dmPELLOXRegt->SetOnRecoverListChanged({});
        m_recover->Close();
    }
}

void TfrmRecoverList::closeEvent(QCloseEvent* event)
{
    if (dmPELLOXRegt) {
        dmPELLOXRegt->SetOnRecoverListChanged({});
        m_recover->Close();
    }
    QDialog::closeEvent(event);
}

void TfrmRecoverList::LoadControlList(const QStringList& controls)
{
    m_recover->LoadControlList(controls);
    RefreshGrid();
}

void TfrmRecoverList::UpdateButtons()
{
    const bool rows = m_recover->HasRows();
    btnDelete->setEnabled(rows);
    btnTransmit->setEnabled(rows);
}

void TfrmRecoverList::RefreshGrid()
{
    m_filling = true;
    TModuleTable& list = *RegtModule().RecoverTbl();
    const int current = qMax(0, dbgRecover->currentRow());
    dbgRecover->setRowCount(0);
    if (list.Active() && !Editing(list)) {
        list.Refresh();
        int row = 0;
        for (list.First(); !list.Eof(); list.Next(), ++row) {
            dbgRecover->insertRow(row);
            auto* control = new QTableWidgetItem(Text(list, "Control"));
            control->setData(Qt::UserRole, Text(list, "Control"));
            dbgRecover->setItem(row, 0, control);
            auto* message = new QTableWidgetItem(Text(list, "Msg1"));
            message->setFlags(message->flags() & ~Qt::ItemIsEditable);
            dbgRecover->setItem(row, 1, message);
        }
    }
    // The empty row a new control number is typed into.
    const int last = dbgRecover->rowCount();
    dbgRecover->insertRow(last);
    dbgRecover->setItem(last, 0, new QTableWidgetItem);
    auto* empty = new QTableWidgetItem;
    empty->setFlags(empty->flags() & ~Qt::ItemIsEditable);
    dbgRecover->setItem(last, 1, empty);
    dbgRecover->setCurrentCell(qMin(current, last), 0);
    m_filling = false;
    UpdateButtons();
}

void TfrmRecoverList::dbgRecoverCellChanged(int row, int column)
{
    if (m_filling || column != 0)
        return;
    TModuleTable& list = *RegtModule().RecoverTbl();
    QTableWidgetItem* item = dbgRecover->item(row, 0);
    const QString typed = item->text().trimmed().toUpper();
    const QString previous = item->data(Qt::UserRole).toString();
    try {
        if (previous.isEmpty()) {
            // A new row without a number is dropped, not refused.
            if (typed.isEmpty())
                return;
            list.Append();
            list.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(ActiveCompanyId());
        } else {
            if (typed == previous || !list.Locate(QStringLiteral("Control"), {previous}))
                return;
            list.Edit();
        }
        list.FieldByName(QStringLiteral("Control"))->SetAsString(typed);
        list.Post();
    } catch (const EAbort&) {
        // The data module told the clerk why (empty or repeated number).
    }
    if (Editing(list))
        list.Cancel();
    // The grid is read again once the cell's editor has closed.
    QMetaObject::invokeMethod(
        this,
        [this, row] {
            RefreshGrid();
            dbgRecover->setCurrentCell(qMin(row + 1, dbgRecover->rowCount() - 1), 0);
        },
        Qt::QueuedConnection);
}

bool TfrmRecoverList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgRecover && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            dbgRecover->setCurrentCell(qMin(dbgRecover->currentRow() + 1, dbgRecover->rowCount() - 1), 0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRecoverList::btnDeleteClick()
{
    TModuleTable& list = *RegtModule().RecoverTbl();
    QTableWidgetItem* item = dbgRecover->item(dbgRecover->currentRow(), 0);
    const QString control = item ? item->data(Qt::UserRole).toString() : QString();
    if (control.isEmpty() || !list.Locate(QStringLiteral("Control"), {control}))
        return;
    if (ShowMessageYesNo(QStringLiteral("About to delete ") + control + QStringLiteral(". OK to continue?")) == mrYes)
        list.Delete();
    RefreshGrid();
}

void TfrmRecoverList::btnTransmitClick()
{
    m_recover->SetListMode(btnTransmit->property("tag").toInt() == 1);
    m_recover->Transmit();
    RefreshGrid();
}
