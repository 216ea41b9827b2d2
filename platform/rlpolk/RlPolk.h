#pragma once
// The calls of the VIN decoder library RLPOLK.so (POLK/ under the program folder).
//
// Both take a 26-byte request (offset 0 vehicle type, 1 make (5), 6 model year (2),
// 8 VIN (17), 25 a zero byte; blanks where nothing is given), a 108-byte answer area and
// a one-letter mode: "B" returns the vehicle always, "X" only when the VIN has no errors,
// "N" never (the answer then holds the request and the error code only). "csub" first
// mends what a clerk commonly mistypes (lower case, I/O/Q for 1/0/0, a wrong check
// digit) and answers for the mended VIN.
//
// The answer: 0 type, 1-5 make, 6-7 model year, 8-24 VIN, 25-44 error code (twenty
// digits, all "0" when the VIN decoded cleanly), 46-62 the VIN's serial text, 63 the mode
// letter; then by type ("P" passenger, "T" truck, "M" motorcycle, "C" trailer):
//   P: 64-66 series, 67-71 price, 90-91 body, 95-96 cylinders, 98 fuel
//   T: 64-65 body, 72-73 cylinders, 74 fuel, 78-80 series, 81-83 model, 84-88 price
//   M: 64-66 model, 67-71 price, 80-81 body, 82-83 cylinders
// Error code digits (1 = fault): 0 length, 1 a character outside the VIN alphabet,
// 2 check digit, 3 model-year character, 4 unknown maker. A model the table does not
// hold gets its maker's base model.

extern "C" {
using RlPolkCall = void (*)(const char* request, char* answer, const char* mode);
}

inline constexpr int kRlPolkRequestSize = 26;
inline constexpr int kRlPolkAnswerSize = 108;
