#pragma once
// The report of a newly received serial range to the host's inventory service, with the
// station's credentials from the host library. The service tells the clerk how it went;
// a failure also reaches the error log.

#include <QString>

class TInvRangeReport {
public:
    // The inventory type the service is told: the type code, a PAN range followed by the
    // last digit of its month-series number.
    static QString ServiceType(const QString& type, int month);
    // Reports the range; false (and the reason in the error log) when the service did not
    // take it or could not be reached.
    static bool Send(const QString& type, int month, const QString& first, const QString& last);
};
