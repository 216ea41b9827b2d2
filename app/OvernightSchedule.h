#pragma once
// The process date of the overnight run (setting ProcDate, yyyymmdd) as the launcher
// takes it.

#include <QDate>
#include <QString>

class OvernightSchedule {
public:
    // The number of the date text; a text that is no number raises EConvertError.
    static int ProcDateNumber(const QString& procDate);
    // Day n mod 100, month (n mod 10000) div 100, year n div 10000.
    static int Day(int n) { return n % 100; }
    static int Month(int n) { return (n % 10000) / 100; }
    static int Year(int n) { return n / 10000; }

    // True when today written as yyyymmdd sorts after the process date (text comparison).
    static bool IsOvernightOverdue(const QDate& today, const QString& procDate);
};
