#include "IniFile.h"

#include "IniFormats.h"
#include "SettingsErrors.h"
#include "env/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <vector>

// The lines of a file as read: a named namespace, since IniFile::Document, a class with
// linkage, holds them.
namespace inifile_lines {

enum class LineKind { Other, Section, Key };

struct Line {
    QByteArray text; // without its ending
    QByteArray eol;  // "\r\n", "\n", or empty for a last line without one
    LineKind kind = LineKind::Other;
    QString name;  // section or key name
    QString value; // key lines: the value as written (trimmed)
};

} // namespace inifile_lines

using inifile_lines::Line;
using inifile_lines::LineKind;

namespace {

// A lock older than this belongs to a process that died or hangs mid-write (a write
// takes milliseconds), so it may be taken over.
constexpr int kStaleLockMs = 5000;

void Classify(Line& line)
{
    const QString text = QString::fromUtf8(line.text).trimmed();
    line.kind = LineKind::Other;
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')))
        return;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = LineKind::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
        return;
    }
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals > 0) {
        line.kind = LineKind::Key;
        line.name = text.left(equals).trimmed();
        line.value = text.mid(equals + 1).trimmed();
    }
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Unquoted(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

struct IniFile::Document {
    QByteArray bom;
    std::vector<Line> lines;

    static Document Parse(const QByteArray& bytes)
    {
        Document doc;
        qsizetype pos = 0;
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            doc.bom = bytes.left(3);
            pos = 3;
        }
        while (pos < bytes.size()) {
            Line line;
            const qsizetype newline = bytes.indexOf('\n', pos);
            if (newline < 0) {
                line.text = bytes.mid(pos);
                pos = bytes.size();
            } else {
                line.text = bytes.mid(pos, newline - pos);
                line.eol = "\n";
                pos = newline + 1;
            }
            if (line.text.endsWith('\r')) {
                line.text.chop(1);
                line.eol.prepend('\r');
            }
            Classify(line);
            doc.lines.push_back(std::move(line));
        }
        return doc;
    }

    QByteArray Serialize() const
    {
        QByteArray bytes = bom;
        for (const Line& line : lines)
            bytes += line.text + line.eol;
        return bytes;
    }

    // The ending new lines get: that of the first line, else LF. A carriage return alone
    // (only ever at the end of the file) is no line ending.
    QByteArray LineEnding() const
    {
        for (const Line& line : lines) {
            if (line.eol.endsWith('\n'))
                return line.eol;
        }
        return "\n";
    }

    // Gives a line that ends the file without a line feed a full ending before a line
    // goes after it: after a carriage return alone the new line would join it.
    void EndLine(Line& line) const
    {
        if (line.eol.isEmpty())
            line.eol = LineEnding();
        else if (!line.eol.endsWith('\n'))
            line.eol = "\r\n";
    }

    // Index of the first section of that name, or -1.
    qsizetype FindSection(const QString& section) const
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == LineKind::Section && SameName(lines[i].name, section))
                return qsizetype(i);
        }
        return -1;
    }

    // One past the last line of the section starting at index start.
    qsizetype SectionEnd(qsizetype start) const
    {
        qsizetype i = start + 1;
        while (i < qsizetype(lines.size()) && lines[i].kind != LineKind::Section)
            ++i;
        return i;
    }

    qsizetype FindKey(const QString& section, const QString& key) const
    {
        const qsizetype start = FindSection(section);
        if (start < 0)
            return -1;
        const qsizetype end = SectionEnd(start);
        for (qsizetype i = start + 1; i < end; ++i) {
            if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key))
                return i;
        }
        return -1;
    }

    Line MakeLine(const QString& text, LineKind kind, const QString& name, const QString& value) const
    {
        Line line;
        line.text = text.toUtf8();
        line.eol = LineEnding();
        line.kind = kind;
        line.name = name;
        line.value = value;
        return line;
    }

    void SetValue(const QString& section, const QString& key, const QString& value)
    {
        const qsizetype found = FindKey(section, key);
        if (found >= 0) {
            // The key keeps its spelling; only the value changes.
            Line& line = lines[found];
            line.text = (line.name + QLatin1Char('=') + value).toUtf8();
            line.value = value.trimmed();
            return;
        }
        const Line keyLine = MakeLine(key + QLatin1Char('=') + value, LineKind::Key, key, value.trimmed());
        const qsizetype start = FindSection(section);
        if (start < 0) {
            if (!lines.empty())
                EndLine(lines.back());
            lines.push_back(MakeLine(QLatin1Char('[') + section + QLatin1Char(']'), LineKind::Section, section, {}));
            lines.push_back(keyLine);
            return;
        }
        // After the section's last key (blank lines and comments before the next section
        // stay where they are).
        const qsizetype end = SectionEnd(start);
        qsizetype at = start + 1;
        for (qsizetype i = start + 1; i < end; ++i) {
            if (lines[i].kind == LineKind::Key)
                at = i + 1;
        }
        EndLine(lines[at - 1]);
        lines.insert(lines.begin() + at, keyLine);
    }

    bool RemoveKey(const QString& section, const QString& key)
    {
        const qsizetype start = FindSection(section);
        if (start < 0)
            return false;
        bool removed = false;
        qsizetype end = SectionEnd(start);
        for (qsizetype i = start + 1; i < end;) {
            if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key)) {
                lines.erase(lines.begin() + i);
                --end;
                removed = true;
            } else {
                ++i;
            }
        }
        return removed;
    }
};

IniFile::IniFile(const QString& fileName) : m_fileName(fileName) {}

IniFile::Document IniFile::Load() const
{
    QFile file(m_fileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw IniFileError(QStringLiteral("Cannot read the settings file %1: %2").arg(m_fileName, file.errorString()));
    return Document::Parse(file.readAll());
}

void IniFile::Modify(const std::function<bool(Document&)>& change)
{
    const QString folder = QFileInfo(m_fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw IniFileError(QStringLiteral("Cannot write the settings file %1: cannot create its folder").arg(m_fileName));

    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    if (!lock.tryLock(m_lockTimeoutMs)) {
        QString reason;
        switch (lock.error()) {
        case QLockFile::LockFailedError:
            reason = QStringLiteral("its lock file %1.lock is held by another process").arg(m_fileName);
            break;
        case QLockFile::PermissionError:
            reason = QStringLiteral("no permission to create files in %1").arg(folder);
            break;
        default:
            reason = QStringLiteral("its lock file %1.lock cannot be created").arg(m_fileName);
            break;
        }
        throw IniFileError(QStringLiteral("Cannot write the settings file %1: %2").arg(m_fileName, reason));
    }

    Document doc = Load();
    if (!change(doc))
        return;

    // Saved whole and verified before the rename (see CommitVerified).
    QSaveFile file(m_fileName);
    const QByteArray bytes = doc.Serialize();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()
        || !CommitVerified(file, bytes.size())) {
        const QString reason = file.error() != QFileDevice::NoError
            ? file.errorString()
            : QStringLiteral("only part of it could be written (disk full?)");
        file.cancelWriting();
        throw IniFileError(QStringLiteral("Cannot write the settings file %1: %2").arg(m_fileName, reason));
    }
}

std::optional<QString> IniFile::Lookup(const QString& section, const QString& key) const
{
    const Document doc = Load();
    const qsizetype found = doc.FindKey(section, key);
    if (found < 0)
        return std::nullopt;
    return Unquoted(doc.lines[found].value);
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return Lookup(section, key).value_or(defaultValue);
}

namespace {

// Reads the key's text and converts a non-empty one; missing or empty gives the default.
template <typename T, typename Convert>
T ReadTyped(const IniFile& ini, const QString& section, const QString& key, const T& defaultValue, Convert convert)
{
    const std::optional<QString> text = ini.Lookup(section, key);
    if (!text || text->isEmpty())
        return defaultValue;
    return convert(*text);
}

} // namespace

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    return ReadTyped(*this, section, key, defaultValue, IniFormats::TextToInteger);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadTyped(*this, section, key, defaultValue, IniFormats::TextToBool);
}

double IniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const
{
    return ReadTyped(*this, section, key, defaultValue, IniFormats::TextToFloat);
}

QDate IniFile::ReadDate(const QString& section, const QString& key, const QDate& defaultValue) const
{
    return ReadTyped(*this, section, key, defaultValue, IniFormats::TextToDate);
}

QTime IniFile::ReadTime(const QString& section, const QString& key, const QTime& defaultValue) const
{
    return ReadTyped(*this, section, key, defaultValue, IniFormats::TextToTime);
}

QDateTime IniFile::ReadDateTime(const QString& section, const QString& key, const QDateTime& defaultValue) const
{
    return ReadTyped(*this, section, key, defaultValue, IniFormats::TextToDateTime);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString trimmedSection = section.trimmed();
    const QString trimmedKey = key.trimmed();
    if (trimmedSection.isEmpty() || trimmedSection.contains(QLatin1Char(']')) || HasLineBreak(section))
        throw IniFileError(QStringLiteral("Invalid settings section name '%1'").arg(section));
    if (trimmedKey.isEmpty() || trimmedKey.contains(QLatin1Char('=')) || trimmedKey.startsWith(QLatin1Char('['))
        || trimmedKey.startsWith(QLatin1Char(';')) || HasLineBreak(key))
        throw IniFileError(QStringLiteral("Invalid settings key name '%1'").arg(key));
    if (HasLineBreak(value))
        throw IniFileError(QStringLiteral("The value of setting %1 holds a line break").arg(key));
    Modify([&](Document& doc) {
        doc.SetValue(trimmedSection, trimmedKey, value);
        return true;
    });
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, IniFormats::IntegerToText(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, IniFormats::BoolToText(value));
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, IniFormats::FloatToText(value));
}

void IniFile::WriteDate(const QString& section, const QString& key, const QDate& value)
{
    WriteString(section, key, IniFormats::DateToText(value));
}

void IniFile::WriteTime(const QString& section, const QString& key, const QTime& value)
{
    WriteString(section, key, IniFormats::TimeToText(value));
}

void IniFile::WriteDateTime(const QString& section, const QString& key, const QDateTime& value)
{
    WriteString(section, key, IniFormats::DateTimeToText(value));
}

QList<IniFile::Entry> IniFile::Entries() const
{
    QList<Entry> entries;
    QString section;
    for (const Line& line : Load().lines) {
        if (line.kind == LineKind::Section)
            section = line.name;
        else if (line.kind == LineKind::Key)
            entries.append({section, line.name, Unquoted(line.value)});
    }
    return entries;
}

int IniFile::ForeignLineCount() const
{
    int count = 0;
    for (const Line& line : Load().lines) {
        if (line.kind != LineKind::Other)
            continue;
        const QString text = QString::fromUtf8(line.text).trimmed();
        if (!text.isEmpty() && !text.startsWith(QLatin1Char(';')))
            ++count;
    }
    return count;
}

bool IniFile::SectionExists(const QString& section) const
{
    return Load().FindSection(section) >= 0;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return Load().FindKey(section, key) >= 0;
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    Modify([&](Document& doc) { return doc.RemoveKey(section, key); });
}
