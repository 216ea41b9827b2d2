// The inventory data module: received ranges and status changes, quantities of the
// quantity-only types with their logs, recounts, counter moves, calculated fields and the
// ship-to contact.

#include "InventoryTest.h"

#include "IInvStatusReporter.h"
#include "InvSerialMasks.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "session/Clock.h"
#include "session/SessionState.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// The RMV's side of a damaged or missing report.
class ScriptedReporter : public IInvStatusReporter {
public:
    bool accept = true;
    QStringList lines;
    QStringList calls;
    // Each call is recorded before the answer goes out, so a refused report shows in calls too.
    // The scripted lines are handed back whether or not the report is accepted.
    bool UpdateStatus(const QString& type, const QString& count, const QString& first, const QString& last,
                      const QString& status, QStringList& messages) override
    {
        calls << QStringList{type, count, first, last, status}.join('/');
        messages = lines;
        return accept;
    }
};

// The base class supplies m_reporter as the ScriptedReporter: a case sets accept and lines before
// a change and reads calls after it.
class InventoryModuleTest : public InventoryReporterTest<ScriptedReporter> {
protected:
    // Changes the status of count items from the first serial, as the range dialogs do.
    bool Change(const QString& type, const QString& first, int count, const QString& status)
    {
        // The masks of the type have to be open before a serial can be matched. The match fills
        // maskInfo, which the step to the last serial and the range call both need.
        InvOpenMasks(type);
        QString maskInfo;
        EXPECT_TRUE(InvMatchSerialMask(first, 0, maskInfo));
        // The first serial counts as one of the items, so the step is count - 1: 100AA with a
        // count of 2 ends at 100AB, and a count of 1 ends where it began.
        const QString last = InvIncrementSerial(first, count - 1, maskInfo);
        // A closing 0 changes items already in stock. The cases that add a range pass 1 there,
        // with an empty status.
        return Inv().AddOrChangeRange(count, type, first, last, maskInfo, status, 0, nullptr, 0);
    }

    // The name is joined straight to the folder, so LogsFolder() has to end with its separator. A
    // log nothing was written to reads as empty text.
    QString QuantityLog(const char* name) const
    {
        return QString::fromUtf8(ReadFile(m_app->LogsFolder() + QString::fromLatin1(name)));
    }
};

} // namespace

TEST_F(InventoryModuleTest, ANewRangeOfOneItemGivesOneRowOfEachTable)
{
    // After the first serial come the count, the location and the month: one item at location 2
    // for month 3. The series is left blank and the stored rows carry the type, PAN, in its place.
    Receive("PAN", "", "123AB", 1, 2, 3);
    EXPECT_EQ(Rows(Data(), "SELECT IvMasterID, IvCompanyID, IvTagType, IvSeries, IvMonth, IvColor, IvSerialBeg, "
                           "IvSerialEnd, IvRcvdDate, IvModDate, IvClerk FROM MAIMST"),
              QStringList{"1/1/PAN/PAN/3/R/123AB/123AB/05/15/2024/05/15/2024/CLERK1"});
    // The eight counters are the total, then the items in status A, I, D, M, S, R and T. One new
    // item gives a total of 1 and an available count of 1.
    EXPECT_EQ(MasterCounts(1), "1 1 0 0 0 0 0 0");
    EXPECT_EQ(Rows(Data(), "SELECT IvLocMasterID, IvMasterID, LocationID, IvTagType, IvSeries, IvMonth, IvColor, "
                           "IvSerialBeg, IvSerialEnd, IvClerk FROM MAILOCMST"),
              QStringList{"1/1/2/PAN/PAN/3/R/123AB/123AB/CLERK1"});
    EXPECT_EQ(LocationCounts(1), "1 1 0 0 0 0 0 0");
    EXPECT_EQ(Rows(Data(), "SELECT IvMasterID, IvLocMasterID, IvSerial, IvStat, IvModDate, IvClerk FROM MAIDET"),
              QStringList{"1/1/123AB/A/05/15/2024/CLERK1"});
    // A history entry reads action:old>new@location. A received item has no earlier status, so
    // nothing stands between the colon and the arrow.
    EXPECT_EQ(History("123AB"), QStringList{"A:>A@2"});
    EXPECT_EQ(Rows(Data(), "SELECT IvDateTime, IvClerk FROM MAIHST"), QStringList{"05/15/2024 10:30:00/CLERK1"});
}

TEST_F(InventoryModuleTest, NewRangesStepTheirSerialsAndTakeTheirColour)
{
    Receive("PAS", "PUS", "US174", 2);      // steps over US175
    Receive("CON", "", "51234", 3, 1, 5);   // commercial plates have no colour
    Receive("PAN", "", "123AY", 3);         // carries into the next letter
    // The end of a range comes from stepping the serials, not from adding to the number: two
    // plates from US174 end at US176, and three from 123AY at 123BA. COALESCE makes the missing
    // colour of the CON range visible as a dash.
    EXPECT_EQ(Rows(Data(), "SELECT IvTagType, IvSeries, COALESCE(IvColor, '-'), IvSerialBeg, IvSerialEnd, IvCount "
                           "FROM MAIMST ORDER BY IvMasterID"),
              (QStringList{"PAS/PUS/R/US174/US176/2", "CON/CON/-/51234/51236/3", "PAN/PAN/R/123AY/123BA/3"}));
    EXPECT_EQ(Rows(Data(), "SELECT IvSerial FROM MAIDET ORDER BY IvDetailID").join(' '),
              "US174 US176 51234 51235 51236 123AY 123AZ 123BA");
    // Every item points to its own range in both tables. The second receipt made master row 2 and
    // location row 2, so its middle serial must carry 2/2.
    EXPECT_EQ(Rows(Data(), "SELECT IvMasterID, IvLocMasterID FROM MAIDET WHERE IvSerial = '51235'"), QStringList{"2/2"});
}

TEST_F(InventoryModuleTest, AStepPastTheLastSerialOfTheMaskAddsNothing)
{
    InvOpenMasks("PAN");
    QString maskInfo;
    ASSERT_TRUE(InvMatchSerialMask("999ZY", 0, maskInfo));
    // The count of 3 asks for one serial more than the mask has left: 999ZY and 999ZZ fit, and the
    // third step has nowhere to go. It ends in an exception instead of a false result.
    EXPECT_THROW(Inv().AddOrChangeRange(3, "", "999ZY", "999ZZ", maskInfo, "", 0, nullptr, 1), EInvSerialStep);
    // The two serials that did fit must not stay behind: neither the range nor any item of it is
    // in the tables after the exception.
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIMST"), QStringList{"0"});
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIDET"), QStringList{"0"});
    // The last serial itself is fine.
    Receive("PAN", "", "999ZY", 2);
    EXPECT_EQ(Rows(Data(), "SELECT IvSerial FROM MAIDET ORDER BY IvDetailID").join(' '), "999ZY 999ZZ");
}

TEST_F(InventoryModuleTest, StatusChangesWriteTheirHistoryAndCounters)
{
    Receive("PAN", "", "100AA", 3, 2);
    // One change of 100AB, the history entry it must add, and the counters that both the master
    // and the location row must show afterwards.
    struct Step {
        const char* status;
        const char* history; // of 100AB
        const char* counts;
    };
    // The steps build on each other. Each change away from A is followed by one back, so the next
    // starts again from three available items. The way back has its own action letter: A after D
    // or T, F after M or S.
    const Step steps[] = {
        {"D", "D:A>D@2", "3 2 0 1 0 0 0 0"}, {"A", "A:D>A@2", "3 3 0 0 0 0 0 0"},
        {"M", "L:A>M@2", "3 2 0 0 1 0 0 0"}, {"A", "F:M>A@2", "3 3 0 0 0 0 0 0"},
        {"S", "S:A>S@2", "3 2 0 0 0 1 0 0"}, {"A", "F:S>A@2", "3 3 0 0 0 0 0 0"},
        {"T", "V:A>T@2", "3 2 0 0 0 0 0 1"}, {"A", "A:T>A@2", "3 3 0 0 0 0 0 0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.status);
        // Only the middle item of the three is changed, so one unit moves between two counters and
        // the total stays at 3. For D that is 3 available becoming 2 and damaged becoming 1.
        EXPECT_TRUE(Change("PAN", "100AB", 1, QString::fromLatin1(s.status)));
        EXPECT_EQ(History("100AB").last(), QString::fromLatin1(s.history));
        EXPECT_EQ(MasterCounts(1), QString::fromLatin1(s.counts));
        EXPECT_EQ(LocationCounts(1), QString::fromLatin1(s.counts));
    }
    // Its neighbours kept their status throughout, and after the last step back 100AB is available
    // like them.
    EXPECT_EQ(Rows(Data(), "SELECT IvSerial, IvStat FROM MAIDET ORDER BY IvDetailID").join(' '), "100AA/A 100AB/A 100AC/A");
    // Only damaged and missing are reported to the RMV.
    EXPECT_EQ(m_reporter.calls, (QStringList{"PAN/1/100AB/100AB/D", "PAN/1/100AB/100AB/M"}));
}

TEST_F(InventoryModuleTest, AStatusChangeOverARangeIsAllOrNothing)
{
    Receive("PAN", "", "100AA", 3, 1); // 100AA 100AB 100AC
    Receive("PAN", "", "100AD", 2, 2); // 100AD 100AE
    QProgressBar progress;
    InvOpenMasks("PAN");
    // 100AA .. 100AF: 100AF is not in stock, so nothing is reported or changed.
    EXPECT_FALSE(Inv().AddOrChangeRange(6, "", "100AA", "100AF", "nnnaa:54321", "M", 0, &progress, 0));
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Serial number 100AF not found during update."});
    // The check for missing serials comes ahead of the report. Status M would otherwise have gone
    // to the RMV for items that then stay unchanged here.
    EXPECT_TRUE(m_reporter.calls.isEmpty());
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIDET WHERE IvStat = 'A'"), QStringList{"5"});
    // These five entries are the ones written on receipt, one for each item; the failed change
    // added none.
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIHST"), QStringList{"5"});
    EXPECT_EQ(MasterCounts(1), "3 3 0 0 0 0 0 0");

    // A run over two ranges changes and recounts both, with the location of its first item.
    m_prompts->Clear();
    // The run takes the last item of the first range and the first of the second. Their serials
    // follow each other, but they belong to different master rows and different locations.
    EXPECT_TRUE(Inv().AddOrChangeRange(2, "", "100AC", "100AD", "nnnaa:54321", "S", 0, &progress, 0));
    EXPECT_EQ(Rows(Data(), "SELECT IvSerial FROM MAIDET WHERE IvStat = 'S' ORDER BY IvSerial").join(' '), "100AC 100AD");
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    // Each range gives up one item: 3 available become 2 in the first, and 2 become 1 in the
    // second. Counting both items against the range of the first serial would leave the second row
    // wrong.
    EXPECT_EQ(MasterCounts(1), "3 2 0 0 0 1 0 0");
    EXPECT_EQ(MasterCounts(2), "2 1 0 0 0 1 0 0");
    EXPECT_EQ(LocationCounts(2), "2 1 0 0 0 1 0 0");
    // 100AD was received at location 2, yet its entry names location 1, that of 100AC, the first
    // item of the run.
    EXPECT_EQ(History("100AD").last(), "S:A>S@1");
    // QProgressBar::reset() puts the value one below the minimum, which tells a bar that was reset
    // from one standing at its start.
    EXPECT_EQ(progress.value(), progress.minimum() - 1); // reset
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(InventoryModuleTest, ARefusedReportToTheRmvChangesNothing)
{
    Receive("PAN", "", "100AA", 2);
    m_reporter.accept = false;
    m_reporter.lines = QStringList{"SERIAL NOT ISSUED TO DEALER", "CALL RMV"};
    EXPECT_FALSE(Change("PAN", "100AA", 2, "D"));
    // The prompt is a fixed first line followed by the lines of the reporter in their order, each
    // closed with its own line break.
    EXPECT_EQ(m_prompts->Texts(),
              QStringList{"Unable to update the inventory inventory status to RMV\r\nSERIAL NOT ISSUED TO DEALER\r\nCALL RMV\r\n"});
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIDET WHERE IvStat = 'A'"), QStringList{"2"});
    // The entry from the receipt is still the only one, so the refusal came before any history was
    // written.
    EXPECT_EQ(History("100AA"), QStringList{"A:>A@1"});
    EXPECT_EQ(MasterCounts(1), "2 2 0 0 0 0 0 0");

    // Without a way to reach the RMV no report goes out, and nothing is marked.
    InstallInvStatusReporter(nullptr);
    m_prompts->Clear();
    EXPECT_FALSE(Change("PAN", "100AA", 1, "M"));
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Unable to update the inventory inventory status to RMV\r\n"});
    // An item reads as serial/status/registration. It is still available, and the last part is
    // empty because no registration holds it.
    EXPECT_EQ(Item("100AA"), "100AA/A/");
}

TEST_F(InventoryModuleTest, QuantitiesOfTheTypesWithoutItems)
{
    // AdjustQuantity takes no status as an argument when it edits a quantity; it goes by the
    // current row of the status choices. This puts that table on the wanted code, as a clerk's
    // choice would, and has to run before each edit.
    const auto status = [this](const char* code) {
        db::Table* choices = m_tbls->IvStatusInvTbl();
        if (!choices->Active())
            choices->Open();
        ASSERT_TRUE(choices->Locate("IvStatCd", {QString::fromLatin1(code)}));
    };
    // A first receipt creates the range, the next adds to it.
    EXPECT_TRUE(Inv().AdjustQuantity(50, "N", "DEC", "2025"));
    // The second receipt finds the range of the same type and series, so 50 and 25 end up as 75 in
    // one row instead of two.
    EXPECT_TRUE(Inv().AdjustQuantity(25, "N", "DEC", "2025"));
    EXPECT_EQ(Rows(Data(), "SELECT IvCompanyID, IvTagType, IvSeries, COALESCE(IvMonth, '-'), COALESCE(IvColor, '-'), "
                           "IvRcvdDate FROM MAIMST"),
              QStringList{"1/DEC/2025/-/-/05/15/2024"});
    EXPECT_EQ(MasterCounts(1), "75 75 0 0 0 0 0 0");

    struct Case {
        const char* status;
        int count;
        const char* counts;
        const char* action;
        const char* quantity;
    };
    // The cases run on from the 75 above. D, M, S and T move units out of the available count and
    // leave the total alone: 75 less 2, 1, 1 and 4 is 67. A is a receipt and raises both, 75 to 78
    // and 67 to 70.
    const Case cases[] = {
        {"D", 2, "75 73 0 2 0 0 0 0", "Damaged", "-2"},  {"M", 1, "75 72 0 2 1 0 0 0", "Missing", "-1"},
        {"S", 1, "75 71 0 2 1 1 0 0", "Stolen", "-1"},   {"T", 4, "75 67 0 2 1 1 0 4", "Returned", "-4"},
        {"A", 3, "78 70 0 2 1 1 0 4", "Available", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        status(c.status);
        EXPECT_TRUE(Inv().AdjustQuantity(c.count, "E", "DEC", "2025"));
        EXPECT_EQ(MasterCounts(1), QString::fromLatin1(c.counts));
        // Entries are appended, so the newest is looked for at the end of the log. Its available
        // quantity is the second number of the expected counters, taken after the change: 73 for
        // the damaged pair.
        EXPECT_TRUE(QuantityLog("Pelloxdec.log")
                        .endsWith(QStringLiteral("Applied Action : %1\nApplied QTY    : %2\nQTY Available  : %3\n\n")
                                      .arg(QString::fromLatin1(c.action), QString::fromLatin1(c.quantity),
                                           QString::fromLatin1(c.counts).split(' ')[1])))
            << qPrintable(QuantityLog("Pelloxdec.log").right(120));
    }
    // The start of the log still holds the first receipt, with 50 applied and 50 available,
    // however many entries followed.
    EXPECT_TRUE(QuantityLog("Pelloxdec.log")
                    .startsWith("Decal update: 05/15/2024 10:30:00 AM\n\nCMF# : KELB0001\nApplied Action : Created\n"
                                "Applied QTY    : 50\nQTY Available  : 50\n\n"));

    // Sleeves log apart; motorcycle sleeves log as decals.
    EXPECT_TRUE(Inv().AdjustQuantity(10, "N", "TMS", ""));
    EXPECT_TRUE(QuantityLog("Pelloxtms.log").startsWith("Temporary Plate Sleeves update: "));
    EXPECT_TRUE(Inv().AdjustQuantity(10, "N", "MTS", ""));
    // The decal log already begins with the entries of the decals, so the new one is looked for
    // anywhere in it. Its quantity of 10 tells it from the first Created entry, which has 50.
    EXPECT_TRUE(QuantityLog("Pelloxdec.log").contains("Applied Action : Created\nApplied QTY    : 10\n"));
    EXPECT_TRUE(Inv().AdjustQuantity(5, "N", "UR1D", ""));
    EXPECT_TRUE(QuantityLog("Pelloxur1d.log").startsWith("Registration certificate update: "));
    // A blank series stays null for these types, unlike the received plate ranges, whose rows
    // carry the type as their series.
    EXPECT_EQ(Rows(Data(), "SELECT IvTagType, COALESCE(IvSeries, '-'), IvCount FROM MAIMST WHERE IvTagType <> 'DEC' "
                           "ORDER BY IvMasterID"),
              (QStringList{"TMS/-/10", "MTS/-/10", "UR1D/-/5"}));
}

TEST_F(InventoryModuleTest, AQuantityChangeThatChangesNothingSaysSo)
{
    db::Table* choices = m_tbls->IvStatusInvTbl();
    choices->Open();
    // The choice stands on damaged, so the edit below has to take units from an existing range.
    // Only a receipt may create one.
    ASSERT_TRUE(choices->Locate("IvStatCd", {"D"}));
    // No range of that year to take damaged decals from.
    EXPECT_FALSE(Inv().AdjustQuantity(2, "E", "DEC", "2031"));
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIMST"), QStringList{"0"});
    EXPECT_TRUE(QuantityLog("Pelloxdec.log").isEmpty());

    // A log that cannot be opened: its messages, and nothing changes.
    ASSERT_TRUE(Inv().AdjustQuantity(5, "N", "TMS", ""));
    QFile::remove(m_app->LogsFolder() + "Pelloxtms.log");
    // A folder of the same name takes the place of the log. A folder cannot be opened for writing
    // as a file, so the failure does not depend on access rights.
    ASSERT_TRUE(QDir().mkpath(m_app->LogsFolder() + "Pelloxtms.log"));
    m_prompts->Clear();
    EXPECT_FALSE(Inv().AdjustQuantity(5, "N", "TMS", ""));
    ASSERT_EQ(m_prompts->Texts().size(), 2);
    EXPECT_EQ(m_prompts->Texts()[1], "Log file could not be opened.\rLog file \"" + m_app->LogsFolder()
                                         + "Pelloxtms.log\" could be damaged or locked.\rPlease close all the reports "
                                           "and try again.");
    // The log is part of the change: with no entry written, the 5 of the first receipt do not
    // become 10. The row has ID 1 because the refused decal edit created none.
    EXPECT_EQ(MasterCounts(1), "5 5 0 0 0 0 0 0");
}

TEST_F(InventoryModuleTest, RecountsWriteTheCountsOfTheItems)
{
    Receive("PAN", "", "100AA", 4);
    Change("PAN", "100AA", 1, "D");
    // Direct SQL goes past the module, so the counters do not follow. With the damaged 100AA this
    // leaves two items in A, one in D and one in X.
    Data()->Execute("UPDATE MAIDET SET IvStat = 'X' WHERE IvSerial = '100AB'");
    // The stored counts, date and clerk are made plainly wrong, so a recount that skipped a column
    // would show.
    Data()->Execute("UPDATE MAIMST SET IvCount = 99, IvAvailable = 99, IvModDate = NULL, IvClerk = 'OLD'");
    Data()->Execute("UPDATE MAILOCMST SET IvCount = 99, IvReturned = 5");

    // The tables are opened only after the SQL, so they start from the falsified rows and not from
    // earlier values.
    Inv().InvMasterTbl()->Open();
    Inv().InvLocMasterTbl()->Open();
    // Both recounts answer false on success and true on failure, the reverse of the other calls in
    // these cases.
    EXPECT_FALSE(Inv().RecountMaster());
    EXPECT_FALSE(Inv().RecountLocation());
    // A status without a counter counts in IvCount only.
    EXPECT_EQ(MasterCounts(1), "4 2 0 1 0 0 0 0");
    EXPECT_EQ(LocationCounts(1), "4 2 0 1 0 0 0 0");
    EXPECT_EQ(Rows(Data(), "SELECT IvModDate, IvClerk FROM MAIMST"), QStringList{"05/15/2024/CLERK1"});
    // The open table shows the recounted value at once, without being closed and opened again.
    EXPECT_EQ(Inv().InvMasterTbl()->FieldByName("IvCount")->AsInteger(), 4);

    // Nothing to recount is a failure.
    Inv().InvMasterTbl()->Close();
    // The master table holds the ranges of the active company only. Company 2 has none, so the
    // table opens empty; it was closed first because the company applies on opening.
    ActiveCompanyId() = 2;
    Inv().InvMasterTbl()->Open();
    EXPECT_TRUE(Inv().RecountMaster());
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Unable to resync inventory."});
}

TEST_F(InventoryModuleTest, CounterMovesReportUnknownStatusesAndMissingRanges)
{
    Receive("PAN", "", "100AA", 2);
    // The lookup leaves the serial table on 100AB. The counter moves take from that row which
    // master and location rows to change.
    ASSERT_TRUE(Inv().FindSerial("100AB"));
    db::Table& item = *Inv().InvDetailSerialTbl();
    // The old and new status come from the arguments, not from the item: 100AB stays A in its own
    // row while one unit moves from available to R, the seventh number.
    Inv().AdjustMasterCounts(item, "A", "CLERK9", "R");
    Inv().AdjustLocCounts(item, "A", "CLERK9", "R");
    EXPECT_EQ(MasterCounts(1), "2 1 0 0 0 0 1 0");
    EXPECT_EQ(LocationCounts(1), "2 1 0 0 0 0 1 0");
    EXPECT_EQ(Rows(Data(), "SELECT IvClerk FROM MAILOCMST"), QStringList{"CLERK9"});

    // The two halves of a move are judged apart, so two unknown codes give two messages and leave
    // the master row as it was.
    Inv().AdjustMasterCounts(item, "Q", "CLERK9", "Z");
    Inv().AdjustLocCounts(item, "Q", "CLERK9", "I");
    EXPECT_EQ(m_prompts->Texts(), (QStringList{"Unknown old inventory status Q", "Unknown new inventory status Z",
                                               "LOC - Unknown old inventory status Q"}));
    EXPECT_EQ(MasterCounts(1), "2 1 0 0 0 0 1 0");
    EXPECT_EQ(LocationCounts(1), "2 1 1 0 0 0 1 0");

    m_prompts->Clear();
    // The item is still the current row of its open table, so the moves below look for ranges that
    // are gone.
    Data()->Execute("DELETE FROM MAIMST");
    Data()->Execute("DELETE FROM MAILOCMST");
    Inv().AdjustMasterCounts(item, "A", "CLERK9", "R");
    Inv().AdjustLocCounts(item, "A", "CLERK9", "R");
    EXPECT_EQ(m_prompts->Texts(),
              (QStringList{"Inventory master record not found.\n\r\n\rMaster ID = 1\n\rSerial number = 100AB\n\r"
                           "Index Names = IvMasterID",
                           "Inventory master record not found.\n\r\n\rMaster ID = 1\n\rSerial number = 100AB"}));
}

TEST_F(InventoryModuleTest, CalculatedFieldsOfTheDataSets)
{
    Receive("PAN", "", "100AA", 2, 2);
    ASSERT_TRUE(Inv().AdjustQuantity(10, "N", "DEC", "2025"));
    // Range 7 has a type without a description and range 8 belongs to another company. The
    // location row added next names a location, 44, that has no name.
    Data()->Execute("INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType, IvSeries) VALUES (7, 1, 'ZZZ', 'ZZZ'), "
                    "(8, 2, 'PAN', 'PAN')");
    Data()->Execute("INSERT INTO MAILOCMST (IvLocMasterID, IvMasterID, LocationID, IvTagType) VALUES (9, 7, 44, 'ZZZ')");
    Change("PAN", "100AB", 1, "D");

    db::Table& masters = *Inv().InvMasterTbl();
    masters.Open();
    QStringList descriptions;
    for (; !masters.Eof(); masters.Next())
        descriptions << masters.FieldByName("Description")->AsString();
    // Only the active company's ranges, by company, type, series.
    EXPECT_EQ(descriptions, (QStringList{"DECAL 2025", "PASSENGER NORMAL", "UNKNOWN"}));

    // The location, item and history tables opened from here on follow the current range, so the
    // PAN range is chosen before they are read.
    ASSERT_TRUE(masters.Locate("IvTagType", {"PAN"}));
    db::Table& locations = *Inv().InvLocMasterTbl();
    locations.Open();
    EXPECT_EQ(locations.FieldByName("LocationName")->AsString(), "ANNEX");
    db::Table& items = *Inv().InvDetailTbl();
    items.Open();
    QStringList statuses;
    for (; !items.Eof(); items.Next())
        statuses << items.FieldByName("IvSerial")->AsString() + '=' + items.FieldByName("StatusDesc")->AsString();
    EXPECT_EQ(statuses, (QStringList{"100AA=Available", "100AB=Damaged"}));
    // The history follows the current item. The last one, 100AB, has two entries, its receipt and
    // the damage; 100AA would show one.
    items.Last();
    db::Table& history = *Inv().InvHstListTbl();
    history.Open();
    QStringList lines;
    for (; !history.Eof(); history.Next())
        lines << QStringList{history.FieldByName("Action")->AsString(), history.FieldByName("OldStat")->AsString(),
                             history.FieldByName("NewStat")->AsString(), history.FieldByName("Location")->AsString()}
                     .join('/');
    EXPECT_EQ(lines, (QStringList{"Added//Available/ANNEX", "Damaged/Available/Damaged/ANNEX"}));
    // Moving the master is enough: the open location table now stands on row 9, whose location
    // cannot be named.
    ASSERT_TRUE(masters.Locate("IvTagType", {"ZZZ"}));
    EXPECT_EQ(locations.FieldByName("LocationName")->AsString(), "UNKNOWN");

    db::Query& one = *Inv().qInvMaster();
    // Range 2 is the decal range. This query describes it by type alone, where the table above
    // adds the year.
    one.SetParam("masterid", 2);
    one.Open();
    EXPECT_EQ(one.FieldByName("Description")->AsString(), "DECAL");

    // Orders: a line's series is its type unless it is a decal line.
    Data()->Execute("INSERT INTO MAIOMST (CompanyId, OrderID, Status) VALUES (1, 1, 'S'), (1, 2, 'C'), (1, 3, 'N')");
    db::Table& orders = *Inv().InvOdrMstTbl();
    orders.Open();
    QStringList states;
    for (; !orders.Eof(); orders.Next())
        states << orders.FieldByName("DescStatus")->AsString();
    EXPECT_EQ(states, (QStringList{"Submitted", "Completed", ""}));
    // The loop ran to the end of the orders. Going back to the first makes the lines appended
    // below belong to order 1.
    orders.First();
    db::Table& lines2 = *Inv().InvOdrDtlTbl();
    lines2.Open();
    // The first pair is written out because it fixes the element type of the list, which the
    // braced ones after it then take.
    for (const auto& [type, series] : {std::pair{"DEC", "y25"}, {"PAS", "XYZ"}, {"TMS", ""}}) {
        lines2.Append();
        lines2.FieldByName("IvTagType")->SetAsString(type);
        lines2.FieldByName("IvSeries")->SetAsString(series);
        lines2.Post();
    }
    QStringList orderLines;
    for (lines2.First(); !lines2.Eof(); lines2.Next())
        orderLines << QStringList{lines2.FieldByName("IvSeries")->AsString(), lines2.FieldByName("Series")->AsString(),
                                  lines2.FieldByName("InventoryType")->AsString()}
                          .join('/');
    // The decal line keeps y25 and shows it as the year 2025. On the others the entered series
    // gives way to the type, XYZ to PAS and blank to TMS, and the calculated year stays empty.
    EXPECT_EQ(orderLines, (QStringList{"y25/2025/DECAL", "PAS//ELECTRIC VEHICLE", "TMS//TEMPORARY PLATE SLEEVES"}));
}

TEST_F(InventoryModuleTest, ShipContactOfTheActiveCompany)
{
    struct Case {
        const char* label;
        const char* row; // VALUES of a MASHIP row, or null for none
        int company;
        bool expected;
    };
    // One name that is not blank is enough, the last or the first; spaces do not count. The row
    // must also carry the code of the active company, and with no company chosen even a complete
    // row gives no contact.
    const Case cases[] = {
        {"no row", nullptr, 1, false},
        {"last name", "(1, 'KELB0001', 'D1234', 'SMITH', NULL)", 1, true},
        {"first name only", "(1, 'KELB0001', 'D1234', '  ', 'ANN')", 1, true},
        {"blank names", "(1, 'KELB0001', 'D1234', '   ', ' ')", 1, false},
        {"row of another company code", "(1, 'KELB0009', 'D1234', 'SMITH', 'ANN')", 1, false},
        {"no company chosen", "(1, 'KELB0001', 'D1234', 'SMITH', 'ANN')", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Rows of the previous case would answer for this one, so each starts from an empty table.
        Data()->Execute("DELETE FROM MASHIP");
        if (c.row)
            Data()->Execute(QStringLiteral("INSERT INTO MASHIP (CompanyId, KELBCode, DMVCode, LastName, FirstName) VALUES ")
                            + QString::fromLatin1(c.row));
        ActiveCompanyId() = c.company;
        EXPECT_EQ(Inv().HasShipContact(), c.expected);
    }
}

TEST_F(InventoryModuleTest, LookUpsBySerialSeeItemsOtherStationsAdded)
{
    Receive("PAN", "", "100AA", 1);
    EXPECT_TRUE(Inv().LocateRegtItem("100AA"));
    // This miss comes while 200AA does not exist yet, so the serial table has already been read
    // without it when the other module adds it.
    EXPECT_FALSE(Inv().FindSerial("200AA"));

    // Another station's module adds a range while this one's tables are open.
    TdmPELLOXInv other(m_tbls.get());
    InvOpenMasks("PAN");
    ASSERT_TRUE(other.AddOrChangeRange(1, "", "200AA", "200AA", "nnnaa:54321", "", 0, nullptr, 1));
    // The row was added through other tables than these, so the lookup has to read the database
    // again instead of trusting the rows it holds.
    EXPECT_TRUE(Inv().FindSerial("200AA"));
    EXPECT_EQ(Inv().InvDetailSerialTbl()->FieldByName("IvSerial")->AsString(), "200AA");
    EXPECT_TRUE(Inv().LocateRegtItem("200AA"));
    // The registration table holds just the located item, although two are in stock.
    EXPECT_EQ(Inv().InvDetailRegtTbl()->RecordCount(), 1);
    EXPECT_FALSE(Inv().LocateRegtItem("300AA"));
}

} // namespace
