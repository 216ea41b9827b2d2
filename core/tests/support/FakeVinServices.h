#pragma once
// A test double: the VIN decoding:
// the VIN is decoded from itself (VinSelfDecoder.h: check digit, model year, and the
// maker and vehicle type of common world manufacturer identifiers), which is what the
// decoding library gives of a VIN its model tables do not know. The source therefore
// counts as the library decoder, "Polk". There is no decoding object to create.

#include "services/IVinServices.h"

#include <QList>
#include <QPair>

class FakeVinServices final : public IVinServices {
public:
    void CreateVinExplosion() override {}
    bool DecodeVin(const QString& vin) override;
    QString GetVinValue(const QString& name) const override;
    QString PoweredByText() const override;

private:
    QList<QPair<QString, QString>> m_values;
};
