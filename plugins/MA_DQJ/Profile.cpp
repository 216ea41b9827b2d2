// MA_DQJ: the DQJ exports. Owner types from the first names, first names cut to their
// first word, identity carriers without state letters; on a lease the buyer becomes the
// lessee and the first lienholder the owner. A lienholder "CASH DEAL" is no lienholder.

#include "OwnMappings.h"
#include "PluginProfile.h"
#include "StagedDealMapping.h"
#include "ValueConversions.h"
#include "db/DataSet.h"

namespace kelbplugin {

namespace {

QString ConvertDqjValue(const QString& value, QChar letter, const QString& column)
{
    if (letter == u'A')
        return ConvertAmountNoPoint(value);
    if (letter == u's' && value == QLatin1String("CASH DEAL")
        && column.compare(QLatin1String("Lien1Name"), Qt::CaseInsensitive) == 0)
        return QString();
    return ConvertValue(value, letter);
}

QString FirstWord(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

void MapDqjDeal(db::DataSet& row, const TMappingInputs& inputs)
{
    Set(row, "DMSCode", QStringLiteral("DQJC"));
    Set(row, "DlrNo", inputs.dealerNumber);
    Set(row, "Owner1Type", Str(row, "Owner1FirstName").isEmpty() ? QStringLiteral("C") : QStringLiteral("I"));
    if (!Str(row, "Owner2LastName").isEmpty())
        Set(row, "Owner2Type", Str(row, "Owner2FirstName").isEmpty() ? QStringLiteral("C") : QStringLiteral("I"));
    Set(row, "Owner1FirstName", FirstWord(Str(row, "Owner1FirstName")));
    Set(row, "Owner2FirstName", FirstWord(Str(row, "Owner2FirstName")));
    Set(row, "VehStockNbr", QStringLiteral("  ") + Str(row, "VehStockNbr"));
    Set(row, "MotorHomeBody", QStringLiteral("  ") + Str(row, "MotorHomeBody"));
    if (Str(row, "FlagField1") == QLatin1String("L")) {
        if (Str(row, "TaxExemptCode").isEmpty())
            Set(row, "TaxExemptCode", QStringLiteral("L"));
        Set(row, "Lessee1Type", Str(row, "Owner1Type"));
        Set(row, "Owner1Type", QStringLiteral("L"));
        CopyColumns(row, {"Owner1LastName", "Owner1FirstName", "Owner1MiddleName", "OwnerAddr1", "OwnerCity",
                          "OwnerState", "OwnerZip", "Owner1DOB", "Owner1DL"},
                    {"Lessee1LastName", "Lessee1FirstName", "Lessee1MiddleName", "LesseeAddr1", "LesseeCity",
                     "LesseeState", "LesseeZip", "Lessee1DOB", "Lessee1DL"});
        LeasingCompanyFromLien1(row);
    }
}

} // namespace

const TPluginProfile& PluginProfile()
{
    static const TPluginProfile profile = OwnMappingProfile(QStringLiteral("DQJ"), MapDqjDeal, ConvertDqjValue);
    return profile;
}

} // namespace kelbplugin
