#pragma once
// The field rules of the registration entry dialog that fire while the clerk moves
// through the fields: the character filters, the vehicle condition and title exits, the
// odometer, gross weight and price checks, the dates, the tax exemption close-up, the
// "Add Owner"/"Add Lessee" boxes, the duplicate licence and the lien code checks.
//
//   (new TRegEntryFields(dialog))->RegisterHandlers();   // the dialog owns it
//
// The value rules themselves live in RegEntryFieldChecks.h; this class hands them the
// controls' values, reports refusals through the entry controller (the handler's error
// code; the field keeps the focus) and, after a refusing answer to an exit check, shows
// the reset value and sends the focus back to the field on its page.
//
// Character filters: a refused key is swallowed with a beep.
//   names (NameKeyPress)       upper case; refuses ! @ # $ % ^ ( ) [ ] { } " ; : < > , . ? ` ~ _ + = |
//   addresses (AddressKeyPress) upper case; the name set except # and %
//   codes (ControlKeyPress)    case kept; refuses ! @ # $ % ^ & * ( ) [ ] { } ' " ; : < > , . ? ` ~ - _ + = | /,
//                              the backslash and the space; the two e-mail fields let - . _ and @ through
//   odometer                   refuses the space

#include <QChar>
#include <QObject>
#include <QString>

class TfrmRegEntryDlg;
struct TEntryEventArgs;

class TRegEntryFields : public QObject {
    Q_OBJECT
public:
    // Lives as long as the dialog (its parent).
    explicit TRegEntryFields(TfrmRegEntryDlg& dialog);

    // Binds the handlers with the dialog's form.
    void RegisterHandlers();

    // The name fields' key rule, for every handler that filters a name as the name fields
    // do (the lienholder combos): whether the key is refused, and the key as typed (upper
    // case).
    static bool NameKeyRefused(QChar key);
    static QChar NameKey(QChar key);
    // The whole rule on a key press: a refused key is swallowed with a beep, any other
    // one is upper-cased.
    static void NameKeyPress(TEntryEventArgs& e);

    static bool AddressKeyRefused(QChar key);
    // emailField: the key goes into one of the two e-mail fields.
    static bool ControlKeyRefused(QChar key, bool emailField);

    // The handlers.
    static void AddressKeyPress(TEntryEventArgs& e);
    void ControlKeyPress(TEntryEventArgs& e);
    void odpfVehOdomKeyPress(TEntryEventArgs& e);
    void odpfVehOdomExit();
    // The two date checks, shared with the other entry dialogs: a date later than today
    // (purchase and insurance dates), and a filled-in issue date other than today.
    static void DateNotInFuture(TEntryEventArgs& e);
    static void odpfIssDateUserValidation(TEntryEventArgs& e);
    void odsfVehGWUserValidation(TEntryEventArgs& e);
    void odsfVehGWExit();
    void odnfVehPriceExit();
    void dblcbVehTypeCloseUp(TEntryEventArgs& e);
    void dblcbVehTypeExit();
    void ApplyShownVehicleCondition();
    void dblcbTaxExCodeCloseUp(TEntryEventArgs& e);
    // The four "Add Owner"/"Add Lessee" boxes; field is the party's add column.
    void AddCheckBoxClick(TEntryEventArgs& e, const QString& field);
    void odsfOwnerDLUserValidation(TEntryEventArgs& e);
    void odsfLienCodeUserValidation(TEntryEventArgs& e);

private:
    // Swallows a refused key with a beep.
    static void Refuse(TEntryEventArgs& e);

    TfrmRegEntryDlg& m_dialog;
};
