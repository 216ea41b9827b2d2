// The registration window's screen state without a window: per status, transaction type,
// sale type, first owner and company type, what is enabled and shown and what is written.

#include "TRegEntryScreenState.h"

#include <gtest/gtest.h>

namespace {

// Sets the three facts that most rules start from and leaves the others at their defaults. A test
// that depends on validated sets it on the result, as the first one below does.
TRegScreenFacts Facts(const char* status, bool browsing, TRegEntryFamily family = TRegEntryFamily::Registration)
{
    TRegScreenFacts facts;
    facts.status = QString::fromLatin1(status);
    facts.browsing = browsing;
    facts.family = family;
    return facts;
}

} // namespace

TEST(RegEntryScreenState, TheWholeScreenPerStatus)
{
    // One row holds the facts first and then the whole expected plan, so a change to one status
    // shows up in every part of the screen it touches. The eForms column is an int because it has
    // three outcomes: off, on and not touched.
    struct Case {
        const char* status;
        bool browsing;
        TRegEntryFamily family;
        bool validated;
        bool open;
        bool stamp;        // PlateIssDate becomes today
        bool edit;         // btnEdit
        bool control;      // the control number, the imaging operations and the sale type
        bool validate;
        bool transmit;
        int eForms;        // -1: left as it is
        bool editable;
    };
    const auto reg = TRegEntryFamily::Registration;
    const auto title = TRegEntryFamily::TitleOnly;
    // The stamp is expected where the row is open, not browsing and not title only. Transmit and
    // eForms follow validated for status A: the first two rows differ in that fact alone, and both
    // go from off to on. Editable needs an open row that is not being browsed, so a title may be
    // changed although it gets no stamp.
    const Case cases[] = {
        {"A", false, reg, false, true, true, false, true, true, false, 0, true},
        {"A", false, reg, true, true, true, false, true, true, true, 1, true},
        // A title is issued no plate.
        {"A", false, title, false, true, false, false, true, true, false, 0, true},
        // Browsing: nothing is written and nothing may be changed.
        {"A", true, reg, false, true, false, false, true, true, false, 0, false},
        // Held: changed, not validated or sent; eForms is left as it was.
        {"H", false, reg, true, true, true, false, true, false, false, -1, true},
        // Void: only Edit reopens it.
        {"V", false, reg, true, false, false, true, true, true, true, 1, false},
        // Sent: read-only, the control number too.
        {"Z", false, reg, true, false, false, false, false, false, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.browsing ? " browsing" : "") + (c.family == title ? " title" : "")
                     + (c.validated ? " validated" : ""));
        TRegScreenFacts facts = Facts(c.status, c.browsing, c.family);
        facts.validated = c.validated;
        // The plan is worked out from the facts alone, without a window, so a row of the table is
        // a complete input.
        const TRegScreenPlan plan = TRegEntryScreenState::Refresh(facts);
        EXPECT_EQ(plan.open, c.open);
        EXPECT_EQ(plan.stampIssueDate, c.stamp);
        EXPECT_EQ(plan.editEnabled, c.edit);
        EXPECT_EQ(plan.controlEnabled, c.control);
        // The sale type has no column of its own; it must be enabled exactly when the control
        // number is.
        EXPECT_EQ(plan.saleTypeEnabled, c.control);
        EXPECT_EQ(plan.validateEnabled, c.validate);
        EXPECT_EQ(plan.transmitEnabled, c.transmit);
        // An optional without a value means that the control keeps its present state, which is not
        // the same as false.
        EXPECT_EQ(plan.eFormsEnabled.has_value(), c.eForms >= 0);
        // The second condition protects the dereference: the EXPECT above does not stop the test,
        // so an optional that is wrongly empty can still arrive here.
        if (c.eForms >= 0 && plan.eFormsEnabled) {
            EXPECT_EQ(*plan.eFormsEnabled, c.eForms == 1);
        }
        // Editable is asked separately with the same facts, so this also checks that its answer
        // fits the plan.
        EXPECT_EQ(TRegEntryScreenState::Editable(facts), c.editable);
    }
}

TEST(RegEntryScreenState, OnlyABrowsedIncompleteRowIsPutInEditStateWhenShown)
{
    // A row that is not browsing is already being inserted or edited, so there is nothing to
    // start. Other statuses, the blank one included, stay in browse state when shown.
    EXPECT_TRUE(TRegEntryScreenState::StartsEdit(Facts("A", true)));
    EXPECT_FALSE(TRegEntryScreenState::StartsEdit(Facts("A", false)));
    for (const char* status : {"H", "V", "Z", ""})
        EXPECT_FALSE(TRegEntryScreenState::StartsEdit(Facts(status, true))) << status;
}

TEST(RegEntryScreenState, TheCompanysTypeShowsOrHidesTheSale)
{
    struct Case {
        const char* company;
        TRegEntryFamily family;
        bool saleFields;
        int stateOfSale;   // -1: left as it is
        int seller;
        bool locked;
        bool applySaleType;
    };
    const auto reg = TRegEntryFamily::Registration;
    const auto salvage = TRegEntryFamily::SalvageTitle;
    // The family makes a difference only for S here: the state of sale goes from 0 to 1 on a
    // salvage title. The sale type rule is applied wherever the sale fields are shown, for L too,
    // although its type is locked.
    const Case cases[] = {
        {"D", reg, false, 0, 1, false, false},
        // A salvage yard reports the state of sale of its salvage titles only.
        {"S", reg, false, 0, 1, false, false},
        {"S", salvage, false, 1, 1, false, false},
        {"I", reg, true, 1, 1, false, true},
        // A leasing company sees the sale but may not change its type.
        {"L", reg, true, -1, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.company) + (c.family == salvage ? " salvage" : ""));
        const TRegSaleShown shown = TRegEntryScreenState::SaleShown(QString::fromLatin1(c.company), c.family);
        EXPECT_EQ(shown.saleFields, c.saleFields);
        // An optional is folded into one number for the comparison: no value gives -1, false gives
        // 0 and true gives 1. A failure therefore also shows whether a control was switched off or
        // just left alone.
        EXPECT_EQ(shown.stateOfSale.has_value() ? int(*shown.stateOfSale) : -1, c.stateOfSale);
        EXPECT_EQ(shown.seller.has_value() ? int(*shown.seller) : -1, c.seller);
        EXPECT_EQ(shown.saleTypeLocked, c.locked);
        EXPECT_EQ(shown.applySaleType, c.applySaleType);
    }
}

TEST(RegEntryScreenState, TheSaleTypeOpensTheDealerNumberAndNamesThePrice)
{
    struct Case {
        const char* saleType;
        bool enable;
        bool browsing;
        bool dealerKept;
        int dealerEnabled;   // -1: left as it is
        bool clear;
        const char* caption;
    };
    // With enable false the dealer number control is left as it is and nothing is cleared; only
    // the caption is still set. For C the control is closed, and the number is cleared unless the
    // row is browsed. The last row has dealerKept false: the control is closed but there is
    // nothing to clear. Only C changes the caption to the net price; the blank type keeps the
    // gross one.
    const Case cases[] = {
        {"D", true, false, true, 1, false, "Gross Price:"},
        {"D", false, false, true, -1, false, "Gross Price:"},
        // No dealer sale keeps no dealer number (a browsed row is not written).
        {"C", true, false, true, 0, true, "Net Sales Price:"},
        {"C", true, true, true, 0, false, "Net Sales Price:"},
        {"", true, false, false, 0, false, "Gross Price:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.saleType) + (c.enable ? " enable" : "") + (c.browsing ? " browsing" : ""));
        // Enable, browsing and dealerKept are three plain bools in a row, so swapped arguments
        // would still compile. The cases give them different values to notice that.
        const TRegSaleTypeRule rule =
            TRegEntryScreenState::SaleType(QString::fromLatin1(c.saleType), c.enable, c.browsing, c.dealerKept);
        EXPECT_EQ(rule.dealerNbrEnabled.has_value() ? int(*rule.dealerNbrEnabled) : -1, c.dealerEnabled);
        EXPECT_EQ(rule.clearDealerNbr, c.clear);
        EXPECT_EQ(rule.priceCaption, c.caption);
    }
}

TEST(RegEntryScreenState, TheTransactionTypeDecidesThePlateLocationAndWhetherItsNumberIsTyped)
{
    struct Case {
        const char* transType;
        bool filter;
        bool location;
        bool readOnly;
    };
    // The location and a typed number exclude each other: NA opens the location and keeps the
    // number read-only, NR and TR do the opposite. Without a transaction type both stay closed and
    // the plate types are not filtered.
    const Case cases[] = {
        {"", false, false, true},
        {"NA", true, true, true},
        {"NR", true, false, false},
        {"TR", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transType);
        const TRegPlateRule rule = TRegEntryScreenState::Plate(QString::fromLatin1(c.transType));
        EXPECT_EQ(rule.filterPlateTypes, c.filter);
        EXPECT_EQ(rule.locationEnabled, c.location);
        EXPECT_EQ(rule.plateNoReadOnly, c.readOnly);
    }
}

TEST(RegEntryScreenState, TheFirstOwnersTypeAndTheSellerDefault)
{
    struct Case {
        const char* owner1;
        TRegEntryFamily family;
        TOwner1Rule rule;
    };
    // L leads to the lessee only where a lease is possible; on a salvage title it is handled like
    // the business types C and F. A blank type counts as an individual, so a new row starts with
    // those fields enabled.
    const Case cases[] = {
        {"L", TRegEntryFamily::Registration, TOwner1Rule::LeaseToLessee},
        {"L", TRegEntryFamily::TitleOnly, TOwner1Rule::LeaseToLessee},
        {"L", TRegEntryFamily::SalvageTitle, TOwner1Rule::ResetIndividual},
        {"C", TRegEntryFamily::Registration, TOwner1Rule::ResetIndividual},
        {"F", TRegEntryFamily::Registration, TOwner1Rule::ResetIndividual},
        {"I", TRegEntryFamily::Registration, TOwner1Rule::EnableIndividual},
        {"", TRegEntryFamily::Registration, TOwner1Rule::EnableIndividual},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRegEntryScreenState::Owner1(QString::fromLatin1(c.owner1), c.family), c.rule) << c.owner1;
    // Unlike the rule above, this one looks at the type alone, whatever the family.
    EXPECT_TRUE(TRegEntryScreenState::LicenceEnabled(QStringLiteral("I")));
    EXPECT_FALSE(TRegEntryScreenState::LicenceEnabled(QStringLiteral("C")));

    // The seller is the company unless named, an importer, a salvage title or a row that
    // may not be changed.
    EXPECT_TRUE(TRegEntryScreenState::DefaultsSeller(Facts("A", false), QStringLiteral("D"), false));
    // This call and the three after it each change one fact of the accepted call above: the seller
    // is named, the company is of type I, the family is a salvage title, the status is Z. Each
    // refusal thus has a single cause.
    EXPECT_FALSE(TRegEntryScreenState::DefaultsSeller(Facts("A", false), QStringLiteral("D"), true));
    EXPECT_FALSE(TRegEntryScreenState::DefaultsSeller(Facts("A", false), QStringLiteral("I"), false));
    EXPECT_FALSE(TRegEntryScreenState::DefaultsSeller(Facts("A", false, TRegEntryFamily::SalvageTitle), QStringLiteral("D"), false));
    EXPECT_FALSE(TRegEntryScreenState::DefaultsSeller(Facts("Z", false), QStringLiteral("D"), false));
}

TEST(RegEntryScreenState, AVehiclesConditionOpensOrClearsItsTitleHistory)
{
    struct Case {
        const char* condition;
        bool history;
        bool vinValid;
        int titleFields;   // -1: left as they are
        bool clear;
        bool inquiry;
    };
    // A blank condition decides nothing, so the title fields are left alone. N disables them and
    // clears them only if there is a history to clear, which saves a needless write. U enables
    // them, and the inquiry also needs a valid VIN.
    const Case cases[] = {
        {"", true, true, -1, false, false},
        // A new vehicle has no title history: what the row holds of one goes.
        {"N", true, true, 0, true, false},
        {"N", false, true, 0, false, false},
        {"U", true, true, 1, false, true},
        {"U", true, false, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + (c.history ? " history" : "") + (c.vinValid ? " vin" : ""));
        const TRegVehicleRule rule = TRegEntryScreenState::Vehicle(QString::fromLatin1(c.condition), c.history, c.vinValid);
        EXPECT_EQ(rule.titleFieldsEnabled.has_value() ? int(*rule.titleFieldsEnabled) : -1, c.titleFields);
        EXPECT_EQ(rule.clearTitleFields, c.clear);
        EXPECT_EQ(rule.inquiryEnabled, c.inquiry);
    }
}

TEST(RegEntryScreenState, TheTaxExemptionAndVehicleTypeExitsEmptyAnEditedRowAndLockTheirControls)
{
    // These are the columns that ApplyTaxExemptionRule and ApplyVehicleTypeRule empty on a real
    // row. Here the same rules are checked as lists, before any row is involved.
    const QStringList amounts = {"TradeInAmt", "TradeIn2Amt", "VehSalesPrice", "VehTaxableAmt"};
    const QStringList odometer = {"VehFuelType", "VehOdometer", "OwnerZip"};
    // The exit is worked out while the table is built, so one loop can check results of two
    // different functions.
    struct Case {
        const char* name;
        TRegComboExit exit;
        QStringList shown;
        QStringList controls;
        bool enabled;
        QStringList cleared;
        QStringList emptied;
    };
    const QStringList priceControls = {"odnfVehTradeInAmt", "odnfVehPrice"};
    const QStringList odometerControls = {"dblcbVehMotive", "odpfVehOdom", "dblcbOdomCode"};
    // The last argument of both functions says whether the row may be written. It decides only the
    // field lists; enabled is the same with true and false. The tax exemption fills clearFields
    // and the vehicle type fills emptyFields, and the other list stays empty, so the two ways of
    // emptying must not be mixed.
    const Case cases[] = {
        {"gift, edited", TRegEntryScreenState::TaxExemptionExit(QStringLiteral("GIFT"), true), amounts, priceControls,
         false, amounts, {}},
        // A browsed row is not written; the controls are locked all the same.
        {"gift, browsed", TRegEntryScreenState::TaxExemptionExit(QStringLiteral("GIFT"), false), amounts,
         priceControls, false, {}, {}},
        {"other exemption", TRegEntryScreenState::TaxExemptionExit(QStringLiteral("O"), true), amounts, priceControls,
         true, {}, {}},
        {"trailer being entered", TRegEntryScreenState::VehicleTypeExit(QStringLiteral("A"), QStringLiteral("TL"), true),
         odometer, odometerControls, false, {}, odometer},
        {"trailer being entered, browsed",
         TRegEntryScreenState::VehicleTypeExit(QStringLiteral("A"), QStringLiteral("TL"), false), odometer,
         odometerControls, false, {}, {}},
        {"trailer validated", TRegEntryScreenState::VehicleTypeExit(QStringLiteral("V"), QStringLiteral("TL"), true),
         odometer, odometerControls, true, {}, {}},
        {"car being entered", TRegEntryScreenState::VehicleTypeExit(QStringLiteral("A"), QStringLiteral("PS"), true),
         odometer, odometerControls, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shown fields and controls are expected even when nothing is locked or emptied,
        // because the caller also needs them to enable the controls again. The lists are compared
        // in order.
        EXPECT_EQ(c.exit.shownFields, c.shown);
        EXPECT_EQ(c.exit.controls, c.controls);
        EXPECT_EQ(c.exit.enabled, c.enabled);
        EXPECT_EQ(c.exit.clearFields, c.cleared);
        EXPECT_EQ(c.exit.emptyFields, c.emptied);
    }
}
