// The registration entry window's toolbar: Finish and Cancel with the plate settlement,
// the control-number change, Validate, Transmit, Template, New, Edit, eForms, Print,
// Help, and the page navigation.

#include "TfrmRegEntryDlg.h"

#include "InvPlateAssignment.h"
#include "RegEntryPreparation.h"
#include "RegTemplateSave.h"
#include "TInvStock.h"
#include "TPlateReservation.h"
#include "TRegtRow.h"
#include "TRegEntryParties.h"
#include "TTransRegt.h"
#include "TdmPELLOXInv.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegWizard.h"
#include "TfrmSaveTemplate.h"
#include "Validation.h"
#include "entryform/TEntryForm.h"

#include "components/TEntryController.h"
#include "crypto/TEncTable.h"
#include "data/TdmPELLOXTbls.h"
#include "db/DataSet.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "services/IInquiryServices.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"
#include "records/RegtCodes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

// --- Finish -----------------------------------------------------------------------------

void TfrmRegEntryDlg::btnSaveClick()
{
    SaveRegistration(true);
}

void TfrmRegEntryDlg::PrepareAndValidate()
{
    // What the clerk typed, the row made ready for the host, the addresses stored, then
    // the validation over the row and the addresses shown again as stored.
    m_form->CommitAll();
    CommitStatusFields();
    PrepareForHost(true);
    m_parties->StoreAddress(0);
    ValidateRegtRecord(RegtTable(), Addresses());
    m_parties->ShowAddress(0);
}

void TfrmRegEntryDlg::SaveRegistration(bool close)
{
    db::DataSet& row = RegtTable();
    if (row.Active()) {
        // 1. The exit and validation of the control being left run first.
        LeaveFocusedControl();
        if (Text(QStringLiteral("Status")) != RegtStatus::Complete && Editing()) {
            SaveRow(row);
            if (Text(QStringLiteral("Status")) != RegtStatus::Complete && !close)
                row.Edit();
            ShowRow();
        }
    }
    // 3. Finish closes the window.
    if (close) {
        m_finished = true;
        CloseWindow();
    }
}

void TfrmRegEntryDlg::SaveRow(db::DataSet& row)
{
    // The plate settlement, the messages of the validation and the row are saved together
    // or not at all; a failed save leaves the plates as they were held.
    const TPlateReservation before = *m_plates;
    try {
        std::unique_ptr<TInvStock::MomentScope> moment;
        if (dmPELLOXInv)
            moment = std::make_unique<TInvStock::MomentScope>(dmPELLOXInv->Stock());
        db::Transaction job(*dmPELLOXRegt->MARegt());
        m_plates->SettleOnFinish(Text(QStringLiteral("PlateNo")));
        PrepareAndValidate();
        row.Post();
        job.Commit();
    } catch (...) {
        *m_plates = before;
        if (dmPELLOXInv)
            dmPELLOXInv->RefreshStockDataSets();
        throw;
    }
}

void TfrmRegEntryDlg::ReturnPlateToStock(const QString& plate)
{
    m_plates->Return(plate);
}

QString TfrmRegEntryDlg::InventoryStatus(const QString& plate) const
{
    return m_plates->Status(plate);
}

void TfrmRegEntryDlg::PrepareForHost(bool withLesseeCount)
{
    auto checked = [this](const char* name) {
        auto* box = m_form->As<QCheckBox>(QString::fromLatin1(name));
        return box && box->isChecked();
    };
    TPartyAddMarks marks;
    marks.owner1 = checked("cbAddOwner1");
    marks.owner2 = checked("cbAddOwner2");
    marks.lessee1 = checked("cbAddLessee1");
    marks.lessee2 = checked("cbAddLessee2");
    TPartyTypes types;
    types.owner1 = PartyTypeValue(QStringLiteral("dblcbOwner1Type"), QStringLiteral("Owner1Type"));
    types.owner2 = PartyTypeValue(QStringLiteral("dblcbOwner2Type"), QStringLiteral("Owner2Type"));
    types.lessee1 = PartyTypeValue(QStringLiteral("dblcbLessee1Type"), QStringLiteral("Lessee1Type"));
    types.lessee2 = PartyTypeValue(QStringLiteral("dblcbLessee2Type"), QStringLiteral("Lessee2Type"));
    if (dmPELLOXTbls)
        PrepareRegtRecord(RegtTable(), *dmPELLOXTbls, MainCompanyDMVCode(), marks, types, withLesseeCount, m_family);
}

// --- Cancel -----------------------------------------------------------------------------

void TfrmRegEntryDlg::btnCancelClick()
{
    CancelRegistration(true);
}

void TfrmRegEntryDlg::CancelRegistration(bool close)
{
    db::DataSet& row = RegtTable();
    if (row.Active())
        CancelRow(row);
    // 5. Cancel closes the window; a new row that stays is named to the clerk.
    if (close) {
        if (m_newRow && row.Active())
            TellNewRowKept(row);
        m_cancelled = true;
        CloseWindow();
    }
}

void TfrmRegEntryDlg::CancelRow(db::DataSet& row)
{
    // 1. A plate taken in this dialog goes back.
    m_plates->ReturnTakenOnCancel(Text(QStringLiteral("PlateNo")));
    // 2. The row leaves edit state.
    if (Editing())
        row.Cancel();
    EntryController()->ClearError();
    // 3. A control-number change already posted is undone, and the plate's inventory
    // row follows the number back. The restored number is posted: left in edit state it
    // would be lost with the next cancel.
    if (Text(QStringLiteral("Control")) != m_controlAtLoad && !m_controlAtLoad.isEmpty()) {
        row.Edit();
        SetText(QStringLiteral("Control"), m_controlAtLoad);
        MovePlateToControl(m_controlAtLoad, Text(QStringLiteral("PlateNo")));
        row.Post();
    }
    // The row's plates returned to stock in this window are its own again.
    m_plates->RestoreReturned(Text(QStringLiteral("PlateNo")));
    // 4. A plate destroyed, missing or sold meanwhile is no longer this row's.
    const QString kept = Text(QStringLiteral("PlateNo"));
    const QString status = InventoryStatus(kept);
    if (!kept.isEmpty() &&
        (status == QLatin1String("D") || status == QLatin1String("M") || status == QLatin1String("S"))) {
        row.Edit();
        for (const char* field : {"PlateNo", "PlateType", "PlateTypeKELB"})
            SetText(QString::fromLatin1(field), QString());
        ClearFieldValue(QStringLiteral("PlateExpDate"));
        row.FieldByName(QStringLiteral("Validated"))->SetAsBoolean(false);
        row.Post();
    }
    ShowRow();
    osfControl->setText(Text(QStringLiteral("Control")));
}

void TfrmRegEntryDlg::MovePlateToControl(const QString& control, const QString& plate)
{
    if (plate.isEmpty() || !dmPELLOXInv || !dmPELLOXInv->LocateRegtItem(plate))
        return;
    db::Table& items = *dmPELLOXInv->InvDetailRegtTbl();
    items.Edit();
    items.FieldByName(QStringLiteral("IvControlID"))->SetAsString(control);
    items.Post();
}

// --- control number ---------------------------------------------------------------------

void TfrmRegEntryDlg::osfControlExit()
{
    const QString typed = osfControl->text();
    if (!RegtTable().Active())
        return;
    switch (CheckControlChange(typed, Text(QStringLiteral("Control")), CompanyField(QStringLiteral("Name1")))) {
    case TControlChange::Same:
        return;
    case TControlChange::Emptied:
        osfControl->setText(Text(QStringLiteral("Control")));
        return;
    case TControlChange::Taken:
        pgcRegiEnt->setCurrentIndex(HomePageIndex());
        osfControl->setFocus(Qt::OtherFocusReason);
        return;
    case TControlChange::Free:
        break;
    }
    if (!EnsureEdit())
        return;
    SetText(QStringLiteral("Control"), typed);
    // A renewal holds no plate of the inventory.
    if (m_family != TRegEntryFamily::Renewal)
        MovePlateToControl(typed, Text(QStringLiteral("PlateNo")));
}

// --- Validate and Transmit --------------------------------------------------------------

bool TfrmRegEntryDlg::NoFieldErrorPending()
{
    if (EntryController()->ErrorPending())
        return false;
    if (Text(QStringLiteral("Status")) == QLatin1String("A"))
        FocusFirstControl();
    return !EntryController()->ErrorPending();
}

bool TfrmRegEntryDlg::ReadyToValidate()
{
    return NoFieldErrorPending() && EnsureEdit();
}

bool TfrmRegEntryDlg::ReadyToTransmit()
{
    return NoFieldErrorPending();
}

void TfrmRegEntryDlg::PrepareForTransmit()
{
    CommitStatusFields();
    // The lessee count, the address store and the validation are not repeated: Transmit is
    // only enabled on a validated row.
    PrepareForHost(false);
}

void TfrmRegEntryDlg::TransmitRow(db::DataSet& row)
{
    TransmitRegistration(row);
}

void TfrmRegEntryDlg::btnValidateClick()
{
    if (!ReadyToValidate())
        return;
    db::DataSet& row = RegtTable();
    PrepareAndValidate();
    ShowRow();
    LoadMessageList();
    ShowStatusCaption();
    lblValidation->setText(ValidationOutcomeText(row, *lbMessages));
    btnTransmit->setEnabled(row.FieldByName(QStringLiteral("Validated"))->AsBoolean());
}

void TfrmRegEntryDlg::btnTransmitClick()
{
    if (!ReadyToTransmit())
        return;
    db::DataSet& row = RegtTable();
    HostExchangeGuard exchange;
    const int page = pgcRegiEnt->currentIndex();
    auto after = [this, &row, page] {
        ReopenInventoryRegistrationView();
        const bool complete = row.Active() && Text(QStringLiteral("Status")) == RegtStatus::Complete;
        if (row.Active() && !complete)
            EnsureEdit();
        // A completed row disables its fields: the focus is parked on the tool bar first,
        // or it would run through the page traps to the one field left enabled and turn
        // the page under the clerk.
        if (QWidget* focus = window()->focusWidget(); complete && focus && pnlMain->isAncestorOf(focus))
            ToolBar->setFocus(Qt::OtherFocusReason);
        RefreshScreenState();
        pgcRegiEnt->setCurrentIndex(page);
        RememberControlAndPlate();
    };
    try {
        if (!EnsureEdit())
            return;
        m_form->CommitAll();
        PrepareForTransmit();
        row.Post();
        TransmitRow(row);
    } catch (...) {
        after();
        throw;
    }
    after();
}

// --- Template, Print, New, eForms, Edit, Help -------------------------------------------

void TfrmRegEntryDlg::btnSaveTemplateClick()
{
    QString name;
    if (RegEntryHooks().askTemplateName) {
        if (!RegEntryHooks().askTemplateName(this, name))
            return;
    } else {
        TfrmSaveTemplate ask(this);
        if (ask.exec() != QDialog::Accepted)
            return;
        name = ask.TemplateName();
    }
    // The template takes what the clerk sees: the field being typed and the address
    // panels go into the row and the address set first.
    if (!Browsing()) {
        m_form->CommitAll();
        m_parties->StoreAddress(0);
    }
    SaveRegistrationAsTemplate(name, RegtTable(), Addresses());
}

void TfrmRegEntryDlg::btnPrintClick()
{
    if (RegEntryHooks().printSelect)
        RegEntryHooks().printSelect(this, Text(QStringLiteral("Control")).trimmed());
}

void TfrmRegEntryDlg::FamilyScreenState(bool)
{
}

void TfrmRegEntryDlg::FamilyEnabling(bool)
{
}

void TfrmRegEntryDlg::FamilyClose()
{
}

std::optional<TEntryRowKey> TfrmRegEntryDlg::RunNewWizard()
{
    TfrmRegWizard wizard(m_lastTemplateName, this);
    if (wizard.exec() != QDialog::Accepted)
        return std::nullopt;
    return wizard.NewRow();
}

void TfrmRegEntryDlg::btnNewClick()
{
    SaveRegistration(false);
    const std::optional<TEntryRowKey> key = RunNewWizard();
    if (!key)
        return;
    m_newRow = true;
    // The wizard stored its new row: the window goes there on its own cursor.
    m_row->MoveTo(key->companyId, key->control);
    EnsureEdit();
    RefreshScreenState();
    RememberControlAndPlate();
}

void TfrmRegEntryDlg::btnEFormsClick()
{
    // The registration's own control number, not a number still being typed.
    IInquiryServices& eForms = InquiryServices();
    const QString ticket = eForms.GetHostTicket(CompanyField(QStringLiteral("KELBCode")).trimmed(),
                                                QStringLiteral("EFORMS"));
    eForms.OpenEForm(ticket, Text(QStringLiteral("Control")));
}

void TfrmRegEntryDlg::btnEditClick()
{
    if (!EnsureEdit())
        return;
    db::DataSet& row = RegtTable();
    SetText(QStringLiteral("Status"), QStringLiteral("A"));
    SetText(QStringLiteral("LifetimeRegt"), QStringLiteral("N"));
    ClearFieldValue(QStringLiteral("ValidatedTransKey"));
    row.FieldByName(QStringLiteral("Validated"))->SetAsBoolean(false);
    m_form->ShowField(QStringLiteral("Validated"));
    RefreshScreenState();
}

void TfrmRegEntryDlg::btnHelpClick()
{
    if (!RegEntryHooks().showHelp)
        return;
    int context = DefaultHelpContext();
    if (QWidget* page = pgcRegiEnt->currentWidget()) {
        if (const TEntryPageDef* def = m_form->Definition().Page(page->objectName()))
            context = def->helpContext;
    }
    RegEntryHooks().showHelp(context);
}

// --- pages ------------------------------------------------------------------------------

namespace {

void TurnPage(QTabWidget& pages, int step)
{
    const int count = pages.count();
    if (count == 0)
        return;
    int index = pages.currentIndex();
    for (int i = 0; i < count; ++i) {
        index = (index + step + count) % count;
        if (pages.isTabVisible(index)) {
            pages.setCurrentIndex(index);
            return;
        }
    }
}

} // namespace

void TfrmRegEntryDlg::PriorPage()
{
    TurnPage(*pgcRegiEnt, -1);
}

void TfrmRegEntryDlg::NextPage()
{
    TurnPage(*pgcRegiEnt, 1);
}
