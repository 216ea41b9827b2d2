#pragma once
// The rules the owner, lienholder and insurance windows share, without their widgets:
// which typed characters a field refuses, the form of a lien code, and the reset of the
// insurance list to the list shipped with the program.

#include <QString>

namespace db {
class Table;
}

namespace maint {

// Characters the name fields refuse (typed letters are upper-cased before the check).
QString NameRefusedChars();
// Characters the other text fields refuse: the name set without "#" and "%".
QString TextRefusedChars();

// A lien code is empty, or six characters of which the first is "C" or "I" (the rest is
// held to the picture of five digits).
bool LienCodeValid(const QString& code);
QString LienCodeMessage();

// The marks of a lienholder row.
inline constexpr char kFavouriteMark[] = "Z";
inline constexpr char kUserAddedMark[] = "U";

// Replaces the rows of MAINSURE (the table, which is open) with the default list
// MA_ins.tbl of the tables folder in one transaction (the table is closed meanwhile and
// opened again), and, when the reference updater's record KELBFiles.ini lies in the data
// root, clears its insurance source date and last update so that the next reference
// update loads the list again. Loading renames the tables folder's list MA_ins.old; when
// the folder holds none (a start or an earlier reset used it), the list shipped beside
// the program (ShippedInsuranceDefaultsFile) is copied there first, so every reset finds
// one and the shipped list itself is never used up. Without either list nothing is
// changed: EInOutError naming the tables folder's file, every row kept.
void ResetInsuranceToDefaults(db::Table& insurance);

// The default insurance list shipped beside the program.
QString ShippedInsuranceDefaultsFile();

} // namespace maint
