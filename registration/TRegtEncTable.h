#pragma once
// An enciphering table with the error events of its editing, like TModuleTable: a post,
// an edit (the record lock) or a delete that the database refuses is handed to the
// module's handler, which may report it and abandon the action (silent EAbort; the
// dataset keeps the state it had).

#include "crypto/TEncTable.h"
#include "data/TModuleTable.h"

class TRegtEncTable : public TEncTable {
public:
    using ErrorHandler = TModuleTable::ErrorHandler;

    TRegtEncTable(std::shared_ptr<db::Database> database, const QString& tableName);
    ~TRegtEncTable() override;

    void SetOnPostError(ErrorHandler handler) { m_onPostError = std::move(handler); }
    void SetOnEditError(ErrorHandler handler) { m_onEditError = std::move(handler); }
    void SetOnDeleteError(ErrorHandler handler) { m_onDeleteError = std::move(handler); }

protected:
    void CursorBeginEdit(int position, db::Row& row) override;
    int CursorPost(int position, db::Row& row, bool inserting, const std::vector<bool>& changed) override;
    void CursorDelete(int position) override;

private:
    [[noreturn]] void Handle(const ErrorHandler& handler, const EDatabaseError& error, const char* action);

    ErrorHandler m_onPostError;
    ErrorHandler m_onEditError;
    ErrorHandler m_onDeleteError;
};
