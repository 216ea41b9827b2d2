/*
 * Keeps the objects a running program shares (environment, settings, cipher, data modules) and
 * frees them in a fixed order. Contexts form a chain: a new one becomes the current one and
 * remembers the one before it, and lookups go from the inner to the outer until one has the
 * object. The session data are the exception, as they belong to the outermost context alone.
 * Modules sit in one table under a key, with a rank and a running number that decide the order of
 * freeing. The environment must be there before the data modules are made.
 */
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
#include "session/Subsystem.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"
#include "strings/StringResources.h"
#include "ui/MessageBoxes.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The innermost living context, null when there is none; the start of the chain that CurrentModule
// walks.
AppContext* current = nullptr;

std::vector<ISubsystem*>& SubsystemTable()
{
    // Built on first use, so the table is ready even when it is asked for during static
    // initialisation. It holds plain pointers and does not own the subsystems.
    static std::vector<ISubsystem*> subsystems;
    return subsystems;
}

// Declared ahead because the constructor needs it, while its class is defined further down, after
// the context calls it uses.
ICipherHome& ContextCipherHome();

// The order of freeing: the reverse of the start-up's ranks, the core's modules and the
// two stages of the subsystems' modules between them.
enum Rank {
    CompanyRank,
    MainRank,
    CompanyDataRank,
    ReferencesRank,
    AfterReferencesRank,
    CommunicationRank,
    AfterCommunicationRank,
};

// A module of the AfterReferences stage ranks 4, between the references (3) and the communication
// module (5), so it is freed after the communication module but before the reference tables.
int RankOf(AppContext::ModuleStage stage)
{
    return stage == AppContext::ModuleStage::AfterReferences ? AfterReferencesRank : AfterCommunicationRank;
}

} // namespace

AppContext::ModuleKey AppContext::KeyOf(Module module)
{
    switch (module) {
    case Module::Company:
        return KeyOf<TdmMASS>();
    case Module::Main:
        return KeyOf<TdmPELLOX>();
    case Module::CompanyData:
        return KeyOf<TdmPELLOXData>();
    case Module::References:
        return KeyOf<TdmPELLOXTbls>();
    case Module::Communication:
        break;
    }
    return KeyOf<TdmKELBTbls>();
}

// The pointer is into the module vector and holds only until a module is put or freed.
AppContext::Held* AppContext::Find(ModuleKey key)
{
    const auto found =
        std::find_if(m_modules.begin(), m_modules.end(), [&key](const Held& held) { return held.key == key; });
    return found == m_modules.end() ? nullptr : &*found;
}

const AppContext::Held* AppContext::Find(ModuleKey key) const
{
    return const_cast<AppContext*>(this)->Find(key);
}

// Gives the object itself, even while its name is withheld, and looks in this context only.
void* AppContext::Object(ModuleKey key) const
{
    const Held* held = Find(key);
    return held ? held->object.get() : nullptr;
}

// The innermost context that holds the key decides. If its name is withheld, the answer is null
// and the search does not go on to an enclosing context's module.
void* AppContext::CurrentModule(ModuleKey key)
{
    for (const AppContext* context = current; context; context = context->m_previous)
        if (const Held* held = context->Find(key))
            return held->name;
    return nullptr;
}

TKELBApplication* AppContext::CurrentEnvironment() const
{
    for (const AppContext* context = this; context; context = context->m_previous) {
        // An object set as in use goes before the context's own, and both go before those of the
        // enclosing contexts.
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

void AppContext::SetSubsystems(std::vector<ISubsystem*> subsystems)
{
    SubsystemTable() = std::move(subsystems);
}

const std::vector<ISubsystem*>& AppContext::Subsystems()
{
    return SubsystemTable();
}

AppContext::AppContext() : m_previous(current)
{
    current = this;
    // Every context installs the same static home, which looks up the current context at each
    // call; nested contexts therefore need no restoring when they end.
    SetCipherHome(&ContextCipherHome());
}

AppContext::~AppContext()
{
    // The reverse of the start-up: the data modules, the cipher, the settings, the
    // string libraries, the settings files, and the environment last.
    while (!m_modules.empty())
        FreeHeld(std::max_element(m_modules.begin(), m_modules.end(), [](const Held& a, const Held& b) {
            return a.rank != b.rank ? a.rank < b.rank : a.sequence < b.sequence;
        }));
    m_firstCommunicationModule.reset();
    m_cipher.reset();
    // The names then stand for the enclosing context's objects.
    m_settings.reset();
    // The libraries are in the outermost context's session, whichever context loaded them, so a
    // nested context must leave them loaded for those around it.
    if (m_stringLibraries && m_previous == nullptr) {
        FreeStringLibrary(m_session.productStrings);
        FreeStringLibrary(m_session.commonStrings);
    }
    if (m_environment) {
        if (m_previous == nullptr)
            FreeIniFiles();
        // The lock holder was made from the environment's locks folder and machine code, so it
        // goes first.
        m_lockHolder.reset();
        m_environment.reset();
    }
    // Right only when contexts end in the reverse order of their making; otherwise the current
    // context would be one that is no longer the innermost.
    current = m_previous;
}

AppContext* AppContext::Current()
{
    return current;
}

TKELBApplication& AppContext::CreateEnvironment(const QString& programFolder)
{
    // A second call returns the existing environment and ignores its programFolder.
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
            // The session is asked at each call, so a library loaded after the settings were made
            // is still used; without one the text stays empty.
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
    // Drops this context's own cipher only; CurrentCipher then finds an enclosing context's, if
    // there is one.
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

// The order matters: the company data module is given the company module, and the reference module
// reads its folder from the environment without a null test. Calling this again keeps the core
// modules already held.
void AppContext::CreateDataModules()
{
    CreateCompanyModule();
    CreateMainModule();
    CreateCompanyDataModule();
    CreateReferenceModule();
    for (ISubsystem* subsystem : Subsystems())
        subsystem->CreateModules(*this, ModuleStage::AfterReferences);
    CreateCommunicationModule();
    // The inquiry module works on the communication tables; the accounting module finds
    // its company through the company module.
    for (ISubsystem* subsystem : Subsystems())
        subsystem->CreateModules(*this, ModuleStage::AfterCommunication);
}

TdmMASS& AppContext::CreateCompanyModule()
{
    if (!Holds(Module::Company)) {
        Put(KeyOf(Module::Company), std::make_shared<TdmMASS>(), CompanyRank);
        // The settings find the companies' folders through the company module.
        if (TGlobal* settings = CurrentSettings())
            settings->SetCompanyDirectory(Own<TdmMASS>(Module::Company).CompanyDirectory());
    }
    return Own<TdmMASS>(Module::Company);
}

TdmPELLOX& AppContext::CreateMainModule()
{
    if (!Holds(Module::Main))
        Put(KeyOf(Module::Main), std::make_shared<TdmPELLOX>(), MainRank);
    return Own<TdmPELLOX>(Module::Main);
}

TdmPELLOXData& AppContext::CreateCompanyDataModule()
{
    if (!Holds(Module::CompanyData))
        Put(KeyOf(Module::CompanyData), std::make_shared<TdmPELLOXData>(CurrentEnvironment(), dmMASS), CompanyDataRank);
    return Own<TdmPELLOXData>(Module::CompanyData);
}

TdmPELLOXTbls& AppContext::CreateReferenceModule()
{
    if (!Holds(Module::References))
        Put(KeyOf(Module::References), std::make_shared<TdmPELLOXTbls>(CurrentEnvironment()->TblsFolder()), ReferencesRank);
    return Own<TdmPELLOXTbls>(Module::References);
}

TdmKELBTbls& AppContext::CreateCommunicationModule()
{
    if (!Holds(Module::Communication))
        Put(KeyOf(Module::Communication), std::make_shared<TdmKELBTbls>(), CommunicationRank);
    return Own<TdmKELBTbls>(Module::Communication);
}

// Swaps the object inside its entry, so rank and running number stay. The replaced object is kept
// alive until the next renewal or the end of the context, so pointers to it taken earlier still
// hold. An enclosing context's module is not touched.
void AppContext::RenewCommunicationModule()
{
    Held* held = Find(KeyOf(Module::Communication));
    if (!held)
        return;
    m_firstCommunicationModule = held->object;
    held->object = std::make_shared<TdmKELBTbls>();
    held->name = held->object.get();
}

void AppContext::FreeHeld(std::vector<Held>::iterator held)
{
    // The settings hold a pointer into the company module, so it is taken back while the module
    // still lives.
    if (held->key == KeyOf(Module::Company))
        if (TGlobal* settings = CurrentSettings())
            settings->SetCompanyDirectory(nullptr);
    // Out of the table before it goes, so that its name reads null while it is freed.
    std::shared_ptr<void> object = std::move(held->object);
    m_modules.erase(held);
    object.reset();
}

void AppContext::Free(ModuleKey key)
{
    const auto found =
        std::find_if(m_modules.begin(), m_modules.end(), [&key](const Held& held) { return held.key == key; });
    if (found != m_modules.end())
        FreeHeld(found);
}

// Goes by the running number alone, not by rank: with 5 and 7 marked and 6 not, 7 goes first, then
// 5, and 6 stays. The search starts afresh after each one, because freeing changes the vector.
void AppContext::FreeClosingModules()
{
    // The last made first.
    for (;;) {
        auto last = m_modules.end();
        for (auto held = m_modules.begin(); held != m_modules.end(); ++held)
            if (held->freedOnClose && (last == m_modules.end() || held->sequence > last->sequence))
                last = held;
        if (last == m_modules.end())
            return;
        FreeHeld(last);
    }
}

bool AppContext::Holds(ModuleKey key) const
{
    return Find(key) != nullptr;
}

void AppContext::Put(ModuleKey key, std::shared_ptr<void> object, int rank, bool freedOnClose)
{
    // One entry per key: a module already held under it is freed before the new one goes in,
    // though the new object has been built by then.
    Free(key);
    // Read before the move, which leaves object empty.
    void* name = object.get();
    m_modules.push_back(Held{key, std::move(object), name, rank, ++m_madeModules, freedOnClose});
}

void AppContext::PutSubsystemModule(ModuleKey key, std::shared_ptr<void> object, ModulePlace place)
{
    Put(key, std::move(object), RankOf(place.stage), place.freedOnClose);
}

// Hides the module's name while this object lives; the module itself stays alive, and Holds still
// answers true.
AppContext::Withheld::Withheld(AppContext& context, ModuleKey key) : m_context(context), m_key(key)
{
    if (Held* held = context.Find(key))
        held->name = nullptr;
}

AppContext::Withheld::~Withheld()
{
    // Looked up again by key, since the vector may have moved or the module may have been freed or
    // replaced in the meantime.
    if (Held* held = m_context.Find(m_key))
        held->name = held->object.get();
}
