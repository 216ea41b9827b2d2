#pragma once
// What the program wires of the inquiries: the inquiry data module (made with the other
// data modules), the inquiry table's step of the start-up table builder and the inquiry
// services the entry dialogs and the transmissions call.

#include <QString>

#include <functional>
#include <memory>

class IInquiryServices;
class QWidget;
struct TableBuilderSteps;

class AppContext;

// Makes the inquiry module of the context over the data folder unless it holds one (after
// the communication module, whose tables it works on).
void CreateInquiryModules(AppContext& context);
void InstallInquiryTableStep(TableBuilderSteps& steps);
// The caller keeps the services for as long as they stay installed.
[[nodiscard]] std::unique_ptr<IInquiryServices> InstallInquiryServicesOfModule();
// The inquiry windows join the main window's registry by their class names.
void RegisterInquiryForms(const std::function<void(const QString& formClass, std::function<QWidget*(QWidget*)> factory)>& add);
