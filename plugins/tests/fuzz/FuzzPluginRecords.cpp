// Fuzz target: any bytes as a DMS export file in the import folder, imported by the
// plug-ins' engine with the shipped definition file and the descrambler of one DMS (the
// first byte picks the DMS, modulo 6). The file is cut into records and fields, converted,
// mapped and staged as a plug-in's ImportFiles does. Whatever the bytes:
// - no exception leaves the import;
// - the file is either imported and gone, or kept in the import folder as it came.
// Boxes are answered as the headless prompt service answers them (its most cautious
// button), but not written out: two or three boxes an input, written to the error stream,
// cost the run a good share of its time and bury libFuzzer's own lines.
// The data root, its databases and the application context are made once, in
// LLVMFuzzerInitialize; the harness holds the databases open (a database nobody holds
// would be opened and its tables read anew for every input) and lets them write
// without waiting for the disk and keep their journals in memory: what a run leaves is
// thrown away. Each DMS's import is set up once and run for every input of it, as a
// plug-in would be pressed again and again: its view of the staging table stays open
// between runs.

#include "FuzzSupport.h"

#include "Descramblers.h"
#include "ImportFilesRunner.h"
#include "PluginProfile.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "schema/RegistrationTables.h"
#include "session/AppContext.h"
#include "settings/TKELBIniFile.h"
#include "ui/PromptService.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace kelbplugin;

namespace {

struct Dms {
    const char* folder;
    const char* definition;
    TPluginProfile profile;
};

TPluginProfile FixedKeyProfile()
{
    TPluginProfile profile = GenericMappingProfile(QStringLiteral("QJV"), QStringLiteral("QJV"));
    profile.descramble = XorFixedKey;
    return profile;
}

const std::vector<Dms>& DmsList()
{
    static const std::vector<Dms> list{
        {"MA_LZQ", "MA_LZQ.CSV", LzqMappingProfile(QStringLiteral("LZQ"), QStringLiteral("LZQ"))},
        {"MA_OJX", "MA_OJX.CSV", LzqMappingProfile(QStringLiteral("OJX"), QStringLiteral("OJX"))},
        {"MA_GNX", "MA_Gnx.CSV", GenericMappingProfile(QStringLiteral("Gnx"), QStringLiteral("GNX"))},
        {"MA_HXQ", "MA_HXQ.CSV", GenericMappingProfile(QStringLiteral("HXQ"), QStringLiteral("HXQ"))},
        {"MA_JQW", "MA_JQW.CSV", GenericMappingProfile(QStringLiteral("JQW"), QStringLiteral("JQW"))},
        {"MA_QJV", "MA_QJV.CSV", FixedKeyProfile()},
    };
    return list;
}

class QuietPrompts final : public PromptService {
public:
    int Ask(const PromptRequest& request) override { return CautiousAnswer(request.buttons); }
    bool Input(const InputRequest&, QString&) override { return false; }
};

struct Harness {
    QTemporaryDir folder{FuzzScratchTemplate(QStringLiteral("fuzz_plugin_records"))};
    QuietPrompts prompts;
    std::unique_ptr<AppContext> context;
    TKELBApplication* app = nullptr;
    std::shared_ptr<db::Database> data;
    std::shared_ptr<db::Database> tbls;
    std::vector<std::unique_ptr<TImportFilesRun>> imports; // of each DMS, in DmsList's order

    Harness()
    {
        Check(folder.isValid());
        SetPromptService(&prompts);
        qputenv("KELB_COMMON_APPDATA", folder.filePath(QStringLiteral("common")).toUtf8());
        qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toUtf8());
        qputenv("KELB_STATION_SERIAL", "1234ABCD");
        const QString program = folder.filePath(QStringLiteral("program")) + QLatin1Char('/');
        for (const Dms& dms : DmsList()) {
            const QString shipped = QStringLiteral(ZARN_PLUGIN_SOURCE_DIR "/%1/%2").arg(dms.folder, dms.definition);
            Check(QDir().mkpath(program + QStringLiteral("IMPORT"))
                  && WriteFuzzFile(program + QStringLiteral("IMPORT/") + dms.definition, ReadFuzzFile(shipped)));
        }
        Check(QDir().mkpath(ImportFolder()));
        context = std::make_unique<AppContext>();
        app = &context->CreateEnvironment(program);
        CreateInitEnc(folder.filePath(QStringLiteral("KEY/field.key")));
        SchemaCreateImpExpTable(app->DataFolder());
        ConfigIniFile()->WriteValue(QStringLiteral("ImportDir"), ImportFolder(), vkText);
        ConfigIniFile()->WriteValue(QStringLiteral("ImportVersion"), 2, vkInteger);
        data = db::Database::ForFolder(app->DataFolder());
        tbls = db::Database::ForFolder(app->TblsFolder());
        for (db::Database* database : {data.get(), tbls.get()}) {
            database->Execute(QStringLiteral("PRAGMA synchronous = OFF"));
            database->Execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
            database->Execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        }
        for (const Dms& dms : DmsList())
            imports.push_back(std::make_unique<TImportFilesRun>(dms.profile, app->DataFolder(), QStringLiteral("D1001")));
    }

    QString ImportFolder() const { return folder.filePath(QStringLiteral("dms-export")) + QLatin1Char('/'); }
};

Harness& TheHarness()
{
    static Harness harness;
    return harness;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzApplication();
    TheHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Harness& harness = TheHarness();
    if (size == 0)
        return 0;
    const size_t pick = bytes[0] % DmsList().size();
    const Dms& dms = DmsList()[pick];
    const QByteArray data = FuzzBytes(bytes + 1, size - 1);
    const QString path = harness.ImportFolder() + QStringLiteral("FUZZ.") + dms.profile.fileCode;
    Check(WriteFuzzFile(path, data));

    harness.imports[pick]->Run();

    Check(!QFile::exists(path) || ReadFuzzFile(path) == data);
    QFile::remove(path);
    harness.data->Write(QStringLiteral("DELETE FROM MAIMPEXP"), {}, QStringLiteral("Cannot empty MAIMPEXP"));
    return 0;
}
