// Fuzz target: any bytes as a deal file and as the XML the scan reads. Whatever the bytes:
// - a deal file the translator accepts becomes a well-formed document whose every deal
//   line is one record element, holding only the values given (so no deal file can put
//   markup or entities into the document);
// - the scan of the bytes themselves either reads them or refuses them with its error.

#include "FuzzSupport.h"

#include "TDealXml.h"
#include "TrellanTranslation.h"

#include <cstddef>
#include <cstdint>

namespace {

const trellan::Translation& ThreeFields()
{
    static const trellan::Translation translation = [] {
        trellan::Translation t;
        QString problem;
        trellan::ReadTranslation(QStringLiteral("Record=REGT\nField=Control\nField=Owner1LastName\nField=VehVIN\n"), t,
                                 problem);
        return t;
    }();
    return translation;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));

    QString xml;
    QString problem;
    if (trellan::Translate(ThreeFields(), QString::fromUtf8(data), 1, xml, problem)) {
        int records = 0;
        int values = 0;
        try {
            dealxml::Scan(
                xml.toUtf8(), QStringLiteral("REGT"),
                [&values](const QString& name, const QString&) {
                    Check(name == QLatin1String("Control") || name == QLatin1String("Owner1LastName")
                          || name == QLatin1String("VehVIN"));
                    ++values;
                },
                [&records] { ++records; });
        } catch (const TDealXmlError&) {
            Check(false);
        }
        Check(records > 0 && values <= records * 3);
    } else {
        Check(!problem.isEmpty());
    }

    try {
        dealxml::Scan(data, QStringLiteral("REGT"), [](const QString&, const QString&) {}, [] {});
    } catch (const TDealXmlError&) {
    }
    return 0;
}
