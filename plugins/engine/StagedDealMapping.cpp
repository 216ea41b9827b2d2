/*
 * Rewrites one staging row in place, each step working on what the steps before it left in the
 * columns. MapStagedDeal first folds the scratch columns into the first owner, the stock number
 * and MotorHomeBody, then takes a lease or a non-lease branch. Both branches read results of that
 * folding, such as Owner2Type and MotorHomeBody, so the steps cannot be reordered freely. Columns
 * are reached by name through a thin row wrapper, which asks the dataset directly or uses a field
 * cache kept by the caller.
 */
#include "StagedDealMapping.h"

#include "ValueConversions.h"
#include "db/DataSet.h"

#include <QDate>

namespace kelbplugin {

namespace {

// The row the steps work on: reading, setting, clearing and moving columns by name.
class TRow {
public:
    TRow(db::DataSet& ds, TMappingFields* fields) : m_ds(ds), m_fields(fields) {}

    QString Str(const char* column) const { return Field(column)->AsString(); }
    void Set(const char* column, const QString& value) { Field(column)->SetAsString(value); }
    void Clear(const char* column) { Field(column)->Clear(); }
    // to takes from's value; from is cleared.
    void Move(const char* from, const char* to)
    {
        // Hands over the field's value, not its text. The source is cleared last, so from and to
        // must be different columns.
        Field(to)->SetValue(Field(from)->Value());
        Clear(from);
    }
    // Copies the text of from into to (also between an enciphered and a plain column).
    void Copy(const char* from, const char* to) { Set(to, Str(from)); }
    // A date that is set and not the zero date.
    bool HasDate(const char* column) const
    {
        const QDate date = Field(column)->AsDate();
        // The zero date is a valid QDate, so isValid() alone would take it for a date that was
        // given.
        return date.isValid() && date != QDate(1899, 12, 30);
    }
    // Cuts the text at its first blank: "MARY ANN" becomes "MARY". Text without a blank is not
    // written again, and text that begins with a blank becomes empty.
    void FirstWord(const char* column)
    {
        const QString text = Str(column);
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            Set(column, text.left(blank));
    }

    db::Field* Field(const char* column) const
    {
        return m_fields ? m_fields->Get(m_ds, column) : m_ds.FieldByName(QLatin1String(column));
    }

private:
    db::DataSet& m_ds;
    TMappingFields* m_fields;
};

// Runs after S10, when MotorHomeBody already holds StrField5 in front of its own text. For "C"
// that joined text replaces the stock number built by S5: "X" and "123" give VehStockNbr "X123". A
// FlagField2 other than "C" or "B" leaves both owners as they are.
void NonLeaseSecondOwner(TRow& row)
{
    const QString role = row.Str("FlagField2");
    if (role == QLatin1String("C")) {
        // S12a: the second person becomes the only owner.
        row.Set("Owner1Type", QStringLiteral("I"));
        row.Move("Owner2LastName", "Owner1LastName");
        row.Move("Owner2FirstName", "Owner1FirstName");
        row.Move("Owner2MiddleName", "Owner1MiddleName");
        // Copied even when Owner2DOB is empty, so that the former first owner's date does not stay
        // beside the new name.
        row.Copy("Owner2DOB", "Owner1DOB");
        row.Clear("Owner2DOB");
        row.Copy("Owner2DL", "Owner1DL");
        row.Clear("Owner2DL");
        row.Copy("MotorHomeBody", "VehStockNbr");
        for (const char* column : {"MotorHomeBody", "VehGarCounty", "Owner2Type"})
            row.Clear(column);
    } else if (role == QLatin1String("B")) {
        // S12b: the second owner is dropped.
        for (const char* column : {"Owner2LastName", "Owner2FirstName", "Owner2MiddleName", "Owner2DOB", "Owner2DL",
                                   "MotorHomeBody", "StrField5", "Owner2Type"})
            row.Clear(column);
    }
}

// Overwrites the first owner's name, DL and address, so a lease must have copied them to the
// lessee columns before. Lien1Code is read but not cleared, and Owner1Type is left to the caller.
void LeasingCompanyOfLien1(TRow& row)
{
    // S13d: the leasing company becomes the owner.
    row.Copy("Lien1Code", "Owner1DL");
    row.Copy("Lien1Name", "Owner1LastName");
    row.Clear("Owner1FirstName");
    row.Clear("Owner1MiddleName");
    row.Copy("Lien1Addr1", "OwnerAddr1");
    row.Copy("Lien1City", "OwnerCity");
    row.Copy("Lien1State", "OwnerState");
    row.Copy("Lien1Zip", "OwnerZip");
    // S13e
    for (const char* column : {"Lien1Name", "Lien1Addr1", "Lien1City", "Lien1State", "Lien1Zip", "Owner1DOB"})
        row.Clear(column);
}

// Shifts the parties by one place: the person's data goes from the owner to the lessee columns,
// then the Lien1 data goes into the owner columns. The second shift destroys the source of the
// first, so it comes last.
void LeaseDeal(TRow& row, const TMappingSteps& steps)
{
    // S13a
    if (row.Str("TaxExemptCode").isEmpty())
        row.Set("TaxExemptCode", QStringLiteral("L"));
    if (steps.leaseClearsPrices) {
        row.Clear("VehSalesPrice");
        row.Clear("TradeInAmt");
    }
    // S13b
    if (steps.lesseeTypeFromOwner)
        row.Copy("Owner1Type", "Lessee1Type");
    // Must follow the copy to Lessee1Type, because it overwrites Owner1Type. This function runs
    // only when FlagField1 is "L", so the owner type becomes "L".
    row.Copy("FlagField1", "Owner1Type");
    row.Copy("OwnerAddr1", "LesseeAddr1");
    row.Copy("OwnerCity", "LesseeCity");
    row.Copy("OwnerState", "LesseeState");
    row.Copy("OwnerZip", "LesseeZip");
    // S13c
    const QString role = row.Str("FlagField2");
    // The second person is the lessee here, and Owner2Type (set to "I" by S7 when a last name was
    // given) replaces the type just taken from Owner1Type. The first person's name is not kept,
    // since the leasing company takes its columns.
    if (role == QLatin1String("C")) {
        row.Copy("Owner2Type", "Lessee1Type");
        row.Move("Owner2LastName", "Lessee1LastName");
        row.Move("Owner2FirstName", "Lessee1FirstName");
        row.Move("Owner2MiddleName", "Lessee1MiddleName");
        // The test reads Owner2DOBCalc as a date, while the text copied is that of Owner2DOB.
        // Without a real date, both Lessee1DOB and Owner2DOB stay as they were.
        if (row.HasDate("Owner2DOBCalc")) {
            row.Copy("Owner2DOB", "Lessee1DOB");
            row.Clear("Owner2DOB");
        }
        row.Copy("Owner2DL", "Lessee1DL");
        row.Copy("MotorHomeBody", "VehStockNbr");
        for (const char* column : {"MotorHomeBody", "Owner2DL", "VehGarCounty", "Owner2Type"})
            row.Clear(column);
    } else if (role.isEmpty() || role == QLatin1String("T") || role == QLatin1String("B")) {
        // Copied and not moved, since LeasingCompanyOfLien1 overwrites or clears these owner
        // columns next. The second owner's columns stay filled in this branch, for "B" too. A
        // FlagField2 outside both branches fills no lessee name.
        row.Copy("Owner1LastName", "Lessee1LastName");
        row.Copy("Owner1FirstName", "Lessee1FirstName");
        row.Copy("Owner1MiddleName", "Lessee1MiddleName");
        if (row.HasDate("Owner1DOBCalc"))
            row.Copy("Owner1DOB", "Lessee1DOB");
        row.Copy("Owner1DL", "Lessee1DL");
    }
    LeasingCompanyOfLien1(row);
}

} // namespace

// The cache is keyed by the address of the name, not by its characters. A name passed from a
// second address costs one more lookup, and the pointer must stay valid while the cache is used,
// as a string literal's does.
db::Field* TMappingFields::Get(db::DataSet& row, const char* column)
{
    // Only the dataset's address is compared, so the same object opened again is not noticed and
    // the old field pointers would be returned.
    if (m_for != &row) {
        m_fields.clear();
        m_for = &row;
    }
    // The new entry starts as null, and the reference lets the lookup below fill it in place.
    db::Field*& field = m_fields[column];
    if (!field)
        field = row.FieldByName(QLatin1String(column));
    return field;
}

void MapStagedDeal(db::DataSet& ds, const TMappingSteps& steps, const TMappingInputs& inputs, TMappingFields* fields)
{
    TRow row(ds, fields);
    row.Set("DMSCode", DMSCodeFor(inputs.dmsCode));                   // S1
    row.Set("DlrNo", inputs.dealerNumber);                            // S2
    if (steps.ownerType)                                              // S3
        row.Set("Owner1Type", QStringLiteral("I"));
    if (steps.firstWordOwner1)                                        // S4
        row.FirstWord("Owner1FirstName");
    // "U" in StrField4 and "1234" in VehStockNbr give "U1234".
    row.Set("VehStockNbr", row.Str("StrField4") + row.Str("VehStockNbr")); // S5
    row.Clear("StrField4");
    if (!row.Str("StrField1").isEmpty())                              // S6
        row.Set("Owner1LastName", row.Str("Owner1LastName") + QLatin1Char(' ') + row.Str("StrField1"));
    row.Clear("StrField1");
    if (!row.Str("Owner2LastName").isEmpty())                         // S7
        row.Set("Owner2Type", QStringLiteral("I"));
    if (steps.companyBuyer && !row.Str("StrField2").isEmpty()) {      // S8
        // Comes after S3 and S6: the company name replaces the whole last name, with what S6
        // appended, and "C" replaces the "I" of S3. Owner1FirstName is not touched.
        row.Copy("StrField2", "Owner1LastName");
        row.Set("Owner1Type", QStringLiteral("C"));
        row.Clear("StrField2");
    }
    if (steps.firstWordOwner2)                                        // S9
        row.FirstWord("Owner2FirstName");
    row.Set("MotorHomeBody", row.Str("StrField5") + row.Str("MotorHomeBody")); // S10
    row.Clear("StrField5");
    if (steps.version != TMappingSteps::Version::Unused) {            // S11
        // Version 1 clears for both ClearOrSum and ClearOnly, and takes the purchase date and the
        // gross weight along with the prices.
        if (inputs.importVersion == 1) {
            for (const char* column : {"VehPurchaseDate", "VehSalesPrice", "TradeInAmt", "VehGrossWeight"})
                row.Clear(column);
        } else if (steps.version == TMappingSteps::Version::ClearOrSum) {
            // A price of 20000.00 and a trade-in of 1500.00 give 21500.00, while TradeInAmt keeps
            // its 1500.00. A second run on the same row would add the trade-in again.
            row.Field("VehSalesPrice")
                ->SetAsCurrency(row.Field("VehSalesPrice")->AsCurrency() + row.Field("TradeInAmt")->AsCurrency());
        }
    }
    const bool lease = row.Str("FlagField1") == QLatin1String("L");
    if (!lease && steps.secondOwner)                                  // S12
        NonLeaseSecondOwner(row);
    if (lease)                                                        // S13
        LeaseDeal(row, steps);
}

// Works without a field cache, so each column is looked up by name at each use.
void LeasingCompanyFromLien1(db::DataSet& row)
{
    TRow steps(row, nullptr);
    LeasingCompanyOfLien1(steps);
}

} // namespace kelbplugin
