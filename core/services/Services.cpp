#include "Services.h"

#include "IAccountingServices.h"
#include "ICredentialCache.h"
#include "IHostServices.h"
#include "IInquiryServices.h"
#include "IInventoryServices.h"
#include "IMaintenanceServices.h"
#include "IReportServices.h"
#include "IVinServices.h"
#include "StandInAccountingServices.h"
#include "StandInCredentialCache.h"
#include "StandInHostServices.h"
#include "StandInInquiryServices.h"
#include "StandInInventoryServices.h"
#include "StandInMaintenanceServices.h"
#include "StandInReportServices.h"
#include "StandInVinServices.h"

#include <memory>

namespace {

// One slot per service: the stand-in, made on first use, and the installed service.
template <typename Interface, typename StandIn>
struct Slot {
    std::unique_ptr<StandIn> standIn;
    Interface* installed = nullptr;

    Interface& Get()
    {
        if (installed)
            return *installed;
        if (!standIn)
            standIn = std::make_unique<StandIn>();
        return *standIn;
    }
    void Reset()
    {
        installed = nullptr;
        standIn.reset();
    }
};

Slot<IHostServices, StandInHostServices> hostSlot;
Slot<ICredentialCache, StandInCredentialCache> cacheSlot;
Slot<IVinServices, StandInVinServices> vinSlot;
Slot<IInquiryServices, StandInInquiryServices> inquirySlot;
Slot<IInventoryServices, StandInInventoryServices> inventorySlot;
Slot<IReportServices, StandInReportServices> reportSlot;
Slot<IAccountingServices, StandInAccountingServices> accountingSlot;
Slot<IMaintenanceServices, StandInMaintenanceServices> maintenanceSlot;

} // namespace

IHostServices& HostServices() { return hostSlot.Get(); }
void InstallHostServices(IHostServices* services) { hostSlot.installed = services; }

ICredentialCache& CacheValues() { return cacheSlot.Get(); }
void InstallCredentialCache(ICredentialCache* cache) { cacheSlot.installed = cache; }

IVinServices& VinServices() { return vinSlot.Get(); }
void InstallVinServices(IVinServices* services) { vinSlot.installed = services; }

IInquiryServices& InquiryServices() { return inquirySlot.Get(); }
void InstallInquiryServices(IInquiryServices* services) { inquirySlot.installed = services; }

namespace {

HostTicketCall installedTicketCall;
EFormCall installedEFormCall;

} // namespace

QString GetHostTicket(const QString& kelbCode, const QString& service)
{
    return installedTicketCall ? installedTicketCall(kelbCode, service)
                               : InquiryServices().GetHostTicket(kelbCode, service);
}

void TEFormLink::OpenForm(const QString& ticket, const QString& controlNumber)
{
    if (installedEFormCall)
        installedEFormCall(ticket, controlNumber);
    else
        InquiryServices().OpenEForm(ticket, controlNumber);
}

void InstallTicketCalls(HostTicketCall ticket, EFormCall eForm)
{
    installedTicketCall = std::move(ticket);
    installedEFormCall = std::move(eForm);
}

IInventoryServices& InventoryServices() { return inventorySlot.Get(); }
void InstallInventoryServices(IInventoryServices* services) { inventorySlot.installed = services; }

IReportServices& ReportServices() { return reportSlot.Get(); }
void InstallReportServices(IReportServices* services) { reportSlot.installed = services; }

IAccountingServices& AccountingServices() { return accountingSlot.Get(); }
void InstallAccountingServices(IAccountingServices* services) { accountingSlot.installed = services; }

IMaintenanceServices& MaintenanceServices() { return maintenanceSlot.Get(); }
void InstallMaintenanceServices(IMaintenanceServices* services) { maintenanceSlot.installed = services; }
bool HasInstalledMaintenanceServices() { return maintenanceSlot.installed != nullptr; }

bool UpdateCachedCredentials(ICredentialCache& cache, const QString& applicationId, const QString& userId,
                             const QString& stateCode, const QString& companyCode, const QString& reserved1,
                             int reserved2, const QString& reserved3, const QString& password,
                             const QString& registryKey)
{
    return cache.UpdateCachedCredentials(applicationId, userId, stateCode, companyCode, reserved1, reserved2,
                                         reserved3, password, registryKey);
}

void RefreshServiceTicket(ICredentialCache& cache, bool force, QString& ticket)
{
    cache.RefreshServiceTicket(force, ticket);
}

void ResetServices()
{
    hostSlot.Reset();
    cacheSlot.Reset();
    InstallTicketCalls(nullptr, nullptr);
    vinSlot.Reset();
    inquirySlot.Reset();
    VehicleInquiryAnswer.Clear();
    NameSearchRecord.Clear();
    inventorySlot.Reset();
    reportSlot.Reset();
    accountingSlot.Reset();
    maintenanceSlot.Reset();
}
