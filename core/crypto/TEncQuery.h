#pragma once
// A query whose listed memo columns are deciphered when read (and enciphered when
// written, for callers that fill its rows). At every open it asks EncryptionFor by its
// SQL text for the cipher and the fields; close drops them, so a changed statement is
// matched afresh. Without a cipher it is a plain db::Query.
//
// An open whose cipher cannot be given (EncryptionFor throws) fails with that error.

#include "crypto/TEncFieldList.h"
#include "db/Query.h"

class TEncBase;

class TEncQuery : public db::Query {
public:
    explicit TEncQuery(std::shared_ptr<db::Database> database, const QString& sql = QString());
    ~TEncQuery() override;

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
