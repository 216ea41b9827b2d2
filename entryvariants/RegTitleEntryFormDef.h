#pragma once
// The title entry window "frmRegTitleEntryDlg" ("Title Entry") as data: the registration
// entry window's page table (RegEntryFormDef) reduced to what a title-only transaction
// carries. Every control it keeps is the registration's control of the same name (caption,
// hint, field, mask, length, handlers).
//
// Taken out: the page "Lessee"; the owner's garage panel with its "Use Residential"; the
// " Insurance " group (the page is "Lien", not "Lien/Insurance"); the " Plate " group with
// its focus trap pnlCheat; the gross price and the fee collected of " Fees " (the title
// and registration fees are shown only).
// Changed: "Update Address" (dbchOwnerUpdateAddress) stands in its own panel
// pnlUpdateAddress under the owner addresses; the owner types come from the title list
// MAOWNERTYPETITTBL (owner 1 variant 2, owner 2 variant 3).
//
// Pages, in this order (the index is the MarValid TitTab number of a title rule's page):
// tsVehicleSheet "Vehicle" 0, tsOwnerSheet "Owner" 1, tsLienSheet "Lien" 2, tsPlateSheet
// "Plate/Fees" 3, tsDocSheet "Documents" 4.

#include "entryform/TEntryControlDef.h"

// The table; built once, on first use.
const TEntryFormDef& RegTitleEntryFormDef();
