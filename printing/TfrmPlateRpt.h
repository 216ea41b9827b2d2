#pragma once
// The inventory plate report (letter, portrait): the new plates issued per company and
// plate type on one day, saved as a report file in the KRF folder beside the bundle
// report ("I<yymmdd><letter>.KRF"). A day without new plates still gives its file, with the
// no-activity page.

#include "bundle/TDailyReport.h"

class TfrmPlateRpt : public TDailyReport {
public:
    explicit TfrmPlateRpt(std::shared_ptr<db::Database> data);
    ~TfrmPlateRpt() override;

protected:
    void BeforePrint() override;

private:
    void Layout(bool empty);

    std::unique_ptr<rpt::TRowsData> m_rows;
};
