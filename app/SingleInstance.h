#pragma once
// The single-instance test. The first instance of a station listens on a local socket
// named after the semaphore "PELLOXSem" (with the user, the data root and the station
// machine code, so that every station on one data root, and every data root, has its
// own); a later instance finds it, asks it to come to the front with the message
// "Check for Vozorezodizid ZARN" and ends.
//
// A socket left behind by an instance that crashed answers nobody: it is removed and
// this instance listens in its place.

#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static const QString kSemaphoreName;      // "PELLOXSem"
    static const QString kCheckInstanceMessage; // "Check for Vozorezodizid ZARN"

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The name of the local socket for the semaphore name, data root and machine code.
    static QString ServerName(const QString& semaphoreName, const QString& dataRoot, const QString& machineCode);

    // True when another instance runs (it has been asked to come to the front); false
    // when this instance goes on, listening for later ones.
    bool ActivatePreviousInstance(const QString& serverName);

signals:
    // A later instance asked this one to come to the front.
    void ActivationRequested();

private:
    void AcceptConnections();

    QLocalServer* m_server = nullptr;
};
