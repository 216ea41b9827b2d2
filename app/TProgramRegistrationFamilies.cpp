#include "TProgramRegistrationFamilies.h"

#include "TfrmRenWizard.h"

#include <QApplication>

// ---------------------------------------------------------------------------------------
// Renewal family
// ---------------------------------------------------------------------------------------

bool TProgramRegistrationFamilies::RenWizardAvailable() const
{
    return true;
}

bool TProgramRegistrationFamilies::ShowRenWizard(int mode, const TRenewalPresets* presets)
{
    TfrmRenWizard wizard(mode, presets, QApplication::activeWindow());
    return wizard.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------------------
// Title only
// ---------------------------------------------------------------------------------------

bool TProgramRegistrationFamilies::RegthWizardAvailable() const
{
    return false;
}

bool TProgramRegistrationFamilies::ShowRegthWizard()
{
    return false;
}

// ---------------------------------------------------------------------------------------
// Salvage title
// ---------------------------------------------------------------------------------------

bool TProgramRegistrationFamilies::SagWizardAvailable() const
{
    return false;
}

bool TProgramRegistrationFamilies::ShowSagWizard(QString&)
{
    return false;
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
