#pragma once
// A table of a data module with the error events of its editing: a post, an edit (the
// record lock) or a delete that the database refuses is handed to the module's handler,
// which may report it and abandon the action:
//
//   InsuranceTbl.SetOnPostError([](db::DataSet&, const EDatabaseError& e) {
//       if (e.ErrorCode() != EDatabaseError::KeyViolation)
//           return TDataAction::Fail;                  // the error passes on
//       ShowMessageOk("Insurance number already exists.", mtError);
//       return TDataAction::Abort;                     // silent EAbort, row stays in edit
//   });
//
// An abandoned action raises EAbort and leaves the dataset in the state it had before
// (a refused post keeps the row in edit or insert state, a refused edit stays in browse).
//
// A module may also claim a key for a new row inside the transaction that writes it
// (OnClaimNewKey): the hook sees the row being inserted with the write lock of the
// folder's database held, so a number taken there cannot be taken by another station
// before the row is in.

#include "db/DatabaseError.h"
#include "db/Table.h"

#include <functional>

enum class TDataAction {
    Fail,  // the error passes to the caller unchanged
    Abort, // the action is abandoned silently (EAbort)
};

class TModuleTable : public db::Table {
public:
    using ErrorHandler = std::function<TDataAction(db::DataSet& dataSet, const EDatabaseError& error)>;
    // Sets the fields of the new row (through FieldByName; the row is in insert state).
    using KeyClaim = std::function<void(TModuleTable& table)>;

    TModuleTable(std::shared_ptr<db::Database> database, const QString& tableName);
    ~TModuleTable() override;

    void SetOnPostError(ErrorHandler handler) { m_onPostError = std::move(handler); }
    void SetOnEditError(ErrorHandler handler) { m_onEditError = std::move(handler); }
    void SetOnDeleteError(ErrorHandler handler) { m_onDeleteError = std::move(handler); }
    void SetOnClaimNewKey(KeyClaim claim) { m_claimNewKey = std::move(claim); }

protected:
    void CursorBeginEdit(int position, db::Row& row) override;
    int CursorPost(int position, db::Row& row, bool inserting, const std::vector<bool>& changed) override;
    void CursorDelete(int position) override;

private:
    [[noreturn]] void Handle(const ErrorHandler& handler, const EDatabaseError& error, const char* action);

    ErrorHandler m_onPostError;
    ErrorHandler m_onEditError;
    ErrorHandler m_onDeleteError;
    KeyClaim m_claimNewKey;
};
