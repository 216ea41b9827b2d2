#pragma once
// A read-only view of a settings file as its sections with their keys in file order,
// for the updater's merge, which copies whole sections from one description to another.
// Sections and keys are matched without regard to letter case, as the settings class
// does; a missing or unreadable file has no sections.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

class IniSections {
public:
    explicit IniSections(const QString& fileName);
    // The same view of the bytes a settings file holds (or would hold).
    static IniSections FromContent(const QByteArray& content);

    bool HasSection(const QString& section) const;
    // The key=value pairs of the section in order (empty when it is missing).
    QList<QPair<QString, QString>> Values(const QString& section) const;
    QStringList Keys(const QString& section) const;
    // The value of the key, or defaultValue when the section or key is missing.
    QString Value(const QString& section, const QString& key, const QString& defaultValue = {}) const;

private:
    IniSections() = default;
    void Parse(const QByteArray& content);

    // Names and values are places in the text, made into strings only when asked for.
    struct Span {
        qsizetype at = 0;
        qsizetype size = 0;
    };
    struct Entry {
        Span key;
        Span value;
    };
    struct Section {
        Span name;
        qsizetype first = 0; // its entries in m_entries
        qsizetype count = 0;
    };
    const Section* Find(const QString& section) const;
    QStringView View(Span span) const;
    QString Text(Span span) const;

    QString m_text;
    QList<Entry> m_entries;
    QList<Section> m_sections;
    // The section found last: a reader mostly asks for several keys of one section.
    mutable QString m_foundName;
    mutable qsizetype m_foundAt = -1;
};
