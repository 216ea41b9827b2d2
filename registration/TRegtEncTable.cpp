/*
 * Puts the module's error handlers between the enciphering table and its callers. Each cursor
 * override runs the base action and passes a database error to Handle, which leaves by an
 * exception either way.
 */
#include "TRegtEncTable.h"

#include "env/EAbort.h"

TRegtEncTable::TRegtEncTable(std::shared_ptr<db::Database> database, const QString& tableName)
    : TEncTable(std::move(database), tableName)
{
}

TRegtEncTable::~TRegtEncTable() = default;

// Call it only from inside a catch block, since the bare throw below needs an exception in flight.
// An Abort answer becomes EAbort, such as "Post of MAREGT abandoned"; without a handler the
// database error goes on.
void TRegtEncTable::Handle(const ErrorHandler& handler, const EDatabaseError& error, const char* action)
{
    if (handler && handler(*this, error) == TDataAction::Abort)
        throw EAbort(QStringLiteral("%1 of %2 abandoned").arg(QLatin1String(action), TableName()));
    throw; // the error being handled passes on unchanged
}

void TRegtEncTable::CursorBeginEdit(int position, db::Row& row)
{
    try {
        TEncTable::CursorBeginEdit(position, row);
    } catch (const EDatabaseError& error) {
        Handle(m_onEditError, error, "Edit");
    }
}

int TRegtEncTable::CursorPost(int position, db::Row& row, bool inserting, const std::vector<bool>& changed)
{
    try {
        // The catch path needs no return value, because Handle does not return.
        return TEncTable::CursorPost(position, row, inserting, changed);
    } catch (const EDatabaseError& error) {
        Handle(m_onPostError, error, "Post");
    }
}

void TRegtEncTable::CursorDelete(int position)
{
    try {
        TEncTable::CursorDelete(position);
    } catch (const EDatabaseError& error) {
        Handle(m_onDeleteError, error, "Delete");
    }
}
