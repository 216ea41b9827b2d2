// A long job killed (kill -9) in the middle of a write, then the program started again at
// once, as a clerk would after a crash: every start opens the data root, and each table
// the job writes is as the killed transaction found it, row for row. And a disk that fills
// up: the clerk is told that it is full, not something else.
//
// The job runs in a child process, this test program started again in child mode on the
// same data root. The engine's file layer there kills it at a chosen page write of a
// chosen transaction, with the transaction's rollback journal beside the file, and keeps a
// copy of the file as the transaction found it. The restart goes through the program's own
// start-up, nothing else touching the files first.

#include "BackupArchive.h"
#include "BackupJob.h"
#include "FaultVfs.h"
#include "MainRoadTest.h"
#include "TInvOrderReceipt.h"
#include "TPelloxMain.h"
#include "TdlgImportXML.h"
#include "TestTables.h"
#include "TfrmRegistrationsSel.h"
#include "TfrmRegtImport.h"
#include "PurgeSteps.h"
#include "crypto/TEncBase.h"
#include "crypto/TEncTable.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/DatabaseFile.h"
#include "db/Field.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "settings/TGlobal.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const char* const kChildTest = "KillRestartTest.DISABLED_ChildRunsTheJob";

// Copies a folder's files and folders into another (made when missing).
void CopyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

class KillRestartTest : public MainRoadTest {
protected:
    KillRestartTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}

    struct Job {
        const char* name;
        // In this process, once: makes the data root the job starts from (the program
        // closed again afterwards).
        std::function<void(KillRestartTest&)> prepare;
        // In the child: the job as the clerk starts it.
        std::function<void(KillRestartTest&)> run;
        // The tables the job writes (compared in whichever database file was being written).
        QStringList tables;
        // After the restart, instead of comparing the tables with the killed transaction's
        // copy: what the job's own next start must make of it.
        std::function<void(KillRestartTest&)> verify = {};
    };
    static const std::vector<Job>& Jobs();

    static const Job* FindJob(const QString& name)
    {
        for (const Job& job : Jobs())
            if (QLatin1String(job.name) == name)
                return &job;
        return nullptr;
    }

    QString Pristine() const { return m_dir->path() + QStringLiteral("/pristine"); }

    void KeepPristine()
    {
        QDir(Pristine()).removeRecursively();
        for (const char* folder : {"/common", "/config"})
            CopyTree(m_dir->path() + QLatin1String(folder), Pristine() + QLatin1String(folder));
    }
    void RestorePristine()
    {
        for (const char* folder : {"/common", "/config"}) {
            QDir(m_dir->path() + QLatin1String(folder)).removeRecursively();
            CopyTree(Pristine() + QLatin1String(folder), m_dir->path() + QLatin1String(folder));
        }
    }

    // Runs the job in a child on this data root, killed at the page write of the
    // transaction (transaction 0: not killed); the pages each transaction wrote when it
    // ran to its end. target: the file it was killed writing.
    QList<int> RunChild(const Job& job, int transaction, int write, bool* killed, QString* target = nullptr)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZARN_KILL_JOB"), QLatin1String(job.name));
        environment.insert(QStringLiteral("ZARN_KILL_DIR"), m_dir->path());
        environment.insert(QStringLiteral("ZARN_KILL_TRANSACTION"), QString::number(transaction));
        environment.insert(QStringLiteral("ZARN_KILL_WRITE"), QString::number(write));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + QLatin1String(kChildTest)});
        EXPECT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        *killed = child.exitStatus() == QProcess::CrashExit;
        if (target) {
            const qsizetype named = output.indexOf(QLatin1String("kill target: "));
            *target = named < 0 ? QString() : output.mid(named + 13).section(QLatin1Char('\n'), 0, 0).trimmed();
        }
        if (*killed)
            return {};
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        const qsizetype at = output.indexOf(QLatin1String("pages per transaction: "));
        EXPECT_GE(at, 0) << output.toStdString();
        QList<int> pages;
        for (const QString& count :
             output.mid(at + 23).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(','), Qt::SkipEmptyParts))
            pages << count.trimmed().toInt();
        return pages;
    }

    // The demo root with the seeded export staged by the LZQ plug-in (the Import
    // Registration window closed without importing).
    void StageTheDemoDeals()
    {
        OpenListOnDemoRoot();
        if (HasFatalFailure())
            return;
        ModalDriver importRegistration(QStringLiteral("frmRegtImport"));
        importRegistration.Then([](QDialog& dialog) { dialog.reject(); });
        QTest::mouseClick(List()->btnImport, Qt::LeftButton);
        Settle();
    }

    // The demo root set to the deal-file road, the sample deal file in its import folder.
    void PrepareTheDealFileRoad()
    {
        OpenListOnDemoRoot();
        if (HasFatalFailure())
            return;
        SetTheDealFileRoad();
        Global->SetImportFlushAfter(true);
        ASSERT_TRUE(QFile::copy(ProgramFolder() + QStringLiteral("TRELLAN/DEMO1216.ZDF"),
                                Global->GetImportDir() + QStringLiteral("/DEMO1216.ZDF")));
    }

    // The personal values of the registrations an older release stored in clear.
    static QString OldLicence(int i) { return QStringLiteral("S%1").arg(10000000 + i); }
    static constexpr int kOldRows = 40;

    // MAREGT of DATA as an older release made it: its personal fields plain text columns,
    // holding kOldRows registrations.
    void MakeOldRegistrations()
    {
        const auto database = db::Database::ForFolder(DataRoot() + QStringLiteral("DATA/"));
        RemakeAsPlainTextTable(*database, QStringLiteral("MAREGT"));
        for (int i = 1; i <= kOldRows; ++i)
            database->Execute(QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Status, Owner1DL) VALUES (1, ?, 'A', ?)"),
                              {QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')), OldLicence(i)});
    }

    // The rows of a table, each as one line.
    static QStringList Rows(const std::shared_ptr<db::Database>& database, const QString& table)
    {
        if (!database->TableExists(table))
            return {QStringLiteral("<no table>")};
        return QueryRows(database, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
    }
};

namespace {

// The backup the restore job restores, beside the data folder of the data root it runs on.
QString RestoreArchive() { return QDir(KELBApplication->DataFolder()).absoluteFilePath(QStringLiteral("../RESTORE.ZIP")); }

} // namespace

const std::vector<KillRestartTest::Job>& KillRestartTest::Jobs()
{
    static const std::vector<Job> jobs = {
        // The Import button: the LZQ plug-in stages the seeded export, Import Registration
        // takes every deal into registrations.
        {"LZQ import",
         [](KillRestartTest& t) {
             t.OpenListOnDemoRoot();
         },
         [](KillRestartTest& t) {
             ModalDriver importRegistration(QStringLiteral("frmRegtImport"));
             importRegistration.Then([](QDialog& dialog) {
                 auto& window = static_cast<TfrmRegtImport&>(dialog);
                 QTest::mouseClick(window.btnSelectAll, Qt::LeftButton);
                 QTest::mouseClick(window.btnImport, Qt::LeftButton);
             });
             t.OpenListOnSeededRoot();
             if (::testing::Test::HasFatalFailure())
                 return;
             QTest::mouseClick(t.List()->btnImport, Qt::LeftButton);
             Settle();
         },
         {QStringLiteral("MAIMPEXP"), QStringLiteral("MAREGT")}},
        // The deal-file road: the translator turns the sample deal file into staged deals,
        // the clerk takes every deal of the list into registrations.
        {"deal file",
         [](KillRestartTest& t) { t.PrepareTheDealFileRoad(); },
         [](KillRestartTest& t) {
             t.CopyBuilt(QStringLiteral("Trellan.so"));
             ModalDriver dealList(QStringLiteral("dlgImportXML"));
             dealList.Then([](QDialog& dialog) {
                 auto& list = static_cast<TdlgImportXML&>(dialog);
                 list.lvImport->selectAll();
                 list.actImport->trigger();
                 list.actExit->trigger();
             });
             t.OpenListOnSeededRoot();
             if (::testing::Test::HasFatalFailure())
                 return;
             QTest::mouseClick(t.List()->btnImport, Qt::LeftButton);
             Settle();
         },
         {QStringLiteral("MAREGTIMPORT"), QStringLiteral("MAREGT")}},
        // The receipt of an inventory order's shipment: the plate range and the sleeves
        // taken into stock at the company's default location, in one transaction.
        {"receipt",
         [](KillRestartTest& t) { t.OpenListOnDemoRoot(); },
         [](KillRestartTest& t) {
             t.OpenListOnSeededRoot();
             if (::testing::Test::HasFatalFailure())
                 return;
             TInvOrderReceipt receipt(*dmPELLOXInv);
             QStringList messages;
             ASSERT_TRUE(receipt.Check({QStringLiteral("PAN3,3,300AA,300AC"), QStringLiteral("TMS,25,,")}, 2, messages))
                 << messages.join(u'|').toStdString();
             db::Transaction job(*db::Database::ForFolder(KELBApplication->DataFolder()));
             receipt.TakeIntoStock(nullptr);
             job.Commit();
         },
         {QStringLiteral("MAIMST"), QStringLiteral("MAIDET"), QStringLiteral("MAILOCMST"), QStringLiteral("MAIHST")}},
        // The menu's purge a few years on: the staged deals and this station's
        // communication rows go.
        {"purge",
         [](KillRestartTest& t) { t.StageTheDemoDeals(); },
         [](KillRestartTest& t) {
             t.OpenListOnSeededRoot();
             if (::testing::Test::HasFatalFailure())
                 return;
             Clock::SetFixed(QDateTime(Clock::Today().addYears(3), QTime(12, 0)));
             RunPurge();
         },
         {QStringLiteral("MAIMPEXP"), QStringLiteral("MAREGT"), QStringLiteral("COMMHDR"), QStringLiteral("COMM")}},
        // The restore of a backup over changed tables, which then gives the data file back
        // the pages of the tables it replaced. Its next start finds every table as the
        // killed transaction found it.
        {"restore",
         [](KillRestartTest& t) {
             t.OpenListOnDemoRoot();
             if (::testing::Test::HasFatalFailure())
                 return;
             const auto data = db::Database::ForFolder(KELBApplication->DataFolder());
             // Messages that take much of the file, so that the pages the restore frees are worth
             // giving back.
             data->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                          "INSERT INTO MAREGMSG (CompanyId, Control, Msg1, Msg2) "
                                          "SELECT 1, printf('K%07d', i), 'Kept', hex(zeroblob(1500)) FROM n"));
             ASSERT_EQ(PackBackupArchive(KELBApplication->DataFolder(), KELBApplication->TempFolder(),
                                         RestoreArchive(), QStringLiteral("PELLOX Backup created"),
                                         {}, InstallationKeyFingerprint()),
                       0);
             data->Execute(QStringLiteral("UPDATE MAREGMSG SET Msg1 = 'Changed since'"));
         },
         [](KillRestartTest& t) {
             t.OpenListOnSeededRoot();
             if (::testing::Test::HasFatalFailure())
                 return;
             RestoreOptions options;
             options.KeyFingerprint = InstallationKeyFingerprint();
             EXPECT_EQ(RestoreBackupArchive(KELBApplication->DataFolder(), KELBApplication->TempFolder(),
                                            RestoreArchive(), {}, options),
                       0);
         },
         {QStringLiteral("MAREGMSG"), QStringLiteral("MAREGT"), QStringLiteral("MACOMPNY")}},
        // The start-up's migration of an older release's plain personal fields. Its next
        // start finishes it: every value is kept, enciphered.
        {"migration",
         [](KillRestartTest& t) {
             t.OpenListOnDemoRoot();
             if (::testing::Test::HasFatalFailure())
                 return;
             t.DestroyMainWindow();
             t.MakeOldRegistrations();
         },
         [](KillRestartTest& t) { t.OpenListOnSeededRoot(); },
         {QStringLiteral("MAREGT")},
         [](KillRestartTest& t) {
             TEncTable regt(db::Database::ForFolder(t.DataRoot() + QStringLiteral("DATA/")), QStringLiteral("MAREGT"));
             regt.Open();
             QStringList read;
             QStringList expected;
             for (regt.First(); !regt.Eof(); regt.Next())
                 read << regt.FieldByName(QStringLiteral("Owner1DL"))->AsString();
             for (int i = 1; i <= kOldRows; ++i)
                 expected << OldLicence(i);
             read.sort();
             EXPECT_EQ(read, expected);
             for (const QString& stored : QueryRows(db::Database::ForFolder(t.DataRoot() + QStringLiteral("DATA/")),
                                                    QStringLiteral("SELECT Owner1DL FROM MAREGT")))
                 EXPECT_TRUE(InitEnc->Cipher().IsCipherText(stored)) << stored.toStdString();
         }},
    };
    return jobs;
}

// The child: the job on the parent's data root, killed where the parent said.
TEST_F(KillRestartTest, DISABLED_ChildRunsTheJob)
{
    const Job* job = FindJob(qEnvironmentVariable("ZARN_KILL_JOB"));
    ASSERT_NE(job, nullptr) << "run by the kill test only";
    const QString dir = qEnvironmentVariable("ZARN_KILL_DIR");
    qputenv("KELB_COMMON_APPDATA", (dir + QStringLiteral("/common")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir + QStringLiteral("/config")).toUtf8());
    faultvfs::Install();
    const int transaction = qEnvironmentVariableIntValue("ZARN_KILL_TRANSACTION");
    faultvfs::ArmKill(transaction, qEnvironmentVariableIntValue("ZARN_KILL_WRITE"));
    job->run(*this);
    QStringList pages;
    for (int count : faultvfs::PagesPerTransaction())
        pages << QString::number(count);
    std::printf("pages per transaction: %s\n", qPrintable(pages.join(QLatin1Char(','))));
    std::fflush(stdout);
}

TEST_F(KillRestartTest, EveryJobKilledMidWriteLeavesADataRootThatStartsWithItsTablesAsTheKilledTransactionFoundThem)
{
    for (const Job& job : Jobs()) {
        SCOPED_TRACE(job.name);
        job.prepare(*this);
        ASSERT_FALSE(HasFatalFailure());
        DestroyMainWindow();
        m_prompts->Clear();
        wirrel::Reset();
        KeepPristine();

        bool killed = false;
        const QList<int> pages = RunChild(job, 0, 0, &killed);
        ASSERT_FALSE(killed);
        // The transactions that wrote pages: the first and the last killed at their last page
        // write (most of their pages on the file, the journal not yet gone), one in the
        // middle before its first page reaches the file.
        QList<int> writing;
        for (int i = 0; i < pages.size(); ++i)
            if (pages[i] > 0)
                writing << i + 1;
        ASSERT_FALSE(writing.isEmpty());
        if (job.verify) {
            // Run to its end, the job leaves what its next start takes as it is.
            SCOPED_TRACE("not killed");
            TPelloxMain& window = CreateMainWindow();
            EXPECT_FALSE(window.StartupFailed()) << Startup().FailureText().toStdString();
            job.verify(*this);
            DestroyMainWindow();
            m_prompts->Clear();
            wirrel::Reset();
        }
        const int middle = writing[writing.size() / 2];
        std::vector<std::pair<int, int>> points{{writing.first(), pages[writing.first() - 1]}, {middle, 1},
                                                {writing.last(), pages[writing.last() - 1]}};
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        int kills = 0;
        for (const auto& [transaction, write] : points) {
            SCOPED_TRACE(QStringLiteral("transaction %1 of %2, page write %3").arg(transaction).arg(pages.size()).arg(write).toStdString());
            RestorePristine();
            QString file;
            RunChild(job, transaction, write, &killed, &file);
            EXPECT_TRUE(killed);
            if (!killed)
                continue;
            ++kills;
            ASSERT_FALSE(file.isEmpty());
            const QString before = faultvfs::BeforeKillCopy(file);
            ASSERT_TRUE(QFile::exists(before));
            EXPECT_TRUE(QFile::exists(db::RollbackJournalPath(file))) << "killed with its journal left";

            // The program starts on it, told nothing.
            TPelloxMain& window = CreateMainWindow();
            EXPECT_FALSE(window.StartupFailed()) << Startup().FailureText().toStdString();
            EXPECT_EQ(m_prompts->Texts(), QStringList());
            if (!window.StartupFailed() && job.verify) {
                job.verify(*this);
            } else if (!window.StartupFailed()) {
                const QString copyFolder = m_dir->path() + QStringLiteral("/before/");
                QDir(copyFolder).removeRecursively();
                QDir().mkpath(copyFolder);
                ASSERT_TRUE(QFile::copy(before, copyFolder + QStringLiteral("tables.sqlite")));
                const auto found = db::Database::ForFolder(copyFolder);
                const auto now = db::Database::ForFolder(QFileInfo(file).absolutePath());
                for (const QString& table : job.tables)
                    EXPECT_EQ(Rows(now, table), Rows(found, table)) << table.toStdString();
            }
            DestroyMainWindow();
            m_prompts->Clear();
            wirrel::Reset();
        }
        std::printf("%s: %lld transactions (%lld writing), killed at %d points\n", job.name,
                    static_cast<long long>(pages.size()), static_cast<long long>(writing.size()), kills);
    }
}

// A full disk, at start and in the middle of the LZQ import, is named as such, with what to
// do, and nothing of the failed import is stored.
TEST_F(KillRestartTest, AFullDiskIsToldAsAFullDisk)
{
    faultvfs::Install();
    OpenListOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    const auto stored = [this] {
        return Rows(db::Database::ForFolder(DataRoot() + QStringLiteral("DATA/")), QStringLiteral("MAIMPEXP"));
    };
    const QStringList before = stored();

    // The import: each record's write fails on the full disk.
    ModalDriver importRegistration(QStringLiteral("frmRegtImport"));
    importRegistration.Then([](QDialog& dialog) { dialog.reject(); });
    m_prompts->Clear();
    faultvfs::SetDiskFull(true);
    QTest::mouseClick(List()->btnImport, Qt::LeftButton);
    Settle();
    faultvfs::SetDiskFull(false);
    const QString told = m_prompts->Texts().join(QLatin1Char('|'));
    EXPECT_TRUE(told.contains(QStringLiteral("database or disk is full"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("free space"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("no transaction is active"), Qt::CaseInsensitive)) << told.toStdString();
    EXPECT_EQ(stored(), before);
    DestroyMainWindow();
    m_prompts->Clear();
    wirrel::Reset();

    // The start: the disk is named full, not the file unwritable.
    faultvfs::SetDiskFull(true);
    TPelloxMain& window = CreateMainWindow();
    faultvfs::SetDiskFull(false);
    EXPECT_TRUE(window.StartupFailed());
    const QString message = Startup().FailureText();
    EXPECT_TRUE(message.contains(QStringLiteral("disk holding it is full")) && message.contains(QStringLiteral("free space")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("writable"))) << message.toStdString();
}

} // namespace
