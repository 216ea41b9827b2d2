#pragma once
// What a registration transmission asks of the subsystems above it once the host has
// answered: printing (the RMV documents of completed registrations, the RMV error
// reports of refused ones), the write-back of a completed imported deal to the import
// staging table, and the main window's message panel. The program installs the real
// services (InstallRegtTransmitServices, services/Services.h); tests install fakes that
// record the calls.

#include "Services.h"

#include <QStringList>

namespace db {
class DataSet;
}

class IRegtTransmitServices {
public:
    virtual ~IRegtTransmitServices() = default;

    // Fetches and prints every RMV document kind of each control number of the active
    // company (the transmissions ignore the outcome).
    virtual void PrintRmvDocuments(const QStringList& controls) = 0;
    // Prints the RMV error report of each control number.
    virtual void PrintRegtErrorReports(const QStringList& controls) = 0;
    // Prints the pull tickets of the control numbers (after a batch).
    virtual void PrintPullTickets(const QStringList& controls) = 0;
    // Prints the fee notes onto the RMV-1 applications of the control numbers (after a
    // batch, for a company that does not print the full RMV-1).
    virtual void PrintFeeNotes(const QStringList& controls) = 0;
    // Writes the completed registration under the row back to the import staging table
    // with Status "0" for the dealer-management system.
    virtual void ExportDealRecord(db::DataSet& regt) = 0;
    // Asks the host library whether messages wait and shows or hides the main window's
    // message panel (RefreshMessagePanel).
    virtual void UpdateMessagePanel() = 0;
};
