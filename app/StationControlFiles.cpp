#include "StationControlFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
