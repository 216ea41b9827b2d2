#pragma once
// The inventory resynchronisation, run by Rebuild All after the table repair and by the
// overnight run: every master and location range of every company is recounted from its
// items, and a reservation whose registration no longer holds the plate is reset to
// available.
//
// Only the ranges of serial-numbered types are recounted; the quantity-only types (DEC,
// TMS, MTS, UR1D) have no items, and their counters are the stock itself.

#include "InvModule.h"
#include "session/AppContext.h"
#include <QString>

class TdmPELLOXInv;
class TLog;

// Recounts every range (each master range with its reservation check, then every location
// range, one range per transaction). The line "Serial %s was reset to Available." goes to
// the log (may be null) for every reservation reset. True when the run failed (it ends at
// the first failure; nothing is shown).
bool InvResyncCounts(TLog* log, TdmPELLOXInv* inv = dmPELLOXInv);

// The reservation check of one reserved item of a company's range of the type (its first
// three characters decide): the reservation stands (false) when the registration of
// that company and the item's control number holds the item's serial in its plate field
// (PlateNo for PAN, CON, PAS and LVN, StickerNo for the others), or when the registration
// exists and has not been saved by an entry window since the item was reserved (the
// window that reserved it may still be open, on any station). Otherwise the item is
// reset to available (no control number, today, clerk "RESYNC", no history row) and the
// result is true.
bool InvCheckReservation(int companyId, const QString& type, qint64 detailId, TdmPELLOXInv* inv = dmPELLOXInv);
