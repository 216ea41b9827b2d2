/*
 * Works out which controls of the renewal dialog are enabled and what else a refresh must do, from
 * a set of facts and without touching a widget. Insurance, Addresses and Controls each return a
 * list of enabling steps, and Refresh joins them into one plan with the flags for documents,
 * imaging, validation and transmission. Steps may name the same control more than once, and the
 * later one wins, so the order in which they are added is part of the rule. Most decisions start
 * from Editable: not browsing, and a status other than Complete.
 */
#include "TRenEntryScreenState.h"

#include "RenEntryFormDef.h"

#include "records/RegtCodes.h"
#include "records/TBlobAddress.h"

namespace {

bool IsOneOf(const QString& value, std::initializer_list<QLatin1StringView> codes)
{
    for (QLatin1StringView code : codes)
        if (value == code)
            return true;
    return false;
}

// With garage false this gives the controls of every panel that is not a garage panel. Parts a
// panel does not have carry an empty name and are left out.
QStringList AddressPanelControls(const QString& suffix, bool garage)
{
    QStringList names;
    for (const RegEntryAddressPanel& p : RenEntryAddressPanels(suffix)) {
        if ((p.entry == TBlobAddress::Garage) != garage)
            continue;
        for (const QString& name : {p.line1, p.line2, p.unitType, p.unit, p.zip, p.city, p.state})
            if (!name.isEmpty())
                names << name;
    }
    return names;
}

} // namespace

bool TRenEnabling::Enabled(const QString& control, bool* known) const
{
    // Searched from the back, so the last step naming the control decides. known tells a control
    // that was switched off from one that no step mentions, since both return false; it may be
    // null.
    for (auto step = steps.crbegin(); step != steps.crend(); ++step) {
        if (step->first.contains(control)) {
            if (known)
                *known = true;
            return step->second;
        }
    }
    if (known)
        *known = false;
    return false;
}

bool TRenEntryScreenState::Editable(const TRenScreenFacts& facts)
{
    return !facts.browsing && facts.status != RegtStatus::Complete;
}

QString TRenEntryScreenState::InsuranceSuffix(const QString& transType)
{
    // Empty but not null: the renewal page has insurance controls without a suffix. The null
    // string at the end means a type without insurance controls, and Insurance tells the two apart
    // with isNull, so isEmpty would not do there.
    if (transType == RegtTransType::Renewal)
        return QLatin1String("");
    if (transType == RegtTransType::DuplicateReg)
        return QStringLiteral("Dup");
    if (transType == RegtTransType::Reinstatement)
        return QStringLiteral("RI");
    return QString();
}

QStringList TRenEntryScreenState::InsuranceControls(const QString& suffix)
{
    return {QStringLiteral("dblcbInsCo") + suffix, QStringLiteral("dblcInsCode") + suffix,
            QStringLiteral("odpEffDate") + suffix, QStringLiteral("odpChgDate") + suffix};
}

QStringList TRenEntryScreenState::ResidentialAndMailingControls(const QString& suffix)
{
    return AddressPanelControls(suffix, false);
}

QStringList TRenEntryScreenState::GarageControls(const QString& suffix)
{
    return AddressPanelControls(suffix, true);
}

const QStringList& TRenEntryScreenState::AltAddressControls()
{
    // Built once and returned by reference; a caller that needs more names must copy the list
    // first, as Controls does.
    static const QStringList names = {
        QStringLiteral("odsfAltStreetAddr1"), QStringLiteral("odsfAltStreetAddr2"), QStringLiteral("dblcbAltCity"),
        QStringLiteral("dblcbAltState"),      QStringLiteral("dblcbAltZip"),        QStringLiteral("dblcbAltUnitType"),
        QStringLiteral("dblcbAltUnit"),       QStringLiteral("dblcbAltMailType")};
    return names;
}

TRenEnabling TRenEntryScreenState::Insurance(const TRenScreenFacts& facts)
{
    TRenEnabling enabling;
    const QString suffix = InsuranceSuffix(facts.transType);
    if (suffix.isNull())
        return enabling;
    const bool e = Editable(facts);
    const QString verify = QStringLiteral("dbcbVerifyInsurance") + suffix;
    // The duplicate registration's verification box follows the company's type (Controls).
    if (suffix != QLatin1String("Dup"))
        enabling.Set({verify}, e);
    // The insurer and date fields open when the row is editable and the verification box is
    // ticked; an unticked box keeps them shut even in an editable row.
    enabling.Set(InsuranceControls(suffix), e && facts.checked.contains(verify));
    return enabling;
}

TRenEnabling TRenEntryScreenState::Addresses(const TRenScreenFacts& facts, const QString& suffix)
{
    TRenEnabling enabling;
    // For other types no step is returned at all, which leaves these controls undecided here
    // instead of switching them off.
    if (suffix == QLatin1String("Dup") && facts.transType != RegtTransType::DuplicateReg)
        return enabling;
    const bool e = Editable(facts);
    const QString update = QStringLiteral("dbchUpdateAddress") + suffix;
    enabling.Set({update}, e);
    // The tick of the update box unlocks the residential and mailing fields. Garage fields do not
    // depend on it; Controls enables them with the general list.
    enabling.Set(ResidentialAndMailingControls(suffix), e && facts.checked.contains(update));
    return enabling;
}

TRenEnabling TRenEntryScreenState::Controls(const TRenScreenFacts& facts)
{
    const bool e = Editable(facts);
    TRenEnabling enabling;
    QStringList controls;
    // The plain list, where editability alone decides. A name that also has a finer rule, such as
    // dbchUpdateAddress, is decided again by the steps added further down.
    for (const char* name :
         {"osfControl",          "odsfVehVin",          "odsfVehStock",           "odsfPlateNoCP",
          "dblcbPlateTypeCP",    "dbchUpdateAddress",   "btnOwnerMailResidential", "btnOwnerGarResidential",
          "btnOwnerMailResidentialDup", "btnOwnerGarResidentialDup", "btnGVWToRVW", "dblcbTaxPayerType",
          "odsfTaxPayerID",      "odsfDOT",             "odsfNoSeats",            "odsfVehGW",
          "odsfRegWeight",       "dblcbVehPrimColor",   "dblcbVehSecondColor",    "dblcbVehPrimColorDup",
          "dblcbVehSecondColorDup", "dblcbPlateType",   "odsfPlateNo",            "odpfIssDate",
          "odpfExpDate",         "odsfPlateNoRI",       "dblcbPlateTypeRI",       "btnGRD",
          "odnfFeesRI",          "edtReadyInstallYN",   "pnlDetails",             "odsfPrevTitleLR",
          "btnTitleInquiry",     "odsfPlateNoDup",      "btnPlateInq",            "dblcbPlateTypeDup",
          "odsfConCompName",     "odsfOwner1FirstNameLR", "dblcbOwner1LastNameLR", "odsfOwner1EmailLR",
          "dblcbOwner1PhoneTypeLR", "odpfOwner1PhoneLR", "dbcbAltMailAddr",       "btnEdit"})
        controls << QString::fromLatin1(name);
    controls << GarageControls(QString()) << GarageControls(QStringLiteral("Dup"));
    enabling.Set(controls, e);
    // Needs the inquiry action as well as an editable row.
    enabling.Set({QStringLiteral("btnVINInquiry")}, e && facts.vinInquiryAction);
    enabling.Append(Insurance(facts));
    enabling.Append(Addresses(facts, QString()));
    enabling.Append(Addresses(facts, QStringLiteral("Dup")));
    // The duplicate registration's verification box needs an insurer company (Type "I").
    const bool dupVerify =
        facts.transType == RegtTransType::DuplicateReg ? e && facts.companyType == QLatin1String("I") : e;
    // Insurance leaves this box out for the suffix "Dup", so this step decides it. Types other
    // than the duplicate registration follow editability alone.
    enabling.Set({QStringLiteral("dbcbVerifyInsuranceDup")}, dupVerify);
    // The alternate mailing address once the clerk has unlocked it.
    QStringList alternate = AltAddressControls();
    // Added to the local copy because the company name is not part of the shared address list.
    alternate << QStringLiteral("odsfAltCompName");
    enabling.Set(alternate, e && facts.regiConverted == QLatin1String("Y"));
    return enabling;
}

TRenScreenPlan TRenEntryScreenState::Refresh(const TRenScreenFacts& facts)
{
    TRenScreenPlan plan;
    const QString& type = facts.transType;
    const QString& status = facts.status;
    // Controls adds the same insurance and address steps again further down, from the same facts.
    // A change to these rules therefore belongs in Insurance or Addresses, not here, where the
    // later steps would override it.
    plan.enabling.Append(Insurance(facts));
    if (type == RegtTransType::Reinstatement) {
        plan.reinstatementDetails = true;
    } else if (IsOneOf(type, {RegtTransType::Renewal, RegtTransType::DuplicateReg, RegtTransType::DuplicateTitle})) {
        plan.requiredDocTypes = true;
        plan.enabling.Append(Addresses(facts, QString()));
        plan.enabling.Append(Addresses(facts, QStringLiteral("Dup")));
    }
    // An open row in edit state is issued today; a cancellation's plate is surrendered.
    const bool open = status != RegtStatus::Complete;
    if (open && !facts.browsing) {
        plan.stampIssueDate = true;
        // The code is requested just when the row does not hold "P" yet, so a repeated refresh
        // does not ask for it again.
        if (type == RegtTransType::RegCancel && facts.plateEmissionCode != QLatin1String("P"))
            plan.emissionCode = QStringLiteral("P");
    }
    plan.enabling.Append(Controls(facts));
    // Must come after Controls, which ties osfControl to editability. Browsing an open row thus
    // leaves osfControl enabled while the plain entry fields are off.
    plan.enabling.Set({QStringLiteral("osfControl")}, open);
    plan.imagingOperations = open;
    // A row on hold can still be edited but neither validated nor transmitted. Transmitting also
    // needs a validated row, so an open row that is not on hold and not validated offers
    // validation alone.
    const bool validatable = open && status != RegtStatus::Hold;
    plan.validateEnabled = validatable;
    plan.transmitEnabled = validatable && facts.validated;
    // Anything but "Y", an empty value included, reads as NO.
    plan.readyInstall = facts.residentPurchase == QLatin1String("Y") ? QStringLiteral("YES") : QStringLiteral("NO");
    return plan;
}
