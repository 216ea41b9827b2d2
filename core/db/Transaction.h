#pragma once
// A job that must be atomic: the guard begins a transaction (a savepoint when one is
// already open) and rolls it back when it goes out of scope without Commit().
//
//   db::Transaction job(*database);
//   ... posts ...
//   job.Commit();

namespace db {

class Database;

class Transaction {
public:
    // Where what a savepoint inside may have to put back is kept: the engine's way (a
    // scratch file once it grows), or in memory, for a job of many small savepoints each
    // released before the next (the deals of an import), which the file would slow down.
    enum class SavepointScratch { File, Memory };

    explicit Transaction(Database& database, SavepointScratch scratch = SavepointScratch::File);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    Database& m_database;
    bool m_done = false;
};

} // namespace db
