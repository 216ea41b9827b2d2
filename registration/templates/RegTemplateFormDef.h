#pragma once
// The template entry dialog "TfrmRegTemplateEntryDlg" ("Registration Template Entry") as
// data, on the columns of MAREGTPT: the status panel's fields and the five pages with
// their fields in tab order, code lists, look-up tables and named handlers.
//
// - The status panel's fields (template name odsfName, sale type dblcbSaleType, dealer
//   number odsfDealerNbr) are the group pnlStatus of the first page tsStatusPanel, so
//   that they bind, filter and check like every other field; the dialog lifts that panel
//   above its toolbar and takes the page out of the page control.
// - Pages after it, in order: tsVehicleSheet "Vehicle" (help 810), tsOwnerSheet "Owner"
//   (820), tsLesseeSheet "Lessee" (830), tsLienSheet "Insurance/Lien" (840),
//   tsPlateSheet "Plate/Fees" (850).
// - The sale-type list's variant depends on the company (1 for Type "I", 2 otherwise):
//   the table carries 2 and the dialog chooses when it fills the lists. The owner type
//   takes variant 1 of MAOWNERTYPETBL, the lessee type variant 4.
// - Both garage counties (cbxOwnerCounty on the Owner page, cbxLesseeCounty on the
//   Lessee page) are bound to VehGarCounty; the lessee's birth date to LesseeDOBCalc,
//   the date companion of the enciphered LesseeDOB.

#include "entryform/TEntryControlDef.h"

// The table; built once, on first use.
const TEntryFormDef& RegTemplateFormDef();

// The name of the status panel's page and group.
inline constexpr char RegTemplateStatusPage[] = "tsStatusPanel";
inline constexpr char RegTemplateStatusPanel[] = "pnlStatus";
