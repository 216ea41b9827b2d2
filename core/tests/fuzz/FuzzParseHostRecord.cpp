// Fuzz target: any bytes parsed as a host record with any of the nine layouts. The first
// byte picks the map (modulo 9), the rest is the record. The walk must never read outside
// the record, and a message field reaches the handler with its true length. Maps that
// ParseHostRecord leaves alone (the request maps) go through the codec's walk itself.
// Message boxes go to the headless prompt service.

#include "FuzzHostTables.h"
#include "FuzzSupport.h"

#include "host/HostRecord.h"
#include "host/TParse.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

struct Harness {
    QTemporaryDir folder;
    FuzzHostTables tables{folder.path()};
    TParse parse;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    static Harness harness;
    if (size == 0)
        return 0;

    const int mapNumber = bytes[0] % HostLayoutCount;
    const std::size_t length = std::min<std::size_t>(size - 1, HostRecordBufferSize);
    QByteArray buffer(HostRecordBufferSize, '\0');
    std::copy(bytes + 1, bytes + 1 + length, buffer.begin());

    HostLayoutTables& t = harness.tables.Layout(mapNumber);
    t.header->Append();
    t.data->Append();
    const TParse::MessageHandler handler = [](const QByteArray& text, int textLength) {
        Check(text.size() == textLength);
    };
    if (mapNumber == HostMapRegtRequest || mapNumber == HostMapRecoverRequest || mapNumber == HostMapInquiryRequest) {
        int count = 0;
        const TFieldMapEntry* map = GetFieldMap(mapNumber, count);
        harness.parse.ParseRecord(t.header.get(), t.data.get(), buffer, handler, map, count, quint16(length));
    } else {
        ParseHostRecord(t.header.get(), t.data.get(), buffer, handler, harness.parse, mapNumber, quint16(length));
    }
    t.header->Cancel();
    t.data->Cancel();
    return 0;
}
