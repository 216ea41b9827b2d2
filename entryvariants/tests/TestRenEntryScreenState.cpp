// The renewal window's screen state without a window: which controls and buttons are
// enabled and which values are set, per transaction type and status.

#include "TRenEntryScreenState.h"

#include <gtest/gtest.h>

namespace {

// Fills just the three facts that decide whether a row may be changed. The other facts keep their
// defaults, and a test sets the ones it is about before asking for a plan.
TRenScreenFacts Facts(const char* type, const char* status, bool browsing = false)
{
    TRenScreenFacts facts;
    facts.transType = QString::fromLatin1(type);
    facts.status = QString::fromLatin1(status);
    facts.browsing = browsing;
    return facts;
}

} // namespace

TEST(RenEntryScreenState, TheWholeScreenPerTypeAndStatus)
{
    // The first five members are the facts put in, the rest the plan expected from them.
    struct Case {
        const char* type;
        const char* status;
        bool browsing;
        bool validated;
        const char* emission;       // the row's PlateEmissionCode
        bool stamp;
        // Null and "P" are the two outcomes in the table: a cancellation holding "X" is to be set
        // to "P", while one that already holds "P" is left alone.
        const char* setEmission;    // null: left as it is
        bool validate;
        bool transmit;
        bool control;
        bool plateNo;               // odsfPlateNo follows whether the row may be changed
        bool details;
        bool docTypes;
    };
    const Case cases[] = {
        {"S", "A", false, false, "", true, nullptr, true, false, true, true, false, true},
        {"S", "A", false, true, "", true, nullptr, true, true, true, true, false, true},
        // A held row is changed but not validated or sent.
        {"S", "H", false, true, "", true, nullptr, false, false, true, true, false, true},
        // A sent row is read-only, and its control number too.
        {"S", "Z", false, true, "", false, nullptr, false, false, false, false, false, true},
        // Browsing: nothing is written, but the control number of an open row stays open.
        {"S", "A", true, false, "", false, nullptr, true, false, true, false, false, true},
        // A cancellation's plate is surrendered ("P") whenever it may be changed.
        {"CP", "A", false, false, "X", true, "P", true, false, true, true, false, false},
        {"CP", "A", false, false, "P", true, nullptr, true, false, true, true, false, false},
        {"CP", "A", true, false, "X", false, nullptr, true, false, true, false, false, false},
        {"RI", "A", false, false, "", true, nullptr, true, false, true, true, true, false},
        {"LR", "A", false, false, "", true, nullptr, true, false, true, true, false, true},
        {"DR", "Z", false, false, "", false, nullptr, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.status + (c.browsing ? " browsing" : "") + " " + c.emission);
        TRenScreenFacts facts = Facts(c.type, c.status, c.browsing);
        facts.validated = c.validated;
        facts.plateEmissionCode = QString::fromLatin1(c.emission);
        const TRenScreenPlan plan = TRenEntryScreenState::Refresh(facts);
        EXPECT_EQ(plan.stampIssueDate, c.stamp);
        // An empty and a null QString compare equal, so this line alone could not tell "set to
        // empty" from "leave as it is". The isNull() check after it settles which one the plan
        // means.
        EXPECT_EQ(plan.emissionCode, c.setEmission ? QString::fromLatin1(c.setEmission) : QString());
        EXPECT_EQ(plan.emissionCode.isNull(), c.setEmission == nullptr);
        EXPECT_EQ(plan.validateEnabled, c.validate);
        EXPECT_EQ(plan.transmitEnabled, c.transmit);
        EXPECT_EQ(plan.enabling.Enabled(QStringLiteral("osfControl")), c.control);
        // Imaging has no column of its own in the table because it follows the control number:
        // open for a held row, closed for a sent one.
        EXPECT_EQ(plan.imagingOperations, c.control);
        EXPECT_EQ(plan.enabling.Enabled(QStringLiteral("odsfPlateNo")), c.plateNo);
        EXPECT_EQ(plan.reinstatementDetails, c.details);
        EXPECT_EQ(plan.requiredDocTypes, c.docTypes);
    }
}

// "Y" gives "YES"; both "N" and an empty column give "NO", so a row that was not answered yet
// reads as not ready.
TEST(RenEntryScreenState, TheReadyToInstallAnswerFollowsTheResidentPurchase)
{
    for (const auto& [purchase, shown] : {std::pair{"Y", "YES"}, std::pair{"N", "NO"}, std::pair{"", "NO"}}) {
        TRenScreenFacts facts = Facts("RI", "A");
        facts.residentPurchase = QString::fromLatin1(purchase);
        EXPECT_EQ(TRenEntryScreenState::Refresh(facts).readyInstall, QString::fromLatin1(shown)) << purchase;
    }
}

TEST(RenEntryScreenState, TheInsuranceGroupOpensWithItsVerificationBoxOnTheTypesPage)
{
    struct Case {
        const char* type;
        // Null for the cancellation and the duplicate title. For them the plan is expected to hold
        // no steps at all, and asking such a plan about the insurer then answers false.
        const char* box;            // the page's verification box; null: the type has none
        bool checked;
        const char* insurer;        // the page's insurer control
        bool boxEnabled;
        bool insurerEnabled;
    };
    const Case cases[] = {
        {"S", "dbcbVerifyInsurance", true, "dblcbInsCo", true, true},
        {"S", "dbcbVerifyInsurance", false, "dblcbInsCo", true, false},
        {"RI", "dbcbVerifyInsuranceRI", true, "dblcbInsCoRI", true, true},
        {"CP", nullptr, true, "dblcbInsCo", false, false},
        {"LR", nullptr, true, "dblcbInsCo", false, false},
    };
    // The verification box opens with the row, while the insurer also needs the box checked. With
    // "S" the unchecked case therefore expects an open box beside a closed insurer.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.checked ? " checked" : ""));
        TRenScreenFacts facts = Facts(c.type, "A");
        // The box goes in by its own name, as the reinstatement page has a separate one. A type
        // without a box has nothing to insert.
        if (c.box && c.checked)
            facts.checked.insert(QString::fromLatin1(c.box));
        const TRenEnabling insurance = TRenEntryScreenState::Insurance(facts);
        EXPECT_EQ(insurance.steps.isEmpty(), c.box == nullptr);
        if (c.box) {
            EXPECT_EQ(insurance.Enabled(QString::fromLatin1(c.box)), c.boxEnabled);
        }
        EXPECT_EQ(insurance.Enabled(QString::fromLatin1(c.insurer)), c.insurerEnabled);
        // A row that may not be changed keeps the whole group closed.
        facts.status = QStringLiteral("Z");
        // Uses the same facts again with the status alone changed, so a checked box is shown not
        // to open the insurer of a sent row.
        EXPECT_FALSE(TRenEntryScreenState::Insurance(facts).Enabled(QString::fromLatin1(c.insurer)));
    }
}

// Two rules meet in the duplicate registration: its address follows the update box, and its
// verification box follows the company type. Company "D" with the update box checked gives an open
// address and a closed verification box.
TEST(RenEntryScreenState, TheDuplicateRegistrationsGroupsFollowItsBoxesAndTheCompany)
{
    struct Case {
        const char* type;
        const char* company;
        // Checked for the "S" case too, where the address is still expected closed: the box counts
        // only for the type that owns the group.
        bool updateAddress;       // dbchUpdateAddressDup checked
        bool addressOpen;         // odsfOwnerAddr1Dup
        bool verifyOpen;          // dbcbVerifyInsuranceDup
    };
    const Case cases[] = {
        {"DR", "I", true, true, true},
        {"DR", "D", true, true, false},
        {"DR", "I", false, false, true},
        // The other types have no duplicate address group; their verification box follows
        // the row alone.
        {"S", "D", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.company + (c.updateAddress ? " update" : ""));
        TRenScreenFacts facts = Facts(c.type, "A");
        facts.companyType = QString::fromLatin1(c.company);
        if (c.updateAddress)
            facts.checked.insert(QStringLiteral("dbchUpdateAddressDup"));
        const TRenEnabling controls = TRenEntryScreenState::Controls(facts);
        EXPECT_EQ(controls.Enabled(QStringLiteral("odsfOwnerAddr1Dup")), c.addressOpen);
        EXPECT_EQ(controls.Enabled(QStringLiteral("dbcbVerifyInsuranceDup")), c.verifyOpen);
        // The garage stays open to the clerk.
        EXPECT_TRUE(controls.Enabled(QStringLiteral("odsfOwnGarAddr1Dup")));
    }
    // Asks the address rules directly for a type without the "Dup" group. They give no steps,
    // rather than steps that close the controls.
    EXPECT_TRUE(TRenEntryScreenState::Addresses(Facts("S", "A"), QStringLiteral("Dup")).steps.isEmpty());
}

// The status overrides both permissions: a sent row with "Y" and an allowed inquiry still has the
// alternate address and the inquiry button closed.
TEST(RenEntryScreenState, TheAlternateAddressAndTheVinInquiryOpenOnlyWhenAllowed)
{
    struct Case {
        const char* status;
        const char* converted;
        bool vinAction;
        bool alternate;
        bool vinInquiry;
    };
    const Case cases[] = {
        {"A", "Y", true, true, true},
        {"A", "N", false, false, false},
        {"Z", "Y", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.converted);
        TRenScreenFacts facts = Facts("LR", c.status);
        facts.regiConverted = QString::fromLatin1(c.converted);
        facts.vinInquiryAction = c.vinAction;
        const TRenEnabling controls = TRenEntryScreenState::Controls(facts);
        // Walks the list the rules themselves give, so a control added to that list is checked
        // here too.
        for (const QString& control : TRenEntryScreenState::AltAddressControls())
            EXPECT_EQ(controls.Enabled(control), c.alternate) << control.toStdString();
        // The company name is asked for separately, beside the listed address controls, and has to
        // follow the same condition.
        EXPECT_EQ(controls.Enabled(QStringLiteral("odsfAltCompName")), c.alternate);
        EXPECT_EQ(controls.Enabled(QStringLiteral("btnVINInquiry")), c.vinInquiry);
    }
}
