// The document image files: the Base64 lines of a server file, the multi-page TIFF in the
// server's form, and the files from outside that are refused whole.

#include "DocImageFile.h"
#include "TDocPageList.h"
#include "DocPageView.h"
#include "BilevelTiff.h"
#include "HostilePdf.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// 170 by 220 is a tenth of the server's 1700 by 2200, so such a page fills the server page without
// margins.
QImage Page(int shade)
{
    QImage page(170, 220, QImage::Format_Grayscale8);
    page.fill(shade);
    return page;
}

// A TIFF of white 1-bit pages of that size, written directly with libtiff (a file from
// outside, not one this program made). A compressed one takes a few bytes a page however
// large: every page's one strip is the same Deflate stream of zero bytes.
QByteArray WhiteTiff(const QString& path, int pages, int width, int height, bool compressed)
{
    // Each row is padded to whole bytes: 1728 pixels take 216 bytes, and 10000 pixels take 1250. A
    // page of 10000 by 10000 is thus 12.5 million zero bytes before compression.
    const QByteArray zeros(qsizetype((width + 7) / 8) * height, '\0');
    WriteBilevelTiff(path, pages, width, height, compressed ? DeflateStrip(zeros) : zeros,
                     compressed ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray PlainTiff(const QString& path, int pages, int width, int height)
{
    return WhiteTiff(path, pages, width, height, false);
}

QByteArray HugeTiff(const QString& path, int pages, int width, int height)
{
    return WhiteTiff(path, pages, width, height, true);
}

// The first factor is widened before the multiplication, so the product is made in 64 bits. A page
// of 60000 by 60000 would be 3.6 billion pixels, more than a 32-bit int holds.
qint64 Pixels(const QImage& page)
{
    return qint64(page.width()) * page.height();
}

// 200 bytes make 67 groups of four characters, 268 in all: three full lines of 76 and a last one
// of 40, or 41 with its carriage return. 200 is 66 times 3 and 2 over, so the text ends in one
// "=". Splitting at the line feed leaves the carriage return on each line.
TEST(DocImageFile, Base64TextIsInLinesOf76EachEndedByCarriageReturnAndLineFeed)
{
    QByteArray data(200, '\x5a');
    const QByteArray text = docimage::EncodeBase64Lines(data);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 5) << "4 lines and the empty rest after the last line end";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines.at(i).size(), 77) << "76 characters and the carriage return";
    EXPECT_TRUE(lines.at(3).endsWith('\r'));
    EXPECT_EQ(lines.at(3).size(), 268 - 3 * 76 + 1);
    EXPECT_TRUE(lines.at(3).endsWith("=\r"));
    EXPECT_TRUE(lines.at(4).isEmpty());
    EXPECT_EQ(docimage::DecodeBase64Lines(text), data);
    // A character outside the Base64 alphabet must raise an error. Qt's own decoder skips such
    // characters by default, which would turn a damaged file into wrong bytes without a word.
    EXPECT_THROW(docimage::DecodeBase64Lines("not*base64\r\n"), EImageError);
}

TEST(DocImageFile, AServerFileHoldsThePagesAtTheServersSizeAndDepth)
{
    QTemporaryDir dir;
    // The pages differ in size and depth, two of 170 by 220 in 8-bit grey and one of 50 by 40 in
    // 32-bit colour, yet the loop below expects the same size, depth and resolution for all three.
    docimage::WriteServerFile(dir.path(), QStringLiteral("IMG_BOS.TIF"), {Page(0), Page(255), QImage(50, 40, QImage::Format_RGB32)});
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("TMP_IMG_BOS.TIF"))));
    QFile file(dir.filePath(QStringLiteral("IMG_BOS.TIF")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray tiff = docimage::DecodeBase64Lines(file.readAll());
    EXPECT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM"));

    // The decoded bytes go to a file of their own so that libtiff can open them by path. The tags
    // are then checked by libtiff itself and not by the reader under test.
    const QString plain = dir.filePath(QStringLiteral("plain.tif"));
    QFile out(plain);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(tiff);
    out.close();
    TIFF* t = TIFFOpen(plain.toLocal8Bit().constData(), "r");
    ASSERT_NE(t, nullptr);
    int pages = 0;
    // TIFFOpen already stands on the first page, so the tags are read before the first step to the
    // next one. TIFFReadDirectory answers 0 after the last page, which ends the loop with the page
    // count.
    do {
        uint32_t width = 0, height = 0;
        uint16_t bits = 0, samples = 0, compression = 0;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
        EXPECT_EQ(width, 1700u);
        EXPECT_EQ(height, 2200u);
        EXPECT_EQ(bits, 4);
        EXPECT_EQ(samples, 1);
        EXPECT_EQ(compression, 32946);
        float xResolution = 0, yResolution = 0;
        uint16_t unit = 0;
        EXPECT_TRUE(TIFFGetField(t, TIFFTAG_XRESOLUTION, &xResolution));
        EXPECT_TRUE(TIFFGetField(t, TIFFTAG_YRESOLUTION, &yResolution));
        TIFFGetField(t, TIFFTAG_RESOLUTIONUNIT, &unit);
        EXPECT_EQ(xResolution, 200.0f) << "1700 x 2200 is a letter page at 200 dpi";
        EXPECT_EQ(yResolution, 200.0f);
        EXPECT_EQ(unit, RESUNIT_INCH);
        ++pages;
    } while (TIFFReadDirectory(t));
    TIFFClose(t);
    EXPECT_EQ(pages, 3);

    const QList<QImage> back = docimage::ReadServerFile(file.fileName());
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(qGray(back.at(0).pixel(100, 100)), 0);
    EXPECT_EQ(qGray(back.at(1).pixel(100, 100)), 255);
}

// A page is held at the depth its file has: a fax page as one bit a pixel (a thirty-second
// of 32-bit colour), also once turned; a grey server page as eight bits.
TEST(DocImageFile, PagesAreHeldAtTheDepthTheirFileHas)
{
    QTemporaryDir dir;
    PlainTiff(dir.filePath(QStringLiteral("fax.tif")), 1, 1728, 2200);
    const QList<QImage> fax = docimage::LoadImageFile(dir.filePath(QStringLiteral("fax.tif")));
    ASSERT_EQ(fax.size(), 1);
    // At one bit a pixel, 1728 by 2200 takes 475,200 bytes; 32-bit colour would take about 15.2
    // million for the same page.
    EXPECT_EQ(fax.first().depth(), 1);
    EXPECT_EQ(fax.first().size(), QSize(1728, 2200));
    EXPECT_EQ(qGray(fax.first().pixel(864, 1100)), 255);
    TDocPageList list;
    list.Append(fax, QStringLiteral("TITLE"), QStringLiteral("fax.tif"));
    list.Select(0);
    // RotateCurrent turns the selected page, so the selection comes first. The turn swaps the
    // sides, and the page must not grow to a deeper format on the way.
    list.RotateCurrent(true);
    EXPECT_EQ(list.Page(0).image.depth(), 1);
    EXPECT_EQ(list.Page(0).image.size(), QSize(2200, 1728));

    docimage::WriteServerFile(dir.path(), QStringLiteral("IMG_BOS.TIF"), {Page(0)});
    const QList<QImage> grey = docimage::ReadServerFile(dir.filePath(QStringLiteral("IMG_BOS.TIF")));
    ASSERT_EQ(grey.size(), 1);
    // The file stores 4 bits a pixel, but QImage has no 4-bit format, so eight-bit grey is the
    // smallest that keeps all 16 greys.
    EXPECT_EQ(grey.first().format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(grey.first().pixel(100, 100)), 0);
}

// An 8-bit grey TIFF page stored width x height, white with a black block over its first
// 10 rows and 20 columns as stored, carrying that orientation tag.
QString TaggedTiff(const QTemporaryDir& dir, int orientation)
{
    const int width = 200, height = 100;
    const QString path = dir.filePath(QStringLiteral("tagged%1.tif").arg(orientation));
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(orientation));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    std::vector<uint8_t> row(width);
    for (int y = 0; y < height; ++y) {
        // The block is longer than it is high, and it sits in one corner, so a quarter turn, a
        // half turn and a mirror image each put it somewhere else.
        for (int x = 0; x < width; ++x)
            row[size_t(x)] = y < 10 && x < 20 ? 0 : 255;
        TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
    }
    // Closing writes out the page's directory; before that the path holds no complete TIFF.
    TIFFClose(tiff);
    return path;
}

TEST(DocImageFile, ATiffPageIsTurnedUprightAsItsOrientationTagSays)
{
    QTemporaryDir dir;
    struct Case {
        int orientation;
        QSize size;      // upright
        QPoint block;    // a point inside the black block, upright
        QPoint white;    // a point that stays white
    };
    // Tag 6 means that the stored first row is the right edge and the first column the top. Stored
    // rows 0 to 9 become columns 99 down to 90, and stored columns 0 to 19 become rows 0 to 19, so
    // (95, 15) is black. Tag 8 puts the first column at the bottom instead: the block covers
    // columns 0 to 9 and rows 180 to 199, which holds (5, 185). Tags 5 to 8 swap width and height;
    // 1 and 3 do not.
    for (const Case& c : {Case{1, {200, 100}, {5, 5}, {190, 95}},
                          Case{3, {200, 100}, {195, 95}, {5, 5}},
                          Case{5, {100, 200}, {5, 15}, {95, 195}},
                          Case{6, {100, 200}, {95, 15}, {5, 5}},
                          Case{7, {100, 200}, {95, 185}, {5, 5}},
                          Case{8, {100, 200}, {5, 185}, {5, 5}}}) {
        const QList<QImage> pages = docimage::LoadImageFile(TaggedTiff(dir, c.orientation));
        ASSERT_EQ(pages.size(), 1) << c.orientation;
        EXPECT_EQ(pages.first().size(), c.size) << c.orientation;
        EXPECT_LT(qGray(pages.first().pixel(c.block)), 64) << c.orientation;
        EXPECT_GT(qGray(pages.first().pixel(c.white)), 192) << c.orientation;
    }
}

TEST(DocImageFile, ALandscapePageIsFittedOnTheServerPageKeepingItsProportions)
{
    QTemporaryDir dir;
    // The width allows a scale of 1700 / 340 = 5 and the height 2200 / 220 = 10. The smaller one
    // is taken, since 10 would run past the sides.
    QImage landscape(340, 220, QImage::Format_Grayscale8);
    landscape.fill(0);
    docimage::WriteServerFile(dir.path(), QStringLiteral("IMG_BOS.TIF"), {landscape});
    const QList<QImage> back = docimage::ReadServerFile(dir.filePath(QStringLiteral("IMG_BOS.TIF")));
    ASSERT_EQ(back.size(), 1);
    const QImage& page = back.first();
    ASSERT_EQ(page.size(), QSize(1700, 2200));
    // 1700 wide is 1100 high: black from 550 to 1650, white above and below.
    for (const int y : {10, 500, 1700, 2190})
        EXPECT_GT(qGray(page.pixel(850, y)), 240) << y;
    // The sampled rows keep at least 10 pixels away from the block's edges at 550 and 1650, where
    // resampling may blend black and white.
    for (const int y : {560, 1100, 1640})
        EXPECT_LT(qGray(page.pixel(850, y)), 16) << y;
    EXPECT_LT(qGray(page.pixel(5, 1100)), 16) << "full width";
}

TEST(DocImageFile, APageScaledForTheScreenKeepsThinStrokes)
{
    // Fax text: one-pixel strokes, every eighth column.
    QImage fax(800, 800, QImage::Format_Mono);
    fax.fill(1);
    fax.setColor(0, qRgb(0, 0, 0));
    fax.setColor(1, qRgb(255, 255, 255));
    // The picture shrinks eight times, to 100 by 100 in a box of 100 by 130, so each view column
    // stands for eight fax columns with exactly one stroke among them. Averaging gives about 7/8
    // of 255, or 223, which is under the 245 asked for below. Picking a single column out of eight
    // would hit the strokes or miss them altogether.
    for (int x = 3; x < 800; x += 8)
        for (int y = 0; y < 800; ++y)
            fax.setPixel(x, y, 0);
    const QImage view = docimage::ScaledForView(fax, QSize(100, 130));
    ASSERT_EQ(view.size(), QSize(100, 100));
    int marked = 0;
    for (int x = 0; x < view.width(); ++x)
        marked += qGray(view.pixel(x, 50)) < 245 ? 1 : 0;
    EXPECT_EQ(marked, view.width()) << "every stroke leaves its grey";
    // The count is named only for several pages; a single page has its own wording.
    EXPECT_EQ(DeletePagesQuestion(80), QStringLiteral("Delete the 80 selected pages?"));
    EXPECT_EQ(DeletePagesQuestion(1), QStringLiteral("Delete the selected page?"));
}

// A locked PDF has a message of its own, apart from the general one for a broken PDF, so the user
// learns that the file itself may be sound.
TEST(DocImageFile, APdfProtectedByAPasswordSaysSo)
{
    try {
        docimage::LoadImageFile(QStringLiteral(ZARN_IMAGING_FIXTURES "/protected.pdf"));
        ADD_FAILURE() << "a protected PDF was loaded";
    } catch (const EImageError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("The PDF file is protected by a password: it cannot be read."));
    }
}

TEST(DocImageFile, FilesFromOutsideThatAreNoImageOrTooBigAreRefusedWhole)
{
    QTemporaryDir dir;
    const auto path = [&dir](const char* name) { return dir.filePath(QLatin1String(name)); };
    {
        // The block closes the file, and so flushes its text to disk, before the loader opens it
        // below.
        QFile text(path("letter.png"));
        text.open(QIODevice::WriteOnly);
        text.write("Dear clerk, this is not a picture.");
    }
    PlainTiff(path("many.tif"), 200, 8, 8);
    // 20000 by 2 is only 40,000 pixels, so it is the limit on a side that refuses this file and
    // not a limit on the pixels. The PNG below has the same size, so that the limit is tried on
    // another format too.
    PlainTiff(path("wide.tif"), 1, 20000, 2);
    PlainTiff(path("fine.tif"), 3, 16, 16);
    QImage(20000, 2, QImage::Format_Mono).save(path("wide.png"));
    {
        QFile cut(path("cut.tif"));
        cut.open(QIODevice::WriteOnly);
        // Twelve bytes keep the 8-byte TIFF header but cut off the directory it points to. A file
        // can therefore begin as a proper TIFF and still be refused as no image.
        cut.write(PlainTiff(path("whole.tif"), 1, 64, 64).left(12));
    }
    const struct {
        const char* file;
        const char* message;
    } table[] = {
        {"letter.png", "The file is not an image."},
        {"many.tif", "The image has more than 100 pages."},
        {"wide.tif", "The image is larger than 10000 pixels on a side."},
        {"wide.png", "The image is larger than 10000 pixels on a side."},
        {"cut.tif", "The file is not an image."},
        {"missing.tif", nullptr},
    };
    for (const auto& c : table) {
        try {
            docimage::LoadImageFile(path(c.file));
            ADD_FAILURE() << c.file << " was loaded";
        } catch (const EImageError& error) {
            // A null message means that the load must fail, while the wording is left open, as for
            // the file that does not exist.
            if (c.message) {
                EXPECT_EQ(error.Message(), QLatin1String(c.message)) << c.file;
            }
        }
    }
    // A good file from the same writer loads with all its pages, which shows that the refusals
    // above come from the limits and not from the way the test writes its TIFFs.
    EXPECT_EQ(docimage::LoadImageFile(path("fine.tif")).size(), 3);
}

TEST(DocImageFile, APdfGivesItsFirstTwentyPagesAndABrokenOneItsMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deal.PDF"));
    {
        // The painter is declared after the writer and so is destroyed first. Leaving the block
        // ends the painting and completes the PDF before it is loaded.
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QSizeF(36, 36), QPageSize::Point));
        // At 72 dots an inch one unit is one point, so the text position (4, 20) lies inside the
        // page of 36 by 36 points.
        pdf.setResolution(72);
        QPainter painter(&pdf);
        for (int page = 1; page <= 25; ++page) {
            if (page > 1)
                pdf.newPage();
            painter.drawText(4, 20, QString::number(page));
        }
    }
    const QList<QImage> pages = docimage::LoadImageFile(path);
    // Pages 21 to 25 are dropped without an error, unlike a TIFF with too many pages, which is
    // refused whole.
    EXPECT_EQ(pages.size(), 20);
    EXPECT_EQ(pages.first().width(), 150) << "half an inch at 300 dpi";

    const QString broken = dir.filePath(QStringLiteral("broken.pdf"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 and nothing more");
    file.close();
    try {
        docimage::LoadImageFile(broken);
        ADD_FAILURE() << "a broken PDF was loaded";
    } catch (const EImageError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error Loading PDF file"));
    }
}

TEST(DocImageFile, HugeTiffPagesAreDecodedOneAtATimeIntoTheirShareOfThePixels)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.tif"));
    // Each page has 100 million pixels, and 10000 a side is still allowed, so neither the file
    // size nor the side limit stops this file. Only scaling down while reading keeps the memory
    // bounded.
    EXPECT_LT(HugeTiff(path, 3, 10000, 10000).size(), 100'000) << "a small file";
    const QList<QImage> pages = docimage::LoadImageFile(path);
    ASSERT_EQ(pages.size(), 3);
    qint64 total = 0;
    for (const QImage& page : pages) {
        // Two bounds hold at once, one for each page and one for the sum of the pages. Three pages
        // that each keep to the first could still break the second.
        EXPECT_LE(Pixels(page), docimage::kMaxPagePixels);
        EXPECT_EQ(page.width(), page.height()) << "the aspect is kept";
        EXPECT_EQ(qGray(page.pixel(page.width() / 2, page.height() / 2)), 255);
        total += Pixels(page);
    }
    EXPECT_LE(total, docimage::kMaxTotalPixels);
    // A page within the bounds keeps its size.
    PlainTiff(dir.filePath(QStringLiteral("small.tif")), 2, 300, 200);
    EXPECT_EQ(docimage::LoadImageFile(dir.filePath(QStringLiteral("small.tif"))).at(1).size(), QSize(300, 200));
}

TEST(DocImageFile, TallAndHugePdfPagesAreRenderedWithinThePixelBounds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tall.pdf"));
    // Nineteen pages of 8.5 by 33 inches and one of 200 by 200 inches, in a few KB.
    QList<HostilePdfPage> sizes(19, HostilePdfPage{QSizeF(612, 2390), 10});
    sizes.append(HostilePdfPage{QSizeF(14400, 14400), 10});
    const QByteArray pdf = HostilePdf(sizes);
    EXPECT_LT(pdf.size(), 20'000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();

    const QList<QImage> pages = docimage::LoadImageFile(path);
    ASSERT_EQ(pages.size(), 20);
    qint64 total = 0;
    for (const QImage& page : pages) {
        EXPECT_LE(Pixels(page), docimage::kMaxPagePixels);
        EXPECT_LE(std::max(page.width(), page.height()), docimage::kMaxSide);
        total += Pixels(page);
    }
    EXPECT_LE(total, docimage::kMaxTotalPixels);
    // Scaling rounds the sides to whole pixels, so the ratio of about 3.905 is compared with a
    // small tolerance.
    EXPECT_NEAR(double(pages.first().height()) / pages.first().width(), 2390.0 / 612, 0.01);
    EXPECT_EQ(pages.last().width(), pages.last().height());
}

TEST(DocImageFile, ACancelledLoadAnswersNothing)
{
    QTemporaryDir dir;
    const QString tiff = dir.filePath(QStringLiteral("huge.tif"));
    HugeTiff(tiff, 2, 10000, 10000);
    const QString pdf = dir.filePath(QStringLiteral("strokes.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(HostilePdf({HostilePdfPage{QSizeF(612, 792), 1000}}));
    file.close();
    // The flag is set before the load begins, so the answer is an empty list and no exception: a
    // caller can tell a cancelled load from a failed one. Both readers, TIFF and PDF, must look at
    // it. The loader gets only its address, so the flag has to outlive the call.
    const std::atomic<bool> cancelled{true};
    for (const QString& path : {tiff, pdf}) {
        EXPECT_TRUE(docimage::LoadImageFile(path, &cancelled).isEmpty()) << qPrintable(path);
    }
}

} // namespace
