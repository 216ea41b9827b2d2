/*
 * Reads the process date as a number and tests whether today lies after it.
 */
#include "OvernightSchedule.h"

#include "env/ConvertError.h"

int OvernightSchedule::ProcDateNumber(const QString& procDate)
{
    bool ok = false;
    const int n = procDate.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(procDate));
    return n;
}

bool OvernightSchedule::IsOvernightOverdue(const QDate& today, const QString& procDate)
{
    // Eight-digit dates sort as text in calendar order: "20240301" comes after "20240229", and an
    // equal date is not overdue.
    return today.toString(QStringLiteral("yyyyMMdd")).compare(procDate) > 0;
}
