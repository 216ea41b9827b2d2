/*
 * Walks one XML reply with a streaming reader and flattens it into a single hash of prefixed
 * names, without building a tree. Scan remembers which elements are open, so that a text is
 * credited to the innermost one, and hands some texts on to SplitItems to be broken into pairs.
 * Nesting is lost, and where a name repeats, a later text or attribute replaces the earlier one.
 * Values are stored during the walk, so those read before a syntax error stay in the table
 * although Scan returns false.
 */
#include "XmlValueTable.h"

#include <QStringList>
#include <libxml/xmlreader.h>
#include <memory>

namespace accounting {

namespace {

struct ReaderFree {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};

QString Text(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// No entity of the reply is fetched from outside and no network is used.
constexpr int kReaderOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

} // namespace

std::optional<QString> XmlValueTable::Find(const QString& name) const
{
    const auto it = m_values.constFind(name);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

// The content arrives with its white space simplified, so an item can be empty only when the whole
// content is. A value ends at the first space but may itself hold '=': "A=1 B=x=y" under the
// prefix "P." gives "1" for P.A and "x=y" for P.B. Items without '=' or without a name are passed
// over.
void XmlValueTable::SplitItems(const QString& prefix, const QString& content)
{
    for (const QString& item : content.split(QLatin1Char(' '))) {
        if (item.isEmpty())
            break;
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals > 0)
            Store(prefix + item.left(equals), item.mid(equals + 1));
    }
}

bool XmlValueTable::Scan(const QByteArray& xml, const QString& prefix, bool zzKind, bool clearFirst)
{
    if (clearFirst)
        Clear();
    if (xml.trimmed().isEmpty())
        return true;
    std::unique_ptr<xmlTextReader, ReaderFree> reader(
        xmlReaderForMemory(xml.constData(), int(xml.size()), nullptr, nullptr, kReaderOptions));
    if (!reader)
        return false;
    QStringList open;
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        const QString name = Text(xmlTextReaderConstName(reader.get()));
        if (type == XML_READER_TYPE_ELEMENT) {
            const bool empty = xmlTextReaderIsEmptyElement(reader.get()) == 1;
            const bool keepAttributes = empty || zzKind || name == QLatin1String("StartWIP")
                                        || name == QLatin1String("PostWIP");
            if (keepAttributes && xmlTextReaderMoveToFirstAttribute(reader.get()) == 1) {
                do {
                    Store(prefix + Text(xmlTextReaderConstName(reader.get())),
                          Text(xmlTextReaderConstValue(reader.get())));
                } while (xmlTextReaderMoveToNextAttribute(reader.get()) == 1);
                xmlTextReaderMoveToElement(reader.get());
            }
            // An element present without content keeps an empty value.
            if (!m_values.contains(prefix + name))
                Store(prefix + name, QString());
            // The reader reports no end node for an empty element, so pushing one would leave it
            // open and credit later text to it.
            if (!empty)
                open << name;
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (type == XML_READER_TYPE_TEXT && !open.isEmpty()) {
            const QString element = open.last();
            const QString content = Text(xmlTextReaderConstValue(reader.get())).simplified();
            Store(prefix + element, content);
            if (zzKind || element == QLatin1String("Echo"))
                SplitItems(prefix, content);
        } else if (type == XML_READER_TYPE_CDATA) {
            // The CDATA section is itself a reply; the enclosing one is not read further.
            return Scan(Text(xmlTextReaderConstValue(reader.get())).toUtf8(), prefix, zzKind, false);
        }
    }
    // The reader ends with 0 after a complete document and with -1 on a parse error, such as a
    // reply cut off before its closing tag.
    return status == 0;
}

} // namespace accounting
