// Plates and registrations: the next available plate, its reservation, return and issue,
// decals and sleeves counted out on completion, the hold check and the resynchronisation.

#include "InventoryTest.h"

#include "FakeServices.h"
#include "IInvStatusReporter.h"
#include "InvPlateAssignment.h"
#include "InvResync.h"
#include "InvSerialMasks.h"
#include "TInventoryServices.h"

#include "db/Query.h"
#include "env/TLog.h"
#include "session/Clock.h"
#include "services/Services.h"
#include "session/SessionState.h"

#include <gtest/gtest.h>

#include <functional>

// Every fixture and case of this file is local to it.
namespace {

namespace {

class PlateAssignmentTest : public InventoryReporterTest<AcceptingReporter> {
protected:
    // The plate InvFindNextAvailable proposes ("serial@location range", "none").
    QString Next(db::Table& regt, const QString& plateType, bool show = false)
    {
        QString serial;
        const int range = InvFindNextAvailable(regt, plateType, serial, show);
        return range ? serial + '@' + QString::number(range) : QStringLiteral("none");
    }
};

} // namespace

TEST_F(PlateAssignmentTest, OldestRangeFirstAtThePlateLocation)
{
    Receive("PAN", "", "300AA", 2, 1, 0, QDate(2024, 3, 1));  // location range 1
    Receive("PAN", "", "100AA", 2, 1, 0, QDate(2024, 2, 1));  // 2: received earlier
    Receive("PAN", "", "200AA", 2, 2, 0, QDate(2024, 1, 1));  // 3: another location
    Receive("PAN", "", "050AA", 1, 1, 0, QDate(2024, 2, 1));  // 4: same day, lower first serial
    db::Table& regt = Registration("C0000001");

    EXPECT_EQ(Next(regt, "PAN"), "050AA@4");
    EXPECT_EQ(Reserve(regt, "050AA"), "050AA");
    EXPECT_EQ(Next(regt, "PAN"), "100AA@2");
    EXPECT_EQ(Reserve(regt, "100AA"), "100AA");
    EXPECT_EQ(Next(regt, "PAN"), "100AB@2");
    Reserve(regt, "100AB");
    EXPECT_EQ(Next(regt, "PAN"), "300AA@1");

    // The registration's plate location decides where from.
    db::Table& annex = Registration("C0000002", "PAN", 2);
    EXPECT_EQ(Next(annex, "PAN"), "200AA@3");
    // Special plates come from their series of PAS.
    EXPECT_EQ(Next(annex, "PEV"), "none");
}

TEST_F(PlateAssignmentTest, ByMonthSeriesTheMostRecentSeriesGoesFirst)
{
    Global->SetPlateMethod(1);
    Receive("PAN", "", "200AA", 2, 1, 2, QDate(2024, 1, 1)); // month series 2, received first
    Receive("PAN", "", "300AA", 2, 1, 3, QDate(2024, 4, 1)); // month series 3
    Receive("PAN", "", "000AA", 1, 1, 10);                   // October typed in by hand (10)
    db::Table& regt = Registration("C0000001");

    // In May series 3 goes before series 2.
    EXPECT_EQ(Next(regt, "PAN"), "300AA@2");
    Reserve(regt, "300AA");
    Reserve(regt, "300AB");
    EXPECT_EQ(Next(regt, "PAN"), "200AA@1");
    Reserve(regt, "200AA");
    Reserve(regt, "200AB");
    // Then 1, 0 (October, whichever way it was numbered) ...
    EXPECT_EQ(Next(regt, "PAN"), "000AA@3");

    // In January series 9 comes first, and 3 before 2.
    Clock::SetFixed(QDateTime(QDate(2025, 1, 10), QTime(9, 0)));
    Receive("PAN", "", "900AA", 1, 1, 9);
    Receive("PAN", "", "301AA", 1, 1, 3);
    EXPECT_EQ(Next(regt, "PAN"), "900AA@4");
    Reserve(regt, "900AA");
    EXPECT_EQ(Next(regt, "PAN"), "301AA@5");

}

TEST_F(PlateAssignmentTest, NothingAvailableIsToldOnlyWhenAsked)
{
    db::Table& regt = Registration("C0000001");
    EXPECT_EQ(Next(regt, "PAN"), "none");
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    EXPECT_EQ(Next(regt, "PBR", true), "none");
    EXPECT_EQ(Next(regt, "DEC", true), "none");
    // A plate type without a letter finds nothing and says nothing.
    EXPECT_EQ(Next(regt, "COR", true), "none");
    EXPECT_EQ(m_prompts->Texts(),
              (QStringList{"No \"Bruins plate\" available to be assigned.",
                           "There are no [ 2026 ] expiration decals on hand to assign to this transaction.\r"
                           "Please load new inventory and assign decals as required."}));
}

TEST_F(PlateAssignmentTest, AReservedPlateBelongsToItsRegistrationUntilReturnedOrIssued)
{
    Receive("PAN", "", "100AA", 3, 2);
    Registration("C0000001", "PAN", 2);
    Registration("C0000002", "PAN", 2);
    db::Table regtA(Data(), "MAREGT");
    regtA.Open();
    ASSERT_TRUE(regtA.Locate("Control", {"C0000001"}));
    db::Table regtB(Data(), "MAREGT");
    regtB.Open();
    ASSERT_TRUE(regtB.Locate("Control", {"C0000002"}));

    struct Step {
        const char* label;
        std::function<QString()> action;
        const char* answer;
        const char* item;      // serial/status/control afterwards
        const char* counts;    // of the master and the location range
        const char* history;   // last history row of 100AB
        const char* message;   // empty: none
    };
    const Step steps[] = {
        {"reserve", [&] { return Reserve(regtA, "100AB"); }, "100AB", "100AB/R/C0000001", "3 2 0 0 0 0 1 0",
         "R:A>R@2", ""},
        {"reserve again for the same registration", [&] { return Reserve(regtA, "100AB"); }, "100AB",
         "100AB/R/C0000001", "3 2 0 0 0 0 1 0", "R:R>R@2", ""},
        {"another registration cannot take it", [&] { return Reserve(regtB, "100AB"); }, "", "100AB/R/C0000001",
         "3 2 0 0 0 0 1 0", "R:R>R@2", "Unable to reserve 100AB. Item is not available."},
        {"return", [&] { return Return(regtA, "100AB"); }, "100AB", "100AB/A/", "3 3 0 0 0 0 0 0", "T:R>A@2", ""},
        {"return what is not reserved", [&] { return Return(regtA, "100AB"); }, "", "100AB/A/", "3 3 0 0 0 0 0 0",
         "T:R>A@2", "Unable to return 100AB. Item is not reserved."},
        {"now the other registration takes it", [&] { return Reserve(regtB, "100AB"); }, "100AB", "100AB/R/C0000002",
         "3 2 0 0 0 0 1 0", "R:A>R@2", ""},
        {"issued on completion", [&] { InvIssueRegtItem(regtB, "100AB"); return QStringLiteral("-"); }, "-",
         "100AB/I/C0000002", "3 2 1 0 0 0 0 0", "I:R>I@2", ""},
        {"issued once only", [&] { InvIssueRegtItem(regtB, "100AB"); return QStringLiteral("-"); }, "-",
         "100AB/I/C0000002", "3 2 1 0 0 0 0 0", "I:R>I@2", ""},
        {"an issued plate cannot be reserved", [&] { return Reserve(regtA, "100AB"); }, "", "100AB/I/C0000002",
         "3 2 1 0 0 0 0 0", "I:R>I@2", "Unable to reserve 100AB. Item is not available."},
        {"nor returned", [&] { return Return(regtB, "100AB"); }, "", "100AB/I/C0000002", "3 2 1 0 0 0 0 0", "I:R>I@2",
         "Unable to return 100AB. Item is not reserved."},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        m_prompts->Clear();
        EXPECT_EQ(s.action(), QString::fromLatin1(s.answer));
        EXPECT_EQ(Item("100AB"), QString::fromLatin1(s.item));
        EXPECT_EQ(MasterCounts(1), QString::fromLatin1(s.counts));
        EXPECT_EQ(LocationCounts(1), QString::fromLatin1(s.counts));
        EXPECT_EQ(History("100AB").last(), QString::fromLatin1(s.history));
        EXPECT_EQ(m_prompts->Texts(), *s.message ? QStringList{QString::fromLatin1(s.message)} : QStringList{});
    }
    // The view the registration entry positioned shows the item as it now is.
    EXPECT_EQ(Inv().InvDetailRegtTbl()->FieldByName("IvStat")->AsString(), "I");
    EXPECT_EQ(History("100AB").size(), 6);
}

TEST_F(PlateAssignmentTest, IssueWithoutReservationAndItemsLeftAlone)
{
    Receive("PAN", "", "100AA", 3, 1);
    db::Table& regt = Registration("C0000001");
    // A plate typed in and completed without reservation is issued from available.
    InvIssueRegtItem(regt, "100AA");
    EXPECT_EQ(Item("100AA"), "100AA/I/");
    EXPECT_EQ(History("100AA").last(), "I:A>I@1");
    EXPECT_EQ(MasterCounts(1), "3 2 1 0 0 0 0 0");
    // A serial not in stock changes nothing.
    InvIssueRegtItem(regt, "999ZZ");
    InvIssueRegtItem(regt, "");
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIHST"), QStringList{"4"});

    // The correction dialog marks the held plate missing; returning it does nothing.
    EXPECT_EQ(Reserve(regt, "100AB"), "100AB");
    InvOpenMasks("PAN");
    ASSERT_TRUE(Inv().AddOrChangeRange(1, "", "100AB", "100AB", "", "M", 0, nullptr, 0));
    EXPECT_EQ(Return(regt, "100AB"), "unchanged");
    EXPECT_EQ(Item("100AB"), "100AB/M/C0000001");
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    EXPECT_EQ(MasterCounts(1), "3 1 1 0 1 0 0 0");
}

TEST_F(PlateAssignmentTest, DecalsAndSleevesAreCountedOut)
{
    Data()->Execute("INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType, IvSeries, IvCount, IvAvailable, IvIssued) "
                    "VALUES (1, 1, 'DEC', '2026', 10, 1, 0), (2, 2, 'DEC', '2026', 10, 10, 0), "
                    "(3, 1, 'TMS', 'TMS', 5, 5, 0), (4, 1, 'MTS', 'MTS', 5, 5, 0)");
    InvIssueDecalOfYear(QDate(2026, 6, 30));
    InvIssueDecalOfYear(QDate(2026, 1, 31));
    InvIssueDecalOfYear(QDate(2027, 1, 31)); // no range of that year
    EXPECT_EQ(Rows(Data(), "SELECT IvMasterID, IvAvailable, IvIssued, COALESCE(IvClerk, '-') FROM MAIMST ORDER BY IvMasterID"),
              (QStringList{"1/-1/2/CLERK1", "2/10/0/-", "3/5/0/-", "4/5/0/-"}));

    db::Table& car = Registration("C0000001");
    InvIssueTempSleeve(car);
    car.Edit();
    car.FieldByName("VehType")->SetAsString("MC");
    car.Post();
    InvIssueTempSleeve(car);
    InvIssueTempSleeve(car);
    EXPECT_EQ(Rows(Data(), "SELECT IvTagType, IvAvailable, IvIssued FROM MAIMST WHERE IvMasterID IN (3, 4) "
                           "ORDER BY IvMasterID"),
              (QStringList{"TMS/4/1", "MTS/3/2"}));
    // A company without sleeves: nothing happens.
    ActiveCompanyId() = 2;
    InvIssueTempSleeve(car);
    EXPECT_EQ(Rows(Data(), "SELECT SUM(IvIssued) FROM MAIMST"), QStringList{"5"});
}

TEST_F(PlateAssignmentTest, WhichCompletedTransactionsTakeADecal)
{
    struct Case {
        const char* transType;
        const char* plateType;
        QDate muExpiry;
        bool expected;
    };
    const QDate expiry(2026, 5, 31);
    const Case cases[] = {
        {"NA", "PAN", expiry, true},   {"NR", "PAN", expiry, true},        {"S", "PAN", expiry, true},
        {"TA", "PAN", QDate(), false}, {"TA", "CON", expiry, false},       {"TA", "CON", QDate(2025, 5, 31), true},
        {"TA", "COR", QDate(), true},  {"TA", "COV", QDate(2027, 1, 31), true}, {"CP", "PAN", expiry, false},
        {"DR", "CON", QDate(), false}, {"L", "PAN", expiry, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.transType) + " " + c.plateType);
        db::Table& regt = Registration(QStringLiteral("T%1").arg(++n, 7, 10, QLatin1Char('0')), c.plateType, 1, c.transType);
        regt.Edit();
        if (c.muExpiry.isValid())
            regt.FieldByName("PlateMUExpDate")->SetAsDate(c.muExpiry);
        regt.Post();
        EXPECT_EQ(InvTransNeedsPlate(regt), c.expected);
    }
}

TEST_F(PlateAssignmentTest, RegistrationsHeldForDecalsStopTransmission)
{
    Registration("C0000001");
    EXPECT_FALSE(InvHeldForDecals());
    Data()->Execute("INSERT INTO MAREGT (CompanyId, Control, Status) VALUES (2, 'C0000009', 'H')");
    EXPECT_FALSE(InvHeldForDecals());
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    Data()->Execute("UPDATE MAREGT SET Status = 'H' WHERE Control = 'C0000001'");
    EXPECT_TRUE(InvHeldForDecals());
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Registrations/Renewals without decals exist.\r"
                                              "Transmission can not continue until they are completed."});
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
}

TEST_F(PlateAssignmentTest, ResyncResetsAbandonedReservationsAndRecountsPlateRanges)
{
    Receive("PAN", "", "100AA", 4, 1);
    Receive("MCN", "", "12345", 2, 1);
    db::Table& kept = Registration("C0000001");
    EXPECT_EQ(Reserve(kept, "100AA"), "100AA");
    kept.Edit();
    kept.FieldByName("PlateNo")->SetAsString("100AA");
    kept.Post();
    db::Table& deleted = Registration("C0000002");
    EXPECT_EQ(Reserve(deleted, "100AB"), "100AB");
    db::Table& changed = Registration("C0000003");
    EXPECT_EQ(Reserve(changed, "100AC"), "100AC");
    // Its entry window saved it later with another plate.
    Clock::Advance(1000);
    changed.Edit();
    changed.FieldByName("PlateNo")->SetAsString("777ZZ");
    changed.Post();
    Inv().Stock().NoteRegistrationSaved(1, "C0000003");
    // Motorcycle plates are checked against StickerNo.
    db::Table& motorcycle = Registration("C0000004", "MCN");
    EXPECT_EQ(Reserve(motorcycle, "12345"), "12345");
    motorcycle.Edit();
    motorcycle.FieldByName("StickerNo")->SetAsString("12345");
    motorcycle.Post();
    Data()->Execute("DELETE FROM MAREGT WHERE Control = 'C0000002'");
    // Counters gone astray, and the quantity-only stock the resync must leave alone.
    Data()->Execute("UPDATE MAIMST SET IvAvailable = 40, IvCount = 41");
    Data()->Execute("UPDATE MAILOCMST SET IvIssued = 3");
    Data()->Execute("INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType, IvSeries, IvCount, IvAvailable) VALUES "
                    "(10, 1, 'TMS', 'TMS', 30, 25), (11, 1, 'MTS', 'MTS', 8, 8), (12, 1, 'DEC', '2026', 9, 9)");

    TLog log;
    ASSERT_TRUE(log.Open(m_app->LogsFolder() + "RESYNC.LOG"));
    EXPECT_FALSE(InvResyncCounts(&log));
    log.Close();

    EXPECT_EQ(QString::fromUtf8(ReadFile(m_app->LogsFolder() + "RESYNC.LOG")),
              "Serial 100AB was reset to Available.\nSerial 100AC was reset to Available.\n");
    EXPECT_EQ(Rows(Data(), "SELECT IvSerial, IvStat, COALESCE(IvControlID, '-'), IvClerk FROM MAIDET "
                           "WHERE IvSerial IN ('100AA', '100AB', '100AC', '12345') ORDER BY IvSerial"),
              (QStringList{"100AA/R/C0000001/CLERK1", "100AB/A/-/RESYNC", "100AC/A/-/RESYNC", "12345/R/C0000004/CLERK1"}));
    EXPECT_EQ(MasterCounts(1), "4 3 0 0 0 0 1 0");
    EXPECT_EQ(LocationCounts(1), "4 3 0 0 0 0 1 0");
    EXPECT_EQ(MasterCounts(2), "2 1 0 0 0 0 1 0");
    EXPECT_EQ(LocationCounts(2), "2 1 0 0 0 0 1 0");
    EXPECT_EQ(Rows(Data(), "SELECT IvMasterID, IvCount, IvAvailable FROM MAIMST WHERE IvMasterID >= 10 ORDER BY IvMasterID"),
              (QStringList{"10/30/25", "11/8/8", "12/9/9"}));
    // No history row is written for a reset.
    EXPECT_EQ(History("100AB").last(), "R:A>R@1");

    // Without a log the run is the same, and a second run finds nothing to reset.
    EXPECT_FALSE(InvResyncCounts(nullptr));
    EXPECT_EQ(MasterCounts(1), "4 3 0 0 0 0 1 0");

    // A failure ends the run and is only told by the result.
    Data()->DropTable("MAREGT");
    EXPECT_TRUE(InvResyncCounts(nullptr));
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
}

TEST_F(PlateAssignmentTest, TheProgramReachesTheInventoryThroughItsServices)
{
    TInventoryServices services;
    InstallInventoryServices(&services);
    Data()->Execute("INSERT INTO MASHIP (CompanyId, KELBCode, DMVCode, LastName) VALUES (1, 'KELB0001', 'D1234', 'SMITH')");
    Receive("PAN", "", "100AA", 2);
    Registration("C0000001");
    Data()->Execute("UPDATE MAIDET SET IvStat = 'R', IvControlID = 'C0000009' WHERE IvSerial = '100AA'");
    Data()->Execute("UPDATE MAIMST SET IvAvailable = 0");

    // With the program's module and, before it exists, with one of their own.
    for (const bool programModule : {true, false}) {
        if (!programModule) {
            m_inv.reset();
            Context().Free<TdmPELLOXInv>();
        }
        EXPECT_TRUE(InventoryServices().HasShipContact());
        EXPECT_FALSE(services.ResyncCounts(nullptr));
        EXPECT_EQ(MasterCounts(1), "2 2 0 0 0 0 0 0");
        InventoryServices().InvResyncCounts(nullptr);
    }
    Global->SetCompanySel(1);
    InventoryServices().InvRefreshDecalSeries();
    EXPECT_EQ(Rows(Data(), "SELECT IvSeries FROM MAIMST WHERE IvTagType = 'DEC' ORDER BY IvSeries").join(' '),
              "2024 2025 2026");

    // A failed run is told by the result only.
    Data()->DropTable("MAREGT");
    Data()->Execute("UPDATE MAIDET SET IvStat = 'R' WHERE IvSerial = '100AB'");
    EXPECT_TRUE(services.ResyncCounts(nullptr));
    InventoryServices().InvResyncCounts(nullptr);
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    ResetTestServices();
}

TEST_F(PlateAssignmentTest, ResyncNeverReleasesAReservationMadeSinceItsRegistrationsLastSave)
{
    Receive("PAN", "", "100AA", 3, 1);
    // C0000001 was saved by its entry window, which then reserved a plate and has not
    // saved since (on another station, say); C0000002 was never saved by an entry
    // window; C0000003 was saved after its reservation without the plate.
    db::Table& open = Registration("C0000001");
    Inv().Stock().NoteRegistrationSaved(1, "C0000001");
    Clock::Advance(1000);
    EXPECT_EQ(Reserve(open, "100AA"), "100AA");
    db::Table& unsaved = Registration("C0000002");
    EXPECT_EQ(Reserve(unsaved, "100AB"), "100AB");
    db::Table& saved = Registration("C0000003");
    EXPECT_EQ(Reserve(saved, "100AC"), "100AC");
    Clock::Advance(1000);
    Inv().Stock().NoteRegistrationSaved(1, "C0000003");

    EXPECT_FALSE(InvResyncCounts(nullptr));
    EXPECT_EQ(Item("100AA"), "100AA/R/C0000001");
    EXPECT_EQ(Item("100AB"), "100AB/R/C0000002");
    EXPECT_EQ(Item("100AC"), "100AC/A/");

    // Once C0000001's window saves without the plate, the reservation is released.
    Clock::Advance(1000);
    Inv().Stock().NoteRegistrationSaved(1, "C0000001");
    EXPECT_FALSE(InvResyncCounts(nullptr));
    EXPECT_EQ(Item("100AA"), "100AA/A/");
    EXPECT_EQ(MasterCounts(1), "3 2 0 0 0 0 1 0");
}

} // namespace
