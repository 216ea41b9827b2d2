/*
 * Lists printers through Qt and reads their paper bins from the output of the CUPS tool lpoptions.
 * PrinterSystem hands out one shared object unless SetPrinterSystem has put another in its place.
 * PaperBins runs the tool and gives its text to BinsOfOptionsOutput, which turns the slot keywords
 * into numbered bins.
 */
#include "QtPrinterSystem.h"

#include "PaperBinTable.h"

#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

IPrinterSystem* g_installed = nullptr;

constexpr int kAutoBin = 7;

} // namespace

IPrinterSystem& PrinterSystem()
{
    static QtPrinterSystem system;
    return g_installed ? *g_installed : system;
}

void SetPrinterSystem(IPrinterSystem* system)
{
    // Only the pointer is kept, so the object must outlive its use here; nullptr brings the
    // built-in one back.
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
        if (!line.startsWith(QStringLiteral("InputSlot/")) && !line.startsWith(QStringLiteral("InputSlot:")))
            continue;
        const int colon = line.indexOf(QLatin1Char(':'));
        const QStringList keywords = line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        int customIndex = 0;
        for (QString keyword : keywords) {
            // lpoptions puts an asterisk before the current choice; it is not part of the keyword.
            if (keyword.startsWith(QLatin1Char('*')))
                keyword.remove(0, 1);
            // customIndex counts the keywords numbered kFirstCustomBin or higher so far: the first
            // such keyword is looked up with 0, the one after it with 1.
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
    if (printerName.isEmpty() || QPrinterInfo::printerInfo(printerName).isNull())
        return false;
    const QString lpoptions = QStandardPaths::findExecutable(QStringLiteral("lpoptions"));
    if (!lpoptions.isEmpty()) {
        QProcess process;
        process.start(lpoptions, {QStringLiteral("-p"), printerName, QStringLiteral("-l")});
        if (process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0)
            bins = BinsOfOptionsOutput(QString::fromLocal8Bit(process.readAllStandardOutput()));
        else {
            // A tool that fails or runs past five seconds is ended before its QProcess is
            // destroyed; bins stays empty, so the automatic bin below is used.
            process.kill();
            process.waitForFinished(1000);
        }
    }
    if (bins.isEmpty())
        bins.append(TBinCode(kAutoBin, BinNameOfNumber(kAutoBin)));
    return true;
}
