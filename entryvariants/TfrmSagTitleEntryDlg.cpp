/*
 * Edits one salvage title on top of the general registration entry window, adding brand combos, an
 * alternate mailing address, company contact defaults and a seller taken from vehicle inquiries.
 * The brand combos are filled by code from two row columns and written back when the brand panel
 * is left, so in between the screen and the row can differ. Two row flags steer the alternate
 * address: InsType says it is in use, InsVerified that its fields may be opened. Family hooks
 * write defaults into the row and decide which controls are enabled. The constructor clears the
 * activation mark before the first screen refresh, because storing the address depends on it.
 */
#include "TfrmSagTitleEntryDlg.h"

#include "EntryDialogHelpers.h"
#include "SagTitleEntryFormDef.h"
#include "SalvageEntryWiring.h"
#include "TRegEntryInquiries.h"
#include "TdmPELLOXRegt.h"
#include "TRegEntryParties.h"
#include "TSagTitleRules.h"
#include "TfrmSagWizard.h"
#include "entryform/TEntryForm.h"

#include "db/DataSet.h"
#include "records/RegtTransTypes.h"
#include "records/TBlobAddress.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"
#include "ui/PromptService.h"
#include "records/RegtCodes.h"

#include <QAbstractButton>

namespace {

const QString kPrimary = QStringLiteral("dblcbPriBrand");
// The order counts: the first entry shares SalvageBrand1 with the primary brand, the second and
// third share SalvageBrand2. ShowBrands and PnlSagBrangExit both index the list this way, so
// reordering it would mix up the stored pairs.
const QStringList kSecondaries = {QStringLiteral("dblcbSecBrand"), QStringLiteral("dblcbSecBrand2"),
                                  QStringLiteral("dblcbSecBrand3")};
const QString kUseAlt = QStringLiteral("dbcbAltMailAddr");
const QString kAltZip = QStringLiteral("dblcbAltZip");
// The alternate address fields (company name and entry 9's controls) that stay locked
// until the clerk confirms the address is the business's.
const QStringList kAltFields = {QStringLiteral("odsfAltCompName"),  QStringLiteral("odsfAltStreetAddr1"),
                                QStringLiteral("odsfAltStreetAddr2"), QStringLiteral("dblcbAltCity"),
                                QStringLiteral("dblcbAltState"),      kAltZip,
                                QStringLiteral("dblcbAltMailType"),   QStringLiteral("dblcbAltUnitType"),
                                QStringLiteral("dblcbAltUnit")};
// Controls that stay disabled for the whole life of the window.
const QStringList kNeverEnabled = {QStringLiteral("dblcbOwner1Type"), QStringLiteral("odnfVehPrice"),
                                   QStringLiteral("dblcbTaxExCode"), QStringLiteral("dbchOwnerUpdateAddress")};

const QString kEditAltQuestion =
    QStringLiteral("The Alternate Mailing Address must be a valid business address associated with your business or "
                   "dealership.\rDo you wish to continue editing?");

} // namespace

TfrmSagTitleEntryDlg::TfrmSagTitleEntryDlg(QWidget* parent)
    : TfrmRegEntryDlg(SagTitleEntryFormDef(), TRegEntryFamily::SalvageTitle, parent)
{
    SetOpenWindow(RegtEntryDialog::SalvageTitle, this);
    // Has to precede the refresh below: cbAltMailAddrClick, which FamilyScreenState may call,
    // stores the address entry only when DialogActive is true.
    MarkActivated(false);
    // Taking the number also empties it, so it can mark one window at most. The test for empty
    // keeps a row without a control number from matching when no wizard has run, and the
    // comparison keeps a window opened on some other row from being marked new.
    const QString appended = TfrmSagWizard::TakeAppendedControl();
    if (!appended.isEmpty() && appended == Text(QStringLiteral("Control")))
        MarkRowNew();
    RegisterSalvageHandlers();

    // What creation adds to the registration window's: the closed controls, the brands of
    // the row, then the screen state with the salvage rules in force.
    SetControlsEnabled(kNeverEnabled + kSecondaries, false);
    ShowBrands();
    // During the base constructor, virtual calls cannot reach this class's overrides, so the state
    // is refreshed here, where FamilyScreenState and FamilyEnabling can take part.
    RefreshScreenState();
}

TfrmSagTitleEntryDlg::~TfrmSagTitleEntryDlg()
{
    ClearOpenWindow(RegtEntryDialog::SalvageTitle, this);
}

TfrmSagTitleEntryDlg* TfrmSagTitleEntryDlg::Current()
{
    // Only the salvage window is kept under its class name.
    return static_cast<TfrmSagTitleEntryDlg*>(OpenWindow(RegtEntryDialog::SalvageTitle));
}

bool TfrmSagTitleEntryDlg::DialogActive()
{
    return FamilyActivated(TRegEntryFamily::SalvageTitle);
}

void TfrmSagTitleEntryDlg::FormActivate()
{
    // Set before the base handler, so whatever that handler triggers already finds DialogActive
    // true.
    MarkActivated(true);
    TfrmRegEntryDlg::FormActivate();
}

std::optional<TEntryRowKey> TfrmSagTitleEntryDlg::RunNewWizard()
{
    // The wizard stores the new row as a salvage title from its first post. This window
    // knows the row is new: the mark is for a window the list opens.
    const std::optional<TEntryRowKey> appended = RunSalvageWizard(m_lastTemplateName);
    // The number is dropped even when the wizard was cancelled. Left in place, it would make the
    // constructor mark a later window on that same row as new.
    TfrmSagWizard::TakeAppendedControl();
    if (appended)
        ShowBrands();
    return appended;
}

void TfrmSagTitleEntryDlg::RegisterSalvageHandlers()
{
    TEntryForm& form = Form();
    // Each wrapper holds its own copy of the handler, so it stays valid after this function
    // returns. The event arguments are dropped; the handlers read what they need from the form and
    // the row.
    auto guarded = [](std::function<void()> handler) {
        return [handler](TEntryEventArgs&) { RunGuarded(handler); };
    };
    form.SetHandler(QStringLiteral("dblcbPriBrandChange"), guarded([this] { dblcbPriBrandChange(); }));
    form.SetHandler(QStringLiteral("PnlSagBrangExit"), guarded([this] { PnlSagBrangExit(); }));
    form.SetHandler(QStringLiteral("cbAltMailAddrClick"), guarded([this] { cbAltMailAddrClick(); }));
    form.SetHandler(QStringLiteral("btnAltMailAddrEditClick"), guarded([this] { btnAltMailAddrEditClick(); }));
    form.SetHandler(QStringLiteral("dblcbOwner1TypeChange"), guarded([this] { dblcbOwner1TypeChange(); }));

    // If there is no inquiries object among the children, the hooks are skipped and no answer
    // fills the seller. The address goes in through the earlier hook and the name through the
    // later one.
    if (auto* inquiries = findChild<TRegEntryInquiries*>()) {
        inquiries->beforeVehicleAnswer = [this](const QHash<QString, QString>& answer) {
            SellerAddressFromAnswer(answer);
        };
        inquiries->afterVehicleAnswer = [this](const QHash<QString, QString>& answer) {
            SellerNameFromAnswer(answer);
        };
    }
}

bool TfrmSagTitleEntryDlg::Editable() const
{
    // Serves dblcbPriBrandChange, which is an event handler and so is not handed the editable flag
    // that FamilyEnabling receives.
    const QString status = Text(QStringLiteral("Status"));
    return !Browsing() && status != RegtStatus::Validated && status != RegtStatus::Complete;
}

// --- brands -------------------------------------------------------------------------------

void TfrmSagTitleEntryDlg::ShowBrandPair(const QString& value, const QString& first, const QString& second)
{
    const TSagTitleRules::TBrandPair pair = TSagTitleRules::ShowBrandPair(value);
    if (value.isEmpty())
        return;
    Form().SetValue(first, pair.first);
    Form().SetValue(second, pair.second);
}

void TfrmSagTitleEntryDlg::ShowBrands()
{
    // A rebuilt vehicle's secondary brands need their list before they can show a code.
    if (Text(QStringLiteral("SalvageBrand1")).contains(TSagTitleRules::RebuiltBrand)) {
        const QStringList items = EntryCodeListItems(QStringLiteral("MASECBRANDTBL"), 0);
        for (const QString& name : kSecondaries)
            Form().SetComboItems(name, items);
    }
    // Blanking comes first because ShowBrandPair leaves its combos alone for an empty column. For
    // example, with SalvageBrand2 empty, the second and third secondary combos would otherwise go
    // on showing the previous brands.
    for (const QString& name : QStringList{kPrimary} + kSecondaries)
        Form().SetValue(name, QString());
    ShowBrandPair(Text(QStringLiteral("SalvageBrand1")), kPrimary, kSecondaries.at(0));
    ShowBrandPair(Text(QStringLiteral("SalvageBrand2")), kSecondaries.at(1), kSecondaries.at(2));
}

// Changes the screen only; the row keeps its old pairs until PnlSagBrangExit. A primary brand that
// is neither rebuilt nor parts-only leaves the secondary combos as they are, both values and
// enabling.
void TfrmSagTitleEntryDlg::dblcbPriBrandChange()
{
    const QString primary = Form().Value(kPrimary);
    if (primary == TSagTitleRules::RebuiltBrand) {
        const QStringList items = EntryCodeListItems(QStringLiteral("MASECBRANDTBL"), 0);
        for (const QString& name : kSecondaries)
            Form().SetComboItems(name, items);
        SetControlsEnabled(kSecondaries, Editable());
    } else if (primary == TSagTitleRules::PartsBrand) {
        for (const QString& name : kSecondaries)
            Form().SetValue(name, QString());
        SetControlsEnabled(kSecondaries, false);
    }
}

void TfrmSagTitleEntryDlg::PnlSagBrangExit()
{
    if (!EnsureEdit())
        return;
    const TEntryForm& form = Form();
    // The pairing mirrors ShowBrands: primary with first secondary, then second with third. Both
    // columns are rewritten on each exit, so secondaries blanked by a parts-only choice replace
    // the stored ones here.
    SetText(QStringLiteral("SalvageBrand1"),
            TSagTitleRules::PrimaryBrandColumn(form.Value(kPrimary), form.Value(kSecondaries.at(0))));
    SetText(QStringLiteral("SalvageBrand2"),
            TSagTitleRules::SecondaryBrandColumn(form.Value(kSecondaries.at(1)), form.Value(kSecondaries.at(2))));
}

// --- owner type -----------------------------------------------------------------------------

void TfrmSagTitleEntryDlg::dblcbOwner1TypeChange()
{
    // The type arrives through the row only (a pick, an inquiry, a template): there is no
    // second owner, lessee or tax exemption to go with it.
    if (!Editing())
        return;
    const QString type = Form().Value(QStringLiteral("dblcbOwner1Type"));
    // Every rule other than EnableIndividual takes the reset branch, so the individual's part of
    // the owner opens for that one rule alone.
    if (TRegEntryScreenState::Owner1(type, Family()) != TOwner1Rule::EnableIndividual) {
        Parties().ResetOwner1Individual();
        LoadAddCheckBoxes();
    } else {
        Parties().EnableOwner1Individual();
    }
}

// --- alternate mailing address --------------------------------------------------------------

void TfrmSagTitleEntryDlg::cbAltMailAddrClick()
{
    if (!EnsureEdit())
        return;
    TEntryForm& form = Form();
    auto* box = form.As<QAbstractButton>(kUseAlt);
    const bool used = box && box->isChecked();
    // Written before the check for an existing address, so ticking the box records "Y" even when
    // that address is kept and the method returns early, without reaching StoreAddress.
    SetText(QStringLiteral("InsType"), used ? QStringLiteral("Y") : QStringLiteral("N"));
    if (used) {
        // An address already there stays.
        if (!Text(QStringLiteral("Lien2Name")).isEmpty() && !form.Value(kAltZip).isEmpty())
            return;
        // The company name goes straight to its row column, while the other parts are only put
        // into form controls. That is why StoreAddress has to follow at the end.
        SetText(QStringLiteral("Lien2Name"), CompanyField(QStringLiteral("Name1")));
        form.SetValue(QStringLiteral("odsfAltStreetAddr1"), CompanyField(QStringLiteral("Address1")));
        form.SetValue(QStringLiteral("odsfAltStreetAddr2"), CompanyField(QStringLiteral("Address2")));
        form.SetValue(QStringLiteral("dblcbAltCity"), CompanyField(QStringLiteral("City")));
        form.SetValue(QStringLiteral("dblcbAltState"), CompanyField(QStringLiteral("State")));
        form.SetValue(kAltZip, CompanyField(QStringLiteral("Zip")));
        form.SetValue(QStringLiteral("dblcbAltMailType"), TSagTitleRules::AltMailTypeFor(CompanyField(QStringLiteral("Type"))));
    } else {
        // The name is cleared through its column, which is why the loop passes over
        // odsfAltCompName.
        SetText(QStringLiteral("Lien2Name"), QString());
        for (const QString& name : kAltFields)
            if (name != QLatin1String("odsfAltCompName"))
                form.SetValue(name, QString());
    }
    if (DialogActive())
        Parties().StoreAddress(TBlobAddress::AlternateMailing);
}

void TfrmSagTitleEntryDlg::btnAltMailAddrEditClick()
{
    if (Text(QStringLiteral("InsVerified")) == QLatin1String("Y"))
        return;
    // Asked before EnsureEdit, so a clerk who declines does not start an edit of the row.
    if (ShowMessageYesNo(kEditAltQuestion, mtConfirmation) != mrYes)
        return;
    if (!EnsureEdit())
        return;
    // The flag is set before the controls are refreshed, since FamilyEnabling reads it to decide
    // whether kAltFields stay locked.
    SetText(QStringLiteral("InsVerified"), QStringLiteral("Y"));
    EnableEntryControls();
}

// --- screen state ---------------------------------------------------------------------------

void TfrmSagTitleEntryDlg::FamilyScreenState(bool open)
{
    // The order of the test matters: with open false, EnsureEdit is not called and no edit begins.
    // Otherwise the row must be in edit, as defaults are written below.
    if (!open || !EnsureEdit())
        return;
    // Writes only if the column is empty and there is a value to give, so a blank company field
    // causes no write.
    const auto defaultTo = [this](const char* field, const QString& value) {
        const QString name = QString::fromLatin1(field);
        if (Text(name).isEmpty() && !value.isEmpty())
            SetText(name, value);
    };
    // The contact: the company and its contact person, e-mail and phone, each only where
    // the clerk has left it empty.
    defaultTo("Lien1Name", CompanyField(QStringLiteral("Name1")));
    // First and last name are defaulted together or not at all. If the clerk entered only a last
    // name, the first name stays empty instead of being taken from the company's contact.
    if (Text(QStringLiteral("Owner2FirstNameHost")).isEmpty() && Text(QStringLiteral("Owner2LastNameHost")).isEmpty()) {
        const TSagTitleRules::TContactName contact = TSagTitleRules::ContactNameOf(CompanyField(QStringLiteral("Contact")));
        defaultTo("Owner2FirstNameHost", contact.first);
        defaultTo("Owner2LastNameHost", contact.last);
    }
    defaultTo("Owner2Email", CompanyField(QStringLiteral("Email")));
    defaultTo("Owner2PhoneType", CompanyField(QStringLiteral("PhoneType")));
    defaultTo("Owner2Phone", CompanyField(QStringLiteral("Phone")));
    // The clerk cannot supply this type, because its combo is in kNeverEnabled; a row arriving
    // without one gets it here.
    defaultTo("Owner1Type", QStringLiteral("C"));
    defaultTo("StateofSale", QStringLiteral("MA"));
    // Once InsVerified is "Y" this step is skipped, so a confirmed address is not refilled from
    // the company.
    if (Text(QStringLiteral("InsType")) == QLatin1String("Y") && Text(QStringLiteral("InsVerified")) != QLatin1String("Y")) {
        if (auto* box = Form().As<QAbstractButton>(kUseAlt)) {
            // The box must be checked before the call below, which reads it: unchecked, it would
            // write InsType "N" and clear the address. The blocker keeps setChecked from emitting
            // signals, leaving the direct call as the one run of the handler.
            const QSignalBlocker quiet(box);
            box->setChecked(true);
        }
        cbAltMailAddrClick();
    }
}

void TfrmSagTitleEntryDlg::FamilyEnabling(bool editable)
{
    SetControlsEnabled(kNeverEnabled, false);
    // The secondary brands follow the primary brand stored (or chosen).
    const QString brands = Text(QStringLiteral("SalvageBrand1"));
    // The combo counts as well as the column, because a new choice is not stored until the panel
    // is left. With SalvageBrand1 empty and "RPRB" just chosen, rebuilt is already true.
    const bool rebuilt = brands.contains(TSagTitleRules::RebuiltBrand) || Form().Value(kPrimary) == TSagTitleRules::RebuiltBrand;
    SetControlsEnabled(kSecondaries, editable && rebuilt && !brands.contains(TSagTitleRules::PartsBrand));
    // The alternate address stays locked until the clerk has confirmed it.
    if (editable && Text(QStringLiteral("InsVerified")) != QLatin1String("Y"))
        SetControlsEnabled(kAltFields, false);
}

// --- the seller from a vehicle inquiry --------------------------------------------------

void TfrmSagTitleEntryDlg::SellerAddressFromAnswer(const QHash<QString, QString>& answer)
{
    TBlobAddress* set = Addresses();
    if (!set)
        return;
    // Cleared before the answer is looked at, so an answer without a city line leaves the seller's
    // address blank instead of keeping the previous one. The streets are copied only along with a
    // city line.
    set->ClearAddress(TBlobAddress::Seller);
    const QString cityStateZip = answer.value(QStringLiteral("S5OwnerCityStateZip")).trimmed();
    if (!cityStateZip.isEmpty()) {
        const TSagTitleRules::TCityStateZip place = TSagTitleRules::SplitCityStateZip(cityStateZip);
        set->SetField(TBlobAddress::Seller, TBlobAddress::Address1, answer.value(QStringLiteral("S5OwnerStreet1")));
        set->SetField(TBlobAddress::Seller, TBlobAddress::Address2, answer.value(QStringLiteral("S5OwnerStreet2")));
        set->SetField(TBlobAddress::Seller, TBlobAddress::City, place.city);
        set->SetField(TBlobAddress::Seller, TBlobAddress::State, place.state);
        set->SetField(TBlobAddress::Seller, TBlobAddress::Zip, place.zip);
    }
    Parties().ShowAddress(TBlobAddress::Seller);
}

void TfrmSagTitleEntryDlg::SellerNameFromAnswer(const QHash<QString, QString>& answer)
{
    const TSagTitleRules::TSellerName seller = TSagTitleRules::SellerNameOf(
        answer.value(QStringLiteral("S5FirstOwnerType")), answer.value(QStringLiteral("S5OwnerNameAndDL")));
    // All three columns are overwritten by each answer, so an empty name part also removes what an
    // earlier inquiry or the clerk had put there.
    SetText(QStringLiteral("SellerFirstName"), seller.first.trimmed());
    SetText(QStringLiteral("SellerMiddleName"), seller.middle.trimmed());
    SetText(QStringLiteral("SellerName"), seller.last.trimmed());
}
