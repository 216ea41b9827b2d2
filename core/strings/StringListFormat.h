#pragma once
// The text of a STRINGLIST resource and the list entries made from its lines. Pure
// functions over bytes, apart from any library, so that they can be tested on their own.
//
// A resource is read byte by byte up to the first end mark (byte 26); carriage return
// and line feed end a line; empty lines are skipped.
// - A line longer than 255 characters keeps its first 255; the rest of that line is
//   dropped (never a second line made of it, never a write past the limit).
// - A resource without an end mark is read to the end of its bytes and accepted, its
//   last line included: nothing beyond the bytes handed in is ever read.
// Bytes are Windows-1252.

#include "Windows1252.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

constexpr char kStringListEndMark = 26;
constexpr qsizetype kStringListMaxLine = 255;

// The lines of a resource, as bytes.
QList<QByteArray> ParseStringListLines(const char* data, qsizetype size);
QList<QByteArray> ParseStringListLines(const QByteArray& text);

// Code-list entries of the lines, appended to list. A line is CODE separator DESCRIPTION
// (the code everything before the first separator, the description everything after it;
// a line without the separator is a code alone). The entry is DESCRIPTION, a tab, CODE
// with descriptionFirst; else CODE, a tab, DESCRIPTION with codeAndDescription; else
// CODE. A null separator adds nothing.
//
// With a flag column (1 for the first letter) the lines are FLAGS "-" REST and only
// those whose letter in that column is "Y" count; REST is then read as above, and
// without a separator the entry is REST as a whole. A line without "-" has no flags and
// is never taken. A flag column below 1 reads the lines as a plain code list.
void AddCodeListEntries(const QList<QByteArray>& lines, int flagColumn, bool codeAndDescription,
                        bool descriptionFirst, QChar separator, QStringList& list);

// Text-list entries, appended to list: with a separator a line LEFT separator RIGHT
// becomes LEFT, a tab, RIGHT (split at the first separator; a line without it stays
// whole); with a null separator every line as it is.
void AddTextListEntries(const QList<QByteArray>& lines, QChar separator, QStringList& list);
