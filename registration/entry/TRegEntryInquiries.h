#pragma once
// The inquiries of the registration entry dialog and the save of its Documents page:
//
// - the vehicle inquiry by the row's VIN ("Inquiry" beside the VIN), whose answer fills
//   the vehicle and title fields;
// - the inquiry of a trade-in VIN (the two trade-ins' "Inquiry" buttons), whose answer
//   fills the trade-in's make, model and year;
// - the driver's licence and FID name searches of owners and lessees ("DL Search", "FID
//   Search"), whose chosen answer fills the party's name, keys and addresses;
// - the imaging frame's Save, after which an uploaded validated registration is marked
//   lifetime.
//
// A VIN inquiry goes through the inquiry services (InquiryServices()) the way the clerk
// would go through the inquiry screens: it creates an inquiry row for the VIN under a
// made-up control number (day of the month and time of day, "ddhhmmss", never twice
// in one program), transmits it
// and reads the answer left in VehicleInquiryAnswer and the answer row. The answer is
// used only when the inquiry went out and the answer is ready; the ready flag is cleared
// when the dialog is done with it, whatever happened. An error on the way ends the
// inquiry without a word; the row keeps what was written up to then.
//
//   auto* inquiries = new TRegEntryInquiries(dialog);   // the dialog owns it
//   inquiries->RegisterHandlers();

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class TfrmRegEntryDlg;

class TRegEntryInquiries : public QObject {
    Q_OBJECT
public:
    // Lives as long as the dialog (its parent).
    explicit TRegEntryInquiries(TfrmRegEntryDlg& dialog);

    // Binds btnVehVINInquiryClick, btnVINInqClick, btnVINInq2Click,
    // btnOwner1DLSearchClick, btnOwner2DLSearchClick, btnLessee1DLSearchClick,
    // btnLessee2DLSearchClick, btnOwner1FIDSearchClick, btnLessee1FIDSearchClick and
    // frameDocImagingbbSaveImagesClick.
    void RegisterHandlers();

    // --- vehicle inquiry ---
    void btnVehVINInquiryClick();  // TVehInq(the row's VehVIN, 0)
    // The vehicle inquiry. A mode other than 0, or a VIN that fails the check, does
    // nothing. An answer row with Status "1" shows "No Records Found"; Status "0" puts the
    // row into edit state (not posted) and writes the answer into the vehicle and title
    // fields, Lien1EntityKey and Owner2LastName (the owner's name without the licence
    // number); any other status, or no answer row, changes nothing.
    void TVehInq(const QString& vin, int mode);
    // What another family's window adds to an applied answer (Status "0"), given the
    // answer row's columns: before the vehicle values are written and after them.
    std::function<void(const QHash<QString, QString>& answer)> beforeVehicleAnswer;
    std::function<void(const QHash<QString, QString>& answer)> afterVehicleAnswer;

    // --- trade-in inquiries ---
    void btnVINInqClick();   // trade-in 1: TradeInVIN into TradeInMake, TradeInBody, TradeInYear
    void btnVINInq2Click();  // trade-in 2: TradeIn2VIN into TradeIn2Make, TradeIn2Model, TradeIn2Year
    // The VIN of the control; empty or failing the check: "VIN is not completely valid".
    // After an answer the row is put into edit state (not posted) and the make field takes
    // the first value of the make, model and year text, the model field the second and
    // the year field the fifth.
    void TradeInVinInquiry(const QString& vinControl, const QString& makeField, const QString& modelField,
                           const QString& yearField);

    // --- name searches ---
    // One search button: the party ("O1", "O2", "L1", "L2") and whether it searches by
    // the SSN/FID (else by the DL number and its state).
    void NameSearch(const QString& partyCode, bool byFid);
    // Zeroes NameSearchRecord and fills the search: kind by the type's first letter ("F"
    // "F", "I" "D", "L" "L", else "C"), party code, type, value, the DL state in the
    // residence state and the flag "Y". An empty (trimmed) type or value warns "Owner
    // Type or DL/FID missing" / "Please correct" and answers false.
    static bool PrepareNameSearch(const QString& partyCode, const QString& partyType, const QString& dlState,
                                  const QString& value);
    // Runs the name search; a found answer is copied into the row by the record's party
    // code (edit state before, posted after) when the row has an address set. True when
    // an answer was copied.
    bool NameInquiry();

    // --- Documents page ---
    // The frame's save (RegEntryHooks().saveImages); then a validated row ("V") whose
    // documents were uploaded is put into edit state and LifetimeRegt becomes "Y".
    void frameDocImagingbbSaveImagesClick();

    // --- the small rules, open for the title and salvage dialogs ---
    // The made-up control number of an inquiry: day of the month and time, "ddhhmmss";
    // within one program a number is never handed out twice (one already given out in
    // the same second is followed by the next number up).
    static QString InquiryControlNumber();
    // The n-th value (from 1) of a "/"-separated answer text; empty when there is none.
    static QString AnswerValue(const QString& text, int n);
    // The owner's name of an answer's name and licence text ("name/licence"): the text
    // before the first "/", trimmed; the whole text trimmed when there is no "/".
    static QString OwnerNameOf(const QString& nameAndLicence);
    // The registration's colour code of an inquiry's colour code (Flag1 of the Lookup row
    // of VEHINQTABLE and that code); empty when the list does not hold it.
    static QString GetVehInqFlag(const QString& code);

private:
    // Creates and transmits the VIN inquiry; true when the answer may be used. The
    // control number used is handed back.
    bool RunVinInquiry(const QString& vin, QString& control);
    void ApplyVehicleAnswer();
    void CopyNameAnswer();

    TfrmRegEntryDlg& m_dialog;
};
