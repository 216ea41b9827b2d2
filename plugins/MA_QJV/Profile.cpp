// MA_QJV: the QJV exports, scrambled with the fixed 17-byte key. Its own defaults (only
// where the row has no value yet) and amounts; no owner type, first-word or company
// buyer steps; ImportVersion 1 clears the prices; a lease keeps the lessee type the file
// gave.

#include "Descramblers.h"
#include "PluginProfile.h"
#include "ValueConversions.h"
#include "db/DataSet.h"
#include "db/Field.h"

namespace kelbplugin {

namespace {

void SetQjvDefaults(db::DataSet& row)
{
    static const std::pair<const char*, const char*> defaults[] = {
        {"VehUsedCond", "M"}, {"VehOdometerStatus", "0"}, {"VehClass", "00"}, {"VehFuelType", "G"},
        {"TradeInTitle", "Y"},
    };
    for (const auto& [column, value] : defaults) {
        db::Field* field = row.FieldByName(QLatin1String(column));
        if (field->AsString().isEmpty())
            field->SetAsString(QLatin1String(value));
    }
}

QString ConvertQjvValue(const QString& value, QChar letter)
{
    if (letter == QLatin1Char('A'))
        return ConvertAmountNoPoint(value);
    return ConvertValue(value, letter);
}

} // namespace

const TPluginProfile& PluginProfile()
{
    static const TPluginProfile profile = [] {
        TPluginProfile p;
        p.fileCode = QStringLiteral("QJV");
        p.dmsCode = QStringLiteral("QJV");
        p.steps.ownerType = false;
        p.steps.firstWordOwner1 = false;
        p.steps.companyBuyer = false;
        p.steps.firstWordOwner2 = false;
        p.steps.version = TMappingSteps::Version::ClearOnly;
        p.steps.leaseClearsPrices = true;
        p.steps.lesseeTypeFromOwner = false;
        p.descramble = XorFixedKey;
        p.setDefaults = SetQjvDefaults;
        p.convert = ConvertQjvValue;
        return p;
    }();
    return profile;
}

} // namespace kelbplugin
