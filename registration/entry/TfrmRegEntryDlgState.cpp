// The registration entry window's screen state: what is enabled, shown and filled from
// the row's status, transaction type, sale type and party types; the plate bookkeeping
// routines; and the small handlers the page definition names.

#include "TfrmRegEntryDlg.h"

#include "InvPlateAssignment.h"
#include "RegEntryPreparation.h"
#include "TPlateReservation.h"
#include "TRegEntryFields.h"
#include "TRegEntryInquiries.h"
#include "TRegEntryLookups.h"
#include "TRegEntryParties.h"
#include "TRegEntryPartyRules.h"
#include "TRegEntryMessageJump.h"
#include "TRegEntryPartyTypes.h"
#include "TRegEntryPicks.h"
#include "TRegEntryPlate.h"
#include "TRegEntryScreenState.h"
#include "TRegEntryVin.h"
#include "TRegtRow.h"
#include "TdmPELLOXInv.h"
#include "TdmPELLOXRegt.h"
#include "Validation.h"
#include "ValidationVin.h"
#include "entryform/TEntryForm.h"

#include "components/TDateMaskEdit.h"
#include "components/TMapComboBox.h"
#include "crypto/TEncTable.h"
#include "data/TdmPELLOXTbls.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "records/RegtTexts.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TKELBIniFile.h"
#include "records/RegtCodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace {

// PartyTypeValue looks up the page by this name to tell whether its tab is the current one, so it
// must match the name in the page definition.
const QString kOwnerPage = QStringLiteral("tsOwnerSheet");

// The controls of the pages that stay as they are whatever the row's state: the fees the
// clerk may always correct and the trade allowances repeated on the Plate/Fees page.
const QStringList kNotEnabledByState = {
    QStringLiteral("odnfSalesPrice"),
    QStringLiteral("odnfFees"),
    QStringLiteral("odnfPlateTradeInAmt"),
    QStringLiteral("odnfPlateTradeIn2Amt"),
};

// Only the Base colour changes, so frame and text keep theirs. A widget that is hidden, itself or
// through a parent, keeps its old colour, so a control disabled while hidden is not greyed until
// it is enabled or disabled again when visible.
void PaintEnabled(QWidget* widget, bool enabled)
{
    if (!widget->isVisible() || qobject_cast<QCheckBox*>(widget))
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, enabled ? QColor(Qt::white) : widget->palette().color(QPalette::Button));
    widget->setPalette(palette);
}

} // namespace

// --- the whole screen -------------------------------------------------------------------

void TfrmRegEntryDlg::RefreshScreenState()
{
    // The steps below depend on their order. The row is put into the controls first because
    // PartyFacts later reads some values back from them, and the entry controls are set before the
    // plan is made because that step may open the row for editing.
    db::DataSet& row = RegtTable();
    if (!row.Active())
        return;
    ShowRow();
    ShowStatusFields();

    // 1. The first party's address, the status caption, the messages and the Add boxes.
    m_parties->ShowAddress(0);
    ShowStatusCaption();
    LoadMessageList();
    LoadAddCheckBoxes();
    LoadRequiredDocTypes();
    // A title-only window skips the plate rules altogether. Otherwise true is passed, so the plate
    // type list is also filtered again for the row's transaction type.
    if (!TitleOnly())
        ApplyTransTypeToPlate(true);
    EnableEntryControls();

    // 2. The screen plan of the row as it stands, which may stamp the plate's issue date.
    const TRegScreenPlan plan = TRegEntryScreenState::Refresh(ScreenFacts());
    // The plan's facts were gathered after EnableEntryControls, so they already show the edit it
    // may have started. A plan built earlier would still see the row as browsed.
    if (plan.stampIssueDate) {
        row.FieldByName(QStringLiteral("PlateIssDate"))->SetAsDate(Clock::Today());
        m_form->ShowField(QStringLiteral("PlateIssDate"));
    }

    // 3. The parties, the second lienholder and the family's own state, shown for an open row.
    if (plan.open) {
        // Party rules come after the general enabling, so what they show or close is not
        // overwritten by it.
        m_parties->Apply(TRegEntryPartyRules::Shown(PartyFacts()));
        EnableLien2(!Text(QStringLiteral("Lien1Name")).isEmpty(), false);
        FamilyScreenState(plan.open);
        ApplyVehicleCondition(Text(QStringLiteral("VehNewUsed")));
        if (Text(QStringLiteral("RegiConverted")).isEmpty()) {
            if (auto* converted = m_form->As<QCheckBox>(QStringLiteral("dbcbRegiConverted"))) {
                // Showing an empty value as an unticked box is display only. With its signals
                // blocked, the change cannot reach handlers as if the clerk had clicked, and the
                // field itself stays empty.
                const QSignalBlocker quiet(converted);
                converted->setChecked(false);
            }
        }
    }

    // 4. Edit and the control number.
    btnEdit->setEnabled(plan.editEnabled);
    SetControlsEnabled({QStringLiteral("osfControl")}, plan.controlEnabled);
    if (RegEntryHooks().enableImagingOperations)
        RegEntryHooks().enableImagingOperations(plan.controlEnabled);

    // 5. The sale type.
    ApplySaleType(Text(QStringLiteral("DealerSale")), plan.saleTypeEnabled);

    // 6. Validate, Transmit and eForms.
    btnValidate->setEnabled(plan.validateEnabled);
    btnTransmit->setEnabled(plan.transmitEnabled);
    // An eForms setting without a value leaves the button as it was; only a plan that decides on
    // it, either way, changes it.
    if (plan.eFormsEnabled)
        btnEForms->setEnabled(*plan.eFormsEnabled);
}

TRegScreenFacts TfrmRegEntryDlg::ScreenFacts() const
{
    // The facts are a copy taken at the moment of the call. Whatever starts or ends an edit makes
    // them stale, so callers take them again after such a step.
    TRegScreenFacts facts;
    facts.family = m_family;
    facts.status = Text(QStringLiteral("Status"));
    facts.transType = Text(QStringLiteral("TransType"));
    facts.browsing = Browsing();
    facts.validated = RegtTable().FieldByName(QStringLiteral("Validated"))->AsBoolean();
    return facts;
}

// Gathers what the party rules need from two places: the transaction type and tax exemption come
// from the row, while the party types go through PartyTypeValue, which weighs the combo against
// the row.
TRegPartyFacts TfrmRegEntryDlg::PartyFacts() const
{
    TRegPartyFacts facts;
    facts.family = m_family;
    facts.transType = Text(QStringLiteral("TransType"));
    facts.owner1Type = PartyTypeValue(QStringLiteral("dblcbOwner1Type"), QStringLiteral("Owner1Type"));
    facts.lessee1Type = PartyTypeValue(QStringLiteral("dblcbLessee1Type"), QStringLiteral("Lessee1Type"));
    facts.lessee2Type = PartyTypeValue(QStringLiteral("dblcbLessee2Type"), QStringLiteral("Lessee2Type"));
    facts.taxExemptCode = Text(QStringLiteral("TaxExemptCode"));
    // Each of the six controls is listed by name when it holds something, so the rules can tell a
    // filled control from an empty one without seeing its value.
    for (const char* control : {"odsfOwner1DL", "dblcbOwner1DLState", "odsfLessee1DL", "dblcbLessee1DLState",
                                "odsfLessee2DL", "dblcbLessee2DLState"}) {
        const QString name = QString::fromLatin1(control);
        if (!m_form->Value(name).isEmpty())
            facts.filledControls.insert(name);
    }
    return facts;
}

void TfrmRegEntryDlg::EnableEntryControls()
{
    // 1. An Incomplete row is edited as soon as it is shown.
    if (TRegEntryScreenState::StartsEdit(ScreenFacts()))
        EnsureEdit();

    // 2. Whether the row may be changed.
    const TRegScreenFacts facts = ScreenFacts();
    // The facts are read a second time because EnsureEdit above may have turned a browsed row into
    // an edited one. Judging by the earlier facts could leave an Incomplete row locked just after
    // it was opened.
    const bool editable = TRegEntryScreenState::Editable(facts);

    // 3. Every entry control of the five entry pages, then the address rules of the owner
    // and lessee residence and mailing controls.
    const TEntryFormDef& def = m_form->Definition();
    // Names are collected first and enabled in one call. Labels, lists, read-only controls and the
    // exceptions in kNotEnabledByState are left out, so this pass never touches their state.
    QStringList controls;
    for (const TEntryControlDef& control : def.controls) {
        if (control.kind == TEntryKind::Label || control.kind == TEntryKind::List || control.readOnly ||
            kNotEnabledByState.contains(control.name))
            continue;
        // Controls of the document page follow rules of their own, and a definition entry for
        // which the form has no widget has nothing to enable.
        if (def.PageOfControl(control.name) == QLatin1String("tsDocSheet") || !m_form->Widget(control.name))
            continue;
        // A title's Update Address stays open whatever the row's state.
        if (TitleOnly() && control.field == QLatin1String("AddrChange"))
            continue;
        controls << control.name;
    }
    SetControlsEnabled({QStringLiteral("dblcbSaleType"), QStringLiteral("odsfDealerNbr")}, editable);
    SetControlsEnabled(controls, editable);
    // The address rules must follow the general pass, which has just given every collected control
    // the same state. Run before it, their finer choices would be lost.
    m_parties->EnableOwnerAddresses();
    m_parties->EnableLesseeAddresses();
    // The plate location follows the transaction type (ApplyTransTypeToPlate) on a row
    // that may be changed.
    if (editable)
        SetControlsEnabled({QStringLiteral("dblcbLocation")}, TRegEntryScreenState::Plate(facts.transType).locationEnabled);

    // 4. What the company's type shows of the sale.
    const QString type = CompanyType();
    QWidget* stateOfSale = m_form->Widget(QStringLiteral("gbStateOfSale"));
    QWidget* seller = m_form->Widget(QStringLiteral("gbSeller"));
    // The two captions are searched by name in the status panel and may not be found, hence the
    // null test in the loop. Fields and captions are shown or hidden together.
    const QList<QWidget*> saleWidgets = {dblcbSaleType, odsfDealerNbr, pnlStatus->findChild<QWidget*>(QStringLiteral("lblSaleType")),
                                         pnlStatus->findChild<QWidget*>(QStringLiteral("lblDealerNbr"))};
    const TRegSaleShown shown = TRegEntryScreenState::SaleShown(type, m_family);
    for (QWidget* widget : saleWidgets)
        if (widget)
            widget->setVisible(shown.saleFields);
    // Visibility has three outcomes here: show, hide, or no value, which leaves the group as it
    // is. The same holds for the seller group.
    if (stateOfSale && shown.stateOfSale)
        stateOfSale->setVisible(*shown.stateOfSale);
    if (seller && shown.seller)
        seller->setVisible(*shown.seller);
    // The lock comes after the general enabling of dblcbSaleType above, so it wins even on a row
    // that may be changed.
    if (shown.saleTypeLocked)
        SetControlsEnabled({QStringLiteral("dblcbSaleType")}, false);
    if (shown.applySaleType)
        ApplySaleType(Text(QStringLiteral("DealerSale")), editable);

    // 5. The seller of a registration that may be changed is the company unless named.
    if (TRegEntryScreenState::DefaultsSeller(facts, type, !Text(QStringLiteral("SellerName")).isEmpty())) {
        // The company's name goes in by field, its address parts by control. StoreAddress(3)
        // therefore comes last, once all four address controls are filled.
        SetText(QStringLiteral("SellerName"), CompanyField(QStringLiteral("Name1")));
        m_form->SetValue(QStringLiteral("odsfSellerAddr"), CompanyField(QStringLiteral("Address1")));
        m_form->SetValue(QStringLiteral("odsfSellerCity"), CompanyField(QStringLiteral("City")));
        m_form->SetValue(QStringLiteral("dblcbSellerState"), CompanyField(QStringLiteral("State")));
        m_form->SetValue(QStringLiteral("dblcbSellerZip"), CompanyField(QStringLiteral("Zip")));
        m_parties->StoreAddress(3);
    }

    // 6. The expiry date is never typed; the family's own controls.
    SetControlsEnabled({QStringLiteral("odpfExpDate")}, false);
    // The family's turn comes last, so its settings stand over the general passes above.
    FamilyEnabling(editable);
}

// Enables or disables controls by name, wherever they live. Three of them are the dialog's own and
// are set and painted here; the other names are handed to the form together. For example,
// osfControl and dblcbLocation in one list are split: the first is set directly, the second goes
// to the form.
void TfrmRegEntryDlg::SetControlsEnabled(const QStringList& controls, bool enabled)
{
    QStringList pageControls;
    for (const QString& name : controls) {
        QWidget* own = nullptr;
        if (name == QLatin1String("osfControl"))
            own = osfControl;
        else if (name == QLatin1String("odsfDealerNbr"))
            own = odsfDealerNbr;
        else if (name == QLatin1String("dblcbSaleType"))
            own = dblcbSaleType;
        // A name that matches none of the three dialog controls leaves own null and is passed on
        // as a page control.
        if (own) {
            own->setEnabled(enabled);
            PaintEnabled(own, enabled);
        } else {
            pageControls << name;
        }
    }
    if (!pageControls.isEmpty())
        m_form->SetControlsEnabled(pageControls, enabled);
}

// Clearing the validation label together with the new caption keeps the result shown for an
// earlier state from standing beside the present one.
void TfrmRegEntryDlg::ShowStatusCaption()
{
    lblStatus->setText(RegtStatusText(Text(QStringLiteral("Status"))));
    lblValidation->clear();
}

void TfrmRegEntryDlg::LoadMessageList()
{
    LoadEntryMessages(*lbMessages, RegtTable());
    // A message about an address the clerk cannot type into yet says how to open it.
    if (!m_messageJump || !m_parties)
        return;
    // The hint is added to the line's own text, so the line has to be matched to its control
    // before it is changed. Lines that match no control stay as they were loaded.
    for (int i = 0; i < lbMessages->count(); ++i) {
        QListWidgetItem* item = lbMessages->item(i);
        QString control;
        int page = -1;
        if (m_messageJump->FieldOfLine(item->text(), control, page))
            item->setText(item->text() + m_parties->AddressHint(control));
    }
}

// A box is ticked only when its field holds exactly A; an empty field or another letter unticks
// it. Signals are blocked so that loading a row does not run the handlers meant for the clerk's
// click, and boxes the window does not have are passed over.
void TfrmRegEntryDlg::LoadAddCheckBoxes()
{
    const std::pair<const char*, const char*> boxes[] = {
        {"cbAddOwner1", "Owner1Add"}, {"cbAddOwner2", "Owner2Add"}, {"cbAddLessee1", "Lessee1Add"}, {"cbAddLessee2", "Lessee2Add"}};
    for (const auto& [box, field] : boxes) {
        if (auto* check = m_form->As<QCheckBox>(QString::fromLatin1(box))) {
            const QSignalBlocker quiet(check);
            check->setChecked(Text(QString::fromLatin1(field)) == QLatin1String("A"));
        }
    }
}

// Asks the screen rules what a sale type means for the dealer number and the price caption. The
// rule is told whether a dealer number is already there and whether the row is only being browsed.
// The caption is set on every call, even when nothing is enabled.
void TfrmRegEntryDlg::ApplySaleType(const QString& saleType, bool enable)
{
    const TRegSaleTypeRule rule =
        TRegEntryScreenState::SaleType(saleType, enable, Browsing(), !Text(QStringLiteral("DealerSaleNbr")).isEmpty());
    if (rule.dealerNbrEnabled)
        SetControlsEnabled({QStringLiteral("odsfDealerNbr")}, *rule.dealerNbrEnabled);
    // The dealer number's control belongs to the dialog, not to a form page, so the status fields
    // are shown again after the field is emptied.
    if (rule.clearDealerNbr) {
        SetText(QStringLiteral("DealerSaleNbr"), QString());
        ShowStatusFields();
    }
    SetCaptionOf(QStringLiteral("lblSalesPrice"), rule.priceCaption);
}

// Takes the name of either a label or an entry control. A label gets the caption directly; for
// another control, the labels that have it as buddy get it. When neither is found, nothing
// changes.
void TfrmRegEntryDlg::SetCaptionOf(const QString& controlName, const QString& caption)
{
    if (auto* label = m_form->As<QLabel>(controlName)) {
        label->setText(caption);
        return;
    }
    QWidget* control = m_form->Widget(controlName);
    if (!control || !control->parentWidget())
        return;
    // The search covers everything below the parent, at any depth, and every label whose buddy is
    // this control is changed.
    for (QLabel* label : control->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == control)
            label->setText(caption);
}

// --- vehicle ----------------------------------------------------------------------------

void TfrmRegEntryDlg::ApplyVehicleCondition(const QString& condition)
{
    // One list serves the test for existing title data, the clearing and the enabling, so a field
    // added here takes part in all three.
    const QStringList titleFields = {QStringLiteral("VehPrvTitleSt"), QStringLiteral("TitleType"),
                                     QStringLiteral("Title1Brand"),   QStringLiteral("Title2Brand"),
                                     QStringLiteral("VehPrvTitleNbr"), QStringLiteral("TitleIssueDate")};
    const QString inquiry = QStringLiteral("btnVehVINInquiry");
    bool titleHistory = false;
    // One filled field is enough. With only Title1Brand set and the other five null, the result is
    // true. It is worked out before anything is cleared, since the rule must see the row as it
    // was.
    for (const QString& field : titleFields)
        titleHistory = titleHistory || !RegtTable().FieldByName(field)->IsNull();
    // An empty condition skips the VIN test and passes false, so the check digit counts only once
    // a condition is chosen.
    const TRegVehicleRule rule = TRegEntryScreenState::Vehicle(condition, titleHistory,
                                                               !condition.isEmpty() && VinCheckDigitValid(Text(QStringLiteral("VehVIN"))));
    // Clearing changes the row, so it happens only if the row can be put into edit. The fields'
    // enabling below does not depend on that.
    if (rule.clearTitleFields && EnsureEdit())
        for (const QString& field : titleFields)
            ClearFieldValue(field);
    if (rule.titleFieldsEnabled)
        SetControlsEnabled(ControlsOfFields(titleFields), *rule.titleFieldsEnabled);
    SetControlsEnabled({inquiry}, rule.inquiryEnabled);
}

// --- plate ------------------------------------------------------------------------------

void TfrmRegEntryDlg::ApplyTransTypeToPlate(bool filter)
{
    // The plate type table is opened on first need, because the filter and the combo fill work on
    // its rows.
    if (dmPELLOXTbls && !dmPELLOXTbls->InvTypeTbl()->Active())
        dmPELLOXTbls->InvTypeTbl()->Open();
    const TRegPlateRule rule = TRegEntryScreenState::Plate(Text(QStringLiteral("TransType")));
    // A caller that only wants the location and number rules passes false and spares the refill of
    // the list. Even with true, the rule for the transaction type has the last word.
    if (filter && rule.filterPlateTypes)
        FilterPlateTypes();
    SetControlsEnabled({QStringLiteral("dblcbLocation")}, rule.locationEnabled);
    // A new issue takes its plate from stock: its number is not typed.
    m_form->SetControlReadOnly(QStringLiteral("odsfPlateNo"), rule.plateNoReadOnly);
}

void TfrmRegEntryDlg::ShowRow()
{
    m_form->ShowRow();
}

// Picks one flag column by transaction type and keeps the plate types it admits. A new issue uses
// KELBIssue and a transfer with reassignment KELBReassign; every other type, an empty one
// included, falls back to KELBTransfer.
void TfrmRegEntryDlg::FilterPlateTypes()
{
    if (!dmPELLOXTbls)
        return;
    db::Query& types = *dmPELLOXTbls->InvTypeTbl();
    const QString transType = Text(QStringLiteral("TransType"));
    QString flag = QStringLiteral("KELBTransfer");
    if (transType == RegtTransType::NewIssue)
        flag = QStringLiteral("KELBIssue");
    else if (transType == RegtTransType::TransferReassign)
        flag = QStringLiteral("KELBReassign");
    FilterEntryPlateTypes(types, flag);
    // The plate-type list follows the filter.
    FillLookupCombo(QStringLiteral("dblcbPlateType"));
    // The combo's items have just been replaced, so the row's plate type is shown again against
    // the new list.
    m_form->ShowField(QStringLiteral("PlateTypeKELB"));
}

// The mode says how much goes. Mode 0 resets the location, the plate type and the number; mode 1
// keeps the location; mode 2 keeps the plate type as well. Another mode, or a row that cannot be
// edited, changes nothing.
void TfrmRegEntryDlg::ClearPlate(int mode)
{
    if (mode < 0 || mode > 2 || !EnsureEdit())
        return;
    if (mode == 0)
        SetPlateLocation(0);
    if (mode == 0 || mode == 1) {
        SetText(QStringLiteral("PlateType"), QString());
        SetText(QStringLiteral("PlateTypeKELB"), QString());
    }
    // The bookkeeping needs the number being given up, so this must come before PlateNo is emptied
    // below.
    m_plates->ClearPlate(Text(QStringLiteral("PlateNo")));
    // Another plate type (or transaction type, or location) is another choice: the clerk
    // hears again when it has no plate in stock.
    m_plates->PlateTypeChosen();
    SetText(QStringLiteral("PlateNo"), QString());
    SetText(QStringLiteral("PlateColor"), QString());
    // The two dates are treated differently: the issue date restarts at today, while the expiry
    // date is left empty.
    RegtTable().FieldByName(QStringLiteral("PlateIssDate"))->SetAsDate(Clock::Today());
    m_form->ShowField(QStringLiteral("PlateIssDate"));
    ClearFieldValue(QStringLiteral("PlateExpDate"));
    SetControlsEnabled({QStringLiteral("sbPlateChange")}, false);
}

// A location of 0 asks for the company's default from the settings. For company 12 the key is
// DefaultLoc12 in the APPLICATION section, and if it is not set, 0 itself is stored. The row must
// already be in edit, as ClearPlate makes sure, because no edit is started here.
void TfrmRegEntryDlg::SetPlateLocation(int location)
{
    if (location == 0)
        location = ConfigIniFile()
                       ->ReadValue(QStringLiteral("DefaultLoc%1").arg(ActiveCompanyId()), vkInteger, 0,
                                   QStringLiteral("APPLICATION"))
                       .toInt();
    RegtTable().FieldByName(QStringLiteral("PlateLocation"))->SetAsInteger(location);
    m_form->ShowField(QStringLiteral("PlateLocation"));
}

// Keeps the control number and plate the row has now as the starting point for later comparison,
// so it belongs after the row is read and before the clerk changes either.
void TfrmRegEntryDlg::RememberControlAndPlate()
{
    m_controlAtLoad = Text(QStringLiteral("Control"));
    osfControl->setText(m_controlAtLoad);
    m_plates->Load(Text(QStringLiteral("PlateNo")));
}

void TfrmRegEntryDlg::SetBirthDateEpoch()
{
    const int year = Clock::Today().year();
    // A birth date typed with two digits falls in the 100 years up to 15 years ago. Before
    // 2016 the registration's fields keep their designed epoch, a title's start at 1900.
    int epoch = year - 115;
    // With the clock in 2024 the epoch is 2024 - 115 = 1909. In 2015 a title gets 1900, and a
    // registration returns before any control is touched.
    if (year < 2016) {
        if (!TitleOnly())
            return;
        epoch = 1900;
    }
    // A field may have several controls or none in a given window. Each one that is a date edit
    // gets the epoch, and the rest are passed over.
    for (const char* field : {"Owner1DOBCalc", "Owner2DOBCalc", "Lessee1DOBCalc", "Lessee2DOBCalc"})
        for (const QString& name : ControlsOfField(QString::fromLatin1(field)))
            if (auto* date = m_form->As<TDateMaskEdit>(name))
                date->SetEpoch(epoch);
}

// --- routines of the field handlers -----------------------------------------------------

QString TfrmRegEntryDlg::PartyTypeValue(const QString& comboName, const QString& fieldName) const
{
    QWidget* ownerPage = m_form->Page(kOwnerPage);
    // A window without the owner page counts as not having it active; the null test also keeps a
    // missing page from matching an empty tab widget.
    const bool ownerActive = ownerPage && pgcRegiEnt->currentWidget() == ownerPage;
    // The leading colons reach the free function of the same name, which the member would
    // otherwise hide. It receives both the combo's value and the row, and the active flag helps it
    // choose.
    return ::PartyTypeValue(ownerActive, m_form->Value(comboName), RegtTable(), fieldName);
}

void TfrmRegEntryDlg::ApplyLesseePageRule()
{
    // A window without a Lessee page has no lessee section to show, hide or clear.
    if (m_form->PageIndex(QStringLiteral("tsLesseeSheet")) < 0)
        return;
    const QString owner1 = PartyTypeValue(QStringLiteral("dblcbOwner1Type"), QStringLiteral("Owner1Type"));
    // The rule is given whether the lessee section is empty, so that data still standing there can
    // lead to clearing and not just to hiding.
    switch (LesseePageRule(owner1, m_parties->LesseeSectionEmpty())) {
    case TLesseePageAction::Show:
        m_parties->SetLesseeTabVisible(true);
        break;
    case TLesseePageAction::Hide:
        m_parties->SetLesseeTabVisible(false);
        break;
    case TLesseePageAction::ClearLesseesAndHide:
        if (EnsureEdit()) {
            m_parties->ClearLessees();
            // The cleared lessees are posted at once if the row really changed. Posting ends the
            // edit, so an Incomplete row, which is meant to stay open, is put back into edit
            // below.
            if (RegtTable().Modified())
                RegtTable().Post();
            if (Text(QStringLiteral("Status")) == RegtStatus::Incomplete)
                EnsureEdit();
        }
        m_parties->SetLesseeTabVisible(false);
        break;
    }
}

// The row, the force flag and the window's own enabled state decide which controls are touched;
// enabled only says what they are set to. A refresh passes true when a first lienholder is named.
void TfrmRegEntryDlg::EnableLien2(bool enabled, bool force)
{
    SetControlsEnabled(Lien2ControlsToSet(RegtTable(), force, isEnabled()), enabled);
}

void TfrmRegEntryDlg::LoadRequiredDocTypes()
{
    if (RegEntryHooks().loadDocTypes)
        RegEntryHooks().loadDocTypes(RequiredDocTypes(RegtTable()));
}

// Tries the page's candidate controls in order and focuses the first that exists and is enabled.
// If none qualifies, the focus stays where it is.
void TfrmRegEntryDlg::FocusFirstControl()
{
    // The tab's caption is the key to the candidates, so its shortcut mark is removed first: a tab
    // text of &Owner is looked up as Owner. Renaming a tab therefore affects this lookup.
    const QString caption = pgcRegiEnt->tabText(pgcRegiEnt->currentIndex()).remove(QLatin1Char('&'));
    for (const QString& name : FirstControlsOfPage(caption, m_family)) {
        QWidget* control = m_form->Widget(name);
        if (control && control->isEnabled()) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Applies the rules that follow from leaving a combo, chosen by the control's object name. Only
// two combos have such rules here; for others it does nothing.
void TfrmRegEntryDlg::CBExit(QWidget* sender)
{
    if (!sender || !RegtTable().Active())
        return;
    const QString name = sender->objectName();
    if (name == QLatin1String("dblcbTaxExCode")) {
        ApplyComboExit(TRegEntryScreenState::TaxExemptionExit(m_form->Value(name), Editing()));
    } else if (name == QLatin1String("dblcbVehRegtType")) {
        ApplyComboExit(TRegEntryScreenState::VehicleTypeExit(Text(QStringLiteral("Status")), Text(QStringLiteral("VehType")),
                                                             Editing()));
        // The body list depends on the vehicle type, so it is filtered, refilled and shown again
        // in that order. A body table that is not open is left alone.
        if (dmPELLOXTbls && dmPELLOXTbls->VehBodyTbl()->Active()) {
            ApplyBodyFilterForVehType(*dmPELLOXTbls->VehBodyTbl(), Text(QStringLiteral("VehType")));
            FillLookupCombo(QStringLiteral("dblcbVehBody"));
            m_form->ShowField(QStringLiteral("VehBody"));
        }
    }
}

// The row is changed first, then the affected fields are shown from it, then the controls are
// enabled, so the screen never shows the values from before the rule.
void TfrmRegEntryDlg::ApplyComboExit(const TRegComboExit& exit)
{
    ApplyComboExitToRow(RegtTable(), exit);
    for (const QString& field : exit.shownFields)
        m_form->ShowField(field);
    SetControlsEnabled(exit.controls, exit.enabled);
}

void TfrmRegEntryDlg::CBEnter(QWidget* sender)
{
    // The combo state is told of the entry even without a sender or an open row, because the later
    // key press, close-up and exit are judged against it.
    m_combo.Enter();
    const QString name = sender ? sender->objectName() : QString();
    if (RegtTable().Active() && name == QLatin1String("dblcbVehType"))
        m_rememberedComboValue = Text(QStringLiteral("VehNewUsed"));
    else if (RegtTable().Active() && name == QLatin1String("dblcbTaxExCode"))
        m_rememberedComboValue = Text(QStringLiteral("TaxExemptCode"));
}

void TfrmRegEntryDlg::CBKeyPress(TEntryEventArgs& e)
{
    // The combo state decides whether this key ends the entry. Only then do the exit rules run and
    // the focus move on, as with CBCloseUp.
    if (m_combo.KeyPress(e))
        CBExitAndMoveOn(e.sender);
}

void TfrmRegEntryDlg::CBCloseUp(QWidget* sender)
{
    if (m_combo.CloseUp())
        CBExitAndMoveOn(sender);
}

void TfrmRegEntryDlg::CBExitAndMoveOn(QWidget* sender)
{
    // The exit rules may enable or disable controls, so they run before the move; the next control
    // is then chosen from the new state.
    CBExit(sender);
    if (m_combo.ExitDone())
        m_form->MoveToNextControl();
}

void TfrmRegEntryDlg::btnGVWToRVWClick()
{
    if (Browsing())
        return;
    // The click can come while the gross weight is still only typed. Committing it first makes the
    // copy take the new figure: with 26000 typed over 24000, 26000 is copied.
    m_form->CommitControl(QStringLiteral("odsfVehGW"));
    SetText(QStringLiteral("RegisteredWeight"), Text(QStringLiteral("VehGrossWeight")));
}

// Returns true only when the Enter was used to move on; false leaves the event to its normal
// handling.
bool TfrmRegEntryDlg::FormKeyPress(QObject* watched, QEvent* event)
{
    // Enter in a field moves to the next control; buttons keep it (it presses them) and
    // a combo box that handles Enter itself turns this off while it has the focus.
    if (!m_combo.KeyPreview() || !IsEnterToMoveOn(watched, event))
        return false;
    m_form->MoveToNextControl();
    return true;
}

// --- the handlers the page definition names ---------------------------------------------

void TfrmRegEntryDlg::RegisterHandlers()
{
    // The helpers get a function that returns the row, not a pointer kept from now, so each use
    // asks the dialog for its current table.
    m_parties = std::make_unique<TRegEntryParties>(
        *m_form, [this] { return &RegtTable(); },
        [this] { return Addresses(); });
    m_parties->loadAddCheckBoxes = [this] { LoadAddCheckBoxes(); };
    m_parties->updateAddressWithOwner1 = !TitleOnly();
    m_parties->addOwnerWithOwner1 = !SalvageTitle();
    m_parties->RegisterHandlers();
    // The VIN fields' handlers; the form owns the object.
    (new TRegEntryVin(*m_form, [this] { return &RegtTable(); }))->RegisterHandlers();
    m_lookups = std::make_unique<TRegEntryLookups>(*m_form);
    m_lookups->RegisterHandlers();
    // This callback uses m_lookups, so it is connected once that object exists.
    m_parties->zipLookup = [this](const QString& zipControl) { m_lookups->ZipExit(zipControl); };
    m_messageJump = new TRegEntryMessageJump(
        *m_form, lbMessages, [this] { return &RegtTable(); },
        [this] { return PartyTypeValue(QStringLiteral("dblcbOwner1Type"), QStringLiteral("Owner1Type")); });
    m_messageJump->RegisterHandlers();
    // The four party type combos; the form owns the object.
    (new TRegEntryPartyTypes(*m_form, *m_parties, [this] { return &RegtTable(); },
                             [this] { return PartyTypeValue(QStringLiteral("dblcbOwner1Type"), QStringLiteral("Owner1Type")); },
                             [this](bool on) { m_combo.SetKeyPreview(on); }))
        ->RegisterHandlers();
    // The plate, the other field rules, the pick lists and the inquiries; the dialog owns
    // them.
    (new TRegEntryPlate(*this))->RegisterHandlers();
    (new TRegEntryFields(*this))->RegisterHandlers();
    (new TRegEntryPicks(*this))->RegisterHandlers();
    (new TRegEntryInquiries(*this))->RegisterHandlers();

    TEntryForm& form = *m_form;
    // Wraps a handler so that it runs inside Guarded. The handler is captured by copy, as the
    // wrapper outlives this call, while the event arguments stay a reference so that flags set by
    // the handler get back to the form.
    auto guarded = [this](std::function<void(TEntryEventArgs&)> handler) {
        return [this, handler](TEntryEventArgs& e) { Guarded([&] { handler(e); }); };
    };
    form.SetHandler(QStringLiteral("CBExit"), guarded([this](TEntryEventArgs& e) { CBExitAndMoveOn(e.sender); }));
    form.SetHandler(QStringLiteral("CBEnter"), guarded([this](TEntryEventArgs& e) { CBEnter(e.sender); }));
    form.SetHandler(QStringLiteral("CBDropDown"), [this](TEntryEventArgs&) { m_combo.DropDown(); });
    form.SetHandler(QStringLiteral("CBKeyPress"), guarded([this](TEntryEventArgs& e) { CBKeyPress(e); }));
    form.SetHandler(QStringLiteral("CBTblCloseUp"), guarded([this](TEntryEventArgs& e) { CBCloseUp(e.sender); }));
    form.SetHandler(QStringLiteral("CBCloseUp"), guarded([this](TEntryEventArgs& e) { CBCloseUp(e.sender); }));
    // An empty year passes, 15 is refused and 2015 is accepted; nothing is checked here beyond the
    // length.
    form.SetHandler(QStringLiteral("odsfVehYearUserValidation"), [](TEntryEventArgs& e) {
        // A year has its four digits.
        if (!e.text.isEmpty() && e.text.size() < 4)
            e.errorCode = -32759;
    });
    // Pressing C, in either case, puts today's date into the field and commits it, so the row has
    // it without waiting for the field to be left. Other keys return early and remain unhandled.
    form.SetHandler(QStringLiteral("odpfDateFieldHotKeyPress"), guarded([this](TEntryEventArgs& e) {
        if (e.key != QLatin1Char('c') && e.key != QLatin1Char('C'))
            return;
        if (auto* date = qobject_cast<TDateMaskEdit*>(e.sender)) {
            date->SetDate(Clock::Today());
            m_form->CommitControl(e.name);
        }
        e.handled = true;
    }));
    // The button stays off until a later screen refresh decides on it again.
    form.SetHandler(QStringLiteral("xmitDisable"), [this](TEntryEventArgs&) { btnTransmit->setEnabled(false); });
    form.SetHandler(QStringLiteral("odnfPlateTradeInAmtChange"), guarded([this](TEntryEventArgs&) {
                        ClearTradeInVerification(RegtTable().FieldByName(QStringLiteral("CompanyId"))->AsInteger(),
                                                 Text(QStringLiteral("Control")));
                    }));
    form.SetHandler(QStringLiteral("btnGVWToRVWClick"), guarded([this](TEntryEventArgs&) { btnGVWToRVWClick(); }));
    form.SetHandler(QStringLiteral("dblcbOdomCodeChange"), guarded([this](TEntryEventArgs& e) {
                        auto* combo = qobject_cast<QComboBox*>(e.sender);
                        if (!combo || !combo->currentText().isEmpty())
                            return;
                        if (EnsureEdit())
                            SetText(QStringLiteral("OwnerZip"), QString());
                    }));
    form.SetHandler(QStringLiteral("pnlCheatEnter"), [](TEntryEventArgs& e) {
        // The trap lets the first Tab through once, then leaves the tab order.
        if (!e.sender)
            return;
        e.sender->setFocusPolicy(Qt::NoFocus);
        // The focus chain is a ring, so the walk ends when it comes back to the panel. Widgets
        // inside the panel are skipped, otherwise the focus could land in the trap itself.
        for (QWidget* w = e.sender->nextInFocusChain(); w && w != e.sender; w = w->nextInFocusChain()) {
            if (TakesTabFocus(w) && !e.sender->isAncestorOf(w)) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    });
    // These names need no action, so they share an empty handler.
    for (const char* quiet : {"dblcbSaleTypeEnter", "odsfOwnerCityExit", "odsfLesseeCityExit", "cbxOwnerCountyExit",
                              "cbxLesseeCountyExit"})
        form.SetHandler(QString::fromLatin1(quiet), [](TEntryEventArgs&) {});
}
