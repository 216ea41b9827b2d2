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
    return Now().date();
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
