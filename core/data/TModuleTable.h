#pragma once
// A table of a data module with the error events of its editing (TErrorEvents.h): a post,
// an edit (the record lock) or a delete that the database refuses is handed to the
// module's handler, which may report it and abandon the action.
//
// A module may also claim a key for a new row inside the transaction that writes it
// (OnClaimNewKey): the hook sees the row being inserted with the write lock of the
// folder's database held, so a number taken there cannot be taken by another station
// before the row is in.

#include "data/TErrorEvents.h"
#include "db/Table.h"

#include <functional>

class TModuleTable : public TErrorEvents<db::Table> {
public:
    // Sets the fields of the new row (through FieldByName; the row is in insert state).
    using KeyClaim = std::function<void(TModuleTable& table)>;

    TModuleTable(std::shared_ptr<db::Database> database, const QString& tableName);
    ~TModuleTable() override;

    void SetOnClaimNewKey(KeyClaim claim) { m_claimNewKey = std::move(claim); }

protected:
    int PostRow(int position, db::Row& row, bool inserting, const std::vector<bool>& changed) override;

private:
    KeyClaim m_claimNewKey;
};
