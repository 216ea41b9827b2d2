#pragma once
// The registration entry dialog "TfrmRegEntryDlg" ("Registration Entry") as data: its six
// pages, every group box and panel, and every entry control in tab order with its caption,
// bound MAREGT column, mask, length, case, code list or look-up table and the named
// handlers of its events. The title-only, salvage and renewal dialogs and the template
// dialog derive from this table (TEntryFormDef::Derive), so a control they share keeps
// its name, caption, field, mask, length and handlers.
//
// What the table holds and what it leaves to the dialog:
// - Pages, in order: tsVehicleSheet "Vehicle" (help 204), tsOwnerSheet "Owner" (202),
//   tsLesseeSheet "Lessee" (203), tsLienSheet "Lien/Insurance" (205), tsPlateSheet
//   "Plate/Fees" (206), tsDocSheet "Documents" (0). The page index is the MarValid RegTab
//   number of a control's page.
// - The status panel above the pages (osfControl, the dealer number odsfDealerNbr, the
//   sale type dblcbSaleType, lblStatus, btnEdit), the toolbar, the navigation panels
//   (pnlMain, pnlPrior, pnlNext) and the message list lbMessages are the dialog's own:
//   the table lists only what stands on the pages.
// - Page events (tsLienSheetEnter, tsDocSheetShow) and the page control's Exit
//   (pgcRegiEntExit) have no place in a page definition; the dialog connects them.
// - Address controls are not bound: addresses live in the row's address set, which the
//   dialog copies into the panels (ShowAddress) and back (StoreAddress). Each address
//   panel carries its entry number in its tag (pnlOwnerMail 1, pnlOwnerRes 2,
//   pnlLesseeMail 6, pnlLesseeRes 7, both garage panels 8, pnlLien1, pnlLien2 and
//   pnlSeller 0) and runs "pnlAddressExit" when the focus leaves it.
// - The "Add Owner"/"Add Lessee" boxes and the lienholder favourite boxes are not bound:
//   their click handlers write the row ("A", empty, or a blank for lessee 2).
// - The document imaging frame is the plain panel frameDocImaging of the Documents page;
//   the dialog puts the frame into it.
// - The tax-exempt list (MATAXEXEMPTTBL) depends on the company's Type: the table carries
//   variant 2 (a company whose Type is none of "B", "I", "L"); the dialog takes 1 for
//   Type "B" or "I" and 3 for Type "L" when it fills the lists.
// - Birth dates are bound to the calculated date companions of their enciphered columns
//   (Owner1DOBCalc for Owner1DOB ...).

#include "entryform/TEntryControlDef.h"

#include <QString>

// The table; built once, on first use.
const TEntryFormDef& RegEntryFormDef();

// The address panels of the dialog, as ShowAddress and StoreAddress walk them.
struct RegEntryAddressPanel {
    int entry = 0;          // the address set entry (1 to 8)
    QString panel;          // "pnlOwnerMail"
    QString line1;
    QString line2;          // empty where the panel has none
    QString city;
    QString state;
    QString zip;
    QString unitType;       // empty where the panel has none
    QString unit;           // empty where the panel has none
};

// The nine address panels in the order owner mailing, owner residence, seller, lienholder 1,
// lienholder 2, lessee mailing, lessee residence, owner garage, lessee garage (the two
// garage panels both show entry 8).
const QList<RegEntryAddressPanel>& RegEntryAddressPanels();
