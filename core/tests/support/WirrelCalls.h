#pragma once
// The host library calls recorded since the log was last cleared, for tests that link
// the host library.

#include "Wirrel.h"

#include <QStringList>

// Names of the host library calls, in order.
inline QStringList WirrelCallNames()
{
    QStringList names;
    for (const wirrel::WirrelCall& call : wirrel::CallLog())
        names.append(call.name);
    return names;
}
