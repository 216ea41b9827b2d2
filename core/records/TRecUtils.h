#pragma once
// Copies a record from one table to another column by column (the deal import copies a
// staged deal into a registration with it).

#include <QObject>

namespace db {
class DataSet;
}

class TRecUtils : public QObject {
    Q_OBJECT

public:
    explicit TRecUtils(QObject* parent = nullptr);

    // Puts the destination in edit state (a row being inserted stays so), gives every
    // column of the source's current row except auto-increment columns to the
    // destination column of the same name, and posts the destination. Values keep their
    // stored form between columns of one type (a memo goes through its text, so each
    // side enciphers as its own table does). A column that fails (missing in the
    // destination, a value that does not convert) shows "CopyRecord error: " and its
    // name, and the copy goes on with the next column.
    // EDatabaseError "Cannot copy when source or destination table is closed" when one
    // of them is closed; errors of the edit and the post pass to the caller.
    void CopyRecordFields(db::DataSet& source, db::DataSet& destination);

    // Inserts a new row into the destination, copies the source's current row into it
    // as CopyRecordFields does, and lets pending window messages run.
    // EDatabaseError "Cannot insert when source or destination table is closed".
    void InsertRecordCopy(db::DataSet& source, db::DataSet& destination);
};
