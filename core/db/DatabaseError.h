#pragma once
// The one exception of the database layer. ErrorCode() carries the engine error code the
// callers test; the codes below are the ones the program relies on.

#include <QString>
#include <stdexcept>

class EDatabaseError : public std::runtime_error {
public:
    // Codes of the original engine that callers test.
    static constexpr int KeyViolation = 9729;      // unique or primary key already present
    static constexpr int RecordLocked = 10241;     // another station or process edits the row
    static constexpr int TableNotFound = 10024;    // the table cannot be opened: create it
    static constexpr int RecordDeleted = 8708;     // the row is gone (another station deleted it)
    static constexpr int CorruptFile = 8961;       // the database file is damaged or not a database
    static constexpr int FileBusy = 10243;         // the file stayed locked past the busy timeout
    static constexpr int GeneralSqlError = 13059;  // any other engine error
    static constexpr int DataSetError = 0;         // misuse of a dataset (wrong state, unknown field)

    EDatabaseError(int code, const QString& message);

    int ErrorCode() const { return m_code; }
    QString Message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};
