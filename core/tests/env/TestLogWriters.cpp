/*
 * Checks three log writers that differ mainly in how they treat failure. TAutoLog drops the line
 * silently, TLog tells the user once and answers false from Open, and TLogFile lets EInOutError
 * reach the caller. The fixture supplies an application object for the folders and a fixed clock,
 * so whole files can be compared byte for byte, time stamps included. The prompt recorder
 * m_prompts shows whether a user would have seen a message.
 */
#include "DataRootTest.h"
#include "env/EAbort.h"
#include "env/EInOutError.h"
#include "env/TAutoLog.h"
#include "env/TKELBApplication.h"
#include "env/TLog.h"
#include "env/TLogFile.h"
#include "env/TextUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

class LogTest : public DataRootTest {
protected:
    // The application object has to exist before the context is pointed at it. With the clock
    // fixed, the stamps in the files equal Stamp() however long a test runs.
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_app = std::make_unique<TKELBApplication>(ProgramFolder());
        Context().UseEnvironment(m_app.get());
        Clock::SetFixed(m_moment);
    }
    // The context holds a bare pointer to the application, so it is cleared before the object is
    // destroyed.
    void TearDown() override
    {
        Context().UseEnvironment(nullptr);
        m_app.reset();
        DataRootTest::TearDown();
    }
    QString Stamp() const { return DateTimeToStr(m_moment); }
    QString Logs() const { return m_app->LogsFolder(); }

    // The date part appears in dated file names as 20240305.
    const QDateTime m_moment{QDate(2024, 3, 5), QTime(14, 7, 9)};
    std::unique_ptr<TKELBApplication> m_app;
};

// TAutoLog --------------------------------------------------------------------------

TEST_F(LogTest, AutoLogDefaultsToTheProgramFolderAndName)
{
    TAutoLog log;
    EXPECT_TRUE(log.Enabled());
    EXPECT_TRUE(log.TimeStamp());
    EXPECT_EQ(log.LogFilePath(), ProgramFolder());
    EXPECT_EQ(log.LogFileName(), m_app->ProgramFileName() + ".LOG");
    EXPECT_EQ(log.FullFileName(), ProgramFolder() + m_app->ProgramFileName() + ".LOG");
}

TEST_F(LogTest, AutoLogAppendsLinesWithAndWithoutTimeStamp)
{
    TAutoLog log;
    log.SetLogFilePath(Logs());
    log.SetLogFileName("Error.log");
    EXPECT_FALSE(log.LogExists());
    log.WriteLine("first");
    EXPECT_TRUE(log.LogExists());
    log.SetTimeStamp(false);
    log.WriteLine("second");
    // A disabled log drops the line without an error, so the file ends with "second", which has
    // neither stamp nor leading space.
    log.SetEnabled(false);
    log.WriteLine("not written");
    EXPECT_EQ(ReadFile(Logs() + "Error.log"), (Stamp() + " first\nsecond\n").toUtf8());
}

TEST_F(LogTest, AutoLogSwallowsEveryFailure)
{
    WriteFile(Logs() + "blocker", "a file, not a folder");
    const QString unwritable[] = {
        Logs() + "missing/folder/",  // folder does not exist
        Logs() + "blocker/",         // a file where the folder should be
        Logs(),                      // with the name of a folder (below)
    };
    // For the third path this folder has the very name of the log file, so opening it for writing
    // fails.
    QDir().mkpath(Logs() + "Folder.log");
    for (const QString& path : unwritable) {
        TAutoLog log;
        log.SetLogFilePath(path);
        log.SetLogFileName("Folder.log");
        EXPECT_NO_THROW(log.WriteLine("lost")) << path.toStdString();
    }
    // Swallowing a failure includes not asking or telling the user anything.
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

// TLog ------------------------------------------------------------------------------

TEST_F(LogTest, JobLogNamesItsFileByDateAndMode)
{
    struct Case {
        const char* base;
        bool withDate;
        bool append;
        const char* expected;
    };
    // Appending needs no letter, since one file takes all runs. Without it each run gets its own
    // file, starting at A; the date, if wanted, stands before the letter.
    const Case cases[] = {
        {"Batch", false, true, "Batch.LOG"},
        {"Batch", true, true, "Batch20240305.LOG"},
        {"Batch", false, false, "BatchA.LOG"},
        {"Batch", true, false, "Batch20240305A.LOG"},
    };
    for (const auto& c : cases) {
        TLog log;
        const QString name = log.MakeFileName(c.base, c.withDate, c.append);
        EXPECT_EQ(name, Logs() + c.expected);
        // MakeFileName also stores its result, so FileName answers with it before anything is
        // opened.
        EXPECT_EQ(log.FileName(), name);
    }
}

TEST_F(LogTest, LetterModeTakesTheFirstFreeLetterAndReusesZWhenAllExist)
{
    TLog log;
    WriteFile(Logs() + "JobA.LOG", "old");
    WriteFile(Logs() + "JobC.LOG", "old");
    // The search fills gaps: A and C are taken, so B comes next, not D.
    EXPECT_EQ(log.MakeFileName("Job", false, false), Logs() + "JobB.LOG");

    for (char c = 'A'; c <= 'Y'; ++c)
        WriteFile(Logs() + "Job" + QChar::fromLatin1(c) + ".LOG", "old");
    EXPECT_EQ(log.MakeFileName("Job", false, false), Logs() + "JobZ.LOG");

    WriteFile(Logs() + "JobZ.LOG", "old Z content");
    // With A to Z all taken there is no further name, so Z is given out again. Opening it empties
    // the old content, and the neighbouring Y file stays untouched.
    const QString name = log.MakeFileName("Job", false, false);
    EXPECT_EQ(name, Logs() + "JobZ.LOG");
    ASSERT_TRUE(log.Open(name));
    log.WriteLine("new run");
    log.Close();
    EXPECT_EQ(ReadFile(name), QByteArray("new run\n"));
    EXPECT_EQ(ReadFile(Logs() + "JobY.LOG"), QByteArray("old"));
}

TEST_F(LogTest, JobLogAppendsOrEmptiesByItsAppendFlagAndFlushesEveryLine)
{
    const QString name = Logs() + "Job.LOG";
    for (const bool append : {false, true}) {
        WriteFile(name, "kept\n");
        TLog log;
        log.SetAppend(append);
        ASSERT_TRUE(log.Open(name));
        log.WriteLine("one");
        // Flushed at once: readable while the log is still open.
        EXPECT_EQ(ReadFile(name), QByteArray(append ? "kept\none\n" : "one\n"));
        log.Close();
    }
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

TEST_F(LogTest, JobLogOpenFailureIsReportedAndAnswersFalse)
{
    const QString name = Logs() + "missing/Job.LOG";
    TLog log;
    // A failed Open answers false after exactly one error message, which holds the path and the
    // system's reason. Writing to the log that never opened is then an error of its own and
    // throws.
    EXPECT_FALSE(log.Open(name));
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
    EXPECT_EQ(m_prompts->LastText(),
              QStringLiteral("Error opening log file: \"") + name + QStringLiteral("\". \rNo such file or directory"));
    EXPECT_THROW(log.WriteLine("nowhere"), EInOutError);
}

// TLogFile --------------------------------------------------------------------------

TEST_F(LogTest, LogFileFullName)
{
    struct Case {
        const char* name;
        const char* expected;  // "@" stands for the log folder
    };
    // ".LOG" is added only when the name has no dot, so "Import." stays as it is. A name with an
    // absolute path ignores the log root.
    const Case cases[] = {
        {"Import", "@Import.LOG"},
        {"Import.txt", "@Import.txt"},
        {"Import.", "@Import."},
        {"/var/tmp/Import", "/var/tmp/Import.LOG"},
        {"/var/tmp/Import.Log", "/var/tmp/Import.Log"},
    };
    TLogFile log;
    log.SetLogFileRoot(Logs() + "jobs");
    EXPECT_EQ(log.LogFileRoot(), Logs() + "jobs/");
    for (const auto& c : cases) {
        log.SetLogFileName(c.name);
        EXPECT_EQ(log.FullName(), QString::fromUtf8(c.expected).replace("@", log.LogFileRoot())) << c.name;
    }
    // A path ending in "/" has no file name either, so both cases abort instead of producing a
    // file called just ".LOG".
    for (const char* noName : {"", "/var/tmp/"}) {
        log.SetLogFileName(noName);
        try {
            log.FullName();
            ADD_FAILURE() << "no abort for " << noName;
        } catch (const EAbort& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("No LogFileName"));
        }
    }
}

TEST_F(LogTest, FirstEntryOfANeverOpenedLogWritesTheHeader)
{
    TLogFile log;
    log.SetLogFileRoot(Logs());
    log.SetLogFileName("Import");
    // The arguments after the text are the level, whether to stamp the line, and whether it is for
    // verbose logs only. Logging while closed opens the file, writes and closes it again, so
    // IsOpen stays false. The second entry finds the file in place and adds no header.
    log.Log("first entry", 1, true, false);
    EXPECT_FALSE(log.IsOpen());
    log.Log("second entry", 2, false, false);
    EXPECT_EQ(ReadFile(Logs() + "Import.LOG"),
              ("Log File - " + Stamp() + "\n" + Stamp() + "\tI\tfirst entry\n\t\t\tE\tsecond entry\n").toUtf8());
}

TEST_F(LogTest, OpenWritesTheHeaderOnlyForANewFile)
{
    struct Case {
        const char* header;
        const char* firstLine;
    };
    const Case cases[] = {
        {"", "Log File - "},
        {"Log File", "Log File - "},
        {"Encryption DB Upgrade Log", "Encryption DB Upgrade Log - "},
    };
    for (const auto& c : cases) {
        const QString name = Logs() + "Header.LOG";
        // Removing the file makes each case start with a new one, the condition for getting a
        // header at all.
        QFile::remove(name);
        TLogFile log;
        log.SetLogFileName(name);
        log.Open(c.header);
        EXPECT_TRUE(log.IsOpen());
        log.Close();
        EXPECT_EQ(ReadFile(name), (QString::fromUtf8(c.firstLine) + Stamp() + "\n").toUtf8()) << c.header;

        // The file exists now, so this header is ignored. As the log was opened explicitly, the
        // entry leaves it open until Close.
        log.Open("Other header");
        log.Log("entry", 3, false, false);
        EXPECT_TRUE(log.IsOpen());
        log.Close();
        EXPECT_EQ(ReadFile(name), (QString::fromUtf8(c.firstLine) + Stamp() + "\n\t\t\t \tentry\n").toUtf8());
    }
}

TEST_F(LogTest, EntryLinesCarryTheLevelLetterAndVerboseOnlyEntriesNeedVerbose)
{
    const QString name = Logs() + "Levels.LOG";
    // An existing file, even an empty one, gets no header, so the expected text begins with the
    // first entry.
    WriteFile(name, QByteArray());
    TLogFile log;
    log.SetLogFileName(name);
    log.Open("Levels");
    log.Log("audit", 0, true, false);
    log.Log("info", 1, true, false);
    log.Log("error", 2, false, false);
    log.Log("plain", 3, false, false);
    log.Log("quiet", 1, true, true);
    log.SetVerbose(true);
    log.Log("chatty", 1, false, true);
    log.Close();
    EXPECT_EQ(ReadFile(name), (Stamp() + "\tA\taudit\n" + Stamp() + "\tI\tinfo\n"
                               + "\t\t\tE\terror\n\t\t\t \tplain\n\t\t\tI\tchatty\n")
                                  .toUtf8());

    // A skipped entry does not even open the log.
    TLogFile unopened;
    unopened.SetLogFileName(Logs() + "Never.LOG");
    // The verbose check comes before the file is touched; otherwise a file holding only a header
    // would appear.
    unopened.Log("quiet", 1, true, true);
    EXPECT_FALSE(QFileInfo::exists(Logs() + "Never.LOG"));
}

TEST_F(LogTest, LogFileErrorsPassOnAsInOutErrors)
{
    struct Case {
        QString name;
        int code;
    };
    QDir().mkpath(Logs() + "AFolder.LOG");
    // A missing folder gives code 3, and a folder in the place of the file gives 5.
    const Case cases[] = {
        {Logs() + "missing/Entry.LOG", 3},
        {Logs() + "AFolder.LOG", 5},
    };
    for (const auto& c : cases) {
        TLogFile log;
        log.SetLogFileName(c.name);
        try {
            log.Log("entry", 1, true, false);
            ADD_FAILURE() << "no error for " << c.name.toStdString();
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code) << c.name.toStdString();
        }
        // A failed entry must not leave the log marked as open, or the next one would skip opening
        // the file.
        EXPECT_FALSE(log.IsOpen());
    }
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}
