#include "StationControlFiles.h"

#include "env/FileLocks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The maintenance file this process made last, kept open: its lock lives with it.
int g_heldMaintenanceFile = -1;

void ReleaseHeldMaintenanceFile()
{
    if (g_heldMaintenanceFile >= 0)
        ::close(g_heldMaintenanceFile);
    g_heldMaintenanceFile = -1;
}

} // namespace

const QString StationControlFiles::kMaintenanceFile = QStringLiteral("PELLOXMaint.ccf");

QString StationControlFiles::StationFileName(const QString& machineCode)
{
    return QStringLiteral("MFR") + machineCode + QStringLiteral(".ccf");
}

bool StationControlFiles::Create(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

bool StationControlFiles::Exists(const QString& path)
{
    return QFileInfo(path).isFile();
}

void StationControlFiles::Delete(const QString& path)
{
    QFile::remove(path);
}

bool StationControlFiles::AnyStationFile(const QString& tempFolder)
{
    const QDir folder(tempFolder);
    return !folder.entryList({QStringLiteral("MFR*.ccf")}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

bool StationControlFiles::CreateMaintenanceFile(const QString& path, const QString& machineCode)
{
    ReleaseHeldMaintenanceFile();
    // Written whole under a name of its own, then renamed into place: the file under its
    // name always names its run (a full disk leaves the earlier file, or none, and never an
    // empty one). The lock comes before the name: a named file without a lock is one whose
    // run is gone; it moves with the file.
    const QByteArray scratch =
        QFile::encodeName(path + QStringLiteral(".%1-%2.part").arg(machineCode).arg(QCoreApplication::applicationPid()));
    const int fd = ::open(scratch.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct flock lock = WholeFileLock(F_WRLCK);
    ::fcntl(fd, F_OFD_SETLK, &lock);
    const QByteArray text = (machineCode + QLatin1Char(' ') + QString::number(QCoreApplication::applicationPid())
                             + QLatin1Char('\n'))
                                .toLatin1();
    if (::write(fd, text.constData(), size_t(text.size())) != text.size() || ::fsync(fd) != 0
        || ::rename(scratch.constData(), QFile::encodeName(path).constData()) != 0) {
        ::close(fd);
        ::unlink(scratch.constData());
        return false;
    }
    g_heldMaintenanceFile = fd;
    return true;
}

StationControlFiles::MaintenanceState StationControlFiles::CheckMaintenanceFile(const QString& path, QString* holder)
{
    if (!Exists(path))
        return MaintenanceState::None;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (!Exists(path))
            return MaintenanceState::None;
        if (holder)
            *holder = QString::fromLocal8Bit(std::strerror(error));
        return MaintenanceState::Unreadable;
    }
    struct flock probe = WholeFileLock(F_WRLCK);
    const bool probed = ::fcntl(fd, F_OFD_GETLK, &probe) == 0;
    char buffer[128];
    const ssize_t read = ::read(fd, buffer, sizeof buffer);
    const int readError = errno;
    ::close(fd);
    if (!probed || probe.l_type != F_UNLCK)
        return MaintenanceState::Running;
    const QString text = read > 0 ? QString::fromLatin1(buffer, int(read)).trimmed() : QString();
    // A run that has just ended has deleted its file.
    if (!Exists(path))
        return MaintenanceState::None;
    if (text.isEmpty()) {
        // No run holds it and it names none: what it should say was never written.
        if (holder)
            *holder = read < 0 ? QString::fromLocal8Bit(std::strerror(readError)) : QStringLiteral("it is empty");
        return MaintenanceState::Unreadable;
    }
    if (holder)
        *holder = text;
    return MaintenanceState::Stale;
}
