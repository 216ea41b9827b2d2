#pragma once
// The station's printers through Qt's printer information (CUPS). A printer's paper bins
// are its InputSlot choices as the CUPS client lists them, numbered through
// PaperBinTable.h; a printer that offers no choice has the one bin "Automatically Select".
// PDF files go to the print service as they stand (libcups) where the printer takes them.

#include "IPrinterSystem.h"

class QtPrinterSystem : public IPrinterSystem {
public:
    QStringList PrinterNames() const override;
    QString DefaultPrinterName() const override;
    bool PaperBins(const QString& printerName, QList<TBinCode>& bins) const override;
    QPageSize DefaultPaper(const QString& printerName) const override;
    bool ServiceAnswers() const override;
    // Through the CUPS client library: the file goes to the queue when the printer lists
    // application/pdf among its document formats.
    PdfSubmission SubmitPdf(const QString& printerName, const QString& path, const TPdfPrintJob& job,
                            QString* errorText) const override;

    // The bins of the InputSlot line of "lpoptions -l" output ("InputSlot/Media Source:
    // Auto *Tray1 Manual"); empty when the output has no such line.
    static QList<TBinCode> BinsOfOptionsOutput(const QString& output);
};
