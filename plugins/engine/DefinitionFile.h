#pragma once
// The definition file IMPORT/MA_<code>.CSV of a plug-in: how the DMS's export files are
// laid out. 8-bit text, one entry a line, fields separated by commas (a comma inside
// double quotes does not separate):
//
//   line 1, the format line:
//     1 free text (a title)
//     2 "ENCRYPTED" (any case): the data files are descrambled before they are read
//     3 quoting: "DOUBLE" (") or "SINGLE" ('); anything else: none
//     4 "FIXED" or empty: no delimiter; otherwise its first character is the delimiter
//     5 the record terminator as a decimal character code in characters 2 and 3 ("#13")
//     6 leading records of each data file to skip
//     7 not read
//     8 when not empty: the extension of the data files, in place of the DMS code
//   every further line, one a record field in record order:
//     1 a description, 2 the type letter (its first character counts), 3 the target
//     column of MAIMPEXP (empty: the field is skipped)
//
// A file that cannot be used is refused with the line that is wrong, so the clerk's
// support can mend it: a missing format line, a terminator that is not a character code,
// a negative number, no field lines at all.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <stdexcept>
#include <vector>

namespace kelbplugin {

struct TDefinitionField {
    int line = 0;         // line number in the file, from 1
    QChar typeLetter;     // null when the line gives none
    QString target;       // column of the staging table; empty: skipped
};

struct TDefinition {
    bool encrypted = false;
    bool quoting = false;
    QChar quote;
    bool hasDelimiter = false;
    char delimiter = 0;
    char terminator = '\n';
    int skipCount = 0;
    QString extension;    // line 1 field 8; empty when not given
    std::vector<TDefinitionField> fields;
};

// A definition file that cannot be read or used; what() is the clerk's message.
class EDefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads and checks the definition file. Throws EDefinitionError: "Data definition file
// not found." for a missing file, otherwise "Unable to open definition file\r<path>."
// followed by the line and what is wrong with it.
TDefinition ReadDefinitionFile(const QString& path);

// The bytes of the definition file, with ReadDefinitionFile's errors for a file that is
// missing or cannot be read.
QByteArray ReadDefinitionContent(const QString& path);

// Parses the text of a definition file (path only for the messages).
TDefinition ParseDefinition(const QByteArray& content, const QString& path);

} // namespace kelbplugin
