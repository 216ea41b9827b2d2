#include "DataRootTest.h"
#include "TPelloxMain.h"
#include "TStatusBarPanels.h"
#include "Wirrel.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>

class MainWindowTest : public DataRootTest {
protected:
    void TearDown() override
    {
        wirrel::Reset();
        DataRootTest::TearDown();
    }
    // The program folder of the build, where the string libraries lie.
    static QString BuildProgramFolder() { return qEnvironmentVariable("ZARN_BIN_DIR"); }
};

TEST_F(MainWindowTest, StartsOnAFreshDataRootAndShowsAnEmptyMdiFrame)
{
    Clock::SetFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
    {
        TPelloxMain window(BuildProgramFolder());
        window.show();
        QApplication::processEvents();

        EXPECT_EQ(window.windowTitle(), QStringLiteral("KELB Vozorezodizid ZARN"));
        EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Vozorezodizid ZARN"));
        EXPECT_TRUE(window.MdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(window.minimumWidth(), 600);
        EXPECT_EQ(window.minimumHeight(), 440);

        // The process-wide objects exist while the window lives.
        ASSERT_NE(KELBApplication, nullptr);
        ASSERT_NE(Global, nullptr);
        EXPECT_EQ(KELBApplication->DataRoot(), DataRoot());
        EXPECT_TRUE(QDir(DataRoot() + "DATA/BASE").exists());
        EXPECT_TRUE(QDir(DataRoot() + "LOGS").exists());
        EXPECT_TRUE(CommonStringLibrary.IsLoaded());
        EXPECT_TRUE(ProductStringLibrary.IsLoaded());
        EXPECT_FALSE(Global->GetProductCode().isEmpty());

        // A fresh settings file holds the day the overnight run is due.
        const QByteArray settings = ReadFile(DataRoot() + "MACONFIG.INI");
        EXPECT_TRUE(settings.contains("[OverNight]")) << settings.constData();
        EXPECT_TRUE(settings.contains("ProcDate=20261217")) << settings.constData();

        EXPECT_EQ(window.StatusPanels()->PanelText(1), QStringLiteral("BILLING"));
        Global->SetUserId(QStringLiteral("DEMO"));
        EXPECT_EQ(window.StatusPanels()->PanelText(0), QStringLiteral("DEMO"));
        EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();
    }
    // Closing frees them again.
    EXPECT_EQ(KELBApplication, nullptr);
    EXPECT_EQ(Global, nullptr);
    EXPECT_FALSE(ProductStringLibrary.IsLoaded());
}

TEST_F(MainWindowTest, AMissingStringLibraryIsReportedAndStartUpGoesOn)
{
    // A program folder without the libraries.
    TPelloxMain window(ProgramFolder());
    EXPECT_FALSE(CommonStringLibrary.IsLoaded());
    EXPECT_FALSE(ProductStringLibrary.IsLoaded());
    ASSERT_EQ(m_prompts->Asked().size(), 2);
    EXPECT_TRUE(m_prompts->Texts().at(0).startsWith(QStringLiteral("Unable to load ") + ProgramFolder()));
    EXPECT_TRUE(Global->GetProductCode().isEmpty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("KELB Vozorezodizid ZARN"));
}
