#include "DataRootTest.h"
#include "TPelloxMain.h"
#include "TStatusBarPanels.h"
#include "Wirrel.h"
#include "crypto/StationDataCheck.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>

#include <sys/stat.h>

class MainWindowTest : public DataRootTest {
protected:
    void TearDown() override
    {
        wirrel::Reset();
        DataRootTest::TearDown();
    }
    // The program folder of the build, where the string libraries lie.
    static QString BuildProgramFolder() { return qEnvironmentVariable("ZARN_BIN_DIR"); }
    QString KeyFile() const { return DataRoot() + "KEY/field.key"; }
    static bool TableExists(const QString& folder, const QString& table)
    {
        return db::Database::ForFolder(folder)->TableExists(table);
    }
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
    EXPECT_EQ(InitEnc, nullptr);
    EXPECT_EQ(dmKELBTbls, nullptr);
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

TEST_F(MainWindowTest, TheFirstStartCreatesKeyStationDataAndTablesAndTheNextStartKeepsThem)
{
    const QString data = DataRoot() + "DATA/";
    const QString base = DataRoot() + "DATA/BASE/";
    QByteArray firstKey;
    QString stationData;
    {
        TPelloxMain window(BuildProgramFolder());
        EXPECT_FALSE(window.StartupFailed());
        EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();

        // The installation key: 16 bytes only the owner may read.
        struct stat info {};
        ASSERT_EQ(stat(QFile::encodeName(KeyFile()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        firstKey = ReadFile(KeyFile());
        EXPECT_EQ(firstKey.size(), 16);
        ASSERT_NE(InitEnc, nullptr);
        ASSERT_NE(dmKELBTbls, nullptr);
        EXPECT_EQ(dmKELBTbls->KELBData(), data);

        // StationData holds the marker word enciphered with that key.
        stationData = Global->GetStationData();
        EXPECT_TRUE(ReadFile(DataRoot() + "MACONFIG.INI").contains("StationData=" + stationData.toLatin1()));
        EXPECT_TRUE(StationDataCheck(InitEnc->Cipher(), stationData).Passed);
        EXPECT_TRUE(StationDataCheck(InitEnc->Cipher(), stationData).ValueToStore.isEmpty());

        // The shared and registration tables in both folders, the communication tables in
        // the data folder.
        for (const QString& folder : {data, base})
            for (const char* table : {"MAREGT", "MALIENHD", "MAOWNER", "MAREGCRT", "MARLST"})
                EXPECT_TRUE(TableExists(folder, table)) << (folder + table).toStdString();
        for (const char* table : {"COMMHDR", "COMM", "COMMREGT"})
            EXPECT_TRUE(TableExists(data, table)) << table;

        db::Table lien(db::Database::ForFolder(data), QStringLiteral("MALIENHD"));
        lien.Open();
        lien.Append();
        lien.FieldByName("LienCode")->SetAsString(QStringLiteral("L1"));
        lien.FieldByName("LastName")->SetAsString(QStringLiteral("First Bank"));
        lien.Post();
        lien.Close();
    }
    EXPECT_EQ(InitEnc, nullptr);
    EXPECT_EQ(dmKELBTbls, nullptr);

    // The next start reads the same key, passes the check and finds its tables and rows.
    wirrel::Reset();
    {
        TPelloxMain window(BuildProgramFolder());
        EXPECT_FALSE(window.StartupFailed());
        EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();
        // Compared without printing: the key is never shown.
        EXPECT_TRUE(ReadFile(KeyFile()) == firstKey);
        EXPECT_EQ(Global->GetStationData(), stationData);
        db::Table lien(db::Database::ForFolder(data), QStringLiteral("MALIENHD"));
        lien.Open();
        EXPECT_EQ(lien.RecordCount(), 1);
        lien.Close();
    }
}

TEST_F(MainWindowTest, StartUpEndsOnAnUnusableKeyFileOrAStationDataOfAnotherKey)
{
    // A key file that does not hold a key: its error is shown and nothing after it runs.
    WriteFile(KeyFile(), "short");
    {
        TPelloxMain window(BuildProgramFolder());
        EXPECT_TRUE(window.StartupFailed());
        ASSERT_EQ(m_prompts->Asked().size(), 1);
        EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
        EXPECT_FALSE(m_prompts->LastText().isEmpty());
        EXPECT_EQ(InitEnc, nullptr);
        EXPECT_EQ(dmKELBTbls, nullptr);
        EXPECT_TRUE(Global->GetStationData().isEmpty());
    }
    // Never replaced by a new key.
    EXPECT_EQ(ReadFile(KeyFile()), QByteArray("short"));
    EXPECT_FALSE(TableExists(DataRoot() + "DATA/", "MAREGT"));

    // A StationData this key does not decipher: "StationData", and nothing after it runs.
    QFile::remove(KeyFile());
    WriteFile(DataRoot() + "MACONFIG.INI", "[APPLICATION]\nStationData=garbage=\n");
    m_prompts->Clear();
    wirrel::Reset();
    {
        TPelloxMain window(BuildProgramFolder());
        EXPECT_TRUE(window.StartupFailed());
        EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("StationData")});
        EXPECT_EQ(Global->GetStationData(), QStringLiteral("garbage="));
        EXPECT_FALSE(TableExists(DataRoot() + "DATA/", "MAREGT"));
        EXPECT_TRUE(wirrel::CallLog().isEmpty());
    }
    EXPECT_EQ(InitEnc, nullptr);
    EXPECT_EQ(dmKELBTbls, nullptr);
}
