/*
 * Decodes a VIN into a fixed-width answer record by table lookup. Both exported calls run through
 * Decode, which cuts the VIN out of the request, mends it first for csub, then tests length,
 * alphabet, check digit, year and maker and records the faults as digits. The model row found on
 * the way is written last by PutVehicle, and only if the mode allows it. The tables are constant
 * and no state is kept between calls.
 */
#include "RlPolk.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

struct ModelRow {
    const char* wmi;
    const char* key;
    const char* make;
    char type;
    const char* series;
    const char* model;
    const char* body;
    const char* cylinders;
    char fuel;
    const char* price;
};

// Sorted by identifier; an identifier's first row is its base model.
constexpr ModelRow kModels[] = {
#include "VinTable.inc"
};

constexpr int kVinLength = 17;
// The ninth weight is 0, so the check digit does not enter its own sum and can be replaced in
// place.
constexpr int kWeights[kVinLength] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
// The thirty codes stand in year order, so a code's index is its distance from the first year of
// the cycle.
constexpr char kYearCodes[] = "ABCDEFGHJKLMNPRSTVWXY123456789";

// Index of each fault in the error code; the digits after kMaker stay '0'.
enum ErrorDigit { kLength, kCharacter, kCheckDigit, kYear, kMaker };

// The value of a VIN character, -1 outside the alphabet (I, O, Q, lower case, blanks).
int CharacterValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    static constexpr char kLetters[] = "ABCDEFGHJKLMNPRSTUVWXYZ";
    static constexpr int kValues[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    const char* at = std::strchr(kLetters, c);
    // strchr also finds the terminating zero byte, whose index lies past kValues, hence the test
    // of c. 'J' is at index 8 and counts 1.
    return c != '\0' && at ? kValues[at - kLetters] : -1;
}

// Weighted sum modulo 11, with X for a remainder of 10; characters outside the alphabet count 0.
// Seventeen times '1' sums to 89, and 89 % 11 = 1, so that VIN's check digit is '1'.
char CheckDigit(const char* vin)
{
    int sum = 0;
    for (int i = 0; i < kVinLength; ++i)
        sum += std::max(CharacterValue(vin[i]), 0) * kWeights[i];
    const int digit = sum % 11;
    return digit == 10 ? 'X' : char('0' + digit);
}

// The model year's last two digits; a letter in the seventh place means the cycle
// from 2010.
bool ModelYear(const char* vin, char* year)
{
    const char* code = vin[9] != '\0' ? std::strchr(kYearCodes, vin[9]) : nullptr;
    if (!code)
        return false;
    // 'L' is at index 10: 1990, or 2020 with a letter in the seventh place, given as "90" or "20".
    int value = 1980 + int(code - kYearCodes);
    if (vin[6] >= 'A' && vin[6] <= 'Z')
        value += 30;
    year[0] = char('0' + value / 10 % 10);
    year[1] = char('0' + value % 10);
    return true;
}

// The row of the VIN's maker and model key; a model key the table does not hold gets the
// maker's base model.
const ModelRow* FindModel(const char* vin)
{
    const auto byWmi = [](const ModelRow& row, const char* wmi) { return std::strncmp(row.wmi, wmi, 3) < 0; };
    // Only the three maker characters are compared, so the search lands on the maker's first row.
    // It needs the table in strncmp order.
    const ModelRow* first = std::lower_bound(std::begin(kModels), std::end(kModels), vin, byWmi);
    if (first == std::end(kModels) || std::strncmp(first->wmi, vin, 3) != 0)
        return nullptr;
    for (const ModelRow* row = first; row != std::end(kModels) && std::strncmp(row->wmi, vin, 3) == 0; ++row) {
        if (std::strncmp(row->key, vin + 3, 2) == 0)
            return row;
    }
    return first;
}

// Copies at most width characters and no zero byte; a shorter text leaves the rest of the field as
// it was.
void Put(char* answer, int offset, const char* text, int width)
{
    const int length = int(std::strlen(text));
    std::memcpy(answer + offset, text, size_t(std::min(length, width)));
}

void PutVehicle(char* answer, const ModelRow& row)
{
    answer[0] = row.type;
    Put(answer, 1, row.make, 5);
    switch (row.type) {
    case 'P':
        Put(answer, 64, row.series, 3);
        Put(answer, 67, row.price, 5);
        Put(answer, 90, row.body, 2);
        Put(answer, 95, row.cylinders, 2);
        answer[98] = row.fuel;
        break;
    case 'T':
        Put(answer, 64, row.body, 2);
        Put(answer, 72, row.cylinders, 2);
        answer[74] = row.fuel;
        Put(answer, 78, row.series, 3);
        Put(answer, 81, row.model, 3);
        Put(answer, 84, row.price, 5);
        break;
    case 'M':
        Put(answer, 64, row.model, 3);
        Put(answer, 67, row.price, 5);
        Put(answer, 80, row.body, 2);
        Put(answer, 82, row.cylinders, 2);
        break;
    default:
        Put(answer, 67, row.price, 5);
        break;
    }
}

void Decode(const char* request, char* answer, const char* mode, bool mend)
{
    char vin[kVinLength + 1] = {};
    std::memcpy(vin, request + 8, kVinLength);
    int length = kVinLength;
    while (length > 0 && vin[length - 1] == ' ')
        vin[--length] = '\0';
    if (mend) {
        for (int i = 0; i < length; ++i) {
            char& c = vin[i];
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            if (c == 'I')
                c = '1';
            else if (c == 'O' || c == 'Q')
                c = '0';
        }
        // Must follow the letter repairs, because the sum is taken over the mended characters.
        if (length == kVinLength)
            vin[8] = CheckDigit(vin);
    }

    // The answer is blanked before the request's first eight bytes are copied, so the two areas
    // must not overlap.
    std::memset(answer, ' ', kRlPolkAnswerSize);
    std::memcpy(answer, request, 8);
    std::memcpy(answer + 8, vin, size_t(length));
    char errors[20];
    std::memset(errors, '0', sizeof errors);
    const char letter = mode && (mode[0] == 'X' || mode[0] == 'N') ? mode[0] : 'B';
    answer[63] = letter;

    bool alphabet = true;
    for (int i = 0; i < length; ++i)
        alphabet = alphabet && CharacterValue(vin[i]) >= 0;
    if (length != kVinLength)
        errors[kLength] = '1';
    if (!alphabet)
        errors[kCharacter] = '1';
    const ModelRow* row = nullptr;
    char year[2] = {' ', ' '};
    // The other three tests need a complete VIN in the alphabet; a 16-character VIN therefore
    // reports the length fault alone.
    if (length == kVinLength && alphabet) {
        if (CheckDigit(vin) != vin[8])
            errors[kCheckDigit] = '1';
        if (!ModelYear(vin, year))
            errors[kYear] = '1';
        row = FindModel(vin);
        if (!row)
            errors[kMaker] = '1';
        std::memcpy(answer + 46, vin + 11, 6);
    }
    std::memcpy(answer + 25, errors, sizeof errors);
    const bool clean = std::all_of(std::begin(errors), std::end(errors), [](char c) { return c == '0'; });
    // Mode N also gets the maker test above, but no vehicle. The year replaces the one copied from
    // the request only together with the vehicle.
    if (row && (letter == 'B' || (letter == 'X' && clean))) {
        PutVehicle(answer, *row);
        std::memcpy(answer + 6, year, 2);
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void microvin(const char* request, char* answer, const char* mode)
{
    Decode(request, answer, mode, false);
}

__attribute__((visibility("default"))) void csub(const char* request, char* answer, const char* mode)
{
    Decode(request, answer, mode, true);
}

} // extern "C"
