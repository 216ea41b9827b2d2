#pragma once
// One installed printer, "PDF Printer", for a test whose print jobs a printer redirect
// sends to files: the jobs take the printer's road, as on a station with a printer (the
// offscreen platform lists none, and a station without a printer saves its prints as
// printout files instead). Installed for the object's life.

#include "components/IPrinterSystem.h"

class ScopedTestPrinter : public IPrinterSystem {
public:
    ScopedTestPrinter() { SetPrinterSystem(this); }
    ~ScopedTestPrinter() override { SetPrinterSystem(nullptr); }
    ScopedTestPrinter(const ScopedTestPrinter&) = delete;
    ScopedTestPrinter& operator=(const ScopedTestPrinter&) = delete;

    QStringList PrinterNames() const override { return {QStringLiteral("PDF Printer")}; }
    QString DefaultPrinterName() const override { return QStringLiteral("PDF Printer"); }
    bool PaperBins(const QString&, QList<TBinCode>& bins) const override
    {
        bins.clear();
        return true;
    }
};
