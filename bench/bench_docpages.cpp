// Memory and speed of a document set of 100 fax pages (1-bit, 1700 x 2200, the server's
// page size) read from one TIFF file into the page list of the Documents page.
//   BM_LoadFaxPages      the file read through the program's reader into the page list;
//                        the process's resident memory before, while the pages are held
//                        and after the list is cleared and the freed memory returned
//                        (rss_before_mb, rss_held_mb, rss_after_mb), and per page
//   BM_LibtiffReadPages  the raw baseline: libtiff reading every page's strips, each page
//                        held as its 1-bit rows, with the same three figures
//   BM_LoadBrokenPdf     a PDF of one page half an inch square with no cross-reference
//                        table, whose page holds 2,000 values where names belong: Poppler
//                        complains of each as the file is read through the program's reader
//   BM_PopplerReadBrokenPdf  the raw baseline: Poppler's Qt binding, its messages off as the
//                        reader has them, opening that file and drawing its page at 300 dpi
// Five pages on a small data root (BenchSmall).

#include "BenchDataRoot.h"
#include "BilevelTiff.h"
#include "DocImageFile.h"
#include "PopplerQuiet.h"
#include "TDocPageList.h"
#include "env/FreedMemory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <poppler-qt6.h>
#include <tiffio.h>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr int Width = 1700;
constexpr int Height = 2200;

int PageCount()
{
    return BenchSmall() ? 5 : 100;
}

// Resident memory of this process in MB.
double ResidentMb()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * 4096.0 / (1024.0 * 1024.0) : 0;
}

// A fax file: 1-bit pages of text-like stripes, Deflate-compressed.
QString FaxFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("fax.tif"));
    const int rowBytes = (Width + 7) / 8;
    QByteArray page(qsizetype(rowBytes) * Height, '\0');
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < rowBytes; ++x)
            page[qsizetype(y) * rowBytes + x] = char((y / 12) % 3 == 0 && x % 9 < 6 ? 0xA5 : 0x00);
    if (!WriteBilevelTiff(path, PageCount(), Width, Height, DeflateStrip(page), COMPRESSION_ADOBE_DEFLATE))
        return {};
    return path;
}

void Report(benchmark::State& state, double before, double held, double after)
{
    state.counters["rss_before_mb"] = before;
    state.counters["rss_held_mb"] = held;
    state.counters["rss_after_mb"] = after;
    state.counters["held_mb_per_page"] = (held - before) / PageCount();
}

void BM_LoadFaxPages(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = FaxFile(dir);
    double before = 0, held = 0, after = 0;
    for (auto _ : state) {
        before = ResidentMb();
        TDocPageList list;
        list.Insert(0, docimage::LoadImageFile(file), QDateTime(QDate(2026, 5, 15), QTime(9, 0)));
        held = ResidentMb();
        if (list.Count() != PageCount())
            state.SkipWithError("not every page was read");
        list.Clear();
        ReturnFreedMemorySoon();
        QCoreApplication::processEvents();
        after = ResidentMb();
    }
    Report(state, before, held, after);
}
BENCHMARK(BM_LoadFaxPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LibtiffReadPages(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = FaxFile(dir);
    double before = 0, held = 0, after = 0;
    for (auto _ : state) {
        before = ResidentMb();
        std::vector<std::vector<unsigned char>> pages;
        {
            TIFF* tiff = TIFFOpen(file.toLocal8Bit().constData(), "r");
            do {
                std::vector<unsigned char> page(size_t(TIFFStripSize(tiff)) * TIFFNumberOfStrips(tiff));
                tmsize_t at = 0;
                for (tstrip_t s = 0; s < TIFFNumberOfStrips(tiff); ++s)
                    at += TIFFReadEncodedStrip(tiff, s, page.data() + at, -1);
                pages.push_back(std::move(page));
            } while (TIFFReadDirectory(tiff));
            TIFFClose(tiff);
        }
        held = ResidentMb();
        if (int(pages.size()) != PageCount())
            state.SkipWithError("not every page was read");
        pages.clear();
        pages.shrink_to_fit();
        malloc_trim(0);
        after = ResidentMb();
    }
    Report(state, before, held, after);
}
BENCHMARK(BM_LibtiffReadPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QString BrokenPdf(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("broken.pdf"));
    QByteArray values;
    for (int value = 0; value < 2000; ++value)
        values += QByteArray::number(value) + ' ';
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                      "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                      "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 36 36] "
                      + values + ">>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n")
               < 0)
        return {};
    return path;
}

void BM_LoadBrokenPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = BrokenPdf(dir);
    if (path.isEmpty())
        state.SkipWithError("the file cannot be written");
    for (auto _ : state) {
        if (docimage::LoadImageFile(path).size() != 1)
            state.SkipWithError("the page was not read");
    }
}
BENCHMARK(BM_LoadBrokenPdf)->Unit(benchmark::kMillisecond);

void BM_PopplerReadBrokenPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = BrokenPdf(dir);
    docimage::QuietPoppler();
    for (auto _ : state) {
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
        const std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
        if (!page || page->renderToImage(300, 300).isNull())
            state.SkipWithError("the page was not read");
    }
}
BENCHMARK(BM_PopplerReadBrokenPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
