/*
 * Builds one set of doubles on the heap and registers the address of each member with the matching
 * installer. A function-local static owns the set, because the registered pointers own nothing and
 * must not outlive it.
 */
#include "FakeServices.h"

#include "FakeAccountingServices.h"
#include "FakeCredentialCache.h"
#include "FakeHostServices.h"
#include "FakeInquiryServices.h"
#include "FakeInventoryServices.h"
#include "FakeMaintenanceServices.h"
#include "FakeRegistrationFamilies.h"
#include "FakeReportServices.h"
#include "FakeTableRepair.h"
#include "FakeVinServices.h"
#include "services/Services.h"

#include <memory>

namespace {

struct Fakes {
    FakeHostServices host;
    FakeCredentialCache cache;
    FakeVinServices vin;
    FakeInquiryServices inquiry;
    FakeInventoryServices inventory;
    FakeReportServices report;
    FakeAccountingServices accounting;
    FakeMaintenanceServices maintenance;
    FakeRegistrationFamilies families;
    FakeRegtTransmitServices transmit;
};

std::unique_ptr<Fakes>& Installed()
{
    static std::unique_ptr<Fakes> fakes;
    return fakes;
}

} // namespace

void InstallFakeServices()
{
    auto fakes = std::make_unique<Fakes>();
    InstallHostServices(&fakes->host);
    InstallCredentialCache(&fakes->cache);
    InstallVinServices(&fakes->vin);
    InstallInquiryServices(&fakes->inquiry);
    InstallInventoryServices(&fakes->inventory);
    InstallReportServices(&fakes->report);
    InstallAccountingServices(&fakes->accounting);
    InstallMaintenanceServices(&fakes->maintenance);
    InstallRegistrationFamilies(&fakes->families);
    InstallRegtTransmitServices(&fakes->transmit);
    InstallTableRepairFactory([] { return std::make_unique<FakeTableRepair>(); });
    // Moving the owner leaves the doubles at the same heap addresses, so the pointers registered
    // above stay valid. A previous set is destroyed only here, once its registrations have been
    // replaced.
    Installed() = std::move(fakes);
}

void ResetTestServices()
{
    ResetServices();
    InstallFakeServices();
}
