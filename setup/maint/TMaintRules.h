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

// Empties MAINSURE (the table, which is open), closes it, loads the default list when
// MA_ins.tbl is still in the tables folder, opens the table again and, when the
// updater's settings file KELBFiles.ini lies in the program folder, clears its insurance
// source date and last update so that the next reference update loads the list again.
// The rows are deleted in one transaction: a failure leaves the table as it was.
void ResetInsuranceToDefaults(db::Table& insurance);

} // namespace maint
