// Fuzz target: any bytes as the copy of KELBFiles.ini fetched from the maker's server,
// merged into the description shipped beside the program and read back as the updater
// reads it. Whatever the bytes, the merged description:
// - knows no file type the shipped one does not;
// - puts every type's local file where the shipped one does (never outside the program
//   folder, never under another name);
// - answers each type's fields, or refuses them with an error.

#include "FuzzSupport.h"

#include "IniSections.h"
#include "TKelbDataUpdater.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

template <typename Settings>
QString TargetOrError(const Settings& settings, const QString& type, const QString& programFolder)
{
    try {
        return TExecuteUpdate::TargetPath(settings, type, programFolder);
    } catch (const std::exception&) {
        return QStringLiteral("<refused>");
    }
}

// The scratch folder and what the shipped description answers, made once: the same for
// every input.
struct Harness {
    QTemporaryDir folder{FuzzScratchTemplate(QStringLiteral("fuzz_kelb_files"))};
    QByteArray shipped = ReadFuzzFile(QStringLiteral(ZARN_SHIPPED_KELBFILES));
    QString program = folder.path() + QLatin1Char('/');
    QString local = program + QStringLiteral("KELBFiles.ini");
    QString remote = program + QStringLiteral("MAKELBFiles.ini");
    QStringList shippedTypes;
    QStringList shippedTargets;

    Harness()
    {
        Check(folder.isValid() && WriteFuzzFile(local, shipped));
        shippedTypes = TExecuteUpdate::FileTypes(local);
        for (const QString& type : shippedTypes)
            shippedTargets << TargetOrError(local, type, program);
    }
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
    const Harness& h = TheHarness();
    Check(WriteFuzzFile(h.local, h.shipped) && WriteFuzzFile(h.remote, FuzzBytes(bytes, size)));

    TExecuteUpdate::MergeSettings(h.local, h.remote, h.program);

    // The merged description, read once, answers as the file does.
    const IniSections merged(h.local);
    const QStringList types = TExecuteUpdate::FileTypes(merged);
    for (const QString& type : types) {
        const qsizetype known = h.shippedTypes.indexOf(type);
        Check(known >= 0);
        Check(TargetOrError(merged, type, h.program) == h.shippedTargets.at(known));
        try {
            for (const TKelbFieldInfo& field : TExecuteUpdate::Fields(merged, type))
                Check(field.FileType == type);
        } catch (const std::exception&) {
            // A faulty field description is refused.
        }
    }
    return 0;
}
