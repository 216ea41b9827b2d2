#pragma once
// The value checks of the registration entry dialog's fields that need no widgets: the
// price, the gross weight, the odometer, the dates, the lien codes and the licence
// numbers. Two kinds:
//   - refusals (the ...Error functions) answer the text the dialog hands to the entry
//     controller as the field's error (the field keeps the focus), or empty when the
//     value passes; the dialog skips them while a field error is already pending;
//   - exit checks (Check...) ask the clerk or show an error box themselves, write the
//     row, and answer false when the dialog must put the focus back on the field (on its
//     page).
// Every question and box goes through the message-box functions; "today" is Clock's.

#include <QDate>
#include <QString>

#include <functional>

namespace db {
class DataSet;
} // namespace db

// The refusal texts.
inline constexpr const char* FutureDateText = "Date cannot be in the future.";
inline constexpr const char* IssueDateText = "Entered date must equal today's date.";
inline constexpr const char* DuplicateLicenceText = "A duplicate drivers license has been entered.";
inline constexpr const char* GrossWeightRangeText =
    "Gross weight must be greater than or equal to 1000 lbs and less than or equal to 999,999 lbs.";
inline constexpr const char* TrailerGrossWeightText = "Gross weight must be greater than 100 lbs for trailers.";
inline constexpr const char* LienCodeText =
    "Invalid lien code. Must be 6 characters long and first character must be 'C' or 'I'.";

// Purchase date and the insurance dates: a date later than today is refused.
QString FutureDateError(const QDate& date);
// Plate issue date: a filled-in date other than today is refused.
QString IssueDateError(const QDate& date);

// The owner (or lessee) licence numbers: both non-empty and equal is refused.
QString DuplicateLicenceError(const QString& licence, const QString& partnerLicence);

// A non-empty lien code must begin with "C" or "I" and have at least six characters.
QString LienCodeError(const QString& code);

// The gross weight's range (odsfVehGW): text is the gross weight field's text (empty, or
// not a whole number: not checked), bodyCode what the body combo shows, vehTypeValue the
// vehicle type combo's value. Bodies "TL" and "TV" (trailers) need more than 100 lbs;
// other bodies, only with vehicle type value "C", 1000 to 999999 lbs.
QString GrossWeightRangeError(const QString& text, const QString& bodyCode, const QString& vehTypeValue);

// The gross weight limit, on leaving the gross weight field: with the setting
// LimitGrossWgt on, vehicle type value "C" and a gross weight above GrossWeightLimit div
// 100, the error box "Your Gross Weight: <n> exceeds the maximum limit: <limit>." and the
// advice to adjust the limit; VehGrossWeight is emptied and the answer is false.
bool CheckGrossWeightLimit(db::DataSet& row, const QString& text, const QString& vehTypeValue);

// The odometer, on leaving the odometer field: a new vehicle (VehNewUsed "N") with
// VehOdometer above 1000 asks "Vehicle odometer is greater than 1,000. OK to continue?";
// No sets VehOdometer to 0 and answers false. An odometer that is not a number, or any
// other error inside the check, lets it pass.
bool CheckOdometer(db::DataSet& row);

// The decoded price of a VIN (the decoder's "Price"; 0 when it gives none).
using TDecodedPrice = std::function<int(const QString& vin)>;

// The price, on leaving a price field; the price is VehSalesPrice in whole dollars
// (rounded), the VIN the row's VehVIN.
//   1. With a VIN and a price above zero, the VIN's decoded price p (neither 0 nor 99999)
//      gives the range p - 5000 to p + 5000: outside it asks "Vehicle purchase price is
//      outside the range of <p-5000> - <p+5000>. OK to continue?".
//   2. Without such a p, a new vehicle's price of 35001 or more asks "... greater than
//      $35,000. OK to continue?", below 1000 "... less than $1,000. OK to continue?".
//   3. With the setting LimitPrice on, a price above PriceLimit div 100 gives the error
//      box "The Price you entered: <price> exceeds the maximum limit: <limit>." and the
//      advice to adjust the limit.
// A No and the error box set VehSalesPrice to 0 and make the answer false (the dialog
// focuses odnfVehPrice). decodedPrice may be empty (no decoder: no decoded price).
bool CheckVehiclePrice(db::DataSet& row, const TDecodedPrice& decodedPrice);
