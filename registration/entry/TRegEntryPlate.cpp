#include "TRegEntryPlate.h"

#include "InvPlateAssignment.h"
#include "TPlateReservation.h"
#include "TdmPELLOXInv.h"
#include "TfrmInvCorrection.h"
#include "TfrmRegEntryDlg.h"
#include "entryform/TEntryForm.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "db/Table.h"
#include "records/RegtRowTests.h"
#include "ui/MessageBoxes.h"
#include "ui/PromptService.h"
#include "records/RegtCodes.h"
#include "records/RegtTransTypes.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

#include <utility>

namespace {

const QString kPlateNo = QStringLiteral("odsfPlateNo");
const QString kPlateChange = QStringLiteral("sbPlateChange");
const QString kPlateType = QStringLiteral("dblcbPlateType");
const QString kTransType = QStringLiteral("dblcbTransType");
const QString kLocation = QStringLiteral("dblcbLocation");

// ClearPlate's modes: 0 also clears the plate type and puts the default location back, 1
// also clears the plate type, 2 keeps both.
constexpr int kClearAll = 0;
constexpr int kClearWithType = 1;
constexpr int kClearKeepType = 2;

} // namespace

TRegEntryPlate::TRegEntryPlate(TfrmRegEntryDlg& dialog) : QObject(&dialog), m_dialog(dialog)
{
}

void TRegEntryPlate::RegisterHandlers()
{
    TEntryForm& form = m_dialog.Form();
    const auto bind = [&form](const char* name, std::function<void(TEntryEventArgs&)> handler) {
        form.SetHandler(QString::fromLatin1(name), std::move(handler));
    };
    bind("odsfPlateNoEnter", [this](TEntryEventArgs&) { odsfPlateNoEnter(); });
    bind("odsfPlateNoExit", [this](TEntryEventArgs&) { odsfPlateNoExit(); });
    bind("sbPlateChangeClick", [this](TEntryEventArgs&) { sbPlateChangeClick(); });
    bind("dblcbPlateTypeEnter", [this](TEntryEventArgs&) { dblcbPlateTypeEnter(); });
    bind("dblcbPlateTypeChange", [this](TEntryEventArgs&) { dblcbPlateTypeChange(); });
    bind("dblcbPlateTypeKeyPress", [this](TEntryEventArgs& e) { dblcbPlateTypeKeyPress(e); });
    bind("dblcbPlateTypeCloseUp", [this](TEntryEventArgs&) { dblcbPlateTypeCloseUp(); });
    bind("dblcbPlateTypeExit", [this](TEntryEventArgs&) { dblcbPlateTypeExit(); });
    bind("dblcbTransTypeEnter", [this](TEntryEventArgs&) { dblcbTransTypeEnter(); });
    bind("dblcbTransTypeChange", [this](TEntryEventArgs& e) { dblcbTransTypeChange(e.sender); });
    bind("dblcbTransTypeKeyPress", [this](TEntryEventArgs& e) { dblcbTransTypeKeyPress(e); });
    bind("dblcbTransTypeCloseUp", [this](TEntryEventArgs&) { dblcbTransTypeCloseUp(); });
    bind("dblcbTransTypeExit", [this](TEntryEventArgs&) { dblcbTransTypeExit(); });
    bind("dblcbLocationCloseUp", [this](TEntryEventArgs&) { dblcbLocationCloseUp(); });
    bind("dblcbLocationExit", [this](TEntryEventArgs&) { dblcbLocationExit(); });

    // The location combo has no entry handler of its own: its value is noted whenever it
    // takes the focus, so that a close-up can tell whether the clerk chose another one.
    if (QWidget* location = form.Widget(kLocation))
        location->installEventFilter(this);
}

bool TRegEntryPlate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == m_dialog.Form().Widget(kLocation)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            m_locationSeen = m_dialog.Form().Value(kLocation);
    }
    return false;
}

// --- inventory helpers ------------------------------------------------------------------

bool TRegEntryPlate::LocateItem(const QString& serial) const
{
    return m_dialog.Plates().Locate(serial);
}

QString TRegEntryPlate::ItemText(const char* column) const
{
    return dmPELLOXInv->InvDetailRegtTbl()->FieldByName(QString::fromLatin1(column))->AsString();
}

bool TRegEntryPlate::ReservedForThisRow(const QString& serial) const
{
    return m_dialog.Plates().ReservedFor(serial, m_dialog.Text(QStringLiteral("Control")));
}

void TRegEntryPlate::SetPlateNo(const QString& plate)
{
    if (m_dialog.Text(QStringLiteral("PlateNo")) == plate) {
        // The row already holds it; the field may still show something typed.
        m_dialog.Form().ShowField(QStringLiteral("PlateNo"));
        return;
    }
    if (m_dialog.EnsureEdit())
        m_dialog.SetText(QStringLiteral("PlateNo"), plate);
}

QString TRegEntryPlate::ReserveCurrentItem(const QString& previousHeld)
{
    TPlateReservation& plates = m_dialog.Plates();
    const QString answer = plates.ReserveCurrent(previousHeld, m_dialog.Text(QStringLiteral("Control")));
    // Refused (the inventory said why): the row names what is still held for it, so that
    // it never names a plate that is not its own.
    if (answer.isEmpty())
        SetPlateNo(plates.Held());
    return answer;
}

bool TRegEntryPlate::CompanyKeepsNoStock() const
{
    // CompL2 is a text column holding "True" or "False".
    const QString flag = m_dialog.CompanyField(QStringLiteral("CompL2")).trimmed().toUpper();
    return flag.startsWith(QLatin1Char('T')) || flag.startsWith(QLatin1Char('Y')) || flag == QLatin1String("1");
}

// --- plate number -----------------------------------------------------------------------

void TRegEntryPlate::odsfPlateNoEnter()
{
    m_dialog.SetControlsEnabled({kPlateChange}, false);
    db::DataSet& row = m_dialog.RegtTable();
    if (!row.Active()) {
        m_backFromPlateChange = false;
        return;
    }
    const bool newIssue = RegtTransType::IssuesPlate(m_dialog.Text(QStringLiteral("TransType")));
    auto* field = m_dialog.Form().As<QLineEdit>(kPlateNo);
    const bool empty = field ? field->text().isEmpty() : m_dialog.Text(QStringLiteral("PlateNo")).isEmpty();
    if (empty && !m_backFromPlateChange && newIssue && !CompanyKeepsNoStock()) {
        // The next plate of the type from the stock of the plate location.
        // Entering the field again finds the stock as empty as before: the clerk hears it
        // once per plate type chosen.
        QString serial;
        const QString type = m_dialog.Text(QStringLiteral("PlateTypeKELB"));
        int found = InvFindNextAvailable(row, type, serial, false);
        if (found == 0 && m_dialog.Plates().TellNoStock(type))
            found = InvFindNextAvailable(row, type, serial, true);
        if (found != 0 && LocateItem(serial) && m_dialog.EnsureEdit()) {
            const QString answer = ReserveCurrentItem(m_dialog.HeldPlate());
            if (!answer.isEmpty()) {
                SetPlateNo(answer);
                // Marked at once, not only when the field is left: Cancel pressed straight
                // away must give the plate back too.
                if (answer != m_dialog.PlateAtLoad())
                    m_dialog.SetPlateSwapped(true);
            }
        }
    }
    if (newIssue && !m_dialog.HeldPlate().isEmpty())
        m_dialog.SetControlsEnabled({kPlateChange}, true);
    m_backFromPlateChange = false;
}

void TRegEntryPlate::odsfPlateNoExit()
{
    db::DataSet& row = m_dialog.RegtTable();
    if (!row.Active() || IsNonStandardPlateType(row))
        return;
    const QString plate = m_dialog.Text(QStringLiteral("PlateNo"));
    const QString loaded = m_dialog.PlateAtLoad();
    const bool newIssue = RegtTransType::IssuesPlate(m_dialog.Text(QStringLiteral("TransType")));

    // 1. Emptied: a New Issue may give its held plate back.
    if (plate.isEmpty()) {
        if (newIssue && !m_dialog.HeldPlate().isEmpty() && OfferReturnHeldPlate(m_dialog.HeldPlate(), loaded))
            m_dialog.SetHeldPlate(QString());
        return;
    }

    // 2. No longer a New Issue: the stock plate it had when the window opened goes back,
    // but only while the inventory still holds it for this registration (it is returned
    // once, however often the field is left).
    if (!newIssue) {
        if (RegtTransType::IssuesPlate(m_dialog.TransTypeAtLoad()))
            m_dialog.Plates().ReturnStockPlateAtLoad(m_dialog.Text(QStringLiteral("Control")));
        return;
    }

    // 3. A New Issue's number must be a plate of the inventory.
    if (!LocateItem(plate)) {
        ShowMessageOk(QStringLiteral("License plate number does not exist in database"), mtError);
        m_dialog.FocusControlOnPage(kPlateNo);
        return;
    }
    const QString held = m_dialog.HeldPlate();
    if (plate != held) {
        const QString status = ItemText("IvStat");
        if (status == QLatin1String("A") || status == QLatin1String("R")) {
            OfferReturnHeldPlate(held, loaded);
        } else if (ItemText("IvControlID") == m_dialog.Text(QStringLiteral("Control"))) {
            // Issued, damaged ... for this very registration.
            ShowMessageOk(QStringLiteral("License plate ") + plate + QStringLiteral(" is not available"), mtError);
            m_dialog.FocusControlOnPage(kPlateNo);
        } else {
            OfferReturnHeldPlate(held, loaded);
        }
        // The inventory refuses what is neither available nor reserved for this row.
        ReserveCurrentItem(held);
    }
    if (m_dialog.HeldPlate() != loaded)
        m_dialog.SetPlateSwapped(true);
}

bool TRegEntryPlate::OfferReturnHeldPlate(const QString& heldPlate, const QString& loadedPlate)
{
    const QString plate = m_dialog.Text(QStringLiteral("PlateNo"));
    if (heldPlate.isEmpty() || heldPlate == plate)
        return false;
    const int answer = ShowMessageYesNo(QStringLiteral("Item ") + heldPlate
                                            + QStringLiteral(" has already been reserved for this registration\n\r"
                                                             " Return to inventory?"),
                                        mtConfirmation);
    if (answer == mrYes) {
        // The plate the row had when the window opened is settled by Finish and Cancel.
        if (LocateItem(heldPlate) && ItemText("IvSerial") != loadedPlate) {
            QString serial = heldPlate;
            InvReturnRegtItem(m_dialog.RegtTable(), serial);
        }
        LocateItem(plate);
        return true;
    }
    SetPlateNo(heldPlate);
    LocateItem(heldPlate);
    return false;
}

void TRegEntryPlate::sbPlateChangeClick()
{
    db::DataSet& row = m_dialog.RegtTable();
    if (!row.Active())
        return;
    auto* field = m_dialog.Form().As<QLineEdit>(kPlateNo);
    m_backFromPlateChange = true;
    QPointer<TfrmInvCorrection> correction = TfrmInvCorrection::CreateFor(
        &m_dialog, field, row, QStringLiteral("PlateTypeKELB"), QStringLiteral("PlateNo"));
    correction->exec();
    // The dialog deletes itself when closed; one still there is not needed any more.
    delete correction.data();

    m_dialog.Form().ShowField(QStringLiteral("PlateNo"));
    const QString previous = m_dialog.HeldPlate();
    const QString plate = m_dialog.Text(QStringLiteral("PlateNo"));
    m_dialog.SetHeldPlate(plate);
    if (plate != m_dialog.PlateAtLoad() && LocateItem(plate))
        ReserveCurrentItem(previous);
    // Marked at once: the focus may stay in the plate field, and Cancel pressed now must
    // give the plate taken here back.
    if (!m_dialog.HeldPlate().isEmpty() && m_dialog.HeldPlate() != m_dialog.PlateAtLoad())
        m_dialog.SetPlateSwapped(true);
    m_dialog.FocusControlOnPage(kPlateNo);
}

// --- plate type -------------------------------------------------------------------------

void TRegEntryPlate::dblcbPlateTypeEnter()
{
    m_dialog.SetEnterPressed(false);
    m_dialog.SetListDropped(false);
    m_plateTypeChanged = false;
    m_dialog.SetKeyPreview(false);
}

void TRegEntryPlate::dblcbPlateTypeChange()
{
    m_plateTypeChanged = true;
}

void TRegEntryPlate::dblcbPlateTypeKeyPress(TEntryEventArgs& e)
{
    if (e.key != QLatin1Char('\r'))
        return;
    e.handled = true;
    m_dialog.SetEnterPressed(true);
    if (!m_dialog.ListDropped())
        dblcbPlateTypeExit();
}

void TRegEntryPlate::dblcbPlateTypeCloseUp()
{
    m_dialog.SetListDropped(false);
    const bool changed = m_plateTypeChanged;
    m_plateTypeChanged = false;
    if (changed && m_dialog.RegtTable().Active()) {
        // A plate type makes a plate number possible; none leaves nothing to number.
        auto* combo = m_dialog.Form().As<QComboBox>(kPlateType);
        m_dialog.SetControlsEnabled({kPlateNo}, combo && !combo->currentText().isEmpty());
        m_dialog.ApplyTransTypeToPlate(false);
        m_dialog.ClearPlate(kClearKeepType);
    }
    if (m_dialog.EnterPressed())
        dblcbPlateTypeExit();
}

void TRegEntryPlate::dblcbPlateTypeExit()
{
    m_dialog.SetKeyPreview(true);
    if (m_plateTypeChanged && m_dialog.RegtTable().Active()) {
        m_plateTypeChanged = false;
        m_dialog.ApplyTransTypeToPlate(false);
        m_dialog.ClearPlate(kClearKeepType);
    }
    if (m_dialog.EnterPressed()) {
        m_dialog.SetEnterPressed(false);
        m_dialog.Form().MoveToNextControl();
    }
}

// --- transaction type -------------------------------------------------------------------

void TRegEntryPlate::dblcbTransTypeEnter()
{
    m_dialog.SetEnterPressed(false);
    m_dialog.SetListDropped(false);
    m_transTypeChanged = false;
    m_dialog.SetKeyPreview(false);
    m_dialog.RememberComboValue(m_dialog.Form().Value(kTransType));
}

void TRegEntryPlate::dblcbTransTypeChange(QWidget* sender)
{
    // Only the clerk's change counts, not the row being shown.
    if (sender && m_dialog.focusWidget() == sender)
        m_transTypeChanged = true;
}

void TRegEntryPlate::dblcbTransTypeKeyPress(TEntryEventArgs& e)
{
    if (e.key != QLatin1Char('\r'))
        return;
    e.handled = true;
    m_dialog.SetEnterPressed(true);
    if (!m_dialog.ListDropped())
        dblcbTransTypeExit();
}

void TRegEntryPlate::dblcbTransTypeCloseUp()
{
    m_dialog.SetListDropped(false);
    m_transTypeChanged = false;
    const QString value = m_dialog.Form().Value(kTransType);
    if (value != m_dialog.RememberedComboValue() && m_dialog.RegtTable().Active() && m_dialog.EnsureEdit()) {
        m_dialog.RememberComboValue(value);
        m_dialog.SetText(QStringLiteral("TransType"), value);
        // Also makes the plate number read-only for a New Issue (or none), editable else.
        m_dialog.ApplyTransTypeToPlate(true);
        m_dialog.ClearPlate(kClearAll);
    }
    if (m_dialog.EnterPressed())
        dblcbTransTypeExit();
}

void TRegEntryPlate::dblcbTransTypeExit()
{
    m_dialog.SetKeyPreview(true);
    db::DataSet& row = m_dialog.RegtTable();
    if (row.Active()) {
        auto* combo = m_dialog.Form().As<QComboBox>(kTransType);
        if (combo && combo->currentText().isEmpty() && !m_dialog.Text(QStringLiteral("TransType")).isEmpty()
            && m_dialog.EnsureEdit())
            m_dialog.SetText(QStringLiteral("TransType"), QString());
        if (m_transTypeChanged) {
            m_dialog.ApplyTransTypeToPlate(true);
            m_dialog.ClearPlate(kClearAll);
            m_transTypeChanged = false;
        }
    }
    if (m_dialog.EnterPressed()) {
        m_dialog.SetEnterPressed(false);
        m_dialog.Form().MoveToNextControl();
    }
}

// --- location ---------------------------------------------------------------------------

void TRegEntryPlate::dblcbLocationCloseUp()
{
    const QString value = m_dialog.Form().Value(kLocation);
    const bool changed = value != m_locationSeen;
    m_locationSeen = value;
    if (!changed || !m_dialog.RegtTable().Active())
        return;
    // Another location has other stock: the plate type and plate are chosen again.
    m_dialog.Form().ShowField(QStringLiteral("PlateLocation"));
    m_dialog.ApplyTransTypeToPlate(true);
    m_dialog.ClearPlate(kClearWithType);
}

void TRegEntryPlate::dblcbLocationExit()
{
    auto* combo = m_dialog.Form().As<QComboBox>(kLocation);
    if (combo && combo->currentText().isEmpty() && m_dialog.RegtTable().Active() && !m_dialog.Browsing())
        m_dialog.ClearPlate(kClearWithType);
}


