#include "data/TModuleTable.h"

#include "db/Database.h"
#include "db/Transaction.h"

TModuleTable::TModuleTable(std::shared_ptr<db::Database> database, const QString& tableName)
    : TErrorEvents<db::Table>(std::move(database), tableName)
{
}

TModuleTable::~TModuleTable() = default;

int TModuleTable::PostRow(int position, db::Row& row, bool inserting, const std::vector<bool>& changed)
{
    if (!inserting || !m_claimNewKey)
        return db::Table::CursorPost(position, row, inserting, changed);
    // The claim and the insert under one write lock: nobody else can take the same key in
    // between.
    db::Transaction job(GetDatabase());
    m_claimNewKey(*this);
    const int at = db::Table::CursorPost(position, row, inserting, changed);
    try {
        job.Commit();
    } catch (const EDatabaseError&) {
        // The row is not in the table after all: forget it in the row set too.
        CursorRefresh();
        throw;
    }
    return at;
}
