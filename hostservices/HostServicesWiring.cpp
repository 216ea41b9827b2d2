#include "HostServicesWiring.h"

#include "Sentrum.h"
#include "TCacheValues.h"
#include "services/Services.h"

#include <QCoreApplication>

void InstallHostServicesModule()
{
    // A fresh cache: nothing of an earlier wiring's logon stays.
    FreeCacheValues();
    InstallCredentialCache(&CacheValuesInstance());
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, [] { RemoveHostServicesModule(); });
}

void RemoveHostServicesModule()
{
    InstallCredentialCache(nullptr);
    FreeCacheValues();
    sentrum::Reset();
}
