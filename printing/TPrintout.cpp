#include "TPrintout.h"

#include "BandReport.h"
#include "PageSource.h"
#include "PreparedReport.h"
#include "PrintJob.h"

#include "components/IPrinterSystem.h"
#include "env/TKELBApplication.h"
#include "env/FileLocks.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <exception>
#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <utility>

namespace {

// A number after the time when the name is taken; past it the folder is not usable.
constexpr int kMaxNameTries = 1000;

// The scratch files printouts are written in before they get their names.
const QString kScratchPattern = QStringLiteral("printout-XXXXXX.part");

// A lock on the scratch file for as long as it is written and named: another station's
// start-up leaves a locked scratch file alone. The lock lives with its own descriptor,
// so closing the file to rename it does not let go of it.
class ScratchLock {
public:
    explicit ScratchLock(int handle) : m_fd(handle >= 0 ? ::fcntl(handle, F_DUPFD_CLOEXEC, 0) : -1)
    {
        struct flock lock = WholeFileLock(F_WRLCK);
        if (m_fd >= 0)
            ::fcntl(m_fd, F_OFD_SETLK, &lock);
    }
    ~ScratchLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ScratchLock(const ScratchLock&) = delete;
    ScratchLock& operator=(const ScratchLock&) = delete;

private:
    int m_fd;
};

// True when some process holds a lock on the file (or it cannot be looked at).
bool HeldByAProcess(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct flock probe = WholeFileLock(F_WRLCK);
    const bool probed = ::fcntl(fd, F_OFD_GETLK, &probe) == 0;
    ::close(fd);
    return !probed || probe.l_type != F_UNLCK;
}

struct NoticeState {
    int depth = 0;
    QStringList paths;
    QString printerName;
};

NoticeState& Notice()
{
    static NoticeState state;
    return state;
}

QString FilePart(const QString& text)
{
    QString part;
    for (const QChar c : text.trimmed()) {
        const char latin = c.toLatin1();
        const bool plain = (latin >= 'A' && latin <= 'Z') || (latin >= 'a' && latin <= 'z')
                           || (latin >= '0' && latin <= '9') || latin == '-' || latin == '_';
        part.append(plain ? c : QLatin1Char('_'));
    }
    return part.isEmpty() ? QStringLiteral("print") : part;
}

// Writes the printout into a scratch file of the folder and gives it its name only when
// whole; a name already taken is never written over (rename does not replace).
QString Save(int purpose, const QString& name, const std::function<bool(QIODevice&)>& write, QString* errorText)
{
    const QString folder = PrintoutFolder();
    const auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return QString();
    };
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return fail(QStringLiteral("Unable to create ") + folder);
    QTemporaryFile scratch(folder + kScratchPattern);
    if (!scratch.open())
        return fail(QStringLiteral("Unable to write ") + scratch.fileName());
    // The scratch file is named at once, as it is on a file system that cannot make a
    // file without a name (a shared folder): a print killed while it writes leaves it
    // behind alike, for a later start-up to remove.
    const QString scratchName = scratch.fileName();
    const ScratchLock held(scratch.handle());
    if (!write(scratch) || !scratch.flush() || scratch.size() == 0)
        return fail(QStringLiteral("Unable to write ") + scratchName);
    scratch.close();
    const QString base = QFileInfo(PrintoutFileName(purpose, name, Clock::Now())).completeBaseName();
    for (int n = 1; n <= kMaxNameTries; ++n) {
        const QString number = n > 1 ? QStringLiteral("-%1").arg(n) : QString();
        const QString path = folder + base + number + QStringLiteral(".pdf");
        if (!QFile::exists(path) && scratch.rename(path)) {
            scratch.setAutoRemove(false);
            return path;
        }
    }
    return fail(QStringLiteral("Unable to write ") + folder + base + QStringLiteral(".pdf"));
}

} // namespace

bool NoPrinterInstalled()
{
    return PrinterSystem().PrinterNames().isEmpty();
}

QString PrintoutFolder()
{
    return KELBApplication ? KELBApplication->DataFolder() + QStringLiteral("PRINTOUT/") : QString();
}

QStringList RemoveStalePrintoutScratch(const QDateTime& startedAt)
{
    QStringList removed;
    const QString folder = PrintoutFolder();
    if (folder.isEmpty())
        return removed;
    const QDir dir(folder);
    const QString pattern = QString(kScratchPattern).replace(QStringLiteral("XXXXXX"), QStringLiteral("*"));
    for (const QFileInfo& file : dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden)) {
        if (file.lastModified() >= startedAt || HeldByAProcess(file.absoluteFilePath()))
            continue;
        if (QFile::remove(file.absoluteFilePath()))
            removed << file.absoluteFilePath();
    }
    return removed;
}

QString PrintoutFileName(int purpose, const QString& name, const QDateTime& at)
{
    // Every print names its purpose; 0 is the station's default printer (the company report).
    const QString prefix = QStringLiteral("P%1-").arg(qMax(0, purpose));
    return prefix + FilePart(name) + QLatin1Char('-') + at.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))
           + QStringLiteral(".pdf");
}

QString SavePrintout(const rpt::IPageSource& pages, int purpose, const QString& name, QString* errorText)
{
    return Save(
        purpose, name, [&pages, &name](QIODevice& device) { return rpt::WritePdf(pages, device, name); }, errorText);
}

QString SavePrintoutCopy(const QString& pdfPath, int purpose, const QString& name, QString* errorText)
{
    QFile source(pdfPath);
    if (!source.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = QStringLiteral("Unable to read ") + pdfPath;
        return {};
    }
    return Save(
        purpose, name,
        [&source](QIODevice& device) {
            const QByteArray content = source.readAll();
            return !content.isEmpty() && device.write(content) == content.size();
        },
        errorText);
}

bool PrintOrSavePages(const rpt::IPageSource& pages, const rpt::TReportPrinter& target, const QString& documentName,
                      QString* errorText)
{
    if (!NoPrinterInstalled())
        return rpt::PrintPages(pages, target, documentName, errorText);
    if (pages.PageCount() <= 0) {
        if (errorText)
            *errorText = QStringLiteral("There is nothing to print.");
        return false;
    }
    const QString name = target.subject.isEmpty() ? documentName : documentName + QLatin1Char('-') + target.subject;
    const QString path = SavePrintout(pages, target.purpose, name, errorText);
    if (path.isEmpty())
        return false;
    TellPrintout(path, target.printerName);
    return true;
}

QString NoPrinterReason(const QString& printerName)
{
    // A service that lists no printer has none installed; one that does not answer may
    // well have the printer that was set up.
    if (PrinterSystem().ServiceAnswers())
        return QStringLiteral("No printer is installed.");
    if (printerName.trimmed().isEmpty())
        return QStringLiteral("The print service does not answer.");
    return QStringLiteral("The printer \"%1\" cannot be reached: the print service does not answer.").arg(printerName);
}

QString PrintoutText(const QStringList& paths, const QString& printerName)
{
    const QString why = NoPrinterReason(printerName);
    if (paths.size() == 1)
        return why + QStringLiteral(" The print was saved as a PDF file:\r") + paths.first();
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    return why + QStringLiteral(" The prints were saved as PDF files in ") + PrintoutFolder() + QStringLiteral(":\r")
           + names.join(QLatin1Char('\r'));
}

void TellPrintout(const QString& path, const QString& printerName)
{
    if (Notice().depth > 0) {
        Notice().paths << path;
        if (Notice().printerName.isEmpty())
            Notice().printerName = printerName;
        return;
    }
    ShowMessageOk(PrintoutText({path}, printerName), mtInformation);
}

TPrintoutNotice::TPrintoutNotice()
{
    ++Notice().depth;
}

TPrintoutNotice::~TPrintoutNotice()
{
    if (--Notice().depth > 0 || Notice().paths.isEmpty())
        return;
    const QStringList paths = std::exchange(Notice().paths, {});
    const QString printerName = std::exchange(Notice().printerName, {});
    try {
        ShowMessageOk(PrintoutText(paths, printerName), mtInformation);
    } catch (const std::exception&) {
        // The files are saved; a message that cannot be shown must not end the program.
    }
}
