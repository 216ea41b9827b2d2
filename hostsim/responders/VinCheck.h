#pragma once
// The North American VIN check: 17 characters without "I", "O" or "Q", whose ninth
// character is the check digit. Each character's value (a digit its own; a letter by
// the transliteration A-H 1-8, J-N 1-5, P 7, R 9, S-Z 2-9) is multiplied by the
// weight of its place (8 7 6 5 4 3 2 10 0 9 8 7 6 5 4 3 2); the sum modulo 11 is the
// check digit, 10 written "X". 1M8GDM9AXKP042788 passes (check digit X).

#include <QByteArray>

namespace wirrel {

enum class VinProblem {
    None,
    Length,      // not 17 characters
    Letter,      // an "I", "O", "Q" or a character that is no letter or digit
    CheckDigit,  // the ninth character is not the check digit
};

VinProblem CheckVin(const QByteArray& vin);

} // namespace wirrel
