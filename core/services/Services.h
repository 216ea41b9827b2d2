#pragma once
// Where the program finds the services of the subsystems above the core. Each service is
// an interface of its own; the program installs the real implementation at start-up
// (tests install fakes). A service asked for before it is installed is a wiring fault:
// the call throws EMissingWiring, and the start-up refuses to go on while any service is
// missing (RequireWiredServices).
//
// Installed services are not owned; installing nullptr removes one.

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class IAccountingServices;
class ICredentialCache;
class IHostServices;
class IInquiryServices;
class IInventoryServices;
class IMaintenanceServices;
class IRegistrationFamilies;
class IRegtTransmitServices;
class IReportServices;
class IVinServices;

// A service was asked for that the program has not wired in.
class EMissingWiring : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

IHostServices& HostServices();
void InstallHostServices(IHostServices* services);

// The one credential cache (the original's CacheValues).
ICredentialCache& CacheValues();
void InstallCredentialCache(ICredentialCache* cache);

IVinServices& VinServices();
void InstallVinServices(IVinServices* services);

// The host inquiries (the original's dmKelbData, inquiry windows and name inquiry).
IInquiryServices& InquiryServices();
void InstallInquiryServices(IInquiryServices* services);

// The eForms buttons' calls, in the names the dialogs use: the ticket of a host service
// for the company's KELBCode, and the eForms page of a ticket and a control number.
QString GetHostTicket(const QString& kelbCode, const QString& service);
class TEFormLink {
public:
    static void OpenForm(const QString& ticket, const QString& controlNumber);
};
// The host services' answers to those two calls; until they are installed (or after
// nullptr), the inquiry services answer.
using HostTicketCall = std::function<QString(const QString& kelbCode, const QString& service)>;
using EFormCall = std::function<void(const QString& ticket, const QString& controlNumber)>;
void InstallTicketCalls(HostTicketCall ticket, EFormCall eForm);

IInventoryServices& InventoryServices();
void InstallInventoryServices(IInventoryServices* services);

IReportServices& ReportServices();
void InstallReportServices(IReportServices* services);

// The accounting data module (the original's dmdAI).
IAccountingServices& AccountingServices();
void InstallAccountingServices(IAccountingServices* services);

IMaintenanceServices& MaintenanceServices();
void InstallMaintenanceServices(IMaintenanceServices* services);

// What the transaction list reaches in the other transaction families, the deal import
// and the list's printing (IRegistrationFamilies.h).
IRegistrationFamilies& RegistrationFamilies();
void InstallRegistrationFamilies(IRegistrationFamilies* families);

// What a registration transmission asks of the printing, the deal write-back and the
// message panel (IRegtTransmitServices.h).
IRegtTransmitServices& RegtTransmitServices();
void InstallRegtTransmitServices(IRegtTransmitServices* services);

// True when maintenance services are installed (the menu entries whose work they do stay
// disabled otherwise).
bool HasInstalledMaintenanceServices();

// The names of the services not installed yet, in the order above; empty when every one is.
QStringList MissingServices();
// Throws EMissingWiring naming every service not installed.
void RequireWiredServices();

// The credential-cache calls of the logon, in the order the host services take them.
bool UpdateCachedCredentials(ICredentialCache& cache, const QString& applicationId, const QString& userId,
                             const QString& stateCode, const QString& companyCode, const QString& reserved1,
                             int reserved2, const QString& reserved3, const QString& password,
                             const QString& registryKey);
void RefreshServiceTicket(ICredentialCache& cache, bool force, QString& ticket);

// Every service removed and the current session's inquiry records emptied (tests).
void ResetServices();
