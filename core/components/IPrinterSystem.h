#pragma once
// The printers of the station as the printer and paper-bin choosers see them. The program
// uses the system's printers (QtPrinterSystem); tests install a list of their own.

#include "TBinCode.h"

#include <QList>
#include <QString>
#include <QStringList>

class IPrinterSystem {
public:
    virtual ~IPrinterSystem() = default;
    // The installed printers, in the system's order.
    virtual QStringList PrinterNames() const = 0;
    // The station's current (default) printer; empty when there is none.
    virtual QString DefaultPrinterName() const = 0;
    // The paper bins of a printer; false when its device cannot be loaded.
    virtual bool PaperBins(const QString& printerName, QList<TBinCode>& bins) const = 0;
};

// The installed service; without one, the system's printers.
IPrinterSystem& PrinterSystem();
// Installs a service (not owned); nullptr restores the system's printers.
void SetPrinterSystem(IPrinterSystem* system);
