#pragma once
// The routines that tie the inventory to registrations: finding, reserving and returning
// the plate of a registration while it is typed, issuing it (and counting out a decal or
// a temporary plate sleeve) when the host completes the registration, and the hold check
// before transmission.
//
// The registration is passed as its row (a dataset on the MAREGT layout, on the record
// being entered or transmitted); the fields read are Control, TransType, PlateTypeKELB,
// PlateLocation (the location id of the plate stock), PlateExpDate, PlateMUExpDate and
// VehType. The module is the inventory data module (dmPELLOXInv unless another is
// given). Every change writes its history row, the item and the counters of the item's
// location and master range in one transaction.

#include "InvModule.h"
#include "session/AppContext.h"
#include <QDate>
#include <QString>

class TdmPELLOXInv;

namespace db {
class DataSet;
}

// The next available plate of the plate type at the registration's plate location: the
// IvLocMasterID of the location range that holds it, with its serial; 0 when none is
// found (or the plate type has none), after the "not available" message when asked for.
// Decals (D) and, with the PlateMethod setting 0, every plate come from the oldest range
// received; with PlateMethod 1 plates come by month series (see InvMonthSeriesOrder;
// October ranges may carry the month number 10 or 0, and both are searched as October).
int InvFindNextAvailable(db::DataSet& regt, const QString& plateType, QString& serial, bool showMessage,
                         TdmPELLOXInv* inv = dmPELLOXInv);

// Reserves the current item of the module's InvDetailRegtTbl (positioned by the caller,
// e.g. with LocateRegtItem) for the registration: only an item that is available, or
// already reserved for the same control number, is taken. The serial is the item's
// serial, or empty after "Unable to reserve <serial>. Item is not available." (or
// "... Error updating record." when the database failed).
void InvReserveRegtItem(db::DataSet& regt, QString& serial, TdmPELLOXInv* inv = dmPELLOXInv);

// Returns the current item of InvDetailRegtTbl to stock when it is reserved (serial: the
// item's serial); a damaged, missing or stolen item is left alone and the serial as it
// was; any other status: "Unable to return <serial>. Item is not reserved." and an empty
// serial.
void InvReturnRegtItem(db::DataSet& regt, QString& serial, TdmPELLOXInv* inv = dmPELLOXInv);

// Marks the plate with the serial issued (unless it is missing or issued already); its
// control number stays as the reservation set it.
void InvIssueRegtItem(db::DataSet& regt, const QString& serial, TdmPELLOXInv* inv = dmPELLOXInv);

// Counts one decal of the date's year out of the active company's stock (nothing when
// the company has no decal range of that year; the count may go below zero).
void InvIssueDecalOfYear(const QDate& date, TdmPELLOXInv* inv = dmPELLOXInv);

// Counts one temporary plate sleeve out of the active company's stock: MTS for a
// motorcycle (VehType "MC"), else TMS.
void InvIssueTempSleeve(db::DataSet& regt, TdmPELLOXInv* inv = dmPELLOXInv);

// True when the completed transaction takes a decal: new issue, transfer reassign and
// renewal; a transfer only for commercial plate types (CON, COR, COV) whose two expiry
// dates differ.
bool InvTransNeedsPlate(db::DataSet& regt);

// True, after "Registrations/Renewals without decals exist." and "Transmission can not
// continue until they are completed.", when registrations of the active company are
// held for decals (Status "H").
bool InvHeldForDecals(TdmPELLOXInv* inv = dmPELLOXInv);
