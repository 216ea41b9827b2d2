#pragma once
// The program's answer to what the transaction list asks of the subsystems above it
// (the renewal family, title only, salvage title, the deal import and the list's
// reports). Each family keeps its own block in the source; a family not built yet
// answers as the stand-in does (not available, nothing happens).

#include "services/IRegistrationFamilies.h"

#include <memory>

class TDealImport;

class TProgramRegistrationFamilies : public IRegistrationFamilies {
public:
    TProgramRegistrationFamilies();
    ~TProgramRegistrationFamilies() override;

    // Renewal family.
    bool RenWizardAvailable() const override;
    std::optional<TEntryRowKey> ShowRenWizard(int mode, const TRenewalPresets* presets) override;

    // Title only.
    bool RegthWizardAvailable() const override;
    std::optional<TEntryRowKey> ShowRegthWizard() override;

    // Salvage title.
    bool SagWizardAvailable() const override;
    std::optional<TEntryRowKey> ShowSagWizard(QString& lastTemplateName) override;

    // Deal import.
    bool ImportAvailable() const override;
    void PrepareImporter() override;
    void ReleaseImporter() override;
    void Import() override;

    // The list's reports.
    bool PrintingAvailable() const override;
    void PrintRegtInfoReports(const QStringList& controls, QStatusBar* statusBar) override;
    void PrintRegtErrorReports(const QStringList& controls, QStatusBar* statusBar) override;

private:
    // Deal import: lives while the transaction list is open.
    std::unique_ptr<TDealImport> m_dealImport;
};
