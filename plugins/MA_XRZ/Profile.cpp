// MA_XRZ: the XRZ exports. The licence state and number of each person arrive in two
// scratch columns and are joined into the identity carriers.

#include "OwnMappings.h"
#include "PluginProfile.h"
#include "ValueConversions.h"
#include "db/DataSet.h"

namespace kelbplugin {

namespace {

QString ConvertXrzValue(const QString& value, QChar letter)
{
    if (letter == u'A')
        return ConvertAmountNoPoint(value);
    return ConvertValue(value, letter);
}

void MapXrzDeal(db::DataSet& row, const TMappingInputs& inputs)
{
    Set(row, "DMSCode", QStringLiteral("XRZC"));
    Set(row, "DlrNo", inputs.dealerNumber);
    Set(row, "VehStockNbr", Str(row, "StrField1") + Str(row, "StrField2"));
    Set(row, "MotorHomeBody", Str(row, "StrField3") + Str(row, "StrField4"));
    Clear(row, {"StrField1", "StrField2", "StrField3", "StrField4"});
    if (Str(row, "Owner1Type") == QLatin1String("L") && Str(row, "TaxExemptCode").isEmpty())
        Set(row, "TaxExemptCode", QStringLiteral("L"));
}

} // namespace

const TPluginProfile& PluginProfile()
{
    static const TPluginProfile profile = OwnMappingProfile(QStringLiteral("XRZ"), MapXrzDeal, ConvertXrzValue);
    return profile;
}

} // namespace kelbplugin
