#pragma once
// The stock store of the inventory: every read and change of items, history rows and
// range counters, as statements on the DATA folder's database with bound values.
//
// Several stations change the same ranges and items. So an item changes status with one
// conditional UPDATE that names the status it must still have, and a counter moves with
// one UPDATE that adds to it in place (IvAvailable = IvAvailable - 1), never by reading a
// value and writing it back. A change that touches several rows (history, item, two
// ranges) runs inside the caller's db::Transaction, so it lands whole or not at all.
//
// Texts are cut to their column width and a blank text is stored as NULL, as the
// dataset layer stores them.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace db {
class Database;
}

// One item (MAIDET row) as read from the database.
struct TInvItem {
    qint64 detailId = 0;
    int masterId = 0;
    int locMasterId = 0;
    QString serial;
    QString stat;
    QString controlId;
};

enum class TInvRange { Master, Location };

// An available item found for a registration: its location range (0: none) and serial.
struct TInvAvailable {
    int locMasterId = 0;
    QString serial;
};

class TInvStock {
public:
    explicit TInvStock(std::shared_ptr<db::Database> database);

    // One moment for every row an operation writes: while a scope lives, the store dates
    // its rows with the moment the scope was made (Clock::Now()); otherwise each
    // statement reads the clock.
    class MomentScope {
    public:
        explicit MomentScope(TInvStock& stock);
        ~MomentScope();
        MomentScope(const MomentScope&) = delete;
        MomentScope& operator=(const MomentScope&) = delete;

    private:
        TInvStock& m_stock;
        QDateTime m_previous;
    };

    db::Database& GetDatabase() const { return *m_database; }
    const std::shared_ptr<db::Database>& SharedDatabase() const { return m_database; }

    // --- items ---
    std::optional<TInvItem> ItemById(qint64 detailId) const;
    // The first item (lowest IvDetailID) with the serial.
    std::optional<TInvItem> ItemBySerial(const QString& serial) const;
    // The same among the items of one company's master ranges.
    std::optional<TInvItem> ItemBySerialOfCompany(const QString& serial, int companyId) const;
    // The oldest available item of a location, type and series: location ranges in the
    // order received (date, then first serial), items by id.
    TInvAvailable OldestAvailable(int locationId, const QString& type, const QString& series) const;
    // The first available item of the location ranges of a month-series number (or of
    // its alias, the other number of the same month): ranges by month, then by id.
    TInvAvailable FirstAvailableOfMonth(int locationId, const QString& type, const QString& series, int month,
                                        int alias) const;

    // A new item; returns its IvDetailID.
    qint64 AddItem(int masterId, int locMasterId, const QString& serial, const QString& stat, const QString& clerk);

    // Conditional status changes; each is true when the item changed (it still had the
    // status the change expects).
    // Status R and the control number, when the item is available or already reserved
    // for that same control number.
    bool ReserveItem(qint64 detailId, const QString& controlId);
    // Status A and no control number, when the item is reserved.
    bool ReturnItem(qint64 detailId);
    // The new status with IvModDate today and the clerk, when the item is in oldStat.
    bool SetItemStatus(qint64 detailId, const QString& oldStat, const QString& newStat, const QString& clerk);
    // The same, the item also given to a control number.
    bool SetItemStatusFor(qint64 detailId, const QString& oldStat, const QString& newStat, const QString& controlId,
                          const QString& clerk);
    // Status A, no control number, IvModDate today, clerk "RESYNC", when still reserved.
    bool ResetReservation(qint64 detailId);

    // --- registration saves ---
    // Notes that an entry window saves the registration now (creating the table of the
    // saves when an older data root lacks it).
    void NoteRegistrationSaved(int companyId, const QString& control);
    // True when the registration's last noted save came after the item's last
    // reservation (an item without a dated reservation counts as reserved before every
    // save); false when no save of it is noted.
    bool SavedSinceReserved(int companyId, const QString& control, qint64 detailId) const;

    // --- history ---
    // One MAIHST row, dated now.
    void AppendHistory(qint64 detailId, const QString& action, const QString& oldStat, const QString& newStat,
                       int locationId, const QString& clerk);

    // --- ranges ---
    // Moves one item from the counter of oldStat to that of newStat of a range, with
    // IvModDate today and the clerk. A status without a counter is written into problems
    // ("Unknown old inventory status %s", "Unknown new inventory status %s", prefixed
    // "LOC - " for a location range) and its counter left alone. False when the range row
    // does not exist (nothing changed).
    bool MoveCounter(TInvRange range, int id, const QString& oldStat, const QString& newStat, const QString& clerk,
                     QStringList& problems);
    // Adds the deltas (column, amount) to counters of a master row, with IvModDate today
    // and the clerk; false when there is no such row.
    bool AddToMasterCounters(int masterId, const QList<std::pair<QString, int>>& deltas, const QString& clerk);
    // Writes IvCount and the seven status counters of a range from its items, with
    // IvModDate today and the clerk; false when there is no such row.
    bool Recount(TInvRange range, int id, const QString& clerk);
    // Recount without the date and clerk (the resynchronisation).
    bool RecountCounters(TInvRange range, int id);

    // The highest id plus one (1 for an empty table), drawn inside the transaction that
    // adds the row, so that no other station takes the same number (outside one it throws).
    int NextMasterId() const;
    int NextLocMasterId() const;

    // The LocationID of a location range; 0 when there is none.
    int LocationOfRange(int locMasterId) const;

private:
    QVariant StoredToday() const;
    QVariant StoredNow() const;

    std::shared_ptr<db::Database> m_database;
    QDateTime m_moment; // invalid: read the clock
};
