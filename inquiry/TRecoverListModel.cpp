/*
 * Shows the stored rows of the recover list in a grid and sends typed numbers back the other way.
 * Reading goes through the pages of the base class, writing through the registration module's
 * cursor, so a change appears after the owner answers Typed with Refresh. The methods agree that
 * row index ListRows() is the empty row for the next number.
 */
#include "TRecoverListModel.h"

#include "InquiryDataHelpers.h"
#include "TdmPELLOXRegt.h"

#include "data/TModuleTable.h"
#include "db/Field.h"
#include "env/EAbort.h"
#include "session/SessionState.h"

namespace {

const QString ControlField = QStringLiteral("Control");

} // namespace

TRecoverListModel::TRecoverListModel(TdmPELLOXRegt& regt, QObject* parent)
    : db::PagedListModel(regt.MARegt(), QStringLiteral("MARECOVR"),
                         {{QStringLiteral("Control"), ControlField,
                           [](const QVariant& value, int) { return value.toString().trimmed(); }},
                          {QStringLiteral("Message"), QStringLiteral("Msg1"),
                           [](const QVariant& value, int) { return value.toString().trimmed(); }}},
                         {}, parent),
      m_regt(regt)
{
}

void TRecoverListModel::Refresh()
{
    // While an edit is open the grid shows no stored rows, so setData must not leave the cursor in
    // one.
    if (inquiry::detail::Editing(*m_regt.RecoverTbl())) {
        Clear();
        return;
    }
    // The cursor's order: the company's rows as they were added.
    Rebuild(QStringLiteral("CompanyId = ?"), {ActiveCompanyId()}, QStringLiteral("CompanyId"));
}

bool TRecoverListModel::GoTo(const QString& control)
{
    TModuleTable& list = *m_regt.RecoverTbl();
    if (!list.Active() || control.isEmpty())
        return false;
    // The cursor holds that row alone, read as it stands now.
    return inquiry::detail::OpenOn(list, QStringLiteral("CompanyId;Control"), {ActiveCompanyId(), control});
}

QString TRecoverListModel::Control(int row) const
{
    // An empty result is how setData recognises the row for a new number.
    return row < ListRows() ? Value(row, ControlField).toString().trimmed() : QString();
}

int TRecoverListModel::rowCount(const QModelIndex& parent) const
{
    // With three numbers the grid has four rows, and row 3 is the empty one.
    return parent.isValid() ? 0 : ListRows() + 1;
}

QVariant TRecoverListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= ListRows())
        return QVariant();
    // The editor asks with EditRole and gets the displayed text to start from.
    return PagedListModel::data(index, role == Qt::EditRole ? int(Qt::DisplayRole) : role);
}

Qt::ItemFlags TRecoverListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == 0 ? flags | Qt::ItemIsEditable : flags;
}

bool TRecoverListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != 0 || index.row() >= rowCount())
        return false;
    TModuleTable& list = *m_regt.RecoverTbl();
    if (!list.Active())
        return false;
    const QString typed = value.toString().trimmed().toUpper();
    const QString previous = Control(index.row());
    try {
        if (previous.isEmpty()) {
            // A new row without a number is dropped, not refused.
            if (typed.isEmpty())
                return false;
            GoTo(typed);
            list.Append();
            list.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(ActiveCompanyId());
        } else {
            // A blank typed over an existing number is not stopped here; it goes on to Post.
            if (typed == previous || !GoTo(previous))
                return false;
            list.Edit();
        }
        list.FieldByName(ControlField)->SetAsString(typed);
        list.Post();
    } catch (const EAbort&) {
        // The data module told the clerk why (empty or repeated number).
    }
    // A refused Post leaves the edit open; it is cancelled so that Refresh can show the rows.
    if (inquiry::detail::Editing(list))
        list.Cancel();
    // Sent after a refusal too, so that the grid returns to what is stored.
    emit Typed(index.row());
    return true;
}
