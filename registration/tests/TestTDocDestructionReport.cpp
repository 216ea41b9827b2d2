#include "TransmitTest.h"

#include "TDocDestructionReport.h"

#include "Wirrel.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/RecordLocks.h"
#include "env/FileLocks.h"
#include "env/StationCode.h"
#include "env/TKELBApplication.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// Far above any process id the system hands out: the process that took such a lock is gone.
constexpr qint64 DeadProcess = 2147483647;

class DocDestructionReportTest : public TransmitTest {
protected:
    // What a report whose program was killed leaves behind.
    enum class TLeftover { JustMade, RefusedUnread, InEdit, ReportLockStanding };

    QStringList ScratchRows() const
    {
        return Rows("SELECT CompanyId, TransType, Status, COALESCE(Validated, 0), COALESCE(InsCoEffDate, '-'), "
                    "COALESCE(InsCoExpDate, '-') FROM MAREGT WHERE Control = 'XXXXXXX!'");
    }

    void Leave(TLeftover leftover)
    {
        switch (leftover) {
        case TLeftover::JustMade:
            NewRegistration("XXXXXXX!", {{"TransType", "D"}});
            break;
        case TLeftover::RefusedUnread:
            NewRegistration("XXXXXXX!", {{"TransType", "D"},
                                         {"InsCoEffDate", QDate(2020, 1, 1)},
                                         {"InsCoExpDate", QDate(2020, 1, 31)}});
            Data()->Execute(QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1) "
                                           "VALUES (1, 'XXXXXXX!', '0101E OLD ANSWER')"));
            break;
        case TLeftover::InEdit:
            // The row's lock stays in the table, held by a process that is gone.
            NewRegistration("XXXXXXX!", {{"TransType", "D"}});
            m_regt->Edit();
            Data()->Execute(QStringLiteral("UPDATE RecordLocks SET ProcessId = ?"), {DeadProcess});
            m_regt->Cancel();
            ASSERT_EQ(Rows("SELECT COUNT(*) FROM RecordLocks"), QStringList{"1"});
            break;
        case TLeftover::ReportLockStanding:
            NewRegistration("XXXXXXX!", {{"TransType", "D"}, {"InsCoExpDate", QDate(2020, 1, 31)}});
            HoldReportLock(GetStationMachineCode(), DeadProcess);
            break;
        }
    }

    // The company's report lock as a report of that station and process holds it.
    void HoldReportLock(const QString& machine, qint64 pid)
    {
        db::RecordLocks::Take(*Data(), QStringLiteral("MAREGT"), QStringLiteral("DocDestruction/1"));
        Data()->Execute(QStringLiteral("UPDATE RecordLocks SET MachineCode = ?, ProcessId = ?"), {machine, pid});
    }
    QStringList LockHolders() const
    {
        return Data()->TableExists(QStringLiteral("RecordLocks")) ? Rows("SELECT MachineCode FROM RecordLocks")
                                                                  : QStringList();
    }
    void DropLocks()
    {
        if (Data()->TableExists(QStringLiteral("RecordLocks")))
            Data()->Execute(QStringLiteral("DELETE FROM RecordLocks"));
    }
};

} // namespace

// A report whose program was killed leaves its scratch row behind, in whatever state the
// kill found it; the next report takes it away and starts a row of its own.
TEST_F(DocDestructionReportTest, TheNextReportReplacesTheRowAKilledOneLeft)
{
    struct Case {
        const char* name;
        TLeftover leftover;
    };
    const Case cases[] = {
        {"just made", TLeftover::JustMade},
        {"sent and refused, its messages unread", TLeftover::RefusedUnread},
        {"in the middle of an edit, its lock still standing", TLeftover::InEdit},
        {"its report lock still standing", TLeftover::ReportLockStanding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data()->Execute(QStringLiteral("DELETE FROM MAREGT"));
        Data()->Execute(QStringLiteral("DELETE FROM MAREGMSG"));
        DropLocks();
        m_regt->Refresh();
        Leave(c.leftover);
        Global->SetDocDate(QStringLiteral("20240301"));
        {
            TDocDestructionReport report(Data(), Global);
            EXPECT_EQ(ScratchRows(), QStringList{"1/D/A/0/2024-03-01/-"});
            EXPECT_EQ(report.FromDate(), QDate(2024, 3, 1));
            EXPECT_FALSE(report.ToDate().isValid());
            EXPECT_EQ(LockHolders(), QStringList{GetStationMachineCode()});
        }
        EXPECT_TRUE(ScratchRows().isEmpty());
        EXPECT_TRUE(LockHolders().isEmpty());
    }
}

// A company has one scratch row: while a report is open, here or at another station, a
// second one is refused and leaves the open one's row and dates alone.
TEST_F(DocDestructionReportTest, WhileAReportIsOpenASecondOneIsRefused)
{
    const QString here = GetStationMachineCode();
    const struct {
        const char* name;
        bool otherStation;
    } cases[] = {
        {"open in this program", false},
        {"open at another station", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data()->Execute(QStringLiteral("DELETE FROM MAREGT"));
        DropLocks();
        m_regt->Refresh();
        std::unique_ptr<TDocDestructionReport> first;
        int otherProgram = -1;
        struct Closing {
            int& fd;
            ~Closing()
            {
                if (fd >= 0)
                    ::close(fd);
            }
        } closing{otherProgram};
        if (c.otherStation) {
            NewRegistration("XXXXXXX!", {{"TransType", "D"},
                                         {"InsCoEffDate", QDate(2024, 3, 1)},
                                         {"InsCoExpDate", QDate(2024, 3, 31)}});
            HoldReportLock(QStringLiteral("0THER5TN"), QCoreApplication::applicationPid());
            // That station's program runs: it holds its file.
            otherProgram = ::open(QFile::encodeName(db::LockHolder::FileOf(KELBApplication->LocksFolder(),
                                                                          QStringLiteral("0THER5TN"),
                                                                          QCoreApplication::applicationPid()))
                                      .constData(),
                                  O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            struct flock lock = WholeFileLock(F_WRLCK);
            ASSERT_EQ(::fcntl(otherProgram, F_OFD_SETLK, &lock), 0);
        } else {
            first = std::make_unique<TDocDestructionReport>(Data(), Global);
            first->SetFromDate(QDate(2024, 3, 1));
            first->SetToDate(QDate(2024, 3, 31));
            ASSERT_EQ(first->Transmit(), TDocDestructionReport::TOutcome::Recorded);
        }
        const QStringList scratch = ScratchRows();
        ASSERT_EQ(scratch.size(), 1);
        const QStringList holders = LockHolders();

        try {
            TDocDestructionReport second(Data(), Global);
            ADD_FAILURE() << "a second report was made";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.ErrorCode(), EDatabaseError::RecordLocked);
        }
        EXPECT_EQ(ScratchRows(), scratch);
        EXPECT_EQ(LockHolders(), holders);

        if (first) {
            EXPECT_EQ(first->FromDate(), QDate(2024, 3, 1));
            first->Finish();
            EXPECT_TRUE(ScratchRows().isEmpty());
            EXPECT_TRUE(LockHolders().isEmpty());
            // Once the first has ended, the next report is made.
            TDocDestructionReport next(Data(), Global);
            EXPECT_EQ(ScratchRows().size(), 1);
        }
    }
}

TEST_F(DocDestructionReportTest, TheDatesAreStoredInTheScratchRowUntilTheReportIsFinished)
{
    TDocDestructionReport report(Data(), Global);
    report.SetFromDate(QDate(2024, 3, 1));
    report.SetToDate(QDate(2024, 3, 31));
    EXPECT_EQ(report.FromDate(), QDate(2024, 3, 1));
    EXPECT_EQ(report.ToDate(), QDate(2024, 3, 31));
    // An emptied field empties its column.
    report.SetToDate(QDate());
    EXPECT_FALSE(report.ToDate().isValid());
    EXPECT_EQ(report.Transmit(), TDocDestructionReport::TOutcome::Refused);
    EXPECT_EQ(ScratchRows(), QStringList{"1/D/A/0/2024-03-01/-"});

    report.Finish();
    EXPECT_TRUE(report.Finished());
    EXPECT_TRUE(ScratchRows().isEmpty());
    // A date field left after the report was finished brings no row back, nor does Transmit.
    m_prompts->Clear();
    wirrel::ClearCallLog();
    report.SetToDate(QDate(2024, 3, 31));
    EXPECT_EQ(report.Transmit(), TDocDestructionReport::TOutcome::Gone);
    EXPECT_TRUE(ScratchRows().isEmpty());
    EXPECT_EQ(SendCount(), 0);
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    report.Finish();
}

TEST_F(DocDestructionReportTest, TheOutcomeOfATransmission)
{
    struct Case {
        const char* name;
        QStringList hostMessages; // none: the host records the report
        TDocDestructionReport::TOutcome outcome;
        QStringList told;
        const char* docDate;
    };
    const Case cases[] = {
        {"recorded", {}, TDocDestructionReport::TOutcome::Recorded,
         {"Document destruction has been recorded with the RMV"}, "20240401"},
        {"refused", {"0101E DATES ALREADY REPORTED", "0000I CALL THE RMV"},
         TDocDestructionReport::TOutcome::NotRecorded, {}, "20240301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Global->SetDocDate(QStringLiteral("20240301"));
        m_prompts->Clear();
        wirrel::ClearCallLog();
        TDocDestructionReport report(Data(), Global);
        report.SetToDate(QDate(2024, 3, 31));
        if (!c.hostMessages.isEmpty()) {
            QList<QByteArray> lines;
            for (const QString& line : c.hostMessages)
                lines << line.toLatin1();
            m_host->ScriptNextStatus("1", lines);
        }
        EXPECT_EQ(report.Transmit(), c.outcome);
        EXPECT_EQ(SendCount(), 1);
        EXPECT_EQ(report.HostMessages(), c.hostMessages);
        EXPECT_EQ(m_prompts->Texts(), c.told);
        EXPECT_EQ(Global->GetDocDate(), QString::fromLatin1(c.docDate));
        // The host's messages are read once: their row is gone.
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM MAREGMSG"), QStringList{"0"});
        EXPECT_EQ(ScratchRows().size(), 1);
    }
    EXPECT_TRUE(ScratchRows().isEmpty());
}

} // namespace
