#pragma once
// The daily report files of the KRF folder (the bundle's transaction report "B...", the
// inventory plate report "I..."): their names and how they are written.

#include <QDate>
#include <QString>
#include <QStringList>

namespace rpt {
class IPageSource;
}

// The folder + prefix + yymmdd of the date + the first letter A to Z whose file does not
// exist yet + ".KRF"; when all 26 exist, the "Z" file (written again).
QString ChooseReportFileName(const QString& folder, const QString& prefix, const QDate& date);

// Writes the pages under the name through a scratch file in the same folder that takes
// the name in one step once it is whole: a reader (another station) never sees a
// half-written file, and a failed write leaves nothing behind. False, with the reason,
// when the file cannot be written.
bool WriteReportFile(const rpt::IPageSource& pages, const QString& fileName, const QString& title,
                     QString* errorText = nullptr);

// The bundle reports of the folder ("b*.krf", without regard to case), newest date first
// (names in descending order).
QStringList ListBundleReports(const QString& folder);
// The inventory plate report that belongs to a bundle report: the same name with "I" in
// place of its first character.
QString PlateReportOf(const QString& bundleFile);
