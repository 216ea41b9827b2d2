/*
 * Turns one XML document into another by a style sheet and then walks a document to hand its
 * values to callbacks. Transform parses both inputs through ParseSafely, compiles and runs the
 * sheet under the closed security preferences and returns the serialized result; Scan streams its
 * input instead of building a tree. Failures are thrown as TDealXmlError, with the libraries' own
 * message where there is one. The libxml2 and libxslt objects sit in smart pointers, so a throw at
 * any step releases what was made before it.
 */
#include "TDealXml.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QStringList>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <memory>

namespace dealxml {

namespace {

// Shared by ParseSafely and Scan. The two message options keep the parser from printing; the
// reason for a failure is taken from the xmlError record instead.
constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

const char DtdRefused[] = "document type declarations are not accepted";

QString Text(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// Each library type has its own free function, so each gets its own deleter; plain delete would be
// wrong for them.
struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct CtxtFree {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};
struct StyleFree {
    void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct TransformFree {
    void operator()(xsltTransformContextPtr ctxt) const { xsltFreeTransformContext(ctxt); }
};
struct ReaderFree {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// The messages libxml2 and libxslt give while one call runs, gathered instead of printed.
class MessageCatcher {
public:
    // The libraries keep one handler at a time, so catchers must not be nested: the inner one's
    // end would also unhook the outer one.
    MessageCatcher()
    {
        xmlSetGenericErrorFunc(this, &MessageCatcher::Catch);
        xsltSetGenericErrorFunc(this, &MessageCatcher::Catch);
    }
    ~MessageCatcher()
    {
        // A null handler puts the libraries' default output back. Without this they would go on
        // calling Catch with a pointer to a destroyed object.
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    MessageCatcher(const MessageCatcher&) = delete;
    MessageCatcher& operator=(const MessageCatcher&) = delete;

    QString Messages() const { return m_text.simplified(); }

    static void Catch(void* self, const char* format, ...)
    {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        // A message longer than the buffer is cut at 1023 bytes and its ending zero; nothing is
        // written past the buffer.
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        auto* catcher = static_cast<MessageCatcher*>(self);
        // The limit is tested before appending, so the text stops growing once it has 4096
        // characters, though the last message may carry it somewhat beyond.
        if (catcher->m_text.size() < 4096)
            catcher->m_text += QString::fromUtf8(buffer);
    }

private:
    QString m_text;
};

// Files and the network are closed to style sheets; kept for the whole process, and the
// default of every compilation too, so that xsl:import and xsl:include are refused.
xsltSecurityPrefsPtr ClosedPrefs()
{
    // Built on the first call only and never freed, because the library keeps the pointer as its
    // default.
    static const xsltSecurityPrefsPtr prefs = [] {
        xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
        for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                          XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
            xsltSetSecurityPrefs(p, option, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(p);
        return p;
    }();
    return prefs;
}

// Lets ParseSafely tell a refused declaration from ordinary malformed XML, since the parser fails
// in both cases.
struct ParseState {
    bool dtd = false;
};

// The parser stops at a document type declaration, before any entity is declared.
void RefuseDtd(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    // The SAX callbacks receive the parser context itself, so _private is the way back to the
    // ParseState of this one parse.
    static_cast<ParseState*>(ctxt->_private)->dtd = true;
    xmlStopParser(ctxt);
}

Doc ParseSafely(const QByteArray& text, const QString& what)
{
    // The libxml2 call takes its length as an int, so a larger size would be cut by the conversion
    // below.
    if (text.size() > INT_MAX)
        throw TDealXmlError(QStringLiteral("%1: too large").arg(what).toStdString());
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        throw TDealXmlError("out of memory");
    ParseState state;
    ctxt->_private = &state;
    // These handlers belong to this context alone; other parsers in the process keep theirs.
    ctxt->sax->internalSubset = &RefuseDtd;
    ctxt->sax->externalSubset = &RefuseDtd;
    Doc doc(xmlCtxtReadMemory(ctxt.get(), text.constData(), int(text.size()), nullptr, nullptr, ParseOptions));
    // Tested before the general check: a stopped parser also leaves no well-formed document, and
    // its message would hide the real reason.
    if (state.dtd)
        throw TDealXmlError(QStringLiteral("%1: %2").arg(what, QLatin1String(DtdRefused)).toStdString());
    if (!doc || !ctxt->wellFormed) {
        const xmlError* error = xmlCtxtGetLastError(ctxt.get());
        const QString why = error && error->message ? QString::fromUtf8(error->message).trimmed()
                                                    : QStringLiteral("not a well-formed XML document");
        const int line = error ? error->line : 0;
        throw TDealXmlError(QStringLiteral("%1: line %2: %3").arg(what).arg(line).arg(why).toStdString());
    }
    return doc;
}

} // namespace

QByteArray Transform(const QByteArray& document, const QByteArray& styleSheet, const QString& styleSheetName)
{
    // Must come before the style sheet is compiled, since the first call also sets the defaults
    // that compilation obeys.
    xsltSecurityPrefsPtr prefs = ClosedPrefs();
    MessageCatcher messages;
    Doc input = ParseSafely(document, QStringLiteral("XML document"));
    Doc sheetDoc = ParseSafely(styleSheet, QStringLiteral("style sheet ") + styleSheetName);
    // The compiled style sheet owns its document from here on, also when compiling fails.
    std::unique_ptr<xsltStylesheet, StyleFree> style(xsltParseStylesheetDoc(sheetDoc.get()));
    if (!style) {
        // A style sheet that fails to compile is not freed with its document.
        throw TDealXmlError(
            QStringLiteral("style sheet %1 refused: %2").arg(styleSheetName, messages.Messages()).toStdString());
    }
    // Only now may sheetDoc let go. Releasing it before the null check would leak the document,
    // and not releasing it would free it twice, once here and once with the style sheet.
    sheetDoc.release();
    if (style->errors > 0)
        throw TDealXmlError(
            QStringLiteral("style sheet %1 refused: %2").arg(styleSheetName, messages.Messages()).toStdString());
    // Declared after style and input, so it is destroyed before them; it refers to both.
    std::unique_ptr<xsltTransformContext, TransformFree> ctxt(xsltNewTransformContext(style.get(), input.get()));
    if (!ctxt || xsltSetCtxtSecurityPrefs(prefs, ctxt.get()) != 0)
        throw TDealXmlError("the transformation could not be prepared");
    Doc result(xsltApplyStylesheetUser(style.get(), input.get(), nullptr, nullptr, nullptr, ctxt.get()));
    // A result alone does not prove success: a sheet that ends itself with a terminating
    // xsl:message can still leave a document, but the state is then no longer OK.
    if (!result || ctxt->state != XSLT_STATE_OK)
        throw TDealXmlError(
            QStringLiteral("style sheet %1 failed: %2").arg(styleSheetName, messages.Messages()).toStdString());
    xmlChar* text = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&text, &length, result.get(), style.get()) != 0)
        throw TDealXmlError("the transformed document could not be written");
    // The bytes are copied because text belongs to libxml2 and must go back through xmlFree. An
    // empty result leaves text null with length 0, which gives an empty array.
    QByteArray out(reinterpret_cast<const char*>(text), length);
    xmlFree(text);
    return out;
}

// Values and records are reported while reading, before the end of the document is known to be
// well-formed. A caller must therefore be able to undo what it did when this throws; ScanXml does
// so by not committing.
void Scan(const QByteArray& document, const QString& recordElement,
          const std::function<void(const QString& name, const QString& text)>& value,
          const std::function<void()>& record)
{
    if (document.size() > INT_MAX)
        throw TDealXmlError("the document is too large");
    MessageCatcher messages;
    std::unique_ptr<xmlTextReader, ReaderFree> reader(
        xmlReaderForMemory(document.constData(), int(document.size()), nullptr, nullptr, ParseOptions));
    if (!reader)
        throw TDealXmlError("the document cannot be read");
    // The names of the elements now open, innermost last. For <REGT><Control>100</Control></REGT>
    // the text arrives while the list is REGT, Control, so value gets Control and 100; the end tag
    // of REGT then calls record.
    QStringList open;
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        switch (xmlTextReaderNodeType(reader.get())) {
        case XML_READER_TYPE_DOCUMENT_TYPE:
            throw TDealXmlError(DtdRefused);
        case XML_READER_TYPE_ELEMENT:
            // An element written as <A/> has no end tag event, so pushing it would leave its name
            // on the list and give later text to the wrong element. For the same reason <REGT/>
            // calls no record.
            if (xmlTextReaderIsEmptyElement(reader.get()) != 1)
                open << Text(xmlTextReaderConstName(reader.get()));
            break;
        case XML_READER_TYPE_END_ELEMENT: {
            const QString name = Text(xmlTextReaderConstName(reader.get()));
            if (!open.isEmpty())
                open.removeLast();
            if (name == recordElement)
                record();
            break;
        }
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
            if (!open.isEmpty()) {
                const QString text = Text(xmlTextReaderConstValue(reader.get())).trimmed();
                // The line breaks and indents between elements arrive as text too and are dropped
                // here.
                if (!text.isEmpty())
                    value(open.last(), text);
            }
            break;
        default:
            break;
        }
    }
    // The reader gives 1 for a node, 0 at the regular end and a negative value on an error.
    if (status != 0) {
        const xmlError* error = xmlGetLastError();
        throw TDealXmlError(
            QStringLiteral("the document is not well-formed: %1")
                .arg(error && error->message ? QString::fromUtf8(error->message).trimmed() : messages.Messages())
                .toStdString());
    }
}

} // namespace dealxml
