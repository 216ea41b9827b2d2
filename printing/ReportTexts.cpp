/*
 * Turns stored values into printable text; both functions ignore blanks around the value they look
 * at.
 */
#include "ReportTexts.h"

#include "session/SessionState.h"
#include "strings/StringResources.h"

#include <QDate>
#include <QStringList>

// "20240131" gives "01/31/2024", while "20240230" is no real date and comes back untouched, blanks
// included.
QString YmdDateText(const QString& value)
{
    const QString text = value.trimmed();
    if (text.contains(QLatin1Char('/')))
        return value;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : value;
}

QString CodeListText(const QString& listName, const QString& code)
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty() || !ProductStringLibrary().IsLoaded())
        return {};
    QStringList lines;
    LoadTextListResource(ProductStringLibrary(), listName, QString::fromLatin1(kStringListType), QChar(u','), lines);
    for (const QString& line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Lines without a tab are skipped, and the first matching code wins; later tabs stay in
        // the text.
        if (tab >= 0 && line.left(tab).trimmed() == wanted)
            return line.mid(tab + 1).trimmed();
    }
    return {};
}
