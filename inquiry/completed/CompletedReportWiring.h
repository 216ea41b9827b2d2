#pragma once
// The completed-deal report's window for the main window's form registry.

#include <QString>
#include <functional>

class QWidget;

void RegisterCompletedReportForms(
    const std::function<void(const QString& formClass, std::function<QWidget*(QWidget*)> factory)>& add);
