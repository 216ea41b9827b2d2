#include "StandInVinServices.h"

#include "VinSelfDecoder.h"
#include "session/Clock.h"

bool StandInVinServices::DecodeVin(const QString& vin)
{
    return DecodeVinItself(vin, Clock::Today().year(), m_values);
}

QString StandInVinServices::GetVinValue(const QString& name) const
{
    // Names are found as a name=value list finds them: without regard to case.
    for (const auto& [valueName, value] : m_values) {
        if (valueName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QString();
}

QString StandInVinServices::PoweredByText() const
{
    return QStringLiteral("VIN Explosion powered by Polk");
}
