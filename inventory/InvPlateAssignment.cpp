/*
 * Moves plates, decals and sleeves through the inventory as a registration is entered and
 * completed. InvFindNextAvailable only searches. Reserving and returning act on the row where the
 * caller left InvDetailRegtTbl, and issuing looks the item up by serial; all three read the item
 * again inside a transaction, append history, change the item, move the counters and only then
 * commit. Decals and sleeves have no item of their own here and only change the counters of a
 * master range. Problems gathered on the way are shown once the transaction's block has ended.
 */
#include "InvPlateAssignment.h"

#include "InvPlateTypes.h"
#include "TdmPELLOXInv.h"

#include "db/DataSet.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"
#include "records/RegtCodes.h"

#include <stdexcept>

namespace {

// The default module is null when no context holds one. The routines call this outside their try
// blocks, so the error reaches the caller and is not shown as a refused item.
TdmPELLOXInv& Module(TdmPELLOXInv* inv)
{
    if (!inv)
        throw std::logic_error("The inventory data module is not created.");
    return *inv;
}

QString Text(db::DataSet& regt, const char* field)
{
    return regt.FieldByName(QString::fromLatin1(field))->AsString();
}

int PlateLocation(db::DataSet& regt)
{
    return regt.FieldByName(QStringLiteral("PlateLocation"))->AsInteger();
}

// The month-series search: the first location range of the month numbers, in their
// order, that has an available item; its id and that item's serial.
int FindByMonthSeries(TdmPELLOXInv& inv, int location, QChar letter, const QString& type, const QString& series,
                      QString& serial)
{
    // The first month with an available item ends the search, so the order of the months decides
    // which plate is used. The serial is left as it was when none has one.
    for (const int month : InvMonthSeriesOrder(letter, Clock::Today().month())) {
        // October ranges received from an order carry the month digit 0, those typed in
        // by hand the number 10 (commercial plates use 10 for a series of their own).
        const int alias = month == 0 && letter != QLatin1Char('C') ? 10 : month;
        // Month 0 of a letter other than C is searched as 0 and 10 together. In every other case
        // the alias equals the month and widens nothing.
        const TInvAvailable found = inv.Stock().FirstAvailableOfMonth(location, type, series, month, alias);
        if (found.locMasterId) {
            serial = found.serial;
            return found.locMasterId;
        }
    }
    return 0;
}

void RefreshView(db::Table& items)
{
    // A refresh is made only in Browse state, so a row being edited or inserted is not disturbed.
    if (items.Active() && items.State() == db::DataSetState::Browse)
        items.Refresh();
}

// Fills only the id and serial from the view; callers take id 0 as no item. The status is left out
// on purpose of the later read inside the transaction, since the view may be out of date.
TInvItem CurrentItem(db::Table& items)
{
    TInvItem item;
    if (!items.Active() || items.IsEmpty())
        return item;
    item.detailId = items.FieldByName(QStringLiteral("IvDetailID"))->Value().toLongLong();
    item.serial = items.FieldByName(QStringLiteral("IvSerial"))->AsString();
    return item;
}

// The first master range of the active company, type and (when given) series.
int FirstMasterId(TdmPELLOXInv& inv, const QString& type, const QString* series)
{
    // MIN settles which range is used when several match: of ids 12, 15 and 20 it is 12.
    // CountOneOut takes 0 as no range.
    db::Query find(inv.MAInv(), series ? QStringLiteral("SELECT MIN(IvMasterID) FROM MAIMST WHERE IvCompanyID = :company "
                                                        "AND IvTagType = :type AND IvSeries = :series")
                                       : QStringLiteral("SELECT MIN(IvMasterID) FROM MAIMST WHERE IvCompanyID = :company "
                                                        "AND IvTagType = :type"));
    find.SetParam(QStringLiteral("company"), ActiveCompanyId());
    find.SetParam(QStringLiteral("type"), type);
    // Only the longer statement has this parameter.
    if (series)
        find.SetParam(QStringLiteral("series"), *series);
    find.Open();
    return find.IsEmpty() ? 0 : find.FieldAt(0)->AsInteger();
}

// One item of a quantity-only type out of the stock of the first matching master range.
void CountOneOut(TdmPELLOXInv& inv, const QString& type, const QString* series)
{
    // Declared before the transaction and so destroyed after it: the moment covers the whole job,
    // commit included. The other routines keep the same order.
    TInvStock::MomentScope moment(inv.Stock());
    db::Transaction job(*inv.MAInv());
    const int masterId = FirstMasterId(inv, type, series);
    if (masterId == 0)
        return;
    // The two changes go together, so the sum stays the same: 40 available and 10 issued become 39
    // and 11.
    inv.Stock().AddToMasterCounters(masterId, {{QStringLiteral("IvAvailable"), -1}, {QStringLiteral("IvIssued"), 1}},
                                    TdmPELLOXInv::Clerk());
    job.Commit();
}

// Tells the clerk the item could not be reserved or returned, and why; the routine then
// hands back no serial.
void RefuseItem(const char* action, const QString& itemSerial, const char* reason, QString& serial)
{
    ShowMessageOk(QStringLiteral("Unable to ") + QLatin1String(action) + QLatin1Char(' ') + itemSerial
                      + QStringLiteral(". ") + QLatin1String(reason),
                  mtError);
    serial.clear();
}

} // namespace

int InvFindNextAvailable(db::DataSet& regt, const QString& plateType, QString& serial, bool showMessage,
                         TdmPELLOXInv* inv)
{
    TdmPELLOXInv& module = Module(inv);
    const int location = PlateLocation(regt);
    const QDate expiry = regt.FieldByName(QStringLiteral("PlateExpDate"))->AsDate();
    const QChar letter = InvPlateTypeLetter(plateType);
    // A plate type without a letter ends the search silently, even when showMessage is set.
    if (letter.isNull())
        return 0;
    // Without a valid expiry date the year is 0, and both the series lookup and the decal message
    // use that.
    const int year = expiry.isValid() ? expiry.year() : 0;
    QString type;
    QString series;
    InvTypeAndSeriesForLetter(letter, year, type, series);

    int found = 0;
    // Method 0 takes the oldest range and 1 goes by month series. Any other value searches nothing
    // and ends like an empty stock. The serial is written only when something is found.
    switch (InvPlateMethodFor(letter)) {
    case 0: {
        const TInvAvailable oldest = module.Stock().OldestAvailable(location, type, series);
        if (oldest.locMasterId) {
            found = oldest.locMasterId;
            serial = oldest.serial;
        }
        break;
    }
    case 1:
        found = FindByMonthSeries(module, location, letter, type, series, serial);
        break;
    default:
        break;
    }

    if (found == 0 && showMessage) {
        if (letter == QLatin1Char('D'))
            ShowMessageOk(QStringLiteral("There are no [ ") + QString::number(year)
                              + QStringLiteral(" ] expiration decals on hand to assign to this transaction.\r"
                                               "Please load new inventory and assign decals as required."),
                          mtInformation);
        else
            ShowMessageOk(QStringLiteral("No \"") + InvPlateNameForLetter(letter) + QStringLiteral("\" available to be assigned."),
                          mtInformation);
    }
    return found;
}

void InvReserveRegtItem(db::DataSet& regt, QString& serial, TdmPELLOXInv* inv)
{
    TdmPELLOXInv& module = Module(inv);
    db::Table& items = *module.InvDetailRegtTbl();
    // Remembered before the work starts, so that a refusal can still name the serial after the
    // view has been refreshed.
    const TInvItem current = CurrentItem(items);
    const QString control = Text(regt, "Control");
    const QString clerk = TdmPELLOXInv::Clerk();
    QStringList problems;
    bool taken = false;
    try {
        const int location = PlateLocation(regt);
        TInvStock::MomentScope moment(module.Stock());
        db::Transaction job(*module.MAInv());
        const std::optional<TInvItem> item =
            current.detailId ? module.Stock().ItemById(current.detailId) : std::optional<TInvItem>();
        // Reserving again for the same registration is allowed: an item in status R for control
        // 123 passes for 123 and is refused for 124.
        const bool free = item
                          && (item->stat == QLatin1String("A")
                              || (item->stat == QLatin1String("R") && item->controlId == control));
        if (free) {
            // The history row is written before the outcome is known. If ReserveItem then refuses,
            // taken stays false and the row is not committed.
            module.Stock().AppendHistory(item->detailId, QStringLiteral("R"), item->stat, QStringLiteral("R"), location,
                                         clerk);
            // The update names the status the item must still have: a plate another
            // station took in the meantime is refused here.
            if (module.Stock().ReserveItem(item->detailId, control)) {
                module.MoveItemCounters(*item, item->stat, QStringLiteral("R"), clerk, problems);
                taken = true;
            }
        }
        // The view shows the item as it now is (read under the transaction's lock).
        RefreshView(items);
        if (taken)
            job.Commit();
    } catch (const std::exception&) {
        // The transaction and the moment were destroyed on the way into this handler, so the
        // message does not hold them open while the clerk reads it. The second refresh replaces
        // what the view may have read inside the failed transaction.
        RefuseItem("reserve", current.serial, "Error updating record.", serial);
        RefreshView(items);
        return;
    }
    if (!taken) {
        RefuseItem("reserve", current.serial, "Item is not available.", serial);
    } else {
        serial = current.serial;
    }
    // Shown after the transaction has ended, so no lock waits for the clerk.
    TdmPELLOXInv::ShowProblems(problems);
}

void InvReturnRegtItem(db::DataSet& regt, QString& serial, TdmPELLOXInv* inv)
{
    TdmPELLOXInv& module = Module(inv);
    db::Table& items = *module.InvDetailRegtTbl();
    const TInvItem current = CurrentItem(items);
    const QString clerk = TdmPELLOXInv::Clerk();
    QStringList problems;
    // Starts as Refused, so a missing item, an unexpected status and a failed update all end there
    // without a branch of their own.
    enum { Returned, LeftAlone, Refused } outcome = Refused;
    try {
        const int location = PlateLocation(regt);
        TInvStock::MomentScope moment(module.Stock());
        db::Transaction job(*module.MAInv());
        const std::optional<TInvItem> item =
            current.detailId ? module.Stock().ItemById(current.detailId) : std::optional<TInvItem>();
        const QString stat = item ? item->stat : QString();
        // These items get no history row and no counter change, nothing is committed, and the
        // serial keeps the caller's value.
        if (stat == QLatin1String("M") || stat == QLatin1String("D") || stat == QLatin1String("S")) {
            outcome = LeftAlone;
        } else if (stat == QLatin1String("R")) {
            // The history names the action T, from status R to A. As when reserving, it is kept
            // only if the update that follows succeeds.
            module.Stock().AppendHistory(item->detailId, QStringLiteral("T"), stat, QStringLiteral("A"), location, clerk);
            if (module.Stock().ReturnItem(item->detailId)) {
                module.MoveItemCounters(*item, stat, QStringLiteral("A"), clerk, problems);
                outcome = Returned;
            }
        }
        RefreshView(items);
        if (outcome == Returned)
            job.Commit();
    } catch (const std::exception&) {
        // Clears the serial as a refusal does, so the caller cannot take the plate as returned.
        RefuseItem("return", current.serial, "Error updating record.", serial);
        RefreshView(items);
        return;
    }
    switch (outcome) {
    case Returned:
        serial = current.serial;
        break;
    case LeftAlone:
        break;
    case Refused:
        RefuseItem("return", current.serial, "Item is not reserved.", serial);
        break;
    }
    TdmPELLOXInv::ShowProblems(problems);
}

// Has no handler of its own: a database error passes to the caller, unlike in reserving and
// returning. An unknown serial or a refused update ends it without a message.
void InvIssueRegtItem(db::DataSet& regt, const QString& serial, TdmPELLOXInv* inv)
{
    TdmPELLOXInv& module = Module(inv);
    const QString clerk = TdmPELLOXInv::Clerk();
    const int location = PlateLocation(regt);
    QStringList problems;
    {
        TInvStock::MomentScope moment(module.Stock());
        db::Transaction job(*module.MAInv());
        const std::optional<TInvItem> item = module.Stock().ItemBySerial(serial);
        // An issued item is passed over, so a second call for the same plate does not count it
        // twice.
        if (!item || item->stat == QLatin1String("I"))
            return;
        module.Stock().AppendHistory(item->detailId, QStringLiteral("I"), item->stat, QStringLiteral("I"), location,
                                     clerk);
        // The status just read goes along with the new one; when the change is refused, leaving
        // here skips the commit and with it the history row above.
        if (!module.Stock().SetItemStatus(item->detailId, item->stat, QStringLiteral("I"), clerk))
            return;
        module.MoveItemCounters(*item, item->stat, QStringLiteral("I"), clerk, problems);
        job.Commit();
    }
    TdmPELLOXInv::ShowProblems(problems);
}

void InvIssueDecalOfYear(const QDate& date, TdmPELLOXInv* inv)
{
    // The series is the year in four digits: a date in 2024 gives 2024, and an invalid date gives
    // 0000.
    const QString series = QStringLiteral("%1").arg(date.isValid() ? date.year() : 0, 4, 10, QLatin1Char('0'));
    CountOneOut(Module(inv), QStringLiteral("DEC"), &series);
}

void InvIssueTempSleeve(db::DataSet& regt, TdmPELLOXInv* inv)
{
    const QString type = Text(regt, "VehType") == QLatin1String("MC") ? QStringLiteral("MTS") : QStringLiteral("TMS");
    // No series is given, so the range with the lowest id of that type is counted, whatever its
    // series.
    CountOneOut(Module(inv), type, nullptr);
}

bool InvTransNeedsPlate(db::DataSet& regt)
{
    const QString transType = Text(regt, "TransType");
    if (transType == RegtTransType::NewIssue || transType == RegtTransType::TransferReassign || transType == RegtTransType::Renewal)
        return true;
    // Beyond the three types above only a transfer can still qualify; for the rest the plate type
    // and dates are not read.
    if (transType != RegtTransType::Transfer)
        return false;
    const QString plateType = Text(regt, "PlateTypeKELB");
    const bool commercial = plateType == QLatin1String("CON") || plateType == QLatin1String("COR")
                            || plateType == QLatin1String("COV");
    // A COR transfer with dates of 31 May and 30 June needs a plate; with equal dates, or with a
    // plate type outside the three, it does not.
    return commercial
           && regt.FieldByName(QStringLiteral("PlateMUExpDate"))->Value()
                  != regt.FieldByName(QStringLiteral("PlateExpDate"))->Value();
}

bool InvHeldForDecals(TdmPELLOXInv* inv)
{
    db::Query sqDecal(Module(inv).MAInv(),
                      QStringLiteral("SELECT CompanyId, Status FROM MAREGT WHERE CompanyId = :CompId AND Status = 'H'"));
    sqDecal.SetParam(QStringLiteral("CompId"), ActiveCompanyId());
    sqDecal.Open();
    // One held registration is enough to stop, so only emptiness is tested and the columns are not
    // read.
    if (sqDecal.IsEmpty())
        return false;
    ShowMessageOk(QStringLiteral("Registrations/Renewals without decals exist.\r"
                                 "Transmission can not continue until they are completed."),
                  mtError);
    return true;
}
