// Fuzz target: any bytes as a document file from the document image server (Base64 text
// of a multi-page TIFF in lines) and, as they are, as a TIFF the clerk imports. Whatever
// the bytes, each is read within the limits (pages, pixels a side) or refused with
// EImageError.

#include "FuzzSupport.h"

#include "DocImageFile.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void CheckPages(const QList<QImage>& pages)
{
    Check(!pages.isEmpty() && pages.size() <= docimage::kMaxPages);
    for (const QImage& page : pages)
        Check(!page.isNull() && page.width() <= docimage::kMaxSide && page.height() <= docimage::kMaxSide);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    static QTemporaryDir folder(FuzzScratchTemplate(QStringLiteral("fuzz_server_file")));
    const QByteArray data = FuzzBytes(bytes, size);

    const QString path = folder.filePath(QStringLiteral("TITLE.TIF"));
    Check(WriteFuzzFile(path, data));
    try {
        CheckPages(docimage::ReadServerFile(path));
    } catch (const EImageError&) {
        // Not a server file.
    }
    try {
        CheckPages(docimage::PagesOfTiff(data));
    } catch (const EImageError&) {
        // Not a TIFF.
    }
    return 0;
}
