/*
 * Runs the grid of control numbers and hands loading and transmitting to TRecoverList. That object
 * and the grid's model work on the same registration module, so after a load, delete or transmit
 * RefreshGrid reads the rows again, keeps the clerk's place and sets the buttons. The module also
 * holds a callback that points to this window; it has to be taken off when the window closes or is
 * destroyed.
 */
#include "TfrmRecoverList.h"

#include "InquiryWindowParts.h"
#include "TRecoverList.h"
#include "TRecoverListModel.h"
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
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Turns a missing module into a database error with a readable text. The constructor calls this
// first, so the window cannot be built without the module; closing tests the pointer itself and
// does not throw.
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
    // btnTransmitClick reads this tag at each click: 0 sets the list mode to false, 1 sets it to
    // true.
    btnTransmit->setProperty("tag", 0);

    auto* caption = new QLabel(QStringLiteral("Enter list of control numbers to recover."), this);
    dbgRecover = new QTableView(this);
    dbgRecover->setObjectName(QStringLiteral("dbgRecover"));
    m_rows = new TRecoverListModel(RegtModule(), dbgRecover);
    dbgRecover->setModel(m_rows);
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

    // Set before Open, so that any text sent while opening already has a place to show.
    m_recover->SetStatusSink([this](const QString& text) { sbStatus->showMessage(text); });
    m_recover->Open();
    // The flag passed in is ignored; the buttons follow the model's own row count.
    RegtModule().SetOnRecoverListChanged([this](bool) { UpdateButtons(); });
    ApplyHints(this, Global ? Global->GetShowHints() : true);

    connect(btnTransmit, &QToolButton::clicked, this, [this] { btnTransmitClick(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnExit, &QToolButton::clicked, this, &QDialog::close);
    connect(btnHelp, &QToolButton::clicked, this, [] { ShowWebHelp(); });
    // The rows are read again once the cell's editor has closed.
    connect(m_rows, &TRecoverListModel::Typed, this, [this](int row) {
        QMetaObject::invokeMethod(
            this,
            [this, row] {
                RefreshGrid();
                // A number typed in row 2 leaves the clerk on row 3, overriding the place
                // RefreshGrid has just restored.
                SetCurrentRow(row + 1);
            },
            Qt::QueuedConnection);
    });
    RefreshGrid();
}

TfrmRecoverList::~TfrmRecoverList()
{
    // Escape ends the dialog without a close event.
    if (dmPELLOXRegt) {
        // After a close event this is the second call. m_recover is still alive here, since
        // members are destroyed after the destructor's body.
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
    // ListRows leaves out the empty row for the next number, which must not enable the buttons by
    // itself.
    const bool rows = m_rows->ListRows() > 0;
    btnDelete->setEnabled(rows);
    btnTransmit->setEnabled(rows);
}

int TfrmRecoverList::CurrentRow() const
{
    // Gives -1 when no cell is current.
    return dbgRecover->currentIndex().row();
}

void TfrmRecoverList::SetCurrentRow(int row)
{
    // Keeps the row within the grid: with 4 rows, a request for 4 goes to 3 and one for -1 goes to
    // 0.
    dbgRecover->setCurrentIndex(m_rows->index(qBound(0, row, m_rows->rowCount() - 1), 0));
}

void TfrmRecoverList::RefreshGrid()
{
    // The clerk stays on the number he was on, else at its place.
    const int current = qMax(0, CurrentRow());
    // Taken before Refresh, because row numbers can change while the id still finds the record. A
    // record that moved from row 5 to 4 is followed to 4; if it is gone, row 5 is kept, or the
    // last row of a shorter grid.
    const qint64 currentRow = m_rows->RowId(current);
    m_rows->Refresh();
    const int row = currentRow >= 0 ? m_rows->RowOf(currentRow) : -1;
    // SetCurrentRow limits the place by rowCount, so rows not yet known are counted first when the
    // old place lies beyond them.
    if (row < 0 && current >= m_rows->ListRows())
        m_rows->CountRows();
    SetCurrentRow(row >= 0 ? row : current);
    UpdateButtons();
}

bool TfrmRecoverList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgRecover && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            // Returning true keeps the key from the grid, so Tab goes down a row instead of to the
            // next cell.
            SetCurrentRow(CurrentRow() + 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRecoverList::btnDeleteClick()
{
    TModuleTable& list = *RegtModule().RecoverTbl();
    const QString control = m_rows->Control(CurrentRow());
    // Delete takes no key and acts on the table's current record, so the table must first stand on
    // the number shown in the question.
    if (!m_rows->GoTo(control))
        return;
    if (ConfirmDestructive(QStringLiteral("About to delete ") + control + QStringLiteral(". OK to continue?")) == mrYes)
        list.Delete();
    RefreshGrid();
}

void TfrmRecoverList::btnTransmitClick()
{
    m_recover->SetListMode(btnTransmit->property("tag").toInt() == 1);
    m_recover->Transmit();
    RefreshGrid();
}
