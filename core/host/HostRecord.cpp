/*
 * Picks the field map for a record and hands it, with its entry count, to the codec, which does
 * the actual building or parsing. Each direction lists the map numbers it accepts, and others end
 * here before the codec is reached.
 */
#include "host/HostRecord.h"

bool BuildHostRecord(db::DataSet* header, db::DataSet* data, QByteArray& buffer, TParse& parse, int mapNumber,
                     quint16& length)
{
    // Maps 1, 4 and 6 are left out because they are only parsed. GetFieldMap would find them, so
    // this list alone keeps them from being built.
    switch (mapNumber) {
    case HostMapReplyHeader:
    case HostMapRegtRequest:
    case HostMapTransactionList:
    case HostMapRecoverRequest:
    case HostMapInquiryRequest:
    case HostMapOrder: {
        int count = 0;
        const TFieldMapEntry* map = GetFieldMap(mapNumber, count);
        return parse.BuildRecord(header, data, buffer, map, count, length);
    }
    default:
        return false;
    }
}

void ParseHostRecord(db::DataSet* header, db::DataSet* data, const QByteArray& buffer,
                     const TParse::MessageHandler& handler, TParse& parse, int mapNumber, quint16 length)
{
    // Maps 2, 5 and 7 are requests and fall to the default, where the caller gets no sign that
    // nothing was parsed.
    switch (mapNumber) {
    case HostMapReplyHeader:
    case HostMapRegtReply:
    case HostMapTransactionList:
    case HostMapRecoverReply:
    case HostMapInquiryReply:
    case HostMapOrder: {
        int count = 0;
        const TFieldMapEntry* map = GetFieldMap(mapNumber, count);
        // Map 0 gets an empty handler even when the caller passed one.
        parse.ParseRecord(header, data, buffer, mapNumber == HostMapReplyHeader ? TParse::MessageHandler() : handler,
                          map, count, length);
        break;
    }
    default:
        break;
    }
}
