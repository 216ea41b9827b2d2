#pragma once
// The scanners of the station as the imaging frame and the options frame see them: the
// sources, what a source offers, and one acquisition. The program's scanner is SANE
// (TSaneScanner); tests may install another.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

class EScanError : public std::runtime_error {
public:
    explicit EScanError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

struct TScanCapabilities {
    QStringList pixelTypes;   // named as the scanning standard names them ("Black&White", ...)
    int minResolution = 0;
    int maxResolution = 0;
    bool duplex = false;
};

struct TScanRequest {
    int pixelType = 0;        // position in the source's pixelTypes
    int resolution = 0;
    bool duplex = false;
    bool showDialog = false;
    bool deleteBlank = false;
};

class IScanner {
public:
    virtual ~IScanner() = default;
    // The names of the sources present now.
    virtual QStringList Sources() = 0;
    // Raises EScanError when the source cannot be asked.
    virtual TScanCapabilities Capabilities(const QString& source) = 0;
    // The pages scanned; raises EScanError (nothing is kept) when the source refuses a
    // value or stops during the scan.
    virtual QList<QImage> Acquire(const QString& source, const TScanRequest& request) = 0;
};

// The installed scanner (the SANE scanner unless one was installed).
IScanner& Scanner();
// nullptr goes back to the SANE scanner.
void InstallScanner(IScanner* scanner);

namespace docimage {
// The resolutions the options offer for a source: from its minimum in steps of 50 while
// not above the smaller of its maximum and 200, and after each value v its maximum
// itself when that is not above v + 50.
QList<int> ResolutionChoices(int minimum, int maximum);
// True when nearly every pixel of the page is white.
bool IsBlankPage(const QImage& page);
} // namespace docimage
