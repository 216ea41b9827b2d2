// The plate fields of the registration entry window, through the real inventory tables
// (plates 100AA, 100AB and 100AC of type PAN at location 1): the plate a New Issue takes
// from stock when its plate field is entered, the reservation of a number put into the
// field and the offer to return the plate held before, the stock plate a registration
// gives back when it stops being a New Issue (and takes again on Cancel), the
// plate-change button, and the plate type, transaction type and location combos that
// clear the plate.

#include "RegEntryDlgTest.h"

#include "ModalDriver.h"
#include "TRegEntryPlate.h"
#include "WindowChecks.h"
#include "entryform/TEntryForm.h"

#include "components/TMapComboBox.h"
#include "db/Field.h"
#include "ui/PromptService.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kReturnQuestion =
    QStringLiteral("Item %1 has already been reserved for this registration\n\r Return to inventory?");

class RegEntryPlateTests : public RegEntryDlgTest {
protected:
    QLineEdit* PlateField() const { return m_dialog->Form().As<QLineEdit>(QStringLiteral("odsfPlateNo")); }

    // Leaves the focused control for the USDOT field (which has no rules of its own).
    void Leave()
    {
        Control("odsfDOT")->setFocus(Qt::OtherFocusReason);
        Settle();
    }
    // Enters the plate field, puts the number in (as the correction dialog or the clerk
    // does) and leaves it; the answers go to the questions on the way.
    void PutPlate(const QString& plate, std::initializer_list<int> answers = {})
    {
        EnterControl("odsfPlateNo");
        PlateField()->setText(plate);
        m_prompts->Clear();
        for (int answer : answers)
            m_prompts->QueueAnswer(answer);
        Leave();
    }
    // A New Issue with no plate, opened and shown.
    TfrmRegEntryDlg& OpenWithoutPlate(const QString& control, const Values& values = {})
    {
        Values all = {{"PlateNo", QVariant()}};
        all += values;
        AddRegistration(control, all);
        return Show();
    }
    // Shows a New Issue whose held plate is 100AA: the row's plate at load (reserved for it
    // before the window opened), or else the plate the window took on entering the field.
    void HoldPlate100AA(const QString& control, bool atLoad)
    {
        if (atLoad) {
            AddRegistration(control);
            ReservePlate(QStringLiteral("100AA"));
            Show();
        } else {
            OpenWithoutPlate(control);
            EnterControl("odsfPlateNo");
            ASSERT_EQ(Value("PlateNo"), "100AA");
        }
    }
    // The row's plate number, the plate field and the window's held plate all show plate.
    void ExpectPlate(const char* plate) const
    {
        const QString expected = QString::fromLatin1(plate);
        EXPECT_EQ(Value("PlateNo"), expected);
        EXPECT_EQ(PlateField()->text(), expected);
        EXPECT_EQ(m_dialog->HeldPlate(), expected);
    }
    // Cancels the window and puts the plates back in stock for the next case.
    void CancelAndRestock(std::initializer_list<const char*> serials)
    {
        Cancel();
        for (const char* serial : serials)
            SetItem(QString::fromLatin1(serial), "A", "");
    }
    // An inventory state as Item() shows it, "R/" standing for reserved for the control.
    static QString ForRow(const char* item, const QString& control)
    {
        const QString text = QString::fromLatin1(item);
        return text == QLatin1String("R/") ? text + control : text;
    }
    void SetCompL2(const char* value)
    {
        Data()->Execute(QStringLiteral("UPDATE MACOMPNY SET CompL2 = ? WHERE CompanyId = 1"), {QString::fromLatin1(value)});
    }
    void SetItem(const QString& serial, const char* status, const char* control)
    {
        Data()->Execute(QStringLiteral("UPDATE MAIDET SET IvStat = ?, IvControlID = ? WHERE IvSerial = ?"),
                        {QString::fromLatin1(status), QString::fromLatin1(control), serial});
    }
};

// --- entering the plate number ----------------------------------------------------------

TEST_F(RegEntryPlateTests, EnteringTheEmptyPlateOfANewIssueReservesTheNextPlateOfItsType)
{
    struct Case {
        const char* name;
        const char* transType;
        const char* compL2;
        const char* plate;        // PlateNo afterwards
        const char* item100AA;    // the inventory's first plate afterwards
        bool changeButton;
    };
    const Case cases[] = {
        {"New Issue", "NA", "False", "100AA", "R/", true},
        {"company keeps no plate stock", "NA", "True", "", "A/", false},
        {"transfer", "TA", "False", "", "A/", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCompL2(c.compL2);
        const QString control = QStringLiteral("P%1").arg(++n);
        OpenWithoutPlate(control, {{"TransType", c.transType}});
        EnterControl("odsfPlateNo");
        ExpectPlate(c.plate);
        EXPECT_EQ(Item(QStringLiteral("100AA")), ForRow(c.item100AA, control));
        EXPECT_EQ(Control("sbPlateChange")->isEnabled(), c.changeButton);
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        // Cancel gives the plate taken here back.
        Cancel();
        EXPECT_EQ(Item(QStringLiteral("100AA")), "A/");
    }
}

TEST_F(RegEntryPlateTests, AFilledPlateFieldIsNotAssignedAgain)
{
    ASSERT_NO_FATAL_FAILURE(HoldPlate100AA(QStringLiteral("C0001"), true));
    TfrmRegEntryDlg& dlg = *m_dialog;
    EnterControl("odsfPlateNo");
    EXPECT_EQ(Value("PlateNo"), "100AA");
    EXPECT_EQ(Item(QStringLiteral("100AB")), "A/");
    EXPECT_TRUE(Control("sbPlateChange")->isEnabled());
    // The "..." under the plate number is named.
    ASSERT_NE(BuddyLabel(Control("sbPlateChange")), nullptr);
    EXPECT_EQ(BuddyLabel(Control("sbPlateChange"))->text(), QStringLiteral("Change Plate:"));

    // Typing the held plate again: no question, no inventory change.
    PutPlate(QStringLiteral("100AA"));
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/C0001");
    EXPECT_EQ(dlg.HeldPlate(), "100AA");
    EXPECT_FALSE(dlg.PlateSwapped());
}

// --- leaving the plate number -----------------------------------------------------------

TEST_F(RegEntryPlateTests, AnotherPlateOffersToReturnTheHeldOneAndReservesTheNewOne)
{
    struct Case {
        const char* name;
        bool heldAtLoad;       // the held plate 100AA is the row's plate at load
        int answer;
        const char* plate;     // PlateNo afterwards
        const char* item100AA;
        const char* item100AB;
        bool swapped;
    };
    const Case cases[] = {
        {"taken here, Yes", false, mrYes, "100AB", "A/", "R/", true},
        {"taken here, No", false, mrNo, "100AA", "R/", "A/", true},
        // The plate at load is settled by Finish and Cancel, never by the offer.
        {"held at load, Yes", true, mrYes, "100AB", "R/", "R/", true},
        {"held at load, No", true, mrNo, "100AA", "R/", "A/", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString control = QStringLiteral("C%1").arg(++n);
        ASSERT_NO_FATAL_FAILURE(HoldPlate100AA(control, c.heldAtLoad));
        TfrmRegEntryDlg& dlg = *m_dialog;

        PutPlate(QStringLiteral("100AB"), {c.answer});
        ASSERT_EQ(m_prompts->Texts(), QStringList{kReturnQuestion.arg("100AA")});
        EXPECT_EQ(m_prompts->Asked().first().kind, mtConfirmation);
        ExpectPlate(c.plate);
        EXPECT_EQ(Item(QStringLiteral("100AA")), ForRow(c.item100AA, control));
        EXPECT_EQ(Item(QStringLiteral("100AB")), ForRow(c.item100AB, control));
        EXPECT_EQ(dlg.PlateSwapped(), c.swapped);
        CancelAndRestock({"100AA", "100AB"});
    }
}

TEST_F(RegEntryPlateTests, APlateTheInventoryRefusesLeavesTheHeldPlateInPlace)
{
    struct Case {
        const char* name;
        const char* status;    // of 100AB
        const char* owner;     // its control number ("" for this row's)
        bool heldAtLoad;       // this row's plate 100AA was its plate at load
        int answer;            // to the offer to return 100AA (mrNone: none asked)
        QStringList messages;  // besides the offer
        const char* plate;     // PlateNo and held plate afterwards
        const char* item100AA;
    };
    const QString refused = QStringLiteral("Unable to reserve 100AB. Item is not available.");
    const Case cases[] = {
        // Yes lets the plate at load go only in the offer: it stays reserved, and held.
        {"reserved for another registration, Yes", "R", "OTHER", true, mrYes, {refused}, "100AA", "R/"},
        {"reserved for another registration, No", "R", "OTHER", true, mrNo, {}, "100AA", "R/"},
        // A plate taken here and given back on Yes is no longer this row's.
        {"reserved for another, taken here, Yes", "R", "OTHER", false, mrYes, {refused}, "", "A/"},
        {"issued to another registration", "I", "OTHER", true, mrNo, {}, "100AA", "R/"},
        {"issued to this registration", "I", "", true, mrNone,
         {QStringLiteral("License plate 100AB is not available"), refused}, "100AA", "R/"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString control = QStringLiteral("C%1").arg(++n);
        ASSERT_NO_FATAL_FAILURE(HoldPlate100AA(control, c.heldAtLoad));
        SetItem(QStringLiteral("100AB"), c.status, *c.owner ? c.owner : qPrintable(control));

        PutPlate(QStringLiteral("100AB"), c.answer == mrNone ? std::initializer_list<int>{} : std::initializer_list<int>{c.answer});
        QStringList expected;
        if (c.answer != mrNone)
            expected << kReturnQuestion.arg("100AA");
        expected += c.messages;
        EXPECT_EQ(m_prompts->Texts(), expected);
        ExpectPlate(c.plate);
        EXPECT_EQ(Item(QStringLiteral("100AA")), ForRow(c.item100AA, control));
        EXPECT_EQ(Item(QStringLiteral("100AB")),
                  QString::fromLatin1(c.status) + QLatin1Char('/') + (*c.owner ? QString::fromLatin1(c.owner) : control));
        if (c.answer == mrNone) {
            EXPECT_EQ(Focused(), "odsfPlateNo");
        }
        CancelAndRestock({"100AA", "100AB"});
    }
}

TEST_F(RegEntryPlateTests, AnUnknownPlateIsRefusedAndTheFieldTakesTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(HoldPlate100AA(QStringLiteral("C0001"), true));
    TfrmRegEntryDlg& dlg = *m_dialog;
    PutPlate(QStringLiteral("999ZZ"));
    Settle();
    EXPECT_EQ(m_prompts->Texts(), QStringList{"License plate number does not exist in database"});
    EXPECT_EQ(m_prompts->Asked().value(0).kind, mtError);
    EXPECT_EQ(CurrentPage(), "tsPlateSheet");
    EXPECT_EQ(Focused(), "odsfPlateNo");
    EXPECT_EQ(dlg.HeldPlate(), "100AA");
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/C0001");
    EXPECT_FALSE(dlg.PlateSwapped());
}

TEST_F(RegEntryPlateTests, EmptyingThePlateOfANewIssueOffersToReturnTheHeldPlate)
{
    struct Case {
        const char* name;
        bool heldAtLoad;
        int answer;
        const char* plate;       // PlateNo afterwards
        const char* held;
        const char* item100AA;   // "R/" reserved for the row
    };
    const Case cases[] = {
        {"taken here, Yes", false, mrYes, "", "", "A/"},
        {"taken here, No", false, mrNo, "100AA", "100AA", "R/"},
        // The plate at load stays reserved until Finish settles it.
        {"held at load, Yes", true, mrYes, "", "", "R/"},
        {"held at load, No", true, mrNo, "100AA", "100AA", "R/"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString control = QStringLiteral("C%1").arg(++n);
        ASSERT_NO_FATAL_FAILURE(HoldPlate100AA(control, c.heldAtLoad));
        TfrmRegEntryDlg& dlg = *m_dialog;
        PutPlate(QString(), {c.answer});
        EXPECT_EQ(m_prompts->Texts(), QStringList{kReturnQuestion.arg("100AA")});
        EXPECT_EQ(Value("PlateNo"), QString::fromLatin1(c.plate));
        EXPECT_EQ(PlateField()->text(), QString::fromLatin1(c.plate));
        EXPECT_EQ(dlg.HeldPlate(), QString::fromLatin1(c.held));
        EXPECT_EQ(Item(QStringLiteral("100AA")), ForRow(c.item100AA, control));
        CancelAndRestock({"100AA"});
    }
}

// --- a New Issue becoming a transfer ----------------------------------------------------

TEST_F(RegEntryPlateTests, ATransferGivesBackTheStockPlateOnceAndCancelTakesItAgain)
{
    struct Case {
        const char* name;
        const char* owner;        // 100AA is reserved for ("" this row)
        bool cancel;              // Cancel, else Finish
        const char* afterLeave;   // 100AA after the plate field was left twice
        const char* afterEnd;
        const char* plateAfterEnd;
    };
    const Case cases[] = {
        {"reserved for this row, Cancel", "", true, "A/", "R/", "100AA"},
        {"reserved for this row, Finish", "", false, "A/", "A/", "MYPLT"},
        {"reserved for another registration", "OTHER", true, "R/OTHER", "R/OTHER", "100AA"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString control = QStringLiteral("C%1").arg(++n);
        AddRegistration(control);
        ReservePlate(QStringLiteral("100AA"));
        if (*c.owner)
            SetItem(QStringLiteral("100AA"), "R", c.owner);
        TfrmRegEntryDlg& dlg = Show();

        EnterControl("dblcbTransType");
        Choose("dblcbTransType", "TA");
        EXPECT_EQ(Value("TransType"), "TA");
        EXPECT_EQ(Value("PlateNo"), "");
        EXPECT_FALSE(PlateField()->isReadOnly());
        // The plate rules hold for the standard plate types.
        EnterControl("dblcbPlateType");
        Choose("dblcbPlateType", "PAN");
        PutPlate(QStringLiteral("MYPLT"));
        // Left again: nothing more to give back, and no complaint that it is not reserved.
        EnterControl("odsfPlateNo");
        Leave();
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        EXPECT_EQ(Item(QStringLiteral("100AA")), ForRow(c.afterLeave, control));

        if (c.cancel)
            dlg.btnCancelClick();
        else
            dlg.btnSaveClick();
        Settle();
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        EXPECT_EQ(Item(QStringLiteral("100AA")), ForRow(c.afterEnd, control));
        EXPECT_EQ(Value("PlateNo"), QString::fromLatin1(c.plateAfterEnd));
        SetItem(QStringLiteral("100AA"), "A", "");
    }
}

// --- the plate-change button ------------------------------------------------------------

TEST_F(RegEntryPlateTests, ThePlateChangeDialogLeavesTheRowsPlateHeldAndTheFieldFocused)
{
    struct Case {
        const char* name;
        const char* plateAfter;   // PlateNo the correction left ("-" untouched)
        const char* held;
        const char* item100AB;
    };
    const Case cases[] = {
        {"closed without a change", "-", "100AA", "A/"},
        {"another plate taken", "100AB", "100AB", "R/"},
        {"plate taken away", "", "", "A/"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString control = QStringLiteral("C%1").arg(++n);
        ASSERT_NO_FATAL_FAILURE(HoldPlate100AA(control, true));
        TfrmRegEntryDlg& dlg = *m_dialog;
        EnterControl("odsfPlateNo");
        ASSERT_TRUE(Control("sbPlateChange")->isEnabled());

        ModalDriver driver(QStringLiteral("frmInvCorrection"));
        driver.Then([this, &c](QDialog& correction) {
            if (QByteArray(c.plateAfter) != "-")
                Regt().FieldByName(QStringLiteral("PlateNo"))->SetAsString(QString::fromLatin1(c.plateAfter));
            correction.reject();
        });
        m_prompts->Clear();
        QTest::mouseClick(qobject_cast<QAbstractButton*>(Control("sbPlateChange")), Qt::LeftButton);
        Settle();
        // The window is active again once the dialog is gone.
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        Settle();
        EXPECT_EQ(driver.Showings(), 1);
        EXPECT_EQ(dlg.HeldPlate(), QString::fromLatin1(c.held));
        EXPECT_EQ(PlateField()->text(), QString::fromLatin1(c.held));
        EXPECT_EQ(Item(QStringLiteral("100AB")), ForRow(c.item100AB, control));
        EXPECT_EQ(Focused(), "odsfPlateNo");
        EXPECT_EQ(Value("PlateNo"), QString::fromLatin1(c.held));
        if (QByteArray(c.held).isEmpty()) {
            // The next entry of the emptied field assigns no plate; the one after does.
            Leave();
            EnterControl("odsfPlateNo");
            EXPECT_EQ(Value("PlateNo"), "");
            EXPECT_EQ(Item(QStringLiteral("100AB")), "A/");
            Leave();
            EnterControl("odsfPlateNo");
            EXPECT_EQ(Value("PlateNo"), "100AB");
            EXPECT_EQ(Item(QStringLiteral("100AB")), "R/" + control);
        }
        CancelAndRestock({"100AA", "100AB"});
    }
}

TEST_F(RegEntryPlateTests, CancelRightAfterThePlateChangeGivesTheNewPlateBack)
{
    ASSERT_NO_FATAL_FAILURE(HoldPlate100AA(QStringLiteral("C0001"), true));
    TfrmRegEntryDlg& dlg = *m_dialog;
    EnterControl("odsfPlateNo");
    ASSERT_TRUE(Control("sbPlateChange")->isEnabled());

    // The correction takes 100AB for the row, as its Save does.
    ModalDriver driver(QStringLiteral("frmInvCorrection"));
    driver.Then([this](QDialog& correction) {
        Regt().FieldByName(QStringLiteral("PlateNo"))->SetAsString(QStringLiteral("100AB"));
        correction.reject();
    });
    QTest::mouseClick(qobject_cast<QAbstractButton*>(Control("sbPlateChange")), Qt::LeftButton);
    Settle();
    ASSERT_EQ(driver.Showings(), 1);
    ASSERT_EQ(dlg.HeldPlate(), "100AB");
    ASSERT_EQ(Item(QStringLiteral("100AB")), "R/C0001");

    // Cancel with the focus still in the plate field: the plate taken goes back, the
    // row keeps its own.
    Cancel();
    EXPECT_EQ(Item(QStringLiteral("100AB")), "A/");
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/C0001");
}

// --- the combos that clear the plate ----------------------------------------------------

TEST_F(RegEntryPlateTests, AnotherPlateTypeClearsThePlateButKeepsTheType)
{
    struct Case {
        const char* name;
        bool byList;      // chosen from the list, else typed and left
    };
    for (const Case& c : {Case{"chosen from the list", true}, Case{"typed and left", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(HoldPlate100AA(c.byList ? QStringLiteral("C1") : QStringLiteral("C2"), false));
        TfrmRegEntryDlg& dlg = *m_dialog;
        Control("odsfPlateNo")->setEnabled(false);

        EnterControl("dblcbPlateType");
        if (c.byList) {
            Choose("dblcbPlateType", "PAS");
        } else {
            auto* combo = qobject_cast<TMapComboBox*>(Control("dblcbPlateType"));
            combo->setCurrentIndex(combo->findText(QStringLiteral("|PAS"), Qt::MatchEndsWith));
            Leave();
        }
        EXPECT_EQ(Value("PlateTypeKELB"), "PAS");
        EXPECT_EQ(Value("PlateNo"), "");
        EXPECT_EQ(dlg.HeldPlate(), "");
        // The plate taken here goes back to stock.
        EXPECT_EQ(Item(QStringLiteral("100AA")), "A/");
        EXPECT_EQ(Value("PlateLocation"), "1");
        if (c.byList) {
            EXPECT_TRUE(Control("odsfPlateNo")->isEnabled());
        }
        EXPECT_FALSE(Control("sbPlateChange")->isEnabled());
        // Cancel shows the row's type again, and the closing window runs no plate rule.
        Cancel();
        EXPECT_EQ(Regt().State(), db::DataSetState::Browse);
        EXPECT_EQ(Value("PlateTypeKELB"), "PAN");
    }
}

TEST_F(RegEntryPlateTests, APlateTypeLeftUnchangedKeepsThePlate)
{
    ASSERT_NO_FATAL_FAILURE(HoldPlate100AA(QStringLiteral("C0001"), true));
    TfrmRegEntryDlg& dlg = *m_dialog;
    EnterControl("dblcbPlateType");
    Choose("dblcbPlateType", "PAN");
    Leave();
    EXPECT_EQ(Value("PlateNo"), "100AA");
    EXPECT_EQ(dlg.HeldPlate(), "100AA");
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/C0001");
}

TEST_F(RegEntryPlateTests, AnotherTransactionTypeClearsThePlateTypeAndPlate)
{
    struct Case {
        const char* to;
        bool plateReadOnly;
    };
    const Case cases[] = {{"TA", false}, {"NR", false}, {"NA", true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const QString control = QStringLiteral("C%1").arg(++n);
        // A transfer unless the case turns it into a New Issue.
        AddRegistration(control, {{"TransType", QByteArray(c.to) == "NA" ? "TA" : "NA"},
                                  {"PlateLocation", 7}});
        Show();
        auto* plateType = qobject_cast<TMapComboBox*>(Control("dblcbPlateType"));
        const int typesBefore = plateType->count();

        EnterControl("dblcbTransType");
        Choose("dblcbTransType", c.to);
        EXPECT_EQ(Value("TransType"), QString::fromLatin1(c.to));
        EXPECT_EQ(Value("PlateTypeKELB"), "");
        EXPECT_EQ(Value("PlateNo"), "");
        EXPECT_EQ(PlateField()->isReadOnly(), c.plateReadOnly);
        // The company's default location takes the place of the row's.
        EXPECT_NE(Value("PlateLocation"), "7");
        // The plate types offered follow the transaction type (PVN is not issued new).
        EXPECT_EQ(plateType->findText(QStringLiteral("|PVN"), Qt::MatchEndsWith) >= 0, QByteArray(c.to) != "NA");
        EXPECT_NE(plateType->count(), typesBefore);
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        Cancel();
    }
}

TEST_F(RegEntryPlateTests, EnterInTheTypeCombosMovesOnAfterTheirExit)
{
    AddRegistration(QStringLiteral("C0001"));
    Show();
    EnterControl("dblcbTransType");
    QTest::keyClick(Control("dblcbTransType"), Qt::Key_Return);
    Settle();
    EXPECT_NE(Focused(), "dblcbTransType");
    EXPECT_EQ(Value("PlateNo"), "100AA");

    EnterControl("dblcbPlateType");
    QTest::keyClick(Control("dblcbPlateType"), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Focused(), "odsfPlateNo");
    EXPECT_EQ(Value("PlateNo"), "100AA");
}

TEST_F(RegEntryPlateTests, AnotherOrNoLocationClearsThePlateAndItsType)
{
    Data()->Execute(QStringLiteral("INSERT INTO MALOCATN (LocationID, CompanyID, Name) VALUES (2, 1, 'ANNEX')"));
    m_mass->LocationMainTbl()->Refresh();
    struct Case {
        const char* name;
        const char* location;   // chosen, "" the empty item (then left)
        bool same;              // the location the row already has
    };
    const Case cases[] = {
        {"another location", "2", false},
        {"the same location", "1", true},
        {"no location", "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString control = QStringLiteral("C%1").arg(++n);
        ASSERT_NO_FATAL_FAILURE(HoldPlate100AA(control, false));

        EnterControl("dblcbLocation");
        auto* combo = qobject_cast<TMapComboBox*>(Control("dblcbLocation"));
        if (*c.location) {
            Choose("dblcbLocation", c.location);
        } else {
            combo->setCurrentIndex(-1);
            Leave();
        }
        EXPECT_EQ(Value("PlateNo"), c.same ? "100AA" : "");
        EXPECT_EQ(Value("PlateTypeKELB"), c.same ? "PAN" : "");
        EXPECT_EQ(Item(QStringLiteral("100AA")), c.same ? "R/" + control : "A/");
        Cancel();
        EXPECT_EQ(Regt().State(), db::DataSetState::Browse);
        SetItem(QStringLiteral("100AA"), "A", "");
    }
}

} // namespace
