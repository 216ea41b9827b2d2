#pragma once
// The small rules of a salvage title that need no window: how the salvage brands are kept
// in their two columns, how the title owner of a vehicle inquiry becomes the seller, how
// the company's contact becomes the contact person and which mailing type the company's
// alternate address takes. The salvage entry window (TfrmSagTitleEntryDlg) wires its
// controls to them.

#include <QString>

namespace TSagTitleRules {

// The brand codes the window compares: the rebuilt brand opens the secondary brands, a
// parts-only vehicle has none.
inline const QString RebuiltBrand = QStringLiteral("RPRB");
inline const QString PartsBrand = QStringLiteral("PART");

// A brand pair as its column keeps it ("first|second").
struct TBrandPair {
    QString first;
    QString second;
};
// SalvageBrand1: the primary brand and the first secondary brand joined by "|"; empty when
// both are empty.
QString PrimaryBrandColumn(const QString& primary, const QString& secondary1);
// SalvageBrand2: the second and third secondary brands. It keeps exactly the brands
// chosen: empty when both are empty (never a bar on its own, so that a row read back shows
// no brand the clerk did not choose).
QString SecondaryBrandColumn(const QString& secondary2, const QString& secondary3);
// The brands a column shows: the part before the bar and the part after it, either of
// which may be empty (a value without a bar is the first brand alone). A pair with only
// its second brand ("|CODE") shows that brand, so that what was stored is what is shown.
TBrandPair ShowBrandPair(const QString& value);

// The seller's name parts out of the title owner's "name/licence" text of an inquiry.
struct TSellerName {
    QString first;
    QString middle;
    QString last;   // the last or business name
};
// A business owner (type "C"): the name up to the first "/", trimmed; beyond 45
// characters the rest goes to the first name. An individual: the first word is the first
// name, with two blanks or more the next word the middle name, with three or more the
// word after it joins the middle name; the rest is the last name; a name of one word is
// the last name alone. A text without "/" is a name without a licence: the whole text is
// the name.
TSellerName SellerNameOf(const QString& ownerType, const QString& nameAndLicence);

// The seller's city, state and zip out of the inquiry's "CITY, ST 12345-6789" text: the
// city before the first comma (empty without a comma), the state the first word after it,
// the zip the rest with its first "-" removed.
struct TCityStateZip {
    QString city;
    QString state;
    QString zip;
};
TCityStateZip SplitCityStateZip(const QString& text);

// The company's contact as the contact person: without a blank all of it is the first
// name; otherwise the text before the first blank is the first name and the rest the
// last name.
struct TContactName {
    QString first;
    QString last;
};
TContactName ContactNameOf(const QString& contact);

// The mailing type of the alternate address filled from the company: "INSDLR" for the
// company Types "C", "L" and "R", "INS" for "I", otherwise for any other ("SLVYRD" for a
// salvage title; the renewal's duplicate title keeps the type the clerk chose).
QString AltMailTypeFor(const QString& companyType, const QString& otherwise = QStringLiteral("SLVYRD"));

} // namespace TSagTitleRules
