/*
 * Builds the text lines that report validation findings and recognizes such lines again later. A
 * code is looked up in a fixed table, and its text is joined to the section and field numbers
 * behind a five-character prefix. The line tests rely on that layout alone, so a change to the
 * format string must be matched in IsValidationLine.
 */
#include "ValidationMessages.h"

#include <QHash>

namespace {

// The table is built on the first call and then shared, so it does not depend on the
// initialization order of other static objects. The numbering has gaps.
const QHash<int, QString>& MessageTexts()
{
    static const QHash<int, QString> texts = {
        {1, QStringLiteral("Field is missing")},
        {2, QStringLiteral("Invalid format")},
        {3, QStringLiteral("Field is not allowed")},
        {4, QStringLiteral("Passenger may not be zero")},
        {5, QStringLiteral("Trailer cannot have any passengers")},
        {6, QStringLiteral("Document needs to be scanned and uploaded")},
        {7, QStringLiteral("Application for Duplicate Certificate of Title must be loaded/scanned")},
        {8, QStringLiteral("Non-insurance requirements must be fulfilled before reinstatement")},
        {9, QStringLiteral("SSN Cannot Be Used as OOS DL Number")},
        {10, QStringLiteral("Trailer cannot have odometer reading")},
        {11, QStringLiteral("Odometer may not be zero")},
        {12, QStringLiteral("Odometer value is invalid")},
        {13, QStringLiteral("Vehicle sales price should be zero")},
        {14, QStringLiteral("Vehicle is too old to be sold as new")},
        {15, QStringLiteral("Purchase date may not be later than today")},
        {16, QStringLiteral("Insurance Date cannot be empty or before the Requirement Effective Date")},
        {17, QStringLiteral("Fees collected must equal Total Fees Due")},
        {20, QStringLiteral("Lien data is missing")},
        {52, QStringLiteral("Owner 1 type must be 'L' if tax exempt code is LEASING")},
        {53, QStringLiteral("Tax exempt code must be LEASING if deal is a lease")},
        {55, QStringLiteral("Previous title state must be blank for new vehicles")},
        {56, QStringLiteral("Previous title must be blank for new vehicles")},
        {57, QStringLiteral("Not enough decals in inventory to process")},
        {68, QStringLiteral("DL State is not allowed for type other than 'I'")},
        {69, QStringLiteral("License is not allowed for type other than 'I'")},
        {70, QStringLiteral("Not Checked")},
        {71, QStringLiteral("Lien Attached cannot be 'N'")},
        {72, QStringLiteral("Trade in verification entered is incorrect")},
        {73, QStringLiteral("Missing Trade-In Information")},
        {74, QStringLiteral("Plate Type is missing or invalid")},
    };
    return texts;
}

} // namespace

QString ValidationMessageText(int code)
{
    // A number in a gap, such as 18, gets the fallback text instead of an empty line.
    return MessageTexts().value(code, QStringLiteral("Unknown error"));
}

QString FormatValidationLine(int section, int fieldNum, int code, const QString& description)
{
    // The one-character array supplies the terminating zero that a bare char passed to %s would
    // lack. The texts go through UTF-8 because asprintf reads %s arguments in that encoding.
    const QByteArray kind(1, ValidationLineKind);
    const QByteArray text = ValidationMessageText(code).toUtf8();
    // Section 12, field 5 and code 2 give "1205V Invalid format" here, and with the description
    // Zip the line ends in - "Zip". The precision pads but does not cut: a number of three digits
    // would push the kind letter off the position that IsValidationLine reads.
    if (description.isEmpty())
        return QString::asprintf("%.2d%.2d%.1s %s", section, fieldNum, kind.constData(), text.constData());
    const QByteArray desc = description.toUtf8();
    return QString::asprintf("%.2d%.2d%.1s %s - \"%s\"", section, fieldNum, kind.constData(), text.constData(),
                             desc.constData());
}

bool IsValidationLine(const QString& line)
{
    // The length test must come first, because at(4) needs a fifth character. The four characters
    // before it are not checked for digits.
    return line.size() >= 5 && line.at(4) == QLatin1Char(ValidationLineKind);
}

bool IsRegistryErrorLine(const QString& line)
{
    return line.contains(QLatin1String("9999F")) || line.contains(QLatin1String("9998F"));
}
