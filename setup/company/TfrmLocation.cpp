/*
 * Edits the location names of one company directly in a one-column grid. Reload fills the grid
 * from the shared location table and keeps each LocationID in its item; a changed item goes to
 * CommitRow, which writes it at once, so there is no save step. Enter moves down and adds an empty
 * row after the last one, and that row reaches the table only when it gets a name. m_loading
 * separates changes made by the code from those typed by the user.
 */
#include "TfrmLocation.h"

#include "TKeyFilter.h"
#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/EAbort.h"
#include "ui/MessageBoxes.h"
#include "ui/WebHelp.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Holds the LocationID of a row's item. An item without it reads as 0, which marks a row not yet
// in the table.
constexpr int kLocationIdRole = Qt::UserRole + 1;

// The grid's editor upper-cases every typed key and takes at most the column's 20.
class UpperCaseDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The default editor for text is a QLineEdit; an editor of another kind is returned
        // unchanged.
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setMaxLength(20);
            TKeyFilter::Install(edit, QString());
        }
        return editor;
    }
};

} // namespace

TfrmLocation::TfrmLocation(TdmMASS& companies, int companyId, QWidget* parent)
    : QDialog(parent), m_companies(companies), m_companyId(companyId)
{
    setObjectName(QStringLiteral("TfrmLocation"));
    setWindowTitle(QStringLiteral("Location List"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnExit = new QPushButton(QStringLiteral("E&xit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowWebHelp(); });
    for (QPushButton* button : {btnDelete, btnExit, btnHelp}) {
        button->setAutoDefault(false);
        tools->addWidget(button);
    }
    layout->addLayout(tools);
    grdLocation = new QTableWidget(0, 1, this);
    grdLocation->setObjectName(QStringLiteral("grdLocation"));
    grdLocation->setHorizontalHeaderLabels({QStringLiteral("Name")});
    grdLocation->horizontalHeader()->setStretchLastSection(true);
    grdLocation->installEventFilter(this);
    // The view does not take ownership of a delegate, so the grid is given as its parent to have
    // it deleted with the grid.
    grdLocation->setItemDelegate(new UpperCaseDelegate(grdLocation));
    layout->addWidget(grdLocation);

    connect(btnDelete, &QPushButton::clicked, this, &TfrmLocation::btnDeleteClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(grdLocation, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Filling the grid also emits itemChanged; without this test each row loaded by Reload
        // would be written straight back.
        if (!m_loading)
            CommitRow(item->row());
    });
}

void TfrmLocation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Reload();
}

void TfrmLocation::Reload()
{
    m_loading = true;
    grdLocation->setRowCount(0);
    db::Table& locations = *m_companies.LocationTbl();
    if (!locations.Active())
        locations.Open();
    locations.Refresh();
    for (locations.First(); !locations.Eof(); locations.Next()) {
        // The table holds the locations of all companies, so those of the others are passed over
        // here.
        if (locations.FieldByName(QStringLiteral("CompanyID"))->AsInteger() != m_companyId)
            continue;
        const int row = grdLocation->rowCount();
        grdLocation->insertRow(row);
        auto* item = new QTableWidgetItem(locations.FieldByName(QStringLiteral("Name"))->AsString());
        item->setData(kLocationIdRole, locations.FieldByName(QStringLiteral("LocationID"))->AsInteger());
        grdLocation->setItem(row, 0, item);
    }
    // Set on each fill, so deleting the last location also disables the button.
    btnDelete->setEnabled(grdLocation->rowCount() > 0);
    m_loading = false;
}

void TfrmLocation::CommitRow(int row)
{
    QTableWidgetItem* item = grdLocation->item(row, 0);
    if (!item)
        return;
    // Applies the editor's limits again to the finished text: " main st " becomes "MAIN ST", and
    // anything beyond 20 characters is cut. Trimming comes first so that leading spaces do not use
    // up the length.
    const QString name = item->text().trimmed().toUpper().left(20);
    db::Table& locations = *m_companies.LocationTbl();
    const int locationId = item->data(kLocationIdRole).toInt();
    try {
        if (locationId > 0) {
            if (!locations.Locate(QStringLiteral("LocationID"), {locationId}))
                return;
            locations.Edit();
        } else {
            // A new row left blank is not stored; it stays in the grid until the next Reload
            // removes it.
            if (name.isEmpty())
                return;
            locations.Append();
            // A new record needs its company, or Reload would not list it under this one.
            locations.FieldByName(QStringLiteral("CompanyID"))->SetAsInteger(m_companyId);
        }
        locations.FieldByName(QStringLiteral("Name"))->SetAsString(name);
        locations.Post();
    } catch (const EAbort&) {
        // The data module has said why ("Location already exists.").
        locations.Cancel();
    }
    // The grid is filled again once the change of its item has been handled.
    QMetaObject::invokeMethod(this, [this] { Reload(); }, Qt::QueuedConnection);
}

bool TfrmLocation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdLocation && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const int row = grdLocation->currentRow();
            // With 3 rows and the last one current, row is 2 and 3 >= 3 adds row 3. In an empty
            // grid currentRow() is -1, so 0 >= 0 adds row 0.
            if (row + 1 >= grdLocation->rowCount()) {
                // Inserting the blank item must not count as a change by the user, hence m_loading
                // around it.
                m_loading = true;
                grdLocation->insertRow(grdLocation->rowCount());
                grdLocation->setItem(grdLocation->rowCount() - 1, 0, new QTableWidgetItem);
                m_loading = false;
            }
            grdLocation->setCurrentCell(row + 1, 0);
            grdLocation->editItem(grdLocation->item(row + 1, 0));
            // The key is used up here, so neither the grid nor the dialog acts on Enter as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLocation::btnDeleteClick()
{
    const int row = grdLocation->currentRow();
    QTableWidgetItem* item = row >= 0 ? grdLocation->item(row, 0) : nullptr;
    if (grdLocation->rowCount() == 0 || !item)
        return;
    db::Table& locations = *m_companies.LocationTbl();
    const int locationId = item->data(kLocationIdRole).toInt();
    // Locate makes the record current, and both the DefaultLoc test and Delete work on that
    // record. A row never stored has id 0 and skips all this; the Reload below simply drops it
    // from the grid.
    if (locationId > 0 && locations.Locate(QStringLiteral("LocationID"), {locationId})) {
        if (locations.FieldByName(QStringLiteral("DefaultLoc"))->AsBoolean())
            ShowMessageOk(QStringLiteral("Unable to delete default location."), mtInformation);
        else if (ConfirmDestructive(QStringLiteral("About to delete selected record. OK to continue?"))
                 == mrYes)
            locations.Delete();
    }
    Reload();
}
