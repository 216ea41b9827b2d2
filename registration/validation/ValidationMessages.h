#pragma once
// The texts of the validation message codes and the form of a message line.
//
// A line of MAREGMSG is the section (two digits), the field number (two digits), a kind
// letter, a blank and the text: "%.2d%.2d%.1s %s". When the rule has a description it
// follows after ' - "' in double quotes: 0307V Field is missing - "Odometer reading".
// Kind "V" marks the program's own validation lines, which the next validation replaces;
// the host's lines carry another letter there and survive it. A line holding "9999F" or
// "9998F" is an error of the registry (the RMV error report prints such registrations).

#include <QString>

// Kind letter of the program's own validation lines.
inline constexpr char ValidationLineKind = 'V';

// The text of a message code; "Unknown error" for a code without one.
QString ValidationMessageText(int code);

// The line of a finding: section, field number, "V", the text of the code and, when not
// empty, the description.
QString FormatValidationLine(int section, int fieldNum, int code, const QString& description);

// True when the line is one of the program's own validation lines (fifth character "V").
bool IsValidationLine(const QString& line);

// True when the line marks the registration for the RMV error report ("9999F" or
// "9998F" anywhere in it).
bool IsRegistryErrorLine(const QString& line);
