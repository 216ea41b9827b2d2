#pragma once
// The host record codec: turns rows of a header table and a data table into one host
// record, and a received record back into their columns, driven by a field-layout map
// (HostLayouts.h).
//
// Record text: Windows-1252 bytes. A field ends with "$" (the last field of a section may
// end directly with the "^"), a section ends with "^", the record ends with "%". Building
// drops the trailing empty fields of every section but the first (whose separators stay),
// and the trailing empty sections of the record.
//
//   TParse parse;
//   parse.SetDateMode('L');
//   QByteArray buffer(HostRecordBufferSize, '\0');
//   quint16 length = 0;
//   if (!parse.BuildRecord(&CommHdrTbl, &RegtTbl, buffer, map, count, length))
//       ...;  // the record would not fit: nothing was written
//
// Outgoing values are cleaned: "$", "^", "%", "|" and "@" in a value become blanks, so a
// value can never shift the fields and sections after it (a section blob keeps its inner
// "$", "|" and "@", which are its own separators, and loses only "^" and "%").
//
// Parsing stores through the fields of the current rows; the caller puts the rows in
// edit or insert state first and posts them afterwards (the codec never does either).
// A value that cannot be stored, or a column that cannot be read while building, is
// reported in a plain message box and the walk goes on with the next entry.

#include "host/HostLayouts.h"

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace db {
class DataSet;
}

struct TParseColumns;

// The size of the buffer a record is built in; a longer record is refused.
constexpr int HostRecordBufferSize = 4096;
// The most bytes a section blob contributes to an outgoing record.
constexpr int HostSectionBlobLimit = 1201;

class TParse {
public:
    // Receives the text of an M field and its length (a field without value: a null
    // text and 0).
    using MessageHandler = std::function<void(const QByteArray& text, int length)>;

    TParse();
    virtual ~TParse();
    TParse(const TParse&) = delete;
    TParse& operator=(const TParse&) = delete;

    // 'L' writes dates as yyyymmdd, any other value as mmddyy.
    char DateMode() const { return m_dateMode; }
    void SetDateMode(char mode) { m_dateMode = mode; }

    // Builds the record of the map's count entries into buffer (grown to
    // HostRecordBufferSize when smaller; the bytes after the record are left as they
    // are) and sets length to its number of bytes. A record longer than
    // HostRecordBufferSize is refused: false, and buffer and length are untouched.
    [[nodiscard]] bool BuildRecord(db::DataSet* header, db::DataSet* data, QByteArray& buffer,
                                   const TFieldMapEntry* map, int count, quint16& length);

    // Stores the fields of the record (the first length bytes of buffer) into the
    // columns the map names; calls DecodeFields.
    void ParseRecord(db::DataSet* header, db::DataSet* data, const QByteArray& buffer,
                     const MessageHandler& handler, const TFieldMapEntry* map, int count, quint16 length);

protected:
    // The parse walk over one record.
    virtual void DecodeFields(db::DataSet* header, db::DataSet* data, const QByteArray& record,
                              const MessageHandler& handler, const TFieldMapEntry* map, int count);

private:
    char m_dateMode = ' ';
    // The columns the entries of the maps walked so far resolved to, kept between walks
    // (checked against the datasets' fields on every use), and the field offsets of the
    // record being parsed.
    std::unique_ptr<TParseColumns> m_columns;
};
