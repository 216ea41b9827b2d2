#include "TProgramRegistrationFamilies.h"

#include "SalvageEntryWiring.h"
#include "TDealImport.h"
#include "TRmvDocuments.h"
#include "TfrmRegistrationsSel.h"
#include "TfrmRenWizard.h"
#include "TitleEntryWiring.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>

TProgramRegistrationFamilies::TProgramRegistrationFamilies() = default;

TProgramRegistrationFamilies::~TProgramRegistrationFamilies() = default;

// ---------------------------------------------------------------------------------------
// Renewal family
// ---------------------------------------------------------------------------------------

bool TProgramRegistrationFamilies::RenWizardAvailable() const
{
    return true;
}

std::optional<TEntryRowKey> TProgramRegistrationFamilies::ShowRenWizard(int mode, const TRenewalPresets* presets)
{
    TfrmRenWizard wizard(mode, presets, QApplication::activeWindow());
    if (wizard.exec() != QDialog::Accepted)
        return std::nullopt;
    return wizard.NewRow();
}

// ---------------------------------------------------------------------------------------
// Title only
// ---------------------------------------------------------------------------------------

bool TProgramRegistrationFamilies::RegthWizardAvailable() const
{
    return true;
}

std::optional<TEntryRowKey> TProgramRegistrationFamilies::ShowRegthWizard()
{
    // On OK the list opens the title entry window on the new title's key.
    return RunTitleWizard();
}

// ---------------------------------------------------------------------------------------
// Salvage title
// ---------------------------------------------------------------------------------------

bool TProgramRegistrationFamilies::SagWizardAvailable() const
{
    return true;
}

std::optional<TEntryRowKey> TProgramRegistrationFamilies::ShowSagWizard(QString& lastTemplateName)
{
    // On OK the list opens the salvage entry window on the new salvage title's key.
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

namespace {

// The second panel of the list's status bar (its label "StatusPanel1"), painted at once:
// the job holds the event loop while it prints.
PrintProgress SecondPanel(QStatusBar* statusBar)
{
    if (!statusBar)
        return {};
    return [panel = QPointer<QLabel>(statusBar->findChild<QLabel*>(QStringLiteral("StatusPanel1")))](const QString& text) {
        if (!panel)
            return;
        panel->setText(text);
        panel->repaint();
    };
}

} // namespace

void TProgramRegistrationFamilies::PrintRegtInfoReports(const QStringList& controls, QStatusBar* statusBar)
{
    ::PrintRegtInfoReports(controls, SecondPanel(statusBar));
}

void TProgramRegistrationFamilies::PrintRegtErrorReports(const QStringList& controls, QStatusBar* statusBar)
{
    ::PrintRegtErrorReports(controls, SecondPanel(statusBar));
}
