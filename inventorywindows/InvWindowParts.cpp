/*
 * Supplies the inventory windows with ready-made controls and fills them. Grids come in two kinds
 * that must not be mixed: InvGrid holds its rows in memory and is filled from a dataset by
 * InvFillGrid, while InvView needs a paged model that reads a table a page at a time, as
 * InvItemView gives it. Each kind has its own accessor for its model and for the key of its
 * current row. The choice lists are queried anew on each call, and InvFillChoices puts them into a
 * combo box with the code behind each description.
 */
#include "InvWindowParts.h"

#include "TdmPELLOXInv.h"

#include "db/Database.h"
#include "db/PagedListModel.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"
#include "ui/TextRowsModel.h"

#include "env/FileUtils.h"
#include "ui/Hints.h"
#include "data/CompanyRow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

QToolButton* InvToolButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    KeepHint(button, hint);
    SetHint(button, hint);
    return button;
}

namespace {

// A read-only grid that selects whole rows; each column as wide as its widest text or
// title, the last taking the rest.
template <class Grid>
Grid* ReadOnlyGrid(QWidget* parent, const char* name)
{
    auto* grid = new Grid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

QTableView* InvGrid(QWidget* parent, const char* name)
{
    QTableView* grid = ReadOnlyGrid<QTableView>(parent, name);
    // The model starts without captions or rows; InvFillGrid sets both. The grid is its parent, so
    // the two go together.
    grid->setModel(new TextRowsModel({}, grid));
    return grid;
}

TextRowsModel* InvGridRows(const QTableView* grid)
{
    // Null for a grid from InvView, whose model is of another class; the callers here use the
    // result unchecked.
    return qobject_cast<TextRowsModel*>(grid->model());
}

QTableView* InvView(QWidget* parent, const char* name)
{
    QTableView* view = ReadOnlyGrid<QTableView>(parent, name);
    // Fixed row heights, so that the view need not fetch rows just to measure them.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Widths from the rows in sight only: measuring every row would read them all.
    view->horizontalHeader()->setResizeContentsPrecision(0);
    return view;
}

db::PagedListModel* InvViewModel(const QTableView* view)
{
    // Null until the caller has set a paged model: InvView itself leaves the view without one.
    return qobject_cast<db::PagedListModel*>(view->model());
}

QTableView* InvItemView(QWidget* parent, TdmPELLOXInv& inv)
{
    QTableView* view = InvView(parent, "InvDetailGrid");
    // The status column calls back into inv whenever it needs a text, so inv must outlive the
    // view.
    auto* model = new db::PagedListModel(
        inv.MAInv(), QStringLiteral("MAIDET"),
        {{QStringLiteral("Status"), QStringLiteral("IvStat"),
          [&inv](const QVariant& status, int) { return inv.InvStatusDesc(status.toString()); }},
         {QStringLiteral("Serial"), QStringLiteral("IvSerial")}},
        {QStringLiteral("IvDetailID")}, view);
    view->setModel(model);
    return view;
}

// rangeField becomes part of the SQL text, so it must be a column name from the code and not typed
// input; the id is bound. With IvLocMasterID and 7 the condition is "IvLocMasterID = ?" with 7,
// ordered by "IvLocMasterID, IvDetailID".
void InvShowItems(QTableView* view, const QString& rangeField, int rangeId)
{
    // The range's items in the order of its index (range, item).
    InvViewModel(view)->Rebuild(rangeField + QStringLiteral(" = ?"), {rangeId},
                                rangeField + QStringLiteral(", IvDetailID"));
    InvSetCurrentRow(view, QStringLiteral("IvDetailID"), QVariant());
}

void InvSetCurrentRow(QTableView* view, const QString& keyField, const QVariant& key)
{
    db::PagedListModel* model = InvViewModel(view);
    if (model->rowCount() == 0)
        return;
    // An invalid key asks for no search; its -1, like that of a failed search, is raised to row 0
    // below. An empty model has already returned, so row 0 exists.
    const int row = key.isValid() ? model->RowWhere(keyField, key) : -1;
    view->setCurrentIndex(model->index(std::max(row, 0), 0));
}

QVariant InvViewKey(const QTableView* view, const QString& keyField)
{
    const int row = view->currentIndex().row();
    // Without a current row the index is invalid and its row is -1.
    if (row < 0)
        return QVariant();
    return InvViewModel(view)->Value(row, keyField);
}

QLineEdit* InvUpperEdit(QWidget* parent, const char* name, int length)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(length);
    // textEdited comes from typing and not from setText, so the handler doesn't call itself.
    // setText moves the cursor to the end, hence the saved position: a "b" typed between A and C
    // leaves the cursor at 2, where it would otherwise jump to 3.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int position = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(position);
    });
    return edit;
}

QPlainTextEdit* InvMasksBox(QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaximumHeight(48);
    return box;
}

void InvFillGrid(QTableView* grid, db::DataSet& dataSet, const QList<TInvGridColumn>& columns,
                 const QString& keyField, const QVariant& current)
{
    // Holds the selection signals until the function returns, so that no handler reacts to a
    // half-filled grid or to a dataset still being walked.
    const QSignalBlocker quiet(grid->selectionModel());
    TextRowsModel* model = InvGridRows(grid);
    QStringList captions;
    for (const TInvGridColumn& column : columns)
        captions << column.caption;
    model->SetCaptions(captions);
    QList<TextRowsModel::Row> rows;
    int currentRow = 0;
    // A closed dataset still gets its captions, above an empty grid.
    if (dataSet.Active()) {
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
            QStringList texts;
            for (const TInvGridColumn& column : columns) {
                // A column whose field is missing shows as empty text, which also passes through
                // the column's converter. The key field has no such fallback and must exist.
                const db::Field* field = dataSet.FindField(column.field);
                const QString text = field ? field->AsString() : QString();
                texts << (column.text ? column.text(text) : text);
            }
            const QVariant key = dataSet.FieldByName(keyField)->Value();
            // The size before the append is the index of the row being added. When several rows
            // carry the key, the last of them wins.
            if (current.isValid() && key == current)
                currentRow = int(rows.size());
            rows.append({texts, {key}});
        }
    }
    // Noted before the rows are moved into the model, after which the list can't be asked.
    const bool any = !rows.isEmpty();
    model->SetRows(std::move(rows));
    // Every caption shows whole, and the grid is wide enough for all its columns.
    QHeaderView* header = grid->horizontalHeader();
    int width = grid->verticalHeader()->isVisible() ? grid->verticalHeader()->sizeHint().width() : 0;
    for (int column = 0; column < header->count(); ++column) {
        header->resizeSection(column, qMax(header->sectionSize(column), header->sectionSizeHint(column)));
        width += header->sectionSize(column);
    }
    // Adds the frame on both sides and room for the vertical scroll bar, so that its appearance
    // doesn't cover the last column.
    width += 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    // The minimum only grows: refilling with narrower rows doesn't shrink the grid.
    grid->setMinimumWidth(qMax(grid->minimumWidth(), width));
    if (any) {
        InvSetGridRow(grid, currentRow);
        // The loop above left the dataset past its last row. It is walked again to the row the
        // grid shows: for currentRow 2, First and then Next twice.
        dataSet.First();
        for (int i = 0; i < currentRow; ++i)
            dataSet.Next();
    }
}

QVariant InvGridKey(const QTableView* grid)
{
    return InvGridRows(grid)->Value(grid->currentIndex().row());
}

void InvSetGridRow(QTableView* grid, int row)
{
    // An invalid index clears the current cell.
    grid->setCurrentIndex(row < 0 ? QModelIndex() : grid->model()->index(row, 0));
}

const QStringList& InvMonthNames()
{
    // Built on the first call and kept, so the returned reference stays valid. SEPTEMBER stands at
    // position 8 and is series 9; OCTOBER at 9 is series 10.
    static const QStringList names = {QStringLiteral("JANUARY"), QStringLiteral("FEBRUARY"), QStringLiteral("MARCH"),
                                      QStringLiteral("APRIL"),   QStringLiteral("MAY"),      QStringLiteral("JUNE"),
                                      QStringLiteral("JULY"),    QStringLiteral("AUGUST"),   QStringLiteral("SEPTEMBER"),
                                      QStringLiteral("OCTOBER")};
    return names;
}

namespace {

// Runs a query whose first column is the code and whose second is the description; the SELECT must
// keep that order, as the fields are taken by position. The values fill the question marks from
// left to right.
QList<std::pair<QString, QString>> Pairs(const std::shared_ptr<db::Database>& database, const QString& sql,
                                         const QVariantList& values)
{
    db::Query query(database, sql);
    for (int i = 0; i < values.size(); ++i)
        query.SetParam(i, values[i]);
    query.Open();
    QList<std::pair<QString, QString>> pairs;
    for (query.First(); !query.Eof(); query.Next())
        pairs.append({query.FieldAt(0)->AsString(), query.FieldAt(1)->AsString()});
    return pairs;
}

std::shared_ptr<db::Database> TblsDatabase()
{
    return db::Database::ForFolder(KELBApplication->TblsFolder());
}

} // namespace

QList<std::pair<QString, QString>> InvTypeChoices()
{
    return Pairs(TblsDatabase(), QStringLiteral("SELECT IvTagType, IvDescription FROM Maivcode ORDER BY IvDescription"), {});
}

QList<std::pair<QString, QString>> InvSeriesChoices(const QString& type)
{
    return Pairs(TblsDatabase(),
                 QStringLiteral("SELECT IvSeries, IvDescription FROM MaIvSer WHERE IvTagType = ? ORDER BY IvSeries"), {type});
}

QList<std::pair<QString, QString>> InvStatusChoices()
{
    return Pairs(TblsDatabase(),
                 QStringLiteral("SELECT IvStatCd, IvStatDesc FROM Maivstat WHERE IvStatCd NOT IN ('R', 'I') ORDER BY IvStatCd"),
                 {});
}

QList<std::pair<int, QString>> InvLocationChoices(int companyId, int* defaultLocation)
{
    db::Query query(db::Database::ForFolder(KELBApplication->DataFolder()),
                    QStringLiteral("SELECT LocationID, Name, DefaultLoc FROM MALOCATN WHERE CompanyID = ? ORDER BY LocationID"));
    query.SetParam(0, companyId);
    query.Open();
    QList<std::pair<int, QString>> locations;
    for (query.First(); !query.Eof(); query.Next()) {
        const int id = query.FieldByName(QStringLiteral("LocationID"))->AsInteger();
        locations.append({id, query.FieldByName(QStringLiteral("Name"))->AsString()});
        // defaultLocation is written only when a row is flagged, so the caller must set its
        // starting value. If locations 2 and 5 are both flagged, 5 stays, being read last.
        if (defaultLocation && query.FieldByName(QStringLiteral("DefaultLoc"))->AsBoolean())
            *defaultLocation = id;
    }
    return locations;
}

void InvFillChoices(QComboBox* box, const QList<std::pair<QString, QString>>& choices)
{
    // Handlers of the box don't run while it is refilled, as its index changes several times on
    // the way.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const auto& [code, description] : choices)
        box->addItem(description, code);
    // Adding the first item to an empty box makes it current; -1 undoes that, so that nothing
    // counts as chosen until the caller or the clerk picks an entry.
    box->setCurrentIndex(-1);
}

bool InvCompanySleevesOnly(int companyId)
{
    return TCompanyRow(db::Database::ForFolder(KELBApplication->DataFolder()), companyId, {"CompL2"}).Flag("CompL2");
}

bool InvBillingStationCheck()
{
    // Without global settings the station counts as not being the billing station. The refusal is
    // shown here, so callers need no message of their own.
    if (Global && Global->GetStationType() == QLatin1String("B"))
        return true;
    ShowMessageOk(QStringLiteral("Only the billing station is authorized to use this function."), mtInformation);
    return false;
}

void InvShowFault(const TInvEntryFault& fault, const QHash<TInvEntryField, QWidget*>& fields)
{
    ShowMessageOk(fault.message, fault.error ? mtError : mtInformation);
    // A fault whose field isn't in the map gives null, and the focus is left alone.
    if (QWidget* field = fields.value(fault.field))
        field->setFocus();
}
