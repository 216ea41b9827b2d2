// Fuzz target: any bytes as a PDF file the clerk imports into the Documents page.
// Whatever the bytes, the file gives at most its first pages, each a picture, or is
// refused with EImageError.

#include "FuzzSupport.h"

#include "DocImageFile.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// Poppler finds the fonts a page names through fontconfig, which keeps its configuration
// for the life of the process and gives back only part of it at exit: not a leak of ours.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    static QTemporaryDir folder(FuzzScratchTemplate(QStringLiteral("fuzz_pdf_file")));
    const QString path = folder.filePath(QStringLiteral("deal.pdf"));
    Check(WriteFuzzFile(path, FuzzBytes(bytes, size)));
    try {
        const QList<QImage> pages = docimage::LoadImageFile(path);
        Check(pages.size() <= docimage::kPdfPages);
        for (const QImage& page : pages)
            Check(!page.isNull());
    } catch (const EImageError&) {
        // Not a PDF it can open.
    }
    return 0;
}
