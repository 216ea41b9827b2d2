/*
 * Copies the current row of one open dataset into another, column by column and matched by name.
 * Both entry points check that the two datasets are active before touching either.
 * InsertRecordCopy only opens the new row; the column loop and the post are left to
 * CopyRecordFields.
 */
#include "records/TRecUtils.h"

#include "db/DataSet.h"
#include "db/DatabaseError.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>

#include <exception>

namespace {

void CopyValue(const db::Field& from, db::Field& to)
{
    // Null is tested first, so that a null source clears the destination instead of going through
    // the text conversions below.
    if (from.IsNull())
        to.Clear();
    else if (from.DataType() == db::FieldType::Memo || to.DataType() == db::FieldType::Memo)
        to.SetAsString(from.AsString());
    else if (from.DataType() == to.DataType())
        to.SetValue(from.Value());
    else
        to.SetAsString(from.AsString());
}

void CopyColumns(db::DataSet& source, db::DataSet& destination)
{
    for (int i = 0; i < source.FieldCount(); ++i) {
        const db::Field* from = source.FieldAt(i);
        // Calculated columns are skipped too. The test looks at the source column only, not at its
        // namesake in the destination.
        if (from->Calculated() || from->DataType() == db::FieldType::AutoInc)
            continue;
        try {
            CopyValue(*from, *destination.FieldByName(from->FieldName()));
        } catch (const std::exception&) {
            ShowMessage(QStringLiteral("CopyRecord error: ") + from->FieldName());
        }
    }
}

} // namespace

TRecUtils::TRecUtils(QObject* parent) : QObject(parent) {}

void TRecUtils::CopyRecordFields(db::DataSet& source, db::DataSet& destination)
{
    if (!source.Active() || !destination.Active())
        throw EDatabaseError(EDatabaseError::DataSetError,
                             QStringLiteral("Cannot copy when source or destination table is closed"));
    destination.Edit();
    CopyColumns(source, destination);
    destination.Post();
}

void TRecUtils::InsertRecordCopy(db::DataSet& source, db::DataSet& destination)
{
    if (!source.Active() || !destination.Active())
        throw EDatabaseError(EDatabaseError::DataSetError,
                             QStringLiteral("Cannot insert when source or destination table is closed"));
    destination.Insert();
    CopyRecordFields(source, destination);
    // Runs after the post, so handlers called here find the new row already posted.
    QCoreApplication::processEvents();
}
