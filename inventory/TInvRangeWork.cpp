/*
 * Checks typed serial runs and applies moves and deletes to the range, item and history tables.
 * Serials are never compared by value: each run is walked one mask step at a time, so the mask
 * info that CheckSerialRun hands out is needed by the later checks and by Move. The checks write
 * nothing, and Move and DeleteRange do not call them, so a caller has to run the matching check
 * first. Move adds new location ranges through MoveRun, trims the source row, then recounts and
 * drops the ranges left without items.
 */
#include "TInvRangeWork.h"

#include "InvSerialMasks.h"
#include "InvStatusRules.h"
#include "TdmPELLOXInv.h"

#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "session/Clock.h"

#include <set>
#include <vector>

namespace {

// The batch count field holds five digits.
constexpr int MaxBatchCount = 99999;

// Used where the typed entry itself has to be corrected, and for a move that the source range does
// not allow.
TInvEntryFault Info(const QString& message, TInvEntryField field)
{
    return TInvEntryFault{message, field, false};
}

// Used by the two checks that compare a run with the items already in stock, CheckNewRun and
// CheckChangeRun.
TInvEntryFault Error(const QString& message, TInvEntryField field)
{
    return TInvEntryFault{message, field, true};
}

// The serial one step further; empty when the mask has no next serial.
QString Next(const QString& serial, const QString& maskInfo)
{
    return InvIncrementSerial(serial, 1, maskInfo);
}

// True when stepping from one serial reaches the other within the number of steps.
bool Reaches(const QString& from, const QString& to, int steps, const QString& maskInfo)
{
    QString serial = from;
    // The start itself is tested before any step is taken, so equal serials pass with 0 steps;
    // with 2 steps, three serials are looked at. An empty serial ends the walk because the mask
    // has nothing further.
    for (int i = 0; i <= steps && !serial.isEmpty(); ++i) {
        if (serial == to)
            return true;
        serial = Next(serial, maskInfo);
    }
    return false;
}

// The serials from the first to the last (inclusive), stepping with the mask info; at
// most limit of them.
QStringList RunSerials(const QString& first, const QString& last, const QString& maskInfo, int limit)
{
    QStringList serials;
    QString serial = first;
    // The limit ends the walk when the last serial is never met, as with a last that lies before
    // the first. An empty first gives an empty list.
    while (!serial.isEmpty() && serials.size() < limit) {
        serials << serial;
        if (serial == last)
            break;
        serial = Next(serial, maskInfo);
    }
    return serials;
}

// Turns empty text into a null value, so the column is stored as NULL and not as an empty string.
QVariant Blank(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Binds the values by position, so their order must follow the question marks in the SQL.
int Exec(const std::shared_ptr<db::Database>& database, const QString& sql, const QVariantList& values)
{
    db::Query query(database, sql);
    for (int i = 0; i < values.size(); ++i)
        query.SetParam(i, values[i]);
    return query.ExecSQL();
}

} // namespace

// Only a reference is kept, so the data module must outlive this object.
TInvRangeWork::TInvRangeWork(TdmPELLOXInv& inv) : m_inv(inv)
{
}

std::optional<TInvEntryFault> TInvRangeWork::CheckBatchCount(const QString& text, int& count)
{
    int value = 0;
    if (!InvParseCount(text.trimmed(), value))
        return Info(QStringLiteral("The batch count must contain only numeric characters."), TInvEntryField::BatchCount);
    if (value <= 0)
        return Info(QStringLiteral("The batch count must be greater than zero."), TInvEntryField::BatchCount);
    if (value > MaxBatchCount)
        return Info(QStringLiteral("The batch count must not exceed %1.").arg(MaxBatchCount), TInvEntryField::BatchCount);
    // Written only on a pass; after a fault the caller's count is unchanged.
    count = value;
    return std::nullopt;
}

std::optional<TInvEntryFault> TInvRangeWork::CheckSerialRun(const QString& first, const QString& last,
                                                            const QString& countText, int month, QString& maskInfo,
                                                            int& count)
{
    QString info;
    if (!InvMatchSerialMask(first, month, info))
        return Info(QStringLiteral("The beginning serial does not match the required format."), TInvEntryField::BegSerial);
    // Overwrites the info of the beginning serial, so the stepping below follows the mask that the
    // ending serial matched.
    if (!InvMatchSerialMask(last, month, info))
        return Info(QStringLiteral("The ending serial does not match the required format."), TInvEntryField::EndSerial);
    int value = 0;
    if (auto fault = CheckBatchCount(countText, value))
        return fault;
    // The beginning serial counts as one of the batch, hence one step fewer than the count: with
    // plain numbers, 100 and a count of 5 take 4 steps and must end at 104.
    const QString computed = InvIncrementSerial(first, value - 1, info);
    if (computed != last)
        return Info(QStringLiteral("The ending serial number should be ") + computed
                        + QStringLiteral(" using a batch count of ") + QString::number(value) + QStringLiteral("."),
                    TInvEntryField::EndSerial);
    maskInfo = info;
    count = value;
    return std::nullopt;
}

// Looks up one serial after another and stops at the first one found in stock. It expects the
// count and mask info that CheckSerialRun gave.
std::optional<TInvEntryFault> TInvRangeWork::CheckNewRun(const QString& first, int count, const QString& maskInfo) const
{
    QString serial = first;
    for (int i = 0; i < count && !serial.isEmpty(); ++i) {
        if (m_inv.Stock().ItemBySerial(serial))
            return Error(QStringLiteral("Some items in range already exist."), TInvEntryField::BegSerial);
        serial = Next(serial, maskInfo);
    }
    return std::nullopt;
}

// Walks the run once and reports the first item that breaks a rule, so the order of the tests
// inside the loop decides which message the clerk sees.
std::optional<TInvEntryFault> TInvRangeWork::CheckChangeRun(int masterId, int locMasterId, const QString& first,
                                                            int count, const QString& maskInfo,
                                                            const QString& newStatus)
{
    QString serial = first;
    QString firstStatus;
    for (int i = 0; i < count && !serial.isEmpty(); ++i) {
        const std::optional<TInvItem> item = m_inv.Stock().ItemBySerial(serial);
        if (!item)
            return Error(QStringLiteral("All items in range must exist."), TInvEntryField::BegSerial);
        // A nonzero location range takes precedence, and the master range id is then not compared
        // at all.
        if (locMasterId ? item->locMasterId != locMasterId : item->masterId != masterId)
            return Error(locMasterId ? QStringLiteral("All items must belong to the current location range.")
                                     : QStringLiteral("All items must belong to the current master range."),
                         TInvEntryField::BegSerial);
        if (i == 0)
            firstStatus = item->stat;
        // A master range asks for one status before the change, a location range for a
        // status that may change before it asks for one status.
        const bool sameStatus = item->stat == firstStatus;
        if (!locMasterId && !sameStatus)
            return Error(QStringLiteral("All items must have the same status."), TInvEntryField::BegSerial);
        // Tested for each item against its own status, so the message names the status of the item
        // that stopped the run, not that of the first item.
        if (!InvCanChangeStatus(newStatus, item->stat))
            return Error((locMasterId ? QStringLiteral("All items in range must not be ") : QStringLiteral("Items in range must not be "))
                             + m_inv.InvStatusDesc(item->stat) + QStringLiteral(" before they can be set to ")
                             + m_inv.InvStatusDesc(newStatus) + QStringLiteral("."),
                         TInvEntryField::BegSerial);
        // Only a location range can get here with a differing status, since a master range has
        // already returned above.
        if (!sameStatus)
            return Error(QStringLiteral("All items must have the same status."), TInvEntryField::BegSerial);
        serial = Next(serial, maskInfo);
    }
    return std::nullopt;
}

// The result is a snapshot: Move works out what stays behind from these values and does not read
// the row again.
std::optional<TInvLocRange> TInvRangeWork::LocRange(int locMasterId) const
{
    db::Query query(m_inv.MAInv(), QStringLiteral("SELECT IvLocMasterID, IvMasterID, LocationID, IvSerialBeg, IvSerialEnd, "
                                                  "IvCount FROM MAILOCMST WHERE IvLocMasterID = ?"));
    query.SetParam(0, locMasterId);
    query.Open();
    if (query.IsEmpty())
        return std::nullopt;
    TInvLocRange range;
    range.locMasterId = query.FieldByName(QStringLiteral("IvLocMasterID"))->AsInteger();
    range.masterId = query.FieldByName(QStringLiteral("IvMasterID"))->AsInteger();
    range.locationId = query.FieldByName(QStringLiteral("LocationID"))->AsInteger();
    range.first = query.FieldByName(QStringLiteral("IvSerialBeg"))->AsString();
    range.last = query.FieldByName(QStringLiteral("IvSerialEnd"))->AsString();
    range.count = query.FieldByName(QStringLiteral("IvCount"))->AsInteger();
    return range;
}

int TInvRangeWork::LocationByName(int companyId, const QString& name) const
{
    db::Query query(m_inv.MAInv(), QStringLiteral("SELECT LocationID FROM MALOCATN WHERE CompanyID = ? AND Name = ?"));
    query.SetParam(0, companyId);
    query.SetParam(1, name);
    query.Open();
    return query.IsEmpty() ? 0 : query.FieldByName(QStringLiteral("LocationID"))->AsInteger();
}

std::optional<TInvEntryFault> TInvRangeWork::CheckMove(const TInvLocRange& source, const QString& first,
                                                       const QString& last, int count, const QString& maskInfo) const
{
    // The run's start must be reachable from the source's start, and the source's end from the
    // run's end. For a source of 100 to 109 and a run of 103 to 105, that is 3 steps and then 4. A
    // run ending at 110 never reaches 109 and is refused.
    if (!Reaches(source.first, first, source.count, maskInfo) || !Reaches(last, source.last, source.count, maskInfo))
        return Info(QStringLiteral("Selected range exceeds original location."), TInvEntryField::BegSerial);
    for (const QString& serial : RunSerials(first, last, maskInfo, count)) {
        const std::optional<TInvItem> item = m_inv.Stock().ItemBySerial(serial);
        // Being inside the serial bounds is not enough: an item in between may be missing, have
        // another status or be assigned to another location range.
        if (!item || item->stat != QLatin1String("A") || item->locMasterId != source.locMasterId)
            return Info(QStringLiteral("All items in selected range must be available."), TInvEntryField::BegSerial);
    }
    return std::nullopt;
}

void TInvRangeWork::Move(const TInvLocRange& source, const QString& first, const QString& last, const QString& maskInfo,
                         int targetLocationId)
{
    const QString clerk = TdmPELLOXInv::Clerk();
    const auto database = m_inv.MAInv();
    TInvStock::MomentScope moment(m_inv.Stock());
    db::Transaction job(*database);

    // What the source keeps: the serials after the run when the run starts at its first
    // serial, else its first serial up to the one just before the run.
    QString keepFirst = source.first;
    QString keepLast = source.last;
    if (first == source.first) {
        // When the whole range moves, this lies past the source's end or is empty; the source then
        // has no items left and its row is deleted below.
        keepFirst = Next(last, maskInfo);
    } else {
        // The list ends with the run's own first serial, so the one before it is second to last.
        // For a source of 100 to 109 and a run from 104, the list is 100 to 104 and the source
        // keeps up to 103.
        const QStringList before = RunSerials(source.first, first, maskInfo, source.count + 1);
        keepLast = before.size() >= 2 ? before[before.size() - 2] : source.first;
    }

    MoveRun(source, first, last, maskInfo, targetLocationId);
    // A row holds one unbroken run, so a move from the middle needs a second new row. Moving 104
    // to 106 out of 100 to 109 leaves 100 to 103 in the source row and puts 107 to 109 in the new
    // one.
    if (first != source.first && last != source.last)
        MoveRun(source, Next(last, maskInfo), source.last, maskInfo, source.locationId);

    Exec(database, QStringLiteral("UPDATE MAILOCMST SET IvSerialBeg = ?, IvSerialEnd = ? WHERE IvLocMasterID = ?"),
         {Blank(keepFirst.left(10)), Blank(keepLast.left(10)), source.locMasterId});
    db::Query ranges(database, QStringLiteral("SELECT IvLocMasterID FROM MAILOCMST WHERE IvMasterID = ? ORDER BY IvLocMasterID"));
    ranges.SetParam(0, source.masterId);
    ranges.Open();
    // The ids are collected before the loop below, which deletes from the same table. The query
    // runs after MoveRun, so the new ranges are among them.
    std::vector<int> ids;
    for (ranges.First(); !ranges.Eof(); ranges.Next())
        ids.push_back(ranges.FieldByName(QStringLiteral("IvLocMasterID"))->AsInteger());
    for (int id : ids) {
        // Must come before the delete: MoveRun inserts its rows with a count of 0, and without the
        // recount they would be removed as empty. The delete applies to any empty location range
        // of this master range, not just the source.
        m_inv.Stock().Recount(TInvRange::Location, id, clerk);
        Exec(database, QStringLiteral("DELETE FROM MAILOCMST WHERE IvLocMasterID = ? AND COALESCE(IvCount, 0) = 0"), {id});
    }
    job.Commit();
}

// Runs inside the transaction that Move opens. It creates the row for one run and reassigns the
// run's items to it, whatever their status, because the tail of a split may hold items that
// CheckMove never looked at.
void TInvRangeWork::MoveRun(const TInvLocRange& source, const QString& first, const QString& last,
                            const QString& maskInfo, int locationId)
{
    const QString clerk = TdmPELLOXInv::Clerk();
    const auto database = m_inv.MAInv();
    const QDate today = Clock::Today();
    const int locMasterId = m_inv.Stock().NextLocMasterId();
    // Type, series, month and color are copied from the master row, so nothing is inserted if that
    // row is gone. The counters start at 0 and stay so until Move recounts.
    Exec(database,
         QStringLiteral("INSERT INTO MAILOCMST (IvLocMasterID, IvMasterID, IvTagType, IvSeries, IvMonth, IvColor, LocationID, "
                        "IvSerialBeg, IvSerialEnd, IvCount, IvAvailable, IvIssued, IvDamaged, IvMissing, IvStolen, "
                        "IvReserved, IvReturned, IvRcvdDate, IvModDate, IvClerk) "
                        "SELECT ?, IvMasterID, IvTagType, IvSeries, IvMonth, IvColor, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, ?, ?, ? "
                        "FROM MAIMST WHERE IvMasterID = ?"),
         {locMasterId, locationId, Blank(first.left(10)), Blank(last.left(10)), today, today, Blank(clerk.left(8)),
          source.masterId});
    for (const QString& serial : RunSerials(first, last, maskInfo, source.count)) {
        const std::optional<TInvItem> item = m_inv.Stock().ItemBySerial(serial);
        // A gap in the stock is passed over, so the new range's count can be lower than its serial
        // bounds suggest.
        if (!item)
            continue;
        // Items of a split-off tail get this history row too, with the source location, although
        // they stay where they were.
        m_inv.Stock().AppendHistory(item->detailId, QStringLiteral("M"), QString(), QString(), locationId, clerk);
        Exec(database, QStringLiteral("UPDATE MAIDET SET IvLocMasterID = ?, IvModDate = ?, IvClerk = ? WHERE IvDetailID = ?"),
             {locMasterId, today, Blank(clerk.left(8)), item->detailId});
    }
}

// Opens no transaction of its own and, unlike Move, keeps ranges whose count comes out as 0.
void TInvRangeWork::RecountLocations(int masterId)
{
    db::Query ranges(m_inv.MAInv(), QStringLiteral("SELECT IvLocMasterID FROM MAILOCMST WHERE IvMasterID = ?"));
    ranges.SetParam(0, masterId);
    ranges.Open();
    std::vector<int> ids;
    for (ranges.First(); !ranges.Eof(); ranges.Next())
        ids.push_back(ranges.FieldByName(QStringLiteral("IvLocMasterID"))->AsInteger());
    for (int id : ids)
        m_inv.Stock().Recount(TInvRange::Location, id, TdmPELLOXInv::Clerk());
}

bool TInvRangeWork::AllAvailable(int masterId) const
{
    // An item with a NULL status counts as not available, because COALESCE turns it into an empty
    // string that differs from A.
    db::Query query(m_inv.MAInv(), QStringLiteral("SELECT COUNT(*) AS N FROM MAIDET WHERE IvMasterID = ? "
                                                  "AND COALESCE(IvStat, '') <> 'A'"));
    query.SetParam(0, masterId);
    query.Open();
    return query.FieldByName(QStringLiteral("N"))->AsInteger() == 0;
}

// Item status is not tested here; AllAvailable answers that question for the caller beforehand.
void TInvRangeWork::DeleteRange(int masterId)
{
    const auto database = m_inv.MAInv();
    db::Transaction job(*database);
    // History goes first because its rows are found through the items; once those are deleted, the
    // subquery would match nothing and the history would stay behind.
    Exec(database, QStringLiteral("DELETE FROM MAIHST WHERE IvDetailID IN (SELECT IvDetailID FROM MAIDET WHERE IvMasterID = ?)"),
         {masterId});
    Exec(database, QStringLiteral("DELETE FROM MAIDET WHERE IvMasterID = ?"), {masterId});
    Exec(database, QStringLiteral("DELETE FROM MAILOCMST WHERE IvMasterID = ?"), {masterId});
    Exec(database, QStringLiteral("DELETE FROM MAIMST WHERE IvMasterID = ?"), {masterId});
    job.Commit();
}
