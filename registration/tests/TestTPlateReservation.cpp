// The plate bookkeeping of an entry window without a window: what Finish and Cancel give
// back to the inventory, a refused reservation, and the "no plate in stock" message once
// per plate type chosen.

#include "RegEntryDlgTest.h"

#include "TPlateReservation.h"

#include "ui/PromptService.h"

#include <gtest/gtest.h>

namespace {

class PlateReservationTest : public RegEntryDlgTest {
protected:
    void SetItem(const char* serial, const char* status, const char* control)
    {
        Data()->Execute(QStringLiteral("UPDATE MAIDET SET IvStat = ?, IvControlID = ? WHERE IvSerial = ?"),
                        {QString::fromLatin1(status), QString::fromLatin1(control), QString::fromLatin1(serial)});
    }
};

TEST_F(PlateReservationTest, FinishGivesBackWhatTheRowNoLongerHolds)
{
    struct Case {
        const char* name;
        bool swapped;
        const char* atLoad;
        const char* held;
        const char* plateNo;   // the row's plate at Finish
        const char* item100;   // the inventory's 100AA and 100AB afterwards
        const char* item100AB;
    };
    // 100AA and 100AB are reserved for the row before each case.
    const Case cases[] = {
        {"swapped for another plate: the plate at load goes", true, "100AA", "100AB", "100AB", "A/", "R/C0001"},
        {"swapped and emptied: the held plate goes", true, "100AA", "100AB", "", "R/C0001", "A/"},
        {"swapped, emptied, nothing held: the plate at load goes", true, "100AA", "", "", "A/", "R/C0001"},
        {"not swapped, emptied: the plate at load goes", false, "100AA", "100AA", "", "A/", "R/C0001"},
        {"not swapped, kept: nothing goes", false, "100AA", "100AA", "100AA", "R/C0001", "R/C0001"},
        {"a plate the inventory does not know is passed by", true, "999ZZ", "", "", "R/C0001", "R/C0001"},
    };
    AddRegistration(QStringLiteral("C0001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetItem("100AA", "A", "");
        SetItem("100AB", "A", "");
        ReservePlate(QStringLiteral("100AA"));
        ReservePlate(QStringLiteral("100AB"));
        m_prompts->Clear();
        TPlateReservation plates(Regt());
        plates.Load(QString::fromLatin1(c.atLoad));
        plates.SetHeld(QString::fromLatin1(c.held));
        plates.SetSwapped(c.swapped);
        plates.SettleOnFinish(QString::fromLatin1(c.plateNo));
        EXPECT_EQ(Item(QStringLiteral("100AA")), QString::fromLatin1(c.item100));
        EXPECT_EQ(Item(QStringLiteral("100AB")), QString::fromLatin1(c.item100AB));
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
    }
}

TEST_F(PlateReservationTest, CancelGivesBackThePlateTakenAndTakesBackTheRowsOwn)
{
    AddRegistration(QStringLiteral("C0001"));
    ReservePlate(QStringLiteral("100AA"));
    TPlateReservation plates(Regt());
    plates.Load(QStringLiteral("100AA"));

    // The registration became a transfer: its stock plate goes back, once.
    plates.ReturnStockPlateAtLoad(QStringLiteral("C0001"));
    EXPECT_EQ(Item(QStringLiteral("100AA")), "A/");
    plates.ReturnStockPlateAtLoad(QStringLiteral("C0001"));
    EXPECT_EQ(Item(QStringLiteral("100AA")), "A/");

    // A plate taken in the window goes back on Cancel; the plate at load does not.
    ASSERT_TRUE(plates.Locate(QStringLiteral("100AB")));
    EXPECT_EQ(plates.ReserveCurrent(plates.Held(), QStringLiteral("C0001")), "100AB");
    plates.NoteSwap();
    ASSERT_TRUE(plates.Swapped());
    plates.ReturnTakenOnCancel(QStringLiteral("100AA"));
    EXPECT_EQ(Item(QStringLiteral("100AB")), "R/C0001");
    plates.ReturnTakenOnCancel(QStringLiteral("100AB"));
    EXPECT_EQ(Item(QStringLiteral("100AB")), "A/");

    // The cancelled row names its stock plate again: it is its own again.
    plates.RestoreReturned(QStringLiteral("100AA"));
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/C0001");
    // ... once.
    SetItem("100AA", "A", "");
    plates.RestoreReturned(QStringLiteral("100AA"));
    EXPECT_EQ(Item(QStringLiteral("100AA")), "A/");
}

TEST_F(PlateReservationTest, ARefusedReservationKeepsThePlateStillHeldForTheRow)
{
    AddRegistration(QStringLiteral("C0001"));
    ReservePlate(QStringLiteral("100AA"));
    SetItem("100AB", "I", "C0777");
    TPlateReservation plates(Regt());
    plates.Load(QStringLiteral("100AA"));
    EXPECT_EQ(plates.Reserve(QStringLiteral("100AB"), QStringLiteral("C0001")), QString());
    EXPECT_EQ(plates.Held(), "100AA");
    EXPECT_EQ(Item(QStringLiteral("100AB")), "I/C0777");
    // Not held for the row any more (given back elsewhere): nothing is held.
    SetItem("100AA", "A", "");
    EXPECT_EQ(plates.Reserve(QStringLiteral("100AB"), QStringLiteral("C0001")), QString());
    EXPECT_EQ(plates.Held(), QString());
    // An unknown plate changes nothing.
    plates.SetHeld(QStringLiteral("100AC"));
    EXPECT_EQ(plates.Reserve(QStringLiteral("999ZZ"), QStringLiteral("C0001")), QString());
    EXPECT_EQ(plates.Held(), "100AC");
}

TEST_F(PlateReservationTest, ClearingThePlateGivesBackAllButThePlateAtLoad)
{
    AddRegistration(QStringLiteral("C0001"));
    ReservePlate(QStringLiteral("100AA"));
    ReservePlate(QStringLiteral("100AB"));
    TPlateReservation plates(Regt());
    plates.Load(QStringLiteral("100AA"));
    plates.ClearPlate(QStringLiteral("100AA"));
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/C0001");
    EXPECT_EQ(plates.Held(), QString());
    plates.SetHeld(QStringLiteral("100AB"));
    plates.ClearPlate(QStringLiteral("100AB"));
    EXPECT_EQ(Item(QStringLiteral("100AB")), "A/");
    EXPECT_EQ(plates.Held(), QString());
}

TEST_F(PlateReservationTest, NoStockIsToldOncePerPlateTypeChosen)
{
    TPlateReservation plates(Regt());
    EXPECT_TRUE(plates.TellNoStock(QStringLiteral("CON")));
    EXPECT_FALSE(plates.TellNoStock(QStringLiteral("CON")));
    EXPECT_TRUE(plates.TellNoStock(QStringLiteral("LVN")));
    EXPECT_FALSE(plates.TellNoStock(QStringLiteral("LVN")));
    plates.PlateTypeChosen();
    EXPECT_TRUE(plates.TellNoStock(QStringLiteral("LVN")));
}

} // namespace
