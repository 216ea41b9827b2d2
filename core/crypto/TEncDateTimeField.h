#pragma once
// The companion of an enciphered date field: a calculated date field named after its base
// field with "Calc" appended (Owner1DOBCalc for Owner1DOB). It holds no value of its own;
// every operation goes to the base field, whose text (yyyymmdd or MM/dd/yyyy, see
// EncDateText.h) it reads and writes as a date. Writing goes through the base field, so
// the text is enciphered like any other write of that field, and is allowed whenever the
// dataset is in edit or insert state although the companion is calculated.

#include "db/Field.h"

class TEncDateTimeField : public db::Field {
public:
    static constexpr const char* Suffix = "Calc";

    TEncDateTimeField(db::DataSet& owner, const QString& name);

    // The base field's date; invalid (blank) when the base is missing, null or not a date.
    QDateTime AsDateTime() const override;
    // Stores the value's text in the base field (an invalid value clears it).
    void SetAsDateTime(const QDateTime& value) override;
    // The date as text: MM/dd/yyyy, with HH:mm:ss when the time is not midnight.
    QString AsString() const override;
    // A blank text clears the base; one that is not a date raises EConvertError.
    void SetAsString(const QString& value) override;
    // The base field's null state; true when the base field is missing.
    bool IsNull() const override;
    void Clear() override;

private:
    db::Field* Base() const;
};
