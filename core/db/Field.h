#pragma once
// One column of a dataset's current row (or of the row being edited, or of the search
// key). The typed accessors convert between the stored form and the program's values:
//
//   RegtTbl->FieldByName("Status")->SetAsString("A");
//
// Stored forms: CHAR(n) text cut to n characters, a blank text stored as NULL and read
// back as ""; DATE 'yyyy-MM-dd', TIME 'HH:mm:ss.zzz', TIMESTAMP 'yyyy-MM-dd HH:mm:ss.zzz'
// (the zero date 1899-12-30 is a value like any other, distinct from a blank date);
// MONEY a REAL read as Currency; BOOLEAN 0/1. Display texts: dates MM/dd/yyyy, times
// HH:mm:ss, booleans True/False, numbers with ".".
//
// The accessors are virtual so that a dataset can supply fields of its own (enciphered
// columns, companion fields that work on another column).

#include "db/ColumnDef.h"
#include "db/FieldType.h"

#include "db/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

class DataSet;

class Field {
public:
    Field(DataSet& owner, const ColumnDef& column, bool calculated);
    virtual ~Field();
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const QString& FieldName() const { return m_column.name; }
    FieldType DataType() const { return m_column.type; }
    // Characters of a CHAR(n) column, 0 otherwise.
    int Size() const { return m_column.size; }
    bool Calculated() const { return m_calculated; }
    // Position in the dataset's field list.
    int Index() const { return m_index; }
    DataSet& Owner() const { return m_owner; }

    virtual QString AsString() const;
    virtual void SetAsString(const QString& value);
    virtual int AsInteger() const;
    virtual void SetAsInteger(int value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double value);
    virtual Currency AsCurrency() const;
    virtual void SetAsCurrency(Currency value);
    // Invalid when blank, and when the stored text is not a date.
    virtual QDateTime AsDateTime() const;
    virtual void SetAsDateTime(const QDateTime& value);
    QDate AsDate() const;
    void SetAsDate(const QDate& value);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool value);
    virtual QByteArray AsBytes() const;
    virtual void SetAsBytes(const QByteArray& value);
    virtual bool IsNull() const;
    virtual void Clear();

    // The value in its stored form, and setting it as is (a copy from a field of the
    // same type); a text is still cut to the column's width and a blank one is NULL.
    QVariant Value() const;
    void SetValue(const QVariant& stored);

    // The stored form of a program value for this column (QString, int, qint64, double,
    // Currency, bool, QDate, QTime, QDateTime, QByteArray). Used for keys, ranges,
    // filters and searches. Throws EConvertError for a text that does not convert.
    QVariant ToStored(const QVariant& value) const;

    // Days since 1899-12-30 (the zero date) of a moment, and back.
    static double DaysFromDateTime(const QDateTime& value);
    static QDateTime DateTimeFromDays(double days);

protected:
    // The raw value of this column in the dataset's active row, and writing it (which
    // checks that the dataset is in a state that allows it).
    QVariant Raw() const;
    void SetRaw(const QVariant& stored);

private:
    friend class DataSet;

    FieldType EffectiveType() const;
    QVariant StoredFromText(const QString& text) const;
    QVariant StoredFromDateTime(const QDateTime& value) const;

    DataSet& m_owner;
    ColumnDef m_column;
    bool m_calculated;
    int m_index = -1;
};

} // namespace db
