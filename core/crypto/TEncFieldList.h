#pragma once
// What an enciphering dataset (TEncTable, TEncQuery) holds while it is open: the shared
// cipher and its field list, each line "Name=S" (text) or "Name=D" (a date held as text,
// with a companion date field <Name>Calc). Both are asked for at open and dropped at
// close, so every open asks again.
//
// The open sequence of both datasets lives here too: ask for the cipher, open the base
// dataset, add the companion date fields; a failure anywhere closes what was opened and
// passes the error on, so a dataset that may hold enciphered fields never opens plain.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TEncBase;

namespace db {
class DataSet;
}

class TEncFieldList {
public:
    // The field list as given ("Name=S" / "Name=D" lines); writing copies the lines and
    // reads their names and kinds once (a field asks at every read and write of its value).
    const QStringList& EncryptFields() const { return m_lines; }
    void SetEncryptFields(const QStringList& lines);
    TEncBase* EncBase() const { return m_cipher; }
    void SetEncBase(TEncBase* cipher) { m_cipher = cipher; }

    // The kind letter of a listed field ('S' or 'D'), or 0 when the name is not listed.
    char KindOf(const QString& fieldName) const;
    // True when a cipher is assigned and the field is in the list.
    bool Enciphers(const QString& fieldName) const { return m_cipher && KindOf(fieldName) != 0; }

    // Opens a dataset: when no cipher is assigned, asks EncryptionFor(isQuery,
    // tableNameOrSql) for one; then runs baseOpen and adds the missing companion date
    // fields. Any error runs baseClose (when baseOpen had run), drops the cipher and the
    // list, and is rethrown.
    void Open(db::DataSet& dataSet, bool isQuery, const QString& tableNameOrSql,
              const std::function<void()>& baseOpen, const std::function<void()>& baseClose);
    // Drops the cipher and empties the list (after the base dataset closed).
    void Drop();

private:
    void AddCompanions(db::DataSet& dataSet);

    struct Listed {
        QString name;
        char kind;
    };

    TEncBase* m_cipher = nullptr;
    QStringList m_lines;
    std::vector<Listed> m_listed; // of m_lines, in their order
};
