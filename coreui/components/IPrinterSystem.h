#pragma once
// The printers of the station as the printer and paper-bin choosers see them. The program
// uses the system's printers (QtPrinterSystem); tests install a list of their own.

#include "TBinCode.h"

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

// A PDF file handed to the print service as it stands.
struct TPdfPrintJob {
    QString title;      // the job's name in the print queue
    int copies = 1;
    bool collate = false;
    int paperBin = 0;   // a bin number of PaperBinTable.h; below 1: the printer's own choice
};

enum class PdfSubmission {
    Queued,       // the service took the file as it is
    NotAccepted,  // the printer takes no PDF: the caller renders the pages itself
    Failed,       // the service refused or could not be reached (the reason is given)
};

class IPrinterSystem {
public:
    virtual ~IPrinterSystem() = default;
    // The installed printers, in the system's order.
    virtual QStringList PrinterNames() const = 0;
    // The station's current (default) printer; empty when there is none.
    virtual QString DefaultPrinterName() const = 0;
    // The paper bins of a printer; false when its device cannot be loaded.
    virtual bool PaperBins(const QString& printerName, QList<TBinCode>& bins) const = 0;
    // The paper the printer is set up for; invalid when it is not known (the job then
    // keeps the size of its pages).
    virtual QPageSize DefaultPaper(const QString& printerName) const
    {
        Q_UNUSED(printerName);
        return {};
    }
    // Whether the print service answers at all (with no printer listed, this tells a
    // station without printers from a service that is down).
    virtual bool ServiceAnswers() const { return true; }
    // Queues a PDF file on the printer as it stands; NotAccepted when the printer (or the
    // service) takes no PDF files.
    virtual PdfSubmission SubmitPdf(const QString& printerName, const QString& path, const TPdfPrintJob& job,
                                    QString* errorText) const
    {
        Q_UNUSED(printerName);
        Q_UNUSED(path);
        Q_UNUSED(job);
        Q_UNUSED(errorText);
        return PdfSubmission::NotAccepted;
    }
};

// The installed service; without one, the system's printers.
IPrinterSystem& PrinterSystem();
// Installs a service (not owned); nullptr restores the system's printers.
void SetPrinterSystem(IPrinterSystem* system);
