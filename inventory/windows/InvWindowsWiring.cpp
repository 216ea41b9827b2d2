/*
 * Hands the caller's add function a factory for each of two form class names; a window is built
 * when its factory runs.
 */
#include "InvWindowsWiring.h"

#include "TfrmInvList.h"
#include "TfrmReportPreview.h"
#include "TrptInvSum.h"

void RegisterInventoryForms(const std::function<void(const QString& formClass, InvFormFactory factory)>& add)
{
    add(QStringLiteral("TfrmInvList"), [](QWidget* parent) -> QWidget* { return new TfrmInvList(parent); });
    add(QStringLiteral("TrptInvSum"), [](QWidget* parent) -> QWidget* { return CreateInventorySummaryPreview(parent); });
}
