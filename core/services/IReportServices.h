#pragma once
// What the main window uses of printing and reports outside the report windows.

#include <QString>

class IReportServices {
public:
    virtual ~IReportServices() = default;

    // The text listing of a file (View, Log File): the report is pointed at the printer of
    // the section (printerName "Default Printer" for the desktop's default printer),
    // given the file name and previewed.
    virtual void PreviewTextFile(const QString& fileName, const QString& printerSection,
                                 const QString& printerName) = 0;
};
