#pragma once
// The salvage entry window "frmSagTitleEntryDlg" ("Salvage Entry") as data: the title
// entry window's page table (RegTitleEntryFormDef) reduced and extended for a salvage
// title. Every control it keeps is the registration's control of the same name.
//
// Taken out: the page "Lien"; the groups " Trade-In " and " Owner 2 "; the title's own
// Update Address panel ("Update Address" stands, disabled, in the mailing panel).
// Added: on "Vehicle" the group NewSalvageTitle " Salvage Title Brand " with the panel
// PnlSagBrang (its Exit runs PnlSagBrangExit) of the four brand combos, bound to no
// column; on "Owner" the group gbAltMailAddress " Alternate Mailing Address " with the
// panel Panel3 (address entry 9, Tag 9) and the group gbContact " Contact Information".
// Changed: the owner types come from MAOWNERTYPESAGTBL (variant 2); the seller's name
// reads "Last/Business :".
//
// Pages, in this order (the index is the MarValid SalTab number of a salvage rule's
// page): tsVehicleSheet "Vehicle" 0, tsOwnerSheet "Owner" 1, tsPlateSheet "Plate/Fees" 2,
// tsDocSheet "Documents" 3.

#include "entryform/TEntryControlDef.h"

// The table; built once, on first use.
const TEntryFormDef& SagTitleEntryFormDef();
