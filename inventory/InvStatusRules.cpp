/*
 * Holds the rules that link an item's status to its counter column, to the changes permitted and
 * to the history code recorded. The functions keep no changing state and look at the first letter
 * of a status, so longer status texts work as well. The counter table feeds both the single lookup
 * and the full column list, which keeps the two in step.
 */
#include "InvStatusRules.h"

#include <QStringList>

namespace {

struct StatusCounter {
    char status;
    const char* column;
};

// The order here is the order of the columns after IvCount in InvCounterColumns.
constexpr StatusCounter Counters[] = {
    {'A', "IvAvailable"}, {'I', "IvIssued"}, {'D', "IvDamaged"}, {'M', "IvMissing"},
    {'S', "IvStolen"},    {'R', "IvReserved"}, {'T', "IvReturned"},
};

// Empty text gives a null QChar, which matches no counter and falls to the default case of the
// switches below.
QChar FirstLetter(const QString& text)
{
    return text.isEmpty() ? QChar() : text.front();
}

} // namespace

QString InvCounterColumn(const QString& status)
{
    const QChar letter = FirstLetter(status);
    for (const StatusCounter& c : Counters) {
        if (letter == QLatin1Char(c.status))
            return QString::fromLatin1(c.column);
    }
    return QString();
}

const QStringList& InvCounterColumns()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList columns = [] {
        QStringList list{QStringLiteral("IvCount")};
        for (const StatusCounter& c : Counters)
            list << QString::fromLatin1(c.column);
        return list;
    }();
    return columns;
}

bool InvCanChangeStatus(const QString& newStatus, const QString& currentStatus)
{
    // An empty current status is neither "I" nor "R", so A, D, M, S and T are allowed from it.
    const QString current = currentStatus.left(1);
    switch (FirstLetter(newStatus).unicode()) {
    case 'A':
    case 'D':
    case 'M':
    case 'S':
    case 'T':
        return current != QLatin1String("I") && current != QLatin1String("R");
    case 'I':
        return current == QLatin1String("I");
    case 'R':
        return current == QLatin1String("R");
    default:
        return false;
    }
}

QString InvActionFor(const QString& oldStatus, const QString& newStatus)
{
    // The old status matters only when the new one is A; for example D to A gives "A", while M to
    // A gives "F".
    const QString old = oldStatus.left(1);
    switch (FirstLetter(newStatus).unicode()) {
    case 'A':
        if (old == QLatin1String("M") || old == QLatin1String("S"))
            return QStringLiteral("F");
        if (old == QLatin1String("R"))
            return QStringLiteral("T");
        return QStringLiteral("A");
    case 'D': return QStringLiteral("D");
    case 'I': return QStringLiteral("I");
    case 'M': return QStringLiteral("L");
    case 'R': return QStringLiteral("R");
    case 'S': return QStringLiteral("S");
    case 'T': return QStringLiteral("V");
    default: return QString();
    }
}

QString InvActionText(const QString& code)
{
    struct Action {
        const char* code;
        const char* text;
    };
    // These are history codes, not statuses: "M" means moved here, while status M is recorded as
    // "L", and status T as "V". The whole code must match, not just its first letter.
    static constexpr Action actions[] = {
        {"A", "Added"},    {"D", "Damaged"},  {"F", "Found"},    {"I", "Issued"},   {"L", "Lost"},
        {"M", "Moved"},    {"P", "Not Rcvd"}, {"R", "Reserved"}, {"T", "Returned"}, {"V", "Ret. RMV"},
    };
    for (const Action& a : actions) {
        if (code == QLatin1String(a.code))
            return QString::fromLatin1(a.text);
    }
    return QString();
}
