/*
 * Judges a VIN by its length, then each character in turn, then the check digit, and returns the
 * first problem met. The letter table holds capitals only, so a lower-case letter counts as
 * VinProblem::Letter.
 */
#include "VinCheck.h"

namespace wirrel {

namespace {

constexpr int kVinLength = 17;
constexpr int kCheckDigitPlace = 8; // from 0
constexpr int kWeights[kVinLength] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr char kLetters[] = "ABCDEFGHJKLMNPRSTUVWXYZ";
constexpr char kLetterValues[] = "12345678123457923456789";

// The value of a VIN character; -1 for one a VIN cannot hold.
int CharacterValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    for (int i = 0; kLetters[i] != '\0'; ++i)
        if (kLetters[i] == c)
            return kLetterValues[i] - '0';
    return -1;
}

} // namespace

VinProblem CheckVin(const QByteArray& vin)
{
    if (vin.size() != kVinLength)
        return VinProblem::Length;
    int sum = 0;
    for (int i = 0; i < kVinLength; ++i) {
        const int value = CharacterValue(vin.at(i));
        if (value < 0)
            return VinProblem::Letter;
        sum += value * kWeights[i];
    }
    // The check digit's own place has weight 0 and adds nothing to the sum: 1M8GDM9AXKP042788
    // gives 351, remainder 10, hence "X".
    const int remainder = sum % 11;
    const char digit = remainder == 10 ? 'X' : char('0' + remainder);
    return vin.at(kCheckDigitPlace) == digit ? VinProblem::None : VinProblem::CheckDigit;
}

} // namespace wirrel
