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

    struct Section {
        QString name;
        QList<QPair<QString, QString>> values;
    };
    const Section* Find(const QString& section) const;

    QList<Section> m_sections;
};
