#pragma once
// Every row of the backup tables, for comparing a data folder with a backup archive or
// with itself at another time: per table (by its name in the backup's list) its rows as
// text lines, sorted, a null shown as "<null>". Tables a database lacks are left out.

#include <QMap>
#include <QString>
#include <QStringList>

using TableRows = QMap<QString, QStringList>;

// The backup tables of one database file.
TableRows BackupTableRowsOf(const QString& databaseFile);

// The backup tables an archive holds, each entry read from a copy in scratchFolder.
TableRows BackupTableRowsOfArchive(const QString& archivePath, const QString& scratchFolder);
