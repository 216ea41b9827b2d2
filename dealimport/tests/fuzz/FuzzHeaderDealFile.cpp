// Fuzz target: any bytes as a DMS deal file in header form ("HEADER:" and "DEAL DATA:"
// lines), unpacked into plain deal lines by the deal-file road (from the file) and by the
// plug-ins (from the bytes). Whatever the bytes, in each:
// - a file that does not begin with "HEADER:" stays as it is;
// - otherwise each "DEAL DATA:" line gives one line ended by CR LF, and nothing else does.

#include "FuzzSupport.h"

#include "OwnMappings.h"
#include "TDealFileRoad.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

qsizetype DealLines(const QByteArray& data)
{
    qsizetype count = 0;
    for (const QByteArray& line : data.split('\n'))
        count += line.startsWith("DEAL DATA:") ? 1 : 0;
    return count;
}

void CheckUnpacked(const QByteArray& data, const QByteArray& unpacked)
{
    if (!data.startsWith("HEADER:")) {
        Check(unpacked == data);
        return;
    }
    Check(unpacked.count('\n') == DealLines(data));
    Check(unpacked.isEmpty() || unpacked.endsWith("\r\n"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    static QTemporaryDir folder(FuzzScratchTemplate(QStringLiteral("fuzz_header_deal_file")));
    const QByteArray data = FuzzBytes(bytes, size);

    CheckUnpacked(data, kelbplugin::RewriteHeaderDealFile(data));

    const QString path = folder.filePath(QStringLiteral("DEALS.ZDF"));
    Check(WriteFuzzFile(path, data));
    TDealFileRoad::UnpackHeaderDealFile(path);
    CheckUnpacked(data, ReadFuzzFile(path));
    return 0;
}
