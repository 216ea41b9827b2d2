/*
 * Ties four form class names to factories that build the window or report preview when called.
 * Registration creates no widget; the parent given to a factory later is handed on to the new
 * widget.
 */
#include "InvWindowsWiring.h"

#include "TfrmInvList.h"
#include "TfrmInvReportList.h"
#include "TfrmReportPreview.h"
#include "TrptInvSum.h"

void RegisterInventoryForms(const std::function<void(const QString& formClass, InvFormFactory factory)>& add)
{
    add(QStringLiteral("TfrmInvList"), [](QWidget* parent) -> QWidget* { return new TfrmInvList(parent); });
    add(QStringLiteral("TfrmInvReportList"), [](QWidget* parent) -> QWidget* { return new TfrmInvReportList(parent); });
    add(QStringLiteral("TrptInvDetail"), [](QWidget* parent) -> QWidget* { return CreateInventoryDetailPreview(parent); });
    add(QStringLiteral("TrptInvSum"), [](QWidget* parent) -> QWidget* { return CreateInventorySummaryPreview(parent); });
}
