#include "TfrmAIAccountingList.h"

#include "AccountingModule.h"
#include "ui/WebHelp.h"
#include "TZARNPrinterSetting.h"
#include "TdlgAIAcctgTrans.h"
#include "TfrmAINewPostRequest.h"
#include "TfrmReportPreview.h"
#include "TqrPostingStatus.h"

#include "db/DatabaseError.h"
#include "ui/MessageBoxes.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QStringList kTitles = {QStringLiteral("Company"),          QStringLiteral("Reference"),
                             QStringLiteral("Accounting Date"),  QStringLiteral("Debit Amount"),
                             QStringLiteral("Transaction Date"), QStringLiteral("Status"),
                             QStringLiteral("Error Message")};

} // namespace

TfrmAIAccountingList::TfrmAIAccountingList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAIAccountingList"));
    setWindowTitle(QStringLiteral("Accounting List"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    NewBtn = AddButton(QStringLiteral("NewBtn"), QStringLiteral("&New"),
                       QStringLiteral("Create a new posting transaction request."));
    DeleteBtn = AddButton(QStringLiteral("DeleteBtn"), QStringLiteral("&Delete"),
                          QStringLiteral("Delete the selected transaction from this work station."));
    TransmitBtn = AddButton(QStringLiteral("TransmitBtn"), QStringLiteral("&Transmit"),
                            QStringLiteral("Post the selected transaction to the DMS."));
    ExitBtn = AddButton(QStringLiteral("ExitBtn"), QStringLiteral("E&xit"), QStringLiteral("Exit the Accounting List."));
    HelpBtn = AddButton(QStringLiteral("HelpBtn"), QStringLiteral("&Help"), QStringLiteral("Display help information."));
    ToolBar->addSeparator();
    DisplayBtn = AddButton(QStringLiteral("DisplayBtn"), QStringLiteral("Displa&y"),
                           QStringLiteral("Display the selected transactions."));
    // The toolbar's menu offers the selection entries, which do nothing of their own:
    // they stay disabled.
    ToolBar->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* selectAll = new QAction(QStringLiteral("&SelectAll"), ToolBar);
    selectAll->setObjectName(QStringLiteral("SelectAll"));
    selectAll->setShortcut(Qt::Key_F3);
    selectAll->setEnabled(false);
    auto* deselectAll = new QAction(QStringLiteral("&Deselect All"), ToolBar);
    deselectAll->setObjectName(QStringLiteral("DeselectAll"));
    deselectAll->setShortcut(Qt::Key_F4);
    deselectAll->setEnabled(false);
    ToolBar->addActions({selectAll, deselectAll});
    layout->addWidget(ToolBar);

    dbgAccountingList = new QTableWidget(0, int(kTitles.size()), this);
    dbgAccountingList->setObjectName(QStringLiteral("dbgAccountingList"));
    dbgAccountingList->setHorizontalHeaderLabels(kTitles);
    dbgAccountingList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAccountingList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgAccountingList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgAccountingList->verticalHeader()->hide();
    dbgAccountingList->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    dbgAccountingList->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(dbgAccountingList);

    connect(NewBtn, &QToolButton::clicked, this, &TfrmAIAccountingList::NewBtnClick);
    connect(DeleteBtn, &QToolButton::clicked, this, &TfrmAIAccountingList::DeleteBtnClick);
    connect(TransmitBtn, &QToolButton::clicked, this, &TfrmAIAccountingList::TransmitBtnClick);
    connect(ExitBtn, &QToolButton::clicked, this, &QWidget::close);
    connect(HelpBtn, &QToolButton::clicked, this, &TfrmAIAccountingList::HelpBtnClick);
    connect(DisplayBtn, &QToolButton::clicked, this, &TfrmAIAccountingList::DisplayBtnClick);

    try {
        m_kind = accounting::WorkCompanyModule().GetInterfaceKind();
    } catch (const EDatabaseError& error) {
        ShowMessageOk(error.Message(), mtError);
    }
    if (m_kind == QLatin1String(accounting::kKindZz))
        dbgAccountingList->horizontalHeaderItem(0)->setText(QStringLiteral("Store No"));
    Refresh();
}

TfrmAIAccountingList::~TfrmAIAccountingList() = default;

QToolButton* TfrmAIAccountingList::AddButton(const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(ToolBar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    ToolBar->addWidget(button);
    return button;
}

void TfrmAIAccountingList::Refresh()
{
    try {
        m_rows = accounting::AccountingStatusList(accounting::WorkCompanyModule()).Rows();
    } catch (const EDatabaseError& error) {
        m_rows.clear();
        ShowMessageOk(error.Message(), mtError);
    }
    dbgAccountingList->clearSelection();
    dbgAccountingList->setRowCount(int(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const accounting::PostStatusRow& row = m_rows.at(i);
        const QStringList texts = {row.sourceCo, row.reference, row.voucherDate, row.debitAmount,
                                   row.transactionDate, row.status,
                                   accounting::AccountingStatusList::ShownErrorMessage(row.errorMessage)};
        for (int column = 0; column < int(texts.size()); ++column)
            dbgAccountingList->setItem(i, column, new QTableWidgetItem(texts.at(column)));
    }
    if (!m_rows.isEmpty() && dbgAccountingList->currentRow() < 0)
        dbgAccountingList->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
}

QList<int> TfrmAIAccountingList::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : dbgAccountingList->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

const accounting::PostStatusRow* TfrmAIAccountingList::CurrentRow() const
{
    const int row = dbgAccountingList->currentRow();
    return row >= 0 && row < int(m_rows.size()) ? &m_rows.at(row) : nullptr;
}

QString TfrmAIAccountingList::PostingOption() const
{
    try {
        return accounting::AccountingStatusList(accounting::WorkCompanyModule()).PostingOption();
    } catch (const EDatabaseError&) {
        return QString();
    }
}

void TfrmAIAccountingList::RunPosting(const QString& mdyDate, bool repost)
{
    TdlgAIAcctgTrans dialog(this);
    dialog.Mode = TdlgAIAcctgTrans::ModePost;
    dialog.SendAll = false;
    dialog.Silent = false;
    dialog.AccountingDate = mdyDate;
    dialog.Repost = repost;
    dialog.exec();
    Refresh();
}

void TfrmAIAccountingList::NewBtnClick()
{
    dbgAccountingList->clearSelection();
    TfrmAINewPostRequest request(this);
    request.exec();
    const QString date = request.AccountingDate();
    if (date.isEmpty())
        return;
    if (ShowMessageYesNo(accounting::AccountingStatusList::CreateQuestion(PostingOption(), date)) == mrYes)
        RunPosting(date, false);
}

void TfrmAIAccountingList::TransmitBtnClick()
{
    if (m_rows.isEmpty())
        return;
    if (SelectedRows().size() > 1) {
        ShowMessageOk(QStringLiteral("Multiple selections cannot be transmitted\rSelect a single transaction to be transmitted"),
                      mtError);
        return;
    }
    const accounting::PostStatusRow* current = CurrentRow();
    if (!current)
        return;
    const accounting::PostStatusRow row = *current;
    const QString question = accounting::AccountingStatusList::TransmitQuestion(PostingOption(), row);
    dbgAccountingList->clearSelection();
    // The clerk chose this date again: it is posted even when it was posted before.
    if (ShowMessageYesNo(question) == mrYes)
        RunPosting(row.voucherDate, true);
}

void TfrmAIAccountingList::DeleteBtnClick()
{
    if (m_rows.isEmpty())
        return;
    const QList<int> selected = SelectedRows();
    QStringList doomed;
    if (selected.size() <= 1) {
        const accounting::PostStatusRow* current = CurrentRow();
        if (!current || ShowMessageYesNo(accounting::AccountingStatusList::DeleteQuestion(current->reference)) != mrYes)
            return;
        doomed << current->voucherSeqDate;
    } else {
        if (ShowMessageYesNo(accounting::AccountingStatusList::DeleteSelectedQuestion(int(selected.size()))) != mrYes)
            return;
        for (int row : selected)
            doomed << m_rows.at(row).voucherSeqDate;
    }
    try {
        accounting::AccountingStatusList(accounting::WorkCompanyModule()).DeleteRows(doomed);
    } catch (const EDatabaseError& error) {
        ShowMessageOk(error.Message(), mtError);
    }
    Refresh();
}

void TfrmAIAccountingList::DisplayBtnClick()
{
    QStringList dates;
    for (int row : SelectedRows())
        dates << m_rows.at(row).voucherDate;
    if (dates.isEmpty()) {
        if (const accounting::PostStatusRow* current = CurrentRow())
            dates << current->voucherDate;
    }
    try {
        accounting::TdmdAI& module = accounting::WorkCompanyModule();
        const QList<accounting::PostStatusRow> rows = accounting::AccountingStatusList(module).ReportRows(dates);
        if (rows.isEmpty()) {
            ShowMessage(QStringLiteral("No Transactions Processed for the dates entered"));
            return;
        }
        TqrPostingStatus report(module.Company(), m_kind, rows);
        GetPrinterSetting(4)->ApplyToReport(report);
        PreviewReport(report, QString(), false, this);
    } catch (const EDatabaseError& error) {
        ShowMessageOk(error.Message(), mtError);
    }
}

void TfrmAIAccountingList::HelpBtnClick()
{
    ShowWebHelp(HelpContext);
}
