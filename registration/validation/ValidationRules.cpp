/*
 * Decides whether a field of a registration passes a numbered check and answers with a message
 * code, 0 for a pass. Run is the entry: it reads the record through the shared sources and either
 * tests a relation on the spot or calls a private routine. The lien, trade-in and plate-type
 * routines can also change the record, so the order in which numbers are run can alter what later
 * ones see. Trade-in confirmations are remembered in marks held outside this object, which spares
 * the clerk a second prompt.
 */
#include "ValidationRules.h"

#include "ValidationSources.h"
#include "ValidationTradeInMarks.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "db/Query.h"
#include "records/RegtCodes.h"
#include "records/RegtRowTests.h"
#include "records/TBlobAddress.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include <QDate>

#include <cmath>

namespace {

const QString MA = QStringLiteral("MA");

// The comparison is exact and case-sensitive, so callers pass trimmed text and the codes must be
// in capitals.
bool Is(const QString& value, const char* text)
{
    return value == QLatin1String(text);
}

// A text read as a number; false when it is none.
bool ReadNumber(const QString& text, double& value)
{
    // A failed conversion leaves 0 in value, so callers test the result first. The conversion
    // follows the C locale: "1200.5" is a number, "1,200" is not.
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

int TRegtRuleRoutines::Run(int number, const QString& fieldName)
{
    const TRegtValidationSources& s = m_src;
    // Read for every number, even one without a routine, so the sources must hold a record before
    // Run is called.
    const QString owner1Type = s.Text(QStringLiteral("Owner1Type"));
    const bool leased = Is(owner1Type, "L");
    switch (number) {
    case 1:
        return LicenceRule(owner1Type, s.Text(QStringLiteral("Owner1DL")), s.Text(QStringLiteral("Owner1DLState")),
                           s.Text(QStringLiteral("Owner1FID")));
    case 2:
        return LicenceRule(s.Text(QStringLiteral("Owner2Type")), s.Text(QStringLiteral("Owner2DL")),
                           s.Text(QStringLiteral("Owner2DLState")), s.Text(QStringLiteral("Owner2FID")));
    case 3:
        // Counterpart of routine 22: here the exemption code "L" without a leasing owner gives 52,
        // there a leasing owner without the code gives 53. Together they let the two values occur
        // only side by side.
        return !leased && Is(s.Text(QStringLiteral("TaxExemptCode")), "L") ? 52 : 0;
    case 6: {
        if (!Is(owner1Type, "I"))
            return 0;
        // FindField may return null, and a record without this column is then treated like one
        // with an empty birth date.
        const db::Field* dob = s.Regt->FindField(QStringLiteral("Owner1DOBCalc"));
        const QDate date = dob ? dob->AsDate() : QDate();
        // The zero date is what an empty date reads as in the original records.
        return !date.isValid() || date == QDate(1899, 12, 30) ? 1 : 0;
    }
    case 7:
        return LicenceStateRule(owner1Type, s.Text(QStringLiteral("Owner1DLState")));
    case 8:
        return OutOfStateFidRule(s.Text(QStringLiteral("Owner1DLState")), s.Text(QStringLiteral("Owner1FID")));
    case 9:
        return LicenceStateRule(s.Text(QStringLiteral("Owner2Type")), s.Text(QStringLiteral("Owner2DLState")));
    case 10:
        // The second owner is optional, so without a last name the missing FID is not reported.
        // Routines 19 and 21 treat the lessees in the same way.
        if (s.IsEmpty(QStringLiteral("Owner2LastName")))
            return 0;
        return OutOfStateFidRule(s.Text(QStringLiteral("Owner2DLState")), s.Text(QStringLiteral("Owner2FID")));
    case 11:
        return Odometer();
    case 12:
        return NewVehicleAge();
    case 15:
        return Passengers();
    case 16:
        return PurchaseDate(fieldName);
    case 17:
        return leased ? LicenceStateRule(s.Text(QStringLiteral("Lessee1Type")), s.Text(QStringLiteral("Lessee1DLState")))
                      : 0;
    case 18:
        return leased ? LicenceRule(s.Text(QStringLiteral("Lessee1Type")), s.Text(QStringLiteral("Lessee1DL")),
                                    s.Text(QStringLiteral("Lessee1DLState")), s.Text(QStringLiteral("Lessee1FID")))
                      : 0;
    case 19:
        if (!leased || s.IsEmpty(QStringLiteral("Lessee1LastName")))
            return 0;
        return OutOfStateFidRule(s.Text(QStringLiteral("Lessee1DLState")), s.Text(QStringLiteral("Lessee1FID")));
    case 20:
        return leased ? LicenceRule(s.Text(QStringLiteral("Lessee2Type")), s.Text(QStringLiteral("Lessee2DL")),
                                    s.Text(QStringLiteral("Lessee2DLState")), s.Text(QStringLiteral("Lessee2FID")))
                      : 0;
    case 21:
        if (!leased || s.IsEmpty(QStringLiteral("Lessee2LastName")))
            return 0;
        return OutOfStateFidRule(s.Text(QStringLiteral("Lessee2DLState")), s.Text(QStringLiteral("Lessee2FID")));
    case 22:
        return leased && !Is(s.Text(QStringLiteral("TaxExemptCode")), "L") ? 53 : 0;
    case 23: {
        const bool empty = s.IsEmpty(QStringLiteral("VehPrvTitleSt"));
        // New vehicles must leave the state blank and used ones must fill it. With any other value
        // in VehNewUsed both tests fail and the field passes. Routine 24 repeats the pattern for
        // the row's own field.
        if (IsNew() && !empty)
            return 55;
        return IsUsed() && empty ? 1 : 0;
    }
    case 24: {
        const bool empty = s.FieldValue(fieldName).trimmed().isEmpty();
        if (IsNew() && !empty)
            return 56;
        return IsUsed() && empty ? 1 : 0;
    }
    case 25:
        return DecalStock();
    case 26:
        return ScannedDocuments(fieldName);
    case 27:
        return !s.IsEmpty(QStringLiteral("USDOT")) && s.FieldValue(fieldName).trimmed().isEmpty() ? 1 : 0;
    case 28:
        return ReinstatementRequirements();
    case 29:
        // The two fields are compared as text, not as amounts, so "25.0" and "25.00" count as
        // different.
        return s.FieldValue(fieldName) != s.Regt->FieldByName(QStringLiteral("TitleFee"))->AsString() ? 17 : 0;
    case 30:
        return FirstLien(fieldName);
    case 31:
        return SecondLien(fieldName);
    case 32:
        return 0;
    case 40:
        return DealerSaleNumber();
    case 41:
        return CompanyIs("I") && s.IsEmpty(QStringLiteral("DealerSale")) ? 1 : 0;
    case 42:
        return TaxExemptSalesPrice();
    case 44:
        return CompanyIs("IS") && s.FieldValue(fieldName).trimmed().isEmpty() ? 1 : 0;
    case 45:
        return CompanyIs("IS") && !Is(s.Text(QStringLiteral("DealerSale")), "D")
                       && s.FieldValue(fieldName).trimmed().isEmpty()
                   ? 1
                   : 0;
    case 46:
        // A blank answer is reported as missing before the contradiction is tested, so 71 needs an
        // explicit "N" next to a first lien name.
        if (s.FieldValue(fieldName).trimmed().isEmpty())
            return 1;
        return !s.IsEmpty(QStringLiteral("Lien1Name")) && Is(s.Text(QStringLiteral("LiensAttached")), "N") ? 71 : 0;
    case 47:
        return TradeIn(1);
    case 48:
        return TradeIn(2);
    case 49:
        return PlateType(fieldName);
    case 50:
        if (s.CompanyKeepsNoStock())
            return 0;
        return s.FieldValue(fieldName).trimmed().isEmpty() && !IsNonStandardPlateType(*s.Regt) ? 75 : 0;
    case 51: {
        static const QStringList types = {QStringLiteral("AM"), QStringLiteral("BU"), QStringLiteral("FT"),
                                          QStringLiteral("MC"), QStringLiteral("PS"), QStringLiteral("TK")};
        // The owner's zip is demanded only for the listed vehicle types, and only when the vehicle
        // is new or used and its previous title is not from Massachusetts. A blank title state
        // counts as not Massachusetts.
        if (!(IsNew() || IsUsed()) || s.Text(QStringLiteral("VehPrvTitleSt")) == MA
            || !types.contains(s.Text(QStringLiteral("VehType"))))
            return 0;
        return s.IsEmpty(QStringLiteral("OwnerZip")) ? 1 : 0;
    }
    case 52:
        return IsNew() && s.Amount(QStringLiteral("VehMSRP")) <= Currency() ? 1 : 0;
    // The fraction is cut off before the test, so "0.75" fails like "0" while "1.2" passes.
    case 101: {
        double value = 0;
        // Blank, zero or no number at all: the field holds nothing usable.
        return !ReadNumber(s.FieldValue(fieldName), value) || std::trunc(value) == 0 ? 1 : 0;
    }
    case 102:
        return RequiredUnlessTrailer(fieldName, true);
    case 103: {
        // These two plate codes are let through before the vehicle type is looked at. Unlike
        // routine 102, this one passes false, so types CM and ST have to fill the field.
        const QString kelb = s.Text(QStringLiteral("PlateTypeKELB"));
        if (Is(kelb, "TRN") || Is(kelb, "TRR"))
            return 0;
        return RequiredUnlessTrailer(fieldName, false);
    }
    default:
        return 0;
    }
}

// --- parties ---

int TRegtRuleRoutines::LicenceRule(const QString& type, const QString& dl, const QString& dlState,
                                   const QString& fid) const
{
    // For a party that is not "I" the only question is whether a licence was entered at all; state
    // and FID are not looked at.
    if (!Is(type, "I"))
        return dl.isEmpty() ? 0 : 69;
    if (dl.isEmpty())
        return 1;
    // The test for a Massachusetts licence must precede the FID comparison, since such a licence
    // may equal the FID. A blank state is not Massachusetts, so it goes on to the comparison.
    if (dlState == MA)
        return 0;
    return dl == fid ? 9 : 0;
}

int TRegtRuleRoutines::LicenceStateRule(const QString& type, const QString& dlState) const
{
    if (!Is(type, "I"))
        return dlState.isEmpty() ? 0 : 68;
    return dlState.isEmpty() ? 1 : 0;
}

int TRegtRuleRoutines::OutOfStateFidRule(const QString& dlState, const QString& fid) const
{
    // A blank state passes here, which leaves its absence to LicenceStateRule and avoids a second
    // message for the same gap.
    return !dlState.isEmpty() && dlState != MA && fid.isEmpty() ? 1 : 0;
}

// --- vehicle ---

bool TRegtRuleRoutines::IsNew() const
{
    return Is(m_src.Text(QStringLiteral("VehNewUsed")), "N");
}

bool TRegtRuleRoutines::IsUsed() const
{
    return Is(m_src.Text(QStringLiteral("VehNewUsed")), "U");
}

bool TRegtRuleRoutines::IsTrailer() const
{
    return Is(m_src.Text(QStringLiteral("VehType")), "TL");
}

int TRegtRuleRoutines::Odometer() const
{
    const QString odometer = m_src.Text(QStringLiteral("VehOdometer"));
    // For a trailer any text counts as a reading, so even "0" gives 10. For other vehicles a blank
    // passes, while "0" or text that is no number gives 11.
    if (IsTrailer())
        return odometer.isEmpty() ? 0 : 10;
    if (odometer.isEmpty())
        return 0;
    double value = 0;
    if (!ReadNumber(odometer, value) || value == 0)
        return 11;
    // Any other reading is a real odometer value.
    return 0;
}

int TRegtRuleRoutines::NewVehicleAge() const
{
    const QString text = m_src.Text(QStringLiteral("VehYear"));
    if (!IsNew() || text.isEmpty())
        return 0;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        return 0; // not a year at all: the year's own field rules speak for it
    // A full year stands as written; a two-digit year falls in 1951..2050.
    const int year = n >= 100 ? n : (n <= 50 ? 2000 + n : 1900 + n);
    // With today in 2025, "23" becomes 2023 and the difference of 2 gives 14, while "24" passes. A
    // model year in the future gives a negative difference and passes too.
    return Clock::Today().year() - year >= 2 ? 14 : 0;
}

int TRegtRuleRoutines::Passengers() const
{
    const QString type = m_src.Text(QStringLiteral("VehType"));
    // These two types are exempt from both directions of the check, so they must leave before the
    // trailer test and the zero test.
    if (Is(type, "CM") || Is(type, "ST"))
        return 0;
    const db::Field* passengers = m_src.Regt->FieldByName(QStringLiteral("VehPassenger"));
    // A trailer may have the count unset or 0; any other number gives 5. For the remaining
    // vehicles the rule is reversed and 0 gives 4.
    if (IsTrailer())
        return !passengers->IsNull() && passengers->AsInteger() != 0 ? 5 : 0;
    return passengers->AsInteger() == 0 ? 4 : 0;
}

int TRegtRuleRoutines::PurchaseDate(const QString& field) const
{
    // Only company type S must fill the field. The date test below reads VehPurchaseDate whatever
    // field name was passed, accepts today, and lets an invalid date through.
    if (CompanyIs("S") && m_src.FieldValue(field).trimmed().isEmpty())
        return 1;
    const QDate purchased = m_src.Regt->FieldByName(QStringLiteral("VehPurchaseDate"))->AsDate();
    return purchased.isValid() && purchased > Clock::Today() ? 15 : 0;
}

int TRegtRuleRoutines::RequiredUnlessTrailer(const QString& field, bool commercialException) const
{
    const QString type = m_src.Text(QStringLiteral("VehType"));
    if (commercialException && (Is(type, "CM") || Is(type, "ST")))
        return 0;
    const QString value = m_src.FieldValue(field).trimmed();
    // Only the exact text "0" counts as nothing; "00" or "0.0" is taken as a value. The same flag
    // serves both directions: trailers must have nothing, other vehicles must have something.
    const bool nothing = value.isEmpty() || value == QLatin1String("0");
    if (IsTrailer())
        return nothing ? 0 : 3;
    return nothing ? 1 : 0;
}

// --- plates and decals ---

bool TRegtRuleRoutines::DecalsAvailable(int year) const
{
    // Without stock keeping there are no counts to compare, so the answer is yes before any query
    // is run.
    if (m_src.CompanyKeepsNoStock())
        return true;
    // Only the first row in month and serial order is read, and its count alone decides. No row at
    // all means no decals.
    db::Query masters(m_src.Regt->SharedDatabase(),
                      QStringLiteral("SELECT IvAvailable FROM MAIMST WHERE IvCompanyID = :CompanyId AND IvTagType = "
                                     ":TagType AND IvSeries = :Series ORDER BY IvMonth, IvSerialBeg"));
    masters.SetParam(QStringLiteral("CompanyId"), ActiveCompanyId());
    masters.SetParam(QStringLiteral("TagType"), QStringLiteral("DEC"));
    masters.SetParam(QStringLiteral("Series"), QString::number(year));
    masters.Open();
    const bool available = !masters.Eof() && masters.FieldByName(QStringLiteral("IvAvailable"))->AsInteger() > 0;
    masters.Close();
    return available;
}

int TRegtRuleRoutines::DecalStock() const
{
    const QDate issued = m_src.Regt->FieldByName(QStringLiteral("PlateIssDate"))->AsDate();
    const int year = issued.isValid() ? issued.year() : 0;
    double weight = 0;
    // ReadNumber sits between the prefix test and the comparison so that weight is filled before
    // it is used. A weight that is no number leaves the vehicle outside the heavy group.
    const bool heavyCommercial = m_src.Text(QStringLiteral("PlateType")).startsWith(QLatin1String("CO"))
                                 && ReadNumber(m_src.Text(QStringLiteral("VehGrossWeight")), weight) && weight > 5000;
    // A plate issued in 2024 needs decals for 2024, 2025 and 2026. A "CO" plate with a gross
    // weight of 5001 needs only 2024, while exactly 5000 still needs all three.
    const int years = heavyCommercial ? 1 : 3;
    for (int i = 0; i < years; ++i) {
        // The first year without stock ends the loop, so later years are not queried.
        if (!DecalsAvailable(year + i))
            return 57;
    }
    return 0;
}

int TRegtRuleRoutines::PlateType(const QString& field)
{
    const QString code = m_src.FieldValue(field).trimmed();
    if (code.isEmpty())
        return 74;
    // Without the lookup tables the translation is empty. It then matches a blank PlateType, and
    // any filled one counts as a mismatch.
    const QString rmv = m_src.Tbls ? m_src.Tbls->GetRMVPlateType(code) : QString();
    const QString plateType = m_src.Text(QStringLiteral("PlateType"));
    if (plateType == rmv)
        return 0;
    // A blank PlateType is filled from the chosen code, so a later run finds the two equal and
    // passes.
    if (plateType.isEmpty()) {
        m_src.Regt->FieldByName(QStringLiteral("PlateType"))->SetAsString(rmv);
        return 0;
    }
    // On a mismatch the entered code is dropped and PlateType is kept. Until a new code is chosen,
    // the blank test at the top gives 74 again.
    m_src.Regt->FieldByName(field)->Clear();
    m_src.Regt->FieldByName(QStringLiteral("PlateTypeKELB"))->Clear();
    return 74;
}

// --- documents ---

int TRegtRuleRoutines::ScannedDocuments(const QString& field) const
{
    const bool uploaded = m_src.Regt->FieldByName(field)->AsBoolean();
    // A duplicate title needs both the upload flag and a "DUPTTL" entry in the document list. It
    // returns here either way, so the status test below applies to other transactions only.
    if (m_src.Text(QStringLiteral("TransType")) == RegtTransType::DuplicateTitle)
        return uploaded && m_src.Documents.contains(QStringLiteral("DUPTTL")) ? 0 : 7;
    return Is(m_src.Text(QStringLiteral("Status")), "V") && !uploaded ? 6 : 0;
}

int TRegtRuleRoutines::ReinstatementRequirements() const
{
    // Entry "2" is tested first and hides the insurance finding: a list holding both "1" and "2"
    // gives 8, not 16.
    if (m_src.Documents.contains(QStringLiteral("2")))
        return 8;
    return Is(m_src.Text(QStringLiteral("InsVerified")), "Y") && m_src.Documents.contains(QStringLiteral("1")) ? 16 : 0;
}

// --- liens ---

int TRegtRuleRoutines::LienCodeFormat(const QString& code) const
{
    // A blank code is no format error; whether it may be missing is decided in the name branch of
    // FirstLien and SecondLien. "C1234" fails for its five characters, "C12345" passes, and
    // "c12345" fails because capitals are required.
    if (code.isEmpty())
        return 0;
    const bool goodStart = code.startsWith(QLatin1Char('C')) || code.startsWith(QLatin1Char('I'));
    return code.size() < 6 || !goodStart ? 2 : 0;
}

int TRegtRuleRoutines::FirstLien(const QString& field)
{
    const TRegtValidationSources& s = m_src;
    // The routine serves two fields: the code field gets the format test alone, and the name field
    // stands for the completeness of the whole lien. Other field names pass.
    if (field.compare(QLatin1String("Lien1Code"), Qt::CaseInsensitive) == 0)
        return LienCodeFormat(s.Text(QStringLiteral("Lien1Code")));
    if (field.compare(QLatin1String("Lien1Name"), Qt::CaseInsensitive) != 0)
        return 0;

    const bool nameFilled = !s.IsEmpty(QStringLiteral("Lien1Name"));
    const bool codeFilled = !s.IsEmpty(QStringLiteral("Lien1Code"));
    const bool addressFilled = !s.IsAddressEmpty(TBlobAddress::Lien1);
    // With a lien attached, name, code and address are all required. Any other answer, a blank one
    // included, goes on to the question about clearing.
    if (Is(s.Text(QStringLiteral("LiensAttached")), "Y"))
        return nameFilled && codeFilled && addressFilled ? 0 : 20;

    // The filled test comes first, so the clerk is asked only when there is something to clear.
    // Declining keeps the data, and the field passes either way.
    if ((nameFilled || codeFilled || addressFilled)
        && ConfirmDestructive(QStringLiteral("You have indicated that there is no lien attached\rWould you like to "
                                           "clear all lien information?"))
               == mrYes) {
        // The second lien is cleared together with the first, because the answer says that no lien
        // is attached at all.
        for (const char* column : {"Lien1Name", "Lien1Code", "Lien2Name", "Lien2Code"})
            s.Regt->FieldByName(QLatin1String(column))->Clear();
        if (s.Addresses) {
            s.Addresses->ClearAddress(TBlobAddress::Lien1);
            s.Addresses->ClearAddress(TBlobAddress::Lien2);
        }
    }
    return 0;
}

int TRegtRuleRoutines::SecondLien(const QString& field) const
{
    const TRegtValidationSources& s = m_src;
    if (field.compare(QLatin1String("Lien2Code"), Qt::CaseInsensitive) == 0)
        return LienCodeFormat(s.Text(QStringLiteral("Lien2Code")));
    if (field.compare(QLatin1String("Lien2Name"), Qt::CaseInsensitive) != 0)
        return 0;
    // The lien must be wholly empty or wholly filled: name and code without an address count 2 and
    // give 20. Without an address object the address counts as empty, so a lien entered then
    // cannot reach 3.
    const int filled = int(!s.IsEmpty(QStringLiteral("Lien2Name"))) + int(!s.IsEmpty(QStringLiteral("Lien2Code")))
                       + int(!s.IsAddressEmpty(TBlobAddress::Lien2));
    return filled == 0 || filled == 3 ? 0 : 20;
}

// --- company and sale ---

bool TRegtRuleRoutines::CompanyIs(const char* types) const
{
    const QString type = m_src.CompanyType();
    return type.size() == 1 && QLatin1String(types).contains(type.at(0));
}

int TRegtRuleRoutines::DealerSaleNumber() const
{
    if (!CompanyIs("IL") || !Is(m_src.Text(QStringLiteral("DealerSale")), "D"))
        return 0;
    const QString number = m_src.Text(QStringLiteral("DealerSaleNbr"));
    if (number.isEmpty())
        return 1;
    // A number of eight characters or fewer is a format error; nine or more pass. Only the length
    // is looked at.
    return number.size() <= 8 ? 2 : 0;
}

int TRegtRuleRoutines::TaxExemptSalesPrice() const
{
    const QString code = m_src.Text(QStringLiteral("TaxExemptCode"));
    const bool priced = m_src.Amount(QStringLiteral("VehSalesPrice")) > Currency();
    // The leasing code is judged before the owner type, so a sales price above zero gives 13 even
    // for a leasing owner. Under any other code a leasing owner passes.
    if (Is(code, "L"))
        return priced ? 13 : 0;
    if (Is(m_src.Text(QStringLiteral("Owner1Type")), "L") || code.isEmpty())
        return 0;
    const bool exempt = code.startsWith(QLatin1Char('G')) || code.startsWith(QLatin1Char('I'));
    return exempt && priced ? 13 : 0;
}

// --- trade-ins ---

int TRegtRuleRoutines::TradeIn(int which)
{
    const TRegtValidationSources& s = m_src;
    const bool first = which == 1;
    const auto tradeIn = first ? TTradeInVerificationMarks::First : TTradeInVerificationMarks::Second;
    TTradeInVerificationMarks& marks = s.TradeInMarks();
    const int companyId = s.Regt->FieldByName(QStringLiteral("CompanyId"))->AsInteger();
    const QString control = s.Text(QStringLiteral("Control"));
    // A trade-in confirmed earlier for the same company and control number passes without a prompt
    // and without another look at its fields.
    if (marks.IsVerified(companyId, control, tradeIn))
        return 0;

    static const QStringList firstFields = {QStringLiteral("TradeInVIN"), QStringLiteral("TradeInYear"),
                                            QStringLiteral("TradeInMake"), QStringLiteral("TradeInBody")};
    static const QStringList secondFields = {QStringLiteral("TradeIn2VIN"), QStringLiteral("TradeIn2Year"),
                                             QStringLiteral("TradeIn2Make"), QStringLiteral("TradeIn2Model")};
    const QStringList& describing = first ? firstFields : secondFields;
    const QString amountColumn = first ? QStringLiteral("TradeInAmt") : QStringLiteral("TradeIn2Amt");

    int filled = 0;
    for (const QString& column : describing)
        filled += s.IsEmpty(column) ? 0 : 1;
    const Currency stored = s.Amount(amountColumn);

    int result = 0;
    // With no describing field filled and no amount above zero there is nothing to confirm. The
    // result stays 0 and the trade-in is still marked as verified below.
    if (filled > 0 || stored > Currency()) {
        const QString defaultAnswer = QStringLiteral("000");
        QString answer = defaultAnswer;
        const bool confirmed =
            first ? InputQuery(QStringLiteral("Verify First Trade In Amount"),
                               QStringLiteral("Please Re-Enter the First Trade-In Amount:"), answer)
                  : InputQuery(QStringLiteral("Verify Second Trade In Amount"),
                               QStringLiteral("Please Re-Enter the Second Trade-In Amount:"), answer);
        // The default "000" reads as zero. Cancelling with 500 stored therefore gives 72, while
        // cancelling with a stored zero takes the clearing branch below.
        if (!confirmed)
            answer = defaultAnswer; // a cancelled box answers its default
        // A text that is not an amount raises the conversion error to the caller.
        const Currency typed = Currency::FromString(answer);
        // Rounding ignores differences too small to matter: a scaled difference of 49 becomes 0
        // and counts as equal, one of 50 becomes 1 and gives 72.
        const long long cents = std::llround(double((typed - stored).Scaled()) / 100.0);
        if (cents != 0) {
            result = 72;
        } else if (stored == Currency()) {
            // Both amounts are zero here, so the describing fields belong to no trade-in. They are
            // emptied and the result stays 0.
            ShowMessage(first ? QStringLiteral("Clearing First Trade-In Information.")
                              : QStringLiteral("Clearing Trade-In Information."));
            for (const QString& column : describing)
                s.Regt->FieldByName(column)->Clear();
        } else {
            // A confirmed amount needs all four describing fields; three of them give 73.
            result = filled == describing.size() ? 0 : 73;
        }
    }
    // Any finding withdraws the mark, so the next run asks again. A conversion error leaves before
    // this line and keeps the mark as it was.
    marks.SetVerified(companyId, control, tradeIn, result == 0);
    return result;
}
