#pragma once
// One call of a web service as the program and the web-service client share it: the
// request's numbered text slots (the service's inputs, filled by the program, and its
// outputs, written by the client), the succeeded flag and, for the document-image
// service, the operation. Slot numbers are the services' own; README.md lists which
// slot travels under which name.

#include <QString>
#include <QStringList>

namespace sentrum {

enum class Service {
    Authentication,
    NMVTIS,
    Vintelligence,
    JEXPostZnZ,
    DVXDealImport,
    DocImageService,
};

// The service's name: its endpoint and its name in the protocol.
QString ServiceName(Service service);

// Operations of the document-image service.
enum class DocOperation : quint8 {
    Fetch = 0,
    Upload = 2,
    Clear = 3,
};

class Request {
public:
    Request(Service service, int slotCount);
    virtual ~Request();
    Request(const Request&) = default;
    Request& operator=(const Request&) = default;

    Service GetService() const { return m_service; }
    int SlotCount() const { return static_cast<int>(m_slots.size()); }
    // Slot n (from 1); a slot outside the request is empty and cannot be set.
    QString Slot(int n) const;
    void SetSlot(int n, const QString& value);

    bool Succeeded() const { return m_succeeded; }
    void SetSucceeded(bool succeeded) { m_succeeded = succeeded; }
    quint8 Operation() const { return m_operation; }
    void SetOperation(quint8 operation) { m_operation = operation; }

private:
    Service m_service;
    QStringList m_slots;
    bool m_succeeded = false;
    quint8 m_operation = 0;
};

} // namespace sentrum
