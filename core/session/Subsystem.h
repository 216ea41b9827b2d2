#pragma once
// One subsystem of the program as the start-up sees it: the windows it registers by class
// name, the services it installs, the data modules it makes into the application context
// and its steps of the start-up table builder. The program lists its subsystems in one
// table, in the start-up's order, and each part of the start-up walks that table.

#include "AppContext.h"

#include <QString>

#include <functional>

class QWidget;
struct TableBuilderSteps;

class ISubsystem {
public:
    using FormFactory = std::function<QWidget*(QWidget* parent)>;
    using RegisterForm = std::function<void(const QString& formClass, FormFactory factory)>;

    using ModuleStage = AppContext::ModuleStage;

    virtual ~ISubsystem() = default;

    // The windows the main window opens by class name.
    virtual void RegisterForms(const RegisterForm& registerForm) { static_cast<void>(registerForm); }
    // The services the subsystem installs for the others (once per process).
    virtual void InstallServices() {}
    // Makes the subsystem's data modules of this stage that the context does not hold yet
    // (AppContext::Install).
    virtual void CreateModules(AppContext& context, ModuleStage stage)
    {
        static_cast<void>(context);
        static_cast<void>(stage);
    }
    // Fills the subsystem's steps of the table builder.
    virtual void AddTableSteps(TableBuilderSteps& steps) { static_cast<void>(steps); }
};
