/*
 * Runs the SQL that reads and changes inventory items (MAIDET), their history (MAIHST) and the
 * counters of master and location ranges (MAIMST, MAILOCMST). Statements with ? placeholders go
 * through Exec, FirstRow or Scalar, which run a prepared query and finish it. Changes to existing
 * rows report success by the affected row count, so a lost race reaches the caller as false. Date
 * stamps come from StoredToday and StoredNow, which share m_moment while a MomentScope lives. No
 * transaction is opened here, and no status change moves a counter or writes history by itself:
 * the caller combines those steps.
 */
#include "TInvStock.h"

#include "InvStatusRules.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/SqlDialect.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/Clock.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// SavedSinceReserved spells this name out in its SELECT, so a rename has to change both places.
const QString RegSaveTable = QStringLiteral("MAIREGSAV");

// A text as the dataset layer stores it: cut to the column width, blank as NULL.
QVariant Text(const QString& value, int width)
{
    // The stored form is the cut one, so lookups must cut the same way: with width 10,
    // "ABCDEFGHIJKL" is stored and sought as "ABCDEFGHIJ".
    const QString cut = value.left(width);
    return cut.isEmpty() ? QVariant() : QVariant(cut);
}

// The way back from Text: NULL becomes an empty string, so callers test isEmpty() and cannot tell
// NULL from blank.
QString TextOf(const QVariant& stored)
{
    return stored.isNull() ? QString() : stored.toString();
}

// Table and column names cannot be bound as values, so they are put into the SQL text. Keep them
// constants; no outside text may get in here.
struct RangeNames {
    const char* table;
    const char* key;
    const char* itemKey; // the MAIDET column that points at the range
    const char* prefix;  // of the counter messages
};

const RangeNames& Names(TInvRange range)
{
    // Built once on the first call and kept, so the returned reference stays valid for the whole
    // run.
    static const RangeNames master{"MAIMST", "IvMasterID", "IvMasterID", ""};
    static const RangeNames location{"MAILOCMST", "IvLocMasterID", "IvLocMasterID", "LOC - "};
    return range == TInvRange::Master ? master : location;
}

// ItemOf reads these columns by position, so a change of their order or number must be made there
// too.
const QString ItemColumns = QStringLiteral("IvDetailID, IvMasterID, IvLocMasterID, IvSerial, IvStat, IvControlID");

// The statements are the store's own texts (column names from fixed tables only), kept
// prepared by the database; values are bound.
int Exec(db::Database& database, const QString& sql, const QVariantList& values)
{
    QSqlQuery& query = database.Prepare(sql);
    database.Run(query, values, sql);
    // Read before finish(), because Qt returns -1 as the row count of an inactive query.
    const int rows = query.numRowsAffected();
    query.finish();
    return rows;
}

// The first row of a statement, its columns in order; empty when there is none.
QVariantList FirstRow(db::Database& database, const QString& sql, const QVariantList& values)
{
    QSqlQuery& query = database.Prepare(sql);
    database.Run(query, values, sql);
    QVariantList row;
    // A found row gives one entry for each selected column, NULLs included, so callers may index
    // it once they know it is not empty.
    if (query.next()) {
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
    }
    query.finish();
    return row;
}

// Without a row this is an invalid QVariant, whose toInt() is 0.
QVariant Scalar(db::Database& database, const QString& sql, const QVariantList& values)
{
    return FirstRow(database, sql, values).value(0);
}

std::optional<TInvItem> ItemOf(const QVariantList& row)
{
    // Must come before the indexing below, which needs six entries.
    if (row.isEmpty())
        return std::nullopt;
    TInvItem item;
    item.detailId = row[0].toLongLong();
    item.masterId = row[1].toInt();
    item.locMasterId = row[2].toInt();
    item.serial = TextOf(row[3]);
    item.stat = TextOf(row[4]);
    item.controlId = TextOf(row[5]);
    return item;
}

} // namespace

TInvStock::TInvStock(std::shared_ptr<db::Database> database) : m_database(std::move(database)) {}

// Scopes may nest. The inner one finds a valid moment and keeps it, so a whole operation shares
// the moment of its outermost scope.
TInvStock::MomentScope::MomentScope(TInvStock& stock) : m_stock(stock), m_previous(stock.m_moment)
{
    if (!m_previous.isValid())
        m_stock.m_moment = Clock::Now();
}

TInvStock::MomentScope::~MomentScope()
{
    // An inner scope puts back the moment it found; the outermost one puts back an invalid one,
    // and the clock is read again.
    m_stock.m_moment = m_previous;
}

// Dates and moments in their stored forms.
QVariant TInvStock::StoredToday() const
{
    // Taken from the moment so that an operation running past midnight dates its rows with the day
    // it started.
    const QDate today = m_moment.isValid() ? m_moment.date() : Clock::Today();
    return today.toString(QStringLiteral("yyyy-MM-dd"));
}

QVariant TInvStock::StoredNow() const
{
    const QDateTime now = m_moment.isValid() ? m_moment : Clock::Now();
    // Every part is zero-padded and goes from year to millisecond. SavedSinceReserved compares
    // these texts directly, so a change of format would break its order.
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

std::optional<TInvItem> TInvStock::ItemById(qint64 detailId) const
{
    return ItemOf(FirstRow(*m_database, QStringLiteral("SELECT %1 FROM MAIDET WHERE IvDetailID = ?").arg(ItemColumns),
                           {detailId}));
}

std::optional<TInvItem> TInvStock::ItemBySerial(const QString& serial) const
{
    // A blank serial is stored as NULL and names no item, so it is answered without a query.
    if (serial.isEmpty())
        return std::nullopt;
    // Serials may occur more than once; the ORDER BY makes the choice among them the same every
    // time.
    return ItemOf(FirstRow(*m_database,
                           QStringLiteral("SELECT %1 FROM MAIDET WHERE IvSerial = ? ORDER BY IvDetailID LIMIT 1")
                               .arg(ItemColumns),
                           {serial.left(10)}));
}

std::optional<TInvItem> TInvStock::ItemBySerialOfCompany(const QString& serial, int companyId) const
{
    if (serial.isEmpty())
        return std::nullopt;
    // An item has no company column in this query; it belongs to a company through its master
    // range.
    return ItemOf(FirstRow(*m_database,
                           QStringLiteral("SELECT %1 FROM MAIDET WHERE IvSerial = ? AND IvMasterID IN "
                                          "(SELECT IvMasterID FROM MAIMST WHERE IvCompanyId = ?) "
                                          "ORDER BY IvDetailID LIMIT 1")
                               .arg(ItemColumns),
                           {serial.left(10), companyId}));
}

qint64 TInvStock::AddItem(int masterId, int locMasterId, const QString& serial, const QString& stat,
                          const QString& clerk)
{
    // IvControlID is left out, so a new item starts without a control number. The range counters
    // are not touched; AddNewRange inserts its ranges with the full count already in them.
    const QString sql = QStringLiteral("INSERT INTO MAIDET (IvMasterID, IvLocMasterID, IvSerial, IvStat, IvModDate, IvClerk) "
                                       "VALUES (?, ?, ?, ?, ?, ?)");
    QSqlQuery& insert = m_database->Prepare(sql);
    m_database->Run(insert, {masterId, locMasterId, Text(serial, 10), Text(stat, 1), StoredToday(), Text(clerk, 8)}, sql);
    // Fetched while the insert is still active, before finish() ends it.
    const qint64 id = insert.lastInsertId().toLongLong();
    insert.finish();
    return id;
}

TInvAvailable TInvStock::OldestAvailable(int locationId, const QString& type, const QString& series) const
{
    // The inner SELECT gives each location range one candidate, its lowest available id; a range
    // without one yields NULL and drops out of the join. Received date goes before item id: if the
    // older range holds available item 41 and a newer one item 12, item 41 is chosen. A blank type
    // or series is bound as NULL and matches nothing.
    const QVariantList row = FirstRow(
        *m_database,
        QStringLiteral("SELECT L.IvLocMasterID, D.IvSerial FROM MAILOCMST L JOIN MAIDET D ON D.IvDetailID = "
                       "(SELECT MIN(F.IvDetailID) FROM MAIDET F WHERE F.IvLocMasterID = L.IvLocMasterID AND F.IvStat = 'A') "
                       "WHERE L.LocationID = ? AND L.IvTagType = ? AND L.IvSeries = ? "
                       "ORDER BY L.IvRcvdDate, L.IvSerialBeg, D.IvDetailID LIMIT 1"),
        {locationId, Text(type, 4), Text(series, 5)});
    // The default result, range 0 with an empty serial, tells the caller that nothing is
    // available.
    return row.isEmpty() ? TInvAvailable{} : TInvAvailable{row[0].toInt(), TextOf(row[1])};
}

TInvAvailable TInvStock::FirstAvailableOfMonth(int locationId, const QString& type, const QString& series, int month,
                                               int alias) const
{
    // Both numbers are equally welcome, but the lower IvMonth comes first whichever argument it
    // came from: with month 14 and alias 2, ranges of 2 are used before those of 14.
    const QVariantList row = FirstRow(
        *m_database,
        QStringLiteral("SELECT L.IvLocMasterID, D.IvSerial FROM MAILOCMST L JOIN MAIDET D ON D.IvDetailID = "
                       "(SELECT MIN(F.IvDetailID) FROM MAIDET F WHERE F.IvLocMasterID = L.IvLocMasterID AND F.IvStat = 'A') "
                       "WHERE L.LocationID = ? AND L.IvTagType = ? AND L.IvSeries = ? AND (L.IvMonth = ? OR L.IvMonth = ?) "
                       "ORDER BY L.IvMonth, L.IvLocMasterID LIMIT 1"),
        {locationId, Text(type, 4), Text(series, 5), month, alias});
    return row.isEmpty() ? TInvAvailable{} : TInvAvailable{row[0].toInt(), TextOf(row[1])};
}

bool TInvStock::ReserveItem(qint64 detailId, const QString& controlId)
{
    // Cut once and used for both storing and comparing, so a longer number still recognises its
    // own reservation.
    const QVariant control = Text(controlId, 8);
    // If two stations try for the same available item, the first UPDATE turns A into R with its
    // number; the second then matches no row and returns false.
    return Exec(*m_database,
                QStringLiteral("UPDATE MAIDET SET IvStat = 'R', IvControlID = ? WHERE IvDetailID = ? "
                               "AND (IvStat = 'A' OR (IvStat = 'R' AND IvControlID = ?))"),
                {control, detailId, control})
           == 1;
}

bool TInvStock::ReturnItem(qint64 detailId)
{
    // Neither IvModDate nor IvClerk is written here, unlike in ResetReservation.
    return Exec(*m_database,
                QStringLiteral("UPDATE MAIDET SET IvStat = 'A', IvControlID = NULL WHERE IvDetailID = ? AND IvStat = 'R'"),
                {detailId})
           == 1;
}

bool TInvStock::SetItemStatus(qint64 detailId, const QString& oldStat, const QString& newStat, const QString& clerk)
{
    // The caller passes the status it read earlier. If another station has changed it since, no
    // row matches and the result is false, which AddOrChangeRange turns into an exception.
    return Exec(*m_database,
                QStringLiteral("UPDATE MAIDET SET IvStat = ?, IvModDate = ?, IvClerk = ? "
                               "WHERE IvDetailID = ? AND COALESCE(IvStat, '') = ?"),
                {Text(newStat, 1), StoredToday(), Text(clerk, 8), detailId, oldStat.left(1)})
           == 1;
}

bool TInvStock::SetItemStatusFor(qint64 detailId, const QString& oldStat, const QString& newStat,
                                 const QString& controlId, const QString& clerk)
{
    // A blank controlId is written as NULL, so this call also takes a control number away.
    return Exec(*m_database,
                QStringLiteral("UPDATE MAIDET SET IvStat = ?, IvControlID = ?, IvModDate = ?, IvClerk = ? "
                               "WHERE IvDetailID = ? AND COALESCE(IvStat, '') = ?"),
                {Text(newStat, 1), Text(controlId, 8), StoredToday(), Text(clerk, 8), detailId, oldStat.left(1)})
           == 1;
}

bool TInvStock::ResetReservation(qint64 detailId)
{
    return Exec(*m_database,
                QStringLiteral("UPDATE MAIDET SET IvStat = 'A', IvControlID = NULL, IvModDate = ?, IvClerk = 'RESYNC' "
                               "WHERE IvDetailID = ? AND IvStat = 'R'"),
                {StoredToday(), detailId})
           == 1;
}

void TInvStock::NoteRegistrationSaved(int companyId, const QString& control)
{
    // Checked on each save, so a data folder without the table gets it at the first save.
    if (!m_database->TableExists(RegSaveTable)) {
        const TableLayout* layout = FindTableLayout(RegSaveTable);
        if (!layout)
            throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("No layout for table %1.").arg(RegSaveTable));
        m_database->CreateTable(TableDefFromLayout(*layout));
    }
    // A row with the same key is replaced, so SavedAt holds the latest save. The control number is
    // cut to 8 here and in SavedSinceReserved, or the two would not meet.
    Exec(*m_database,
         db::SqlDialect::InsertOrReplaceSql(RegSaveTable,
                                            {QStringLiteral("CompanyId"), QStringLiteral("Control"), QStringLiteral("SavedAt")}),
         {companyId, Text(control, 8), StoredNow()});
}

bool TInvStock::SavedSinceReserved(int companyId, const QString& control, qint64 detailId) const
{
    if (!m_database->TableExists(RegSaveTable))
        return false;
    // The item id is bound first because its placeholder sits in the inner SELECT, ahead of the
    // other two. MAX gives NULL when the item has no reservation row. A save in the same
    // millisecond as the reservation does not count as later.
    const QVariantList row =
        FirstRow(*m_database,
                 QStringLiteral("SELECT SavedAt, (SELECT MAX(IvDateTime) FROM MAIHST WHERE IvDetailID = ? AND "
                                "IvAction = 'R') FROM MAIREGSAV WHERE CompanyId = ? AND Control = ?"),
                 {detailId, companyId, Text(control, 8)});
    if (row.isEmpty() || row[0].isNull())
        return false;
    // Both are stored as "yyyy-MM-dd HH:mm:ss.zzz": the text order is the time order.
    return row[1].isNull() || row[0].toString() > row[1].toString();
}

void TInvStock::AppendHistory(qint64 detailId, const QString& action, const QString& oldStat, const QString& newStat,
                              int locationId, const QString& clerk)
{
    // IvDateTime keeps its milliseconds because SavedSinceReserved orders reservations and saves
    // by them. A new item has a blank old status, stored as NULL.
    Exec(*m_database,
         QStringLiteral("INSERT INTO MAIHST (IvDetailID, IvDateTime, IvAction, IvOldStat, IvNewStat, LocationID, IvClerk) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {detailId, StoredNow(), Text(action, 1), Text(oldStat, 1), Text(newStat, 1), locationId, Text(clerk, 8)});
}

bool TInvStock::MoveCounter(TInvRange range, int id, const QString& oldStat, const QString& newStat,
                            const QString& clerk, QStringList& problems)
{
    const RangeNames& names = Names(range);
    // Keyed by column so that both changes to one column add up: moving from a status to itself
    // gives -1 + 1 = 0, and no column is named twice in the SET list.
    QMap<QString, int> deltas;
    const QString oldColumn = InvCounterColumn(oldStat);
    const QString newColumn = InvCounterColumn(newStat);
    // Held back until the UPDATE shows that the range row exists.
    QStringList found;
    if (oldColumn.isEmpty())
        found << QString::fromLatin1(names.prefix) + QStringLiteral("Unknown old inventory status %1").arg(oldStat);
    else
        deltas[oldColumn] -= 1;
    if (newColumn.isEmpty())
        found << QString::fromLatin1(names.prefix) + QStringLiteral("Unknown new inventory status %1").arg(newStat);
    else
        deltas[newColumn] += 1;

    QList<std::pair<QString, int>> list;
    for (auto it = deltas.cbegin(); it != deltas.cend(); ++it)
        list.append({it.key(), it.value()});
    QStringList sets;
    QVariantList values;
    for (const auto& [column, delta] : list) {
        // COALESCE is needed because NULL + 1 stays NULL, which would leave an unset counter unset
        // for good.
        sets << QStringLiteral("%1 = COALESCE(%1, 0) + ?").arg(column);
        values << delta;
    }
    // These two keep the SET list filled even when neither status has a counter, so the statement
    // still shows whether the row exists.
    sets << QStringLiteral("IvModDate = ?") << QStringLiteral("IvClerk = ?");
    // The order follows the placeholders: deltas first, then date, clerk and the id of the WHERE
    // clause.
    values << StoredToday() << Text(clerk, 8) << id;
    const bool exists = Exec(*m_database,
                             QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                 .arg(QLatin1String(names.table), sets.join(QStringLiteral(", ")),
                                      QLatin1String(names.key)),
                             values)
                        == 1;
    // For a missing row the caller reports that instead, as MoveItemCounters does; status messages
    // would add nothing.
    if (exists)
        problems << found;
    return exists;
}

bool TInvStock::AddToMasterCounters(int masterId, const QList<std::pair<QString, int>>& deltas, const QString& clerk)
{
    QStringList sets;
    QVariantList values;
    for (const auto& [column, delta] : deltas) {
        // The column name goes into the SQL text, so only names from the fixed list pass; others
        // are skipped without a message.
        if (!InvCounterColumns().contains(column))
            continue;
        sets << QStringLiteral("%1 = COALESCE(%1, 0) + ?").arg(column);
        values << delta;
    }
    sets << QStringLiteral("IvModDate = ?") << QStringLiteral("IvClerk = ?");
    values << StoredToday() << Text(clerk, 8) << masterId;
    return Exec(*m_database,
                QStringLiteral("UPDATE MAIMST SET %1 WHERE IvMasterID = ?").arg(sets.join(QStringLiteral(", "))), values)
           == 1;
}

namespace {

QString RecountSets(TInvRange range)
{
    const RangeNames& names = Names(range);
    // Counts the items that point at the row being updated. It stays open at the end so that a
    // status condition can be added with AND.
    const QString items = QStringLiteral("SELECT COUNT(*) FROM MAIDET WHERE MAIDET.%1 = %2.%3")
                              .arg(QLatin1String(names.itemKey), QLatin1String(names.table), QLatin1String(names.key));
    QStringList sets{QStringLiteral("IvCount = (%1)").arg(items)};
    // Each letter listed here needs a column from InvCounterColumn, or the SET list would hold an
    // empty name. Items with another status are in IvCount only, so the seven counters can add up
    // to less than IvCount.
    for (const char status : {'A', 'I', 'D', 'M', 'S', 'R', 'T'}) {
        const QString letter(QLatin1Char{status});
        sets << QStringLiteral("%1 = (%2 AND MAIDET.IvStat = '%3')").arg(InvCounterColumn(letter), items, letter);
    }
    return sets.join(QStringLiteral(", "));
}

} // namespace

bool TInvStock::Recount(TInvRange range, int id, const QString& clerk)
{
    const RangeNames& names = Names(range);
    // Counting and writing are one statement, so no other change can slip in between.
    return Exec(*m_database,
                QStringLiteral("UPDATE %1 SET %2, IvModDate = ?, IvClerk = ? WHERE %3 = ?")
                    .arg(QLatin1String(names.table), RecountSets(range), QLatin1String(names.key)),
                {StoredToday(), Text(clerk, 8), id})
           == 1;
}

bool TInvStock::RecountCounters(TInvRange range, int id)
{
    const RangeNames& names = Names(range);
    // The counting text holds no placeholders, so the id is the only value to bind.
    return Exec(*m_database,
                QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(QLatin1String(names.table), RecountSets(range), QLatin1String(names.key)),
                {id})
           == 1;
}

int TInvStock::NextMasterId() const
{
    return int(m_database->NextNumber(QStringLiteral("MAIMST"), QStringLiteral("IvMasterID")));
}

int TInvStock::NextLocMasterId() const
{
    return int(m_database->NextNumber(QStringLiteral("MAILOCMST"), QStringLiteral("IvLocMasterID")));
}

int TInvStock::LocationOfRange(int locMasterId) const
{
    // A range whose LocationID is NULL also gives 0.
    return Scalar(*m_database, QStringLiteral("SELECT LocationID FROM MAILOCMST WHERE IvLocMasterID = ?"), {locMasterId})
        .toInt();
}
