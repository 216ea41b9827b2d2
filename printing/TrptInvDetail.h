#pragma once
// The inventory detail report (letter, portrait): each master range of a company selected
// in the selection table (InvDetailSelection.h) with its location ranges and every serial,
// with the owner of issued and reserved items. Each master range from the second on starts
// a new page; a list of serials that runs onto a new page repeats its column titles there.
// The selection table is deleted with the report.

#include "BandReport.h"

#include <QList>
#include <memory>

namespace db {
class Database;
}

class TrptInvDetail : public rpt::TBandReport {
public:
    // The selected master ranges of the company; read at once.
    TrptInvDetail(const std::shared_ptr<db::Database>& data, const std::shared_ptr<db::Database>& tbls, int companyId);
    // Deletes the selection table (a failure is shown in an error box).
    ~TrptInvDetail() override;

    // The owner shown for an item: only for an issued or reserved item; "Purged" for an
    // issued one and "*" for a reserved one whose registration is gone; else by owner
    // type: L the first lessee "last, first", C the last name, any other "last, first".
    static QString OwnerName(const QString& status, bool found, const QString& ownerType, const QString& ownerLast,
                             const QString& ownerFirst, const QString& lesseeLast, const QString& lesseeFirst);

private:
    std::unique_ptr<rpt::TRowsData> m_rows;
};
