#pragma once
// What the program uses of the VIN decoding: the logon re-creates the decoding object,
// the entry dialogs decode a typed VIN and read the decoded values by name.

#include <QString>

class IVinServices {
public:
    virtual ~IVinServices() = default;

    // (Re)creates the VIN decoding object; called after each accepted logon.
    virtual void CreateVinExplosion() = 0;

    // Decodes the VIN through the active VIN source; true when it was decoded (nothing is
    // shown either way). The values of the last decode are kept under the names "Type",
    // "Body", "Make", "Year", "FullModel", "Fuel", "Price", "Cylinders", "Doors" and
    // "Wheels"; they are emptied first, so a value the source does not give is absent
    // afterwards. "Year" is four digits, a fuel "F" is given as "C", and "Price" is always
    // present after a decode ("0" when the source gives none or 99999 or more).
    virtual bool DecodeVin(const QString& vin) = 0;
    // One value of the last decode, empty when the name is absent.
    virtual QString GetVinValue(const QString& name) const = 0;
    // "VIN Explosion powered by " and the name of the active VIN source; the entry
    // dialogs show it as the hint of the VIN label.
    virtual QString PoweredByText() const = 0;
};
