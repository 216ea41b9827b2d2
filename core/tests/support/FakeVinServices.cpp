#include "FakeVinServices.h"

#include "services/VinSelfDecoder.h"
#include "session/Clock.h"

bool FakeVinServices::DecodeVin(const QString& vin)
{
    return DecodeVinItself(vin, Clock::Today().year(), m_values);
}

QString FakeVinServices::GetVinValue(const QString& name) const
{
    // Names are found as a name=value list finds them: without regard to case.
    for (const auto& [valueName, value] : m_values) {
        if (valueName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QString();
}

QString FakeVinServices::PoweredByText() const
{
    return QStringLiteral("VIN Explosion powered by Polk");
}
