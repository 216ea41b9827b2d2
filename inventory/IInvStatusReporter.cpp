/*
 * Keeps the single reporter pointer in a function-local static, null at first; each install
 * replaces the previous one.
 */
#include "IInvStatusReporter.h"

namespace {

IInvStatusReporter*& Installed()
{
    static IInvStatusReporter* reporter = nullptr;
    return reporter;
}

} // namespace

IInvStatusReporter* InvStatusReporter()
{
    return Installed();
}

void InstallInvStatusReporter(IInvStatusReporter* reporter)
{
    Installed() = reporter;
}
