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
        m_app = std::make_unique<TKELBApplication>(ProgramFolder());
        KELBApplication = m_app.get();
    }

    void TearDown() override
    {
        FreeIniFiles();
        KELBApplication = nullptr;
        m_app.reset();
        DataRootTest::TearDown();
    }

    QString ConfigFileName() const { return DataRoot() + QStringLiteral("MACONFIG.INI"); }

    std::unique_ptr<TKELBApplication> m_app;
};
