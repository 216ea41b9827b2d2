#pragma once
// What the transaction list reaches in the subsystems above it: the wizards of the other
// transaction families (the renewal family, title only, salvage title), the deal import
// and the printing of the list's reports. The program installs the real services
// (InstallRegistrationFamilies, services/Services.h); the list keeps the buttons of what
// is not available disabled. Tests install fakes.
//
// Each wizard is modal; on OK it has stored its new MAREGT row and answers the row's key
// (nothing when the clerk cancelled).

#include "records/EntryRowKey.h"

#include "Services.h"

#include <QString>
#include <QStringList>

#include <optional>

class QStatusBar;

// The values a renewal (modes 0 and 1) starts from, taken from the registration under
// the list's cursor.
struct TRenewalPresets {
    QString control;       // the proposed control number
    QString vinLastFour;   // the last four characters of VehVIN
    QString plateNo;
    QString plateTypeKelb;
    QString plateColor;
    QString insCoCode;
    QString insCoName;
    QString owner1LastName;
};

class IRegistrationFamilies {
public:
    virtual ~IRegistrationFamilies() = default;

    // The renewal-family wizard: mode 0 renewal, 1 renewal of an earlier transaction,
    // 2 registration cancellation, 3 duplicate title, 4 duplicate registration,
    // 5 reinstatement; presets only for modes 0 and 1 (null otherwise).
    virtual bool RenWizardAvailable() const = 0;
    virtual std::optional<TEntryRowKey> ShowRenWizard(int mode, const TRenewalPresets* presets) = 0;
    // The title-only wizard.
    virtual bool RegthWizardAvailable() const = 0;
    virtual std::optional<TEntryRowKey> ShowRegthWizard() = 0;
    // The salvage-title wizard; it preselects and stores the list's last template name.
    virtual bool SagWizardAvailable() const = 0;
    virtual std::optional<TEntryRowKey> ShowSagWizard(QString& lastTemplateName) = 0;

    // The deal import: PrepareImporter when the list opens, ReleaseImporter when it
    // closes, Import for the Import button (the list is rebuilt afterwards).
    virtual bool ImportAvailable() const = 0;
    virtual void PrepareImporter() = 0;
    virtual void ReleaseImporter() = 0;
    virtual void Import() = 0;

    // The registration report and the RMV error report of the control numbers, with the
    // list's status bar for progress.
    virtual bool PrintingAvailable() const = 0;
    virtual void PrintRegtInfoReports(const QStringList& controls, QStatusBar* statusBar) = 0;
    virtual void PrintRegtErrorReports(const QStringList& controls, QStatusBar* statusBar) = 0;
};
