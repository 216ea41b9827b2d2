#pragma once
// Loading the fixed-width lines of a reference file into a table, field by field, as the
// updater's settings describe the fields. No widgets, no settings file: the updater reads
// the descriptions and hands them in.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Table;
class Field;
} // namespace db

// One described field of a file type.
struct TKelbFieldInfo {
    QString FileType;
    QString FieldName;
    QString DataType = QStringLiteral("STRING");
    QString DefaultValue;
    int StartsAt = 0; // 1-based; 0 = no position
    int Length = 0;
    bool IsKeyValue = false;
};

// How one table takes the rows of a file.
struct TKelbTableLoad {
    bool IgnoreBypassField = false;
    bool DeleteExcludedRows = false;
    QString BypassFieldName;
    QString DeletionIndicatorField = QStringLiteral("RecordDeletionIndicator");
    QString DeletionIndicatorValue = QStringLiteral("Y");
};

// Answers whether a row carrying the deletion indicator may go.
using TKelbMayDelete = std::function<bool(db::Table& table)>;

// The field's text in the line: StartsAt and Length, trimmed (empty beyond the line).
QString FieldText(const QString& line, const TKelbFieldInfo& field);

// Stores a text in a field by the described data type. Throws EConvertError for a text
// that is not of its type.
void StoreFieldValue(db::Field& field, const QString& dataType, const QString& text);

// Loads the lines into the table (opened and closed here) and answers the number of
// lines. Rows are matched on the first key field (MALIENHD: always appended). Any error
// passes to the caller, who runs the load inside a transaction so that the table keeps
// its rows unless the whole file loaded.
int LoadReferenceRows(db::Table& table, const QStringList& lines, const QList<TKelbFieldInfo>& fields,
                      const TKelbTableLoad& settings, const TKelbMayDelete& mayDelete = {});

// True when the bytes hold only text: no control characters besides tab, line feed,
// carriage return and form feed.
bool IsTextContent(const QByteArray& bytes);
