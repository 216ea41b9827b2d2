#pragma once
// The look-ups and checks of the registration entry dialog's contact fields: the zip
// code of each address panel fills the panel's city and state from the zip code table,
// the owners' e-mail addresses are checked on leaving, and the owner 1 phone and owner 2
// SSN fields refuse keys once they are full.
//
//   TRegEntryLookups lookups(form);
//   lookups.RegisterHandlers();                  // the zip exits, ValidateEmailAddress,
//                                                // PhoneKeyPress
//   parties.zipLookup = [&](const QString& zip) { lookups.ZipExit(zip); };
//
// Zip controls, their city and state controls, and whether an unknown zip is reported
// ("Zip code not found", information): every panel reports it except the owner mailing
// panel, which stays silent. A zip that is not found leaves city and state as they were.
// The look-up fills the controls only; leaving the panel stores the address entry.

#include <QString>

class TEntryForm;

class TRegEntryLookups {
public:
    explicit TRegEntryLookups(TEntryForm& form);

    // Registers with the form: dblcbOwnerZipExit, dblcbDwellZipExit, dblcbOwnGarZipExit,
    // dblcbLesseeResZipExit, dblcbLesseeMailZipExit, dblcbLesseeGarZipExit,
    // dblcbLien1ZipExit, dblcbLien2ZipExit, dblcbSellerZipExit, dblcbLesseeZipExit,
    // ValidateEmailAddress, PhoneKeyPress.
    void RegisterHandlers();

    // The zip look-up of a zip control (e.g. "dblcbDwellZip"): an empty zip does nothing;
    // a known one fills the panel's city choices, city and state. True when found. Does
    // nothing (false) without the reference tables module or for an unknown control.
    bool ZipExit(const QString& zipControlName);
    // The look-up behind it, on any panel of a form: a known zip (not empty) fills the
    // city control's choices and the city and state controls. True when found; false
    // (the controls as they were) for an empty or unknown zip or without the reference
    // tables module.
    static bool FillCityAndState(TEntryForm& form, const QString& zip, const QString& cityControl,
                                 const QString& stateControl);

    // Letters, digits, "-", "_", "." and one "@" (not first); after it exactly one dot,
    // and the address does not end with a dot.
    static bool IsValidEmailAddress(const QString& address);

private:
    TEntryForm& m_form;
};
