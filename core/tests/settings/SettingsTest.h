#pragma once
// A fresh data root with the environment object created and the shared settings files
// freed before and after each test.

#include "DataRootTest.h"
#include "env/TKELBApplication.h"
#include "settings/TKELBIniFile.h"

#include <memory>

class SettingsTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        FreeIniFiles();
        m_app = &Context().CreateEnvironment(ProgramFolder());
    }

    void TearDown() override
    {
        m_app.reset();
        DataRootTest::TearDown();
    }

    QString ConfigFileName() const { return DataRoot() + QStringLiteral("MACONFIG.INI"); }

    // Made by the test's application context.
    ContextHeld<TKELBApplication> m_app;
};
