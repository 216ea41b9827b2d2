// MA_PJQ: the Pjq exports (DMSCode from PJQ). Used vehicles by default, dates written
// year-month-day; non-lease deals keep their second owner as it came.

#include "Descramblers.h"
#include "PluginProfile.h"
#include "ValueConversions.h"
#include "db/DataSet.h"
#include "db/Field.h"

namespace kelbplugin {

namespace {

void SetPjqDefaults(db::DataSet& row)
{
    SetSharedDefaults(row);
    row.FieldByName(QStringLiteral("VehNewUsed"))->SetAsString(QStringLiteral("U"));
}

QString ConvertPjqValue(const QString& value, QChar letter)
{
    if (letter == QLatin1Char('D'))
        return ConvertDashedDate(value);
    return ConvertValue(value, letter);
}

} // namespace

const TPluginProfile& PluginProfile()
{
    static const TPluginProfile profile = [] {
        TPluginProfile p;
        p.fileCode = QStringLiteral("Pjq");
        p.dmsCode = QStringLiteral("PJQ");
        p.steps.companyBuyer = false;
        p.steps.secondOwner = false;
        p.descramble = DescrambleHeaderKey;
        p.keyBlockSize = HeaderKeySize;
        p.setDefaults = SetPjqDefaults;
        p.convert = ConvertPjqValue;
        return p;
    }();
    return profile;
}

} // namespace kelbplugin
