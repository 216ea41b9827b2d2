#pragma once
// A test double: the reports: a log file is opened with the
// desktop's viewer (existing local files only), not previewed as a report.

#include "services/IReportServices.h"

class FakeReportServices final : public IReportServices {
public:
    void PreviewTextFile(const QString& fileName, const QString& printerSection,
                         const QString& printerName) override;
};
