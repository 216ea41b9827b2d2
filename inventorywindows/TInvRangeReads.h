#pragma once
// What the inventory windows read of a master range, without their controls: the master
// row with the description of its type, its location ranges with their location names,
// and the items of one location range. The grids fill from the open queries.

#include <QString>

#include <memory>
#include <optional>

class TdmPELLOXInv;

namespace db {
class Query;
}

// One master range (MAIMST row).
struct TInvMasterRange {
    QString type;
    QString series;
    QString first;
    QString last;
    int month = 0;
    int available = 0;
};

class TInvRangeReads {
public:
    explicit TInvRangeReads(TdmPELLOXInv& inv) : m_inv(inv) {}

    // The master range; nothing when it is gone.
    std::optional<TInvMasterRange> Master(int masterId) const;
    // The description of an inventory type in the shipped type list; empty when unknown.
    static QString TypeDescription(const QString& type);
    // The location ranges of the master range, open: IvLocMasterID, Location (the
    // location's name), IvSerialBeg, IvSerialEnd, IvAvailable, IvCount; by location, then
    // by beginning serial.
    std::unique_ptr<db::Query> LocationRanges(int masterId) const;
    // The items of a location range, open: IvDetailID, IvSerial, IvStat; in the order
    // they were received.
    std::unique_ptr<db::Query> Items(int locMasterId) const;

private:
    TdmPELLOXInv& m_inv;
};
