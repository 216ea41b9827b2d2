/*
 * Replaces the insurance list in MAINSURE from a text file and then retires that file. The import
 * finds the file, has it loaded and committed, and only then renames it, so the presence of the
 * file is what triggers a load. Without it the import does nothing and the table keeps its rows.
 */
#include "data/InsuranceDefaults.h"

#include "db/Database.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/EInOutError.h"
#include "env/FileUtils.h"
#include "session/SessionState.h"

#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Blanks and control characters off both ends.
QString TrimLine(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && line.at(start).unicode() <= u' ')
        ++start;
    while (end > start && line.at(end - 1).unicode() <= u' ')
        --end;
    return line.mid(start, end - start);
}

// The file of the folder whose name equals the given one ignoring case; empty if none.
QString FindFileIgnoringCase(const QString& folder, const QString& name)
{
    const QStringList files = QDir(folder).entryList(QDir::Files);
    for (const QString& file : files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(file);
    return QString();
}

} // namespace

void SchemaLoadInsuranceFile(const QString& path, const QString& dataFolder)
{
    // Read before the transaction starts, so a file that cannot be read raises before any row is
    // deleted.
    const QByteArray content = ReadWholeFile(path);

    auto database = db::Database::ForFolder(dataFolder);
    db::Transaction job(*database);
    database->Execute(QStringLiteral("DELETE FROM MAINSURE"));
    db::Table insurance(database, QStringLiteral("MAINSURE"));
    insurance.Open();
    const QStringList lines = DecodeWindows1252(content).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = TrimLine(raw);
        // The trim has already removed the carriage return left by splitting at line feeds.
        // "012Acme" gives number 012 and name Acme; "012" alone has no name and is skipped.
        if (line.size() <= 3)
            continue;
        insurance.Append();
        insurance.FieldByName(QStringLiteral("InsNumber"))->SetAsString(line.left(3));
        insurance.FieldByName(QStringLiteral("InsName"))->SetAsString(line.mid(3));
        insurance.Post();
    }
    insurance.Close();
    job.Commit();
}

QString InsuranceDefaultsFile(const QString& tblsFolder)
{
    return FindFileIgnoringCase(tblsFolder, QStringLiteral("MA_ins.tbl"));
}

void SchemaImportInsuranceDefaults(const QString& tblsFolder, const QString& dataFolder)
{
    const QString defaults = InsuranceDefaultsFile(tblsFolder);
    if (defaults.isEmpty())
        return;
    SchemaLoadInsuranceFile(defaults, dataFolder);

    const QFileInfo info(defaults);
    const QString old = info.dir().filePath(info.completeBaseName() + QStringLiteral(".old"));
    // QFile::rename does not overwrite an existing file, so an earlier .old has to go first. If
    // either step fails, the rows are already committed and the list keeps its name, so the next
    // import loads it again in place of the same rows.
    if (QFile::exists(old) && !QFile::remove(old))
        throw EInOutError(5, QStringLiteral("Cannot delete file %1").arg(old));
    if (!QFile::rename(defaults, old))
        throw EInOutError(5, QStringLiteral("Cannot rename file %1 to %2").arg(defaults, old));
}
