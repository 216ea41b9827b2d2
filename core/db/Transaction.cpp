#include "db/Transaction.h"

#include "db/Database.h"

namespace db {

Transaction::Transaction(Database& database, SavepointScratch scratch) : m_database(database)
{
    m_database.BeginTransaction(scratch == SavepointScratch::Memory);
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_database.Rollback();
    } catch (...) {
        // A failed rollback leaves nothing we could do here; the engine discards the
        // open transaction when the connection closes.
    }
}

void Transaction::Commit()
{
    m_database.Commit();
    m_done = true;
}

} // namespace db
