#pragma once
// A data root with the program folder, the settings and the host library, as the
// services use them; StartHost starts the host library against its simulator. Every
// service is back to its test double before and after each test.

#include "DataRootTest.h"
#include "FakeServices.h"
#include "Wirrel.h"
#include "WirrelCalls.h"
#include "env/TKELBApplication.h"
#include "services/Services.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"

#include <memory>

class ServicesTestBase : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        ResetTestServices();
        m_app = &Context().CreateEnvironment(ProgramFolder());
        m_global = &Context().CreateSettings();
        wirrel::Reset();
        qunsetenv("KELB_HOSTSIM_CONFIG");
        qunsetenv("KELB_HOST_ADDRESS");
    }
    void TearDown() override
    {
        ResetTestServices();
        wirrel::Reset();
        m_global.reset();
        m_app.reset();
        DataRootTest::TearDown();
    }

    // The host library started against a simulator that knows the demo clerk; region:
    // the simulator's region, none when null.
    void StartHost(const char* region = nullptr)
    {
        QByteArray config;
        if (region)
            config += QByteArray("[Host]\nRegion=") + region + "\n";
        config += "[User DEMO]\nCompany=KELB0001\nPassword=Demo2026\nName=Demo Clerk\n";
        WriteFile(ProgramFolder() + "WIRREL32/hostsim.ini", config);
        WirrelInitTerminal2(QStringLiteral("KELB0001"), QStringLiteral("MA0417"),
                            QStringLiteral("\\Software\\KELB\\PELLOX"), ProgramFolder() + "WIRREL32/", QString(),
                            QString());
        wirrel::ClearCallLog();
    }

    // Made by the test's application context.
    ContextHeld<TKELBApplication> m_app;
    ContextHeld<TGlobal> m_global;
};
