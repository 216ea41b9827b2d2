/*
 * Tracks three things about a row's plate, the one at load, the one held now and whether they
 * parted, and turns them into reserve and return calls on the inventory. Load must run first for
 * each row, since the later decisions compare with the plate at load. Most operations call Locate
 * beforehand because the inventory works on the item its view stands on.
 */
#include "TPlateReservation.h"

#include "InvPlateAssignment.h"
#include "TdmPELLOXInv.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "db/Table.h"

#include <utility>

TPlateReservation::TPlateReservation(db::DataSet& regt, TdmPELLOXInv* inv) : m_regt(&regt), m_inv(inv)
{
}

TdmPELLOXInv* TPlateReservation::Inventory() const
{
    return m_inv ? m_inv : dmPELLOXInv;
}

void TPlateReservation::Load(const QString& plateNo)
{
    m_plateAtLoad = plateNo;
    m_held = plateNo;
    m_swapped = false;
    m_returned.clear();
}

void TPlateReservation::NoteSwap()
{
    // An emptied plate is no swap; only a different plate in hand is.
    if (!m_held.isEmpty() && m_held != m_plateAtLoad)
        m_swapped = true;
}

bool TPlateReservation::Locate(const QString& plate) const
{
    TdmPELLOXInv* inv = Inventory();
    return !plate.isEmpty() && inv && inv->LocateRegtItem(plate);
}

QString TPlateReservation::Status(const QString& plate) const
{
    if (!Locate(plate))
        return {};
    return Inventory()->InvDetailRegtTbl()->FieldByName(QStringLiteral("IvStat"))->AsString();
}

bool TPlateReservation::ReservedFor(const QString& plate, const QString& control) const
{
    return Status(plate) == QLatin1String("R")
           && Inventory()->InvDetailRegtTbl()->FieldByName(QStringLiteral("IvControlID"))->AsString() == control;
}

QString TPlateReservation::ReserveCurrent(const QString& previousHeld, const QString& control)
{
    QString answer;
    InvReserveRegtItem(*m_regt, answer, Inventory());
    // Refused (the inventory said why): a plate still reserved for this row stays held,
    // forgetting it would leave it reserved with no row naming it.
    if (!answer.isEmpty())
        m_held = answer;
    else
        m_held = ReservedFor(previousHeld, control) ? previousHeld : QString();
    // After a refusal the ReservedFor test may have moved the inventory view to previousHeld, so
    // its position must not be relied on.
    return answer;
}

QString TPlateReservation::Reserve(const QString& plate, const QString& control)
{
    if (!Locate(plate))
        return {};
    return ReserveCurrent(m_held, control);
}

void TPlateReservation::Return(const QString& plate)
{
    if (!Locate(plate))
        return;
    QString serial = plate;
    InvReturnRegtItem(*m_regt, serial, Inventory());
    if (plate == m_held)
        m_held.clear();
}

void TPlateReservation::ReturnStockPlateAtLoad(const QString& control)
{
    if (!ReservedFor(m_plateAtLoad, control))
        return;
    QString serial = m_plateAtLoad;
    InvReturnRegtItem(*m_regt, serial, Inventory());
    // The call may change the serial; only one still set afterwards counts as given back and can
    // be restored on Cancel.
    if (!serial.isEmpty())
        m_returned.insert(m_plateAtLoad);
}

void TPlateReservation::ClearPlate(const QString& plateNo)
{
    if (!Locate(plateNo))
        return;
    if (plateNo != m_plateAtLoad) {
        QString serial = plateNo;
        InvReturnRegtItem(*m_regt, serial, Inventory());
    }
    m_held.clear();
}

void TPlateReservation::SettleOnFinish(const QString& plateNo)
{
    // The save is noted with it: the resync releases only reservations older than it.
    if (TdmPELLOXInv* inv = Inventory())
        inv->Stock().NoteRegistrationSaved(m_regt->FieldByName(QStringLiteral("CompanyId"))->AsInteger(),
                                           m_regt->FieldByName(QStringLiteral("Control"))->AsString());
    // Loaded with P1 and finished with P2 after a swap, P1 goes back. With the row emptied, the
    // held plate goes back, or P1 when nothing is held. Without a swap, P1 goes back only if the
    // row names no plate.
    if (m_swapped) {
        if (!plateNo.isEmpty() && plateNo != m_plateAtLoad && !m_plateAtLoad.isEmpty())
            Return(m_plateAtLoad);
        else if (plateNo.isEmpty() && !m_held.isEmpty())
            Return(m_held);
        else if (plateNo.isEmpty() && !m_plateAtLoad.isEmpty())
            Return(m_plateAtLoad);
    } else if (plateNo.isEmpty() && !m_plateAtLoad.isEmpty()) {
        Return(m_plateAtLoad);
    }
}

void TPlateReservation::ReturnTakenOnCancel(const QString& plateNo)
{
    // The plate at load is left alone, as the row names it again once its edits are discarded.
    if (m_swapped && !plateNo.isEmpty() && plateNo != m_plateAtLoad)
        Return(plateNo);
}

void TPlateReservation::RestoreReturned(const QString& plateNo)
{
    // Emptied before the test, so a second call finds nothing to restore even when this one leaves
    // early.
    const QSet<QString> returned = std::exchange(m_returned, {});
    // Only a plate the cancelled row names again is taken back for it.
    if (!returned.contains(plateNo) || !Locate(plateNo))
        return;
    QString serial;
    InvReserveRegtItem(*m_regt, serial, Inventory());
}

bool TPlateReservation::TellNoStock(const QString& plateType)
{
    // After PlateTypeChosen nothing is stored, which differs from every text, even an empty plate
    // type, so the next search tells the clerk.
    if (m_noStockToldFor == plateType)
        return false;
    m_noStockToldFor = plateType;
    return true;
}
