/*
 * Names, writes and finds the daily report files; the name alone carries the kind, date and run
 * letter, so listing and pairing work without opening a file.
 */
#include "ReportFiles.h"

#include "PreparedReport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

QString ChooseReportFileName(const QString& folder, const QString& prefix, const QDate& date)
{
    // Dropping the century leaves six digits: prefix B and 5 March 2024 give B240305, and the
    // first file is B240305A.KRF.
    const QString stem = QDir(folder).filePath(prefix + date.toString(QStringLiteral("yyyyMMdd")).mid(2, 6));
    // The loop tests A to Y; Z is the fallback and needs no test, as it is returned whether or not
    // it exists.
    for (char letter = 'A'; letter < 'Z'; ++letter) {
        const QString name = stem + QLatin1Char(letter) + QStringLiteral(".KRF");
        if (!QFileInfo::exists(name))
            return name;
    }
    return stem + QStringLiteral("Z.KRF");
}

bool WriteReportFile(const rpt::IPageSource& pages, const QString& fileName, const QString& title, QString* errorText)
{
    // QSaveFile writes a scratch file beside the name and renames it over the name only
    // once every byte is written.
    QSaveFile file(fileName);
    // The order matters: commit is reached only after the pages were written in full.
    if (file.open(QIODevice::WriteOnly) && rpt::WritePdf(pages, file, title) && file.commit())
        return true;
    file.cancelWriting();
    if (errorText)
        *errorText = QStringLiteral("Unable to write the report file ") + QDir::toNativeSeparators(fileName);
    return false;
}

QStringList ListBundleReports(const QString& folder)
{
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("b*.krf")});
    dir.setFilter(QDir::Files);
    QStringList names = dir.entryList();
    // Descending names put B240306A before B240305B, and that before B240305A.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) > 0;
    });
    return names;
}

QString PlateReportOf(const QString& bundleFile)
{
    // B240305A.KRF gives I240305A.KRF in the same folder.
    const QFileInfo info(bundleFile);
    const QString name = info.fileName();
    if (name.isEmpty())
        return {};
    return info.dir().filePath(QStringLiteral("I") + name.mid(1));
}
