#pragma once

// The comm header row that goes ahead of every request sent to the host.

#include <QString>

#include <optional>

namespace db {
class Table;
}

// What the header row of one request carries besides the session's own values.
struct TCommHeaderFields {
    QString compCode;                 // the company's KELB code
    QString tranType;                 // the transaction type of the request
    QString reference;                // the control the request is about
    std::optional<QString> procLevel; // left unset when the request has none
};

// Appends the header row of a request to `header`; after the first request of a run
// (`firstHeader` false) the row of the previous request is replaced. When the row cannot be
// written the edit is cancelled, the clerk is told "Unable to write comm header" and the
// EDatabaseError is thrown on.
void WriteCommHeaderRow(db::Table& header, bool firstHeader, const TCommHeaderFields& fields);
