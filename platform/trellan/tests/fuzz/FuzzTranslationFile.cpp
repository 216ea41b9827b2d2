// Fuzz target: any bytes as the translator's translation file, with a deal file it
// translates. The input is the translation, a line "%%", then the deal file; without that
// line the input is all translation and the shipped sample deal file is translated.
// Whatever the bytes, a translation read names a document, a record and its fields by
// element names, and a deal file it translates becomes a well-formed XML document.

#include "FuzzSupport.h"

#include "TrellanTranslation.h"

#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    static const QByteArray sampleDeals = ReadFuzzFile(QStringLiteral(ZARN_TRELLAN_SAMPLE));

    QByteArray text;
    QByteArray deals;
    if (!SplitFuzzInput(FuzzBytes(bytes, size), "%%", text, deals)) {
        text = deals;
        deals = sampleDeals;
    }
    trellan::Translation translation;
    QString problem;
    if (!trellan::ReadTranslation(QString::fromUtf8(text), translation, problem))
        return 0;
    Check(trellan::IsElementName(translation.document) && trellan::IsElementName(translation.record));
    for (const QString& field : translation.fields)
        Check(trellan::IsElementName(field));

    QString xml;
    if (!trellan::Translate(translation, QString::fromUtf8(deals), 1, xml, problem))
        return 0;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    Check(!reader.hasError());
    return 0;
}
