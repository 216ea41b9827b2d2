#pragma once
// The column types of the dataset layer. The names follow the declared types of the
// tables (CHAR(n), INTEGER, AUTOINC, DATE, TIME, TIMESTAMP, MONEY, BOOLEAN, BLOB(1,1)
// memo, BLOB binary); Float and Unknown only occur in query results.

namespace db {

enum class FieldType {
    Unknown,  // a query column whose origin is not a table column: typed by its value
    String,   // CHAR(n): text cut to n characters, blank stored as NULL
    Integer,  // INTEGER
    AutoInc,  // AUTOINC: integer key allocated on insert
    Float,    // a floating-point query expression
    Currency, // MONEY: stored as REAL, read as fixed-point Currency
    Boolean,  // BOOLEAN: stored as 0/1
    Date,     // DATE: 'yyyy-MM-dd'
    Time,     // TIME: 'HH:mm:ss.zzz'
    DateTime, // TIMESTAMP: 'yyyy-MM-dd HH:mm:ss.zzz'
    Memo,     // BLOB(1,1): text of any length, blank stored as NULL
    Blob,     // BLOB: bytes
};

} // namespace db
