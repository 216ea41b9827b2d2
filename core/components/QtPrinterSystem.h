#pragma once
// The station's printers through Qt's printer information (CUPS). A printer's paper bins
// are its InputSlot choices as the CUPS client lists them, numbered through
// PaperBinTable.h; a printer that offers no choice has the one bin "Automatically Select".

#include "IPrinterSystem.h"

class QtPrinterSystem : public IPrinterSystem {
public:
    QStringList PrinterNames() const override;
    QString DefaultPrinterName() const override;
    bool PaperBins(const QString& printerName, QList<TBinCode>& bins) const override;

    // The bins of the InputSlot line of "lpoptions -l" output ("InputSlot/Media Source:
    // Auto *Tray1 Manual"); empty when the output has no such line.
    static QList<TBinCode> BinsOfOptionsOutput(const QString& output);
};
