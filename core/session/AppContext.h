#pragma once
// The application context: the one owner of the program's process-wide objects. It makes
// them in the order of the start-up (environment, string-resource libraries, settings,
// field cipher, data modules) and frees them in the reverse order, whatever order they
// were made in. The program's start-up, its close and every test fixture go through it,
// so the order lives here only.
//
// The names the code reads (KELBApplication, Global, dmMASS, dmPELLOX, ...) stand for
// the objects of the current context, read anew at each use; they are read-only: only a
// context changes what they stand for. The context also holds the session
// (SessionState.h).
//
// One context is the program's; a test may make a second one inside the first (a second
// instance of the station starting): a name stands for the innermost context's object
// that it holds, else the enclosing context's; the session is the first context's.

#include "SessionState.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace db {
class LockHolder;
}
class TGlobal;
class TInitEnc;
class TKELBApplication;
class TdmMASS;
class TdmPELLOX;
class TdmPELLOXData;
class TdmPELLOXTbls;
class TdmKELBTbls;
class TdmPELLOXRegt;
class TdmPELLOXInv;
class TdmKelbData;
class TdmPELLOXRpts;
namespace accounting {
class TdmdAI;
}

class AppContext {
public:
    // The data modules, in the order the start-up creates them.
    enum class Module {
        Company,        // TdmMASS
        Main,           // TdmPELLOX
        CompanyData,    // TdmPELLOXData
        References,     // TdmPELLOXTbls
        Registrations,  // TdmPELLOXRegt
        Reports,        // TdmPELLOXRpts
        Inventory,      // TdmPELLOXInv
        Communication,  // TdmKELBTbls
        Inquiries,      // TdmKelbData
        Accounting,     // accounting::TdmdAI
    };
    static constexpr int kModuleCount = 10;

    // Makes a module of a subsystem above the core (with Install) at its place in the
    // start-up; the program wires one per subsystem that is built.
    using ModuleFactory = std::function<void(AppContext&)>;
    static void SetModuleFactory(Module module, ModuleFactory factory);

    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The context made last that still lives; null when there is none.
    static AppContext* Current();

    // --- the start-up's objects, in their order --------------------------------------
    // The environment object (folders made, station machine code); programFolder empty:
    // the folder of the running executable.
    TKELBApplication& CreateEnvironment(const QString& programFolder = QString());
    // KELBCOMST and PELLOXSTR from the program folder (each reported when it fails to load).
    void LoadStringLibraries();
    // The settings and session object; its product texts come from PELLOXSTR.
    TGlobal& CreateSettings();
    // The field cipher with the installation key of the key file, in place of the one the
    // context had (ECipherKeyError when the file is unusable; the one it had then stays).
    void CreateCipher(const QString& keyFilePath);
    // Frees the field cipher, wiping the key; InitEnc then stands for the enclosing
    // context's, or null.
    void FreeCipher();
    // Every data module, in order (subsystem modules through their factories).
    void CreateDataModules();

    // Single modules for fixtures that need only some; each is made once.
    TdmMASS& CreateCompanyModule();
    TdmPELLOX& CreateMainModule();
    TdmPELLOXData& CreateCompanyDataModule();
    TdmPELLOXTbls& CreateReferenceModule();
    TdmKELBTbls& CreateCommunicationModule();
    // A subsystem module made by its subsystem (TdmPELLOXRegt, TdmPELLOXRpts, TdmPELLOXInv); the
    // module's name points at it.
    template <class T>
    T& Install(std::unique_ptr<T> module);

    // The communication module made once more (the program entry does so); the name
    // takes the new one, the first stays alive until the context goes.
    void RenewCommunicationModule();

    // Frees one module (its name becomes null); the others stay.
    void Free(Module module);
    // When the main window is asked to close: the inventory and registration modules go.
    void FreeClosingModules();

    // While it lives, the module's name reads null as if the module were missing; the
    // context keeps the module, and the name points at it again when the guard goes.
    class Withheld {
    public:
        Withheld(AppContext& context, Module module);
        ~Withheld();
        Withheld(const Withheld&) = delete;
        Withheld& operator=(const Withheld&) = delete;

    private:
        AppContext& m_context;
        Module m_module;
    };

    TKELBApplication* Environment() const { return m_environment.get(); }
    TGlobal* Settings() const { return m_settings.get(); }
    TInitEnc* Cipher() const { return m_cipher.get(); }
    bool Holds(Module module) const;

    // What the names stand for while this context is the current one: its own object, or
    // the enclosing context's.
    TKELBApplication* CurrentEnvironment() const;
    TGlobal* CurrentSettings() const;
    TInitEnc* CurrentCipher() const;
    // Lets the names stand for an environment or a settings object the caller keeps (a
    // test playing a second station); null gives them this context's own back.
    void UseEnvironment(TKELBApplication* environment) { m_environmentInUse = environment; }
    void UseSettings(TGlobal* settings) { m_settingsInUse = settings; }
    static void* CurrentModule(Module module);
    // The session of the first context (this one's when none encloses it).
    TSessionState& Session();

private:
    template <class T>
    struct ModuleOf;
    void Put(Module module, std::shared_ptr<void> object);
    void* NameOf(Module module) const;
    template <class T>
    T& Own(Module module) const
    {
        return *static_cast<T*>(m_modules[static_cast<int>(module)].get());
    }
    void SetName(Module module, void* object);

    std::unique_ptr<TKELBApplication> m_environment;
    std::unique_ptr<db::LockHolder> m_lockHolder;
    TKELBApplication* m_environmentInUse = nullptr;
    TGlobal* m_settingsInUse = nullptr;
    bool m_stringLibraries = false;
    std::unique_ptr<TGlobal> m_settings;
    std::unique_ptr<TInitEnc> m_cipher;
    std::array<std::shared_ptr<void>, kModuleCount> m_modules;
    // What each module's name stands for: the module, or null while it is withheld.
    std::array<void*, kModuleCount> m_names{};
    TSessionState m_session;
    std::shared_ptr<void> m_firstCommunicationModule;
    AppContext* m_previous = nullptr;
};

template <>
struct AppContext::ModuleOf<TdmPELLOXRegt> {
    static constexpr Module value = Module::Registrations;
};
template <>
struct AppContext::ModuleOf<TdmPELLOXRpts> {
    static constexpr Module value = Module::Reports;
};
template <>
struct AppContext::ModuleOf<TdmPELLOXInv> {
    static constexpr Module value = Module::Inventory;
};
template <>
struct AppContext::ModuleOf<TdmKelbData> {
    static constexpr Module value = Module::Inquiries;
};

template <>
struct AppContext::ModuleOf<accounting::TdmdAI> {
    static constexpr Module value = Module::Accounting;
};

template <class T>
T& AppContext::Install(std::unique_ptr<T> module)
{
    T& installed = *module;
    // Made where T is complete, so the context frees it without knowing its type.
    Put(ModuleOf<T>::value, std::shared_ptr<T>(std::move(module)));
    return installed;
}

// A data module's name: the current context's module (null when none holds it).
template <class T, AppContext::Module M>
struct ModuleName {
    T* get() const { return static_cast<T*>(AppContext::CurrentModule(M)); }
    operator T*() const { return get(); } // NOLINT: stands for the pointer it reads
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
};

inline constexpr ModuleName<TdmMASS, AppContext::Module::Company> dmMASS{};
inline constexpr ModuleName<TdmPELLOX, AppContext::Module::Main> dmPELLOX{};
inline constexpr ModuleName<TdmPELLOXData, AppContext::Module::CompanyData> dmPELLOXData{};
inline constexpr ModuleName<TdmPELLOXTbls, AppContext::Module::References> dmPELLOXTbls{};
inline constexpr ModuleName<TdmPELLOXRegt, AppContext::Module::Registrations> dmPELLOXRegt{};
inline constexpr ModuleName<TdmPELLOXRpts, AppContext::Module::Reports> dmPELLOXRpts{};
inline constexpr ModuleName<TdmPELLOXInv, AppContext::Module::Inventory> dmPELLOXInv{};
inline constexpr ModuleName<TdmKELBTbls, AppContext::Module::Communication> dmKELBTbls{};
inline constexpr ModuleName<TdmKelbData, AppContext::Module::Inquiries> dmKelbData{};
inline constexpr ModuleName<accounting::TdmdAI, AppContext::Module::Accounting> dmdAI{};
