#pragma once
// The index utility: tells whether the indexes of one table are up to date and
// regenerates them. An index is up to date when it is there with the fields of the
// table's layout and holds every row.

#include <QObject>
#include <QString>

#include <functional>

namespace db {
class Table;
}

class TIdxUtl : public QObject {
    Q_OBJECT

public:
    using CheckEvent = std::function<void(TIdxUtl* sender, const QString& indexName, bool upToDate)>;
    using RegenEvent = std::function<void(TIdxUtl* sender, const QString& indexName, bool upToDate, bool& skip)>;

    explicit TIdxUtl(QObject* parent = nullptr);

    const QString& TableName() const { return m_tableName; }
    void SetTableName(const QString& path);
    void SetTable(db::Table* table);
    db::Table* Table() const { return m_table; }
    const QString& Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    bool RegenAll() const { return m_regenAll; }
    void SetRegenAll(bool all) { m_regenAll = all; }

    CheckEvent onInfoIdxCheck;
    RegenEvent onInfoIdxRegen;

    // The table's type from its entry ("SQLITE" for a table of a folder database).
    const QString& TableType() const { return m_tableType; }

    // True when every index is up to date; one onInfoIdxCheck call per index.
    bool CheckIndexes();
    // Regenerates the out-of-date indexes (all with RegenAll; the handler may clear skip
    // to regenerate an up-to-date one).
    void RegenIndexes();

private:
    void Take(const QString& path);

    QString m_tableName;
    db::Table* m_table = nullptr;
    QString m_password;
    bool m_regenAll = false;
    QString m_tableType;
};
