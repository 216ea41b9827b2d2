/*
 * Answers yes-or-no questions about a registration row by comparing its columns, read as text,
 * with fixed codes. The code comparisons are exact, so a value in lower case or with blanks around
 * it does not match.
 */
#include "records/RegtRowTests.h"

#include "db/DataSet.h"
#include "records/RegtCodes.h"

namespace {

QString Text(const db::DataSet& row, const char* column)
{
    return row.FieldByName(QLatin1String(column))->AsString();
}

} // namespace

bool IsNonStandardPlateType(const db::DataSet& row)
{
    static const char* const StandardTypes[] = {"CON", "PAS", "LVN", "MCN", "PAN", "TRN", "PEV"};
    const QString plateType = Text(row, "PlateTypeKELB");
    for (const char* standard : StandardTypes) {
        if (plateType == QLatin1String(standard))
            return false;
    }
    return true;
}

bool IsLifetimeRegistration(const db::DataSet& row)
{
    return Text(row, "LifetimeRegt") == QLatin1String("Y");
}

bool IsValidatedNotComplete(const db::DataSet& row)
{
    // A key of blanks counts as none, and IsStatusComplete decides the second half.
    return !Text(row, "ValidatedTransKey").trimmed().isEmpty() && !IsStatusComplete(row);
}

bool IsStatusComplete(const db::DataSet& row)
{
    return Text(row, "Status") == RegtStatus::Complete;
}
