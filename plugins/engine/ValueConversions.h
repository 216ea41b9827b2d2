#pragma once
// The conversions of a record value by its type letter before it is stored, and the
// DMSCode a plug-in stamps on its rows. Empty values are stored as they are.

#include <QString>

namespace kelbplugin {

// "A" (shared form): a value with "." is read as a number and written with two
// decimals; one shorter than 3 characters is divided by 100 (5 gives 0.05); a longer
// one gets "." before its last two characters (12345 gives 123.45).
QString ConvertAmount(const QString& value);
// "A" as MA_QJV, MA_UXJ, MA_VQX, MA_DQJ and MA_XRZ read it: one shorter than 3
// characters divided by 100, a longer one with "." before its last two characters; a
// value that already holds a point is kept as it stands.
QString ConvertAmountNoPoint(const QString& value);
// "S": upper-cased, the 32 punctuation characters removed.
QString CleanText(const QString& value);
// The 32 punctuation characters "S" removes.
const QString& StrippedPunctuation();
// "D" of MA_PJQ: "YYYY-MM-DD" becomes "MM/DD/YYYY"; "0000-00-00" becomes empty.
QString ConvertDashedDate(const QString& value);

// The shared conversion: "A", "S", anything else (also "s") stored as it is.
QString ConvertValue(const QString& value, QChar letter);

// The DMSCode of a staging row for a DMS code (upper-cased first): the table of the
// known codes ("LZQ" gives "LZQC", "XPJ" gives "XPJD"), "OTRC" for any other non-empty
// code, "" for an empty one.
QString DMSCodeFor(const QString& code);

} // namespace kelbplugin
