#pragma once
// The rules of the inquiry exchange that need no table: how the host's owner texts are
// taken apart, the answer values handed to the entry dialogs, the free control number
// of a new inquiry row and the check of a stored reply before it is decoded.

#include <QByteArray>
#include <QString>

#include <functional>

struct TVehicleInquiryAnswer;

// An owner's name and licence number (or FID) as the host's owner texts carry them.
struct TInquiryOwnerName {
    QString firstName;
    QString middleName;
    QString lastName;
    QString number;  // licence number, or FID of a company
};

// "FIRST [MIDDLE [MORE]] LAST/NUMBER": the first word is the first name, with at least two
// blanks the next word the middle name, with at least three one more word joins it; the
// rest is the last name. A text without "/" gives an empty name and the whole text as
// the number.
TInquiryOwnerName SplitPersonNameAndDL(const QString& text);
// "COMPANY NAME/FID": the name is the last name; beyond 45 characters the rest becomes
// the first name.
TInquiryOwnerName SplitCompanyNameAndFID(const QString& text);

struct TCityStateZip {
    QString city;
    QString state;
    QString zip;
};
// "CITY, ST 12345-6789": the city before the first ",", the state up to the next blank,
// the zip without its "-".
TCityStateZip SplitCityStateZip(const QString& text);

// Reads one column of the decoded inquiry row (its text, untrimmed).
using InquiryColumnReader = std::function<QString(const char* column)>;

// The answer values of a decoded inquiry row, from its non-empty columns; the values of
// an earlier answer are dropped first. Reinstatement values are not touched here.
void FillInquiryAnswer(TVehicleInquiryAnswer& answer, const InquiryColumnReader& column);

// The control number of a new inquiry row for a registration's control: the control
// itself when unused, else its first 7 characters followed by the first of A..Z, 0..9
// that is unused; empty when all are used.
QString FreeInquiryControl(const QString& control, const std::function<bool(const QString&)>& used);

// Why a stored reply cannot be decoded, or empty when it can: a reply that is empty or
// cut short (no "%" at its end), carries more sections than the inquiry reply has, or
// holds bytes that are no Windows-1252 text.
QString InquiryReplyFault(const QByteArray& reply);

// The sections of an inquiry reply (header and sections 2 to 8).
constexpr int InquiryReplySections = 8;
