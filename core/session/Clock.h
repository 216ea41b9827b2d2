#pragma once
// The one source of "now" and "today" for business rules. Tests fix the time; the
// program reads the system clock. Nothing else may read the wall clock directly.

#include <QDate>
#include <QDateTime>

class Clock {
public:
    static QDateTime Now();
    static QDate Today();

    // Fixes the clock at the given moment (tests). A fixed clock does not advance
    // unless Advance is called.
    static void SetFixed(const QDateTime& moment);
    static void Advance(qint64 milliseconds);
    // Back to the system clock.
    static void Reset();
    static bool IsFixed();
};
