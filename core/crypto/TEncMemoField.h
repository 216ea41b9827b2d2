#pragma once
// A memo column of an enciphering dataset. While the dataset has a cipher and lists the
// column, every typed read deciphers the stored text (and trims it) and every typed write
// enciphers the text before it is stored; otherwise it is a plain memo field. Value() and
// SetValue() keep the stored form (the cipher text), so a row copied field by field
// never passes through plain text.

#include "db/Field.h"

class TEncFieldList;

class TEncMemoField : public db::Field {
public:
    TEncMemoField(db::DataSet& owner, const db::ColumnDef& column, const TEncFieldList& list);

    QString AsString() const override;
    void SetAsString(const QString& value) override;
    int AsInteger() const override;
    double AsFloat() const override;
    Currency AsCurrency() const override;
    QDateTime AsDateTime() const override;
    void SetAsDateTime(const QDateTime& value) override;
    bool AsBoolean() const override;
    QByteArray AsBytes() const override;

private:
    bool Enciphered() const;
    // The deciphered, trimmed text of an enciphered field.
    QString PlainText() const;

    const TEncFieldList& m_list;
};
