/*
 * Serves a selectable table to Qt views from rows held in memory. Each stored row pairs its texts
 * and kept values with a hash of look roles, and data chooses among the three by role. New
 * captions or rows go through a model reset, while a changed cell or look only signals dataChanged
 * for the cells touched.
 */
#include "ui/TextRowsModel.h"

namespace {

// Whether the index is a cell of the model. Views ask about the root index too: that is
// no cell, and no fault.
bool IsCell(const QModelIndex& index, const QAbstractItemModel* model)
{
    // The upper bounds matter too: an index kept from before a reset may point past the present
    // rows.
    return index.isValid() && index.model() == model && index.row() < model->rowCount()
           && index.column() < model->columnCount();
}

} // namespace

TextRowsModel::TextRowsModel(const QStringList& captions, QObject* parent)
    : QAbstractTableModel(parent)
    , m_captions(captions)
{
}

void TextRowsModel::SetCaptions(const QStringList& captions)
{
    beginResetModel();
    m_captions = captions;
    // Dropped within the same reset, so that no view shows old texts under new captions.
    m_rows.clear();
    endResetModel();
}

void TextRowsModel::SetRows(QList<Row> rows)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.size());
    // Each row starts without a look, so looks must be set again after new rows are given.
    for (Row& row : rows)
        m_rows.append({std::move(row), {}});
    endResetModel();
}

QString TextRowsModel::Text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    // value gives an empty text where the row has fewer texts than there are captions.
    return m_rows.at(row).row.texts.value(column);
}

QVariant TextRowsModel::Value(int row, int which) const
{
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    return m_rows.at(row).row.values.value(which);
}

int TextRowsModel::RowOf(const QVariant& value, int which) const
{
    // Rows with too few values are passed over, which keeps at() within range; which itself must
    // not be negative.
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row).row.values.size() > which && m_rows.at(row).row.values.at(which) == value)
            return row;
    return -1;
}

void TextRowsModel::SetText(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_captions.size())
        return;
    QStringList& texts = m_rows[row].row.texts;
    // Pads a short row: with one text and column 3, three empty texts are added so that index 3
    // exists.
    while (texts.size() <= column)
        texts.append(QString());
    texts[column] = text;
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void TextRowsModel::SetRowLook(int row, int role, const QVariant& look)
{
    if (row < 0 || row >= m_rows.size() || m_captions.isEmpty())
        return;
    if (look.isValid())
        m_rows[row].look.insert(role, look);
    else
        m_rows[row].look.remove(role);
    // The look holds for the whole row, so all its columns are repainted. Without captions the
    // last column would be -1, hence the early return.
    emit dataChanged(index(row, 0), index(row, int(m_captions.size()) - 1), {role});
}

int TextRowsModel::rowCount(const QModelIndex& parent) const
{
    // Table cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const
{
    if (!IsCell(index, this))
        return QVariant();
    const Stored& stored = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return stored.row.texts.value(index.column());
    // Qt::UserRole + 1 gives the second value; a role past the last value gives an invalid
    // QVariant.
    if (role >= Qt::UserRole)
        return stored.row.values.value(role - Qt::UserRole);
    return stored.look.value(role);
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_captions.size())
        return m_captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TextRowsModel::flags(const QModelIndex& index) const
{
    if (!IsCell(index, this))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
