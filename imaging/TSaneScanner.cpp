/*
 * Drives scanners through SANE: lists the devices, reads what one of them offers, and scans pages
 * into images. The calls build on each other: Acquire asks Capabilities to check the request, and
 * Capabilities asks Sources, which also starts SANE on first use. Each of the two opens its own
 * Device for the length of the call, so a throw at any step still cancels and closes it. Scanner()
 * hands out this scanner unless another one was installed, and the docimage functions at the end
 * work without a device.
 */
#include "TSaneScanner.h"

#include <QCoreApplication>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace {

// SANE's mode name first, then the pixel type name reported for it. A mode not listed here keeps
// its own name.
const char* const kModes[][2] = {
    {"Lineart", "Black&White"}, {"Gray", "GrayScale"}, {"Color", "RGB"},
};

QString PixelTypeOfMode(const QString& mode)
{
    for (const auto& pair : kModes)
        if (mode.compare(QLatin1String(pair[0]), Qt::CaseInsensitive) == 0)
            return QLatin1String(pair[1]);
    return mode;
}

QString StatusText(SANE_Status status)
{
    return QString::fromLatin1(sane_strstatus(status));
}

// One opened device, closed when it goes.
class Device {
public:
    explicit Device(const QString& name)
    {
        const SANE_Status status = sane_open(name.toLatin1().constData(), &m_handle);
        if (status != SANE_STATUS_GOOD) {
            m_handle = nullptr;
            throw EScanError(QStringLiteral("No scanning device connected"));
        }
    }
    ~Device()
    {
        // SANE wants a scan ended by sane_cancel even after its last byte was read, and Acquire
        // leaves that to this destructor.
        if (m_handle) {
            sane_cancel(m_handle);
            sane_close(m_handle);
        }
    }
    // A copy would close the same handle a second time.
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    SANE_Handle Handle() const { return m_handle; }

    // The option of that name, or -1.
    int Find(const char* name, const SANE_Option_Descriptor** descriptor = nullptr) const
    {
        // Option 0 holds the number of options in SANE, so the search starts at 1; a null
        // descriptor marks the end. An option may have no name, hence the test before strcmp. The
        // descriptor handed out belongs to the backend and must not be used once the device is
        // closed.
        for (int i = 1;; ++i) {
            const SANE_Option_Descriptor* option = sane_get_option_descriptor(m_handle, i);
            if (!option)
                return -1;
            if (option->name && std::strcmp(option->name, name) == 0) {
                if (descriptor)
                    *descriptor = option;
                return i;
            }
        }
    }

    QStringList Strings(const char* name) const
    {
        const SANE_Option_Descriptor* option = nullptr;
        QStringList values;
        // The option stays null when Find fails, so this order of tests matters. An option without
        // a list of strings gives an empty result, just as a missing one does.
        if (Find(name, &option) < 0 || option->constraint_type != SANE_CONSTRAINT_STRING_LIST)
            return values;
        for (const SANE_String_Const* s = option->constraint.string_list; *s; ++s)
            values.append(QString::fromLatin1(*s));
        return values;
    }

    void SetString(const char* name, const QString& value)
    {
        const SANE_Option_Descriptor* option = nullptr;
        const int index = Find(name, &option);
        if (index < 0)
            return;
        QByteArray buffer = value.toLatin1();
        // A backend may write the value it really took back into the buffer, up to the option's
        // size, so the buffer must be that large and not just hold the text. "Gray" with an option
        // size of 8 becomes 8 bytes, padded with zeros.
        buffer.resize(std::max<qsizetype>(option->size, buffer.size() + 1), '\0');
        const SANE_Status status = sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
        if (status != SANE_STATUS_GOOD)
            throw EScanError(QStringLiteral("The scanner refused the value %1: %2").arg(value, StatusText(status)));
    }

    void SetResolution(int dpi)
    {
        const SANE_Option_Descriptor* option = nullptr;
        const int index = Find(SANE_NAME_SCAN_RESOLUTION, &option);
        if (index < 0)
            return;
        // Backends declare the resolution as a whole number or as 16.16 fixed point; 300 is passed
        // as 300 or as 19660800. The wrong form would ask for a wildly different resolution.
        SANE_Word value = option->type == SANE_TYPE_FIXED ? SANE_FIX(double(dpi)) : SANE_Word(dpi);
        const SANE_Status status = sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, &value, nullptr);
        if (status != SANE_STATUS_GOOD)
            throw EScanError(QStringLiteral("The scanner refused the resolution %1: %2").arg(dpi).arg(StatusText(status)));
    }

private:
    SANE_Handle m_handle = nullptr;
};

// The threads the process runs now (0 where the system does not tell).
qsizetype ThreadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// A backend that reads the device on a thread of its own may end that thread from inside
// the read that hands over the frame's last bytes, by cancelling it wherever it is: just
// past its last write, on its way out, perhaps holding a lock of the C library or of the
// dynamic loader that the process then never gets back (SANE's test backend does so).
// Once the frame has come but for its last byte, the reader has written everything: the
// scanner waits until the thread count is back where it was before the frame began (the
// reader gone), at most a second, and only then reads that byte.
void AwaitReaderEnd(qsizetype threadsBefore)
{
    const QDeadlineTimer deadline(1000);
    // Where the count cannot be read both numbers are 0 and the wait ends at once. A thread
    // started elsewhere in the process during the frame also keeps the count up and can cost the
    // full second.
    while (ThreadCount() > threadsBefore && !deadline.hasExpired())
        QThread::msleep(1);
}

int WordValue(const SANE_Option_Descriptor* option, SANE_Word word)
{
    // Fixed-point values can fall just below the number meant, so 599.99 must become 600 and not
    // 599.
    return option->type == SANE_TYPE_FIXED ? int(SANE_UNFIX(word) + 0.5) : int(word);
}

QImage FrameImage(const SANE_Parameters& p, const QByteArray& data)
{
    const int width = p.pixels_per_line;
    const int bytesPerLine = p.bytes_per_line;
    // The height comes from the bytes received, since a backend may not know the number of lines
    // beforehand. An incomplete last line is dropped: 1050 bytes at 100 per line give 10 lines.
    const int lines = bytesPerLine > 0 ? int(data.size() / bytesPerLine) : 0;
    if (width <= 0 || lines <= 0)
        throw EScanError(QStringLiteral("The scanner sent no image."));
    const bool colour = p.format == SANE_FRAME_RGB;
    // Frames that carry a single colour each, as three-pass scanners send them, are refused here,
    // and so is colour at one bit per sample.
    if ((p.format != SANE_FRAME_GRAY && !colour) || (p.depth != 1 && p.depth != 8 && p.depth != 16)
        || (colour && p.depth == 1))
        throw EScanError(QStringLiteral("The scanner sent an image of a kind that cannot be read."));
    QImage image(width, lines, colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    const int step = p.depth / 8; // bytes per sample (0 for line art)
    for (int y = 0; y < lines; ++y) {
        // Rows are stepped by bytes_per_line, which may exceed what the width needs because of
        // padding.
        const auto* row = reinterpret_cast<const uchar*>(data.constData()) + qsizetype(y) * bytesPerLine;
        uchar* target = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel sits in the highest bit: x = 10 tests byte 1 with the mask 0x20.
            if (p.depth == 1) {
                // Line art: a set bit is black.
                target[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
            } else if (!colour) {
                target[x] = row[x * step];
            } else {
                const uchar* s = row + x * 3 * step;
                reinterpret_cast<QRgb*>(target)[x] = qRgb(s[0], s[step], s[2 * step]);
            }
        }
    }
    return image;
}

} // namespace

TSaneScanner::TSaneScanner() = default;

// SANE is shut down with the application object, while its backends' own static data is
// still there; shutting it down from a static scanner's destructor at process exit
// crashed the program.
TSaneScanner::~TSaneScanner() = default;

QStringList TSaneScanner::Sources()
{
    if (!m_initialised) {
        // Once per process, whichever scanner object asks first.
        static const bool saneUp = [] {
            SANE_Int version = 0;
            if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
                return false;
            qAddPostRoutine([] { sane_exit(); });
            return true;
        }();
        if (!saneUp)
            return {};
        m_initialised = true;
    }
    const SANE_Device** devices = nullptr;
    QStringList names;
    // SANE_TRUE limits the search to devices attached to this machine. The array belongs to SANE
    // and ends with a null pointer, so the names are copied out.
    if (sane_get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices)
        return names;
    for (int i = 0; devices[i]; ++i)
        names.append(QString::fromLatin1(devices[i]->name));
    return names;
}

TScanCapabilities TSaneScanner::Capabilities(const QString& source)
{
    // Besides checking the name, this call makes sure SANE is started before the device is opened.
    if (!Sources().contains(source))
        throw EScanError(QStringLiteral("No scanning device connected"));
    Device device(source);
    TScanCapabilities caps;
    // One entry per mode, in the backend's order. Acquire uses the pixel type as an index into the
    // same list of modes, so leaving out or sorting entries here would select the wrong mode.
    for (const QString& mode : device.Strings(SANE_NAME_SCAN_MODE))
        caps.pixelTypes.append(PixelTypeOfMode(mode));
    const SANE_Option_Descriptor* option = nullptr;
    if (device.Find(SANE_NAME_SCAN_RESOLUTION, &option) >= 0) {
        if (option->constraint_type == SANE_CONSTRAINT_RANGE) {
            caps.minResolution = WordValue(option, option->constraint.range->min);
            caps.maxResolution = WordValue(option, option->constraint.range->max);
        } else if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            const SANE_Word* list = option->constraint.word_list;
            // Element 0 of a SANE word list is the number of values that follow, and the values
            // need not be sorted: {3, 300, 75, 150} gives 75 to 300. The first value replaces the
            // minimum, so the field's initial value cannot win.
            for (int i = 1; i <= list[0]; ++i) {
                const int value = WordValue(option, list[i]);
                caps.minResolution = i == 1 ? value : std::min(caps.minResolution, value);
                caps.maxResolution = std::max(caps.maxResolution, value);
            }
        }
    }
    for (const QString& scanSource : device.Strings(SANE_NAME_SCAN_SOURCE))
        caps.duplex = caps.duplex || scanSource.contains(QLatin1String("Duplex"), Qt::CaseInsensitive);
    return caps;
}

QList<QImage> TSaneScanner::Acquire(const QString& source, const TScanRequest& request)
{
    const TScanCapabilities caps = Capabilities(source);
    if (request.pixelType < 0 || request.pixelType >= caps.pixelTypes.size())
        throw EScanError(QStringLiteral("The scanner does not offer pixel type %1.").arg(request.pixelType));
    if (caps.maxResolution > 0 && (request.resolution < caps.minResolution || request.resolution > caps.maxResolution))
        throw EScanError(QStringLiteral("The scanner does not offer a resolution of %1 dpi.").arg(request.resolution));

    Device device(source);
    // The backend gets its own mode name, not the translated one shown to the user.
    device.SetString(SANE_NAME_SCAN_MODE, device.Strings(SANE_NAME_SCAN_MODE).value(request.pixelType));
    if (caps.maxResolution > 0)
        device.SetResolution(request.resolution);
    // Set only when duplex was asked for and a duplex source exists. Otherwise the source is left
    // alone and the loop below ends after one page.
    bool feeder = false;
    for (const QString& scanSource : device.Strings(SANE_NAME_SCAN_SOURCE)) {
        const bool duplex = scanSource.contains(QLatin1String("Duplex"), Qt::CaseInsensitive);
        if (request.duplex && duplex) {
            device.SetString(SANE_NAME_SCAN_SOURCE, scanSource);
            feeder = true;
            break;
        }
    }

    QList<QImage> pages;
    for (;;) {
        // Counted before sane_start, because a backend may start its reader thread there; counted
        // later, the reader would be part of the baseline and the wait would not notice it.
        const qsizetype threadsBefore = ThreadCount();
        SANE_Status status = sane_start(device.Handle());
        // An empty feeder is the normal end of a stack. If it is empty from the start, the result
        // is an empty list and not an error.
        if (status == SANE_STATUS_NO_DOCS && (feeder || !pages.isEmpty()))
            break;
        // Any other failure discards the pages already scanned, as the list is local to this call.
        if (status != SANE_STATUS_GOOD)
            throw EScanError(QStringLiteral("The scanner could not start: %1").arg(StatusText(status)));
        SANE_Parameters parameters{};
        status = sane_get_parameters(device.Handle(), &parameters);
        if (status != SANE_STATUS_GOOD)
            throw EScanError(QStringLiteral("The scanner could not start: %1").arg(StatusText(status)));
        QByteArray data;
        SANE_Byte buffer[32768];
        // The frame's size where the backend knows its lines.
        const qint64 frame = parameters.lines > 0 && parameters.bytes_per_line > 0
            ? qint64(parameters.lines) * parameters.bytes_per_line
            : -1;
        for (;;) {
            qint64 wanted = qint64(sizeof buffer);
            // Reads stop one byte short of the frame's end so that the last byte comes alone. A
            // frame of 65536 bytes is read as at most 32768, then 32767, then the wait and the
            // final byte. With an unknown size full buffers are asked for and there is no wait.
            if (frame > 0 && data.size() < frame) {
                const qint64 remaining = frame - data.size();
                if (remaining == 1)
                    AwaitReaderEnd(threadsBefore);
                else
                    wanted = std::min(wanted, remaining - 1);
            }
            SANE_Int length = 0;
            status = sane_read(device.Handle(), buffer, SANE_Int(wanted), &length);
            // Only this status ends a frame; a read may bring fewer bytes than wanted, or none,
            // without being the last.
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                throw EScanError(QStringLiteral("The scanner stopped during the scan: %1").arg(StatusText(status)));
            data.append(reinterpret_cast<const char*>(buffer), length);
        }
        const QImage page = FrameImage(parameters, data);
        // Blank pages are left out but the feeder goes on, so a stack of empty sheets gives an
        // empty list.
        if (!request.deleteBlank || !docimage::IsBlankPage(page))
            pages.append(page);
        if (!feeder)
            break;
    }
    return pages;
}

namespace {
// Not owned: whoever installs a scanner keeps it alive until another one, or null for the SANE
// scanner, takes its place.
IScanner* g_installed = nullptr;
} // namespace

IScanner& Scanner()
{
    static TSaneScanner sane;
    return g_installed ? *g_installed : sane;
}

void InstallScanner(IScanner* scanner)
{
    g_installed = scanner;
}

namespace docimage {

// Steps of 50 from the minimum up to 200, with the maximum added when it lies within the next
// step: 100 to 220 gives 100, 150, 200, 220, while 75 to 600 gives 75, 125, 175. A minimum of 0 or
// above 200 gives no choices.
QList<int> ResolutionChoices(int minimum, int maximum)
{
    QList<int> choices;
    const int top = std::min(maximum, 200);
    for (int v = minimum; v <= top && v > 0; v += 50) {
        choices.append(v);
        if (maximum <= v + 50 && maximum != v) {
            choices.append(maximum);
            break;
        }
    }
    return choices;
}

bool IsBlankPage(const QImage& page)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    qint64 dark = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            dark += row[x] < 0xC0;
    }
    // Dust and the edge of the glass leave a few dark pixels on an empty sheet.
    return dark * 1000 <= qint64(grey.width()) * grey.height();
}

} // namespace docimage
