/*
 * Recounts inventory ranges from their items and releases reservations that their registration no
 * longer backs. The range keys are read first, then each master range is checked and recounted in
 * a transaction of its own, and the location ranges follow. The stock object of the inventory
 * module does the resets and the counting, while this code decides which reservations go.
 */
#include "InvResync.h"

#include "TdmPELLOXInv.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "env/TLog.h"

#include <QString>

#include <vector>

namespace {

// The types whose ranges are not recounted: they keep counts without items.
const QString QuantityOnlyTypes = QStringLiteral("'DEC', 'TMS', 'MTS', 'UR1D'");

struct Range {
    int id = 0;
    int companyId = 0;
    QString type;
};

// Reads the whole result into memory, so the query is finished before the caller starts changing
// ranges. The SQL must select id, company and type in that order, because fields are taken by
// position.
std::vector<Range> Ranges(TdmPELLOXInv& inv, const QString& sql)
{
    db::Query query(inv.MAInv(), sql);
    query.Open();
    std::vector<Range> ranges;
    for (; !query.Eof(); query.Next())
        ranges.push_back({query.FieldAt(0)->AsInteger(), query.FieldAt(1)->AsInteger(), query.FieldAt(2)->AsString()});
    return ranges;
}

} // namespace

bool InvCheckReservation(int companyId, const QString& type, qint64 detailId, TdmPELLOXInv* inv)
{
    const std::optional<TInvItem> item = inv->Stock().ItemById(detailId);
    if (!item)
        return false;
    // Three characters decide, so a longer type code that starts with "PAS" is still compared by
    // plate number.
    const QString kind = type.left(3);
    const bool plate = kind == QLatin1String("PAN") || kind == QLatin1String("CON") || kind == QLatin1String("PAS")
                       || kind == QLatin1String("LVN");
    db::Query regt(inv->MAInv(), plate ? QStringLiteral("SELECT PlateNo FROM MAREGT WHERE CompanyId = :company AND "
                                                        "Control = :control")
                                       : QStringLiteral("SELECT StickerNo FROM MAREGT WHERE CompanyId = :company AND "
                                                        "Control = :control"));
    regt.SetParam(QStringLiteral("company"), companyId);
    regt.SetParam(QStringLiteral("control"), item->controlId);
    regt.Open();
    if (!regt.IsEmpty() && regt.FieldAt(0)->AsString() == item->serial)
        return false;
    // A reservation made since the registration's last save belongs to an entry window
    // that has not saved yet, on this station or another: the plate stays with it.
    if (!regt.IsEmpty() && !inv->Stock().SavedSinceReserved(companyId, item->controlId, detailId))
        return false;
    // Reached when no registration matches, or when one was saved after the reservation and holds
    // another serial.
    inv->Stock().ResetReservation(detailId);
    return true;
}

bool InvResyncCounts(TLog* log, TdmPELLOXInv* inv)
{
    try {
        // A missing module counts as a failed run.
        if (!inv)
            return true;
        TInvStock& stock = inv->Stock();
        TInvStock::MomentScope moment(stock);
        const std::vector<Range> masters =
            Ranges(*inv, QStringLiteral("SELECT IvMasterID, IvCompanyID, IvTagType FROM MAIMST WHERE "
                                        "COALESCE(IvTagType, '') NOT IN (%1) ORDER BY IvMasterID")
                             .arg(QuantityOnlyTypes));
        for (const Range& master : masters) {
            // Serials are collected during the transaction and logged after the commit, so a range
            // that fails reports no resets.
            QStringList resets;
            {
                db::Transaction job(*inv->MAInv());
                db::Query reserved(inv->MAInv(), QStringLiteral("SELECT IvDetailID, IvSerial FROM MAIDET WHERE "
                                                                "IvMasterID = :id AND IvStat = 'R' ORDER BY IvDetailID"));
                reserved.SetParam(QStringLiteral("id"), master.id);
                reserved.Open();
                for (; !reserved.Eof(); reserved.Next()) {
                    if (InvCheckReservation(master.companyId, master.type, reserved.FieldAt(0)->Value().toLongLong(),
                                            inv))
                        resets << reserved.FieldAt(1)->AsString();
                }
                // The recount follows the resets in the same transaction, so the counters include
                // the items just made available.
                stock.RecountCounters(TInvRange::Master, master.id);
                job.Commit();
            }
            if (log) {
                for (const QString& serial : resets)
                    log->WriteLine(QStringLiteral("Serial %1 was reset to Available.").arg(serial));
            }
        }
        // The constant 0 fills the company column that Ranges expects; the location loop uses only
        // the id.
        const std::vector<Range> locations =
            Ranges(*inv, QStringLiteral("SELECT IvLocMasterID, 0, IvTagType FROM MAILOCMST WHERE "
                                        "COALESCE(IvTagType, '') NOT IN (%1) ORDER BY IvLocMasterID")
                             .arg(QuantityOnlyTypes));
        for (const Range& location : locations)
            stock.RecountCounters(TInvRange::Location, location.id);
        inv->RefreshStockDataSets();
        return false;
    } catch (const std::exception&) {
        // Ranges committed before the failure keep their new counts; the data sets are not
        // refreshed.
        return true;
    }
}
