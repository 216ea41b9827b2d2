#pragma once
// Where the program finds the services of the subsystems above the core. Each service is
// an interface of its own; the program installs the real implementation at start-up
// (tests install fakes). Until one is installed, a stand-in answers: it does the least
// the callers rely on (see the StandIn* classes) and is replaced by the subsystem's own
// implementation when that subsystem exists.
//
// Installed services are not owned; installing nullptr puts the stand-in back.

#include <QString>
#include <functional>

class IAccountingServices;
class ICredentialCache;
class IHostServices;
class IInquiryServices;
class IInventoryServices;
class IMaintenanceServices;
class IReportServices;
class IVinServices;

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

// True when a real implementation is installed (menu entries whose work only a real
// implementation does stay disabled while the stand-in answers).
bool HasInstalledMaintenanceServices();

// The credential-cache calls of the logon, in the order the host services take them.
bool UpdateCachedCredentials(ICredentialCache& cache, const QString& applicationId, const QString& userId,
                             const QString& stateCode, const QString& companyCode, const QString& reserved1,
                             int reserved2, const QString& reserved3, const QString& password,
                             const QString& registryKey);
void RefreshServiceTicket(ICredentialCache& cache, bool force, QString& ticket);

// Back to the stand-ins, each in its start-up state, and the inquiry records emptied
// (tests).
void ResetServices();
