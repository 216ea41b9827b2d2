/*
 * Gives callers one access point to the registration families, whichever implementation is behind
 * it. RegistrationFamilies answers the installed object or, before any is installed, a built-in
 * one that reports every family as unavailable, so callers need no null check.
 */
#include "IRegistrationFamilies.h"

namespace {

// Until the subsystems above are wired in: nothing is available and nothing happens.
class StandInRegistrationFamilies : public IRegistrationFamilies {
public:
    bool RenWizardAvailable() const override { return false; }
    std::optional<TEntryRowKey> ShowRenWizard(int, const TRenewalPresets*) override { return std::nullopt; }
    bool RegthWizardAvailable() const override { return false; }
    std::optional<TEntryRowKey> ShowRegthWizard() override { return std::nullopt; }
    bool SagWizardAvailable() const override { return false; }
    std::optional<TEntryRowKey> ShowSagWizard(QString&) override { return std::nullopt; }
    bool ImportAvailable() const override { return false; }
    void PrepareImporter() override {}
    void ReleaseImporter() override {}
    void Import() override {}
    bool PrintingAvailable() const override { return false; }
    void PrintRegtInfoReports(const QStringList&, QStatusBar*) override {}
    void PrintRegtErrorReports(const QStringList&, QStatusBar*) override {}
};

StandInRegistrationFamilies standIn;
// Not owned: the installed object must outlive its use here, or be taken out first by installing
// null, which brings the built-in one back.
IRegistrationFamilies* installed = nullptr;

} // namespace

IRegistrationFamilies& RegistrationFamilies()
{
    return installed ? *installed : standIn;
}

void InstallRegistrationFamilies(IRegistrationFamilies* families)
{
    installed = families;
}
