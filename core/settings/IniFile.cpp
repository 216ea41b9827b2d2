#include "IniFile.h"

#include "IniFormats.h"
#include "SettingsErrors.h"
#include "env/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <cstring>
#include <QList>

// The lines of a file as read: a named namespace, since IniFile::Document, a class with
// linkage, holds them.
namespace inifile_lines {

// Removed: a key line a change took out, left out when the lines are written (taking it
// out of the list would move every line after it, for each key removed).
enum class LineKind { Other, Section, Key, Removed };

struct Line {
    QByteArray text; // without its ending (a view of the bytes read until it changes)
    QByteArray eol;  // "\r\n", "\n", or empty for a last line without one
    LineKind kind = LineKind::Other;
    QString name;  // section or key name
    QString value; // key lines: the value as written (trimmed)
    // A line of ASCII as read keeps its name and value as places in its text instead,
    // made into strings only when asked for.
    bool ascii = false;
    QLatin1StringView asciiName;
    QLatin1StringView asciiValue;

    QString Name() const { return ascii ? QString(asciiName) : name; }
    QString Value() const { return ascii ? QString(asciiValue) : value; }
    // Names of other lengths never match (the comparison folds each character alone).
    bool NameIs(const QString& other) const
    {
        if ((ascii ? asciiName.size() : name.size()) != other.size())
            return false;
        return (ascii ? other.compare(asciiName, Qt::CaseInsensitive) : other.compare(name, Qt::CaseInsensitive)) == 0;
    }
};

} // namespace inifile_lines

Q_DECLARE_TYPEINFO(inifile_lines::Line, Q_RELOCATABLE_TYPE);

using inifile_lines::Line;
using inifile_lines::LineKind;

namespace {

// A lock older than this belongs to a process that died or hangs mid-write (a write
// takes milliseconds), so it may be taken over.
constexpr int kStaleLockMs = 5000;

bool IsAscii(QByteArrayView bytes)
{
    // Eight bytes at a time, then the rest.
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; p != end; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

// The blanks QString::trimmed removes, among the ASCII characters.
bool IsAsciiSpace(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

QByteArrayView TrimmedAscii(QByteArrayView bytes)
{
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    while (begin < end && IsAsciiSpace(*begin))
        ++begin;
    while (end > begin && IsAsciiSpace(end[-1]))
        --end;
    return QByteArrayView(begin, end - begin);
}

// The line read as text: what it is, its name and value.
void ClassifyText(Line& line, const QString& text)
{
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

QLatin1StringView Latin1(QByteArrayView bytes)
{
    return QLatin1StringView(bytes.data(), bytes.size());
}

// As ClassifyText, on the bytes of a line of ASCII (nearly every line): the same answer
// without making the line's text, only its name and value.
void ClassifyAscii(Line& line, QByteArrayView text)
{
    if (text.isEmpty() || text.front() == ';')
        return;
    if (text.front() == '[') {
        const qsizetype close = text.indexOf(']');
        if (close > 0) {
            line.kind = LineKind::Section;
            line.ascii = true;
            line.asciiName = Latin1(TrimmedAscii(text.sliced(1, close - 1)));
        }
        return;
    }
    const qsizetype equals = text.indexOf('=');
    if (equals > 0) {
        line.kind = LineKind::Key;
        line.ascii = true;
        line.asciiName = Latin1(TrimmedAscii(text.first(equals)));
        line.asciiValue = Latin1(TrimmedAscii(text.sliced(equals + 1)));
    }
}

void Classify(Line& line)
{
    line.kind = LineKind::Other;
    if (IsAscii(line.text))
        ClassifyAscii(line, TrimmedAscii(line.text));
    else
        ClassifyText(line, QString::fromUtf8(line.text).trimmed());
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
    QByteArray source; // the bytes read, which the lines' texts view
    QByteArray bom;
    QList<Line> lines; // moved as bytes when a line goes in before others
    // The section FindSection found last (a new section goes at the end, after it; a line
    // put in before it moves it on).
    mutable QString foundSection;
    mutable qsizetype foundSectionAt = -1;

    // The lines' texts are views of the bytes read, which the document keeps: a line
    // owns its text only once a write changes it.
    static Document Parse(const QByteArray& bytes)
    {
        Document doc;
        doc.source = bytes;
        const char* const data = doc.source.constData();
        const qsizetype size = doc.source.size();
        qsizetype pos = 0;
        if (doc.source.startsWith("\xEF\xBB\xBF")) {
            doc.bom = doc.source.left(3);
            pos = 3;
        }
        doc.lines.reserve(doc.source.count('\n') + 1);
        while (pos < size) {
            Line line;
            const qsizetype newline = doc.source.indexOf('\n', pos);
            qsizetype end = newline < 0 ? size : newline;
            const bool carriageReturn = end > pos && data[end - 1] == '\r';
            if (carriageReturn)
                --end;
            line.text = QByteArray::fromRawData(data + pos, end - pos);
            if (newline < 0) {
                line.eol = carriageReturn ? QByteArrayLiteral("\r") : QByteArray();
                pos = size;
            } else {
                line.eol = carriageReturn ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
                pos = newline + 1;
            }
            Classify(line);
            doc.lines.push_back(std::move(line));
        }
        return doc;
    }

    QByteArray Serialize() const
    {
        qsizetype size = bom.size();
        for (const Line& line : lines)
            size += line.text.size() + line.eol.size();
        QByteArray bytes;
        bytes.reserve(size);
        bytes += bom;
        for (const Line& line : lines) {
            if (line.kind == LineKind::Removed)
                continue;
            bytes += line.text;
            bytes += line.eol;
        }
        return bytes;
    }

    // The last line that is written, or nullptr.
    Line* LastLine()
    {
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->kind != LineKind::Removed)
                return &*it;
        }
        return nullptr;
    }

    // The ending new lines get: that of the first line, else LF. A carriage return alone
    // (only ever at the end of the file) is no line ending.
    QByteArray LineEnding() const
    {
        for (const Line& line : lines) {
            if (line.kind != LineKind::Removed && line.eol.endsWith('\n'))
                return line.eol;
        }
        return QByteArrayLiteral("\n");
    }

    // Gives a line that ends the file without a line feed a full ending before a line
    // goes after it: after a carriage return alone the new line would join it.
    void EndLine(Line& line) const
    {
        if (line.eol.isEmpty())
            line.eol = LineEnding();
        else if (!line.eol.endsWith('\n'))
            line.eol = QByteArrayLiteral("\r\n");
    }

    // Index of the first section of that name, or -1. The last one found is kept: the
    // changes of a write mostly fall in one section.
    qsizetype FindSection(const QString& section) const
    {
        if (foundSectionAt >= 0 && foundSection == section)
            return foundSectionAt;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == LineKind::Section && lines[i].NameIs(section)) {
                foundSection = section;
                foundSectionAt = qsizetype(i);
                return qsizetype(i);
            }
        }
        return -1;
    }

    // One past the last line of the section starting at index start.
    qsizetype SectionEnd(qsizetype start) const
    {
        qsizetype i = start + 1;
        while (i < lines.size() && lines[i].kind != LineKind::Section)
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
            if (lines[i].kind == LineKind::Key && lines[i].NameIs(key))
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
            line.name = line.Name();
            line.ascii = false;
            line.text = (line.name + QLatin1Char('=') + value).toUtf8();
            line.value = value.trimmed();
            return;
        }
        const Line keyLine = MakeLine(key + QLatin1Char('=') + value, LineKind::Key, key, value.trimmed());
        const qsizetype start = FindSection(section);
        if (start < 0) {
            if (Line* last = LastLine())
                EndLine(*last);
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
        lines.insert(at, keyLine);
        if (foundSectionAt >= at)
            ++foundSectionAt;
    }

    bool ApplyChecked(const QList<Change>& changes, const QList<std::pair<QString, QString>>& names);

    bool RemoveKey(const QString& section, const QString& key)
    {
        const qsizetype start = FindSection(section);
        if (start < 0)
            return false;
        bool removed = false;
        const qsizetype end = SectionEnd(start);
        for (qsizetype i = start + 1; i < end; ++i) {
            Line& line = lines[i];
            if (line.kind == LineKind::Key && line.NameIs(key)) {
                line.kind = LineKind::Removed;
                removed = true;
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
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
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
    return Lookups(section, {key}).front();
}

std::vector<std::optional<QString>> IniFile::Lookups(const QString& section, const QStringList& keys) const
{
    const Document doc = Load();
    std::vector<std::optional<QString>> texts;
    texts.reserve(keys.size());
    for (const QString& key : keys) {
        const qsizetype found = doc.FindKey(section, key);
        texts.push_back(found < 0 ? std::nullopt : std::optional<QString>(Unquoted(doc.lines[found].Value())));
    }
    return texts;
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

namespace {

// The section and key a write names, trimmed; raises for what would break the file.
std::pair<QString, QString> CheckedWrite(const QString& section, const QString& key, const QString& value)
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
    return {trimmedSection, trimmedKey};
}

} // namespace

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Apply({Change{section, key, value}});
}

namespace {

// The names of the changes' writes as CheckedWrite gives them (removals as named); raises
// for the first write that would break the file.
QList<std::pair<QString, QString>> CheckedNames(const QList<IniFile::Change>& changes)
{
    QList<std::pair<QString, QString>> names;
    names.reserve(changes.size());
    for (const IniFile::Change& change : changes)
        names << (change.value ? CheckedWrite(change.section, change.key, *change.value)
                               : std::pair<QString, QString>{change.section, change.key});
    return names;
}

} // namespace

// The checked changes in their order; true when the lines changed.
bool IniFile::Document::ApplyChecked(const QList<Change>& changes, const QList<std::pair<QString, QString>>& names)
{
    bool changed = false;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (changes[i].value) {
            SetValue(names[i].first, names[i].second, *changes[i].value);
            changed = true;
        } else {
            changed = RemoveKey(names[i].first, names[i].second) || changed;
        }
    }
    return changed;
}

void IniFile::Apply(const QList<Change>& changes)
{
    // Every write is checked before the file is touched.
    const QList<std::pair<QString, QString>> names = CheckedNames(changes);
    if (changes.isEmpty())
        return;
    Modify([&](Document& doc) { return doc.ApplyChecked(changes, names); });
}

QByteArray IniFile::Editor::Content() const
{
    return m_doc.Serialize();
}

void IniFile::Editor::Apply(const QList<Change>& changes)
{
    const QList<std::pair<QString, QString>> names = CheckedNames(changes);
    m_changed = m_doc.ApplyChecked(changes, names) || m_changed;
}

void IniFile::Edit(const std::function<void(Editor&)>& edit)
{
    Modify([&](Document& doc) {
        Editor editor(doc);
        edit(editor);
        return editor.m_changed;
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
            section = line.Name();
        else if (line.kind == LineKind::Key)
            entries.append({section, line.Name(), Unquoted(line.Value())});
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
