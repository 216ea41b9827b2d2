#pragma once
// The name of the registration module, for the headers that only declare its class.

#include "session/AppContext.h"

class TdmPELLOXRegt;

// The registration module of the current context (null when none holds it).
inline constexpr SubsystemModule<TdmPELLOXRegt> dmPELLOXRegt{};
