#include "HostServicesWiring.h"

#include "HostTickets.h"
#include "Sentrum.h"
#include "TCacheValues.h"
#include "services/Services.h"

#include <QCoreApplication>

void InstallHostServicesModule()
{
    // A fresh cache: nothing of an earlier wiring's logon stays.
    FreeCacheValues();
    InstallCredentialCache(&CacheValuesInstance());
    InstallTicketCalls(hostservices::GetHostTicket, hostservices::TEFormLink::OpenForm);
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, [] { RemoveHostServicesModule(); });
}

void RemoveHostServicesModule()
{
    InstallCredentialCache(nullptr);
    InstallTicketCalls(nullptr, nullptr);
    FreeCacheValues();
    sentrum::Reset();
}
