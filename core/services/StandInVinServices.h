#pragma once
// Stand-in of the VIN decoding until it exists: there is no decoding object to create.

#include "IVinServices.h"

class StandInVinServices final : public IVinServices {
public:
    void CreateVinExplosion() override {}
};
