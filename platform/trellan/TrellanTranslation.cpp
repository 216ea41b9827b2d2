/*
 * Parses the key=value translation text into a Translation, then uses it to turn separated deal
 * lines into XML, one record element per line. Element names are checked while the translation is
 * parsed and written out as they are, whereas values are checked for characters and escaped while
 * the deals are translated. Both stages stop at the first problem and report it with a line number
 * where one line is to blame. Their output parameter may then be partly filled, so callers must go
 * by the returned bool.
 */
#include "TrellanTranslation.h"

#include "Trellan.h"

namespace trellan {

namespace {

bool IsAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Characters XML 1.0 cannot carry, and control characters other than the tab: a line
// holding one is not text.
bool IsTextCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return u == u'\t';
    return u != 0xFFFE && u != 0xFFFF && u != 0x7F;
}

// Walks UTF-16 code units: a high surrogate must be followed at once by a low one, and the pair is
// skipped as a whole. A surrogate without its partner makes the line fail.
bool HasOnlyText(const QString& line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= line.size() || !line.at(i + 1).isLowSurrogate())
                return false;
            ++i;
            continue;
        }
        if (c.isLowSurrogate() || !IsTextCharacter(c))
            return false;
    }
    return true;
}

// Replaces character by character in one pass, so the ampersand of an entity just written is not
// escaped again: "A&<" becomes "A&amp;&lt;".
void AppendEscaped(QString& out, const QString& value)
{
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
}

} // namespace

// The limit of 0x7F is needed because isDigit also accepts digits of other scripts. Names starting
// with "xml" in any letter case are refused, since XML reserves them.
bool IsElementName(const QString& name)
{
    if (name.isEmpty() || !(IsAsciiLetter(name.front()) || name.front() == u'_'))
        return false;
    for (const QChar c : name) {
        if (!(IsAsciiLetter(c) || c.isDigit() || c == u'_' || c == u'-' || c == u'.') || c.unicode() > 0x7F)
            return false;
    }
    return !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

bool ReadTranslation(const QString& text, Translation& translation, QString& problem)
{
    // Starts from the defaults, so nothing of an earlier translation survives, and the fields do
    // not pile up when the same object is read into twice.
    translation = Translation();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString line = lines.at(index).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        const auto fail = [&problem, index](const QString& why) {
            problem = QStringLiteral("line %1: %2").arg(index + 1).arg(why);
            return false;
        };
        const qsizetype equals = line.indexOf(u'=');
        // Covers both a missing "=" (-1) and an empty key (0). Later "=" signs belong to the
        // value, so "Separator==" sets "=" as the separator.
        if (equals <= 0)
            return fail(QStringLiteral("not a \"key=value\" line."));
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key.compare(QLatin1String("Document"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("Record"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("Field"), Qt::CaseInsensitive) == 0) {
            if (!IsElementName(value))
                return fail(QStringLiteral("\"%1\" is not an element name.").arg(value));
            // A repeated Document or Record replaces the earlier one, while each Field is
            // appended; the order of the Field lines is the order of the values in a deal line.
            if (key.compare(QLatin1String("Document"), Qt::CaseInsensitive) == 0)
                translation.document = value;
            else if (key.compare(QLatin1String("Record"), Qt::CaseInsensitive) == 0)
                translation.record = value;
            else
                translation.fields.append(value);
        } else if (key.compare(QLatin1String("Separator"), Qt::CaseInsensitive) == 0) {
            // The value is already trimmed, so a literal tab or blank arrives here empty and is
            // refused; a tab has to be written as the word TAB.
            if (value.compare(QLatin1String("TAB"), Qt::CaseInsensitive) == 0)
                translation.separator = u'\t';
            else if (value.size() == 1 && value.front() != u'"')
                translation.separator = value.front();
            else
                return fail(QStringLiteral("the separator is one character or TAB."));
        } else if (key.compare(QLatin1String("Heading"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            translation.headingLines = value.toInt(&ok);
            if (!ok || translation.headingLines < 0)
                return fail(QStringLiteral("the heading is a number of lines."));
        } else {
            return fail(QStringLiteral("unknown key \"%1\".").arg(key));
        }
    }
    // Checked after the loop because no single line is at fault, hence a problem text without a
    // line number.
    if (translation.fields.isEmpty()) {
        problem = QStringLiteral("the translation names no field.");
        return false;
    }
    return true;
}

bool Translate(const Translation& translation, const QString& deals, int option, QString& xml, QString& problem)
{
    xml.clear();
    xml.reserve(deals.size() * 3 + 128);
    xml += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1>\n").arg(translation.document);
    const qsizetype fieldCount = translation.fields.size();
    int lineNumber = 0;
    int dealCount = 0;
    qsizetype start = 0;
    // With "<=" a text without a final line break still gets its last line, and an empty text
    // gives one empty line. For "1,A,B\n2,A" the starts are 0 and 6; then start becomes 10, past
    // the size of 9, and the loop ends.
    while (start <= deals.size()) {
        qsizetype end = deals.indexOf(u'\n', start);
        if (end < 0)
            end = deals.size();
        QStringView line = QStringView(deals).mid(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Skipped lines have already been counted, so the line attribute and the problem texts
        // give the position in the file. Heading lines are not checked for characters or number of
        // values.
        if (lineNumber <= translation.headingLines || line.trimmed().isEmpty())
            continue;
        const QString text = line.toString();
        if (!HasOnlyText(text)) {
            problem = QStringLiteral("Line %1 holds characters that are not text.").arg(lineNumber);
            return false;
        }
        // Quotes have no special meaning and empty parts are kept: "1002,,X" gives three values,
        // the second empty.
        const QStringList values = text.split(translation.separator);
        if (values.size() < fieldCount) {
            problem = QStringLiteral("Line %1 is truncated: %2 of %3 values.").arg(lineNumber).arg(values.size()).arg(
                fieldCount);
            return false;
        }
        if (values.size() > fieldCount) {
            problem = QStringLiteral("Line %1 holds %2 values; the translation names %3 fields.")
                          .arg(lineNumber)
                          .arg(values.size())
                          .arg(fieldCount);
            return false;
        }
        ++dealCount;
        xml += QStringLiteral("<%1 line=\"%2\">").arg(translation.record).arg(lineNumber);
        for (qsizetype i = 0; i < fieldCount; ++i) {
            // Trimming comes before the test for emptiness, so with the option set a value of
            // blanks loses its element; without it the blanks are written.
            const QString value = option == TrellanOptionTrim ? values.at(i).trimmed() : values.at(i);
            if (value.isEmpty())
                continue;
            const QString& name = translation.fields.at(i);
            xml += u'<';
            xml += name;
            xml += u'>';
            AppendEscaped(xml, value);
            xml += QLatin1String("</");
            xml += name;
            xml += u'>';
        }
        xml += QStringLiteral("</%1>\n").arg(translation.record);
    }
    if (dealCount == 0) {
        problem = QStringLiteral("The deal file holds no deals.");
        return false;
    }
    xml += QStringLiteral("</%1>\n").arg(translation.document);
    return true;
}

} // namespace trellan
