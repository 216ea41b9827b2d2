/*
 * Passes the caller's add function a factory that builds TfrmTransRpt, keyed by its class name.
 */
#include "CompletedReportWiring.h"

#include "TfrmTransRpt.h"

void RegisterCompletedReportForms(
    const std::function<void(const QString& formClass, std::function<QWidget*(QWidget*)> factory)>& add)
{
    add(QStringLiteral("TfrmTransRpt"), [](QWidget* parent) -> QWidget* { return new TfrmTransRpt(parent); });
}
