#pragma once
// How a damaged or missing report reaches the RMV: the status update of the inventory
// order exchange with the host (INVU), which the order subsystem provides and the
// program installs. Until one is installed no report can be sent, and every report is
// refused (so nothing is marked damaged or missing that the RMV was not told of).

#include <QString>
#include <QStringList>

class IInvStatusReporter {
public:
    virtual ~IInvStatusReporter() = default;

    // Reports the status change of a serial range (type, count as decimal text, first and
    // last serial, new status). True when the RMV accepted it; otherwise the lines the
    // exchange gave are in messages.
    virtual bool UpdateStatus(const QString& type, const QString& count, const QString& firstSerial,
                              const QString& lastSerial, const QString& newStatus, QStringList& messages) = 0;
};

// The installed reporter, null when none is (not owned).
IInvStatusReporter* InvStatusReporter();
void InstallInvStatusReporter(IInvStatusReporter* reporter);
