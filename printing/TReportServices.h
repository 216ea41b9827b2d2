#pragma once
// The report services of the main window: the log-file viewer lists the file in the
// text lister, on the station's default printer, in the modal preview.

#include "services/IReportServices.h"

class TReportServices final : public IReportServices {
public:
    void PreviewTextFile(const QString& fileName, const QString& printerSection,
                         const QString& printerName) override;
};
