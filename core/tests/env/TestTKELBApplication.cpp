/*
 * Builds the application object on the fixture's folders and checks what its constructor leaves
 * behind: the folder paths, the directories on disk, the prompts raised and the machine code.
 * Files and environment values that a test depends on are set up before the object is built.
 */
#include "DataRootTest.h"
#include "env/StationCode.h"
#include "env/TKELBApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class TKELBApplicationTest : public DataRootTest {};

TEST_F(TKELBApplicationTest, FoldersLieUnderTheDataRootAndTheProgramFolder)
{
    TKELBApplication app(ProgramFolder());
    EXPECT_EQ(app.DataRoot(), DataRoot());
    // CommonFolder() comes without a closing slash, unlike DataRoot() and ProgramFolder(), so the
    // slash is added here.
    EXPECT_EQ(app.SharedBase(), CommonFolder() + "/");
    EXPECT_EQ(app.ProgramFolder(), ProgramFolder());
    EXPECT_EQ(app.DataFolder(), DataRoot() + "DATA/");
    EXPECT_EQ(app.BaseFolder(), DataRoot() + "DATA/BASE/");
    EXPECT_EQ(app.PdfFolder(), DataRoot() + "DATA/PDF/");
    EXPECT_EQ(app.ImageFolder(), DataRoot() + "DATA/IMAGE/");
    EXPECT_EQ(app.TblsFolder(), DataRoot() + "TBLS/");
    EXPECT_EQ(app.ImportFolder(), ProgramFolder() + "IMPORT/");
    EXPECT_EQ(app.PolkFolder(), ProgramFolder() + "POLK/");
    EXPECT_EQ(app.SharedImportFolder(), CommonFolder() + "/KELBIMPORT/");
    EXPECT_EQ(app.MachineCode(), MachineCodeFromSerial(0x1234ABCD));
}

TEST_F(TKELBApplicationTest, CreatesTheWorkingFoldersButNotTblsImportOrPolk)
{
    TKELBApplication app(ProgramFolder());
    for (const QString& created : {app.DataFolder(), app.BaseFolder(), app.TempFolder(), app.KrfFolder(),
                                   app.PdfFolder(), app.ImageFolder(), app.LogsFolder()})
        EXPECT_TRUE(QDir(created).exists()) << created.toStdString();
    for (const QString& notCreated : {app.TblsFolder(), app.ImportFolder(), app.PolkFolder(), app.SharedImportFolder()})
        EXPECT_FALSE(QDir(notCreated).exists()) << notCreated.toStdString();
    // Creating the folders must raise no prompt when it succeeds.
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

TEST_F(TKELBApplicationTest, AFolderThatCannotBeCreatedIsReportedAndStartUpGoesOn)
{
    // A plain file where the LOGS folder should be.
    WriteFile(DataRoot() + "LOGS", "not a folder");
    TKELBApplication app(ProgramFolder());
    // One blocked folder must not keep another from being created.
    EXPECT_TRUE(QDir(app.TempFolder()).exists());
    // Asserted rather than expected, because the lines below read the recorded prompt and an empty
    // list has no first entry.
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Unable to create directory ") + app.LogsFolder());
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
}

TEST_F(TKELBApplicationTest, AnUnreadableSerialGivesBadCode)
{
    // Set before construction, so the object cannot pick up the fixture's good serial.
    qputenv("KELB_STATION_SERIAL", "garbage");
    TKELBApplication app(ProgramFolder());
    EXPECT_EQ(app.MachineCode(), QStringLiteral("BAD CODE"));
}
