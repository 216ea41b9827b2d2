/*
 * Keeps one guarded pointer for the whole process; it starts out null, so lines written before a
 * log is set are dropped.
 */
#include "records/WriteErrorLog.h"

#include "env/TAutoLog.h"

#include <QPointer>

namespace {

QPointer<TAutoLog>& ErrorLogTarget()
{
    static QPointer<TAutoLog> log;
    return log;
}

} // namespace

void SetApplicationErrorLog(TAutoLog* log)
{
    ErrorLogTarget() = log;
}

TAutoLog* ApplicationErrorLog()
{
    return ErrorLogTarget().data();
}

void WriteErrorLog(const QString& line)
{
    if (TAutoLog* log = ApplicationErrorLog())
        log->WriteLine(line);
}
