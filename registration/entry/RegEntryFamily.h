#pragma once
// The transactions an entry window edits. A title-only window ("L") is the registration
// window without the lessees, the insurance, the plate and the garage: it never writes a
// lessee, plate or garage column of its row and asks no lease question. The routines the
// two share take the family where they differ.

enum class TRegEntryFamily {
    Registration,
    TitleOnly,
    // A salvage title ("LS") is a title too: everything said of TitleOnly holds for it,
    // and it packs only owner 1 for the host, since its second-party host columns hold
    // the contact person.
    SalvageTitle,
    // The renewal family ("S", "CP", "LR", "DR", "RI"): the window's frame, close and save
    // are the registration window's; its pages, header fields and screen rules are its
    // own (TfrmRenEntryDlg), and it holds no plate reservation with the inventory.
    Renewal,
};
