#pragma once
// One column of a table layout: name, declared type and size.

#include "db/FieldType.h"

#include <QString>

namespace db {

struct ColumnDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters of a CHAR(n) column; 0 for the other types

    // Reads one column line in the layouts' notation: "LastName CHAR(45)", "Source CHAR"
    // (one character), "Owner1DOB BLOB(1,1)" (memo), "Photo BLOB", "Total MONEY",
    // "OrderID AUTOINC", and INTEGER, DATE, TIME, TIMESTAMP, BOOLEAN. Throws
    // EDatabaseError for anything else.
    static ColumnDef Parse(const QString& line);
    // The type in the same notation ("CHAR(45)", "BLOB(1,1)", ...).
    QString TypeText() const;
};

} // namespace db
