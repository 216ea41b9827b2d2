/*
 * Lists the work company's posting status rows and lets the clerk create, transmit, delete or
 * display them. The rows live in m_rows, a PostStatusModel on the company's database; Refresh
 * reloads it and swaps in a new model when the database is another one. NewBtnClick and
 * TransmitBtnClick ask for a confirmation and then go through RunPosting, which shows the transfer
 * dialog and refreshes the list. The current row, which Refresh restores without selecting it,
 * stands in when no rows are selected.
 */
#include "TfrmAIAccountingList.h"

#include "AccountingLayouts.h"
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
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {


} // namespace

TfrmAIAccountingList::TfrmAIAccountingList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAIAccountingList"));
    setWindowTitle(QStringLiteral("Accounting List"));
    // The window frees itself on close, so it has to be made with new, and a pointer to it must
    // not be used after that.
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

    dbgAccountingList = new QTableView(this);
    dbgAccountingList->setObjectName(QStringLiteral("dbgAccountingList"));
    dbgAccountingList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAccountingList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgAccountingList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgAccountingList->verticalHeader()->hide();
    // Each column as wide as its widest text of the rows in sight (or its title).
    dbgAccountingList->horizontalHeader()->setResizeContentsPrecision(0);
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
        // Read once for the life of the window; the models made later get the same value. After a
        // failure the window still opens.
        m_kind = accounting::WorkCompanyModule().GetInterfaceKind();
    } catch (const EDatabaseError& error) {
        ShowMessageOk(error.Message(), mtError);
    }
    // Empty until the company's rows are read.
    m_rows = new accounting::PostStatusModel(nullptr, m_kind, dbgAccountingList);
    // The view gets its model before Refresh runs, because Refresh starts by asking m_rows for the
    // current row's id.
    dbgAccountingList->setModel(m_rows);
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
    // The clerk stays on the accounting date he was on, else at its place.
    const int at = dbgAccountingList->currentIndex().row();
    // The row's id and its position are both noted before the reload: the id finds the same row
    // again, the position serves when that row is gone. Without a current row, the position is -1.
    qint64 current = m_rows->RowId(at);
    try {
        accounting::TdmdAI& module = accounting::WorkCompanyModule();
        if (!module.TableExists(QString::fromLatin1(accounting::kStatusTable))) {
            m_rows->Clear();
        } else {
            // The rows of the work company's own database.
            const std::shared_ptr<db::Database> database = module.Database();
            // The constructor's model was made with a null database, so the first successful read
            // comes through here as well as a change of company.
            if (m_rows->Database() != database) {
                auto* rows = new accounting::PostStatusModel(database, m_kind, dbgAccountingList);
                // setModel gives the view a new selection model and leaves the old one alive, so
                // it is deleted here. The old rows follow once the view no longer uses them.
                QItemSelectionModel* selection = dbgAccountingList->selectionModel();
                dbgAccountingList->setModel(rows);
                delete selection;
                delete m_rows;
                m_rows = rows;
                current = -1; // a row of another company's table
            }
            m_rows->Reload(module);
        }
    } catch (const EDatabaseError& error) {
        // Rows from before a failed read would look current, so the list is emptied before the
        // message.
        m_rows->Clear();
        ShowMessageOk(error.Message(), mtError);
    }
    dbgAccountingList->clearSelection();
    const int row = m_rows->RowToKeep(current, at);
    // NoUpdate moves the current index without selecting the row. After a refresh, Transmit still
    // finds its row through CurrentRow.
    if (row >= 0)
        dbgAccountingList->selectionModel()->setCurrentIndex(m_rows->index(row, 0), QItemSelectionModel::NoUpdate);
}

bool TfrmAIAccountingList::HasRows() const
{
    return m_rows->rowCount() > 0;
}

QList<accounting::PostStatusRow> TfrmAIAccountingList::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : dbgAccountingList->selectionModel()->selectedRows())
        rows << index.row();
    // Qt promises no order for the selected rows, so they are put in table order: 5 and 2 become 2
    // and 5.
    std::sort(rows.begin(), rows.end());
    QList<accounting::PostStatusRow> selected;
    for (int row : rows)
        selected << m_rows->Row(row);
    return selected;
}

// Gives the row the cursor is on, selected or not; the argument is left untouched when there is
// none.
bool TfrmAIAccountingList::CurrentRow(accounting::PostStatusRow& row) const
{
    const int at = dbgAccountingList->currentIndex().row();
    if (at < 0 || at >= m_rows->rowCount())
        return false;
    row = m_rows->Row(at);
    return true;
}

QString TfrmAIAccountingList::PostingOption() const
{
    try {
        return accounting::AccountingStatusList(accounting::WorkCompanyModule()).PostingOption();
    } catch (const EDatabaseError&) {
        // The question can be put without the option, so a failed read is not reported here.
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
    // Done whatever the outcome, because a failed posting leaves its status row too.
    Refresh();
}

void TfrmAIAccountingList::NewBtnClick()
{
    dbgAccountingList->clearSelection();
    TfrmAINewPostRequest request(this);
    request.exec();
    // The date is fetched after the request window has closed; an empty one ends the action
    // without a question.
    const QString date = request.AccountingDate();
    if (date.isEmpty())
        return;
    if (ShowMessageYesNo(accounting::AccountingStatusList::CreateQuestion(PostingOption(), date)) == mrYes)
        RunPosting(date, false);
}

void TfrmAIAccountingList::TransmitBtnClick()
{
    if (!HasRows())
        return;
    // Two or more selected rows are refused, while none or one leads on to the current row.
    if (dbgAccountingList->selectionModel()->selectedRows().size() > 1) {
        ShowMessageOk(QStringLiteral("Multiple selections cannot be transmitted\rSelect a single transaction to be transmitted"),
                      mtError);
        return;
    }
    accounting::PostStatusRow row;
    if (!CurrentRow(row))
        return;
    const QString question = accounting::AccountingStatusList::TransmitQuestion(PostingOption(), row);
    // The row is a copy, so clearing the selection does not touch the date that is posted.
    dbgAccountingList->clearSelection();
    // The clerk chose this date again: it is posted even when it was posted before.
    if (ShowMessageYesNo(question) == mrYes)
        RunPosting(row.voucherDate, true);
}

void TfrmAIAccountingList::DeleteBtnClick()
{
    if (!HasRows())
        return;
    const QList<accounting::PostStatusRow> selected = SelectedRows();
    QStringList doomed;
    // With at most one row selected, the current row is deleted and the question names its
    // reference. From two on, one question covers them by their number.
    if (selected.size() <= 1) {
        accounting::PostStatusRow current;
        if (!CurrentRow(current) || ConfirmDestructive(accounting::AccountingStatusList::DeleteQuestion(current.reference)) != mrYes)
            return;
        // Rows are deleted by voucherSeqDate, the table's yyyymmdd form such as 20261216; posting
        // and display take voucherDate instead.
        doomed << current.voucherSeqDate;
    } else {
        if (ConfirmDestructive(accounting::AccountingStatusList::DeleteSelectedQuestion(int(selected.size()))) != mrYes)
            return;
        for (const accounting::PostStatusRow& row : selected)
            doomed << row.voucherSeqDate;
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
    for (const accounting::PostStatusRow& row : SelectedRows())
        dates << row.voucherDate;
    accounting::PostStatusRow current;
    // The current row stands in only when nothing is selected, so it never adds a date to a
    // selection.
    if (dates.isEmpty() && CurrentRow(current))
        dates << current.voucherDate;
    try {
        accounting::TdmdAI& module = accounting::WorkCompanyModule();
        const QList<accounting::PostStatusRow> rows = accounting::AccountingStatusList(module).ReportRows(dates);
        // When nothing is found for the dates, a message takes the place of an empty report.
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
