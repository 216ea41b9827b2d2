/*
 * Passes one status report to an order manager that lives only for the call, and replaces the
 * caller's messages whether or not the report is accepted.
 */
#include "TInvOrderStatusReporter.h"

#include "TInvOrderCommManager.h"

bool TInvOrderStatusReporter::UpdateStatus(const QString& type, const QString& count, const QString& firstSerial,
                                           const QString& lastSerial, const QString& newStatus, QStringList& messages)
{
    TInvOrderCommManager manager;
    const bool accepted = manager.UpdateStatus(type, count, firstSerial, lastSerial, newStatus);
    messages = manager.Messages;
    return accepted;
}
