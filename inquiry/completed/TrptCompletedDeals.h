#pragma once
// The completed-deal report ("Completed Deal Report", letter, portrait): the registrations
// of MAREGTLST (refilled from the host for a date range) grouped by processing date, one
// line each with its fees, each day closed by its sums; for a range of more than one day
// the summary "GRAND TOTAL" follows with the sums and counts of the whole range.

#include "BandReport.h"

#include "db/Currency.h"

#include <QDate>
#include <memory>

namespace db {
class Database;
}

// The running sums and counts of the report's columns. A row adds its amounts to every
// sum; a row of a counted class raises a column's count when, after the row is added, the
// column's running sum is above zero. RI and RA rows count in all three columns; ZZ, RC,
// RT and RP rows in the registration fee; RD rows in the title fee; R and SA rows in none.
struct TCompletedSums {
    Currency reg, title, tax;
    int regCount = 0, titleCount = 0, taxCount = 0;

    // Adds a row's amounts; each count counts the rows with an amount above zero in its column.
    void Add(Currency regFee, Currency titleFee, Currency salesTax);
    void AddSums(const TCompletedSums& other);
    Currency Total() const { return reg + title + tax; }
    int TotalCount() const { return regCount + titleCount + taxCount; }
};

class TrptCompletedDeals : public rpt::TBandReport {
public:
    TrptCompletedDeals(std::shared_ptr<db::Database> data, const QDate& from, const QDate& to);
    ~TrptCompletedDeals() override;

    // The grand totals of the last run.
    const TCompletedSums& GrandTotals() const { return m_grand; }

protected:
    void BeforePrint() override;

private:
    void Layout();

    std::shared_ptr<db::Database> m_data;
    QDate m_from;
    QDate m_to;
    std::unique_ptr<rpt::TRowsData> m_rows;
    TCompletedSums m_grand;
    bool m_laidOut = false;
};
