#pragma once
// A VIN decoder for tests that knows a few VINs by heart: a known VIN decodes to its
// values, any other is not decoded and leaves no values. Install it with
// InstallVinServices.

#include "services/IVinServices.h"

#include <QHash>
#include <QString>
#include <QStringList>

class KnownVins : public IVinServices {
public:
    // The values of each known VIN, by name ("Type", "Make", "Year", "Price" ...).
    QHash<QString, QHash<QString, QString>> known;
    // The values of the last decode (a test may set them to stand for one).
    QHash<QString, QString> last;
    // Every VIN given to DecodeVin, in order.
    QStringList decoded;
    QString poweredBy = QStringLiteral("VIN Explosion powered by Polk");

    void CreateVinExplosion() override {}
    bool DecodeVin(const QString& vin) override
    {
        decoded << vin;
        last = known.value(vin);
        return known.contains(vin);
    }
    QString GetVinValue(const QString& name) const override { return last.value(name); }
    QString PoweredByText() const override { return poweredBy; }
};
