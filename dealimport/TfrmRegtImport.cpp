/*
 * Lists the staged deals and lets the clerk claim, release or delete them for this workstation.
 * The grid is only a copy: actions go through m_claims by control and dealer number, and Reload
 * then rebuilds the rows and recounts the claims, which decides whether Import is enabled. Import
 * itself copies nothing here; it closes the dialog as accepted, with the claims left standing for
 * the caller. Other workstations work on the same deals, so each action must expect that its row
 * is gone or held elsewhere.
 */
#include "TfrmRegtImport.h"

#include "env/FileUtils.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/Hints.h"
#include "ui/MessageBoxes.h"
#include "ui/WebHelp.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString GoneText = QStringLiteral("This registration has been deleted or imported by another workstation.");
const QString HeldText = QStringLiteral("This registration has already been selected on another workstation.");
// Reload stores both roles on each cell of a row, so the delegate can ask whichever column it is
// painting.
constexpr int OwnRole = Qt::UserRole + 1;
constexpr int DlrNoRole = Qt::UserRole + 2;

// A row claimed here: its highlighted cell is written in red.
class TOwnRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the index first; the red set before it could be
        // overwritten. The selection highlight covers the cyan background of a claimed row, so the
        // text colour still tells it apart.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(OwnRole).toBool())
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
    }
};

} // namespace

TfrmRegtImport::TfrmRegtImport(const QString& dataFolder, const QString& machineCode, QWidget* parent)
    : QDialog(parent)
    , m_claims(dataFolder, machineCode)
{
    setObjectName(QStringLiteral("frmRegtImport"));
    setWindowTitle(QStringLiteral("Import Registration"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* toolBar = new QToolBar(this);
    // Each tool button takes its caption and enabled state from its default action, so a button is
    // enabled or disabled through that action, as CountOwnSelections does.
    const auto button = [this, toolBar](const char* name, const QString& caption, const QString& hint, auto handler) {
        auto* action = new QAction(caption, this);
        KeepHint(action, hint);
        connect(action, &QAction::triggered, this, handler);
        auto* tool = new QToolButton(toolBar);
        tool->setObjectName(QLatin1String(name));
        tool->setDefaultAction(action);
        toolBar->addWidget(tool);
        return tool;
    };
    btnImport = button("btnImport", QStringLiteral("Import"), QStringLiteral("Import|Import selected records and exit"),
                       [this] { accept(); });
    btnDelete = button("btnDelete", QStringLiteral("Delete"),
                       QStringLiteral("Delete|Delete a selected record from inquiry request grid"), [this] { DeleteClick(); });
    btnExit = button("btnExit", QStringLiteral("Exit"), QStringLiteral("Close|Close window"), [this] { reject(); });
    btnHelp = button("btnHelp", QStringLiteral("Help"), QStringLiteral("Help|Access help system"), [this] { HelpClick(); });

    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Control"), QStringLiteral("Name"), QStringLiteral("VIN")});
    dbgRegtImport = new QTableView(this);
    dbgRegtImport->setObjectName(QStringLiteral("dbgRegtImport"));
    dbgRegtImport->setModel(m_model);
    // The view does not take ownership of a delegate; the parent given here is what deletes it.
    dbgRegtImport->setItemDelegate(new TOwnRowDelegate(dbgRegtImport));
    dbgRegtImport->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRegtImport->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRegtImport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRegtImport->verticalHeader()->hide();
    const int charWidth = dbgRegtImport->fontMetrics().averageCharWidth();
    dbgRegtImport->setColumnWidth(0, 9 * charWidth);
    dbgRegtImport->setColumnWidth(1, 41 * charWidth);
    dbgRegtImport->setColumnWidth(2, 30 * charWidth);
    KeepHint(dbgRegtImport, QStringLiteral("|Double click an item to select it for importing."));
    connect(dbgRegtImport, &QTableView::doubleClicked, this, [this] { ToggleCurrent(); });
    // The filter sees the grid's key presses before the grid does, which lets eventFilter take
    // Space for itself.
    dbgRegtImport->installEventFilter(this);

    btnSelectAll = new QPushButton(QStringLiteral("Select All"), this);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnSelectAll->setDefault(true);
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { SelectAllClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(dbgRegtImport);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnSelectAll);
    layout->addLayout(bottom);
    resize(90 * charWidth, 360);
    ApplyHints(this, Global ? Global->GetShowHints() : true);

    Reload();
    // Reload restores only a row that was current before, and on this first call there is none, so
    // the first row is chosen here.
    if (m_model->rowCount() > 0)
        dbgRegtImport->setCurrentIndex(m_model->index(0, 0));
    // The grid has the focus from the start: a key pressed at once claims or releases a
    // deal, never reaches a tool button.
    setFocusProxy(dbgRegtImport);
    dbgRegtImport->setFocus();
}

TfrmRegtImport::~TfrmRegtImport() = default;

void TfrmRegtImport::Reload()
{
    // Read before the rows are removed, since clearing the model also loses the current index. It
    // is a position, not a key: after a deletion the deal that moved up becomes current.
    const int current = dbgRegtImport->currentIndex().row();
    m_model->removeRows(0, m_model->rowCount());
    for (const TStagedDeal& deal : m_claims.Rows()) {
        const bool own = deal.hardwareId == m_claims.MachineCode();
        QList<QStandardItem*> items;
        for (const QString& text : {deal.control, deal.name, deal.vin}) {
            auto* item = new QStandardItem(text);
            item->setData(own, OwnRole);
            item->setData(deal.dlrNo, DlrNoRole);
            if (own)
                item->setBackground(QColor(Qt::cyan));
            items << item;
        }
        m_model->appendRow(items);
    }
    // Holds the position within the new list: with row 4 of five current and one deal gone, min(4,
    // 3) selects row 3, the new last one. An empty list gets no current row.
    if (current >= 0 && m_model->rowCount() > 0)
        dbgRegtImport->setCurrentIndex(m_model->index(std::min(current, m_model->rowCount() - 1), 0));
    CountOwnSelections();
}

void TfrmRegtImport::CountOwnSelections()
{
    // The count comes from the claims, not from the coloured rows, and Import stays disabled while
    // it is zero.
    m_count = m_claims.CountOwnSelections();
    btnImport->defaultAction()->setEnabled(m_count > 0);
}

// Gives the two values that identify a deal to m_claims. The dealer number has no column and is
// read from the data of the first cell. Without a current row it returns false and leaves both
// arguments untouched.
bool TfrmRegtImport::CurrentKey(QString& control, QString& dlrNo) const
{
    const QModelIndex index = dbgRegtImport->currentIndex();
    if (!index.isValid())
        return false;
    control = m_model->item(index.row(), 0)->text();
    dlrNo = m_model->item(index.row(), 0)->data(DlrNoRole).toString();
    return true;
}

void TfrmRegtImport::TellGone()
{
    ShowMessageOk(GoneText, mtWarning);
    Reload();
}

void TfrmRegtImport::ToggleCurrent()
{
    QString control;
    QString dlrNo;
    if (!CurrentKey(control, dlrNo))
        return;
    // A deal that is gone returns early because TellGone has already reloaded the grid. The other
    // outcomes, a refusal included, go on to Reload, so the grid shows who holds the deal now.
    switch (m_claims.Toggle(control, dlrNo)) {
    case TRegtImportClaims::Outcome::Gone:
        TellGone();
        return;
    case TRegtImportClaims::Outcome::HeldElsewhere:
        ShowMessageOk(HeldText, mtWarning);
        break;
    default:
        break;
    }
    Reload();
}

void TfrmRegtImport::SelectAllClick()
{
    const QStringList heldElsewhere = m_claims.SelectAll();
    // Reloaded before the message, so the grid behind it already shows the deals that were
    // claimed. The list names only those refused, and an empty list gives no message.
    Reload();
    if (!heldElsewhere.isEmpty())
        ShowMessageOk(QStringLiteral("These registrations have already been selected on another workstation and were "
                                     "not selected here: %1")
                          .arg(heldElsewhere.join(QStringLiteral(", "))),
                      mtWarning);
}

void TfrmRegtImport::DeleteClick()
{
    QString control;
    QString dlrNo;
    if (!CurrentKey(control, dlrNo))
        return;
    // Three answers are told apart: no value means the deal no longer exists, an empty string that
    // nobody has claimed it, and other text is the machine code of the holder. Only an unclaimed
    // deal or one claimed here goes on to the confirmation.
    const std::optional<QString> holder = m_claims.HolderOf(control, dlrNo);
    if (!holder) {
        TellGone();
        return;
    }
    if (!holder->isEmpty() && *holder != m_claims.MachineCode()) {
        ShowMessageOk(QStringLiteral("This registration has been selected on another workstation.\rDelete not allowed."),
                      mtError);
        return;
    }
    if (ConfirmDestructive(QStringLiteral("About to delete registration %1 from the import file. OK to Continue?").arg(control))
        != mrYes)
        return;
    // The outcome is checked again although the holder was just read, because another workstation
    // can claim or remove the deal while the confirmation is open.
    switch (m_claims.Delete(control, dlrNo)) {
    case TRegtImportClaims::Outcome::Gone:
        TellGone();
        return;
    case TRegtImportClaims::Outcome::HeldElsewhere:
        ShowMessageOk(QStringLiteral("This registration has been selected on another workstation.\rDelete not allowed."),
                      mtError);
        break;
    default:
        break;
    }
    Reload();
}

void TfrmRegtImport::HelpClick()
{
    ShowWebHelp(HelpContext);
}

bool TfrmRegtImport::eventFilter(QObject* watched, QEvent* event)
{
    // Space toggles the current deal and steps down, so repeated presses work through the list:
    // with three rows the current row goes 0, 1, 2 and then stays at 2.
    if (watched == dbgRegtImport && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        ToggleCurrent();
        // Read after the toggle, because Reload has rebuilt the model and earlier indexes no
        // longer hold. In an empty grid the row is -1, so next is 0, which is not below the row
        // count, and nothing is selected.
        const int next = dbgRegtImport->currentIndex().row() + 1;
        if (next < m_model->rowCount())
            dbgRegtImport->setCurrentIndex(m_model->index(next, 0));
        // Keeps the grid from also handling Space in its own way; other keys pass on to the base
        // class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
