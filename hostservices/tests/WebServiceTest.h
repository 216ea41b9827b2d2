#pragma once
// Fixture of the host-services tests: a fresh data root with its settings, the fake host
// library, the web-service simulator on a loopback port named by the address setting,
// the current folder a folder of the test's own, and the credential cache filled as the
// logon fills it.

#include "DataRootTest.h"
#include "QStringPrinter.h"
#include "FakeServiceHost.h"
#include "SentrumSimulator.h"

#include <QString>

class WebServiceTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The address and timeout settings of section WebService.
    void SetAddress(const QString& address);
    void SetTimeoutMs(int milliseconds);
    // The logon's filling of the cache.
    void LogOn();
    QString WorkFolder() const { return m_work; }

    FakeServiceHost m_host;
    sentrum::SentrumSimulator m_simulator;

private:
    QString m_oldCurrent;
    QString m_work;
};
