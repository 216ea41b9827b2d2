#include "AppContext.h"

#include "crypto/TInitEnc.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOX.h"
#include "data/TdmPELLOXData.h"
#include "data/TdmPELLOXTbls.h"
#include "db/RecordLocks.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"
#include "strings/StringResources.h"
#include "ui/MessageBoxes.h"

#include <stdexcept>
#include <string>

namespace {

AppContext* current = nullptr;

std::array<AppContext::ModuleFactory, AppContext::kModuleCount>& Factories()
{
    static std::array<AppContext::ModuleFactory, AppContext::kModuleCount> factories;
    return factories;
}

ICipherHome& ContextCipherHome();

int Index(AppContext::Module module)
{
    return static_cast<int>(module);
}

} // namespace

void* AppContext::NameOf(Module module) const
{
    return m_names[Index(module)];
}

void AppContext::SetName(Module module, void* object)
{
    m_names[Index(module)] = object;
}

void* AppContext::CurrentModule(Module module)
{
    for (const AppContext* context = current; context; context = context->m_previous)
        if (context->Holds(module))
            return context->NameOf(module);
    return nullptr;
}

TKELBApplication* AppContext::CurrentEnvironment() const
{
    for (const AppContext* context = this; context; context = context->m_previous) {
        if (context->m_environmentInUse)
            return context->m_environmentInUse;
        if (context->m_environment)
            return context->m_environment.get();
    }
    return nullptr;
}

TGlobal* AppContext::CurrentSettings() const
{
    for (const AppContext* context = this; context; context = context->m_previous) {
        if (context->m_settingsInUse)
            return context->m_settingsInUse;
        if (context->m_settings)
            return context->m_settings.get();
    }
    return nullptr;
}

TInitEnc* AppContext::CurrentCipher() const
{
    for (const AppContext* context = this; context; context = context->m_previous)
        if (context->m_cipher)
            return context->m_cipher.get();
    return nullptr;
}

TSessionState& AppContext::Session()
{
    AppContext* first = this;
    while (first->m_previous)
        first = first->m_previous;
    return first->m_session;
}

void AppContext::SetModuleFactory(Module module, ModuleFactory factory)
{
    Factories()[Index(module)] = std::move(factory);
}

AppContext::AppContext() : m_previous(current)
{
    current = this;
    SetCipherHome(&ContextCipherHome());
}

AppContext::~AppContext()
{
    // The reverse of the start-up: the data modules, the cipher, the settings, the
    // string libraries, the settings files, and the environment last.
    for (int i = kModuleCount - 1; i >= 0; --i)
        Free(static_cast<Module>(i));
    m_firstCommunicationModule.reset();
    m_cipher.reset();
    // The names then stand for the enclosing context's objects.
    m_settings.reset();
    if (m_stringLibraries && m_previous == nullptr) {
        FreeStringLibrary(m_session.productStrings);
        FreeStringLibrary(m_session.commonStrings);
    }
    if (m_environment) {
        if (m_previous == nullptr)
            FreeIniFiles();
        m_lockHolder.reset();
        m_environment.reset();
    }
    current = m_previous;
}

AppContext* AppContext::Current()
{
    return current;
}

TKELBApplication& AppContext::CreateEnvironment(const QString& programFolder)
{
    if (!m_environment) {
        m_environment = std::make_unique<TKELBApplication>(programFolder);
        // The record locks this program takes are its own while it runs.
        m_lockHolder = std::make_unique<db::LockHolder>(
            m_environment->LocksFolder(), m_environment->MachineCode(),
            [](const QString& text) { ShowMessageOk(text, mtInformation); });
    }
    return *m_environment;
}

void AppContext::LoadStringLibraries()
{
    const QString folder = m_environment ? m_environment->ProgramFolder() : QString();
    Session().commonStrings = LoadStringLibrary(folder, QStringLiteral("KELBCOMST.DLL"));
    Session().productStrings = LoadStringLibrary(folder, QStringLiteral("PELLOXSTR.DLL"));
    m_stringLibraries = true;
}

TGlobal& AppContext::CreateSettings()
{
    if (!m_settings) {
        m_settings = std::make_unique<TGlobal>();
        m_settings->SetProductTextSource([this](int id, int maxLength) {
            QString text;
            if (Session().productStrings.IsLoaded())
                GetResourceString(Session().productStrings, id, text, maxLength);
            return text;
        });
    }
    return *m_settings;
}

void AppContext::CreateCipher(const QString& keyFilePath)
{
    m_cipher = MakeInitEnc(keyFilePath);
}

void AppContext::FreeCipher()
{
    m_cipher.reset();
}

namespace {

AppContext& RequireContext(const char* what)
{
    if (AppContext* context = AppContext::Current())
        return *context;
    throw std::logic_error(std::string(what) + " was reached without an application context");
}

// The field cipher's names (declared with TInitEnc) read and make the current context's.
class TContextCipherHome final : public ICipherHome {
public:
    TInitEnc* CipherNow() const override
    {
        const AppContext* context = AppContext::Current();
        return context ? context->CurrentCipher() : nullptr;
    }
    void MakeCipher(const QString& keyFilePath) override
    {
        RequireContext("The field cipher").CreateCipher(keyFilePath);
    }
    void DropCipher() override { RequireContext("The field cipher").FreeCipher(); }
};

ICipherHome& ContextCipherHome()
{
    static TContextCipherHome home;
    return home;
}

} // namespace

void AppContext::CreateDataModules()
{
    CreateCompanyModule();
    CreateMainModule();
    CreateCompanyDataModule();
    CreateReferenceModule();
    for (Module module : {Module::Registrations, Module::Reports, Module::Inventory}) {
        if (!Holds(module) && Factories()[Index(module)])
            Factories()[Index(module)](*this);
    }
    CreateCommunicationModule();
    // The inquiry module works on the communication tables.
    if (!Holds(Module::Inquiries) && Factories()[Index(Module::Inquiries)])
        Factories()[Index(Module::Inquiries)](*this);
    // The accounting module finds its company through the company module.
    if (!Holds(Module::Accounting) && Factories()[Index(Module::Accounting)])
        Factories()[Index(Module::Accounting)](*this);
}

TdmMASS& AppContext::CreateCompanyModule()
{
    if (!Holds(Module::Company)) {
        Put(Module::Company, std::make_shared<TdmMASS>());
        // The settings find the companies' folders through the company module.
        if (TGlobal* settings = CurrentSettings())
            settings->SetCompanyDirectory(Own<TdmMASS>(Module::Company).CompanyDirectory());
    }
    return Own<TdmMASS>(Module::Company);
}

TdmPELLOX& AppContext::CreateMainModule()
{
    if (!Holds(Module::Main))
        Put(Module::Main, std::make_shared<TdmPELLOX>());
    return Own<TdmPELLOX>(Module::Main);
}

TdmPELLOXData& AppContext::CreateCompanyDataModule()
{
    if (!Holds(Module::CompanyData))
        Put(Module::CompanyData, std::make_shared<TdmPELLOXData>(dmMASS));
    return Own<TdmPELLOXData>(Module::CompanyData);
}

TdmPELLOXTbls& AppContext::CreateReferenceModule()
{
    if (!Holds(Module::References))
        Put(Module::References, std::make_shared<TdmPELLOXTbls>());
    return Own<TdmPELLOXTbls>(Module::References);
}

TdmKELBTbls& AppContext::CreateCommunicationModule()
{
    if (!Holds(Module::Communication))
        Put(Module::Communication, std::make_shared<TdmKELBTbls>());
    return Own<TdmKELBTbls>(Module::Communication);
}

void AppContext::RenewCommunicationModule()
{
    if (!Holds(Module::Communication))
        return;
    m_firstCommunicationModule = m_modules[Index(Module::Communication)];
    auto renewed = std::make_shared<TdmKELBTbls>();
    m_modules[Index(Module::Communication)] = renewed;
    SetName(Module::Communication, renewed.get());
}

void AppContext::Free(Module module)
{
    std::shared_ptr<void>& slot = m_modules[Index(module)];
    if (!slot)
        return;
    if (module == Module::Company)
        if (TGlobal* settings = CurrentSettings())
            settings->SetCompanyDirectory(nullptr);
    SetName(module, nullptr);
    slot.reset();
}

void AppContext::FreeClosingModules()
{
    Free(Module::Inventory);
    Free(Module::Registrations);
}

bool AppContext::Holds(Module module) const
{
    return m_modules[Index(module)] != nullptr;
}

void AppContext::Put(Module module, std::shared_ptr<void> object)
{
    Free(module);
    SetName(module, object.get());
    m_modules[Index(module)] = std::move(object);
}

AppContext::Withheld::Withheld(AppContext& context, Module module) : m_context(context), m_module(module)
{
    context.SetName(module, nullptr);
}

AppContext::Withheld::~Withheld()
{
    m_context.SetName(m_module, m_context.m_modules[Index(m_module)].get());
}
