#include "StationControlFiles.h"

#include "env/FileLocks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // The lock comes before the name: a named file without a lock is one whose run is gone.
    // A lock held by another run that still lives is that run's; this one goes on without.
    struct flock lock = WholeFileLock(F_WRLCK);
    ::fcntl(fd, F_OFD_SETLK, &lock);
    const QByteArray text = (machineCode + QLatin1Char(' ') + QString::number(QCoreApplication::applicationPid())
                             + QLatin1Char('\n'))
                                .toLatin1();
    if (::ftruncate(fd, 0) != 0 || ::write(fd, text.constData(), size_t(text.size())) != text.size()) {
        ::close(fd);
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
    if (fd < 0)
        return Exists(path) ? MaintenanceState::Running : MaintenanceState::None;
    struct flock probe = WholeFileLock(F_WRLCK);
    const bool probed = ::fcntl(fd, F_OFD_GETLK, &probe) == 0;
    char buffer[128];
    const ssize_t read = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (!probed || probe.l_type != F_UNLCK)
        return MaintenanceState::Running;
    const QString text = read > 0 ? QString::fromLatin1(buffer, int(read)).trimmed() : QString();
    if (text.isEmpty())
        return MaintenanceState::Running;
    // A run that has just ended has deleted its file.
    if (!Exists(path))
        return MaintenanceState::None;
    if (holder)
        *holder = text;
    return MaintenanceState::Stale;
}
