/*
 * Reads a master range, its location ranges and its items by key. Each method goes through Opened,
 * which binds the one parameter and opens the query. Master and TypeDescription copy what they
 * need and let the query go, while LocationRanges and Items hand the open query to the caller, who
 * owns it and can walk it straight into a grid.
 */
#include "TInvRangeReads.h"

#include "TdmPELLOXInv.h"

#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"

namespace {

// The SQL must hold one question mark, which has to be bound before the query opens.
std::unique_ptr<db::Query> Opened(const std::shared_ptr<db::Database>& database, const QString& sql, const QVariant& value)
{
    auto query = std::make_unique<db::Query>(database, sql);
    query->SetParam(0, value);
    query->Open();
    return query;
}

} // namespace

std::optional<TInvMasterRange> TInvRangeReads::Master(int masterId) const
{
    const auto query = Opened(m_inv.MAInv(),
                              QStringLiteral("SELECT IvTagType, IvSeries, IvSerialBeg, IvSerialEnd, IvMonth, IvAvailable "
                                             "FROM MAIMST WHERE IvMasterID = ?"),
                              masterId);
    // An id without a row is an ordinary outcome, told apart from a range with empty fields by the
    // empty optional.
    if (query->IsEmpty())
        return std::nullopt;
    TInvMasterRange range;
    range.type = query->FieldByName(QStringLiteral("IvTagType"))->AsString();
    range.series = query->FieldByName(QStringLiteral("IvSeries"))->AsString();
    range.first = query->FieldByName(QStringLiteral("IvSerialBeg"))->AsString();
    range.last = query->FieldByName(QStringLiteral("IvSerialEnd"))->AsString();
    range.month = query->FieldByName(QStringLiteral("IvMonth"))->AsInteger();
    range.available = query->FieldByName(QStringLiteral("IvAvailable"))->AsInteger();
    return range;
}

QString TInvRangeReads::TypeDescription(const QString& type)
{
    const auto query = Opened(db::Database::ForFolder(KELBApplication->TblsFolder()),
                              QStringLiteral("SELECT IvDescription FROM Maivcode WHERE IvTagType = ?"), type);
    return query->IsEmpty() ? QString() : query->FieldByName(QStringLiteral("IvDescription"))->AsString();
}

std::unique_ptr<db::Query> TInvRangeReads::LocationRanges(int masterId) const
{
    // The left join keeps a range whose LocationID has no row in MALOCATN; its Location is then
    // null instead of the range dropping out of the list.
    return Opened(m_inv.MAInv(),
                  QStringLiteral("SELECT R.IvLocMasterID, L.Name AS Location, R.IvSerialBeg, R.IvSerialEnd, R.IvAvailable, "
                                 "R.IvCount FROM MAILOCMST R LEFT JOIN MALOCATN L ON L.LocationID = R.LocationID "
                                 "WHERE R.IvMasterID = ? ORDER BY R.LocationID, R.IvSerialBeg"),
                  masterId);
}

std::unique_ptr<db::Query> TInvRangeReads::Items(int locMasterId) const
{
    return Opened(m_inv.MAInv(),
                  QStringLiteral("SELECT IvDetailID, IvSerial, IvStat FROM MAIDET WHERE IvLocMasterID = ? "
                                 "ORDER BY IvDetailID"),
                  locMasterId);
}
