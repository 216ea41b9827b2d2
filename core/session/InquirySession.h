#pragma once
// The inquiry session: what the inquiry windows, the name inquiry, the inquiry data module
// and the entry dialogs share about the host inquiries while the session lasts: whose
// inquiries are shown and sent, whether a name inquiry is under way, what the input window
// is doing, the answer a vehicle inquiry left and the name search with its chosen answer.
// The session (SessionState.h) holds it, so it goes with the application context; the
// names below reach it through the current context and raise std::logic_error without one.

#include <QString>
#include <QtGlobal>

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

struct TInquirySession {
    // Company of the inquiry being sent or decoded, and its Type.
    int companyId = 0;
    QString companyType;
    // "Y" while a name inquiry runs; the kind of name search ("C", "D", "F" or "L").
    QString nameInquiryMode;
    QString nameInquiryKind;
    // True while the input window adds a new inquiry (false: it edits the list's current one).
    bool inputIsNew = true;
    // The row the inquiry list stands on (its row id; -1: none).
    qint64 listRow = -1;
    // The control number drawn from the company's sequence for the input window.
    QString reservedControl;
    // What the last vehicle inquiry answered, and the name search with its chosen answer.
    TVehicleInquiryAnswer vehicleAnswer;
    TNameSearchRecord nameSearch;
};

// The current context's inquiry session and its two records.
TInquirySession& InquirySession();
TVehicleInquiryAnswer& VehicleInquiryAnswer();
TNameSearchRecord& NameSearchRecord();
