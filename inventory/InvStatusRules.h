#pragma once
// The item statuses of the inventory and the rules between them.
//
//   A available  I issued  R reserved  D damaged  M missing  S stolen  T returned to the RMV
//
// Each status is counted by one counter of the master and location ranges; every item
// counts in IvCount. The clerk may set A, D, M, S and T by hand on items that are
// neither issued nor reserved; issue and reservation belong to the registrations.

#include <QString>
#include <QStringList>

// The counter column of a status (first letter): "IvAvailable" ... "IvReturned"; empty
// for any other letter.
QString InvCounterColumn(const QString& status);

// The eight counter columns of a range: IvCount, then one per status.
const QStringList& InvCounterColumns();

// Whether an item in the current status may be given the new status (its first letter
// decides): A, D, M, S and T from anything but I and R; I only from I; R only from R.
bool InvCanChangeStatus(const QString& newStatus, const QString& currentStatus);

// The history action of a status change: new A after M or S "F" (found), after R "T"
// (returned), else "A"; D "D"; I "I"; M "L" (lost); R "R"; S "S"; T "V"; nothing for an
// empty or other new status.
QString InvActionFor(const QString& oldStatus, const QString& newStatus);

// The text shown for a history action: A "Added", D "Damaged", F "Found", I "Issued",
// L "Lost", M "Moved", P "Not Rcvd", R "Reserved", T "Returned", V "Ret. RMV"; empty for
// any other code.
QString InvActionText(const QString& code);
