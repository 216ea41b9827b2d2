/*
 * Works out, from plain values alone, what should happen to the owner and lessee fields when a row
 * is shown or a party type changes, and returns each decision as a plan. No state is kept between
 * calls and neither the form nor the row is touched here; TRegEntryParties applies the plans. A
 * step of Reset in one plan is spelled out for its field group by a separate call, which lists the
 * row values, nulls, controls and boxes concerned. A lease change takes two calls: the first
 * yields the question and its text, the second turns the clerk's answer into moves, so both need
 * the same old type.
 */
#include "TRegEntryPartyRules.h"

#include "TRegEntryScreenState.h"

#include "records/RegtCodes.h"
#include "ui/PromptService.h"

namespace {

// This is a tax exemption code. Owner 1's lessor type is also "L" but is written out as a literal
// below, so changing one does not change the other.
const QString kTaxExemptLease = QStringLiteral("L");

// Empty or exactly one space counts as blank; two spaces would count as a type.
bool IsBlankType(const QString& type)
{
    return type.isEmpty() || type == QLatin1String(" ");
}

// Leaves out "L" on purpose of the lease questions: one side of the change must be "L" and the
// other one of these three, so any further code raises no question.
bool IsBusinessOrIndividual(const QString& type)
{
    return type == QLatin1String("I") || type == QLatin1String("C") || type == QLatin1String("F");
}

// The lines of the lease-change questions: each ends with a line feed and a carriage
// return; the Cancel sentence follows the last one directly.
QString QuestionText(const QStringList& lines, const QString& cancelSentence)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\n\r");
    return text + cancelSentence;
}

// A party's empty licence fields are open only for an individual; one that shows a
// licence keeps its state.
void EnableEmptyLicences(TRegPartyPlan& plan, const TRegPartyFacts& facts,
                         std::initializer_list<std::pair<const char*, const QString*>> licences)
{
    // The types come in as pointers, so the strings must outlive the call. A control found in
    // filledControls gets no entry at all, which is different from an entry of false: false would
    // close it.
    for (const auto& [control, type] : licences) {
        const QString name = QString::fromLatin1(control);
        if (!facts.filledControls.contains(name))
            plan.enable.append({name, TRegEntryScreenState::LicenceEnabled(*type)});
    }
}

QList<std::pair<QString, QString>> Emptied(std::initializer_list<const char*> fields)
{
    QList<std::pair<QString, QString>> values;
    for (const char* field : fields)
        values.append({QString::fromLatin1(field), QString()});
    return values;
}

QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

} // namespace

// Builds the plan for a row as it stands. Owner 1's step comes from the screen state's rule for
// type and family, the lessees' from their own type codes, and the licence fields are judged last.
TRegPartyPlan TRegEntryPartyRules::Shown(const TRegPartyFacts& facts)
{
    TRegPartyPlan plan;
    switch (TRegEntryScreenState::Owner1(facts.owner1Type, facts.family)) {
    case TOwner1Rule::LeaseToLessee:
        // The leasing company is the only owner, and a lease is exempt unless the row
        // names another exemption.
        plan.owner2 = TPartyStep::Reset;
        if (facts.taxExemptCode.isEmpty())
            plan.taxExemptCode = kTaxExemptLease;
        // The exemption stays open here even for a lease, whereas Owner1Changed closes it when the
        // type becomes "L".
        plan.taxExemptEnabled = true;
        plan.owner1 = TPartyStep::Reset;
        break;
    case TOwner1Rule::ResetIndividual:
        plan.owner1 = TPartyStep::Reset;
        break;
    case TOwner1Rule::EnableIndividual:
        plan.owner1 = TPartyStep::Enable;
        break;
    }
    // A title's lessee columns are not its own: they stay as the row holds them.
    const bool lessees = facts.family == TRegEntryFamily::Registration;
    // Outside the registration family both types are taken as empty, so neither reset below can be
    // planned, even if the row holds "C" in a lessee type.
    const QString lessee1 = lessees ? facts.lessee1Type : QString();
    const QString lessee2 = lessees ? facts.lessee2Type : QString();
    if (lessee1 == QLatin1String("C"))
        plan.lessee1 = TPartyStep::Reset;
    if (lessee2 == QLatin1String("C"))
        plan.lessee2 = TPartyStep::Reset;
    EnableEmptyLicences(plan, facts,
                        {{"odsfOwner1DL", &facts.owner1Type},
                         {"dblcbOwner1DLState", &facts.owner1Type},
                         {"odsfLessee1DL", &lessee1},
                         {"dblcbLessee1DLState", &lessee1},
                         {"odsfLessee2DL", &lessee2},
                         {"dblcbLessee2DLState", &lessee2}});
    return plan;
}

// Plans the reaction to a new owner 1 type. Going from "L" to "C" with exemption "L", for example,
// resets the individual fields, opens owner 2, shows the owner's garage, empties the exemption and
// reopens its control.
TRegPartyPlan TRegEntryPartyRules::Owner1Changed(const QString& type, const QString& taxExemptCode)
{
    TRegPartyPlan plan;
    // An empty type is handled like "I", but a single space is not: it reaches the last branch,
    // which enables owner 1's fields and leaves owner 2 and the exemption out of the plan.
    const bool individual = type.isEmpty() || type == QLatin1String("I");
    const bool business = type == QLatin1String("C") || type == QLatin1String("F");
    if (individual || business) {
        plan.owner1 = individual ? TPartyStep::Enable : TPartyStep::Reset;
        plan.secondaryOwnerEnabled = true;
        plan.owner2 = TPartyStep::Enable;
        plan.ownerGarage = true;
        // The exemption a lease brought goes with it.
        if (taxExemptCode == kTaxExemptLease)
            plan.taxExemptCode = QString();
        plan.taxExemptEnabled = true;
        // The reload accompanies the types that reset owner 1, because that reset can untick Add
        // Owner; an individual is only enabled and needs none.
        plan.reloadAddBoxes = business;
    } else if (type == QLatin1String("L")) {
        // A leasing company has no second owner; the lessee's garage is the one asked.
        plan.owner1 = TPartyStep::Reset;
        // Resetting owner 2 writes only its suffix, phone type, e-mail and phone, so clearing the
        // owner is asked for separately.
        plan.clearOwner2 = true;
        plan.owner2 = TPartyStep::Reset;
        plan.ownerGarage = false;
        plan.secondaryOwnerEnabled = false;
        plan.taxExemptCode = kTaxExemptLease;
        plan.taxExemptEnabled = false;
        plan.reloadAddBoxes = true;
    } else {
        plan.ownerGarage = true;
        plan.owner1 = TPartyStep::Enable;
    }
    return plan;
}

// Stricter than Owner1Changed: any type but "I", the empty one included, resets the individual
// fields here.
TRegPartyPlan TRegEntryPartyRules::Owner1Picked(const TRegPartyFacts& facts)
{
    TRegPartyPlan plan;
    if (facts.owner1Type == QLatin1String("I")) {
        plan.owner1 = TPartyStep::Enable;
        return plan;
    }
    plan.owner1 = TPartyStep::Reset;
    // (A salvage title's exemption is its own, whatever the owner.)
    if (facts.owner1Type == QLatin1String("L") && facts.taxExemptCode.isEmpty()
        && facts.transType != RegtTransType::SalvageTitle)
        plan.taxExemptCode = kTaxExemptLease;
    // The reset emptied the licence fields; they stay closed.
    for (const char* control : {"odsfOwner1DL", "dblcbOwner1DLState"})
        plan.enable.append({QString::fromLatin1(control), false});
    return plan;
}

// An empty or unknown type resets the lessee, unlike Shown, where only "C" does.
TPartyStep TRegEntryPartyRules::LesseeType(const QString& type)
{
    return type == QLatin1String("I") ? TPartyStep::Enable : TPartyStep::Reset;
}

// Three outcomes: true shows the page, false hides it, and no value gives no decision. A type "C"
// with lessee data still present gives no value, so the page is not hidden over that data.
std::optional<bool> TRegEntryPartyRules::LesseePageOnExit(const QString& owner1Type, bool lesseeSectionEmpty)
{
    if (owner1Type == QLatin1String("L"))
        return true;
    if (lesseeSectionEmpty)
        return false;
    return std::nullopt;
}

TPartyResetPlan TRegEntryPartyRules::Reset(TPartyGroup group, bool rowBrowsing, const TPartyResetOptions& options)
{
    TPartyResetPlan plan;
    // Row columns may be written only outside browse state, so everything that changes the row
    // depends on this flag; some controls are blanked either way.
    const bool edited = !rowBrowsing;
    switch (group) {
    case TPartyGroup::Owner1Individual:
        if (edited) {
            plan.rowValues = Emptied({"Owner1FirstName", "Owner1MiddleName", "Owner1DLState", "Owner1Suffix"});
            if (options.addOwnerWithOwner1)
                plan.rowValues.append({QStringLiteral("Owner1Add"), QString()});
            // Written whatever the options say. A window that keeps Update Address apart still
            // gets "N" in the row, but its box is not unticked by this plan.
            plan.rowValues.append({QStringLiteral("AddrChange"), QStringLiteral("N")});
            plan.rowNulls = Names({"Owner1DL", "Owner1DOBCalc", "Owner1ID"});
            plan.blankControls = Names({"Owner1DLState", "Owner1Suffix"});
            if (options.updateAddressWithOwner1)
                plan.uncheck << QStringLiteral("dbchOwnerUpdateAddressClick");
        }
        plan.blankControls << Names({"Owner1DL", "Owner1FirstName", "Owner1MiddleName", "Owner1DOBCalc"});
        // Entries of uncheck name the click handler a box runs, since such boxes are found that
        // way; entries of blankControls name the row column shown.
        if (options.addOwnerWithOwner1)
            plan.uncheck << QStringLiteral("cbAddOwner1Click");
        break;
    case TPartyGroup::Owner2:
        // While browsing, the plan for owner 2 stays empty.
        if (edited) {
            plan.rowValues = Emptied({"Owner2Suffix", "Owner2PhoneType", "Owner2Email", "Owner2Phone"});
            plan.blankControls = Names({"Owner2Suffix", "Owner2PhoneType"});
        }
        break;
    case TPartyGroup::Lessee1Individual:
        if (edited) {
            plan.rowValues = Emptied(
                {"Lessee1FirstName", "Lessee1MiddleName", "Lessee1DLState", "Lessee1DL", "Lessee1ID", "Lessee1Add"});
            plan.blankControls = Names({"Lessee1DLState", "Lessee1Suffix"});
        }
        plan.blankControls << Names({"Lessee1DL", "Lessee1FirstName", "Lessee1MiddleName", "Lessee1DOBCalc"});
        plan.uncheck << QStringLiteral("cbAddLessee1Click");
        break;
    case TPartyGroup::Lessee2Individual:
        if (edited)
            plan.blankControls = Names({"Lessee2DLState", "Lessee2Suffix"});
        plan.blankControls << Names({"Lessee2DL", "Lessee2FirstName", "Lessee2MiddleName", "Lessee2DOBCalc"});
        plan.uncheck << QStringLiteral("cbAddLessee2Click");
        break;
    }
    return plan;
}

// Decides whether a type change needs a question. An early return leaves the plan without one, and
// the new type simply stands.
TLeaseChangePlan TRegEntryPartyRules::LeaseChange(const TLeaseChangeFacts& facts)
{
    TLeaseChangePlan plan;
    const QString& oldType = facts.oldType;
    const QString& newType = facts.newType;
    if (oldType == newType || IsBlankType(oldType) || IsBlankType(newType) || !facts.lesseePage)
        return plan;
    const bool toLease = newType == QLatin1String("L");
    // Nothing to move: the change is made without a question.
    if (toLease && facts.ownerIndividualEmpty)
        return plan;
    // A change from "C" to "I" with lessee data present passes this test but matches neither
    // question below, as no lease is involved.
    if (!toLease && IsBusinessOrIndividual(newType) && facts.lesseeSectionEmpty)
        return plan;

    if (IsBusinessOrIndividual(oldType) && toLease) {
        QString cancel;
        if (oldType == QLatin1String("I"))
            cancel = QStringLiteral("Cancel will set the type back to Individual.");
        else if (oldType == QLatin1String("C"))
            cancel = QStringLiteral("Cancel will set the type back to Business.");
        plan.question = TLeaseQuestion::ToLease;
        plan.text = QuestionText({QStringLiteral("Transaction has changed to a lease."),
                                  QStringLiteral("About to move owner data to lessee fields."),
                                  QStringLiteral("OK to continue?"), QString(),
                                  QStringLiteral("Yes will move owner data to lessee fields."),
                                  QStringLiteral("No will clear non commercial fields.")},
                                 cancel);
        return plan;
    }
    if (oldType == QLatin1String("L") && IsBusinessOrIndividual(newType)) {
        const QString cancel = newType == QLatin1String("I") ? QStringLiteral("Cancel will set the type back to lessor.")
                                                             : QStringLiteral("Cancel will set the type back to lessee.");
        plan.question = TLeaseQuestion::FromLease;
        plan.text = QuestionText({QStringLiteral("Transaction has changed from a lease."),
                                  QStringLiteral("About to move lessee data back to owner fields."),
                                  QStringLiteral("OK to continue?"), QString(),
                                  QStringLiteral("Yes will move lessee data to owner fields."),
                                  QStringLiteral("No will not move lessee data to owner fields.")},
                                 cancel);
    }
    return plan;
}

TLeaseAnswerPlan TRegEntryPartyRules::LeaseAnswer(TLeaseQuestion question, const QString& oldType, int answer)
{
    TLeaseAnswerPlan plan;
    if (question == TLeaseQuestion::None)
        return plan;
    // Cancel means the same for both questions, so it is handled before they are told apart: "I"
    // changed to "L" goes back to "I", and nothing is moved or cleared.
    if (answer == mrCancel) {
        plan.restoreType = oldType;
        return plan;
    }
    if (question == TLeaseQuestion::ToLease) {
        if (answer == mrYes) {
            plan.moveOwnersToLessees = true;
            // The move has to be applied before this reset, which empties the very name and
            // licence fields being moved.
            plan.resetOwner1 = oldType == QLatin1String("I");
        }
        return plan;
    }
    // Yes and No are tested separately, so any other answer leaves the lessees untouched.
    if (answer == mrYes)
        plan.moveLesseesToOwners = true;
    else if (answer == mrNo)
        plan.clearLessees = true;
    return plan;
}
