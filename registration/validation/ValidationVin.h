#pragma once
// The check digit of a vehicle identification number (the North American VIN standard,
// 49 CFR Part 565), as the entry dialogs and the title and salvage wizards check a VIN
// when its field is left.
//
// Each character has a value (a digit its own; a letter the digit at its place in
// "12345678123457923456789" for "ABCDEFGHJKLMNPRSTUVWXYZ"); the values times the position
// weights 8 7 6 5 4 3 2 10 0 9 8 7 6 5 4 3 2 are summed, and the sum modulo 11 ("X" for
// 10) must be the ninth character. 1M8GDM9AXKP042788 passes (check digit X).
//
// Letters are read without regard to case. A character that is neither a digit nor a
// letter of the list (punctuation, blanks) cannot carry a value: the VIN fails the
// check.

#include <QString>

// True when the VIN passes. On failure false is returned, with the text of the failure in
// error when one is given:
//   "VIN entered is not 17 characters."                 length other than 17
//   "The VIN may not contain an 'I', 'O', or 'Q'."      one of those letters anywhere
//   "Invalid VIN entered. Check digit failure."          the check digit does not match
bool VinCheckDigitValid(const QString& vin, QString* error = nullptr);
