/*
 * Keeps the program's registry of services, through which callers reach an implementation without
 * knowing its class. One file-wide Wiring object holds a pointer per service; the Install
 * functions set the pointers and the accessors return references through them, or throw
 * EMissingWiring while none is set. Installation therefore has to come before first use, and
 * RequireWiredServices can confirm that in one step. Ticket and eForms calls may be routed to
 * separately installed functions instead of the inquiry services. ResetServices empties the
 * registry again.
 */
#include "Services.h"

#include "IAccountingServices.h"
#include "ICredentialCache.h"
#include "IHostServices.h"
#include "IInquiryServices.h"
#include "IInventoryServices.h"
#include "IMaintenanceServices.h"
#include "IReportServices.h"
#include "ITableRepair.h"
#include "IVinServices.h"
#include "session/SessionState.h"

namespace {

// One place per service: the installed one, or none.
template <typename Interface>
struct Slot {
    // Only the pointer is kept, so the name must outlive the slot; the string literals used in
    // Wiring do.
    const char* name;
    // Not owned: whoever installs a service must keep it alive until it is replaced or the
    // registry is reset. Installing null empties the slot.
    Interface* installed = nullptr;

    Interface& Get() const
    {
        if (!installed)
            throw EMissingWiring(std::string("The program has no ") + name + " wired in");
        return *installed;
    }
};

// What the program wired in.
struct Wiring {
    Slot<IHostServices> host{"host services"};
    Slot<ICredentialCache> cache{"credential cache"};
    Slot<IVinServices> vin{"VIN services"};
    Slot<IInquiryServices> inquiry{"inquiry services"};
    Slot<IInventoryServices> inventory{"inventory services"};
    Slot<IReportServices> report{"report services"};
    Slot<IAccountingServices> accounting{"accounting services"};
    Slot<IMaintenanceServices> maintenance{"maintenance services"};
    Slot<IRegistrationFamilies> families{"registration families"};
    Slot<IRegtTransmitServices> transmit{"transmission services"};
    // The last three members are function objects rather than slots. An empty one counts as not
    // installed.
    TableRepairFactory tableRepair;
    HostTicketCall ticketCall;
    EFormCall eFormCall;
};

Wiring wiring;

} // namespace

IHostServices& HostServices() { return wiring.host.Get(); }
void InstallHostServices(IHostServices* services) { wiring.host.installed = services; }

ICredentialCache& CacheValues() { return wiring.cache.Get(); }
void InstallCredentialCache(ICredentialCache* cache) { wiring.cache.installed = cache; }

IVinServices& VinServices() { return wiring.vin.Get(); }
void InstallVinServices(IVinServices* services) { wiring.vin.installed = services; }

IInquiryServices& InquiryServices() { return wiring.inquiry.Get(); }
void InstallInquiryServices(IInquiryServices* services) { wiring.inquiry.installed = services; }

QString GetHostTicket(const QString& kelbCode, const QString& service)
{
    // An installed ticket call takes precedence, and InquiryServices() is evaluated only without
    // one. Tickets can thus be fetched while no inquiry services are wired in; with neither,
    // EMissingWiring is thrown.
    return wiring.ticketCall ? wiring.ticketCall(kelbCode, service) : InquiryServices().GetHostTicket(kelbCode, service);
}

void TEFormLink::OpenForm(const QString& ticket, const QString& controlNumber)
{
    if (wiring.eFormCall)
        wiring.eFormCall(ticket, controlNumber);
    else
        InquiryServices().OpenEForm(ticket, controlNumber);
}

void InstallTicketCalls(HostTicketCall ticket, EFormCall eForm)
{
    // Both calls are replaced together. Passing an empty function for either sends that call back
    // to the inquiry services.
    wiring.ticketCall = std::move(ticket);
    wiring.eFormCall = std::move(eForm);
}

IInventoryServices& InventoryServices() { return wiring.inventory.Get(); }
void InstallInventoryServices(IInventoryServices* services) { wiring.inventory.installed = services; }

IReportServices& ReportServices() { return wiring.report.Get(); }
void InstallReportServices(IReportServices* services) { wiring.report.installed = services; }

IAccountingServices& AccountingServices() { return wiring.accounting.Get(); }
void InstallAccountingServices(IAccountingServices* services) { wiring.accounting.installed = services; }

IMaintenanceServices& MaintenanceServices() { return wiring.maintenance.Get(); }
void InstallMaintenanceServices(IMaintenanceServices* services) { wiring.maintenance.installed = services; }
IRegistrationFamilies& RegistrationFamilies() { return wiring.families.Get(); }
void InstallRegistrationFamilies(IRegistrationFamilies* families) { wiring.families.installed = families; }

IRegtTransmitServices& RegtTransmitServices() { return wiring.transmit.Get(); }
void InstallRegtTransmitServices(IRegtTransmitServices* services) { wiring.transmit.installed = services; }

// Lets a caller ask first, where MaintenanceServices() would throw.
bool HasInstalledMaintenanceServices() { return wiring.maintenance.installed != nullptr; }

void InstallTableRepairFactory(TableRepairFactory factory) { wiring.tableRepair = std::move(factory); }

std::unique_ptr<ITableRepair> CreateInstalledTableRepair()
{
    // Calling an empty std::function would raise std::bad_function_call, so the check turns that
    // into the same exception the slots throw. The caller owns the component returned.
    if (!wiring.tableRepair)
        throw EMissingWiring("The program has no table repair wired in");
    return wiring.tableRepair();
}

QStringList MissingServices()
{
    QStringList missing;
    // A generic lambda, because each Slot<Interface> is a type of its own. A service added to
    // Wiring must also be added to the calls below, or its absence goes unreported.
    const auto check = [&missing](const auto& slot) {
        if (!slot.installed)
            missing << QString::fromLatin1(slot.name);
    };
    check(wiring.host);
    check(wiring.cache);
    check(wiring.vin);
    check(wiring.inquiry);
    check(wiring.inventory);
    check(wiring.report);
    check(wiring.accounting);
    check(wiring.maintenance);
    check(wiring.families);
    check(wiring.transmit);
    // The factory has no slot and is tested by itself. The ticket and eForms calls are not listed,
    // since they fall back to the inquiry services.
    if (!wiring.tableRepair)
        missing << QStringLiteral("table repair");
    return missing;
}

void RequireWiredServices()
{
    // All gaps are gathered before throwing, so one message names them together, for example "host
    // services, table repair".
    const QStringList missing = MissingServices();
    if (!missing.isEmpty())
        throw EMissingWiring("The program has these services not wired in: " + missing.join(QStringLiteral(", ")).toStdString());
}

bool UpdateCachedCredentials(ICredentialCache& cache, const QString& applicationId, const QString& userId,
                             const QString& stateCode, const QString& companyCode, const QString& reserved1,
                             int reserved2, const QString& reserved3, const QString& password,
                             const QString& registryKey)
{
    // Works on the cache passed in, which need not be the one installed.
    return cache.UpdateCachedCredentials(applicationId, userId, stateCode, companyCode, reserved1, reserved2,
                                         reserved3, password, registryKey);
}

void RefreshServiceTicket(ICredentialCache& cache, bool force, QString& ticket)
{
    cache.RefreshServiceTicket(force, ticket);
}

void ResetServices()
{
    // A fresh Wiring gets its slot names back from the member initializers, with null pointers and
    // empty functions. The service objects themselves are not deleted; that stays with their
    // owners.
    wiring = Wiring();
    // The current session's inquiry records with them (there are none without a context).
    if (TSessionState* session = CurrentSession()) {
        session->inquiry.vehicleAnswer.Clear();
        session->inquiry.nameSearch.Clear();
    }
}
