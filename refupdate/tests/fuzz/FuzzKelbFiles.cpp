// Fuzz target: any bytes as the copy of KELBFiles.ini fetched from the maker's server,
// merged into the description shipped beside the program and read back as the updater
// reads it. Whatever the bytes, the merged description:
// - knows no file type the shipped one does not;
// - puts every type's local file where the shipped one does (never outside the program
//   folder, never under another name);
// - answers each type's fields, or refuses them with an error.

#include "FuzzSupport.h"

#include "TKelbDataUpdater.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

QString TargetOrError(const QString& settingsFile, const QString& type, const QString& programFolder)
{
    try {
        return TExecuteUpdate::TargetPath(settingsFile, type, programFolder);
    } catch (const std::exception&) {
        return QStringLiteral("<refused>");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    static QTemporaryDir folder(FuzzScratchTemplate(QStringLiteral("fuzz_kelb_files")));
    static const QByteArray shipped = ReadFuzzFile(QStringLiteral(ZARN_SHIPPED_KELBFILES));
    const QString program = folder.path() + QLatin1Char('/');
    const QString local = program + QStringLiteral("KELBFiles.ini");
    const QString remote = program + QStringLiteral("MAKELBFiles.ini");
    Check(WriteFuzzFile(local, shipped) && WriteFuzzFile(remote, FuzzBytes(bytes, size)));

    const QStringList shippedTypes = TExecuteUpdate::FileTypes(local);
    QStringList shippedTargets;
    for (const QString& type : shippedTypes)
        shippedTargets << TargetOrError(local, type, program);

    TExecuteUpdate::MergeSettings(local, remote, program);

    const QStringList types = TExecuteUpdate::FileTypes(local);
    for (const QString& type : types) {
        const qsizetype known = shippedTypes.indexOf(type);
        Check(known >= 0);
        Check(TargetOrError(local, type, program) == shippedTargets.at(known));
        try {
            for (const TKelbFieldInfo& field : TExecuteUpdate::Fields(local, type))
                Check(field.FileType == type);
        } catch (const std::exception&) {
            // A faulty field description is refused.
        }
    }
    return 0;
}
