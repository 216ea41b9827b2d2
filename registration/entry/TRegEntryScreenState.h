#pragma once
// The registration entry window's screen state without widgets: from the row's status,
// transaction type, sale type and party types and the active company's type, what is
// enabled and shown, which captions, and which values the window writes to the row. The
// window (TfrmRegEntryDlg, and the title and salvage windows built on it) gathers the
// facts and applies the answers. The party rules are in TRegEntryPartyRules; the look-ups
// stay with the window.

#include "RegEntryFamily.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TRegScreenFacts {
    TRegEntryFamily family = TRegEntryFamily::Registration;
    QString status;
    QString transType;
    bool browsing = true;    // the row is not in edit state
    bool validated = false;
};

// The whole screen after the row is shown (RefreshScreenState).
struct TRegScreenPlan {
    // Neither void ("V") nor sent ("Z"): the party rules run.
    bool open = false;
    // PlateIssDate becomes today (an open row in edit state that is issued a plate).
    bool stampIssueDate = false;
    bool editEnabled = false;          // btnEdit: only a void row is reopened
    bool controlEnabled = false;       // the control number (and the imaging operations)
    bool saleTypeEnabled = false;      // the sale type rules may enable the dealer number
    bool validateEnabled = false;
    bool transmitEnabled = false;
    std::optional<bool> eFormsEnabled; // unset: eForms stays as it is
};

// What the company's type shows of the sale (EnableEntryControls step 4); unset: left as
// it is.
struct TRegSaleShown {
    bool saleFields = false;           // sale type, dealer number and their labels
    std::optional<bool> stateOfSale;
    std::optional<bool> seller;
    bool saleTypeLocked = false;       // a leasing company's sale type is closed
    bool applySaleType = false;        // the sale type's own rule then runs
};

// The sale type's rule (ApplySaleType).
struct TRegSaleTypeRule {
    std::optional<bool> dealerNbrEnabled;
    bool clearDealerNbr = false;       // a dealer number kept for no dealer sale goes
    QString priceCaption;
};

// The transaction type's rule for the plate (ApplyTransTypeToPlate).
struct TRegPlateRule {
    bool filterPlateTypes = false;
    bool locationEnabled = false;
    bool plateNoReadOnly = false;      // a new issue takes its plate from stock
};

// The vehicle's condition (VehNewUsed) and the previous title's fields.
struct TRegVehicleRule {
    std::optional<bool> titleFieldsEnabled;   // unset: left as they are
    bool clearTitleFields = false;            // a new vehicle has no title history
    bool inquiryEnabled = false;              // btnVehVINInquiry
};

// What a code combo's exit does: the row's fields it empties (only while the row is
// edited), the fields shown again, and the controls it enables or disables.
struct TRegComboExit {
    QStringList clearFields;   // left without a value
    QStringList emptyFields;   // set to the empty text
    QStringList shownFields;
    QStringList controls;
    bool enabled = true;
};

// The first owner's type decides which party fields the window resets or opens.
enum class TOwner1Rule {
    LeaseToLessee,       // "L" (not a salvage title): no second owner, tax exemption "L"
    ResetIndividual,     // a company, firm or ("L" on a salvage title) lease
    EnableIndividual,
};

class TRegEntryScreenState {
public:
    static TRegScreenPlan Refresh(const TRegScreenFacts& facts);
    // The row may be changed: in edit state and neither void nor sent.
    static bool Editable(const TRegScreenFacts& facts);
    // An Incomplete row is put in edit state as soon as it is shown.
    static bool StartsEdit(const TRegScreenFacts& facts);
    static TRegSaleShown SaleShown(const QString& companyType, TRegEntryFamily family);
    // The seller of a row that may be changed is the company unless named (not on a
    // salvage title, whose seller is the vehicle's title owner, nor for an importer).
    static bool DefaultsSeller(const TRegScreenFacts& facts, const QString& companyType, bool sellerNamed);
    static TRegSaleTypeRule SaleType(const QString& saleType, bool enable, bool browsing, bool dealerNbrKept);
    static TRegPlateRule Plate(const QString& transType);
    static TOwner1Rule Owner1(const QString& owner1Type, TRegEntryFamily family);
    // titleHistory: a previous title field of the row holds a value.
    static TRegVehicleRule Vehicle(const QString& condition, bool titleHistory, bool vinValid);
    // The tax exemption combo's exit: a gift has no price or trade-in; editing: the row
    // is in edit state.
    static TRegComboExit TaxExemptionExit(const QString& code, bool editing);
    // The vehicle type combo's exit: a trailer being entered has no fuel or odometer.
    static TRegComboExit VehicleTypeExit(const QString& status, const QString& vehType, bool editing);
    // A party's empty licence fields are open only for an individual.
    static bool LicenceEnabled(const QString& partyType) { return partyType == QLatin1String("I"); }
};
