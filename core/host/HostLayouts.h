#pragma once
// The nine field-layout maps of the host records: for each record, which column goes
// to which (section, field). The record codec walks a map entry by entry; it knows
// nothing of particular records.
//
// The entries themselves are generated into HostLayoutData.cpp by
// tools/extract_layouts.py; do not edit them by hand.

#include <QString>
#include <QtGlobal>

#include <span>

// One entry of a field-layout map. The original program kept 29 bytes per entry
// (section, field, kind, and the column name as a length-prefixed text of at most
// 25 characters); here the name is a plain text constant.
struct TFieldMapEntry
{
    quint8 Section;          // from 1
    quint8 Field;            // from 1 within the section; never 0
    char Kind;               // one of the FieldKind... characters below
    const char* ColumnName;  // at most MaxColumnNameLength characters
};

// The kinds of an entry.
constexpr char FieldKindHeader = 'H';   // column of the header table (the COMMHDR row)
constexpr char FieldKindData = 'D';     // column of the data table
constexpr char FieldKindMessage = 'M';  // parsed: handed to the message handler; built: as D
constexpr char FieldKindSection = 'S';  // the whole section, raw, in a memo column

constexpr int MaxColumnNameLength = 25;

// The map numbers. Which maps build and which parse is the codec's concern.
constexpr int HostMapReplyHeader = 0;      // header of every reply
constexpr int HostMapRegtReply = 1;        // registration reply
constexpr int HostMapRegtRequest = 2;      // registration request
constexpr int HostMapTransactionList = 3;  // completed-transaction list (RLST)
constexpr int HostMapRecoverReply = 4;     // message of a recover reply
constexpr int HostMapRecoverRequest = 5;   // recover request (RCVR)
constexpr int HostMapInquiryReply = 6;     // inquiry reply
constexpr int HostMapInquiryRequest = 7;   // inquiry request
constexpr int HostMapOrder = 8;            // inventory order record
constexpr int HostLayoutCount = 9;

// The maps by number, each ordered by section and then field, strictly increasing.
extern const std::span<const TFieldMapEntry> HostFieldMaps[HostLayoutCount];

// The map of a number; an empty span for any number outside 0..8.
std::span<const TFieldMapEntry> HostLayout(int mapNumber);

// The same as a pointer and an entry count, the form the codec's walks take;
// nullptr and 0 for any number outside 0..8.
const TFieldMapEntry* GetFieldMap(int mapNumber, int& count);

// Whether a map's column name names the given table column. Names are matched
// without regard to case: the maps spell both "UserId" and "UserID", and both
// name the column UserID.
bool SameColumnName(const char* mapColumnName, const QString& tableColumnName);
