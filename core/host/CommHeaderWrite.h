#pragma once

// The comm header row that goes ahead of every request sent to the host.

#include <QString>

#include <optional>
#include <utility>

namespace db {
class Table;
}

// What the header row of one request carries besides the session's own values.
struct TCommHeaderFields {
    TCommHeaderFields() = default;
    TCommHeaderFields(QString compCode_, QString tranType_, QString reference_, std::optional<QString> procLevel_)
        : compCode(std::move(compCode_))
        , tranType(std::move(tranType_))
        , reference(std::move(reference_))
        , procLevel(std::move(procLevel_))
    {
    }

    QString compCode;                 // the company's KELB code
    QString tranType;                 // the transaction type of the request
    QString reference;                // the control the request is about
    std::optional<QString> procLevel; // left unset when the request has none
    // The inquiries name the company of the inquiry row and send their own state code,
    // and tell a failure in their own words; every other request goes out under the
    // active company.
    std::optional<int> companyId;
    QString stateCode = QStringLiteral("MA01");
    QString failureText = QStringLiteral("Unable to write comm header");
};

// Appends the header row of a request to `header`; after the first request of a run
// (`firstHeader` false) the row of the previous request is replaced. When the row cannot be
// written the edit is cancelled, the clerk is told the failure text and the EDatabaseError
// is thrown on.
void WriteCommHeaderRow(db::Table& header, bool firstHeader, const TCommHeaderFields& fields);
