// Fuzz target: any bytes as a PDF file the clerk imports into the Documents page.
// Whatever the bytes, the file gives at most its first pages, each a picture, or is
// refused with EImageError, and no page holds more pixels than its share.
// The pages are rendered within a pixel budget far below the clerk's (a letter page at
// about 13 dpi instead of 300): the same file is read, every page drawn and brought
// within its share, but a run clears some kilobytes of picture instead of 60 MB a page,
// which kept the fuzzing at a few dozen files a second (drawing and the conversion to
// grey, both in proportion to the pixels, were still half of a run at four times this).

#include "FuzzSupport.h"

#include "DocImageFile.h"

#include <QTemporaryDir>

#include <cstddef>
#include <algorithm>
#include <cstdint>

// Poppler finds the fonts a page names through fontconfig, which keeps its configuration
// for the life of the process and gives back only part of it at exit: not a leak of ours.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir folder(FuzzScratchTemplate(QStringLiteral("fuzz_pdf_file")));
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzApplication();
    Check(Folder().isValid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QString path = Folder().filePath(QStringLiteral("deal.pdf"));
    Check(WriteFuzzFile(path, FuzzBytes(bytes, size)));
    docimage::PixelLimits limits;
    limits.page = 16 * 1024;
    limits.total = limits.page * docimage::kPdfPages;
    try {
        int inFile = 0;
        const QList<QImage> pages = docimage::LoadImageFile(path, nullptr, &inFile, limits);
        Check(pages.size() <= docimage::kPdfPages);
        Check(pages.size() == std::min(inFile, docimage::kPdfPages));
        for (const QImage& page : pages)
            Check(!page.isNull() && qint64(page.width()) * page.height() <= limits.page);
    } catch (const EImageError&) {
        // Not a PDF it can open.
    }
    return 0;
}
