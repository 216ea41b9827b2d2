/*
 * Fills the derived and host columns of a registration, title or salvage row and holds the rules
 * the entry screen applies to it. PrepareRegtRecord runs the preparation steps on one dataset:
 * they read entered columns and write others of the same row, and posting is left to the caller.
 * Its first step puts the row in edit state before the others write. The screen rules return a
 * decision for the dialog, such as a page action or a list of controls, or change the row as a
 * TRegComboExit from TRegEntryScreenState tells them.
 */
#include "RegEntryPreparation.h"

#include "TRegEntryScreenState.h"

#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "db/Table.h"
#include "ui/MessageBoxes.h"
#include "records/RegtCodes.h"

#include <QSet>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

namespace {

QString Text(const db::DataSet& row, const char* column)
{
    return row.FieldByName(QLatin1String(column))->AsString();
}

void SetText(db::DataSet& row, const char* column, const QString& value)
{
    row.FieldByName(QLatin1String(column))->SetAsString(value);
}

void CopyText(db::DataSet& row, const char* from, const char* to)
{
    SetText(row, to, Text(row, from));
}

// Clears the column instead of storing an empty text; ApplyComboExitToRow keeps the same two cases
// apart.
void ClearField(db::DataSet& row, const char* column)
{
    row.FieldByName(QLatin1String(column))->Clear();
}

// A row opened for reading only (another station holds its lock) stays browsing: the
// screen rules then leave it as it is.
bool Editing(const db::DataSet& row)
{
    return row.State() == db::DataSetState::Edit || row.State() == db::DataSetState::Insert;
}

// A row already in edit or insert state is left alone, so a step can call this without knowing
// what ran before it.
void EditRowWhenBrowsing(db::DataSet& row)
{
    if (row.State() == db::DataSetState::Browse)
        row.Edit();
}

// A date of an enciphered date column goes through its companion (the column's name with
// "Calc"), which reads and writes the column's text as a date; a dataset without the
// cipher's companions copies the text as it stands.
void CopyDate(db::DataSet& row, const char* fromBase, const char* toBase)
{
    const QString suffix = QStringLiteral("Calc");
    db::Field* from = row.FindField(QLatin1String(fromBase) + suffix);
    db::Field* to = row.FindField(QLatin1String(toBase) + suffix);
    // Both companions are needed; if either is absent, the text of the base columns is copied
    // instead.
    if (from && to)
        to->SetAsDateTime(from->AsDateTime());
    else
        CopyText(row, fromBase, toBase);
}

// The taxable amount in currency arithmetic; nullopt when a value cannot be read or the
// sum leaves the currency's range.
std::optional<Currency> TaxableAmount(const db::DataSet& row)
{
    try {
        // The sums are done on the scaled integers, which keeps them exact and lets an overflow be
        // noticed. A price of 20000 with trade-ins of 3000 and 2000 gives 15000.
        const std::int64_t price = row.FieldByName(QStringLiteral("VehSalesPrice"))->AsCurrency().Scaled();
        const std::int64_t trade1 = row.FieldByName(QStringLiteral("TradeInAmt"))->AsCurrency().Scaled();
        const std::int64_t trade2 = row.FieldByName(QStringLiteral("TradeIn2Amt"))->AsCurrency().Scaled();
        std::int64_t trades = 0;
        std::int64_t result = 0;
        // The builtins return true on overflow, so neither the sum of the trade-ins nor the
        // subtraction can wrap round into a plausible amount.
        if (__builtin_add_overflow(trade2, trade1, &trades) || __builtin_sub_overflow(price, trades, &result))
            return std::nullopt;
        return Currency::FromScaled(result);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Which party becomes the host's second party.
enum class SecondParty { Owner2, Lessee2 };

// Owner 2 and lessee 2 share the same target columns, so a row can carry just one of them to the
// host. PackPartiesForHost clears the targets first and calls this for a party of type "I".
void PackSecondParty(db::DataSet& row, SecondParty party, const QString& type)
{
    const bool owner = party == SecondParty::Owner2;
    CopyText(row, owner ? "Owner2FirstName" : "Lessee2FirstName", "Owner2FirstNameHost");
    CopyText(row, owner ? "Owner2MiddleName" : "Lessee2MiddleName", "Owner2MiddleNameHost");
    CopyText(row, owner ? "Owner2LastName" : "Lessee2LastName", "Owner2LastNameHost");
    SetText(row, "Owner2TypeHost", type);
    CopyDate(row, owner ? "Owner2DOB" : "Lessee2DOB", "Owner2DOBHost");
    CopyText(row, owner ? "Owner2DL" : "Lessee2DL", "Owner2ID");
    // The mark is read from the row, so Owner2Add and Lessee2Add must have been written before
    // this call.
    CopyText(row, owner ? "Owner2Add" : "Lessee2Add", "Owner2AddHost");
    CopyText(row, owner ? "Owner2Suffix" : "Lessee2Suffix", "Owner2SuffixHost");
    // Licence state and FID are joined without a separator: "MA" and "12345" become "MA12345".
    SetText(row, "Owner2DLStSSNHost",
            Text(row, owner ? "Owner2DLState" : "Lessee2DLState") + Text(row, owner ? "Owner2FID" : "Lessee2FID"));
}

QString Mark(bool checked)
{
    return checked ? QStringLiteral("A") : QString();
}

// Owner 1 alone, for a salvage title: the second party's host columns hold its contact
// person and stay as they are; a leasing company is identified by nothing the host takes.
void PackOwner1ForHost(db::DataSet& row, bool added, const QString& owner1)
{
    // Written first, because the branch for type "I" copies this column on to Owner1AddHost.
    SetText(row, "Owner1Add", Mark(added));
    // Both columns are cleared before the type is looked at, so an owner type other than "C", "F"
    // or "I" leaves them without a value from an earlier type.
    ClearField(row, "Owner1ID");
    ClearField(row, "Owner1DLStSSNHost");
    if (owner1 == QLatin1String("C") || owner1 == QLatin1String("F")) {
        CopyText(row, "Owner1FID", "Owner1ID");
    } else if (owner1 == QLatin1String("I")) {
        CopyText(row, "Owner1DL", "Owner1ID");
        CopyText(row, "Owner1Add", "Owner1AddHost");
        SetText(row, "Owner1DLStSSNHost", Text(row, "Owner1DLState") + Text(row, "Owner1FID"));
    }
}

} // namespace

// --- preparation steps ---

void ComputeTaxableAmount(db::DataSet& row, TRegEntryFamily family)
{
    row.Edit();
    // A value that cannot be read or an overflow counts as 0 and then takes the same path as a
    // sale with nothing to tax.
    const Currency amount = TaxableAmount(row).value_or(Currency());
    if (family == TRegEntryFamily::SalvageTitle) {
        // A salvage title knows no "O" exemption; trade allowances above the price leave
        // nothing to tax rather than a negative amount.
        row.FieldByName(QStringLiteral("VehTaxableAmt"))->SetAsCurrency(amount > Currency() ? amount : Currency());
        return;
    }
    db::Field* taxable = row.FieldByName(QStringLiteral("VehTaxableAmt"));
    db::Field* exemption = row.FieldByName(QStringLiteral("TaxExemptCode"));
    // The "O" code follows the amount. With a price of 5000 and trade-ins of 6000 the taxable
    // amount is 0 and an empty code becomes "O"; when the price is raised to 8000 the amount is
    // 2000 and the "O" is removed again. Another code stays in both cases.
    if (amount > Currency()) {
        taxable->SetAsCurrency(amount);
        if (exemption->AsString() == QLatin1String("O"))
            exemption->SetAsString(QString());
    } else {
        taxable->SetAsCurrency(Currency());
        if (exemption->AsString().isEmpty())
            exemption->SetAsString(QStringLiteral("O"));
    }
}

// An owner counts when the last name is filled, whatever the other columns hold. No owner is
// stored as "0", unlike the lien and lessee counts, which have their own forms for none.
void SetDealerAndOwnerCount(db::DataSet& row, const QString& dmvCode)
{
    SetText(row, "DealerNbr", dmvCode);
    int owners = 0;
    for (const char* column : {"Owner1LastName", "Owner2LastName"})
        owners += Text(row, column).isEmpty() ? 0 : 1;
    SetText(row, "NumOwners", QString::number(owners));
}

// Gives an empty text when the data module or the table is absent, or the table is closed or has
// no row, so callers need no check of their own before asking.
QString MainCompanyDMVCode()
{
    if (!dmMASS)
        return QString();
    db::Table* company = dmMASS->CompanyMainTbl();
    if (!company || !company->Active() || company->IsEmpty())
        return QString();
    return company->FieldByName(QStringLiteral("DMVCode"))->AsString();
}

// "NO" as the first lienholder's name counts as no lien; the second name has no such special
// value. "NO" with an empty second name gives "N", two real names give "2".
void SetLienCount(db::DataSet& row)
{
    const QString lien1 = Text(row, "Lien1Name");
    int liens = (!lien1.isEmpty() && lien1 != QLatin1String("NO")) ? 1 : 0;
    liens += Text(row, "Lien2Name").isEmpty() ? 0 : 1;
    SetText(row, "NumLiens", liens == 0 ? QStringLiteral("N") : QString::number(liens));
}

void SetLesseeCount(db::DataSet& row)
{
    // This step starts the edit itself, so it also works on a browsing row outside
    // PrepareRegtRecord. No lessee is stored as an empty text, not as "0".
    EditRowWhenBrowsing(row);
    int lessees = 0;
    for (const char* column : {"Lessee1LastName", "Lessee2LastName"})
        lessees += Text(row, column).isEmpty() ? 0 : 1;
    SetText(row, "NumLessees", lessees == 0 ? QString() : QString::number(lessees));
}

// The result has exactly two characters: "5" becomes "05", an empty colour "00", and a longer
// value keeps its last two characters.
QString HostColorCode(const QString& color)
{
    return (QStringLiteral("00") + color).right(2);
}

void SetHostVehicleFields(db::DataSet& row, TdmPELLOXTbls& tbls)
{
    // Both codes stand side by side, primary first: "1" and "12" give "0112", and a missing second
    // colour gives "0100".
    SetText(row, "VehColors", HostColorCode(Text(row, "VehPrimColor")) + HostColorCode(Text(row, "VehSecondColor")));
    // Only a blank type is derived from the body; a type already on the row is kept.
    if (Text(row, "VehType").trimmed().isEmpty())
        SetText(row, "VehType", tbls.GetRegTypeForBody(Text(row, "VehBody")));
    // A previous title from "MA" is not passed to the host: the two host columns are emptied,
    // while the entered state and number stay on the row.
    if (Text(row, "VehPrvTitleSt") == QLatin1String("MA")) {
        SetText(row, "VehPrvTitleStHost", QString());
        SetText(row, "VehPrvTitleHost", QString());
    } else {
        CopyText(row, "VehPrvTitleSt", "VehPrvTitleStHost");
        CopyText(row, "VehPrvTitleNbr", "VehPrvTitleHost");
    }
}

TPartyTypes PartyTypesOfRow(const db::DataSet& row)
{
    // The values are assigned by position, so their order must match the members of TPartyTypes.
    return {Text(row, "Owner1Type"), Text(row, "Owner2Type"), Text(row, "Lessee1Type"), Text(row, "Lessee2Type")};
}

void PackPartiesForHost(db::DataSet& row, const TPartyAddMarks& marks, const TPartyTypes& types,
                        TRegEntryFamily family)
{
    if (family == TRegEntryFamily::SalvageTitle) {
        PackOwner1ForHost(row, marks.owner1, types.owner1);
        return;
    }
    const bool lessees = family != TRegEntryFamily::TitleOnly;
    // The marks go into the row before anything is packed, because the branches below and
    // PackSecondParty copy them from there into the host columns.
    SetText(row, "Owner1Add", Mark(marks.owner1));
    SetText(row, "Owner2Add", Mark(marks.owner2));
    if (lessees) {
        SetText(row, "Lessee1Add", Mark(marks.lessee1));
        SetText(row, "Lessee2Add", Mark(marks.lessee2));
        ClearField(row, "Lessee1ID");
    }

    // Cleared before the branches run, since each branch fills only what its party types call for.
    // Otherwise a second owner sent earlier would remain after the type was changed.
    for (const char* column : {"Owner1ID", "Owner2ID", "Owner1DLStSSNHost", "Owner2DLStSSNHost",
                               "Owner2FirstNameHost", "Owner2MiddleNameHost", "Owner2LastNameHost",
                               "Owner2TypeHost", "Owner2DOBHost", "Owner2AddHost", "Owner2SuffixHost"})
        ClearField(row, column);

    const QString& owner1 = types.owner1;
    if (owner1 == QLatin1String("L")) {
        // A titled leasing company is identified by nothing the host takes.
        if (!lessees)
            return;
        // With a leasing company as owner 1, the lessees fill the personal host columns. For a
        // lessee 1 of type "I", Owner1ID holds the company's FID, Lessee1ID the lessee's DL value,
        // and Owner1DLStSSNHost the lessee's licence state and FID.
        CopyText(row, "Owner1FID", "Owner1ID");
        bool lessee2Follows = false;
        if (types.lessee1 == QLatin1String("C")) {
            CopyText(row, "Lessee1FID", "Lessee1ID");
            lessee2Follows = true;
        } else if (types.lessee1 == QLatin1String("I")) {
            CopyText(row, "Lessee1DL", "Lessee1ID");
            CopyText(row, "Lessee1Add", "Owner1AddHost");
            SetText(row, "Owner1DLStSSNHost", Text(row, "Lessee1DLState") + Text(row, "Lessee1FID"));
            lessee2Follows = true;
        }
        // Lessee 2 goes to the host only as type "I" and only behind a lessee 1 of type "C" or
        // "I"; otherwise the second party's columns stay cleared.
        if (lessee2Follows && types.lessee2 == QLatin1String("I"))
            PackSecondParty(row, SecondParty::Lessee2, types.lessee2);
    } else if (owner1 == QLatin1String("C") || owner1 == QLatin1String("F")) {
        CopyText(row, "Owner1FID", "Owner1ID");
        // A second owner of another type than "I" is not packed, which leaves the second party's
        // host columns cleared.
        if (types.owner2 == QLatin1String("I"))
            PackSecondParty(row, SecondParty::Owner2, types.owner2);
    } else if (owner1 == QLatin1String("I")) {
        CopyText(row, "Owner1DL", "Owner1ID");
        CopyText(row, "Owner1Add", "Owner1AddHost");
        SetText(row, "Owner1DLStSSNHost", Text(row, "Owner1DLState") + Text(row, "Owner1FID"));
        if (types.owner2 == QLatin1String("I"))
            PackSecondParty(row, SecondParty::Owner2, types.owner2);
    }
}

void SetRmvPlateType(db::DataSet& row, TdmPELLOXTbls& tbls)
{
    const QString kelbType = Text(row, "PlateTypeKELB");
    // An empty KELB type skips the look-up, and both plate type columns then become empty.
    const QString rmvType = kelbType.isEmpty() ? QString() : tbls.GetRMVPlateType(kelbType);
    SetText(row, "PlateType", rmvType);
    // Only a new issue of type "PAS" gets a longer colour value: the second and third characters
    // of the KELB type are appended, so "XAB" gives "PASAB". In other cases the column repeats the
    // plate type.
    if (rmvType == QLatin1String("PAS") && Text(row, "TransType") == RegtTransType::NewIssue)
        SetText(row, "PlateTypeColor", rmvType + kelbType.mid(1, 2));
    else
        SetText(row, "PlateTypeColor", rmvType);
}

void PrepareRegtRecord(db::DataSet& row, TdmPELLOXTbls& tbls, const QString& dmvCode,
                       const TPartyAddMarks& marks, const TPartyTypes& types, bool withLesseeCount,
                       TRegEntryFamily family)
{
    // Title-only and salvage rows both count as titles here, so neither gets a lessee count or a
    // plate type, even when withLesseeCount is set.
    const bool title = family != TRegEntryFamily::Registration;
    // Has to come first: it calls Edit on the row, and the steps after it write columns, mostly
    // without starting an edit themselves.
    ComputeTaxableAmount(row, family);
    SetDealerAndOwnerCount(row, dmvCode);
    // A salvage title's Lien1Name and Lien2Name are its contact's and alternate address's
    // companies, not lienholders.
    if (family != TRegEntryFamily::SalvageTitle)
        SetLienCount(row);
    if (withLesseeCount && !title)
        SetLesseeCount(row);
    SetHostVehicleFields(row, tbls);
    PackPartiesForHost(row, marks, types, family);
    if (!title)
        SetRmvPlateType(row, tbls);
}

// --- rules of the screen ---

QString PartyTypeValue(bool ownerPageActive, const QString& comboCode, const db::DataSet& row,
                       const QString& fieldName)
{
    // While the owner page is active the combo's code decides, even if the row still holds another
    // type; on the other pages the row is read.
    return ownerPageActive ? comboCode : row.FieldByName(fieldName)->AsString();
}

// Only decides and, if need be, asks; clearing the lessee columns and hiding the page are left to
// the caller. The question appears only when owner 1 is not "L" and lessee data exists.
TLesseePageAction LesseePageRule(const QString& owner1Type, bool lesseeSectionEmpty)
{
    if (owner1Type == QLatin1String("L"))
        return TLesseePageAction::Show;
    if (lesseeSectionEmpty)
        return TLesseePageAction::Hide;
    const QString question = QStringLiteral("There is information on the lessee page, however, owner 1 type is \"")
                             + owner1Type + QStringLiteral("\".\rWould you like to delete lessee information?");
    // Any answer but yes keeps the page visible, so lessee data is neither deleted nor hidden
    // without consent.
    if (ConfirmDestructive(question) == mrYes)
        return TLesseePageAction::ClearLesseesAndHide;
    return TLesseePageAction::Show;
}

// Does not check the row's state: both callers pass Editing(row) to TRegEntryScreenState when they
// fetch the lists. A column named in both lists ends up as an empty text, since that loop runs
// last.
void ApplyComboExitToRow(db::DataSet& row, const TRegComboExit& exit)
{
    for (const QString& column : exit.clearFields)
        row.FieldByName(column)->Clear();
    for (const QString& column : exit.emptyFields)
        row.FieldByName(column)->SetAsString(QString());
}

// Judges by the code in the combo, not by the one on the row, and returns whether the rule leaves
// its control enabled.
bool ApplyTaxExemptionRule(db::DataSet& row, const QString& comboCode)
{
    const TRegComboExit exit = TRegEntryScreenState::TaxExemptionExit(comboCode, Editing(row));
    ApplyComboExitToRow(row, exit);
    return exit.enabled;
}

// Reads status and vehicle type from the row, so a newly chosen type must have been written there
// before the call.
bool ApplyVehicleTypeRule(db::DataSet& row)
{
    const TRegComboExit exit =
        TRegEntryScreenState::VehicleTypeExit(Text(row, "Status"), Text(row, "VehType"), Editing(row));
    ApplyComboExitToRow(row, exit);
    return exit.enabled;
}

// Classes may serve several types: "PC" belongs to the passenger types and to "TK", "T2" to "ST"
// and "TL". A type not named here gives an empty list.
QStringList BodyClassesForVehType(const QString& vehType)
{
    static const QSet<QString> passenger = {QStringLiteral("AH"), QStringLiteral("AM"), QStringLiteral("BU"),
                                            QStringLiteral("CM"), QStringLiteral("EQ"), QStringLiteral("FT"),
                                            QStringLiteral("LS"), QStringLiteral("PS")};
    if (passenger.contains(vehType))
        return {QStringLiteral("P"), QStringLiteral("PC")};
    if (vehType == QLatin1String("TK"))
        return {QStringLiteral("PC")};
    if (vehType == QLatin1String("ST"))
        return {QStringLiteral("T1"), QStringLiteral("T2")};
    if (vehType == QLatin1String("TL"))
        return {QStringLiteral("T2"), QStringLiteral("T3")};
    if (vehType == QLatin1String("MC") || vehType == QLatin1String("MP"))
        return {QStringLiteral("M")};
    return {};
}

void ApplyBodyFilterForVehType(db::Table& bodies, const QString& vehType)
{
    const QStringList classes = BodyClassesForVehType(vehType);
    // Filtering is off while the condition is exchanged and comes back on at the end, so the table
    // does not work with a half-changed condition.
    bodies.SetFiltered(false);
    if (!classes.isEmpty()) {
        // The classes are alternatives, so the filter is a record predicate; no column
        // condition stays beside it.
        bodies.SetFilter({});
        // The list is captured by value because the predicate is used after this function has
        // returned. For "TL" it admits bodies whose Issuable is "T2" or "T3"; the whole text must
        // match, so "P" does not admit "PC".
        bodies.SetOnFilterRecord([classes](db::DataSet& body) {
            return classes.contains(body.FieldByName(QStringLiteral("Issuable"))->AsString());
        });
    }
    bodies.SetFiltered(true);
}

// Pairs each control of lienholder 2 with its column. Lien2ControlsToSet returns names in this
// order, and the fixed size must change along with the entries.
const TLien2Control Lien2Controls[6] = {
    {"dblcbLien2Name", "Lien2Name"}, {"odsfLien2Code", "Lien2Code"},   {"odsfLien2Addr1", "Lien2Addr1"},
    {"odsfLien2City", "Lien2City"},  {"dblcbLien2State", "Lien2State"}, {"dblcbLien2Zip", "Lien2Zip"},
};

QStringList Lien2ControlsToSet(const db::DataSet& row, bool force, bool dialogEnabled)
{
    QStringList controls;
    for (const TLien2Control& control : Lien2Controls) {
        // Either flag selects every control, whatever the row holds. With both false only controls
        // with an empty column are named: if just Lien2Name and Lien2City are filled, the other
        // four are returned.
        if (force || dialogEnabled) {
            controls << QLatin1String(control.control);
            continue;
        }
        if (Text(row, control.field).isEmpty())
            controls << QLatin1String(control.control);
    }
    return controls;
}

QString RequiredDocTypes(const db::DataSet& row)
{
    // The columns are joined without adding a separator, so any bar between them must come from
    // the data: "A|B|", "C" and an empty third column give "A,B,C".
    QString list = Text(row, "DocType1") + Text(row, "DocType2") + Text(row, "DocType3");
    list.replace(QLatin1Char('|'), QLatin1Char(','));
    return list;
}

QStringList FirstControlsOfPage(const QString& pageCaption, TRegEntryFamily family)
{
    // A salvage title's owner type is not the clerk's to choose.
    if (family == TRegEntryFamily::SalvageTitle && pageCaption == QLatin1String("Owner"))
        return {QStringLiteral("odsfOwner1FID")};
    // Checked before the general captions because "Plate/Fees" appears in both places: a title
    // gets gbPurchase, a registration the four plate controls below. Captions without a special
    // case, such as "Vehicle", go on to the general list, and an unknown one gives an empty list.
    if (family != TRegEntryFamily::Registration) {
        if (pageCaption == QLatin1String("Lien"))
            return {QStringLiteral("dblcLien1Code")};
        if (pageCaption == QLatin1String("Plate/Fees"))
            return {QStringLiteral("gbPurchase")};
    }
    if (pageCaption == QLatin1String("Vehicle"))
        return {QStringLiteral("dblcbVehType")};
    if (pageCaption == QLatin1String("Owner"))
        return {QStringLiteral("dblcbOwner1Type")};
    if (pageCaption == QLatin1String("Lessee"))
        return {QStringLiteral("dblcbLessee1Type")};
    if (pageCaption == QLatin1String("Lien/Insurance"))
        return {QStringLiteral("odpfInsEffDate")};
    if (pageCaption == QLatin1String("Plate/Fees"))
        return {QStringLiteral("dblcbTransType"), QStringLiteral("dblcbLocation"), QStringLiteral("dblcbPlateType"),
                QStringLiteral("odsfPlateNo")};
    return {};
}
