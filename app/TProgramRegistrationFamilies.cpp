#include "TProgramRegistrationFamilies.h"

#include "SalvageEntryWiring.h"
#include "TDealImport.h"
#include "TRmvDocuments.h"
#include "TfrmRegistrationsSel.h"
#include "TfrmRenWizard.h"
#include "TitleEntryWiring.h"

#include <QAction>
#include <QApplication>

TProgramRegistrationFamilies::TProgramRegistrationFamilies() = default;

TProgramRegistrationFamilies::~TProgramRegistrationFamilies() = default;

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
    return true;
}

void TProgramRegistrationFamilies::PrepareImporter()
{
    m_dealImport = std::make_unique<TDealImport>();
    // The QFV follow-up first clears the list's selections, as its Deselect All does.
    auto submit = m_dealImport->submitImportedDeals;
    m_dealImport->submitImportedDeals = [submit](const QStringList& controls) {
        if (controls.isEmpty())
            return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (auto* list : top->findChildren<TfrmRegistrationsSel*>()) {
                list->actSelectAll->setText(QStringLiteral("Deselect All"));
                list->actSelectAll->trigger();
            }
        }
        submit(controls);
    };
    m_dealImport->PrepareImporter();
}

void TProgramRegistrationFamilies::ReleaseImporter()
{
    m_dealImport.reset();
}

void TProgramRegistrationFamilies::Import()
{
    if (!m_dealImport)
        PrepareImporter();
    m_dealImport->Import();
}

// ---------------------------------------------------------------------------------------
// The list's reports
// ---------------------------------------------------------------------------------------

bool TProgramRegistrationFamilies::PrintingAvailable() const
{
    return true;
}

void TProgramRegistrationFamilies::PrintRegtInfoReports(const QStringList& controls, QStatusBar*)
{
    ::PrintRegtInfoReports(controls);
}

void TProgramRegistrationFamilies::PrintRegtErrorReports(const QStringList& controls, QStatusBar*)
{
    ::PrintRegtErrorReports(controls);
}
