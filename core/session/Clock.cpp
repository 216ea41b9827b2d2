#include "Clock.h"

namespace {
QDateTime g_fixed;
}

QDateTime Clock::Now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDate Clock::Today()
{
    if (g_fixed.isValid())
        return g_fixed.date();
    // The local date is worked out (which reads the time zone) once per local day: until
    // the next local midnight the same date is given from the system clock alone.
    struct Day {
        QDate date;
        qint64 from = 0;  // its local midnight, in milliseconds since the epoch
        qint64 until = 0; // the next one
    };
    thread_local Day day;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!day.date.isValid() || now < day.from || now >= day.until) {
        const QDate date = QDateTime::fromMSecsSinceEpoch(now).date();
        day = {date, date.startOfDay().toMSecsSinceEpoch(), date.addDays(1).startOfDay().toMSecsSinceEpoch()};
    }
    return day.date;
}

void Clock::SetFixed(const QDateTime& moment)
{
    g_fixed = moment;
}

void Clock::Advance(qint64 milliseconds)
{
    if (g_fixed.isValid())
        g_fixed = g_fixed.addMSecs(milliseconds);
}

void Clock::Reset()
{
    g_fixed = QDateTime();
}

bool Clock::IsFixed()
{
    return g_fixed.isValid();
}
