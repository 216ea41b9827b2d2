#pragma once
// The party rules of the registration entry window without widgets: from the party types,
// the tax exemption code and what the fields hold, which party fields are reset or opened,
// which values are written, which controls are enabled, which garage panel shows and
// what is asked when owner 1 turns to or from a lease. The window (and TRegEntryParties,
// which knows the controls of each party) gathers the facts and applies the plan.
//
//   TRegPartyFacts facts;                        // the types as the window reads them
//   facts.owner1Type = QStringLiteral("L");
//   parties.Apply(TRegEntryPartyRules::Shown(facts));

#include "RegEntryFamily.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The field groups a party rule resets or opens: the individual-person fields of owner 1
// and of the lessees, and every field of owner 2.
enum class TPartyGroup { Owner1Individual, Owner2, Lessee1Individual, Lessee2Individual };

enum class TPartyStep {
    Leave,
    Reset,    // emptied (see TRegEntryPartyRules::Reset) and disabled
    Enable,
};

// What the party rules are decided from.
struct TRegPartyFacts {
    TRegEntryFamily family = TRegEntryFamily::Registration;
    QString transType;
    QString owner1Type;          // as the window reads them (the combo on the Owner page,
    QString lessee1Type;         // the row elsewhere)
    QString lessee2Type;
    QString taxExemptCode;       // the row's
    QSet<QString> filledControls;   // the licence controls that show a value
};

// What a party rule does, applied in this order (TRegEntryParties::Apply).
struct TRegPartyPlan {
    TPartyStep owner1 = TPartyStep::Leave;
    bool clearOwner2 = false;                  // owner 2's names, type and identity emptied
    TPartyStep owner2 = TPartyStep::Leave;
    TPartyStep lessee1 = TPartyStep::Leave;
    TPartyStep lessee2 = TPartyStep::Leave;
    std::optional<bool> ownerGarage;           // the owner's garage panel (true) or the lessee's
    std::optional<bool> secondaryOwnerEnabled; // gbSecondaryOwner
    std::optional<QString> taxExemptCode;      // written to the row; a browsed row only shows it
    std::optional<bool> taxExemptEnabled;      // dblcbTaxExCode
    QList<std::pair<QString, bool>> enable;    // further controls enabled or disabled
    bool reloadAddBoxes = false;
};

// What a party's reset empties. Row values are written only while the row is edited.
struct TPartyResetPlan {
    QList<std::pair<QString, QString>> rowValues;   // field, value
    QStringList rowNulls;                           // fields cleared
    QStringList blankControls;                      // the controls of these fields emptied
    QStringList uncheck;                            // the boxes running these click handlers
};

// What of owner 1 a title window keeps apart from the individual fields.
struct TPartyResetOptions {
    bool updateAddressWithOwner1 = true;   // Update Address is reset with owner 1
    bool addOwnerWithOwner1 = true;        // Add Owner is reset with owner 1
};

// The question when owner 1's type turns to or from a lease.
enum class TLeaseQuestion { None, ToLease, FromLease };

struct TLeaseChangeFacts {
    QString oldType;             // owner 1's type when the clerk entered its combo
    QString newType;
    bool lesseePage = true;      // the window has a Lessee page to move the parties to
    bool ownerIndividualEmpty = false;
    bool lesseeSectionEmpty = false;
};

struct TLeaseChangePlan {
    TLeaseQuestion question = TLeaseQuestion::None;
    QString text;                // the Yes/No/Cancel question
};

// What the clerk's answer to the lease question does, in this order.
struct TLeaseAnswerPlan {
    bool moveOwnersToLessees = false;
    bool resetOwner1 = false;          // an individual owner moved keeps no individual fields
    bool moveLesseesToOwners = false;
    bool clearLessees = false;         // and the Add boxes reloaded
    QString restoreType;               // not empty: the type combo goes back to it
};

class TRegEntryPartyRules {
public:
    // The parties of an open row when the screen is refreshed.
    static TRegPartyPlan Shown(const TRegPartyFacts& facts);
    // Owner 1's type combo changed to type (after the lease question) on an edited row.
    static TRegPartyPlan Owner1Changed(const QString& type, const QString& taxExemptCode);
    // An owner picked from the list became owner 1 (its type in facts.owner1Type).
    static TRegPartyPlan Owner1Picked(const TRegPartyFacts& facts);
    // A lessee's type: an individual's fields open, any other type's are reset.
    static TPartyStep LesseeType(const QString& type);
    // Leaving owner 1's type: the Lessee page shows for a leasing company and hides for
    // any other type while the lessee section is empty; unset: it stays as it is.
    static std::optional<bool> LesseePageOnExit(const QString& owner1Type, bool lesseeSectionEmpty);

    // What resetting a party's fields empties; a browsed row keeps its values and its
    // remaining controls.
    static TPartyResetPlan Reset(TPartyGroup group, bool rowBrowsing, const TPartyResetOptions& options = {});

    // Whether owner 1's type change asks about moving the parties, and with what text.
    static TLeaseChangePlan LeaseChange(const TLeaseChangeFacts& facts);
    // What the answer (mrYes, mrNo, mrCancel) to the question does.
    static TLeaseAnswerPlan LeaseAnswer(TLeaseQuestion question, const QString& oldType, int answer);
};
