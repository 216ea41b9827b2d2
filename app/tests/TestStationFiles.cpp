// The station control files, the process date of the overnight run, the move of an old
// installation's settings and the table work of Rebuild All.

#include "DataRootTest.h"
#include "FileSizeLimit.h"
#include "OldSettingsMove.h"
#include "OvernightSchedule.h"
#include "RebuildAll.h"
#include "StationControlFiles.h"
#include "env/ConvertError.h"
#include "env/EAbort.h"
#include "services/IInventoryServices.h"
#include "services/ITableRepair.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using StationFilesTest = DataRootTest;

// Each check looks at the whole folder, so the order of the steps matters: the folder must hold no
// station file when a step begins, or the answer would come from an earlier step's leftover.
TEST_F(StationFilesTest, ControlFilesAreEmptyFilesAndAnyStationFileMatchesInAnyCase)
{
    const QString temp = DataRoot() + "TEMP/";
    QDir().mkpath(temp);
    EXPECT_EQ(StationControlFiles::StationFileName(QStringLiteral("0A1B2C3D")), QStringLiteral("MFR0A1B2C3D.ccf"));
    EXPECT_FALSE(StationControlFiles::AnyStationFile(temp));

    // Creating rewrites: a file with content becomes empty.
    WriteFile(temp + "PELLOXMaint.ccf", "left over");
    ASSERT_TRUE(StationControlFiles::Create(temp + StationControlFiles::kMaintenanceFile));
    EXPECT_EQ(QFileInfo(temp + "PELLOXMaint.ccf").size(), 0);
    EXPECT_FALSE(StationControlFiles::AnyStationFile(temp)) << "the maintenance file is no station file";

    // Case does not count, and nothing need stand between the prefix and the extension: MFR.ccf
    // matches as well.
    const char* stationFiles[] = {"MFR0A1B2C3D.ccf", "mfr0a1b2c3d.CCF", "MFR.ccf"};
    for (const char* name : stationFiles) {
        WriteFile(temp + QLatin1String(name), QByteArray());
        EXPECT_TRUE(StationControlFiles::AnyStationFile(temp)) << name;
        // Deleted before the next name is tried. A file left here would make the next name pass
        // unseen and the non-matching names below fail.
        StationControlFiles::Delete(temp + QLatin1String(name));
        EXPECT_FALSE(StationControlFiles::AnyStationFile(temp)) << name;
    }
    // Each name breaks the pattern in one place: text after the extension, a letter before the
    // prefix, another extension. They stay in the folder together, which is harmless as long as
    // none of them matches.
    for (const char* name : {"MFR0A1B2C3D.ccf.bak", "XMFR1.ccf", "MFR1.txt"}) {
        WriteFile(temp + QLatin1String(name), QByteArray());
        EXPECT_FALSE(StationControlFiles::AnyStationFile(temp)) << name;
    }
    // Deleting a missing file is no failure; a folder that cannot take files refuses.
    StationControlFiles::Delete(temp + "MFRGONE.ccf");
    // NOFOLDER is never made, so Create has to answer false rather than make the folder itself.
    EXPECT_FALSE(StationControlFiles::Create(DataRoot() + "NOFOLDER/MFR1.ccf"));
}

// Walks one path through the four states: None without a file, Running while this process holds
// it, Unreadable when it is empty, Stale when the run it names is gone. At the end a new run takes
// over the stale file.
TEST_F(StationFilesTest, AMaintenanceFileTellsARunThatLivesFromOneThatIsGone)
{
    const QString temp = DataRoot() + "TEMP/";
    QDir().mkpath(temp);
    const QString file = temp + StationControlFiles::kMaintenanceFile;
    using State = StationControlFiles::MaintenanceState;
    QString holder;
    EXPECT_EQ(StationControlFiles::CheckMaintenanceFile(file, &holder), State::None);

    // The billing station's run names itself and holds the file while it lives.
    ASSERT_TRUE(StationControlFiles::CreateMaintenanceFile(file, QStringLiteral("0A1B2C3D")));
    // The content is the station code, a space, the process id and a line end. The id is this
    // test's own, a process that certainly lives, so the next check must answer Running.
    EXPECT_EQ(QString::fromLatin1(ReadFile(file)),
              QStringLiteral("0A1B2C3D %1\n").arg(QCoreApplication::applicationPid()));
    EXPECT_EQ(StationControlFiles::CheckMaintenanceFile(file, &holder), State::Running);
    // Deleted at the run's end, as the overnight window does.
    QFile::remove(file);
    EXPECT_EQ(StationControlFiles::CheckMaintenanceFile(file, &holder), State::None);

    struct Case {
        const char* what;
        QByteArray content;
        State state;
    };
    // Plain writes, with no run holding the file. Linux gives out no process id as high as
    // 999999999, so the second content can't name a living process by chance.
    const QList<Case> cases {
        {"an empty file no run holds (a write that failed)", QByteArray(), State::Unreadable},
        {"a file whose run is gone", "0A1B2C3D 999999999\n", State::Stale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(file, c.content);
        // Cleared so that the text of the previous case can't satisfy the check of this one.
        holder.clear();
        EXPECT_EQ(StationControlFiles::CheckMaintenanceFile(file, &holder), c.state);
        if (c.state == State::Stale) {
            // The line comes back without its line end.
            EXPECT_EQ(holder, "0A1B2C3D 999999999");
        }
        if (c.state == State::Unreadable) {
            // For an unreadable file the same output carries the reason instead of a station and
            // process id.
            EXPECT_EQ(holder, "it is empty");
        }
    }
    // A later run takes the file over again.
    ASSERT_TRUE(StationControlFiles::CreateMaintenanceFile(file, QStringLiteral("0A1B2C3D")));
    EXPECT_EQ(StationControlFiles::CheckMaintenanceFile(file), State::Running);
    StationControlFiles::Delete(file);
}

// A maintenance file whose write breaks off (a full disk) leaves the file that was there
// as it was, and no scratch beside it: never an empty file.
TEST_F(StationFilesTest, AMaintenanceFileIsWrittenWholeOrNotAtAll)
{
    const QString temp = DataRoot() + "TEMP/";
    QDir().mkpath(temp);
    const QString file = temp + StationControlFiles::kMaintenanceFile;
    // The file names a run that is gone, so a new run may take it over; what fails below is then
    // the write and not a refusal.
    WriteFile(file, "0A1B2C3D 999999999\n");
    {
        // The limit applies to this block only, since the same call has to succeed after it.
        FileSizeLimit full(0);
        ASSERT_TRUE(full.Ok());
        EXPECT_FALSE(StationControlFiles::CreateMaintenanceFile(file, QStringLiteral("0A1B2C3D")));
    }
    EXPECT_EQ(ReadFile(file), QByteArray("0A1B2C3D 999999999\n"));
    // The full listing is compared, so a scratch file under any name would show up as a second
    // entry.
    EXPECT_EQ(QDir(temp).entryList(QDir::Files), QStringList{StationControlFiles::kMaintenanceFile});
    ASSERT_TRUE(StationControlFiles::CreateMaintenanceFile(file, QStringLiteral("0A1B2C3D")));
    EXPECT_EQ(StationControlFiles::CheckMaintenanceFile(file), StationControlFiles::MaintenanceState::Running);
    EXPECT_EQ(QDir(temp).entryList(QDir::Files), QStringList{StationControlFiles::kMaintenanceFile});
    StationControlFiles::Delete(file);
}

// The number keeps the digits of the text, year first: 20240131 gives day 31, month 1 and year
// 2024.
TEST(OvernightScheduleTest, ProcDateSplitsIntoDayMonthYearAndMustBeANumber)
{
    const int n = OvernightSchedule::ProcDateNumber(QStringLiteral("20240131"));
    EXPECT_EQ(OvernightSchedule::Day(n), 31);
    EXPECT_EQ(OvernightSchedule::Month(n), 1);
    EXPECT_EQ(OvernightSchedule::Year(n), 2024);
    // The whole text has to be a number. Empty text, dashes and a trailing letter all throw; none
    // is read as zero or as the digits before the fault.
    for (const char* text : {"", "2024-01-31", "tonight", "20240131x"})
        EXPECT_THROW(OvernightSchedule::ProcDateNumber(QLatin1String(text)), EConvertError) << text;
}

TEST(OvernightScheduleTest, OverdueIsATextComparisonOfTodayWithTheProcessDate)
{
    const QDate today(2024, 2, 1);
    // Today reads as 20240201. The same day is not overdue, 20240131 sorts before it and is. Text
    // that is no full date is compared too: an empty text and 2024, a mere beginning of today's
    // text, both sort before it and count as overdue.
    const std::pair<const char*, bool> cases[] = {
        {"20240131", true}, {"20240201", false}, {"20240202", false}, {"20231231", true}, {"", true}, {"2024", true},
    };
    for (const auto& [procDate, overdue] : cases)
        EXPECT_EQ(OvernightSchedule::IsOvernightOverdue(today, QLatin1String(procDate)), overdue) << procDate;
}

// The old files lie in the program folder, the new settings file on the data root.
class OldSettingsMoveTest : public DataRootTest {
protected:
    QString Settings() const { return DataRoot() + "MACONFIG.INI"; }
};

TEST_F(OldSettingsMoveTest, OldFilesBecomeTheSettingsFileWhenThereIsNoneYet)
{
    WriteFile(ProgramFolder() + "KELBPELLOX.INI", "[APPLICATION]\r\nIdleInterval=20\r\n");
    // The lower-case name is found like the upper-case one.
    WriteFile(ProgramFolder() + "kelbpellox.sys", "[Defaults]\r\nCompanySel=3");
    EXPECT_EQ(OldSettingsMove::Run(ProgramFolder(), DataRoot()), OldSettingsMove::Result::Moved);
    // The .INI lines come first, then the .SYS lines, byte for byte: line ends stay as they were
    // and the last line gets none.
    EXPECT_EQ(ReadFile(Settings()), QByteArray("[APPLICATION]\r\nIdleInterval=20\r\n[Defaults]\r\nCompanySel=3"));
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "KELBPELLOX.INI"));
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "kelbpellox.sys"));

    // A second start finds nothing to move.
    EXPECT_EQ(OldSettingsMove::Run(ProgramFolder(), DataRoot()), OldSettingsMove::Result::NothingToMove);

    // Without the .SYS file the .INI lines alone move; a last line without its end gets one
    // only when more lines follow.
    QFile::remove(Settings());
    WriteFile(ProgramFolder() + "KELBPELLOX.INI", "[APPLICATION]\nIdleInterval=5");
    EXPECT_EQ(OldSettingsMove::Run(ProgramFolder(), DataRoot()), OldSettingsMove::Result::Moved);
    EXPECT_EQ(ReadFile(Settings()), QByteArray("[APPLICATION]\nIdleInterval=5"));
}

TEST_F(OldSettingsMoveTest, AnExistingSettingsFileIsNeverReplaced)
{
    // The same key has a different value in each file, so both a replacement and a merge would
    // show in the comparison below.
    WriteFile(Settings(), "[APPLICATION]\r\nStationData=current\r\n");
    WriteFile(ProgramFolder() + "KELBPELLOX.INI", "[APPLICATION]\r\nStationData=old\r\n");
    WriteFile(ProgramFolder() + "KELBPELLOX.SYS", "[Defaults]\r\n");
    EXPECT_EQ(OldSettingsMove::Run(ProgramFolder(), DataRoot()), OldSettingsMove::Result::SettingsExist);
    EXPECT_EQ(ReadFile(Settings()), QByteArray("[APPLICATION]\r\nStationData=current\r\n"));
    EXPECT_TRUE(QFile::exists(ProgramFolder() + "KELBPELLOX.INI"));
    EXPECT_TRUE(QFile::exists(ProgramFolder() + "KELBPELLOX.SYS"));
}

TEST_F(OldSettingsMoveTest, AFailedWriteKeepsTheOldFiles)
{
    WriteFile(ProgramFolder() + "KELBPELLOX.INI", "[APPLICATION]\r\n");
    // The data root is a file, so nothing can be written under it.
    const QString blocked = m_dir->path() + "/blocked/";
    WriteFile(m_dir->path() + "/blocked", "not a folder");
    EXPECT_EQ(OldSettingsMove::Run(ProgramFolder(), blocked), OldSettingsMove::Result::Failed);
    // With no new file written, this is the only copy of the settings, so it must outlive the
    // failure.
    EXPECT_TRUE(QFile::exists(ProgramFolder() + "KELBPELLOX.INI"));
}

// A table repair and an inventory that answer as told.
class ScriptedRepair : public ITableRepair {
public:
    enum class Answer { Repaired, Failed, Abort, Error };
    Answer answer = Answer::Repaired;
    // The folders as last set, kept for the test to compare after the run.
    QString alt, source, temp;
    void SetAltSourceDirectory(const QString& folder) override { alt = folder; }
    void SetSourceDirectory(const QString& folder) override { source = folder; }
    void SetRepairTempPath(const QString& folder) override { temp = folder; }
    bool FixAll() override
    {
        switch (answer) {
        case Answer::Repaired:
            return true;
        case Answer::Failed:
            return false;
        case Answer::Abort:
            throw EAbort(QStringLiteral("Operation aborted"));
        case Answer::Error:
            throw std::runtime_error("disk error");
        }
        // Every answer above returns or throws; this return only covers a value outside the
        // enumeration.
        return false;
    }
};

class ScriptedInventory : public IInventoryServices {
public:
    bool abort = false;
    int resyncs = 0;
    void InvRefreshDecalSeries() override {}
    void InvResyncCounts(TLog* log) override
    {
        EXPECT_EQ(log, nullptr);
        // Counted before the throw, so an aborted recount still shows as one call.
        ++resyncs;
        if (abort)
            throw EAbort(QStringLiteral("Operation aborted"));
    }
    bool HasShipContact() override { return true; }
};

TEST(RebuildAllTest, OnlyACompleteRepairAndRecountIsASuccess)
{
    using Answer = ScriptedRepair::Answer;
    struct Case {
        const char* label;
        Answer repair;
        bool inventoryAborts;
        bool expected;
        int resyncs;
    };
    // A repair that answers false is still followed by the recount, while an aborted one skips it;
    // neither is a success. An abort from either service becomes the answer false and does not
    // reach the caller.
    const Case cases[] = {
        {"repaired and recounted", Answer::Repaired, false, true, 1},
        {"repair answered false", Answer::Failed, false, false, 1},
        {"repair aborted", Answer::Abort, false, false, 0},
        {"recount aborted", Answer::Repaired, true, false, 1},
    };
    for (const Case& c : cases) {
        // New objects for each case, so the count starts at 0 and no folder is left from the case
        // before.
        ScriptedRepair repair;
        repair.answer = c.repair;
        ScriptedInventory inventory;
        inventory.abort = c.inventoryAborts;
        EXPECT_EQ(RebuildAll::Run(repair, inventory, QStringLiteral("/root/DATA/"), QStringLiteral("/root/DATA/BASE/")),
                  c.expected)
            << c.label;
        EXPECT_EQ(inventory.resyncs, c.resyncs) << c.label;
        // These hold in the aborted case too: the folders are set even when the repair itself
        // breaks off. The repair folder is the data folder with Repair added, without a closing
        // slash.
        EXPECT_EQ(repair.alt, QStringLiteral("/root/DATA/BASE/"));
        EXPECT_EQ(repair.source, QStringLiteral("/root/DATA/"));
        EXPECT_EQ(repair.temp, QStringLiteral("/root/DATA/Repair"));
    }
    // Any other error passes on.
    ScriptedRepair failing;
    failing.answer = Answer::Error;
    ScriptedInventory inventory;
    EXPECT_THROW(RebuildAll::Run(failing, inventory, QStringLiteral("/d/"), QStringLiteral("/b/")), std::runtime_error);
}

} // namespace
