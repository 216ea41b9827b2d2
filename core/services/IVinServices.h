#pragma once
// What the program uses of the VIN decoding at logon.

class IVinServices {
public:
    virtual ~IVinServices() = default;

    // (Re)creates the VIN decoding object; called after each accepted logon.
    virtual void CreateVinExplosion() = 0;
};
