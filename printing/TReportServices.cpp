/*
 * Runs a text file through a lister built on the stack: printer chosen first, then the preview,
 * then the file closed.
 */
#include "TReportServices.h"

#include "TZARNPrinterSetting.h"
#include "TfrmReportPreview.h"
#include "TfrmTextLister.h"

#include <QApplication>

void TReportServices::PreviewTextFile(const QString& fileName, const QString& printerSection,
                                      const QString& printerName)
{
    // The lister always prints on the default printer.
    Q_UNUSED(printerSection);
    Q_UNUSED(printerName);
    TfrmTextLister lister(fileName);
    SelectReportPrinter(&lister);
    PreviewReport(lister, QString(), true, QApplication::activeWindow());
    // Follows the preview, which is handed the lister itself.
    lister.CloseFile();
}
