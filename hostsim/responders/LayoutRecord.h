#pragma once
// A host record as the simulator reads and writes it: sections of fields, addressed by
// the column names of a field-layout map (host/HostLayouts.h) rather than by numbers,
// so the simulator follows the same layouts as the program's record codec.
//
//   LayoutRecord request = LayoutRecord::FromText(requestText);
//   const QByteArray vin = request.Value(HostMapRegtRequest, "VehVIN");
//   LayoutRecord reply;
//   reply.SetValue(HostMapReplyHeader, "Status", "0");
//   reply.Text();  // "...$0^...%"
//
// A field ends with "$", a section with "^", the record with "%" (a zero byte ends it
// too). A missing field or section reads as empty.

#include <QByteArray>
#include <QList>

#include <optional>

namespace wirrel {

// Where a column lies in a record: section and field, both from 1.
struct FieldPosition {
    int section = 0;
    int field = 0;
};

class LayoutRecord {
public:
    static LayoutRecord FromText(const QByteArray& text);

    // The position of a column in a map (names matched without regard to case);
    // nothing when the map does not name it.
    static std::optional<FieldPosition> Position(int mapNumber, const char* column);

    // The value of a map's column; empty when the map does not name it or the record
    // does not carry it.
    QByteArray Value(int mapNumber, const char* column) const;
    // Sets a map's column; false (and nothing set) when the map does not name it.
    bool SetValue(int mapNumber, const char* column, const QByteArray& value);

    QByteArray Field(int section, int field) const;
    // A value's record separators ("$", "^", "%") become blanks.
    void SetField(int section, int field, const QByteArray& value);
    // A whole section with its inner "$" (a section blob).
    QByteArray Section(int section) const;
    // Its "^" and "%" become blanks; its "$" separate its fields.
    void SetSection(int section, const QByteArray& text);

    // The record text: trailing empty fields and sections dropped, "%" at the end.
    QByteArray Text() const;

private:
    QList<QList<QByteArray>> m_sections;
};

} // namespace wirrel
