#pragma once
// The plate an entry window holds reserved in the dealer's inventory for its registration
// while the clerk works: what it held when the row was loaded, what it holds now, whether
// that changed here, and the row's plates it gave back to stock. The window's plate
// handlers reserve and return through it; Finish, Cancel and the close settle through it.
//
//   TPlateReservation plates(row.Table());
//   plates.Load(row's PlateNo);               // creation, New, after Transmit
//   ...                                       // handlers: Reserve..., Return, ...
//   plates.SettleOnFinish(row's PlateNo);     // Finish (inside the save's transaction)
//
// Every inventory call goes through the inventory's registration view (InvDetailRegtTbl),
// which each operation positions itself; a plate the inventory does not know is skipped
// without a word. The inventory routines tell the clerk themselves when they refuse.
//
// The class holds no widget; it is copied to keep a state to go back to when a save that
// settled plates is rolled back.

#include <QSet>
#include <QString>

#include <optional>

class TdmPELLOXInv;

namespace db {
class DataSet;
} // namespace db

class TPlateReservation {
public:
    // regt: the registration cursor (its current row is the window's); inv: the inventory
    // module (null: the program's).
    explicit TPlateReservation(db::DataSet& regt, TdmPELLOXInv* inv = nullptr);

    // The row was loaded: its plate is the plate at load and the one held; nothing is
    // swapped or given back yet.
    void Load(const QString& plateNo);

    const QString& PlateAtLoad() const { return m_plateAtLoad; }
    const QString& Held() const { return m_held; }
    void SetHeld(const QString& plate) { m_held = plate; }
    // The held plate differs from the plate at load since a plate handler changed it.
    bool Swapped() const { return m_swapped; }
    void SetSwapped(bool swapped) { m_swapped = swapped; }
    // Marks the swap when the held plate is no longer the plate at load.
    void NoteSwap();

    // Positions the inventory view on the plate; false when the inventory does not know it.
    bool Locate(const QString& plate) const;
    // The plate's inventory status ("A", "R" ...); empty when unknown.
    QString Status(const QString& plate) const;
    // The plate is reserved in the inventory for the control number.
    bool ReservedFor(const QString& plate, const QString& control) const;

    // Reserves the item the inventory view stands on and answers the inventory's answer
    // (the serial, empty when refused), which becomes the held plate. A refusal keeps
    // previousHeld held when it is still reserved for the control number.
    QString ReserveCurrent(const QString& previousHeld, const QString& control);
    // Reserves the plate in place of what is held, as ReserveCurrent; an unknown plate
    // changes nothing (empty answer).
    QString Reserve(const QString& plate, const QString& control);
    // Returns a plate to stock; the held plate is forgotten when it was that one.
    void Return(const QString& plate);
    // The registration is no longer a New Issue: the stock plate it had at load goes back
    // while the inventory still holds it for the control number (so once); Cancel takes
    // it again.
    void ReturnStockPlateAtLoad(const QString& control);

    // A plate type, transaction type or location change emptied the plate: the row's plate
    // goes back unless it is the plate at load (Finish and Cancel settle that one), and
    // nothing is held any more.
    void ClearPlate(const QString& plateNo);

    // Finish: the plate at load or the held plate goes back when the row keeps no plate or
    // another one (the Finish rule of the entry window); the save of the row is noted in
    // the inventory for the resync.
    void SettleOnFinish(const QString& plateNo);
    // Cancel, before the row's edits are discarded: a plate taken in this window goes back.
    void ReturnTakenOnCancel(const QString& plateNo);
    // Cancel, after the row's edits are discarded: a plate of the row given back in this
    // window (ReturnStockPlateAtLoad) that the row names again is reserved for it again.
    void RestoreReturned(const QString& plateNo);

    // "No <plate> available to be assigned.": told once per plate type chosen. True when
    // the next search for a free plate of the type is to tell the clerk (and notes that it
    // told); PlateTypeChosen makes the next search tell again.
    bool TellNoStock(const QString& plateType);
    void PlateTypeChosen() { m_noStockToldFor.reset(); }

private:
    TdmPELLOXInv* Inventory() const;

    db::DataSet* m_regt;
    TdmPELLOXInv* m_inv;
    QString m_plateAtLoad;
    QString m_held;
    bool m_swapped = false;
    QSet<QString> m_returned;   // plates of the row given back to stock here
    // The plate type whose missing stock was told last (none since the last choice).
    std::optional<QString> m_noStockToldFor;
};
