#pragma once
// The name of the inventory module, for the headers that only declare its class.

#include "session/AppContext.h"

class TdmPELLOXInv;

// The inventory module of the current context (null when none holds it).
inline constexpr SubsystemModule<TdmPELLOXInv> dmPELLOXInv{};
