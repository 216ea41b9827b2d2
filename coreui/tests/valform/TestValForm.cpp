/*
 * Sends key presses to a shown form and looks at where the focus ends up, which colours the fields
 * have and what was reported. A key passes through several decisions: whether the focused control
 * keeps it, whether Enter counts as Tab, whether a tab target, an OnValTab handler or an empty
 * required field steps in, and whether a validation jump then carries the focus further. Focus
 * needs an active window, so the key tests activate the form before the first press.
 */
#include "ValFormTest.h"

#include "env/EAbort.h"
#include "valform/TValGroupItem.h"
#include "valform/TValMasterGroup.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

using ValFormKeysTest = ValFormTest;

// Return moves forward and Shift+Return back. The keypad's Enter is a different key with a
// modifier of its own, which must not stop the move.
TEST_F(ValFormKeysTest, EnterMovesLikeTabExceptOnAPushButton)
{
    EntryForm form({QStringLiteral("edtA"), QStringLiteral("edtB")});
    form.Edit(QStringLiteral("edtA"))->setText(QStringLiteral("x"));
    form.Edit(QStringLiteral("edtB"))->setText(QStringLiteral("y"));
    form.ShowActive();
    ASSERT_EQ(FocusedName(), QStringLiteral("edtA"));

    PressKey(Qt::Key_Return);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtB"));
    PressKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtA"));
    PressKey(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtB"));
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), QStringLiteral("btnOk"));

    // On the push button Enter presses it and the focus stays.
    PressKey(Qt::Key_Return);
    EXPECT_EQ(form.OkClicks(), 1);
    EXPECT_EQ(FocusedName(), QStringLiteral("btnOk"));

    // Shift+Tab arrives as Backtab from the keyboard, or as Tab with Shift.
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtB"));
    PressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtA"));

    // Ctrl+Tab is not a move between fields.
    PressKey(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtA"));

    // A button that leaves Enter to the dialog does not have it turned into a Tab either.
    auto* help = new QPushButton(QStringLiteral("Help"), &form);
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setAutoDefault(false);
    // A widget added to a form already on screen stays hidden until it is shown, and a hidden one
    // cannot take the focus that the key press needs.
    help->show();
    help->setFocus();
    PressKey(Qt::Key_Return);
    EXPECT_EQ(FocusedName(), QStringLiteral("btnHelp"));

    // With EnterToTab off Enter keeps its ordinary meaning.
    form.Edit(QStringLiteral("edtA"))->setFocus();
    form.SetEnterToTab(false);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtA"));
}

TEST_F(ValFormKeysTest, RequiredFieldHoldsTheFocusWhileNotFilledIn)
{
    EntryForm form({QStringLiteral("edtAmount"), QStringLiteral("edtNext")});
    QLineEdit* amount = form.Edit(QStringLiteral("edtAmount"));
    form.Item(QStringLiteral("edtAmount"))->SetRequired(true);
    amount->setText(QStringLiteral("12.00"));
    form.ShowActive();
    EXPECT_EQ(BaseColour(amount), ValidColour);
    ASSERT_EQ(FocusedName(), QStringLiteral("edtAmount"));

    // Changed to a zero amount: Tab, Enter and Shift+Tab keep the focus, and the field
    // turns to the invalid colour.
    amount->setText(QStringLiteral("$0.00"));
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Return, Qt::NoModifier},
          std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
        PressKey(key, modifiers);
        EXPECT_EQ(FocusedName(), QStringLiteral("edtAmount")) << key;
    }
    EXPECT_EQ(BaseColour(amount), InvalidColour);
    EXPECT_FALSE(form.Group()->Valid());

    // Filled in again: the focus moves on and the group follows.
    amount->setText(QStringLiteral("5"));
    form.Edit(QStringLiteral("edtNext"))->setText(QStringLiteral("n"));
    // The group is valid when both its items are. This field was empty when the form was shown, so
    // its flag is renewed here; the amount's own flag is renewed as Tab leaves it.
    form.Item(QStringLiteral("edtNext"))->ValidateItem(true, true);
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtNext"));
    EXPECT_EQ(BaseColour(amount), ValidColour);
    EXPECT_TRUE(form.Group()->Valid());

    // A required field that is not checked (Validate off) never holds the focus.
    form.Item(QStringLiteral("edtNext"))->SetRequired(true);
    form.Item(QStringLiteral("edtNext"))->SetValidate(false);
    form.Edit(QStringLiteral("edtNext"))->clear();
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), QStringLiteral("btnOk"));
    EXPECT_EQ(BaseColour(form.Edit(QStringLiteral("edtNext"))), OptionalColour);
}

TEST_F(ValFormKeysTest, ShowingPaintsEveryControlByItsStatus)
{
    // Four of the five edits stay empty, so the differences between them come from their settings
    // alone. A disabled field is drawn flat unless ForceCheck has it checked; then it is framed
    // and coloured like an enabled one.
    EntryForm form({QStringLiteral("edtFilled"), QStringLiteral("edtEmpty"), QStringLiteral("edtOptional"),
                    QStringLiteral("edtDisabled"), QStringLiteral("edtForced")});
    form.Edit(QStringLiteral("edtFilled"))->setText(QStringLiteral("Smith"));
    form.Item(QStringLiteral("edtOptional"))->SetValidate(false);
    form.Edit(QStringLiteral("edtDisabled"))->setEnabled(false);
    form.Edit(QStringLiteral("edtForced"))->setEnabled(false);
    form.Item(QStringLiteral("edtForced"))->SetForceCheck(true);
    form.ShowActive();

    struct Expected {
        const char* name;
        QColor colour;
        bool framed;
    };
    for (const Expected& e : {Expected{"edtFilled", ValidColour, true}, Expected{"edtEmpty", InvalidColour, true},
                              Expected{"edtOptional", OptionalColour, true},
                              Expected{"edtDisabled", DisabledColour, false},
                              Expected{"edtForced", InvalidColour, true}}) {
        const QLineEdit* edit = form.Edit(QString::fromLatin1(e.name));
        EXPECT_EQ(BaseColour(edit), e.colour) << e.name;
        EXPECT_EQ(edit->hasFrame(), e.framed) << e.name;
    }
    EXPECT_FALSE(form.Group()->Valid());
}

TEST_F(ValFormKeysTest, ColorValControlPaintsTheStatusAndReportsWhatItCannot)
{
    EntryForm form({QStringLiteral("edtA")});
    QLineEdit* edit = form.Edit(QStringLiteral("edtA"));
    for (const auto& [status, colour] : {std::pair{vsValid, ValidColour}, std::pair{vsInvalid, InvalidColour},
                                         std::pair{vsOptional, OptionalColour},
                                         std::pair{vsDisabled, DisabledColour}}) {
        form.ColorValControl(status, edit);
        EXPECT_EQ(BaseColour(edit), colour) << int(status);
        EXPECT_EQ(edit->hasFrame(), status != vsDisabled) << int(status);
        // The colour holds in every state of the control, the disabled one included.
        EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Base), colour);
    }
    EXPECT_TRUE(m_prompts.Asked().isEmpty());

    // A value outside the four statuses is reported with its number, and the control still gets a
    // colour and a frame instead of keeping the earlier ones.
    form.ColorValControl(static_cast<TValStatus>(7), edit);
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("Status = 7"));
    EXPECT_EQ(BaseColour(edit), QApplication::palette().color(QPalette::Button));
    // The loop ended on vsDisabled, which took the frame away, so this shows that the frame is put
    // back.
    EXPECT_TRUE(edit->hasFrame());

    // A missing control is reported as an error rather than used. The size is asserted next
    // because last() needs a list that is not empty.
    form.ColorValControl(vsValid, nullptr);
    ASSERT_EQ(m_prompts.Asked().size(), 2);
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("Error in TValForm.ColorValControl!"));
    EXPECT_EQ(m_prompts.Asked().last().kind, mtError);
}

TEST_F(ValFormKeysTest, TabTargetsOverrideTheTabOrderWhileUsable)
{
    EntryForm form({QStringLiteral("edtA"), QStringLiteral("edtB"), QStringLiteral("edtC")});
    form.Item(QStringLiteral("edtA"))->SetRequired(true); // empty: would hold the focus
    form.SetForwardTabTarget(form.Edit(QStringLiteral("edtC")));
    form.SetBackwardTabTarget(form.OkButton());
    form.ShowActive();

    // From the empty, required edtA the target wins both over edtB, the next field in order, and
    // over the hold on the focus.
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtC"));
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedName(), QStringLiteral("btnOk"));

    // A disabled or hidden target is passed over.
    form.Edit(QStringLiteral("edtB"))->setFocus();
    form.Edit(QStringLiteral("edtC"))->setEnabled(false);
    // With edtC disabled the forward target is ignored and the ordinary order applies, which skips
    // edtC as well and ends on the button.
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), QStringLiteral("btnOk"));
    form.OkButton()->hide();
    // Hiding the button that has the focus makes Qt move the focus, so it is placed on edtB again.
    // Going back to edtA works although it is empty and required, since the hold applies when a
    // field is left.
    form.Edit(QStringLiteral("edtB"))->setFocus();
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtA"));
}

TEST_F(ValFormKeysTest, ValTabIsAskedForItsDirectionsAndMayKeepTheFocus)
{
    // Every case starts on edtB. The handler is asked when takes covers the direction, and done
    // matters just then: {vteForward, true, true} stays on edtB, while {vteForward, false, true}
    // goes back to edtA with done unused.
    struct Case {
        TValTabEvent takes;
        bool forward;
        bool done;
        bool asked;
        const char* focusAfter;
    };
    const Case cases[] = {
        {vteForward, true, true, true, "edtB"},    {vteForward, false, true, false, "edtA"},
        {vteBackward, false, true, true, "edtB"},  {vteBackward, true, true, false, "edtC"},
        {vteBoth, true, false, true, "edtC"},      {vteBoth, false, true, true, "edtB"},
        {vteNone, true, true, false, "edtC"},
    };
    for (const Case& c : cases) {
        EntryForm form({QStringLiteral("edtA"), QStringLiteral("edtB"), QStringLiteral("edtC")});
        for (const char* name : {"edtA", "edtB", "edtC"})
            form.Edit(QString::fromLatin1(name))->setText(QStringLiteral("1"));
        TValControlItem* item = form.Item(QStringLiteral("edtB"));
        // The field is required but holds "1", so the hold for empty fields does not interfere,
        // and a focus still on edtB means that the handler kept it.
        item->SetRequired(true);
        item->SetValTabEvent(c.takes);
        std::vector<TValTabEvent> asked;
        item->OnValTab = [&](QObject* sender, TValTabEvent direction, bool& done) {
            EXPECT_EQ(sender, item);
            asked.push_back(direction);
            done = c.done;
        };
        form.ShowActive();
        form.Edit(QStringLiteral("edtB"))->setFocus();
        PressKey(c.forward ? Qt::Key_Tab : Qt::Key_Backtab, c.forward ? Qt::NoModifier : Qt::ShiftModifier);

        const std::string label = "takes " + std::to_string(c.takes) + (c.forward ? " forward" : " backward");
        EXPECT_EQ(FocusedName(), QString::fromLatin1(c.focusAfter)) << label;
        if (c.asked)
            EXPECT_EQ(asked, std::vector<TValTabEvent>{c.forward ? vteForward : vteBackward}) << label;
        else
            EXPECT_TRUE(asked.empty()) << label;
    }
}

// The tab order is edtA to edtD, then btnOk, which has no item. A jump walks past valid fields
// until it meets an invalid one or a control without an item. The steps below build on each other:
// the focus and flags left by one are the start of the next.
TEST_F(ValFormKeysTest, ValidationJumpGoesToTheNextInvalidField)
{
    EntryForm form({QStringLiteral("edtA"), QStringLiteral("edtB"), QStringLiteral("edtC"), QStringLiteral("edtD")});
    for (const char* name : {"edtA", "edtB", "edtD"})
        form.Edit(QString::fromLatin1(name))->setText(QStringLiteral("1"));
    form.SetValidationJump(true);

    // The first activation jumps from the first field to the first invalid one.
    form.ShowActive();
    EXPECT_EQ(FocusedName(), QStringLiteral("edtC"));

    // Tab lands on a valid field and jumps on to the first control without an item.
    form.Edit(QStringLiteral("edtC"))->setText(QStringLiteral("2"));
    form.Item(QStringLiteral("edtC"))->ValidateItem(true, true);
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), QStringLiteral("btnOk"));

    // Backward jumps only when allowed.
    form.Edit(QStringLiteral("edtB"))->clear();
    // The focus is on btnOk, so no key press will leave edtB and renew its flag; without this
    // check the field would still count as valid.
    form.Item(QStringLiteral("edtB"))->ValidateItem(true, true);
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtD"));
    form.SetBackwardJumps(true);
    // Shift+Return first reaches edtC, which is valid, so the jump goes on to edtB. The Backtab
    // before it stopped on the valid edtD after one step.
    PressKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtB"));

    // A field whose OnValTab answers Done stops the jump; it is asked while jumping.
    form.Edit(QStringLiteral("edtB"))->setText(QStringLiteral("3"));
    form.Item(QStringLiteral("edtB"))->ValidateItem(true, true);
    TValControlItem* d = form.Item(QStringLiteral("edtD"));
    d->SetValTabEvent(vteForward);
    std::vector<bool> jumpingWhenAsked;
    d->OnValTab = [&](QObject*, TValTabEvent, bool& done) {
        jumpingWhenAsked.push_back(form.Jumping());
        done = true;
    };
    // All fields are valid now. Tab goes from edtB to edtC, and the jump would pass edtD for
    // btnOk, but the handler's answer ends it there. Jumping must be off again afterwards, also
    // when a handler cut the jump short.
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtD"));
    EXPECT_EQ(jumpingWhenAsked, std::vector<bool>{true});
    EXPECT_FALSE(form.Jumping());
}

TEST_F(ValFormKeysTest, JumpOverAFormWithNothingInvalidLeavesTheFocus)
{
    EntryForm form({QStringLiteral("edtA"), QStringLiteral("edtB")});
    // A button that takes no focus cannot end a jump, and both fields are valid, so the walk finds
    // no goal. It has to end all the same: on showing, the focus stays on edtA, and after Tab on
    // edtB, where the ordinary step took it.
    form.OkButton()->setFocusPolicy(Qt::NoFocus);
    for (const char* name : {"edtA", "edtB"})
        form.Edit(QString::fromLatin1(name))->setText(QStringLiteral("1"));
    form.SetValidationJump(true);
    form.ShowActive();
    EXPECT_EQ(FocusedName(), QStringLiteral("edtA"));
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtB"));
}

TEST_F(ValFormKeysTest, OnlyTheFirstActivationJumps)
{
    EntryForm form({QStringLiteral("edtA"), QStringLiteral("edtB")});
    form.Edit(QStringLiteral("edtA"))->setText(QStringLiteral("1"));
    form.SetValidationJump(true);
    form.ShowActive();
    ASSERT_EQ(FocusedName(), QStringLiteral("edtB"));
    // edtA is valid and edtB is not, so a second jump would carry the focus to edtB again and be
    // noticed.
    form.Edit(QStringLiteral("edtA"))->setFocus();

    QWidget other;
    other.show();
    other.activateWindow();
    // The window system handles activation in its own time, so each change is waited for;
    // otherwise the form might never lose and regain it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(FocusedName(), QStringLiteral("edtA"));

    // Without ValidationJump the first activation leaves the focus on the first field.
    EntryForm plain({QStringLiteral("edtA"), QStringLiteral("edtB")});
    plain.Edit(QStringLiteral("edtA"))->setText(QStringLiteral("1"));
    plain.ShowActive();
    EXPECT_EQ(FocusedName(), QStringLiteral("edtA"));
}

TEST_F(ValFormKeysTest, ControlsThatUseEnterOrTabKeepThem)
{
    TValForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* memo = new QPlainTextEdit(&form);
    memo->setObjectName(QStringLiteral("memNotes"));
    auto* edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("edtAfter"));
    layout->addWidget(memo);
    layout->addWidget(edit);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    memo->setFocus();

    // Both keys end up as text, a newline and a tab, because the editor uses them itself.
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), QStringLiteral("memNotes"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n\t"));

    // Told that Tab changes the focus, the editor lets the form have it.
    memo->setTabChangesFocus(true);
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtAfter"));
}

// A handler that throws counts as one that keeps the focus. An ordinary exception is shown with
// its text and EAbort passes without a message; neither escapes from the key press.
TEST_F(ValFormKeysTest, HandlerErrorsAreShownAndTheFormCarriesOn)
{
    EntryForm form({QStringLiteral("edtA"), QStringLiteral("edtB")});
    TValControlItem* item = form.Item(QStringLiteral("edtA"));
    item->SetValTabEvent(vteBoth);
    bool silent = false;
    item->OnValTab = [&](QObject*, TValTabEvent, bool&) {
        if (silent)
            throw EAbort(QStringLiteral("quiet"));
        throw std::runtime_error("Lookup failed");
    };
    form.ShowActive();

    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtA"));
    ASSERT_EQ(m_prompts.Asked().size(), 1);
    EXPECT_EQ(m_prompts.LastText(), QStringLiteral("Lookup failed"));
    EXPECT_EQ(m_prompts.Asked().last().kind, mtError);

    silent = true;
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(m_prompts.Asked().size(), 1);
    item->OnValTab = nullptr;
    // Ending on edtB shows that the silent abort had kept the focus on edtA too. With no handler
    // set, vteBoth does not hold up the move.
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), QStringLiteral("edtB"));
}

// A form with three groups, each holding one edit whose check is counted.
class GroupedForm : public TValForm {
public:
    GroupedForm()
    {
        auto* layout = new QVBoxLayout(this);
        for (int i = 0; i < 3; ++i) {
            auto* edit = new QLineEdit(this);
            layout->addWidget(edit);
            groups[i] = new TValGroup(this);
            TValControlItem* item = groups[i]->Controls()->Add();
            item->SetControl(edit);
            // The answer is vsValid although the edit is empty, so a test can read from checks
            // which groups were validated, and how often, without invalid fields getting in the
            // way.
            item->OnValidate = [this, i](TValControlItem*, QWidget*, TValStatus& status) {
                ++checks[i];
                status = vsValid;
            };
        }
    }
    TValGroup* groups[3] = {};
    int checks[3] = {};
};

TEST_F(ValFormKeysTest, ShowingValidatesTheMasterGroupsListOrEveryGroup)
{
    {
        GroupedForm form;
        auto* master = new TValMasterGroup(&form);
        master->ValGroups()->Add()->SetValControlGroup(form.groups[0]);
        master->ValGroups()->Add()->SetValControlGroup(form.groups[1]);
        form.groups[1]->SetEnabled(false);
        bool masterTold = false;
        // The handler is set after the groups are listed and one is disabled, so a true masterTold
        // comes from the validation on show and not from that setup.
        master->OnValChange = [&](QObject*, bool valid) { masterTold = valid; };
        form.show();
        // No call hands the master to the form; creating it with the form as owner is enough.
        EXPECT_EQ(form.MasterGroup(), master);
        EXPECT_TRUE(masterTold);
        EXPECT_EQ(form.checks[0], 1);
        EXPECT_EQ(form.checks[1], 0); // listed but disabled
        EXPECT_EQ(form.checks[2], 0); // not listed
    }
    {
        GroupedForm form;
        form.show();
        EXPECT_EQ(form.MasterGroup(), nullptr);
        EXPECT_EQ(form.checks[0], 1);
        EXPECT_EQ(form.checks[1], 1);
        EXPECT_EQ(form.checks[2], 1);
        // Shown again after hiding, it validates again.
        form.hide();
        form.show();
        EXPECT_EQ(form.checks[2], 2);
    }
    {
        GroupedForm form;
        form.SetValidateOnShow(false);
        form.show();
        EXPECT_EQ(form.checks[0] + form.checks[1] + form.checks[2], 0);
    }
}

} // namespace
