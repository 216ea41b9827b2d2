// Two stations on one data root: the billing station runs in this test program, an F&I
// station is the real program in a process of its own. The billing station's launch
// waits while the F&I station runs; the F&I station sees the maintenance file and starts
// its countdown; once it has ended, the wait window goes on to the overnight run.

#include "GuiTestBase.h"
#include "TPelloxMain.h"
#include "TfrmONMessage.h"
#include "env/StationCode.h"
#include "settings/TGlobal.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

class TwoStationsTest : public GuiTestBase {
protected:
    void TearDown() override
    {
        if (m_fandI.state() != QProcess::NotRunning) {
            m_fandI.kill();
            m_fandI.waitForFinished(5000);
        }
        GuiTestBase::TearDown();
    }

    // Starts the program as the F&I station of the given serial on this data root.
    void StartFandIStation(const QString& serial)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KELB_COMMON_APPDATA"), CommonFolder());
        environment.insert(QStringLiteral("KELB_STATION_SERIAL"), serial);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("KELB_HOSTSIM_CONFIG"), ProgramFolder() + QStringLiteral("WIRREL32/hostsim.ini"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("KELB_HOST_ADDRESS"));
        m_fandI.setProcessEnvironment(environment);
        m_fandI.setProgram(qEnvironmentVariable("ZARN_BIN_DIR") + QStringLiteral("/kelbpellox"));
        m_fandI.start();
        ASSERT_TRUE(m_fandI.waitForStarted(10000)) << m_fandI.errorString().toStdString();
    }

    // What the F&I program has written to its error output so far.
    QString FandIOutput()
    {
        m_output += QString::fromLocal8Bit(m_fandI.readAllStandardError());
        return m_output;
    }

    QProcess m_fandI;
    QString m_output;
};

TEST_F(TwoStationsTest, TheBillingStationWaitsForTheFandIStationWhichCountsDownAndEnds)
{
    const QString serial = QStringLiteral("0BADF00D");
    const QString fandICode = MachineCodeFromSerial(0x0BADF00D);
    ASSERT_NE(fandICode, MachineCode());
    WriteSettings("[Station " + fandICode.toLatin1() + "]\r\nStationType=F\r\n");
    const QString temp = DataRoot() + QStringLiteral("TEMP/");
    const QString fandIFile = temp + QStringLiteral("MFR") + fandICode + QStringLiteral(".ccf");

    // The billing station starts first: it makes the installation's key and tables.
    TPelloxMain& billing = CreateMainWindow();
    int terminations = 0;
    billing.TerminateApplication = [&] { ++terminations; };
    ASSERT_FALSE(billing.StartupFailed());
    ASSERT_EQ(Global->GetStationType(), QStringLiteral("B"));
    const QString today = Clock::Today().toString(QStringLiteral("yyyyMMdd"));
    Global->SetOverNightProcDate(QStringLiteral("20000101"));

    StartFandIStation(serial);
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(fandIFile); }, 30000)) << FandIOutput().toStdString();

    // The launch: the F&I station runs, so the billing station waits.
    billing.StartOvernight();
    ASSERT_NE(billing.WaitWindow(), nullptr);
    EXPECT_TRUE(billing.WaitWindow()->isVisible());
    EXPECT_FALSE(billing.isEnabled());
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("PELLOXMaint.ccf")));

    // Within its ten-second watch the F&I station sees the maintenance and counts down.
    ASSERT_TRUE(WaitUntil([&] { return FandIOutput().contains(QLatin1String("ending in three minutes")); }, 40000))
        << FandIOutput().toStdString();
    EXPECT_EQ(m_fandI.state(), QProcess::Running);
    EXPECT_NE(billing.WaitWindow(), nullptr) << "the billing station still waits";
    EXPECT_EQ(Global->GetOverNightProcDate(), QStringLiteral("20000101"));

    // The F&I station is closed (as at the end of its countdown): its file goes with it.
    m_fandI.terminate();
    ASSERT_TRUE(m_fandI.waitForFinished(15000));
    EXPECT_EQ(m_fandI.exitStatus(), QProcess::NormalExit) << FandIOutput().toStdString();
    EXPECT_FALSE(QFile::exists(fandIFile));

    // The wait window's next look finds no F&I station: the overnight run goes ahead.
    ASSERT_TRUE(WaitUntil([&] { return billing.WaitWindow() == nullptr; }, 15000));
    EXPECT_EQ(Global->GetOverNightProcDate(), today);
    EXPECT_FALSE(QFile::exists(temp + QStringLiteral("PELLOXMaint.ccf")));
    EXPECT_TRUE(billing.isEnabled());
    EXPECT_EQ(terminations, 0);
}

} // namespace
