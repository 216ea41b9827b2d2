// MA_VQX: the VQX exports. The fuel letter (chosen as the value is stored), the transaction type from two flags, the
// phone types from flag columns, and for a company or leasing-company buyer the name,
// phone and both addresses from scratch columns.

#include "OwnMappings.h"
#include "PluginProfile.h"
#include "ValueConversions.h"
#include "db/DataSet.h"
#include "records/RegtCodes.h"

namespace kelbplugin {

namespace {

// The fuel arrives as a word, and its column holds one letter: the letter is chosen
// here, before the word is stored ("HYBRID" is "B", any other word its first letter).
QString ConvertVqxValue(const QString& value, QChar letter, const QString& column)
{
    if (letter == u'A')
        return ConvertAmountNoPoint(value);
    const QString converted = ConvertValue(value, letter);
    if (!converted.isEmpty() && column.compare(QLatin1String("VehFuelType"), Qt::CaseInsensitive) == 0)
        return converted == QLatin1String("HYBRID") ? QStringLiteral("B") : converted.left(1);
    return converted;
}

// "CELL", "HOM" or "BSN" by the first of the three flags that holds "X"; else unchanged.
void PhoneType(db::DataSet& row, const char* column, const char* cell, const char* home, const char* business)
{
    const QLatin1String x("X");
    if (Str(row, cell) == x)
        Set(row, column, QStringLiteral("CELL"));
    else if (Str(row, home) == x)
        Set(row, column, QStringLiteral("HOM"));
    else if (Str(row, business) == x)
        Set(row, column, QStringLiteral("BSN"));
}

void MapVqxDeal(db::DataSet& row, const TMappingInputs& inputs)
{
    Set(row, "DMSCode", QStringLiteral("VQXC"));
    Set(row, "DlrNo", inputs.dealerNumber);
    if (Str(row, "FlagField1") == QLatin1String("X"))
        Set(row, "TransType", QString(RegtTransType::NewIssue));
    else if (Str(row, "FlagField2") == QLatin1String("X"))
        Set(row, "TransType", QString(RegtTransType::Transfer));

    const QString ownerType = Str(row, "Owner1Type");
    if (ownerType == QLatin1String("C") || ownerType == QLatin1String("L")) {
        CopyColumns(row, {"StrField1", "StrField2", "StrField3", "StrField4", "StrField5", "StrField6"},
                    {"Owner1LastName", "Owner1Phone", "DwellAddr1", "DwellCity", "DwellState", "DwellZip"});
        CopyColumns(row, {"StrField7", "StrField8", "StrField9", "StrField10"},
                    {"OwnerAddr1", "OwnerCity", "OwnerState", "OwnerZip"});
        PhoneType(row, "Owner1PhoneType", "FlagField9", "FlagField10", "FlagField11");
    } else {
        PhoneType(row, "Owner1PhoneType", "FlagField3", "FlagField4", "FlagField5");
    }
    PhoneType(row, "Owner2PhoneType", "FlagField6", "FlagField7", "FlagField8");
    if (Str(row, "Lessee1Type") == QLatin1String("C")) {
        Set(row, "Lessee1LastName", Str(row, "Lessee1FirstName"));
        Set(row, "Lessee1FID", Str(row, "Lessee1DL"));
        Clear(row, {"Lessee1FirstName", "Lessee1DL"});
    }
}

} // namespace

const TPluginProfile& PluginProfile()
{
    static const TPluginProfile profile = OwnMappingProfile(QStringLiteral("VQX"), MapVqxDeal, ConvertVqxValue);
    return profile;
}

} // namespace kelbplugin
