#pragma once
// What the entry dialogs and the batch transmission use of the host inquiries: the
// insurance verification of a registration, the vehicle inquiry (by VIN, title number or
// plate) with the answer it leaves behind, the driver's licence and FID name search, and
// the host ticket and eForms page of the eForms buttons.
//
// The answer of a vehicle inquiry and the name search travel in two process-wide records,
// VehicleInquiryAnswer and NameSearchRecord, declared here.

#include <QHash>
#include <QString>

namespace db {
class DataSet;
}

// What a vehicle inquiry searches by.
enum class VehicleInquiryKind { Vin = 0, TitleNumber = 1, Plate = 2 };

// The values a transmitted vehicle inquiry leaves for the entry dialogs. A text marked
// "list" holds column values each followed by "/"; the dialogs read its values from the
// front, each up to the next "/". The answer row's columns are named in brackets.
struct TVehicleInquiryAnswer {
    // Set once an answer was stored; the dialog that reads the answer clears it.
    bool ready = false;

    // Read by the registration, title and salvage dialogs.
    QString makeModelYear;    // list: [S4AddressC1], then [S4AddressB1] (trade-in inquiry)
    QString vehicleType;      // list: [S4SafetyInspectDate]
    QString modelYear;        // list: [S4AddressB1]
    QString cylinders;        // list: [S4EntityLocKeyB2]
    QString makeModelBody;    // list: [S4AddressC1]
    QString fuelType;         // list: [S4BusinessName2]
    QString ownerZip;         // list: [S4AddressA1] (the odometer code)
    QString titleNumber;      // list: [S4TitleNumber]
    QString titleType;        // list: [S6InsurancePolicyNumber]
    QString titleIssueDate;   // list: [S4DateTitleEstablished] (yyyymmdd)
    QString colors;           // list: [S4EntityKeyB2]
    QString grossWeight;      // list: [S4AddresState2]
    QString transmission;     // list: [S4EntityLocKeyB1]
    QString ownershipItems;   // list: [S5OwnershipRights]
    QString doors;            // list: [S4EntityLocKeyA2]
    QString ownerNameAndDL;   // single value: [S5OwnerNameAndDL]
    QString lienEntityKey;    // single value: [S4AddressA2]

    // Read by the renewal-family dialog.
    QString vinAndTitle;            // list: the VIN, then the title number
    QString plateItems;             // list: second and third values plate number and type
    QString plateAndType;           // list: [S4AddressD1], then [S4TitleNumber] (reinstatement)
    QString entityKey;              // single value
    QString registrationKey;        // single value
    QString reinstatementFee;       // in cents
    // Groups of five "|"-separated values: reason code, amount in cents, requirement
    // code, satisfied flag "Y" or "N", date yyyymmdd.
    QString reinstatementList;
    QString readyForReinstatement;  // "Y" when ready

    // Back to no answer.
    void Clear() { *this = TVehicleInquiryAnswer(); }
};

// The name search handed to the name inquiry and its chosen answer: one fixed-width
// record whose fields are texts of at most the widths below, in this order. The dialogs
// set the search fields (value, flag "Y", party type and code, kind, and the DL state in
// the residence state); the answer fills the name and address fields. The two fields
// without a name here are the inquiry's own and left alone by the dialogs.
struct TNameSearchRecord {
    QString entityKey;            // 19
    QString entityLocKey;         // 19
    QString searchValue;          // 17: DL number or FID
    QString searchFlag;           // 1: "Y" while a search is requested
    QString partyType;            // 2
    QString partyCode;            // 2: "O1", "O2", "L1", "L2"
    QString searchKind;           // 1: "D", "F", "L", "C"
    QString reserved3;            // 3
    QString lastName;             // 45
    QString firstName;            // 20
    QString middleName;           // 20
    QString suffix;               // 5
    QString birthDate;            // 10
    QString reserved2;            // 2
    QString residenceLine1;       // 30
    QString residenceLine2;       // 30
    QString residenceZip;         // 10
    QString residenceCity;        // 32
    QString residenceState;       // 2
    QString residenceUnitType;    // 5
    QString residenceUnit;        // 5
    QString mailingLine1;         // 30
    QString mailingLine2;         // 30
    QString mailingZip;           // 10
    QString mailingCity;          // 32
    QString mailingState;         // 2
    QString mailingUnitType;      // 5
    QString mailingUnit;          // 5

    // Zeroes the whole record.
    void Clear() { *this = TNameSearchRecord(); }
    // Cuts every field to its width.
    void CutToWidths();
    // The record's size: each field with its leading length byte (422 bytes).
    static int RecordSize();
};

// The process-wide records (reset with the services).
extern TVehicleInquiryAnswer VehicleInquiryAnswer;
extern TNameSearchRecord NameSearchRecord;

class IInquiryServices {
public:
    virtual ~IInquiryServices() = default;

    // Runs an insurance inquiry at the host for the registration the dataset is positioned
    // on. When it succeeds the row is put into edit state, Flag1 emptied, InsCoCode and
    // InsCoName take the answer's insurer code and name, the row is posted and the answer
    // is true (the registration may be sent); otherwise false and the row is untouched.
    virtual bool VerifyInsurance(db::DataSet& regt) = 0;

    // The inquiry row an entry dialog creates through the inquiry input screen: the
    // control number, the value searched (VIN, title number or plate number by kind),
    // the plate type (plates only) and the reason code ("RI" for a reinstatement plate
    // inquiry, else empty). True when the row was stored.
    virtual bool CreateVehicleInquiry(const QString& controlNumber, const QString& value,
                                      VehicleInquiryKind kind, const QString& plateType,
                                      const QString& reasonCode) = 0;
    // Transmits the inquiry row of that control number whose inquiry is the value of that
    // kind; true when the inquiry went out. A stored answer sets VehicleInquiryAnswer.
    virtual bool TransmitVehicleInquiry(const QString& controlNumber, const QString& value,
                                        VehicleInquiryKind kind, const QString& plateType) = 0;
    // The answer row of the inquiry of that control number, column name to value; false
    // (columns empty) when there is none. The dialogs read Status ("0" answered, "1" no
    // record), S5FirstOwnerType, S5OwnerNameAndDL, S5OwnerCityStateZip, S5OwnerStreet1,
    // S5OwnerStreet2 and the vehicle columns.
    virtual bool FindInquiryAnswer(const QString& controlNumber, QHash<QString, QString>& columns) = 0;

    // Runs the name search NameSearchRecord describes, lets the clerk choose among several
    // answers, and copies the chosen or single answer into the record. True exactly when
    // an answer was copied; false when the search gave nothing, was cancelled or failed.
    virtual bool ExecuteNameInquiry() = 0;

    // Opens a host session for the active user, asks the host library for the ticket of
    // the named service, closes the session and returns the ticket (empty when the session
    // does not open).
    virtual QString GetHostTicket(const QString& kelbCode, const QString& service) = 0;
    // Opens the eForms page of the ticket and the control number in the browser.
    virtual void OpenEForm(const QString& ticket, const QString& controlNumber) = 0;
};
