#pragma once
// Building and parsing a host record by map number (HostLayouts.h).

#include "host/TParse.h"

// Builds with map 0, 2, 3, 5, 7 or 8. True when a record was built; false, with buffer
// and length untouched, for any other map number or a record that would not fit in
// HostRecordBufferSize bytes.
[[nodiscard]] bool BuildHostRecord(db::DataSet* header, db::DataSet* data, QByteArray& buffer, TParse& parse,
                                   int mapNumber, quint16& length);

// Parses with map 0, 1, 3, 4, 6 or 8 (map 0 without the message handler); any other map
// number does nothing.
void ParseHostRecord(db::DataSet* header, db::DataSet* data, const QByteArray& buffer,
                     const TParse::MessageHandler& handler, TParse& parse, int mapNumber, quint16 length);
