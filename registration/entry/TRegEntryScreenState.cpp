/*
 * Turns plain facts about the row and the company into decisions the entry window can carry out:
 * what to enable, show, caption or empty. The methods are static, keep nothing between calls and
 * change neither a widget nor the row, so a result holds only for the facts passed in and must be
 * asked for again once they change. The caller has to tell an unset optional from false: some
 * branches leave one unset on purpose, and the control then stays as it was.
 */
#include "TRegEntryScreenState.h"

#include "records/RegtCodes.h"
#include "records/RegtTransTypes.h"

namespace {

// Tests by exclusion: a row on Hold, or with any status other than these two, counts as open.
bool Open(const QString& status)
{
    return status != RegtStatus::Validated && status != RegtStatus::Complete;
}

bool TitleOnly(TRegEntryFamily family)
{
    return family != TRegEntryFamily::Registration;
}

} // namespace

TRegScreenPlan TRegEntryScreenState::Refresh(const TRegScreenFacts& facts)
{
    TRegScreenPlan plan;
    const QString& status = facts.status;
    plan.open = Open(status);
    // A title is issued no plate.
    plan.stampIssueDate = !facts.browsing && plan.open && !TitleOnly(facts.family);
    plan.editEnabled = status == RegtStatus::Validated;
    plan.controlEnabled = status != RegtStatus::Complete;
    plan.saleTypeEnabled = status != RegtStatus::Complete;
    // Hold closes both buttons although the row still counts as open. eFormsEnabled stays unset on
    // this path.
    if (status == RegtStatus::Complete || status == RegtStatus::Hold) {
        plan.validateEnabled = false;
        plan.transmitEnabled = false;
    } else {
        plan.validateEnabled = true;
        plan.transmitEnabled = facts.validated;
        plan.eFormsEnabled = facts.validated;
    }
    return plan;
}

bool TRegEntryScreenState::Editable(const TRegScreenFacts& facts)
{
    return !facts.browsing && Open(facts.status);
}

bool TRegEntryScreenState::StartsEdit(const TRegScreenFacts& facts)
{
    // Needs browsing where Editable needs the opposite, so once the row is in edit state this
    // answers false and the edit is not started twice.
    return facts.browsing && facts.status == RegtStatus::Incomplete;
}

TRegSaleShown TRegEntryScreenState::SaleShown(const QString& companyType, TRegEntryFamily family)
{
    TRegSaleShown shown;
    if (companyType != QLatin1String("I") && companyType != QLatin1String("L")) {
        // A salvage yard ("S") reports the state of sale of its salvage titles.
        shown.stateOfSale = family == TRegEntryFamily::SalvageTitle && companyType == QLatin1String("S");
        shown.seller = true;
        shown.saleFields = false;
        return shown;
    }
    shown.saleFields = true;
    // A company of type "L" skips this block, so its state of sale and seller stay unset rather
    // than hidden.
    if (companyType == QLatin1String("I")) {
        shown.stateOfSale = true;
        shown.seller = true;
    }
    shown.saleTypeLocked = companyType == QLatin1String("L");
    shown.applySaleType = true;
    return shown;
}

bool TRegEntryScreenState::DefaultsSeller(const TRegScreenFacts& facts, const QString& companyType, bool sellerNamed)
{
    return companyType != QLatin1String("I") && Editable(facts) && facts.family != TRegEntryFamily::SalvageTitle
           && !sellerNamed;
}

TRegSaleTypeRule TRegEntryScreenState::SaleType(const QString& saleType, bool enable, bool browsing, bool dealerNbrKept)
{
    TRegSaleTypeRule rule;
    if (saleType == QLatin1String("D")) {
        // With enable false the optional stays unset: a dealer sale then neither opens nor closes
        // the dealer number.
        if (enable)
            rule.dealerNbrEnabled = true;
        rule.priceCaption = QStringLiteral("Gross Price:");
        return rule;
    }
    rule.dealerNbrEnabled = false;
    // While browsing the number stays in the row, though its control is disabled.
    rule.clearDealerNbr = !browsing && dealerNbrKept;
    rule.priceCaption = saleType == QLatin1String("C") ? QStringLiteral("Net Sales Price:") : QStringLiteral("Gross Price:");
    return rule;
}

TRegPlateRule TRegEntryScreenState::Plate(const QString& transType)
{
    TRegPlateRule rule;
    rule.filterPlateTypes = !transType.isEmpty();
    rule.locationEnabled = RegtTransType::IssuesPlate(transType);
    // An empty type locks the number too, yet leaves the plate types unfiltered.
    rule.plateNoReadOnly = transType.isEmpty() || RegtTransType::IssuesPlate(transType);
    return rule;
}

TOwner1Rule TRegEntryScreenState::Owner1(const QString& owner1Type, TRegEntryFamily family)
{
    if (owner1Type == QLatin1String("L") && family != TRegEntryFamily::SalvageTitle)
        return TOwner1Rule::LeaseToLessee;
    if (owner1Type == QLatin1String("C") || owner1Type == QLatin1String("F") || owner1Type == QLatin1String("L"))
        return TOwner1Rule::ResetIndividual;
    return TOwner1Rule::EnableIndividual;
}

TRegVehicleRule TRegEntryScreenState::Vehicle(const QString& condition, bool titleHistory, bool vinValid)
{
    TRegVehicleRule rule;
    if (condition.isEmpty())
        return rule;
    // The VIN plays no part for "N": the inquiry stays disabled even when vinValid is true.
    if (condition == QLatin1String("N")) {
        rule.titleFieldsEnabled = false;
        rule.clearTitleFields = titleHistory;
        return rule;
    }
    rule.titleFieldsEnabled = true;
    rule.inquiryEnabled = vinValid;
    return rule;
}

TRegComboExit TRegEntryScreenState::TaxExemptionExit(const QString& code, bool editing)
{
    TRegComboExit exit;
    exit.shownFields = {QStringLiteral("TradeInAmt"), QStringLiteral("TradeIn2Amt"), QStringLiteral("VehSalesPrice"),
                        QStringLiteral("VehTaxableAmt")};
    exit.controls = {QStringLiteral("odnfVehTradeInAmt"), QStringLiteral("odnfVehPrice")};
    exit.enabled = code != QLatin1String("GIFT");
    // "GIFT" on a browsed row disables both controls but leaves all four amounts stored.
    if (!exit.enabled && editing)
        exit.clearFields = exit.shownFields;
    return exit;
}

TRegComboExit TRegEntryScreenState::VehicleTypeExit(const QString& status, const QString& vehType, bool editing)
{
    TRegComboExit exit;
    // OwnerZip holds the odometer code.
    exit.shownFields = {QStringLiteral("VehFuelType"), QStringLiteral("VehOdometer"), QStringLiteral("OwnerZip")};
    exit.controls = {QStringLiteral("dblcbVehMotive"), QStringLiteral("odpfVehOdom"), QStringLiteral("dblcbOdomCode")};
    // Both conditions must hold: "TL" on a row that is no longer Incomplete keeps its controls
    // enabled and its values.
    exit.enabled = !(status == RegtStatus::Incomplete && vehType == QLatin1String("TL"));
    if (!exit.enabled && editing)
        exit.emptyFields = exit.shownFields;
    return exit;
}
