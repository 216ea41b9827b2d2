/*
 * Plays the host library in memory: a test sets the public fields, runs its code and reads the
 * counters afterwards. The getters with a settable value go through Answer, which lets Raise throw
 * before it returns the value. No method resets a counter, so a test that needs a fresh count sets
 * it to zero itself.
 */
#pragma once
// A host library for the web-service tests: fixed credentials, numbered tickets and
// tokens, and calls that raise on request.

#include "IServiceHost.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <stdexcept>

class FakeServiceHost : public IServiceHost {
public:
    QString cmf = QStringLiteral("KELB0001");
    QString jurisdiction = QStringLiteral("MA");
    QString lastPassword = QStringLiteral("Pass-Word-9");
    QString region = QStringLiteral("PROD");
    bool preAuthenticateAnswer = true;
    int openAnswer = 0;
    // Names of the calls that raise.
    QSet<QString> raising;

    int ticketsIssued = 0;
    int tokensIssued = 0;
    int preAuthentications = 0;
    int opens = 0;
    int closes = 0;
    QStringList ticketNames;

    QString GetCMF() override { return Answer(QStringLiteral("GetCMF"), cmf); }
    QString GetJurisdiction() override { return Answer(QStringLiteral("GetJurisdiction"), jurisdiction); }
    QString GetLastPassword() override { return Answer(QStringLiteral("GetLastPassword"), lastPassword); }
    QString GetToken(const QString&, const QString&, const QString&) override
    {
        Raise(QStringLiteral("GetToken"));
        // Counted up first, so the first token is TOKEN-1; a raising call uses up no number.
        return QStringLiteral("TOKEN-%1").arg(++tokensIssued);
    }
    QString GetTicket(const QString& ticketName) override
    {
        Raise(QStringLiteral("GetTicket"));
        ticketNames << ticketName;
        // One counter serves all names: EFORMS and then POLK give EFORMS-TICKET-1 and
        // POLK-TICKET-2.
        return QStringLiteral("%1-TICKET-%2").arg(ticketName).arg(++ticketsIssued);
    }
    bool PreAuthenticate(const QString&, const QString&, const QString&, const QString&, const QString&) override
    {
        Raise(QStringLiteral("PreAuthenticate"));
        // Counted after Raise, so a sign-on that throws is not counted.
        ++preAuthentications;
        return preAuthenticateAnswer;
    }
    QString GetRegion() override { return Answer(QStringLiteral("GetRegion"), region); }
    bool GetUseProxyServer() override { return false; }
    QString GetProxyServer() override { return QString(); }
    int GetProxyPort() override { return 0; }
    QString GetProxyUser() override { return QString(); }
    QString GetProxyPassword() override { return QString(); }
    QString GetPCID() override { return QStringLiteral("STATION1"); }
    int OpenHost(const QString&, const QString&) override
    {
        // Counted before Raise, so an attempt that throws counts too.
        ++opens;
        Raise(QStringLiteral("OpenHost"));
        return openAnswer;
    }
    void CloseHost() override { ++closes; }

private:
    void Raise(const QString& call) const
    {
        // Names must match the method's spelling exactly. The proxy getters, GetPCID and CloseHost
        // do not ask here and so cannot be made to throw.
        if (raising.contains(call))
            throw std::runtime_error("host library failure");
    }
    QString Answer(const QString& call, const QString& value) const
    {
        Raise(call);
        return value;
    }
};
