#include "AppContext.h"

#include "crypto/TInitEnc.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOX.h"
#include "data/TdmPELLOXData.h"
#include "data/TdmPELLOXTbls.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"
#include "strings/StringResources.h"

namespace {

// What the data modules' names point at; only a context writes them.
TdmMASS* companyModule = nullptr;
TdmPELLOX* mainModule = nullptr;
TdmPELLOXData* companyDataModule = nullptr;
TdmPELLOXTbls* referenceModule = nullptr;
TdmPELLOXRegt* registrationModule = nullptr;
TdmPELLOXRpts* reportModule = nullptr;
TdmPELLOXInv* inventoryModule = nullptr;
TdmKelbData* inquiryModule = nullptr;
TdmKELBTbls* communicationModule = nullptr;
accounting::TdmdAI* accountingModule = nullptr;

AppContext* current = nullptr;

std::array<AppContext::ModuleFactory, AppContext::kModuleCount>& Factories()
{
    static std::array<AppContext::ModuleFactory, AppContext::kModuleCount> factories;
    return factories;
}

int Index(AppContext::Module module)
{
    return static_cast<int>(module);
}

void* NameOf(AppContext::Module module)
{
    switch (module) {
    case AppContext::Module::Company: return companyModule;
    case AppContext::Module::Main: return mainModule;
    case AppContext::Module::CompanyData: return companyDataModule;
    case AppContext::Module::References: return referenceModule;
    case AppContext::Module::Registrations: return registrationModule;
    case AppContext::Module::Reports: return reportModule;
    case AppContext::Module::Inventory: return inventoryModule;
    case AppContext::Module::Communication: return communicationModule;
    case AppContext::Module::Inquiries: return inquiryModule;
    case AppContext::Module::Accounting: return accountingModule;
    }
    return nullptr;
}

void SetName(AppContext::Module module, void* object)
{
    switch (module) {
    case AppContext::Module::Company: companyModule = static_cast<TdmMASS*>(object); break;
    case AppContext::Module::Main: mainModule = static_cast<TdmPELLOX*>(object); break;
    case AppContext::Module::CompanyData: companyDataModule = static_cast<TdmPELLOXData*>(object); break;
    case AppContext::Module::References: referenceModule = static_cast<TdmPELLOXTbls*>(object); break;
    case AppContext::Module::Registrations: registrationModule = static_cast<TdmPELLOXRegt*>(object); break;
    case AppContext::Module::Reports: reportModule = static_cast<TdmPELLOXRpts*>(object); break;
    case AppContext::Module::Inventory: inventoryModule = static_cast<TdmPELLOXInv*>(object); break;
    case AppContext::Module::Communication: communicationModule = static_cast<TdmKELBTbls*>(object); break;
    case AppContext::Module::Inquiries: inquiryModule = static_cast<TdmKelbData*>(object); break;
    case AppContext::Module::Accounting: accountingModule = static_cast<accounting::TdmdAI*>(object); break;
    }
}

} // namespace

TdmMASS* const& dmMASS = companyModule;
TdmPELLOX* const& dmPELLOX = mainModule;
TdmPELLOXData* const& dmPELLOXData = companyDataModule;
TdmPELLOXTbls* const& dmPELLOXTbls = referenceModule;
TdmPELLOXRegt* const& dmPELLOXRegt = registrationModule;
TdmPELLOXRpts* const& dmPELLOXRpts = reportModule;
TdmPELLOXInv* const& dmPELLOXInv = inventoryModule;
TdmKelbData* const& dmKelbData = inquiryModule;
TdmKELBTbls* const& dmKELBTbls = communicationModule;
accounting::TdmdAI* const& dmdAI = accountingModule;

void AppContext::SetModuleFactory(Module module, ModuleFactory factory)
{
    Factories()[Index(module)] = std::move(factory);
}

AppContext::AppContext() : m_previous(current)
{
    current = this;
}

AppContext::~AppContext()
{
    // The reverse of the start-up: the data modules, the cipher, the settings, the
    // string libraries, the settings files, and the environment last.
    for (int i = kModuleCount - 1; i >= 0; --i)
        Free(static_cast<Module>(i));
    m_firstCommunicationModule.reset();
    if (m_cipher)
        FreeInitEnc();
    // Names that point at this context's objects go back to the enclosing context's.
    if (m_settings) {
        if (Global == m_settings.get())
            Global = m_previous ? m_previous->Settings() : nullptr;
        m_settings.reset();
    }
    if (m_stringLibraries && m_previous == nullptr) {
        FreeStringLibrary(ProductStringLibrary);
        FreeStringLibrary(CommonStringLibrary);
    }
    if (m_environment) {
        if (m_previous == nullptr)
            FreeIniFiles();
        if (KELBApplication == m_environment.get())
            KELBApplication = m_previous ? m_previous->Environment() : nullptr;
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
    if (!m_environment)
        m_environment = std::make_unique<TKELBApplication>(programFolder);
    KELBApplication = m_environment.get();
    return *m_environment;
}

void AppContext::LoadStringLibraries()
{
    const QString folder = m_environment ? m_environment->ProgramFolder() : QString();
    CommonStringLibrary = LoadStringLibrary(folder, QStringLiteral("KELBCOMST.DLL"));
    ProductStringLibrary = LoadStringLibrary(folder, QStringLiteral("PELLOXSTR.DLL"));
    m_stringLibraries = true;
}

TGlobal& AppContext::CreateSettings()
{
    if (!m_settings) {
        m_settings = std::make_unique<TGlobal>();
        m_settings->SetProductTextSource([](int id, int maxLength) {
            QString text;
            if (ProductStringLibrary.IsLoaded())
                GetResourceString(ProductStringLibrary, id, text, maxLength);
            return text;
        });
    }
    Global = m_settings.get();
    return *m_settings;
}

void AppContext::CreateCipher(const QString& keyFilePath)
{
    CreateInitEnc(keyFilePath);
    m_cipher = true;
}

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
        if (Global)
            Global->SetCompanyDirectory(dmMASS->CompanyDirectory());
    }
    return *dmMASS;
}

TdmPELLOX& AppContext::CreateMainModule()
{
    if (!Holds(Module::Main))
        Put(Module::Main, std::make_shared<TdmPELLOX>());
    return *dmPELLOX;
}

TdmPELLOXData& AppContext::CreateCompanyDataModule()
{
    if (!Holds(Module::CompanyData))
        Put(Module::CompanyData, std::make_shared<TdmPELLOXData>(dmMASS));
    return *dmPELLOXData;
}

TdmPELLOXTbls& AppContext::CreateReferenceModule()
{
    if (!Holds(Module::References))
        Put(Module::References, std::make_shared<TdmPELLOXTbls>());
    return *dmPELLOXTbls;
}

TdmKELBTbls& AppContext::CreateCommunicationModule()
{
    if (!Holds(Module::Communication))
        Put(Module::Communication, std::make_shared<TdmKELBTbls>());
    return *dmKELBTbls;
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
    if (module == Module::Company && Global)
        Global->SetCompanyDirectory(nullptr);
    if (NameOf(module) == slot.get())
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
    if (NameOf(module) == context.m_modules[Index(module)].get())
        SetName(module, nullptr);
}

AppContext::Withheld::~Withheld()
{
    if (void* object = m_context.m_modules[Index(m_module)].get(); object && !NameOf(m_module))
        SetName(m_module, object);
}
