#pragma once
// A table whose listed memo columns are stored enciphered. At every open it asks
// EncryptionFor by its table name for the cipher and the fields to encipher; close drops
// them. Without a cipher it is a plain db::Table.
//
//   TEncTable RegtTbl(database, "MAREGT");
//   RegtTbl.Open();                                              // group 1: enciphered
//   QString dl = RegtTbl.FieldByName("Owner1DL")->AsString();    // plain text
//   QDate dob = RegtTbl.FieldByName("Owner1DOBCalc")->AsDate();  // companion of a date
//
// An open whose cipher cannot be given (EncryptionFor throws) fails with that error.

#include "crypto/TEncFieldList.h"
#include "db/Table.h"

class TEncBase;

class TEncTable : public db::Table {
public:
    TEncTable(std::shared_ptr<db::Database> database, const QString& tableName);
    ~TEncTable() override;

    // "Name=S" / "Name=D" lines; setting copies them. Normally filled at open.
    const QStringList& EncryptFields() const { return m_enc.EncryptFields(); }
    void SetEncryptFields(const QStringList& lines) { m_enc.SetEncryptFields(lines); }
    // The shared cipher, or none. Normally assigned at open.
    TEncBase* EncBase() const { return m_enc.EncBase(); }
    void SetEncBase(TEncBase* cipher) { m_enc.SetEncBase(cipher); }

protected:
    void OpenCursor() override;
    void CloseCursor() override;
    // Memo columns become TEncMemoField, which enciphers only while the column is listed
    // and a cipher is assigned.
    std::unique_ptr<db::Field> CreateField(const db::ColumnDef& column) override;

private:
    TEncFieldList m_enc;
};
