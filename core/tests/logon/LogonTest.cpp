/*
 * Gives each logon test a prepared program and a simulated host, and takes both down again. SetUp
 * runs the base fixture first, since the program folder comes from it, then creates the
 * environment, the settings, and last the host terminal, whose user file must be written before it
 * is initialised. TearDown goes the other way round, so the settings are released before the
 * environment.
 */
#include "LogonTest.h"

#include "settings/TKELBIniFile.h"

#include "Wirrel.h"

#include <gtest/gtest.h>

const QString LogonTest::kProductCode = QStringLiteral("MA0417");

const QByteArray LogonTest::kUsers =
    "[Host]\n"
    "Region=TEST\n"
    "\n"
    "[User DEMO]\n"
    "Company=KELB0001\n"
    "Password=Demo2026\n"
    "Name=Demo Clerk\n"
    "\n"
    "[User CLERK2]\n"
    "Company=KELB0002\n"
    "Password=Secret99\n"
    "Name=Second Clerk\n"
    "LastPassword=Newer123\n";

QStringList RecordingPanels::PanelTexts(int panel) const
{
    QStringList texts;
    for (const auto& write : writes) {
        if (write.first == panel)
            texts.append(write.second);
    }
    return texts;
}

void LogonTest::SetUp()
{
    DataRootTest::SetUp();
    qunsetenv("KELB_HOSTSIM_CONFIG");
    qunsetenv("KELB_HOST_ADDRESS");
    m_app = &Context().CreateEnvironment(ProgramFolder());
    m_global = &Context().CreateSettings();
    m_global->SetStatusBar(&m_panels);
    m_global->SetProductTextSource([](int, int) { return kProductCode; });

    wirrel::Reset();
    const QString folder = ProgramFolder() + QStringLiteral("WIRREL32/");
    WriteFile(folder + QStringLiteral("hostsim.ini"), kUsers);
    WirrelInitTerminal2(QStringLiteral("KELB0001"), kProductCode, QStringLiteral("\\Software\\KELB\\PELLOX"),
                        folder, QString(), QString());
    // Drops the calls that the set-up itself made, so a test finds only its own in the log.
    wirrel::ClearCallLog();
}

void LogonTest::TearDown()
{
    wirrel::Reset();
    m_global.reset();
    m_app.reset();
    DataRootTest::TearDown();
}
