/*
 * Carries out the list's commands on one transaction at a time. Locate reads the row into m_row,
 * EditRow takes its record lock, and the command then posts its changes. LockCurrentRegt,
 * RenewalMode and RenewalPresets take no key, so they depend on a Locate made before them. The
 * number of selected rows is cached with the company and change stamp it was counted under:
 * RecountSelection decides whether it still holds, and SelCount counts again when it does not.
 * Deleting also reaches the inventory and the message table, all inside one database transaction.
 */
#include "list/TRegistrationsSelService.h"

#include "TRegtRow.h"
#include "TdmPELLOXInv.h"
#include "TdmPELLOXRegt.h"
#include "Validation.h"
#include "crypto/TEncTable.h"

#include "db/DataSet.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "records/RegtCodes.h"
#include "records/RegtTransTypes.h"
#include "ui/ChildForms.h"
#include "ui/MessageBoxes.h"

#include <QWidget>

#include <optional>

namespace {

const QString RegistrationEntryOpen =
    QStringLiteral("The registration entry is open.\rPlease close the entry and continue.");
const QString RenewalEntryOpen = QStringLiteral("The renewal/dup title/reinstatement/reg cancellation entry is open.\r"
                                                "Please close the entry and continue.");

QString TextOf(const db::DataSet& data, QLatin1StringView column)
{
    return data.FieldByName(column)->AsString();
}

// The inventory item states and the history action of an item given back.
const QString ItemReserved = QStringLiteral("R");
const QString ItemAvailable = QStringLiteral("A");
const QString ItemReturned = QStringLiteral("T");

} // namespace

const QString TRegistrationsSelService::RegEntryDlg = RegtEntryDialog::Registration;
const QString TRegistrationsSelService::RenEntryDlg = RegtEntryDialog::Renewal;
const QString TRegistrationsSelService::RegTitleEntryDlg = RegtEntryDialog::TitleOnly;
const QString TRegistrationsSelService::SagTitleEntryDlg = RegtEntryDialog::SalvageTitle;

const QStringList& TRegistrationsSelService::EntryDialogs()
{
    // The order matters to OpenEntryDialog, which returns the first of these it finds open; with
    // two dialogs open, the earlier one here is reported.
    static const QStringList dialogs = {RegEntryDlg, RenEntryDlg, RegTitleEntryDlg, SagTitleEntryDlg};
    return dialogs;
}

TRegistrationsSelService::TRegistrationsSelService(std::shared_ptr<db::Database> data) : m_data(std::move(data)) {}

// Defined here because the header only declares TRegtRow, and the unique_ptr needs the complete
// type to destroy it.
TRegistrationsSelService::~TRegistrationsSelService() = default;

void TRegistrationsSelService::RecountSelection(int companyId)
{
    // One difference is enough to drop the count: with 12 rows counted for company 3, a call for
    // company 4 clears it even if no row was written in between.
    if (m_selCounted && companyId == m_selCompany && m_selStamp == m_data->ChangeStamp())
        return;
    m_selCompany = companyId;
    m_selCounted = false;
}

// Counts for the company last given to RecountSelection, or for company 0 before its first call. A
// known count is returned without looking at the stamp, so rows written elsewhere show up only
// after the next RecountSelection.
int TRegistrationsSelService::SelCount()
{
    if (m_selCounted)
        return m_selCount;
    // The stamp before the count: a write that comes between makes it differ next time.
    m_selStamp = m_data->ChangeStamp();
    // In SQL a NULL Status compared with <> gives NULL, which would leave the row out of the
    // count; COALESCE turns it into a blank that can be compared. The parameters below are bound
    // by position, in the order of the question marks.
    db::Query count(m_data, QStringLiteral("SELECT COUNT(*) AS SelCount FROM MAREGT "
                                           "WHERE Selected = ? AND COALESCE(Status, '') <> ? AND CompanyID = ?"));
    count.SetParam(0, true);
    count.SetParam(1, QString(RegtStatus::Complete));
    count.SetParam(2, m_selCompany);
    count.Open();
    m_selCount = count.FieldByName(QStringLiteral("SelCount"))->AsInteger();
    count.Close();
    m_selCounted = true;
    return m_selCount;
}

bool TRegistrationsSelService::Locate(const TRegtKey& key)
{
    if (key.control.isEmpty())
        return false;
    // The entry windows and the imports store rows on cursors of their own: what this
    // command reads must be what they stored. The row is read by its key, alone.
    if (!m_row) {
        // OnKey has already read the row when it returns, so Found can answer without a second
        // read. Later calls keep this cursor and only read another key into it.
        m_row = TRegtRow::OnKey(m_data, key.companyId, key.control);
        return m_row->Found();
    }
    return m_row->ReadKey(key.companyId, key.control);
}

db::DataSet& TRegistrationsSelService::Regt()
{
    // Made on a key without a control number, so that a caller gets a dataset to refer to even
    // before the first Locate.
    if (!m_row)
        m_row = TRegtRow::OnKey(m_data, 0, QString());
    return m_row->Table();
}

// On true the row is left in edit state and the caller must post it. Only a held record lock
// becomes false; every other database error goes on to the caller.
bool TRegistrationsSelService::EditRow(bool showMessages)
{
    try {
        Regt().Edit();
        return true;
    } catch (const EDatabaseError& error) {
        if (error.ErrorCode() != EDatabaseError::RecordLocked)
            throw;
        if (showMessages)
            TellRowHeld(error);
        return false;
    }
}

void TRegistrationsSelService::TellRowHeld(const std::exception& error)
{
    // Held here: the clerk has it open in an entry dialog.
    const QString open = OpenEntryDialog();
    // The database's own text is shown only when no entry dialog is open here to explain the lock.
    if (!open.isEmpty())
        ShowMessageOk(open == RenEntryDlg ? RenewalEntryOpen : RegistrationEntryOpen, mtConfirmation);
    else
        ShowMessageOk(QString::fromUtf8(error.what()), mtError);
}

// --- the entry dialogs -------------------------------------------------------------------

bool TRegistrationsSelService::EntryDialogBusy(const QString& transType)
{
    // The test looks for the opposite side: a renewal type searches for the registration entry,
    // any other type for the renewal entry. The message then names the dialog that is open, not
    // the one being asked for.
    const bool renewalSide = ConflictsWithRegistrationEntry(TransTypeOf(transType));
    if (!ChildForms().FindChildForm(renewalSide ? RegEntryDlg : RenEntryDlg))
        return false;
    ShowMessageOk(renewalSide ? RegistrationEntryOpen : RenewalEntryOpen, mtConfirmation);
    return true;
}

QString TRegistrationsSelService::OpenEntryDialog()
{
    for (const QString& dialog : EntryDialogs())
        if (ChildForms().FindChildForm(dialog))
            return dialog;
    return QString();
}

bool TRegistrationsSelService::RefuseWhileEntryOpen()
{
    const QString open = OpenEntryDialog();
    return !open.isEmpty() && RefuseWhileDialogOpen(open);
}

bool TRegistrationsSelService::RefuseWhileDialogOpen(const QString& dialog)
{
    if (!ChildForms().FindChildForm(dialog))
        return false;
    ShowMessageOk(dialog == RenEntryDlg ? RenewalEntryOpen : RegistrationEntryOpen, mtConfirmation);
    return true;
}

bool TRegistrationsSelService::EntryDialogOnRow(const TRegtKey& key, const QString& transType)
{
    // A dialog that is not open gives a null pointer, and dynamic_cast passes null through, so a
    // closed dialog and a window without IEntryRowWindow both end in false below.
    const auto* window = dynamic_cast<const IEntryRowWindow*>(ChildForms().FindChildForm(EntryDialogFor(transType)));
    if (!window)
        return false;
    const TEntryRowKey row = window->EntryRow();
    return row.companyId == key.companyId && row.control == key.control;
}

// --- selecting ---------------------------------------------------------------------------

bool TRegistrationsSelService::SelectForTransmit(const TRegtKey& key, bool showMessages)
{
    if (!Locate(key))
        return false;
    db::DataSet& regt = Regt();
    // The status decides first: a complete or held transaction is never validated here.
    const QString status = TextOf(regt, RegtColumn::Status);
    if (status == RegtStatus::Complete || status == RegtStatus::Hold) {
        if (showMessages)
            ShowMessageOk(status == RegtStatus::Complete
                              ? QStringLiteral("Unable to select a complete registration for transmission.")
                              : QStringLiteral("Unable to select a registration on hold for transmission."),
                          mtError);
        return false;
    }
    // A row already marked as validated is not checked again. Otherwise the row must be in edit
    // state first, because the result of the validation is stored with it by the Post.
    if (!regt.FieldByName(RegtColumn::Validated)->AsBoolean()) {
        if (!EditRow(showMessages))
            return false;
        ValidateRegtRecord(regt, m_row->Addresses());
        regt.Post();
    }
    // Read from the row again, since the validation above may have changed it. A row that still
    // fails is stored with its result but not selected, and true sends the caller to open it.
    if (!regt.FieldByName(RegtColumn::Validated)->AsBoolean())
        return true;
    // The count has to be known before the flag is written. Counted afterwards it would already
    // include this row, and the increment would add it a second time.
    SelCount();
    if (SetSelected(true, showMessages))
        ++m_selCount;
    return false;
}

void TRegistrationsSelService::Deselect(const TRegtKey& key, bool showMessages)
{
    // Unlike selecting, this makes no check of the status, so a complete or held transaction can
    // be deselected too.
    if (!Locate(key))
        return;
    SelCount();
    if (SetSelected(false, showMessages))
        --m_selCount;
}

bool TRegistrationsSelService::SetSelected(bool selected, bool showMessages)
{
    // When the lock is refused nothing is written, and false tells the callers to leave m_selCount
    // as it is.
    if (!EditRow(showMessages))
        return false;
    Regt().FieldByName(RegtColumn::Selected)->SetAsBoolean(selected);
    Regt().Post();
    return true;
}

bool TRegistrationsSelService::Validate(const TRegtKey& key)
{
    // A row whose lock is held also gives false, after the clerk has been told.
    if (!Locate(key) || !EditRow(true))
        return false;
    ValidateRegtRecord(Regt(), m_row->Addresses());
    Regt().Post();
    return true;
}

// --- opening -----------------------------------------------------------------------------

QString TRegistrationsSelService::ConflictCheckFor(const QString& transType)
{
    return TransTypeOf(transType).conflictGroup;
}

QString TRegistrationsSelService::EntryDialogFor(const QString& transType)
{
    return TransTypeOf(transType).dialog;
}

TEntryMark TRegistrationsSelService::EntryMarkFor(const QString& transType)
{
    return EntryMarkOf(TransTypeOf(transType), false);
}

bool TRegistrationsSelService::LockCurrentRegt()
{
    try {
        Regt().Edit();
        // The row stays in edit state, holding its lock, until the caller posts or cancels;
        // FindAndLock cancels as soon as it has read the status.
        return true;
    } catch (const EDatabaseError&) {
        // This handler must stand before the one for std::exception, which is a base of
        // EDatabaseError and would otherwise catch the error first.
        ShowMessageOk(QStringLiteral("This registration is being edited by another workstation.\r"
                                     "Opening in read-only mode."),
                      mtConfirmation);
        Regt().Cancel();
        return false;
    } catch (const std::exception& e) {
        ShowMessageOk(QString::fromUtf8(e.what()), mtError);
        return false;
    }
}

std::optional<TEntryRowKey> TRegistrationsSelService::FindAndLock(const TRegtKey& key)
{
    if (!Locate(key))
        return std::nullopt;
    // Edit starts as false, so a row that could not be locked is still returned and opens for
    // reading only. Nothing is returned only when the row was not found.
    TEntryRowKey row{key.companyId, key.control, false};
    if (LockCurrentRegt()) {
        // Only an incomplete transaction is edited; the dialog takes the lock on its own row.
        row.edit = TextOf(Regt(), RegtColumn::Status) == RegtStatus::Incomplete;
        Regt().Cancel();
    }
    return row;
}

// --- renewals ----------------------------------------------------------------------------

QString TRegistrationsSelService::RenewalControlNumber(const QString& control)
{
    // Control holds at most 8 characters.
    constexpr int ControlWidth = 8;
    const QChar renewalMark(QLatin1Char('R'));
    if (control.isEmpty())
        return control;
    // With fewer than 8 characters there is room for the mark: "1234567" becomes "R1234567".
    if (control.size() < ControlWidth)
        return renewalMark + control;
    // A full number gives up its first character: "12345678" becomes "R2345678". Renewing that one
    // in turn reaches the next case and gives "RR345678".
    if (control.at(0) != renewalMark)
        return renewalMark + control.mid(1);
    if (control.at(1) != renewalMark)
        return QString(2, renewalMark) + control.mid(2);
    ShowMessageOk(QStringLiteral("This record cannot be renewed using the control number from the original transaction."),
                  mtWarning);
    return control;
}

int TRegistrationsSelService::RenewalMode() const
{
    // Checks m_row itself because Regt() may create the cursor, which a const method cannot do.
    if (!m_row || !m_row->Found())
        return 0;
    const db::DataSet& regt = m_row->Table();
    // A complete transaction of another kind than a renewal is renewed as an earlier
    // transaction.
    return TextOf(regt, RegtColumn::Status) == RegtStatus::Complete
                   && TextOf(regt, RegtColumn::TransType) != RegtTransType::Renewal
               ? 1
               : 0;
}

TRenewalPresets TRegistrationsSelService::RenewalPresets() const
{
    TRenewalPresets presets;
    if (!m_row || !m_row->Found())
        return presets;
    const db::DataSet& regt = m_row->Table();
    auto text = [&regt](const char* column) { return regt.FieldByName(QLatin1StringView(column))->AsString(); };
    // This can show the warning of RenewalControlNumber, in which case the preset is the original
    // number unchanged.
    presets.control = RenewalControlNumber(TextOf(regt, RegtColumn::Control));
    // A number of fewer than four characters is taken whole; "ABC1234567" gives "4567".
    presets.vinLastFour = text("VehVIN").right(4);
    presets.plateNo = TextOf(regt, RegtColumn::PlateNo);
    presets.plateTypeKelb = text("PlateTypeKELB");
    presets.plateColor = text("PlateColor");
    presets.insCoCode = text("InsCoCode");
    presets.insCoName = text("InsCoName");
    presets.owner1LastName = text("Owner1LastName");
    return presets;
}

// --- deleting ----------------------------------------------------------------------------

void TRegistrationsSelService::ReleaseInventoryItem(const QString& serial, const QString& control, int locationId,
                                                    QStringList& problems)
{
    // A transaction without a plate or decal number has nothing to give back, and without the
    // inventory module there is no stock to return it to.
    if (serial.isEmpty() || !dmPELLOXInv)
        return;
    TInvStock& stock = dmPELLOXInv->Stock();
    const std::optional<TInvItem> item = stock.ItemBySerial(serial);
    // Only an item reserved for this very transaction goes back to stock.
    if (!item || item->stat != ItemReserved || item->controlId != control)
        return;
    const QString clerk = TdmPELLOXInv::Clerk();
    // The item was copied before the return, so its stat still holds the reserved state here and
    // in the counter move below, whatever ReturnItem stores.
    stock.AppendHistory(item->detailId, ItemReturned, item->stat, ItemAvailable, locationId, clerk);
    // The counters move only when the item was really returned; trouble with them is collected in
    // problems for the caller to show.
    if (stock.ReturnItem(item->detailId))
        dmPELLOXInv->MoveItemCounters(*item, item->stat, ItemAvailable, clerk, problems);
}

TRegistrationsSelService::TDeleteResult TRegistrationsSelService::DeleteRegistration(const TRegtKey& key,
                                                                                     const QString& listedStatus)
{
    if (listedStatus != RegtStatus::Incomplete) {
        ShowMessageOk(QStringLiteral("A registration must be incomplete before it can be deleted."), mtError);
        return TDeleteResult::NotIncomplete;
    }
    // Any answer other than Yes leaves before the row is read or locked.
    if (ConfirmDestructive(QStringLiteral("About to delete registration ") + key.control
                             + QStringLiteral(". OK to Continue?"))
        != mrYes)
        return TDeleteResult::Declined;
    if (!Locate(key))
        return TDeleteResult::NotFound;
    db::DataSet& regt = Regt();
    QStringList problems;
    try {
        // The stock, the messages and the row go together or not at all.
        std::unique_ptr<TInvStock::MomentScope> moment;
        // Declared before the transaction so that it is destroyed after it: the database job has
        // ended, committed or not, before the moment scope closes.
        if (dmPELLOXInv)
            moment = std::make_unique<TInvStock::MomentScope>(dmPELLOXInv->Stock());
        db::Transaction job(*m_data);
        const int location = regt.FieldByName(RegtColumn::PlateLocation)->AsInteger();
        // The plate and sticker numbers come from the row itself, so both items must be released
        // before the row is deleted.
        ReleaseInventoryItem(TextOf(regt, RegtColumn::PlateNo), key.control, location, problems);
        ReleaseInventoryItem(TextOf(regt, RegtColumn::StickerNo), key.control, location, problems);
        db::Table& messages = *dmPELLOXRegt->RegtMsgTbl();
        if (!messages.Active())
            messages.Open();
        // A transaction without a message row is no error; the step is simply passed over.
        if (messages.Locate(QStringLiteral("CompanyID;Control"), {key.companyId, key.control}))
            messages.Delete();
        // (The batch's host-message counter lives only while a batch runs.)
        regt.Delete();
        job.Commit();
    } catch (const EDatabaseError& error) {
        // Open in an entry dialog (or at another station): the stock, the messages and
        // the row stay as they were.
        if (error.ErrorCode() != EDatabaseError::RecordLocked)
            throw;
        TellRowHeld(error);
        // Leaving the try block has already ended the uncommitted job, so these refreshes bring
        // the open datasets back to what is stored.
        dmPELLOXRegt->RegtMsgTbl()->Refresh();
        regt.Refresh();
        if (dmPELLOXInv)
            dmPELLOXInv->RefreshStockDataSets();
        return TDeleteResult::Locked;
    }
    // Shown only once the job is committed, so no message box holds the transaction open. On the
    // locked path the collected problems are dropped along with the work they belong to.
    TdmPELLOXInv::ShowProblems(problems);
    if (dmPELLOXInv)
        dmPELLOXInv->RefreshStockDataSets();
    return TDeleteResult::Deleted;
}
