#pragma once
// A settings file read and written with the semantics of the Windows profile functions,
// shared by several processes and stations:
// - sections and keys are found case-insensitively; the first section of a name counts,
//   and within it the first key of a name (a write replaces that one);
// - names and values are trimmed; a value enclosed in matching double or single quotes
//   reads without them;
// - lines that are neither "[section]" nor "key=value" (comments, blank lines, garbage)
//   are ignored when reading and written back untouched, byte for byte, as is every line
//   a write does not change; CRLF and LF endings may be mixed, new lines take the ending
//   of the file's first line (LF for a new file);
// - the text is UTF-8 (a leading byte-order mark is kept);
// - nothing is cached: every call reads the file again, and every write reads, changes
//   and rewrites it under a lock file ("<file>.lock") at once. The new content goes to a
//   temporary file in the same folder that is renamed over the old one, so a failed write
//   (which raises IniFileError) leaves the old file as it was;
// - a missing file reads as empty; a file that exists but cannot be read raises.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>
#include <vector>

class IniFile {
    struct Document;

public:
    explicit IniFile(const QString& fileName);

    const QString& FileName() const { return m_fileName; }

    // The value's text, or nothing when the key is missing.
    std::optional<QString> Lookup(const QString& section, const QString& key) const;
    // Lookup of each key of the section, in their order, from one reading of the file.
    std::vector<std::optional<QString>> Lookups(const QString& section, const QStringList& keys) const;

    // Missing keys give the default. The typed readers also give the default for an empty
    // value and raise EConvertError for a text of the wrong form (see IniFormats.h).
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
    QDate ReadDate(const QString& section, const QString& key, const QDate& defaultValue) const;
    QTime ReadTime(const QString& section, const QString& key, const QTime& defaultValue) const;
    QDateTime ReadDateTime(const QString& section, const QString& key, const QDateTime& defaultValue) const;

    // Each write reaches the disk before it returns. Section and key must be non-empty and
    // no value may hold a line break (IniFileError otherwise: it would break the file).
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteFloat(const QString& section, const QString& key, double value);
    void WriteDate(const QString& section, const QString& key, const QDate& value);
    void WriteTime(const QString& section, const QString& key, const QTime& value);
    void WriteDateTime(const QString& section, const QString& key, const QDateTime& value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Removes the key (every line of that name in the section); nothing is written when
    // the key is missing.
    void DeleteKey(const QString& section, const QString& key);

    // One change of several made together: the value to write (as WriteString writes
    // it), or nothing to remove the key (as DeleteKey does).
    struct Change {
        QString section;
        QString key;
        std::optional<QString> value;
    };
    // The changes in their order, as one write under one lock: the file holds all of them
    // or, when one is refused (IniFileError, as WriteString refuses it), none.
    void Apply(const QList<Change>& changes);

    // Several batches of changes made together, each read seeing the ones before: under
    // one lock the file is read once, edit() reads and changes it in memory through the
    // editor, and, when something changed, it is saved once (verified). The file holds
    // every change or, when edit() raises (the editor's IniFileError among others), none.
    class Editor {
    public:
        // The bytes the file would hold with the changes so far.
        QByteArray Content() const;
        // As IniFile::Apply, in memory: a batch with a refused change changes nothing.
        void Apply(const QList<Change>& changes);

    private:
        friend class IniFile;
        explicit Editor(Document& doc) : m_doc(doc) {}
        Document& m_doc;
        bool m_changed = false;
    };
    void Edit(const std::function<void(Editor&)>& edit);

    // Every "key=value" line, in file order, with the section it stands in and its value
    // read as ReadString reads it.
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    QList<Entry> Entries() const;

    // The lines that are neither "[section]", "key=value", a comment (";") nor blank:
    // what a damaged or foreign file holds, and what reading it passes over.
    int ForeignLineCount() const;

    // How long a write waits for another process's lock before it raises.
    void SetLockTimeout(int milliseconds) { m_lockTimeoutMs = milliseconds; }

private:
    Document Load() const;
    // Locks, loads, lets change() edit the lines and, when it reports a change, saves.
    void Modify(const std::function<bool(Document&)>& change);

    QString m_fileName;
    int m_lockTimeoutMs = 10000;
};
