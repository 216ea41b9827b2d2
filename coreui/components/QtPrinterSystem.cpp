/*
 * Answers questions about printers through Qt's printer information and the CUPS client library,
 * and hands PDF files to a print queue. Callers reach it through PrinterSystem(), which gives the
 * installed replacement when there is one and a shared built-in object otherwise. For bins, the
 * text printed by lpoptions goes through BinsOfOptionsOutput and becomes bin numbers; SubmitPdf
 * goes the other way, from a bin number to the InputSlot keyword of the job. Printer data is not
 * cached: each question is asked anew and may block the caller while the print system answers.
 */
#include "QtPrinterSystem.h"

#include "PaperBinTable.h"

#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cups/cups.h>

namespace {

// Not owned: the installer keeps the object alive until SetPrinterSystem is called again; nullptr
// brings the built-in one back.
IPrinterSystem* g_installed = nullptr;

// Automatic selection: the one bin reported when a printer lists none, and a number for which
// SubmitPdf sends no InputSlot.
constexpr int kAutoBin = 7;

// How long the print service may take to answer whether it is there.
constexpr int kServiceProbeMs = 3000;

// The options of one job, freed with it.
class CupsOptions {
public:
    CupsOptions() = default;
    ~CupsOptions() { cupsFreeOptions(m_count, m_options); }
    // A copy would free the same option array a second time, so copying is ruled out.
    CupsOptions(const CupsOptions&) = delete;
    CupsOptions& operator=(const CupsOptions&) = delete;
    // cupsAddOption may move the array and returns the new count, so both members must be updated
    // together. It keeps its own copy of the value, which may therefore be a temporary.
    void Add(const char* name, const QByteArray& value) { m_count = cupsAddOption(name, value.constData(), m_count, &m_options); }
    int Count() const { return m_count; }
    cups_option_t* Options() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

QString CupsError()
{
    // The text belongs to the latest CUPS call, so it has to be read before another one is made.
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace

IPrinterSystem& PrinterSystem()
{
    static QtPrinterSystem system;
    return g_installed ? *g_installed : system;
}

void SetPrinterSystem(IPrinterSystem* system)
{
    g_installed = system;
}

QStringList QtPrinterSystem::PrinterNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterSystem::DefaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

QList<TBinCode> QtPrinterSystem::BinsOfOptionsOutput(const QString& output)
{
    QList<TBinCode> bins;
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The "/" or ":" after the keyword keeps out options whose longer names merely begin with
        // InputSlot.
        if (!line.startsWith(QStringLiteral("InputSlot/")) && !line.startsWith(QStringLiteral("InputSlot:")))
            continue;
        const int colon = line.indexOf(QLatin1Char(':'));
        const QStringList keywords = line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Counts just the keywords the table does not know. If the table lacks Foo and Bar, "Auto
        // Foo *Bar" numbers them 256 and 257; the numbers thus depend on the order of the line.
        int customIndex = 0;
        for (QString keyword : keywords) {
            // The star marks the current choice and is not part of the keyword; left in place it
            // would spoil the table lookup.
            if (keyword.startsWith(QLatin1Char('*')))
                keyword.remove(0, 1);
            const int number = BinNumberOfInputSlot(keyword, customIndex);
            if (number >= kFirstCustomBin)
                ++customIndex;
            const QString name = BinNameOfNumber(number);
            bins.append(TBinCode(number, name.isEmpty() ? keyword : name));
        }
        break;
    }
    return bins;
}

bool QtPrinterSystem::PaperBins(const QString& printerName, QList<TBinCode>& bins) const
{
    bins.clear();
    // An empty or unknown printer name is the one case that returns false, with the list left
    // empty.
    if (printerName.isEmpty() || QPrinterInfo::printerInfo(printerName).isNull())
        return false;
    const QString lpoptions = QStandardPaths::findExecutable(QStringLiteral("lpoptions"));
    if (!lpoptions.isEmpty()) {
        QProcess process;
        process.start(lpoptions, {QStringLiteral("-p"), printerName, QStringLiteral("-l")});
        // Blocks for up to five seconds. A program that fails to start, hangs or ends with an
        // error leaves bins empty, so the automatic bin below stands in.
        if (process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0)
            bins = BinsOfOptionsOutput(QString::fromLocal8Bit(process.readAllStandardOutput()));
        else {
            process.kill();
            process.waitForFinished(1000);
        }
    }
    if (bins.isEmpty())
        bins.append(TBinCode(kAutoBin, BinNameOfNumber(kAutoBin)));
    return true;
}

QPageSize QtPrinterSystem::DefaultPaper(const QString& printerName) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    return info.isNull() ? QPageSize() : info.defaultPageSize();
}

bool QtPrinterSystem::ServiceAnswers() const
{
    int cancel = 0;
    // Opening the connection is the whole test; no job or printer is involved. cancel stays 0, so
    // the wait ends with a connection, an error or the timeout.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kServiceProbeMs,
                                &cancel);
    if (http == nullptr)
        return false;
    httpClose(http);
    return true;
}

// NotAccepted means that PDF support could not be confirmed and leaves errorText untouched; Failed
// fills it when the caller passed a pointer.
PdfSubmission QtPrinterSystem::SubmitPdf(const QString& printerName, const QString& path, const TPdfPrintJob& job,
                                         QString* errorText) const
{
    const auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return PdfSubmission::Failed;
    };
    const QByteArray name = printerName.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (dest == nullptr)
        return fail(QStringLiteral("The printer \"%1\" is not available: %2").arg(printerName, CupsError()));
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    // Missing destination details count as no PDF support, giving NotAccepted rather than Failed.
    const bool takesPdf = info != nullptr
                          && cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest, info, "document-format", CUPS_FORMAT_PDF) != 0;
    if (info != nullptr)
        cupsFreeDestInfo(info);
    // Freed before the early return so that both ways out release it; the job below needs just the
    // name.
    cupsFreeDests(1, dest);
    if (!takesPdf)
        return PdfSubmission::NotAccepted;

    CupsOptions options;
    // Keeps the count within 1 to 99: 0 becomes 1 and 250 becomes 99.
    options.Add(CUPS_COPIES, QByteArray::number(qBound(1, job.copies, 99)));
    if (job.copies > 1)
        options.Add("multiple-document-handling", job.collate ? QByteArrayLiteral("separate-documents-collated-copies")
                                                              : QByteArrayLiteral("separate-documents-uncollated-copies"));
    const QByteArray slot = InputSlotOfBin(job.paperBin).toUtf8();
    // With no InputSlot in the job, the choice of tray is left to the queue's defaults.
    if (job.paperBin > 0 && job.paperBin != kAutoBin && !slot.isEmpty())
        options.Add("InputSlot", slot);
    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(path).constData(),
                                  job.title.toUtf8().constData(), options.Count(), options.Options());
    // A positive id says the job is in the queue, not that it has been printed; 0 is the failure
    // value.
    if (id <= 0)
        return fail(QStringLiteral("Unable to print on %1: %2").arg(printerName, CupsError()));
    return PdfSubmission::Queued;
}
