#pragma once
// The rules of the inventory windows without their controls: the checks of a typed
// serial run and batch count, the move of part of a location range to another location,
// and the delete of a master range.
//
// Every check answers with the fault the clerk is shown (its text, its box and the field
// that takes the focus), or with nothing when the entry passes. The masks of the type must
// be open (InvOpenMasks) before a serial is checked.
//
// A move and a delete write many rows (new location ranges, items, history, counters);
// each runs in one transaction, so a failure part-way leaves the stock as it was.

#include "TInvStock.h"

#include <QString>

#include <optional>

class TdmPELLOXInv;

// The field of an entry dialog that a fault puts the focus on.
enum class TInvEntryField { Type, Series, Month, BegSerial, EndSerial, BatchCount, Status, Location };

struct TInvEntryFault {
    QString message;
    TInvEntryField field = TInvEntryField::BatchCount;
    bool error = false; // an error box; otherwise information
};

// One location range (MAILOCMST row) as the move works on it.
struct TInvLocRange {
    int locMasterId = 0;
    int masterId = 0;
    int locationId = 0;
    QString first;
    QString last;
    int count = 0;
};

class TInvRangeWork {
public:
    explicit TInvRangeWork(TdmPELLOXInv& inv);

    // The batch count: a whole number of at most five digits above 0.
    static std::optional<TInvEntryFault> CheckBatchCount(const QString& text, int& count);

    // A serial run as typed: both serials fit a mask of the open masks (month applied),
    // the count is sound, and the beginning serial stepped count - 1 times gives the
    // ending serial. Passing gives the mask info of the ending serial and the count.
    static std::optional<TInvEntryFault> CheckSerialRun(const QString& first, const QString& last,
                                                        const QString& countText, int month, QString& maskInfo,
                                                        int& count);

    // The run of a new range: none of its serials may be in stock yet.
    std::optional<TInvEntryFault> CheckNewRun(const QString& first, int count, const QString& maskInfo) const;

    // The run of a status change within a master range (location range 0) or one location
    // range: every serial exists, belongs to the range, may take the new status and has
    // the status of the first item.
    std::optional<TInvEntryFault> CheckChangeRun(int masterId, int locMasterId, const QString& first, int count,
                                                 const QString& maskInfo, const QString& newStatus);

    // --- moves ---
    std::optional<TInvLocRange> LocRange(int locMasterId) const;
    // The location of a company by name; 0 when there is none.
    int LocationByName(int companyId, const QString& name) const;
    // The run must lie inside the source location range and every item of it be available.
    std::optional<TInvEntryFault> CheckMove(const TInvLocRange& source, const QString& first, const QString& last,
                                            int count, const QString& maskInfo) const;
    // Moves the run to a new location range at the target location; a run from the middle
    // leaves its tail in a further new location range at the source location. The source
    // keeps the rest; every location range of the master range is recounted and an emptied
    // one deleted. One transaction.
    void Move(const TInvLocRange& source, const QString& first, const QString& last, const QString& maskInfo,
              int targetLocationId);

    // Recounts every location range of the master range from its items.
    void RecountLocations(int masterId);

    // --- delete ---
    // True when every item of the master range is available (a range without items too).
    bool AllAvailable(int masterId) const;
    // Deletes the history of the range's items, its items, its location ranges and the
    // master row, in one transaction.
    void DeleteRange(int masterId);

private:
    void MoveRun(const TInvLocRange& source, const QString& first, const QString& last, const QString& maskInfo,
                 int locationId);

    TdmPELLOXInv& m_inv;
};
