#include "data/TModuleTable.h"

#include "db/Database.h"
#include "db/Transaction.h"
#include "env/EAbort.h"

TModuleTable::TModuleTable(std::shared_ptr<db::Database> database, const QString& tableName)
    : db::Table(std::move(database), tableName)
{
}

TModuleTable::~TModuleTable() = default;

void TModuleTable::Handle(const ErrorHandler& handler, const EDatabaseError& error, const char* action)
{
    if (handler && handler(*this, error) == TDataAction::Abort)
        throw EAbort(QStringLiteral("%1 of %2 abandoned").arg(QLatin1String(action), TableName()));
    throw; // the error being handled passes on unchanged
}

void TModuleTable::CursorBeginEdit(int position, db::Row& row)
{
    try {
        db::Table::CursorBeginEdit(position, row);
    } catch (const EDatabaseError& error) {
        Handle(m_onEditError, error, "Edit");
    }
}

int TModuleTable::CursorPost(int position, db::Row& row, bool inserting, const std::vector<bool>& changed)
{
    try {
        if (!inserting || !m_claimNewKey)
            return db::Table::CursorPost(position, row, inserting, changed);
        // The claim and the insert under one write lock: nobody else can take the same
        // key in between.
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
    } catch (const EDatabaseError& error) {
        Handle(m_onPostError, error, "Post");
    }
}

void TModuleTable::CursorDelete(int position)
{
    try {
        db::Table::CursorDelete(position);
    } catch (const EDatabaseError& error) {
        Handle(m_onDeleteError, error, "Delete");
    }
}
