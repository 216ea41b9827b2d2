#pragma once
// The transactions an entry window edits. A title-only window ("L") is the registration
// window without the lessees, the insurance, the plate and the garage: it never writes a
// lessee, plate or garage column of its row and asks no lease question. The routines the
// two share take the family where they differ.

enum class TRegEntryFamily {
    Registration,
    TitleOnly,
};
