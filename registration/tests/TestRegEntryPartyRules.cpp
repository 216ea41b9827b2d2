// The party rules of the registration window without a window: per party types, tax
// exemption and family, which party fields are reset or opened, what is written and
// enabled, and what the lease question asks and does.

#include "TRegEntryPartyRules.h"

#include "ui/PromptService.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds plain facts to the static rules of TRegEntryPartyRules and compares the plans they return,
// so no dialog, row or database is needed. The tests walk tables of cases, turn each case into a
// facts structure or arguments, and check the plan's members, including those that must stay
// unset. A plan only says what is to be done; nothing here carries one out. The short names keep
// the tables narrow, and the helpers turn optional values and lists into numbers or strings so
// that a table can also express "unset".
constexpr auto Leave = TPartyStep::Leave;
// This is the step; the rule method of the same name is called with its class in front, which
// keeps the two apart.
constexpr auto Reset = TPartyStep::Reset;
constexpr auto Enable = TPartyStep::Enable;
constexpr auto none = TLeaseQuestion::None;
constexpr auto to = TLeaseQuestion::ToLease;
constexpr auto from = TLeaseQuestion::FromLease;

// Used for failure messages only. A step other than Reset and Enable reads as "leave", so a new
// step needs its own branch or failures will misname it.
const char* StepName(TPartyStep step)
{
    return step == Reset ? "reset" : step == Enable ? "enable" : "leave";
}

// -1: unset, 0: false, 1: true.
int Tri(const std::optional<bool>& value)
{
    // An optional that holds false gives 0 and an empty one -1; testing the optional as a
    // condition would tell only whether it is set, not which value it holds.
    return value ? int(*value) : -1;
}

// "-": unset.
std::string Code(const std::optional<QString>& value)
{
    // A code that is set but empty gives an empty string, not "-". That is how a plan which clears
    // the exemption is told from one which leaves it alone.
    return value ? value->toStdString() : std::string("-");
}

// The enabling of further controls as "name=1 name=0".
std::string Enabling(const TRegPartyPlan& plan)
{
    // Entries keep the plan's order, so the expected strings check order too. Two closed licence
    // controls give "odsfOwner1DL=0 dblcbOwner1DLState=0", and a plan without entries gives an
    // empty string.
    std::string text;
    for (const auto& [control, enabled] : plan.enable) {
        if (!text.empty())
            text += ' ';
        text += control.toStdString();
        text += enabled ? "=1" : "=0";
    }
    return text;
}

// The tables fill this by position, and the four steps share one type, so reordering the members
// would swap expectations without a compile error.
struct PartyExpect {
    TPartyStep owner1;
    TPartyStep owner2;
    TPartyStep lessee1;
    TPartyStep lessee2;
    const char* taxCode;   // "-": left as it is
    int taxEnabled;        // -1: left as it is
};

// Uses EXPECT throughout, so one wrong party does not hide the others. The remaining plan members,
// such as clearOwner2 and ownerGarage, are left to the calling test.
void ExpectParties(const TRegPartyPlan& plan, const PartyExpect& e)
{
    EXPECT_EQ(plan.owner1, e.owner1) << "owner 1 " << StepName(plan.owner1);
    EXPECT_EQ(plan.owner2, e.owner2) << "owner 2 " << StepName(plan.owner2);
    EXPECT_EQ(plan.lessee1, e.lessee1) << "lessee 1 " << StepName(plan.lessee1);
    EXPECT_EQ(plan.lessee2, e.lessee2) << "lessee 2 " << StepName(plan.lessee2);
    EXPECT_EQ(Code(plan.taxExemptCode), e.taxCode);
    EXPECT_EQ(Tri(plan.taxExemptEnabled), e.taxEnabled);
}

// The facts of a shown row: its family and the three parties' types.
TRegPartyFacts PartyTypes(TRegEntryFamily family, const char* owner1, const char* lessee1, const char* lessee2)
{
    // Facts not set here keep their defaults; a test that needs an exemption code or filled
    // controls adds them to the returned copy.
    TRegPartyFacts facts;
    facts.family = family;
    facts.owner1Type = QString::fromLatin1(owner1);
    facts.lessee1Type = QString::fromLatin1(lessee1);
    facts.lessee2Type = QString::fromLatin1(lessee2);
    return facts;
}

} // namespace

// Covers what happens when a row is displayed, as opposed to when its type is edited. A
// registration with owner type L and no exemption gets both owners reset, the code L and an open
// exemption field; with O already in the row the code is left, but the field is still opened.
TEST(RegEntryPartyRules, TheShownRowResetsOrOpensEachPartyByItsType)
{
    const auto reg = TRegEntryFamily::Registration;
    const auto title = TRegEntryFamily::TitleOnly;
    const auto salvage = TRegEntryFamily::SalvageTitle;
    struct Case {
        const char* name;
        TRegEntryFamily family;
        const char* owner1;
        const char* lessee1;
        const char* lessee2;
        // The exemption the row already holds, which is input; the code inside expect is what the
        // plan would write over it.
        const char* tax;
        PartyExpect expect;
    };
    // The firm type F resets owner 1 but leaves a lessee of a shown row as it is, whereas C resets
    // either one. The lessee steps therefore cannot be derived from the owner rule.
    const Case cases[] = {
        {"individual owner", reg, "I", "", "", "", {Enable, Leave, Leave, Leave, "-", -1}},
        {"no type yet", reg, "", "", "", "", {Enable, Leave, Leave, Leave, "-", -1}},
        {"business owner", reg, "C", "", "", "", {Reset, Leave, Leave, Leave, "-", -1}},
        {"firm owner", reg, "F", "", "", "", {Reset, Leave, Leave, Leave, "-", -1}},
        // A leasing company has no second owner and is exempt as a lease...
        {"leasing company", reg, "L", "", "", "", {Reset, Reset, Leave, Leave, "L", 1}},
        // ... unless the row names another exemption.
        {"leasing company, exemption named", reg, "L", "", "", "O", {Reset, Reset, Leave, Leave, "-", 1}},
        {"leasing company on a title", title, "L", "", "", "", {Reset, Reset, Leave, Leave, "L", 1}},
        // A salvage title's lessor keeps its second owner and its exemption.
        {"lessor on a salvage title", salvage, "L", "", "", "", {Reset, Leave, Leave, Leave, "-", -1}},
        {"business lessees", reg, "L", "C", "C", "L", {Reset, Reset, Reset, Reset, "-", 1}},
        {"individual and firm lessees", reg, "L", "I", "F", "L", {Reset, Reset, Leave, Leave, "-", 1}},
        // A title's lessee columns are not its own.
        {"business lessees on a title", title, "I", "C", "C", "", {Enable, Leave, Leave, Leave, "-", -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRegPartyFacts facts = PartyTypes(c.family, c.owner1, c.lessee1, c.lessee2);
        facts.taxExemptCode = QString::fromLatin1(c.tax);
        const TRegPartyPlan plan = TRegEntryPartyRules::Shown(facts);
        ExpectParties(plan, c.expect);
        // Showing a row must not decide anything that belongs to a type change. The optionals are
        // tested for having no value, because false would already be a decision to close
        // something.
        EXPECT_FALSE(plan.clearOwner2);
        EXPECT_FALSE(plan.ownerGarage.has_value());
        EXPECT_FALSE(plan.secondaryOwnerEnabled.has_value());
        EXPECT_FALSE(plan.reloadAddBoxes);
    }
}

// Each party contributes a licence number and a licence state, and each of these controls is
// judged separately. A business owner whose number is filled but whose state is empty yields only
// dblcbOwner1DLState=0; the number is not mentioned and so keeps its state.
TEST(RegEntryPartyRules, EmptyLicenceFieldsAreOpenOnlyForAnIndividualAndFilledOnesKeepTheirState)
{
    struct Case {
        const char* name;
        TRegEntryFamily family;
        const char* owner1;
        const char* lessee1;
        const char* lessee2;
        // These are control names with their prefixes, the same names the plan uses in its
        // enabling list.
        QSet<QString> filled;
        const char* enabling;
    };
    // A blank lessee type counts as not individual, so the second case closes both controls of
    // lessee 2.
    const Case cases[] = {
        {"all empty", TRegEntryFamily::Registration, "I", "C", "I", {},
         "odsfOwner1DL=1 dblcbOwner1DLState=1 odsfLessee1DL=0 dblcbLessee1DLState=0 odsfLessee2DL=1 "
         "dblcbLessee2DLState=1"},
        {"owner's licence shown", TRegEntryFamily::Registration, "C", "I", "", {QStringLiteral("odsfOwner1DL")},
         "dblcbOwner1DLState=0 odsfLessee1DL=1 dblcbLessee1DLState=1 odsfLessee2DL=0 dblcbLessee2DLState=0"},
        // The title's lessee licences are closed whatever the row's lessee types.
        {"title", TRegEntryFamily::TitleOnly, "I", "I", "I", {},
         "odsfOwner1DL=1 dblcbOwner1DLState=1 odsfLessee1DL=0 dblcbLessee1DLState=0 odsfLessee2DL=0 "
         "dblcbLessee2DLState=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRegPartyFacts facts = PartyTypes(c.family, c.owner1, c.lessee1, c.lessee2);
        facts.filledControls = c.filled;
        // Comparing the whole string makes an unexpected extra entry fail just as a missing one
        // does.
        EXPECT_EQ(Enabling(TRegEntryPartyRules::Shown(facts)), c.enabling);
    }
}

// A type change decides more than showing a row does: for I, C, F and a blank type owner 2 is
// opened, and for L it is reset and cleared as well.
TEST(RegEntryPartyRules, Owner1sTypeChangeSetsTheOwnersGarageAndExemption)
{
    struct Case {
        const char* type;
        const char* tax;
        PartyExpect expect;
        bool clearOwner2;
        int ownerGarage;
        int secondaryOwner;
        // True exactly in the cases where owner 1 is reset, which are C, F and L.
        bool reload;
    };
    const Case cases[] = {
        {"I", "", {Enable, Enable, Leave, Leave, "-", 1}, false, 1, 1, false},
        {"", "O", {Enable, Enable, Leave, Leave, "-", 1}, false, 1, 1, false},
        // The exemption a lease brought goes when the owner is no longer one.
        {"I", "L", {Enable, Enable, Leave, Leave, "", 1}, false, 1, 1, false},
        {"C", "L", {Reset, Enable, Leave, Leave, "", 1}, false, 1, 1, true},
        {"F", "O", {Reset, Enable, Leave, Leave, "-", 1}, false, 1, 1, true},
        {"L", "", {Reset, Reset, Leave, Leave, "L", 0}, true, 0, 0, true},
        {"L", "O", {Reset, Reset, Leave, Leave, "L", 0}, true, 0, 0, true},
        // Any other type opens the individual fields and touches nothing else.
        {"X", "L", {Enable, Leave, Leave, Leave, "-", -1}, false, 1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type '") + c.type + "' exemption '" + c.tax + "'");
        const TRegPartyPlan plan =
            TRegEntryPartyRules::Owner1Changed(QString::fromLatin1(c.type), QString::fromLatin1(c.tax));
        ExpectParties(plan, c.expect);
        EXPECT_EQ(plan.clearOwner2, c.clearOwner2);
        EXPECT_EQ(Tri(plan.ownerGarage), c.ownerGarage);
        // The type X is the one case that leaves this unset; a change to L closes the secondary
        // owner and the other types open it.
        EXPECT_EQ(Tri(plan.secondaryOwnerEnabled), c.secondaryOwner);
        EXPECT_EQ(plan.reloadAddBoxes, c.reload);
        // Single-control entries are not used for a type change; the garage, secondary owner and
        // exemption decisions travel in members of their own.
        EXPECT_TRUE(plan.enable.isEmpty());
    }
}

// For a picked leasing company the code L is written only if the row has no exemption yet: blank
// gives L, O stays. The transaction type LS prevents the write even when the code is blank.
TEST(RegEntryPartyRules, APickedOwnerOpensOrResetsOwner1AndALeasingCompanyBringsItsExemption)
{
    struct Case {
        const char* type;
        const char* tax;
        // The family is left at its default in this test, so the transaction type alone has to
        // stop the exemption in the last case.
        const char* transType;
        TPartyStep owner1;
        const char* taxCode;
        const char* enabling;
    };
    // Both controls are expected although the number is reported as filled below. When a row is
    // shown, a filled control would be left out of this list.
    const char* closed = "odsfOwner1DL=0 dblcbOwner1DLState=0";
    const Case cases[] = {
        {"I", "", "NA", Enable, "-", ""},
        {"C", "", "NA", Reset, "-", closed},
        {"L", "", "NA", Reset, "L", closed},
        {"L", "O", "NA", Reset, "-", closed},
        // A salvage title's exemption is its own.
        {"L", "", "LS", Reset, "-", closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.tax + "' " + c.transType);
        TRegPartyFacts facts;
        facts.owner1Type = QString::fromLatin1(c.type);
        facts.taxExemptCode = QString::fromLatin1(c.tax);
        facts.transType = QString::fromLatin1(c.transType);
        // What the licence controls showed before the pick does not matter: the reset
        // empties them.
        facts.filledControls = {QStringLiteral("odsfOwner1DL")};
        const TRegPartyPlan plan = TRegEntryPartyRules::Owner1Picked(facts);
        EXPECT_EQ(plan.owner1, c.owner1);
        // Owner 2 is left alone even for a leasing company, unlike a change of owner 1's type to
        // L, which resets and clears it.
        EXPECT_EQ(plan.owner2, Leave);
        EXPECT_EQ(Code(plan.taxExemptCode), c.taxCode);
        EXPECT_FALSE(plan.taxExemptEnabled.has_value());
        EXPECT_EQ(Enabling(plan), c.enabling);
    }
}

TEST(RegEntryPartyRules, ALesseesTypeAndOwner1sExitDecideTheLesseeFieldsAndPage)
{
    // A blank type resets a lessee, while a blank owner 1 type is opened like an individual's.
    const std::pair<const char*, TPartyStep> lessees[] = {{"I", Enable}, {"C", Reset}, {"F", Reset}, {"", Reset}};
    for (const auto& [type, step] : lessees)
        EXPECT_EQ(TRegEntryPartyRules::LesseeType(QString::fromLatin1(type)), step) << type;

    struct Case {
        const char* owner1;
        bool lesseeEmpty;
        int shown;   // -1: the page stays as it is
    };
    const Case cases[] = {{"L", false, 1}, {"L", true, 1}, {"I", true, 0}, {"C", true, 0}, {"I", false, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Tri(TRegEntryPartyRules::LesseePageOnExit(QString::fromLatin1(c.owner1), c.lesseeEmpty)), c.shown)
            << c.owner1 << (c.lesseeEmpty ? " empty" : " filled");
}

// The plan has four lists: row values to write, row columns to set to null, controls to blank and
// boxes to untick. While browsing, the first two must be empty so that looking at a record does
// not change it.
TEST(RegEntryPartyRules, AResetEmptiesTheRowOnlyWhileEditedAndThePartysControlsAlways)
{
    using Values = QList<std::pair<QString, QString>>;
    // Pairs each field with a null string, which QString treats as equal to an empty one, so
    // either form in the plan matches.
    const auto emptied = [](std::initializer_list<const char*> fields) {
        Values values;
        for (const char* field : fields)
            values.append({QString::fromLatin1(field), QString()});
        return values;
    };
    struct Case {
        const char* name;
        TPartyGroup group;
        bool browsing;
        // Filled by position. The first flag keeps Add Owner, which takes both its box and the
        // Owner1Add row value out of the plan. The second keeps Update Address, which spares only
        // the box: AddrChange is still set to N.
        TPartyResetOptions options;
        Values rowValues;
        // Kept apart from the row values because null and empty text are different contents for a
        // column. Owner1DL is set to null, for example, while Lessee1DL is written as empty text.
        QStringList rowNulls;
        QStringList blank;
        QStringList uncheck;
    };
    // These controls are blanked in both modes. The licence state and suffix are put in front of
    // them in the edited cases only, since browsing leaves those two alone.
    const QStringList owner1Shown = {"Owner1DL", "Owner1FirstName", "Owner1MiddleName", "Owner1DOBCalc"};
    const QStringList lessee1Shown = {"Lessee1DL", "Lessee1FirstName", "Lessee1MiddleName", "Lessee1DOBCalc"};
    const QStringList lessee2Shown = {"Lessee2DL", "Lessee2FirstName", "Lessee2MiddleName", "Lessee2DOBCalc"};
    // AddrChange is the one row value that is not emptied but set to N. The second owner has no
    // always-blanked controls and no boxes, so its browsed case is an entirely empty plan.
    const Case cases[] = {
        {"owner 1 edited", TPartyGroup::Owner1Individual, false, {},
         emptied({"Owner1FirstName", "Owner1MiddleName", "Owner1DLState", "Owner1Suffix", "Owner1Add"})
             << std::pair{QStringLiteral("AddrChange"), QStringLiteral("N")},
         {"Owner1DL", "Owner1DOBCalc", "Owner1ID"}, QStringList{"Owner1DLState", "Owner1Suffix"} + owner1Shown,
         {"dbchOwnerUpdateAddressClick", "cbAddOwner1Click"}},
        {"owner 1 browsed", TPartyGroup::Owner1Individual, true, {}, {}, {}, owner1Shown, {"cbAddOwner1Click"}},
        // A title keeps Update Address apart, a salvage title Add Owner.
        {"owner 1 of a title", TPartyGroup::Owner1Individual, false, {false, true},
         emptied({"Owner1FirstName", "Owner1MiddleName", "Owner1DLState", "Owner1Suffix", "Owner1Add"})
             << std::pair{QStringLiteral("AddrChange"), QStringLiteral("N")},
         {"Owner1DL", "Owner1DOBCalc", "Owner1ID"}, QStringList{"Owner1DLState", "Owner1Suffix"} + owner1Shown,
         {"cbAddOwner1Click"}},
        {"owner 1 of a salvage title", TPartyGroup::Owner1Individual, false, {true, false},
         emptied({"Owner1FirstName", "Owner1MiddleName", "Owner1DLState", "Owner1Suffix"})
             << std::pair{QStringLiteral("AddrChange"), QStringLiteral("N")},
         {"Owner1DL", "Owner1DOBCalc", "Owner1ID"}, QStringList{"Owner1DLState", "Owner1Suffix"} + owner1Shown,
         {"dbchOwnerUpdateAddressClick"}},
        {"owner 2 edited", TPartyGroup::Owner2, false, {},
         emptied({"Owner2Suffix", "Owner2PhoneType", "Owner2Email", "Owner2Phone"}), {},
         {"Owner2Suffix", "Owner2PhoneType"}, {}},
        {"owner 2 browsed", TPartyGroup::Owner2, true, {}, {}, {}, {}, {}},
        {"lessee 1 edited", TPartyGroup::Lessee1Individual, false, {},
         emptied({"Lessee1FirstName", "Lessee1MiddleName", "Lessee1DLState", "Lessee1DL", "Lessee1ID", "Lessee1Add"}),
         {}, QStringList{"Lessee1DLState", "Lessee1Suffix"} + lessee1Shown, {"cbAddLessee1Click"}},
        {"lessee 1 browsed", TPartyGroup::Lessee1Individual, true, {}, {}, {}, lessee1Shown, {"cbAddLessee1Click"}},
        // The second lessee's row fields stay; only its controls are emptied.
        {"lessee 2 edited", TPartyGroup::Lessee2Individual, false, {}, {}, {},
         QStringList{"Lessee2DLState", "Lessee2Suffix"} + lessee2Shown, {"cbAddLessee2Click"}},
        {"lessee 2 browsed", TPartyGroup::Lessee2Individual, true, {}, {}, {}, lessee2Shown, {"cbAddLessee2Click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPartyResetPlan plan = TRegEntryPartyRules::Reset(c.group, c.browsing, c.options);
        // List equality includes order and length, so rearranging a plan's entries fails here even
        // if the same fields are named.
        EXPECT_EQ(plan.rowValues, c.rowValues);
        EXPECT_EQ(plan.rowNulls, c.rowNulls);
        EXPECT_EQ(plan.blankControls, c.blank);
        EXPECT_EQ(plan.uncheck, c.uncheck);
    }
}

// A question needs a change between L and one of I, C or F, a Lessee page, and data on the side
// that would be moved.
TEST(RegEntryPartyRules, TheLeaseQuestionIsAskedOnlyWhenThereIsSomethingToMove)
{
    struct Case {
        const char* name;
        const char* oldType;
        const char* newType;
        bool lesseePage;
        // Going to a lease, it is the owner's data that matters: the first case asks although the
        // lessees are filled too. Going back, an empty lessee section is enough to suppress the
        // question.
        bool ownerEmpty;
        bool lesseeEmpty;
        TLeaseQuestion question;
        // Depends on the types involved. A firm gets no such sentence, so for F to L the text has
        // to end right after "fields." and its line break.
        const char* cancelSentence;
    };
    const Case cases[] = {
        {"individual to lease", "I", "L", true, false, false, to, "Cancel will set the type back to Individual."},
        {"business to lease", "C", "L", true, false, true, to, "Cancel will set the type back to Business."},
        {"firm to lease", "F", "L", true, false, true, to, ""},
        {"lease to individual", "L", "I", true, true, false, from, "Cancel will set the type back to lessor."},
        {"lease to business", "L", "C", true, true, false, from, "Cancel will set the type back to lessee."},
        {"nothing to move to the lessees", "I", "L", true, true, false, none, ""},
        {"nothing to move back", "L", "I", true, false, true, none, ""},
        {"no Lessee page", "I", "L", false, false, false, none, ""},
        {"same type", "L", "L", true, false, false, none, ""},
        {"from no type", "", "L", true, false, false, none, ""},
        {"to a blank type", "I", " ", true, false, false, none, ""},
        {"between owners", "I", "C", true, false, false, none, ""},
        {"from another type", "X", "L", true, false, false, none, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLeaseChangeFacts facts;
        facts.oldType = QString::fromLatin1(c.oldType);
        facts.newType = QString::fromLatin1(c.newType);
        facts.lesseePage = c.lesseePage;
        facts.ownerIndividualEmpty = c.ownerEmpty;
        facts.lesseeSectionEmpty = c.lesseeEmpty;
        const TLeaseChangePlan plan = TRegEntryPartyRules::LeaseChange(facts);
        EXPECT_EQ(plan.question, c.question);
        // A plan without a question must carry no text either. The continue also keeps these cases
        // away from the opening check, which takes everything other than "to" as a change from a
        // lease.
        if (c.question == none) {
            EXPECT_TRUE(plan.text.isEmpty());
            continue;
        }
        // The break is a line feed followed by a carriage return; the usual opposite order would
        // not match.
        const QString opening = c.question == to ? QStringLiteral("Transaction has changed to a lease.\n\r")
                                                  : QStringLiteral("Transaction has changed from a lease.\n\r");
        EXPECT_TRUE(plan.text.startsWith(opening)) << plan.text.toStdString();
        // The Cancel sentence follows the last line's line feed and carriage return.
        EXPECT_TRUE(plan.text.endsWith(QStringLiteral("fields.\n\r") + QLatin1String(c.cancelSentence)))
            << plan.text.toStdString();
    }
}

// Answers are the message box results mrYes, mrNo and mrCancel. Yes moves data in the direction of
// the question, and Cancel moves nothing but hands back the old type.
TEST(RegEntryPartyRules, TheAnswerToTheLeaseQuestionMovesClearsOrPutsTheTypeBack)
{
    struct Case {
        TLeaseQuestion question;
        const char* oldType;
        int answer;
        bool moveOwners;
        // Goes with the move only when the old type was I; a business owner's data is moved
        // without this reset.
        bool resetOwner1;
        bool moveLessees;
        bool clearLessees;
        // Empty means that the newly chosen type stands.
        const char* restore;
    };
    // No is not symmetrical: on the way to a lease it changes nothing, but on the way from one it
    // clears the lessees. With no question asked, even Cancel must not restore a type, as the last
    // case shows.
    const Case cases[] = {
        {to, "I", mrYes, true, true, false, false, ""},
        {to, "C", mrYes, true, false, false, false, ""},
        {to, "I", mrNo, false, false, false, false, ""},
        {to, "I", mrCancel, false, false, false, false, "I"},
        {from, "L", mrYes, false, false, true, false, ""},
        {from, "L", mrNo, false, false, false, true, ""},
        {from, "L", mrCancel, false, false, false, false, "L"},
        {none, "I", mrCancel, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.question == to ? "to" : c.question == from ? "from" : "none") + " " + c.oldType
                     + " answer " + std::to_string(c.answer));
        const TLeaseAnswerPlan plan = TRegEntryPartyRules::LeaseAnswer(c.question, QString::fromLatin1(c.oldType), c.answer);
        EXPECT_EQ(plan.moveOwnersToLessees, c.moveOwners);
        EXPECT_EQ(plan.resetOwner1, c.resetOwner1);
        EXPECT_EQ(plan.moveLesseesToOwners, c.moveLessees);
        EXPECT_EQ(plan.clearLessees, c.clearLessees);
        EXPECT_EQ(plan.restoreType, c.restore);
    }
}
