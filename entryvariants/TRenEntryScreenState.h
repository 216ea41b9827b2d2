#pragma once
// The renewal entry window's screen state without widgets: from what the row and the
// window's check boxes hold (TRenScreenFacts), which controls are enabled, which toolbar
// buttons, and which values the window sets on the row or shows (TRenScreenPlan). The
// window (TfrmRenEntryDlg) gathers the facts and applies the plan in its order.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

struct TRenScreenFacts {
    QString transType;
    QString status;
    bool browsing = true;          // the row is not in edit state
    bool validated = false;
    QString companyType;           // the active company's Type (read for "DR" only)
    QString regiConverted;         // "Y": the clerk unlocked the alternate mailing address
    QString plateEmissionCode;
    QString residentPurchase;
    bool vinInquiryAction = true;  // the VIN inquiry action is enabled
    QSet<QString> checked;         // the names of the check boxes that are checked
};

// An ordered list of settings: later ones win over earlier ones for the same control.
struct TRenEnabling {
    QList<std::pair<QStringList, bool>> steps;

    void Set(const QStringList& controls, bool enabled) { steps.append({controls, enabled}); }
    void Append(const TRenEnabling& other) { steps.append(other.steps); }
    // The control's last setting; false (and known false) when none names it.
    bool Enabled(const QString& control, bool* known = nullptr) const;
};

struct TRenScreenPlan {
    TRenEnabling enabling;
    bool reinstatementDetails = false;   // the details list is refilled
    bool requiredDocTypes = false;       // the imaging frame learns the required types
    bool stampIssueDate = false;         // PlateIssDate becomes today (an edited open row)
    QString emissionCode;                // null: left as it is
    bool imagingOperations = false;
    bool validateEnabled = false;
    bool transmitEnabled = false;
    QString readyInstall;                // "YES" / "NO" in edtReadyInstallYN
};

class TRenEntryScreenState {
public:
    // The whole screen (the window's refresh).
    static TRenScreenPlan Refresh(const TRenScreenFacts& facts);
    // Every control that follows whether the row may be changed.
    static TRenEnabling Controls(const TRenScreenFacts& facts);
    // The insurance group of the type's page; nothing for a type without one.
    static TRenEnabling Insurance(const TRenScreenFacts& facts);
    // The address group of a page (suffix "" or "Dup"; "Dup" only for "DR").
    static TRenEnabling Addresses(const TRenScreenFacts& facts, const QString& suffix);

    // An open row that is not being browsed may be changed.
    static bool Editable(const TRenScreenFacts& facts);
    // The suffix of the page with the insurance group of the type ("", "RI", "Dup"); null
    // for a type without one.
    static QString InsuranceSuffix(const QString& transType);

    // The control names of the groups.
    static QStringList InsuranceControls(const QString& suffix);
    static QStringList ResidentialAndMailingControls(const QString& suffix);
    static QStringList GarageControls(const QString& suffix);
    // The duplicate title's alternate address controls in the order of the address set's
    // fields 2 to 9 (address 1 and 2, city, state, zip, unit type, unit, mail type).
    static const QStringList& AltAddressControls();
};
