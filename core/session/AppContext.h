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

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace db {
class LockHolder;
}
class ISubsystem;
class TGlobal;
class TInitEnc;
class TKELBApplication;
class TdmMASS;
class TdmPELLOX;
class TdmPELLOXData;
class TdmPELLOXTbls;
class TdmKELBTbls;

class AppContext {
public:
    // The core's own data modules. The subsystems' modules are held by their type
    // (Install), each subsystem naming its module in its own header (SubsystemModule).
    enum class Module {
        Company,        // TdmMASS
        Main,           // TdmPELLOX
        CompanyData,    // TdmPELLOXData
        References,     // TdmPELLOXTbls
        Communication,  // TdmKELBTbls
    };
    using ModuleKey = std::type_index;
    // The key of a module type, which the type need not be complete for (a module's name
    // may be read where its class is only declared).
    template <class T>
    struct KeyTag {};
    template <class T>
    static ModuleKey KeyOf()
    {
        return ModuleKey(typeid(KeyTag<T>));
    }
    static ModuleKey KeyOf(Module module);

    // Where in the start-up a subsystem's module is made: after the reference-table
    // module, or after the communication module it works on. The context frees its
    // modules in the reverse of that order, whatever order they were made in.
    enum class ModuleStage { AfterReferences, AfterCommunication };
    struct ModulePlace {
        ModuleStage stage = ModuleStage::AfterReferences;
        // Freed when the main window is asked to close (FreeClosingModules).
        bool freedOnClose = false;
    };

    // The subsystems the program is built with, in the start-up's order: CreateDataModules
    // lets each make its modules at their stage. The table lives as long as the process.
    static void SetSubsystems(std::vector<ISubsystem*> subsystems);
    static const std::vector<ISubsystem*>& Subsystems();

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
    // Every data module, in order (the subsystems' modules through their subsystems).
    void CreateDataModules();

    // Single modules for fixtures that need only some; each is made once.
    TdmMASS& CreateCompanyModule();
    TdmPELLOX& CreateMainModule();
    TdmPELLOXData& CreateCompanyDataModule();
    TdmPELLOXTbls& CreateReferenceModule();
    TdmKELBTbls& CreateCommunicationModule();
    // A subsystem's module, held by its type in place of one the context had; the
    // module's name points at it.
    template <class T>
    T& Install(std::unique_ptr<T> module, ModulePlace place);
    template <class T>
    T& Install(std::unique_ptr<T> module)
    {
        return Install(std::move(module), ModulePlace{});
    }
    // The subsystem module of type T this context holds (null when it holds none).
    template <class T>
    T* Find() const
    {
        return static_cast<T*>(Object(KeyOf<T>()));
    }

    // The communication module made once more (the program entry does so); the name
    // takes the new one, the first stays alive until the context goes.
    void RenewCommunicationModule();

    // Frees one module (its name becomes null); the others stay.
    void Free(Module module) { Free(KeyOf(module)); }
    void Free(ModuleKey key);
    template <class T>
    void Free()
    {
        Free(KeyOf<T>());
    }
    // When the main window is asked to close: the modules installed as freed on close
    // go (the inventory and registration modules), the last made first.
    void FreeClosingModules();

    // While it lives, the module's name reads null as if the module were missing; the
    // context keeps the module, and the name points at it again when the guard goes.
    class Withheld {
    public:
        Withheld(AppContext& context, Module module) : Withheld(context, KeyOf(module)) {}
        Withheld(AppContext& context, ModuleKey key);
        ~Withheld();
        Withheld(const Withheld&) = delete;
        Withheld& operator=(const Withheld&) = delete;

    private:
        AppContext& m_context;
        ModuleKey m_key;
    };

    TKELBApplication* Environment() const { return m_environment.get(); }
    TGlobal* Settings() const { return m_settings.get(); }
    TInitEnc* Cipher() const { return m_cipher.get(); }
    bool Holds(Module module) const { return Holds(KeyOf(module)); }
    bool Holds(ModuleKey key) const;
    template <class T>
    bool Holds() const
    {
        return Holds(KeyOf<T>());
    }

    // What the names stand for while this context is the current one: its own object, or
    // the enclosing context's.
    TKELBApplication* CurrentEnvironment() const;
    TGlobal* CurrentSettings() const;
    TInitEnc* CurrentCipher() const;
    // Lets the names stand for an environment or a settings object the caller keeps (a
    // test playing a second station); null gives them this context's own back.
    void UseEnvironment(TKELBApplication* environment) { m_environmentInUse = environment; }
    void UseSettings(TGlobal* settings) { m_settingsInUse = settings; }
    static void* CurrentModule(Module module) { return CurrentModule(KeyOf(module)); }
    static void* CurrentModule(ModuleKey key);
    // The session of the first context (this one's when none encloses it).
    TSessionState& Session();

private:
    // One module the context holds, with the name that stands for it (null while it is
    // withheld) and its place in the order of freeing.
    struct Held {
        ModuleKey key;
        std::shared_ptr<void> object;
        void* name = nullptr;
        int rank = 0;
        long sequence = 0;
        bool freedOnClose = false;
    };
    void Put(ModuleKey key, std::shared_ptr<void> object, int rank, bool freedOnClose = false);
    void PutSubsystemModule(ModuleKey key, std::shared_ptr<void> object, ModulePlace place);
    Held* Find(ModuleKey key);
    const Held* Find(ModuleKey key) const;
    void* Object(ModuleKey key) const;
    template <class T>
    T& Own(Module module) const
    {
        return *static_cast<T*>(Object(KeyOf(module)));
    }
    void FreeHeld(std::vector<Held>::iterator held);

    std::unique_ptr<TKELBApplication> m_environment;
    std::unique_ptr<db::LockHolder> m_lockHolder;
    TKELBApplication* m_environmentInUse = nullptr;
    TGlobal* m_settingsInUse = nullptr;
    bool m_stringLibraries = false;
    std::unique_ptr<TGlobal> m_settings;
    std::unique_ptr<TInitEnc> m_cipher;
    std::vector<Held> m_modules;
    long m_madeModules = 0;
    TSessionState m_session;
    std::shared_ptr<void> m_firstCommunicationModule;
    AppContext* m_previous = nullptr;
};

template <class T>
T& AppContext::Install(std::unique_ptr<T> module, ModulePlace place)
{
    T& installed = *module;
    // Made where T is complete, so the context frees it without knowing its type.
    PutSubsystemModule(KeyOf<T>(), std::shared_ptr<T>(std::move(module)), place);
    return installed;
}

// A core data module's name: the current context's module (null when none holds it).
template <class T, AppContext::Module M>
struct ModuleName {
    T* get() const { return static_cast<T*>(AppContext::CurrentModule(M)); }
    operator T*() const { return get(); } // NOLINT: stands for the pointer it reads
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
};

// A subsystem's data module's name, declared in the subsystem's header beside the module:
// the current context's module of that type (null when none holds it).
template <class T>
struct SubsystemModule {
    T* get() const { return static_cast<T*>(AppContext::CurrentModule(AppContext::KeyOf<T>())); }
    operator T*() const { return get(); } // NOLINT: stands for the pointer it reads
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
};

inline constexpr ModuleName<TdmMASS, AppContext::Module::Company> dmMASS{};
inline constexpr ModuleName<TdmPELLOX, AppContext::Module::Main> dmPELLOX{};
inline constexpr ModuleName<TdmPELLOXData, AppContext::Module::CompanyData> dmPELLOXData{};
inline constexpr ModuleName<TdmPELLOXTbls, AppContext::Module::References> dmPELLOXTbls{};
inline constexpr ModuleName<TdmKELBTbls, AppContext::Module::Communication> dmKELBTbls{};
