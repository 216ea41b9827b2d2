/*
 * Opens the named file through ShellExecuteDocument with the open verb; the two printer arguments
 * have no effect.
 */
#include "FakeReportServices.h"

#include "env/FileUtils.h"

void FakeReportServices::PreviewTextFile(const QString& fileName, const QString& printerSection,
                                            const QString& printerName)
{
    Q_UNUSED(printerSection);
    Q_UNUSED(printerName);
    ShellExecuteDocument(QStringLiteral("open"), fileName);
}
