#pragma once
// A table or a query whose listed memo columns are stored enciphered (TEncTable,
// TEncQuery). At every open it asks EncryptionFor, by the table name or by the SQL text,
// for the cipher and the fields to encipher; close drops them, so a changed statement is
// matched afresh. Without a cipher it is a plain db::Table or db::Query.
//
// An open whose cipher cannot be given (EncryptionFor throws) fails with that error.

#include "crypto/TEncFieldList.h"
#include "crypto/TEncMemoField.h"
#include "db/ColumnDef.h"
#include "db/Query.h"
#include "db/Table.h"

#include <memory>
#include <type_traits>

class TEncBase;

template <class Base>
class TEncDataSet : public Base {
public:
    using Base::Base;

    // "Name=S" / "Name=D" lines; setting copies them. Normally filled at open.
    const QStringList& EncryptFields() const { return m_enc.EncryptFields(); }
    void SetEncryptFields(const QStringList& lines) { m_enc.SetEncryptFields(lines); }
    // The shared cipher, or none. Normally assigned at open.
    TEncBase* EncBase() const { return m_enc.EncBase(); }
    void SetEncBase(TEncBase* cipher) { m_enc.SetEncBase(cipher); }

protected:
    void OpenCursor() override
    {
        m_enc.Open(*this, IsQuery, Key(), [this] { Base::OpenCursor(); }, [this] { Base::CloseCursor(); });
    }
    void CloseCursor() override
    {
        Base::CloseCursor();
        m_enc.Drop();
    }
    // Memo columns become TEncMemoField, which enciphers only while the column is listed
    // and a cipher is assigned.
    std::unique_ptr<db::Field> CreateField(const db::ColumnDef& column) override
    {
        if (column.type == db::FieldType::Memo || column.type == db::FieldType::Unknown)
            return std::make_unique<TEncMemoField>(*this, column, m_enc);
        return Base::CreateField(column);
    }

private:
    static constexpr bool IsQuery = std::is_same_v<Base, db::Query>;
    QString Key() const
    {
        if constexpr (IsQuery)
            return this->SQL();
        else
            return this->TableName();
    }

    TEncFieldList m_enc;
};
