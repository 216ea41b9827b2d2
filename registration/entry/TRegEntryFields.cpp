/*
 * Gives the controls of the registration entry dialog their reactions to keys, validation, exits,
 * list closings and clicks. RegisterHandlers ties each routine to a handler name on the form,
 * which then calls it with a TEntryEventArgs. Key filters answer through that object by marking
 * the key handled or replacing it, validations by setting its errorCode. Exit routines run a check
 * on the row instead and, when it fails, show the field again and take the focus back. Flags such
 * as the pressed Enter key, the remembered combo value and the running licence check are kept in
 * the dialog, so several handlers share them.
 */
#include "TRegEntryFields.h"

#include "RegEntryFieldChecks.h"
#include "TRegEntryParties.h"
#include "TfrmRegEntryDlg.h"
#include "entryform/TEntryForm.h"

#include "db/DataSet.h"
#include "services/IVinServices.h"
#include "services/Services.h"
#include "ui/PromptService.h"

#include <QCheckBox>
#include <QDate>
#include <QHash>

#include <exception>

namespace {

// The entry fields' own error codes (their texts: ValidationFieldErrors).
constexpr int kFutureDateCode = 32768;
// Zero must stay unused as a code: the weight and licence validations read errorCode 0 as "no
// error so far".
constexpr int kDuplicateLicenceCode = 32771;
constexpr int kIssueDateCode = 32774;
constexpr int kGrossWeightRangeCode = 32870;
constexpr int kTrailerGrossWeightCode = 32871;
constexpr int kLienCodeCode = 32968;

// Apostrophe, hyphen, ampersand and space are not listed, so O'NEIL-SMITH can be typed.
const QString kNameRefused = QStringLiteral("!@#$%^()[]{}\";:<>,.?`~_+=|");
// The name list without # and %, so that "12 ELM ST #4" goes through.
const QString kAddressRefused = QStringLiteral("!@$^()[]{}\";:<>,.?`~_+=|");
// The strictest list: beyond the name list it refuses space, apostrophe, hyphen, ampersand,
// asterisk and both slashes. Letters and digits pass.
const QString kControlRefused = QStringLiteral("!@#$%^&*()[]{}'\";:<>,.?`~-_+=|/\\ ");
// Exceptions to kControlRefused for the e-mail fields; a plus sign or a space is refused there
// too.
const QString kEmailAllowed = QStringLiteral("-._@");

// A date as a date field hands it to its validation ("MM/dd/yyyy"); invalid for an empty
// or unfinished date, which is not checked.
QDate DateOf(const QString& text)
{
    // The format wants two-digit months and days and a four-digit year, so "3/5/2024" gives an
    // invalid date, as does the impossible "02/30/2024".
    return QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy"));
}

// The price the decoder gives for the VIN; 0 when it gives none or cannot decode it.
int DecodedPrice(const QString& vin)
{
    IVinServices& decoder = VinServices();
    if (!decoder.DecodeVin(vin))
        return 0;
    bool ok = false;
    const double price = decoder.GetVinValue(QStringLiteral("Price")).trimmed().toDouble(&ok);
    // The cast drops the cents: "18250.75" gives 18250. Text that is not a plain number, such as
    // "18,250", fails the conversion and gives 0.
    return ok ? int(price) : 0;
}

// The partner of a licence field: the two owners' fields, and the two lessees'.
QString LicencePartner(const QString& control)
{
    // Each pair is entered both ways, so whichever of the two fields is edited finds the other. A
    // control not listed gives an empty name, which the licence validation takes as nothing to
    // compare.
    static const QHash<QString, QString> partners = {
        {QStringLiteral("odsfOwner1DL"), QStringLiteral("odsfOwner2DL")},
        {QStringLiteral("odsfOwner2DL"), QStringLiteral("odsfOwner1DL")},
        {QStringLiteral("odsfLessee1DL"), QStringLiteral("odsfLessee2DL")},
        {QStringLiteral("odsfLessee2DL"), QStringLiteral("odsfLessee1DL")},
    };
    return partners.value(control);
}

} // namespace

// The dialog becomes the QObject parent and so deletes this object; m_dialog is only a reference
// back to it.
TRegEntryFields::TRegEntryFields(TfrmRegEntryDlg& dialog) : QObject(&dialog), m_dialog(dialog)
{
}

// Most handlers capture this object, so it has to live as long as the form can call them. The
// names are plain strings that must match those the form uses for its events.
void TRegEntryFields::RegisterHandlers()
{
    TEntryForm& form = m_dialog.Form();
    const auto bind = [&form](const char* name, TEntryForm::Handler handler) {
        form.SetHandler(QString::fromLatin1(name), std::move(handler));
    };

    // Character filters.
    bind("NameKeyPress", [](TEntryEventArgs& e) { NameKeyPress(e); });
    bind("AddressKeyPress", &TRegEntryFields::AddressKeyPress);
    bind("ControlKeyPress", [this](TEntryEventArgs& e) { ControlKeyPress(e); });
    bind("odpfVehOdomKeyPress", [this](TEntryEventArgs& e) { odpfVehOdomKeyPress(e); });

    // Vehicle.
    bind("odpfVehOdomExit", [this](TEntryEventArgs&) { odpfVehOdomExit(); });
    bind("odpfVehPurchaseDateUserValidation", &TRegEntryFields::DateNotInFuture);
    bind("odsfVehGWUserValidation", [this](TEntryEventArgs& e) { odsfVehGWUserValidation(e); });
    bind("odsfVehGWExit", [this](TEntryEventArgs&) { odsfVehGWExit(); });
    bind("odnfVehPriceExit", [this](TEntryEventArgs&) { odnfVehPriceExit(); });
    bind("dblcbVehTypeCloseUp", [this](TEntryEventArgs& e) { dblcbVehTypeCloseUp(e); });
    bind("dblcbVehTypeExit", [this](TEntryEventArgs&) { dblcbVehTypeExit(); });
    bind("dblcbPrevTitleStExit", [this](TEntryEventArgs&) { ApplyShownVehicleCondition(); });
    bind("odsfPrevTitleExit", [this](TEntryEventArgs&) { ApplyShownVehicleCondition(); });

    // Plate and fees.
    bind("odpfIssDateUserValidation", &TRegEntryFields::odpfIssDateUserValidation);
    bind("dblcbTaxExCodeCloseUp", [this](TEntryEventArgs& e) { dblcbTaxExCodeCloseUp(e); });

    // Parties, liens and insurance.
    bind("cbAddOwner1Click", [this](TEntryEventArgs& e) { AddCheckBoxClick(e, QStringLiteral("Owner1Add")); });
    bind("cbAddOwner2Click", [this](TEntryEventArgs& e) { AddCheckBoxClick(e, QStringLiteral("Owner2Add")); });
    bind("cbAddLessee1Click", [this](TEntryEventArgs& e) { AddCheckBoxClick(e, QStringLiteral("Lessee1Add")); });
    bind("cbAddLessee2Click", [this](TEntryEventArgs& e) { AddCheckBoxClick(e, QStringLiteral("Lessee2Add")); });
    bind("odsfOwnerDLUserValidation", [this](TEntryEventArgs& e) { odsfOwnerDLUserValidation(e); });
    bind("odsfLienCodeUserValidation", [this](TEntryEventArgs& e) { odsfLienCodeUserValidation(e); });
    bind("odpfInsEffDateUserValidation", &TRegEntryFields::DateNotInFuture);
    bind("odpfInsExpDateUserValidation", &TRegEntryFields::DateNotInFuture);

    // Events these fields have but nothing to do on.
    for (const char* quiet : {"odnfPlateTradeInAmtExit", "odpfExpDateEnter", "dbcblienverifiedClick", "odpfInsEffDateExit",
                              "dblcbOwner2TypeChange"})
        bind(quiet, [](TEntryEventArgs&) {});
}

// --- character filters ------------------------------------------------------------------

void TRegEntryFields::Refuse(TEntryEventArgs& e)
{
    e.handled = true;
    Prompts().Beep();
}

bool TRegEntryFields::NameKeyRefused(QChar key)
{
    return kNameRefused.contains(key);
}

QChar TRegEntryFields::NameKey(QChar key)
{
    return key.toUpper();
}

void TRegEntryFields::NameKeyPress(TEntryEventArgs& e)
{
    // Only an accepted key is turned into upper case; a refused one keeps its value and is just
    // marked handled.
    if (NameKeyRefused(e.key))
        Refuse(e);
    else
        e.key = NameKey(e.key);
}

bool TRegEntryFields::AddressKeyRefused(QChar key)
{
    return kAddressRefused.contains(key);
}

bool TRegEntryFields::ControlKeyRefused(QChar key, bool emailField)
{
    // Must come before the general list, which contains all four of the allowed e-mail characters
    // and would refuse them.
    if (emailField && kEmailAllowed.contains(key))
        return false;
    return kControlRefused.contains(key);
}

void TRegEntryFields::AddressKeyPress(TEntryEventArgs& e)
{
    if (AddressKeyRefused(e.key))
        Refuse(e);
    else
        e.key = e.key.toUpper();
}

void TRegEntryFields::ControlKeyPress(TEntryEventArgs& e)
{
    // The control's name decides about the exceptions. Unlike the name and address filters, this
    // one leaves the case of a letter as typed.
    const bool email = e.name == QLatin1String("odsfOwner1Email") || e.name == QLatin1String("odsfOwner2Email");
    if (ControlKeyRefused(e.key, email))
        Refuse(e);
}

void TRegEntryFields::odpfVehOdomKeyPress(TEntryEventArgs& e)
{
    if (e.key == QLatin1Char(' '))
        Refuse(e);
}

// --- vehicle ----------------------------------------------------------------------------

void TRegEntryFields::odpfVehOdomExit()
{
    // The odometer question must never stop the clerk: any failure lets the value pass.
    try {
        db::DataSet& row = m_dialog.RegtTable();
        // An empty odometer raises no question, so the clerk can leave the field blank.
        if (!row.Active() || m_dialog.Form().Value(QStringLiteral("odpfVehOdom")).isEmpty())
            return;
        // The check works on the row, not on the control, so the column is shown again before the
        // focus goes back.
        if (!CheckOdometer(row)) {
            m_dialog.Form().ShowField(QStringLiteral("VehOdometer"));
            m_dialog.FocusControlOnPage(QStringLiteral("odpfVehOdom"));
        }
    } catch (const std::exception&) {
    }
}

void TRegEntryFields::DateNotInFuture(TEntryEventArgs& e)
{
    // An empty text from the check means the date passes, and errorCode then keeps what it had.
    // The text itself is not passed on, only the code.
    if (!FutureDateError(DateOf(e.text)).isEmpty())
        e.errorCode = kFutureDateCode;
}

void TRegEntryFields::odpfIssDateUserValidation(TEntryEventArgs& e)
{
    if (!IssueDateError(DateOf(e.text)).isEmpty())
        e.errorCode = kIssueDateCode;
}

void TRegEntryFields::odsfVehGWUserValidation(TEntryEventArgs& e)
{
    // An error found earlier keeps its own code.
    if (e.errorCode != 0)
        return;
    const TEntryForm& form = m_dialog.Form();
    // Both weight fields test the gross weight.
    const QString weight = form.Value(QStringLiteral("odsfVehGW"));
    if (weight.isEmpty())
        return;
    const QString error = GrossWeightRangeError(weight, form.Value(QStringLiteral("dblcbVehBody")),
                                                form.Value(QStringLiteral("dblcbVehRegtType")));
    if (error.isEmpty())
        return;
    // The check answers with a text, and comparing it with TrailerGrossWeightText is what
    // separates the two codes: that text gives 32871, any other 32870. Check and constant must
    // therefore keep the same wording.
    e.errorCode = error == QLatin1String(TrailerGrossWeightText) ? kTrailerGrossWeightCode : kGrossWeightRangeCode;
}

void TRegEntryFields::odsfVehGWExit()
{
    db::DataSet& row = m_dialog.RegtTable();
    if (!row.Active())
        return;
    const TEntryForm& form = m_dialog.Form();
    // Weight and registration type are read from the controls, so the check sees what is on
    // screen, while the row goes along as the record being tested.
    if (!CheckGrossWeightLimit(row, form.Value(QStringLiteral("odsfVehGW")), form.Value(QStringLiteral("dblcbVehRegtType")))) {
        m_dialog.Form().ShowField(QStringLiteral("VehGrossWeight"));
        m_dialog.FocusControlOnPage(QStringLiteral("odsfVehGW"));
    }
}

void TRegEntryFields::odnfVehPriceExit()
{
    db::DataSet& row = m_dialog.RegtTable();
    if (!row.Active())
        return;
    // The decoder is handed over as a function, so the VIN is decoded only if the check asks for a
    // price.
    if (!CheckVehiclePrice(row, DecodedPrice)) {
        m_dialog.Form().ShowField(QStringLiteral("VehSalesPrice"));
        m_dialog.FocusControlOnPage(QStringLiteral("odnfVehPrice"));
    }
}

void TRegEntryFields::dblcbVehTypeCloseUp(TEntryEventArgs& e)
{
    m_dialog.SetListDropped(false);
    const QString condition = m_dialog.Form().Value(QStringLiteral("dblcbVehType"));
    // Closing the list on the value it had before changes nothing; the exit handler, by contrast,
    // applies the condition each time.
    if (condition != m_dialog.RememberedComboValue())
        m_dialog.ApplyVehicleCondition(condition);
    if (m_dialog.EnterPressed())
        m_dialog.CBExitAndMoveOn(e.sender);
}

void TRegEntryFields::dblcbVehTypeExit()
{
    m_dialog.SetKeyPreview(true);
    ApplyShownVehicleCondition();
    if (m_dialog.EnterPressed()) {
        // Cleared before the move: moving on can set off another control's exit, which would find
        // the flag still set and skip a further control.
        m_dialog.SetEnterPressed(false);
        m_dialog.Form().MoveToNextControl();
    }
}

// Also bound to the exits of the previous title's state and number, so the condition is applied
// anew after either may have changed, with the vehicle type as it stands.
void TRegEntryFields::ApplyShownVehicleCondition()
{
    m_dialog.ApplyVehicleCondition(m_dialog.Form().Value(QStringLiteral("dblcbVehType")));
}

// --- plate and fees ---------------------------------------------------------------------

void TRegEntryFields::dblcbTaxExCodeCloseUp(TEntryEventArgs& e)
{
    m_dialog.SetListDropped(false);
    const QString code = m_dialog.Form().Value(QStringLiteral("dblcbTaxExCode"));
    // Only a change to "L" counts; choosing "L" again, or any other code, leaves owner and lessee
    // page alone.
    if (code != m_dialog.RememberedComboValue() && code == QLatin1String("L")) {
        // A lease: the owner is the leasing company unless the clerk named another type.
        if (m_dialog.Text(QStringLiteral("Owner1Type")).isEmpty() && m_dialog.EnsureEdit())
            m_dialog.SetText(QStringLiteral("Owner1Type"), QStringLiteral("L"));
        m_dialog.ApplyLesseePageRule();
    }
    if (m_dialog.EnterPressed())
        m_dialog.CBExitAndMoveOn(e.sender);
}

// --- parties and liens ------------------------------------------------------------------

void TRegEntryFields::AddCheckBoxClick(TEntryEventArgs& e, const QString& field)
{
    auto* box = qobject_cast<QCheckBox*>(e.sender);
    // Clicks are ignored until Qt has created the dialog's window, so setting a box during
    // construction does not write to the row. A browsing row is not written either.
    if (!box || !m_dialog.testAttribute(Qt::WA_WState_Created) || m_dialog.Browsing())
        return;
    QString value;
    // An unmarked box stores empty text, except Lessee2Add, which gets a single blank; a test of
    // that column for "not marked" has to allow for it.
    if (box->isChecked())
        value = QStringLiteral("A");
    else if (field == QLatin1String("Lessee2Add"))
        value = QStringLiteral(" ");
    m_dialog.RegtTable().FieldByName(field)->SetAsString(value);
    // Only the first owner and first lessee have addresses to enable or disable; for the second
    // ones the stored mark is all.
    if (field == QLatin1String("Owner1Add"))
        m_dialog.Parties().EnableOwnerAddresses();
    else if (field == QLatin1String("Lessee1Add"))
        m_dialog.Parties().EnableLesseeAddresses();
}

void TRegEntryFields::odsfOwnerDLUserValidation(TEntryEventArgs& e)
{
    // The busy flag stops a second run from starting inside the first, for instance when the
    // partner field is validated in turn.
    if (e.errorCode != 0 || m_dialog.LicenceCheckBusy() || e.text.isEmpty())
        return;
    const QString partner = LicencePartner(e.name);
    if (partner.isEmpty())
        return;
    m_dialog.SetLicenceCheckBusy(true);
    // The destructor clears the flag on every way out, also when the comparison throws; a flag
    // left set would switch off all later licence checks.
    struct Release {
        TfrmRegEntryDlg& dialog;
        ~Release() { dialog.SetLicenceCheckBusy(false); }
    } release{m_dialog};
    // The new text is compared with what the partner's control shows now, so leaving odsfOwner1DL
    // tests it against odsfOwner2DL even if neither has been saved.
    if (!DuplicateLicenceError(e.text, m_dialog.Form().Value(partner)).isEmpty())
        e.errorCode = kDuplicateLicenceCode;
}

void TRegEntryFields::odsfLienCodeUserValidation(TEntryEventArgs& e)
{
    // No earlier code is looked at here: a bad lien code replaces it, whereas the weight and
    // licence validations give way.
    if (!LienCodeError(e.text).isEmpty())
        e.errorCode = kLienCodeCode;
}
