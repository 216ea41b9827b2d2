#pragma once
// Stand-in of the reports until the text listing exists: a log file is opened with the
// desktop's viewer (existing local files only), not previewed as a report.

#include "IReportServices.h"

class StandInReportServices final : public IReportServices {
public:
    void PreviewTextFile(const QString& fileName, const QString& printerSection,
                         const QString& printerName) override;
};
