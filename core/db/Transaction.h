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
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    Database& m_database;
    bool m_done = false;
};

} // namespace db
