// Fuzz target: any bytes as a STRINGLIST resource, read into lines and into the code and
// text lists made of them. The first byte picks the reading: bits 0-1 the flag column
// (0: none), bit 2 code and description, bit 3 description first, bits 4-7 the
// separator; the rest is the resource. Whatever the bytes:
// - no line is empty, longer than 255 characters, or holds a line end or the end mark;
// - the text list has one entry per line and the code list at most one.

#include "FuzzSupport.h"

#include "strings/StringListFormat.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr char16_t Separators[16] = {0, ',', ';', '|', '=', ' ', '\t', '-', '^', ':', '/', '~', 'Y', 0xE9, 0x20AC, '\r'};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    const int flagColumn = bytes[0] & 0x03;
    const bool codeAndDescription = (bytes[0] & 0x04) != 0;
    const bool descriptionFirst = (bytes[0] & 0x08) != 0;
    const QChar separator(Separators[bytes[0] >> 4]);

    const QList<QByteArray> lines =
        ParseStringListLines(reinterpret_cast<const char*>(bytes + 1), qsizetype(size - 1));
    for (const QByteArray& line : lines) {
        Check(!line.isEmpty() && line.size() <= kStringListMaxLine);
        Check(!line.contains('\r') && !line.contains('\n') && !line.contains(kStringListEndMark));
    }

    QStringList codes;
    AddCodeListEntries(lines, flagColumn, codeAndDescription, descriptionFirst, separator, codes);
    Check(codes.size() <= lines.size());
    QStringList texts;
    AddTextListEntries(lines, separator, texts);
    Check(texts.size() == lines.size());
    return 0;
}
