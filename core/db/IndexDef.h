#pragma once
// One secondary index of a table layout. The logical name is the one the program uses
// (IndexName = "byVIN"); in the database the index is named <Table>_<name>.

#include <QString>
#include <QStringList>

namespace db {

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false;
    bool caseInsensitive = false; // text columns compare and sort ignoring ASCII case
};

} // namespace db
