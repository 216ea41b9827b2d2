/*
 * Edits the insurance table through a two-column grid that mirrors its records. Grid rows carry
 * the table's bookmarks, so starting an edit or deleting finds the record under either sort order.
 * The first changed cell puts the table into edit state and Save posts it; meanwhile New, Delete,
 * Reset, Exit and sorting are off. After a save, delete, reset or sort the grid is rebuilt from
 * the table, with m_filling raised so that the program's own cell writes are not taken for typing.
 */
#include "TfrmInsurance.h"
#include "ui/FormButtons.h"

#include "TKeyFilter.h"
#include "TMaintRules.h"
#include "data/DatabaseRoutines.h"
#include "data/TdmPELLOXData.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/EAbort.h"
#include "env/EInOutError.h"
#include "ui/MessageBoxes.h"
#include "ui/WebHelp.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kBookmarkRole = Qt::UserRole + 1;
// In grid column order: CellChanged uses the column number as an index here, so moving a column in
// only one place would write to the wrong field.
const char* const kColumns[] = {"InsNumber", "InsName"};

// Cell editors take typed letters in upper case.
class TUpperCaseDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor)
            TKeyFilter::Install(editor, QString());
        return editor;
    }
};

} // namespace

TfrmInsurance::TfrmInsurance(TdmPELLOXData& data, QWidget* parent) : QDialog(parent), m_table(*data.InsuranceTbl())
{
    setObjectName(QStringLiteral("TfrmInsurance"));
    setWindowTitle(QStringLiteral("Insurance Maintenance"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    btnNew = NamedButton(this, "btnNew", QStringLiteral("&New"));
    btnSave = NamedButton(this, "btnSave", QStringLiteral("&Save"));
    btnDelete = NamedButton(this, "btnDelete", QStringLiteral("&Delete"));
    btnReset = NamedButton(this, "btnReset", QStringLiteral("&Reset"));
    btnExit = NamedButton(this, "btnExit", QStringLiteral("E&xit"));
    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("&Help"));
    for (QPushButton* button : {btnNew, btnSave, btnDelete, btnReset, btnExit, btnHelp})
        tools->addWidget(button);
    tools->addStretch();
    layout->addLayout(tools);

    auto* sort = new QHBoxLayout;
    sort->addWidget(new QLabel(QStringLiteral("Sort By:"), this));
    cbSortBy = new QComboBox(this);
    cbSortBy->setObjectName(QStringLiteral("cbSortBy"));
    // The table's indexes: its key (the MA code) and the name index.
    cbSortBy->addItem(QStringLiteral("Number"), QString());
    // The item data is the index name that SortChanged gives to the table.
    cbSortBy->addItem(QStringLiteral("Name"), QStringLiteral("byName"));
    sort->addWidget(cbSortBy);
    sort->addStretch();
    layout->addLayout(sort);

    grdInsurance = new QTableWidget(0, 2, this);
    grdInsurance->setObjectName(QStringLiteral("grdInsurance"));
    grdInsurance->setHorizontalHeaderLabels({QStringLiteral("MA Code"), QStringLiteral("Insurance Company")});
    grdInsurance->horizontalHeader()->setStretchLastSection(true);
    grdInsurance->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInsurance->setSelectionMode(QAbstractItemView::SingleSelection);
    grdInsurance->setItemDelegate(new TUpperCaseDelegate(grdInsurance));
    layout->addWidget(grdInsurance, 1);

    connect(btnNew, &QPushButton::clicked, this, &TfrmInsurance::NewClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmInsurance::SaveClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmInsurance::DeleteClick);
    connect(btnReset, &QPushButton::clicked, this, &TfrmInsurance::ResetClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmInsurance::reject);
    connect(grdInsurance, &QTableWidget::itemChanged, this, &TfrmInsurance::CellChanged);
    // activated fires only on a choice by the user, so setting the current entry below does not
    // call SortChanged.
    connect(cbSortBy, &QComboBox::activated, this, &TfrmInsurance::SortChanged);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowWebHelp(); });

    // The index is chosen before the table opens, and entry 1 of the box is Name, so the box and
    // the first fill agree.
    m_table.SetIndexName(QStringLiteral("byName"));
    cbSortBy->setCurrentIndex(1);
    OpenTableOrRaise(m_table);
    FillGrid();
}

TfrmInsurance::~TfrmInsurance()
{
    // Covers a window destroyed without having been closed; after reject the table is already
    // inactive and nothing is left to do.
    if (m_table.Active()) {
        m_table.Cancel();
        m_table.Close();
    }
}

bool TfrmInsurance::IsEditing() const
{
    return m_table.Active()
           && (m_table.State() == db::DataSetState::Edit || m_table.State() == db::DataSetState::Insert);
}

void TfrmInsurance::FillGrid()
{
    m_filling = true;
    // -1 stands for no current record, as an empty table has none to bookmark.
    const db::Bookmark current = m_table.IsEmpty() ? -1 : m_table.GetBookmark();
    grdInsurance->setRowCount(0);
    int selected = -1;
    for (m_table.First(); !m_table.Eof(); m_table.Next()) {
        const int row = grdInsurance->rowCount();
        grdInsurance->insertRow(row);
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(m_table.FieldByName(QLatin1String(kColumns[column]))->AsString());
            item->setData(kBookmarkRole, QVariant::fromValue(m_table.GetBookmark()));
            grdInsurance->setItem(row, column, item);
        }
        if (m_table.GetBookmark() == current)
            selected = row;
    }
    // The loop above leaves the table past its last record. It goes back to the record that was
    // current, or to the first one if that record is gone, for example after a delete.
    if (current >= 0 && m_table.BookmarkValid(current))
        m_table.GotoBookmark(current);
    else if (!m_table.IsEmpty())
        m_table.First();
    if (selected >= 0)
        grdInsurance->selectRow(selected);
    m_filling = false;
    UpdateButtons();
}

void TfrmInsurance::UpdateButtons()
{
    const bool editing = IsEditing();
    btnSave->setEnabled(editing);
    // Help is left out, so it stays available during an edit.
    for (QPushButton* button : {btnNew, btnDelete, btnReset, btnExit})
        button->setEnabled(!editing);
    cbSortBy->setEnabled(!editing);
}

bool TfrmInsurance::Guarded(const std::function<void()>& action)
{
    // Returns true only if the action ran through. The three exception types below end here with
    // false; others pass on to the caller.
    try {
        action();
        return true;
    } catch (const EAbort&) {
        // The module has told the clerk already.
    } catch (const EDatabaseError& error) {
        ShowMessageOk(QString::fromUtf8(error.what()), mtError);
    } catch (const EInOutError& error) {
        ShowMessageOk(error.Message(), mtError);
    }
    UpdateButtons();
    return false;
}

void TfrmInsurance::CellChanged(QTableWidgetItem* item)
{
    // Inserting items while filling also raises itemChanged; without this test a refill would put
    // the table into edit state.
    if (m_filling)
        return;
    const db::Bookmark mark = item->data(kBookmarkRole).value<db::Bookmark>();
    Guarded([&] {
        // Only the change that begins an edit moves the table; while one is open the value goes
        // into the record being edited. A new row's bookmark of -1 is therefore not used, since
        // Append has already put the table into insert state.
        if (!IsEditing()) {
            m_table.GotoBookmark(mark);
            m_table.Edit();
        }
        // Also covers pasted text: " acme " is stored as "ACME". The grid shows the stored form
        // after the next fill.
        m_table.FieldByName(QLatin1String(kColumns[item->column()]))->SetAsString(item->text().trimmed().toUpper());
    });
    UpdateButtons();
}

void TfrmInsurance::SortChanged(int index)
{
    // A refill moves through the whole table, which must not happen while a record is open.
    if (IsEditing())
        return;
    m_table.SetIndexName(cbSortBy->itemData(index).toString());
    FillGrid();
}

void TfrmInsurance::NewClick()
{
    // If the table refuses the append, no empty row is added to the grid.
    if (!Guarded([this] { m_table.Append(); }))
        return;
    m_filling = true;
    const int row = grdInsurance->rowCount();
    grdInsurance->insertRow(row);
    for (int column = 0; column < 2; ++column) {
        auto* item = new QTableWidgetItem;
        // The record has no bookmark before it is posted; the refill after Save gives the row its
        // real one.
        item->setData(kBookmarkRole, QVariant::fromValue(db::Bookmark(-1)));
        grdInsurance->setItem(row, column, item);
    }
    m_filling = false;
    grdInsurance->setCurrentCell(row, 0);
    grdInsurance->editItem(grdInsurance->item(row, 0));
    UpdateButtons();
}

void TfrmInsurance::SaveClick()
{
    if (!IsEditing())
        return;
    // When posting fails the grid is not refilled, so the typed values stay there to be corrected.
    if (Guarded([this] { m_table.Post(); }))
        FillGrid();
}

void TfrmInsurance::DeleteClick()
{
    // With OkCancel buttons consent is mrOk, whereas the prompt in ResetClick uses the default
    // buttons and is compared with mrYes.
    if (ConfirmDestructive(QStringLiteral("About to delete record. OK to continue?"), PromptButtons::OkCancel) != mrOk)
        return;
    // The current row is -1 when no cell is current, and item() would then give no item to read.
    const int row = grdInsurance->currentRow();
    if (row < 0 || m_table.IsEmpty())
        return;
    const db::Bookmark mark = grdInsurance->item(row, 0)->data(kBookmarkRole).value<db::Bookmark>();
    if (!m_table.BookmarkValid(mark))
        return;
    if (Guarded([&] {
            m_table.GotoBookmark(mark);
            m_table.Delete();
        }))
        FillGrid();
}

void TfrmInsurance::ResetClick()
{
    if (ConfirmDestructive(QStringLiteral("About to reset insurance table to the defaults. ") + QStringLiteral("OK to continue?"))
        != mrYes)
        return;
    Guarded([this] { maint::ResetInsuranceToDefaults(m_table); });
    // The reset closes the table while it loads, so an error in between can leave it closed. It
    // has to be open again before FillGrid reads it.
    if (!m_table.Active())
        OpenTableOrRaise(m_table);
    FillGrid();
}

void TfrmInsurance::reject()
{
    // Escape and the window's close button come here too, even while Exit is disabled. Cancel
    // drops an edit that was not saved before the table closes.
    if (m_table.Active()) {
        m_table.Cancel();
        m_table.Close();
    }
    QDialog::reject();
}
