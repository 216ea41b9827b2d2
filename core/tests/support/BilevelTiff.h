#pragma once
// A multi-page TIFF of 1-bit pages written directly with libtiff: a file from outside, not
// one this program made. Header only: the includer links libtiff.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <tiffio.h>

// Writes pages pages of width x height (white is 0), each one strip holding the given bytes
// as they lie in the file: the rows packed 8 pixels a byte, or their zlib stream when
// compression is COMPRESSION_ADOBE_DEFLATE (the same stream for every page). False when the
// file cannot be written.
inline bool WriteBilevelTiff(const QString& path, int pages, int width, int height, const QByteArray& strip,
                             std::uint16_t compression)
{
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "w");
    if (!tiff)
        return false;
    bool written = true;
    for (int p = 0; p < pages && written; ++p) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(1));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(1));
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_MINISWHITE));
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(height));
        written = TIFFWriteRawStrip(tiff, 0, const_cast<char*>(strip.constData()), strip.size()) == strip.size()
            && TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    return written;
}

// The zlib stream of the bytes, as a Deflate-compressed strip holds it.
inline QByteArray DeflateStrip(const QByteArray& bytes)
{
    return qCompress(bytes, 9).mid(4); // without Qt's length in front
}
