// The plate correction dialog: the proposed plate held while it is open, marking the
// current plate missing or damaged (the RMV told first), taking the proposed plate into
// the registration, and returning the one not taken.

#include "InventoryTest.h"
#include "TestTables.h"

#include "IInvStatusReporter.h"
#include "TfrmInvCorrection.h"

#include "db/Field.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// The RMV as the tests play it: records each status report and accepts or refuses it.
class RecordingReporter : public IInvStatusReporter {
public:
    // Records the report before deciding, so a refused one is listed too, as in
    // "PAN/1/100AA/100AA/M". On a refusal it adds the message that the dialog is expected to
    // repeat in its error.
    bool UpdateStatus(const QString& type, const QString& count, const QString& firstSerial,
                      const QString& lastSerial, const QString& newStatus, QStringList& messages) override
    {
        reports << QStringList{type, count, firstSerial, lastSerial, newStatus}.join(QLatin1Char('/'));
        if (!accept)
            messages << QStringLiteral("PLATE NOT ON FILE");
        return accept;
    }

    // Set to false by a test before saving to play a refusal.
    bool accept = true;
    QStringList reports;
};

// Drives the dialog through its named controls. A test stocks plates with Receive, gives one to a
// registration with Holding, opens the dialog with Open and then uses Save or Click. m_plateEdit
// plays the plate field of the entry window, and answers to questions are queued in m_prompts
// beforehand.
class InvCorrectionTest : public InventoryReporterTest<RecordingReporter> {
protected:
    void SetUp() override
    {
        InventoryReporterTest::SetUp();
        CreateLayoutTables(*Tbls(), {"MaIvType"});
        // Special plates are reported to the RMV as the passenger special type.
        for (const auto& [code, rmv] : {std::pair{"PAN", "PAN"}, {"PBR", "PAS"}})
            ExecSql(Tbls(), "INSERT INTO MaIvType (Code, RMVCode) VALUES (?, ?)", {code, rmv});
    }

    // The dialog works on the registration and the inventory module, so it has to go before the
    // base class releases them. If it has already deleted itself, m_dialog is null and there is
    // nothing to do.
    void TearDown() override
    {
        if (m_dialog)
            delete m_dialog.data();
        InventoryReporterTest::TearDown();
    }

    // A registration holding the plate (reserved for it), with the entry dialog's plate
    // edit field showing it.
    db::Table& Holding(const QString& plate, const QString& plateType = QStringLiteral("PAN"))
    {
        // The row is posted before Reserve, which works on the registration it is given; the plate
        // number is written afterwards in an edit of its own. An empty plate skips both.
        db::Table& regt = Registration(QStringLiteral("C0000001"), plateType);
        if (!plate.isEmpty()) {
            EXPECT_EQ(Reserve(regt, plate), plate);
            regt.Edit();
            regt.FieldByName("PlateNo")->SetAsString(plate);
            regt.Post();
        }
        // Set for an empty plate too, because the field survives Restart and would still show the
        // plate of the previous case.
        m_plateEdit.setText(plate);
        return regt;
    }

    // When this returns, the dialog already holds the next free plate for the registration, so
    // stock read afterwards differs from stock read before.
    void Open(db::Table& regt)
    {
        m_dialog = TfrmInvCorrection::CreateFor(nullptr, &m_plateEdit, regt, QStringLiteral("PlateTypeKELB"),
                                                QStringLiteral("PlateNo"));
        m_dialog->show();
    }

    // Finds a control by object name at any depth below the dialog, so renaming a control there
    // breaks these tests. Asking for a base class such as QAbstractButton covers push buttons and
    // radio buttons alike.
    template <class T>
    T* Control(const char* name) const
    {
        T* widget = m_dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Text(const char* name) const { return Control<QLineEdit>(name)->text(); }
    bool SaveEnabled() const { return Control<QPushButton>("cmdSave")->isEnabled(); }
    void Click(const char* name) { Control<QAbstractButton>(name)->click(); }

    // Chooses the status and presses Save, answering the question.
    void Save(const char* status, int answer = mrYes)
    {
        // Choosing a status is what enables Save. A click on a disabled button does nothing, so
        // the assertion stops here before an answer is queued that no question would use up.
        Click(status);
        ASSERT_TRUE(SaveEnabled());
        // Queued before the click, because the question is asked and answered while the click is
        // still being handled.
        m_prompts->QueueAnswer(answer);
        Click("cmdSave");
    }

    // What the dialog and the registration show: "current|new|edit field|plate field".
    QString Shown() const
    {
        // The plate field is read from m_regt, so Registration or Holding must have run before.
        return QStringList{Text("txtCurrentPlate"), Text("txtNewPlate"), m_plateEdit.text(),
                           m_regt->FieldByName("PlateNo")->AsString()}
            .join(QLatin1Char('|'));
    }

    // deleteLater takes effect in an event loop, and the tests run none, so the pending deletions
    // are delivered by hand. Until then m_dialog still points to the closed dialog.
    void SettleDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Every item as "serial status control".
    QStringList Stock() const
    {
        // Sorted by serial so that two snapshots can be compared as a whole.
        return QueryRows(Data(), "SELECT IvSerial||' '||IvStat||' '||COALESCE(IvControlID,'') FROM MAIDET "
                                 "ORDER BY IvSerial");
    }

    // A fresh data root for the next case of a table.
    void Restart()
    {
        // GoogleTest runs SetUp and TearDown once per test, so a loop over cases has to call them
        // itself. The reporter is renewed in between, while it is not installed, which clears its
        // reports and makes it accept again.
        TearDown();
        m_reporter = RecordingReporter();
        SetUp();
    }

    QLineEdit m_plateEdit;
    // Becomes null by itself when the dialog is deleted, which is how tests see that closing
    // really destroyed it.
    QPointer<TfrmInvCorrection> m_dialog;
};

} // namespace

TEST_F(InvCorrectionTest, ShowingProposesAndHoldsTheNextPlate)
{
    // Two plates: 100AA for the registration and 100AB left over to be proposed.
    Receive("PAN", "", "100AA", 2);
    db::Table& regt = Holding("100AA");
    Open(regt);

    EXPECT_EQ(m_dialog->windowTitle(), "Inventory Correction");
    QStringList labels;
    for (QLabel* label : m_dialog->findChildren<QLabel*>())
        labels << label->text();
    // Compares the complete list, so an additional label in the dialog fails the test as well.
    EXPECT_EQ(labels, (QStringList{"Current Plate", "New Plate"}));
    EXPECT_EQ(Shown(), "100AA|100AB|100AA|100AA");
    // The proposed plate is reserved in the database while the dialog is merely open, before
    // anything is saved.
    EXPECT_EQ(Item("100AB"), "100AB/R/C0000001");
    EXPECT_TRUE(Control<QGroupBox>("grpStatus")->isEnabled());
    EXPECT_EQ(Control<QGroupBox>("grpStatus")->statusTip(), "The status to change the above item to");
    EXPECT_EQ(Control<QPushButton>("cmdSave")->statusTip(), "Accept changes and close window");
    EXPECT_EQ(Control<QPushButton>("cmdClose")->statusTip(), "Cancel changes and close window");
    EXPECT_FALSE(SaveEnabled());
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
}

TEST_F(InvCorrectionTest, WithoutStockOrPlate)
{
    struct Case {
        const char* label;
        int stock;          // plates received from 100AA
        const char* plate;  // held by the registration
        const char* shown;  // current|new|edit|plate field
        bool groupEnabled;
    };
    // The proposal depends on the stock and the status group on the current plate. With one plate,
    // held already, NONE is proposed but the status can still be chosen; without a held plate
    // 100AA is proposed, yet there is nothing to mark.
    const Case cases[] = {
        {"the held plate is the last one", 1, "100AA", "100AA|NONE|100AA|100AA", true},
        {"a registration without a plate", 2, "", "|100AA||", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Receive("PAN", "", "100AA", c.stock);
        db::Table& regt = Holding(QString::fromLatin1(c.plate));
        Open(regt);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Control<QGroupBox>("grpStatus")->isEnabled(), c.groupEnabled);
        EXPECT_TRUE(m_prompts->Texts().isEmpty());
        Restart();
    }
}

// Walks three plates through three saves: 100AA is marked and 100AB moves up, then 100AC, then
// nothing is left.
TEST_F(InvCorrectionTest, SaveMarksThePlateAndTakesTheProposedOneUntilNoneIsLeft)
{
    Receive("PAN", "", "100AA", 3);
    db::Table& regt = Holding("100AA");
    Open(regt);

    Save("rbInvMissing");
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->Asked()[0].text, "About to set serial 100AA to Missing\n\r OK to continue?");
    EXPECT_EQ(m_prompts->Asked()[0].buttons, PromptButtons::YesNo);
    // A single plate is reported as a range of one, with the same serial as first and last.
    EXPECT_EQ(m_reporter.reports, QStringList{"PAN/1/100AA/100AA/M"});
    EXPECT_EQ(Item("100AA"), "100AA/M/C0000001");
    EXPECT_EQ(History("100AA").last(), "L:R>M@1");
    // The proposed plate has become the current one in the dialog, the edit field and the
    // registration, and the next one is proposed and held.
    EXPECT_EQ(Shown(), "100AB|100AC|100AB|100AB");
    EXPECT_EQ(Item("100AB"), "100AB/R/C0000001");
    EXPECT_EQ(Item("100AC"), "100AC/R/C0000001");
    // The choice is cleared after a successful save, so that the status of one plate is not
    // carried over to the next.
    EXPECT_FALSE(Control<QRadioButton>("rbInvMissing")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("rbInvDamaged")->isChecked());
    EXPECT_FALSE(SaveEnabled());

    Save("rbInvDamaged");
    EXPECT_EQ(m_prompts->LastText(), "About to set serial 100AB to Damaged\n\r OK to continue?");
    EXPECT_EQ(m_reporter.reports.last(), "PAN/1/100AB/100AB/D");
    EXPECT_EQ(Item("100AB"), "100AB/D/C0000001");
    EXPECT_EQ(Shown(), "100AC|NONE|100AC|100AC");

    // The last plate marked: the registration is left without a plate.
    Save("rbInvDamaged");
    EXPECT_EQ(Item("100AC"), "100AC/D/C0000001");
    // NONE is a text for display: with no plate to move up, the edit field and the registration
    // become empty and do not take it over.
    EXPECT_EQ(Shown(), "|NONE||");
    EXPECT_FALSE(SaveEnabled());
    // Three plates, two damaged and one missing, with the reserved counter back at 0. The location
    // shows the same figures because the whole range lies in location 1.
    EXPECT_EQ(MasterCounts(1), "3 0 0 2 1 0 0 0");
    EXPECT_EQ(LocationCounts(1), "3 0 0 2 1 0 0 0");

    // Without a current plate a status cannot be chosen.
    Click("rbInvMissing");
    EXPECT_FALSE(Control<QRadioButton>("rbInvMissing")->isChecked());
    EXPECT_FALSE(SaveEnabled());

    // One question for each of the three saves; the click without a current plate asked nothing.
    EXPECT_EQ(m_prompts->Asked().size(), 3);
    Click("cmdClose");
    SettleDeletes();
    EXPECT_TRUE(m_dialog.isNull());
    // Marked plates keep the control number of the registration, and closing changes nothing as no
    // proposal is held.
    EXPECT_EQ(Stock(), (QStringList{"100AA M C0000001", "100AB D C0000001", "100AC D C0000001"}));
}

TEST_F(InvCorrectionTest, ARefusedOrFailedSaveChangesNothing)
{
    struct Case {
        const char* label;
        const char* plate;     // the registration's plate
        const char* status;
        int answer;
        bool rmvAccepts;
        bool databaseFails;    // writing the history fails
        QStringList messages;  // after the question
    };
    // The cases stop the save at different points: at the question, at the RMV, at the history
    // write after the RMV has accepted, and at a serial the stock does not contain.
    const Case cases[] = {
        {"answered No", "100AA", "rbInvMissing", mrNo, true, false, {}},
        {"the RMV refuses", "100AA", "rbInvDamaged", mrYes, false, false,
         {"Unable to update the inventory inventory status to RMV\r\nPLATE NOT ON FILE\r\n",
          "Unable to set 100AA to Damaged. Error updating record."}},
        {"the database fails", "100AA", "rbInvMissing", mrYes, true, true,
         {"Unable to set 100AA to Missing. Error updating record."}},
        {"a plate not in stock", "999ZZ", "rbInvMissing", mrYes, true, false,
         {"Serial number 999ZZ not found during update.", "Unable to set 999ZZ to Missing. Error updating record."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Receive("PAN", "", "100AA", 2);
        const QString plate = QString::fromLatin1(c.plate);
        // Reserve expects the serial in stock, so for 999ZZ the registration is first made without
        // a plate and the number entered below.
        db::Table& regt = Holding(plate == "100AA" ? plate : QString());
        if (plate != "100AA") {
            // Typed in by hand: the registration holds no item of the stock.
            regt.Edit();
            regt.FieldByName("PlateNo")->SetAsString(plate);
            regt.Post();
            m_plateEdit.setText(plate);
        }
        m_reporter.accept = c.rmvAccepts;
        // Taken before the dialog reserves its proposal, to be compared after Close; stockShown
        // further down includes that reservation and is compared after the failed save.
        const QStringList stockBefore = Stock();
        Open(regt);
        const QString shown = Shown();
        // Created after Open, because reserving the proposal writes history too and would already
        // fail on the trigger.
        if (c.databaseFails)
            ExecSql(Data(), "CREATE TRIGGER HistoryFails BEFORE INSERT ON MAIHST BEGIN SELECT RAISE(ABORT, 'disk I/O "
                            "error'); END");
        const QStringList stockShown = Stock();
        const QStringList historyShown = QueryRows(Data(), "SELECT COUNT(*) FROM MAIHST");

        Save(c.status, c.answer);
        // The first text is the question itself, so the messages are compared from the second one
        // on.
        EXPECT_EQ(m_prompts->Texts().mid(1), c.messages);
        for (const PromptRequest& told : m_prompts->Asked().mid(1))
            EXPECT_EQ(told.kind, mtError) << qPrintable(told.text);
        EXPECT_EQ(Shown(), shown);
        // Status and history must stay in step: when the history insert is aborted, the item has
        // to show its old status as well.
        EXPECT_EQ(Stock(), stockShown);
        EXPECT_EQ(QueryRows(Data(), "SELECT COUNT(*) FROM MAIHST"), historyShown);
        // The choice stays for another try.
        EXPECT_TRUE(SaveEnabled());

        // Close still gives back the proposed plate.
        if (c.databaseFails)
            ExecSql(Data(), "DROP TRIGGER HistoryFails");
        // Giving the plate back writes history, which is why the trigger is dropped first. The
        // stock must then equal the snapshot from before the dialog was opened.
        Click("cmdClose");
        EXPECT_EQ(Stock(), stockBefore);
        SettleDeletes();
        Restart();
    }
}

TEST_F(InvCorrectionTest, ClosingWithoutSavingReturnsTheProposedPlate)
{
    struct Case {
        const char* label;
        std::function<void(TfrmInvCorrection&)> close;
    };
    // Three ways out that have to end alike, with the dialog deleted and the proposed plate
    // available again.
    const Case cases[] = {
        {"Close", [this](TfrmInvCorrection&) { Click("cmdClose"); }},
        {"Escape",
         [](TfrmInvCorrection& dialog) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&dialog, &escape);
         }},
        {"the title bar", [](TfrmInvCorrection& dialog) { dialog.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Receive("PAN", "", "100AA", 2);
        db::Table& regt = Holding("100AA");
        Open(regt);
        ASSERT_EQ(Item("100AB"), "100AB/R/C0000001");
        c.close(*m_dialog);
        SettleDeletes();
        EXPECT_TRUE(m_dialog.isNull());
        EXPECT_EQ(Item("100AB"), "100AB/A/");
        EXPECT_EQ(History("100AB").last(), "T:R>A@1");
        // Three entries: the receipt, the hold by the dialog and the return.
        EXPECT_EQ(History("100AB").size(), 3);
        EXPECT_EQ(Item("100AA"), "100AA/R/C0000001");
        EXPECT_EQ(m_plateEdit.text(), "100AA");
        // Of two plates one is available again and one reserved: 100AA, which the registration
        // keeps.
        EXPECT_EQ(MasterCounts(1), "2 1 0 0 0 0 1 0");
        EXPECT_TRUE(m_prompts->Texts().isEmpty());
        Restart();
    }
}

// The plates are stocked as PAS while the registration carries PBR. MaIvType maps PBR to PAS, and
// the report must name PAS.
TEST_F(InvCorrectionTest, TheRMVIsToldTheTypeOfItsOwnPlateTypeCodes)
{
    Receive("PAS", "PBR", "US100", 2);
    db::Table& regt = Holding("US100", "PBR");
    Open(regt);
    EXPECT_EQ(Shown(), "US100|US101|US100|US100");
    Save("rbInvMissing");
    EXPECT_EQ(m_reporter.reports, QStringList{"PAS/1/US100/US100/M"});
    EXPECT_EQ(Item("US100"), "US100/M/C0000001");
    EXPECT_EQ(Shown(), "US101|NONE|US101|US101");
}

TEST_F(InvCorrectionTest, EnterMovesToTheNextFieldWithoutPressingAButton)
{
    Receive("PAN", "", "100AA", 2);
    db::Table& regt = Holding("100AA");
    Open(regt);
    // Sends Return to the control that has the focus, or to the dialog if none has, and gives the
    // name of the control focused afterwards. The dialog's own focusWidget is asked because it
    // works even when the window is not the active one.
    auto enter = [this] {
        QWidget* focus = m_dialog->focusWidget();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(focus ? focus : m_dialog.data(), &key);
        return m_dialog->focusWidget() ? m_dialog->focusWidget()->objectName() : QString();
    };
    Control<QLineEdit>("txtCurrentPlate")->setFocus();
    EXPECT_EQ(enter(), "txtNewPlate");
    EXPECT_EQ(enter(), "rbInvMissing");

    // With a status chosen Save is enabled, so Enter on it could really trigger a save. The empty
    // prompt list and the dialog still being visible show that neither Save nor Close was pressed.
    Click("rbInvMissing");
    Control<QPushButton>("cmdSave")->setFocus();
    EXPECT_EQ(enter(), "cmdClose");
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    EXPECT_TRUE(m_dialog->isVisible());
}

} // namespace
