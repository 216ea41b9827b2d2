#include "TProgramRegistrationFamilies.h"

#include "SalvageEntryWiring.h"
#include "TitleEntryWiring.h"

// ---------------------------------------------------------------------------------------
// Renewal family
// ---------------------------------------------------------------------------------------

bool TProgramRegistrationFamilies::RenWizardAvailable() const
{
    return false;
}

bool TProgramRegistrationFamilies::ShowRenWizard(int, const TRenewalPresets*)
{
    return false;
}

// ---------------------------------------------------------------------------------------
// Title only
// ---------------------------------------------------------------------------------------

bool TProgramRegistrationFamilies::RegthWizardAvailable() const
{
    return true;
}

bool TProgramRegistrationFamilies::ShowRegthWizard()
{
    // On OK the new title is the current row of the shared cursor; the list puts it into
    // edit state and opens the title entry window on it.
    return RunTitleWizard();
}

// ---------------------------------------------------------------------------------------
// Salvage title
// ---------------------------------------------------------------------------------------

bool TProgramRegistrationFamilies::SagWizardAvailable() const
{
    return true;
}

bool TProgramRegistrationFamilies::ShowSagWizard(QString& lastTemplateName)
{
    // On OK the new salvage title is the current row of the shared cursor; the list puts
    // it into edit state and opens the salvage entry window on it.
    return RunSalvageWizard(lastTemplateName);
}

// ---------------------------------------------------------------------------------------
// Deal import
// ---------------------------------------------------------------------------------------

bool TProgramRegistrationFamilies::ImportAvailable() const
{
    return false;
}

void TProgramRegistrationFamilies::PrepareImporter()
{
}

void TProgramRegistrationFamilies::ReleaseImporter()
{
}

void TProgramRegistrationFamilies::Import()
{
}

// ---------------------------------------------------------------------------------------
// The list's reports
// ---------------------------------------------------------------------------------------

bool TProgramRegistrationFamilies::PrintingAvailable() const
{
    return false;
}

void TProgramRegistrationFamilies::PrintRegtInfoReports(const QStringList&, QStatusBar*)
{
}

void TProgramRegistrationFamilies::PrintRegtErrorReports(const QStringList&, QStatusBar*)
{
}
