/*
 * Keeps the numbered text slots of one call behind bounds-checked access and gives each service
 * the single name used in the protocol.
 */
#include "SentrumRequest.h"

namespace sentrum {

QString ServiceName(Service service)
{
    switch (service) {
    case Service::Authentication:
        return QStringLiteral("Authentication");
    case Service::NMVTIS:
        return QStringLiteral("NMVTIS");
    case Service::Vintelligence:
        return QStringLiteral("Vintelligence");
    case Service::JEXPostZnZ:
        return QStringLiteral("JEXPostZnZ");
    case Service::DVXDealImport:
        return QStringLiteral("DVXDealImport");
    case Service::DocImageService:
        return QStringLiteral("DocImageService");
    }
    return QString();
}

Request::Request(Service service, int slotCount) : m_service(service)
{
    // Slot 0 stands for the original's class pointer and is never used.
    for (int i = 0; i < slotCount; ++i)
        m_slots.append(QString());
}

Request::~Request() = default;

QString Request::Slot(int n) const
{
    // A request made with 20 slots serves 1 to 19; slot 0, negative and larger numbers read as an
    // empty string instead of indexing outside the list.
    return n >= 1 && n < m_slots.size() ? m_slots.at(n) : QString();
}

void Request::SetSlot(int n, const QString& value)
{
    if (n >= 1 && n < m_slots.size())
        m_slots[n] = value;
}

} // namespace sentrum
