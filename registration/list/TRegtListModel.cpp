/*
 * Turns the list's settings into a condition, bound values and an order, and hands them to
 * db::PagedListModel, which reads and holds the rows. Rebuild sets the selection, and
 * SelectionQuery makes a separate dataset from whatever the last Rebuild set. One table of grid
 * columns serves the base model, the sort chosen by a title click and the header arrows, so a
 * column's position means the same in all three.
 */
#include "TRegtListModel.h"

#include "db/Database.h"
#include "db/PagedQuery.h"
#include "db/Query.h"
#include "db/SqlDialect.h"
#include "records/RegtCodes.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QStyle>

namespace {

const QString RegtTable = QStringLiteral("MAREGT");

// Every row of the company; unless all are shown, the complete ones only on the day
// their status was set. Those are found once through the status and date index, so that
// passing over the complete rows of earlier days needs only the sort's index, never the
// rows themselves.
QString WhereText(bool showAll)
{
    // The question marks stand for the company, then the company again and today's date; Rebuild
    // must supply its values in that order. A complete row dated yesterday is left out, one dated
    // today is kept, and a row with a NULL Status is kept because COALESCE makes it comparable.
    QString where = QStringLiteral("CompanyID = ?");
    if (!showAll)
        where += QStringLiteral(" AND (COALESCE(Status, '') <> 'Z' OR %1 IN (SELECT %1 FROM MAREGT "
                                "WHERE CompanyID = ? AND Status = 'Z' AND StatDate = ?))")
                     .arg(db::SqlDialect::RowId());
    return where;
}

} // namespace

const QStringList& TRegtListModel::ListColumns()
{
    // The helpers below read Selected and CompanyID by name, so these must stay in the list
    // although the grid shows neither.
    static const QStringList columns = {
        QStringLiteral("CompanyID"),  QStringLiteral("Control"), QStringLiteral("TransDesc"),
        QStringLiteral("StatusText"), QStringLiteral("Status"),  QStringLiteral("Selected"),
        QStringLiteral("PlateNo"),    QStringLiteral("Errors"),  QStringLiteral("TransType"),
        QStringLiteral("FullName"),
    };
    return columns;
}

const std::vector<TRegtListModel::GridColumn>& TRegtListModel::GridColumns()
{
    static const std::vector<GridColumn> columns = {
        {"Control", 14, "Control"}, {"TransDesc", 18, "Transaction Type"}, {"StatusText", 12, "Status"},
        {"FullName", 48, "Name"},   {"PlateNo", 11, "Plate"},               {"Errors", 11, "Messages"},
    };
    return columns;
}

int TRegtListModel::SortForColumn(int column)
{
    const auto& columns = GridColumns();
    // A position outside the grid, such as -1 for no column, falls back to the control number.
    // Within it, column 3 (FullName) sorts by name, column 4 (PlateNo) by plate, and column 5
    // (Errors) by control.
    if (column < 0 || column >= int(columns.size()))
        return SortByControl;
    const QLatin1StringView field(columns[size_t(column)].field);
    if (field == RegtColumn::FullName)
        return SortByName;
    if (field == RegtColumn::PlateNo)
        return SortByPlate;
    return SortByControl;
}

QString TRegtListModel::SortOrder(int sort)
{
    // Status leads every order, so rows of one status stay together and the chosen column sorts
    // only within them. A sort value added here needs its text in SortText as well.
    switch (sort) {
    case SortByControl:
        return QStringLiteral("Status, Control");
    case SortByName:
        return QStringLiteral("Status, FullName");
    case SortByPlate:
        return QStringLiteral("Status, PlateNo");
    case SortByDate:
        return QStringLiteral("Status, ProcDate");
    default:
        return QString();
    }
}

QString TRegtListModel::SortText(int sort)
{
    switch (sort) {
    case SortByControl:
        return QStringLiteral("Sort by Control");
    case SortByName:
        return QStringLiteral("Sort by Names");
    case SortByPlate:
        return QStringLiteral("Sort by Plate");
    case SortByDate:
        return QStringLiteral("Sort by Date");
    default:
        return QString();
    }
}

namespace {

std::vector<db::PagedListModel::Column> GridOfList()
{
    // Keeps the order of GridColumns, which lets headerData use a section number as an index into
    // that table. The widths are not passed on to the base model.
    std::vector<db::PagedListModel::Column> grid;
    for (const TRegtListModel::GridColumn& column : TRegtListModel::GridColumns())
        grid.push_back({QString::fromLatin1(column.title), QString::fromLatin1(column.field)});
    return grid;
}

} // namespace

TRegtListModel::TRegtListModel(std::shared_ptr<db::Database> database, QObject* parent)
    : db::PagedListModel(std::move(database), RegtTable, GridOfList(), ListColumns(), parent)
{
    // The look is worked out from the row's Selected value each time it is asked for, so no
    // separate record of coloured rows has to be kept. An empty QVariant leaves the other roles
    // and rows without a special look.
    SetRowLook([this](int row, int role) -> QVariant {
        if (role == Qt::BackgroundRole && IsRowSelected(row))
            return QBrush(QColor(Qt::cyan)); // aqua
        return QVariant();
    });
}

TRegtListModel::~TRegtListModel() = default;

void TRegtListModel::Rebuild(int companyId, bool showAll, const QDate& today, int sort)
{
    // The braces make a list holding one value, the company. The two further values are added
    // under the same condition that adds their placeholders in WhereText; changing one without the
    // other would leave the numbers unequal.
    QVariantList values{companyId};
    if (!showAll)
        values << companyId << today;
    db::PagedListModel::Rebuild(WhereText(showAll), values, SortOrder(sort));
}

std::unique_ptr<db::Query> TRegtListModel::SelectionQuery() const
{
    // Uses the same SQL and values as the paged list but is a query of its own, so walking it does
    // not move the list. The caller owns it.
    auto query = std::make_unique<db::Query>(SharedDatabase(), Query().SelectSql());
    const QVariantList& values = Query().WhereValues();
    for (int i = 0; i < values.size(); ++i)
        query->SetParam(i, values.at(i));
    return query;
}

QString TRegtListModel::Text(int row, const QString& column) const
{
    return Value(row, column).toString();
}

bool TRegtListModel::IsRowSelected(int row) const
{
    // A blank value converts to 0 and so counts as not selected.
    return Value(row, QStringLiteral("Selected")).toInt() != 0;
}

int TRegtListModel::CompanyId(int row) const
{
    return Value(row, QStringLiteral("CompanyID")).toInt();
}

QVariant TRegtListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The sortable columns carry the sort arrow.
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole && section >= 0 && section < columnCount()) {
        // The bounds check above has to come first, because this index into GridColumns is
        // unchecked.
        const QLatin1StringView field(GridColumns()[size_t(section)].field);
        if (field == RegtColumn::Control || field == RegtColumn::FullName || field == RegtColumn::PlateNo) {
            // Made once: the style reads the arrow from its image file each time it is asked.
            if (m_arrow.isNull())
                m_arrow = QApplication::style()->standardIcon(QStyle::SP_ArrowDown);
            return m_arrow;
        }
        // The other columns get no decoration at all; the base model is not asked for this role.
        return QVariant();
    }
    return db::PagedListModel::headerData(section, orientation, role);
}
