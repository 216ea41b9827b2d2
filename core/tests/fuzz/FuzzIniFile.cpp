// Fuzz target: any bytes as a settings file. The input's first line names a section,
// its second line a key, the rest is the file. The file is read through every reader,
// then a value is written and deleted again. Whatever the file:
// - no reader fails other than with the conversion error of a value of the wrong form;
// - a written value reads back as written, and the write changes no line of the file
//   but the key's own (a last line without an ending gets one);
// - a deleted key is gone.
// Names that are not plain words (a "]", "=" or ";" in them, blanks at their ends) are
// the program's own business, never outside input: writes then use a fixed name.

#include "FuzzSupport.h"

#include "settings/IniFile.h"
#include "settings/SettingsErrors.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

bool PlainName(const QString& name)
{
    if (name.isEmpty() || name.front().isSpace() || name.back().isSpace())
        return false;
    for (const QChar ch : name) {
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('_') && ch != QLatin1Char(' ') && ch != QLatin1Char('.'))
            return false;
    }
    return true;
}

const QByteArray ByteOrderMark("\xEF\xBB\xBF");

// The lines of a file without their endings (and without a leading byte-order mark).
QList<QByteArray> LinesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines = (bytes.startsWith(ByteOrderMark) ? bytes.mid(3) : bytes).split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// True when after is before with at most one line changed in place, one line inserted,
// or two lines (a new section and its key) added at the end.
bool KeepsLines(const QList<QByteArray>& before, const QList<QByteArray>& after)
{
    switch (after.size() - before.size()) {
    case 0: {
        int changed = 0;
        for (qsizetype i = 0; i < before.size(); ++i)
            changed += before[i] != after[i] ? 1 : 0;
        return changed <= 1;
    }
    case 1: {
        qsizetype i = 0;
        while (i < before.size() && before[i] == after[i])
            ++i;
        return std::equal(before.begin() + i, before.end(), after.begin() + i + 1);
    }
    case 2:
        return std::equal(before.begin(), before.end(), after.begin());
    default:
        return false;
    }
}

template <typename Read>
void ReadTyped(Read read)
{
    try {
        read();
    } catch (const EConvertError&) {
        // A value of the wrong form: the documented answer.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    static QTemporaryDir folder(FuzzScratchTemplate(QStringLiteral("fuzz_ini_file")));

    const QByteArray input(reinterpret_cast<const char*>(bytes), qsizetype(size));
    const qsizetype first = input.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : input.indexOf('\n', first + 1);
    if (second < 0)
        return 0;
    const QString section = QString::fromUtf8(input.left(first));
    const QString key = QString::fromUtf8(input.mid(first + 1, second - first - 1));
    const QByteArray content = input.mid(second + 1);

    const QString path = QDir(folder.path()).filePath(QStringLiteral("FUZZ.INI"));
    Check(WriteFuzzFile(path, content));
    IniFile ini(path);

    ini.SectionExists(section);
    ini.ValueExists(section, key);
    ini.Lookup(section, key);
    ini.ReadString(section, key, QString());
    ReadTyped([&] { ini.ReadInteger(section, key, 0); });
    ReadTyped([&] { ini.ReadBool(section, key, false); });
    ReadTyped([&] { ini.ReadFloat(section, key, 0.0); });
    ReadTyped([&] { ini.ReadDate(section, key, QDate()); });
    ReadTyped([&] { ini.ReadTime(section, key, QTime()); });
    ReadTyped([&] { ini.ReadDateTime(section, key, QDateTime()); });

    const QString writeSection = PlainName(section) ? section : QStringLiteral("FUZZ");
    const QString writeKey = PlainName(key) ? key : QStringLiteral("Key");
    const QString value = QStringLiteral("FUZZ VALUE");
    ini.WriteString(writeSection, writeKey, value);
    Check(ini.Lookup(writeSection, writeKey) == value);
    const QByteArray written = ReadFuzzFile(path);
    Check(written.startsWith(ByteOrderMark) == content.startsWith(ByteOrderMark));
    Check(KeepsLines(LinesOf(content), LinesOf(written)));

    ini.DeleteKey(writeSection, writeKey);
    Check(!ini.ValueExists(writeSection, writeKey));
    return 0;
}
