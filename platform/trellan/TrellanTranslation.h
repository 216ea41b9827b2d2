#pragma once
// The translator's rules (README.md describes the formats): a translation file read into
// a Translation, and a deal file's text turned into the XML document by it.

#include <QString>
#include <QStringList>

namespace trellan {

// A translation file longer than this is refused unread.
inline constexpr qint64 MaxTranslationBytes = 64 * 1024;

struct Translation {
    QString document = QStringLiteral("DEALS");
    QString record = QStringLiteral("DEAL");
    QChar separator = u',';
    int headingLines = 0;
    QStringList fields;
};

// False with the problem (and its line) when the text is not a translation.
bool ReadTranslation(const QString& text, Translation& translation, QString& problem);

// The XML document of the deal text; false with the problem when the text is not a deal
// file of the translation (no deals, a line with too few or too many values, characters
// that are not text).
bool Translate(const Translation& translation, const QString& deals, int option, QString& xml, QString& problem);

// An XML element name: a letter or "_", then letters, digits, "_", "-" or ".".
bool IsElementName(const QString& name);

} // namespace trellan
