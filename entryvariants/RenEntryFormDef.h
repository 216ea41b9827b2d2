#pragma once
// The renewal-family entry dialog "TfrmRenEntryDlg" as data: its pages "Renewal",
// "Reg Cancellation", "Reinstatement", "Duplicate Title", "Duplicate Registration" and
// "Documents", their groups and controls in tab order. A control the renewal family
// shares with the registration dialog (plate number and type, dates, insurer, colours,
// weights, tax payer, the owner address panels) is the registration table's control
// (RegEntryFormDef) with its name, caption, field, mask and length; the copies on the
// "Duplicate Registration" page (and the plate fields of the other pages) carry a
// suffix ("Dup", "CP", "RI"). Handlers are the renewal dialog's own.
//
// Left to the dialog: the header (osfControl, odsfVehVin, odsfVehStock, btnVINInquiry,
// lblStatus), the toolbar and the message list; the reinstatement details list lvListGrid
// goes into the plain panel pnlDetails and the imaging frame into frameDocImaging.
// Address controls are not bound: the dialog copies the address set into the panels
// (tags 1 mailing, 2 residential, 8 garage; the duplicate title's pnlAltMail is entry 1).

#include "RegEntryFormDef.h"
#include "entryform/TEntryControlDef.h"

#include <QList>

const TEntryFormDef& RenEntryFormDef();

// The address panels of the two pages with owner addresses ("Renewal": no suffix,
// "Duplicate Registration": "Dup"), as ShowRenewalAddresses walks them.
QList<RegEntryAddressPanel> RenEntryAddressPanels(const QString& suffix);
