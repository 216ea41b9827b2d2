/*
 * Sends typed reads and writes of a memo column through the cipher while the list names the
 * column, and to the base field otherwise. Reads share PlainText and convert its result to the
 * type asked for; writes become text and are enciphered before the base stores them. The list is
 * held by reference and asked at each call, so it must outlive the field, and dropping it makes
 * the same field plain.
 */
#include "crypto/TEncMemoField.h"

#include "crypto/EncDateText.h"
#include "crypto/TEncBase.h"
#include "crypto/TEncFieldList.h"
#include "env/ConvertError.h"

TEncMemoField::TEncMemoField(db::DataSet& owner, const db::ColumnDef& column, const TEncFieldList& list)
    : Field(owner, column, false), m_list(list)
{
}

bool TEncMemoField::Enciphered() const
{
    return m_list.Enciphers(FieldName());
}

QString TEncMemoField::PlainText() const
{
    const QVariant stored = Value();
    // Callers check Enciphered first, so EncBase is not null here. A null value returns before
    // Decrypt is reached.
    if (stored.isNull())
        return QStringLiteral(""); // blank: empty, not a null string
    return m_list.EncBase()->Decrypt(stored.toString()).toString().trimmed();
}

QString TEncMemoField::AsString() const
{
    return Enciphered() ? PlainText() : Field::AsString();
}

void TEncMemoField::SetAsString(const QString& value)
{
    if (!Enciphered()) {
        Field::SetAsString(value);
        return;
    }
    Field::SetAsString(m_list.EncBase()->Encrypt(value).toString());
}

int TEncMemoField::AsInteger() const
{
    if (!Enciphered())
        return Field::AsInteger();
    const QString text = PlainText();
    // Null and blank text count as 0, so only other text can fail: "12" gives 12, "12a" raises.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Field '%1' is not a valid integer value").arg(FieldName()));
    return n;
}

double TEncMemoField::AsFloat() const
{
    if (!Enciphered())
        return Field::AsFloat();
    const QString text = PlainText();
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Field '%1' is not a valid floating point value").arg(FieldName()));
    return d;
}

Currency TEncMemoField::AsCurrency() const
{
    if (!Enciphered())
        return Field::AsCurrency();
    const QString text = PlainText();
    return text.isEmpty() ? Currency() : Currency::FromString(text);
}

QDateTime TEncMemoField::AsDateTime() const
{
    return Enciphered() ? EncDateTimeFromText(PlainText()) : Field::AsDateTime();
}

void TEncMemoField::SetAsDateTime(const QDateTime& value)
{
    if (Enciphered())
        SetAsString(EncDateTimeText(value));
    else
        Field::SetAsDateTime(value);
}

bool TEncMemoField::AsBoolean() const
{
    if (!Enciphered())
        return Field::AsBoolean();
    // The first letter decides, in either case: "no" is false, "Yes" is true, and "1" raises.
    const QString t = PlainText().toUpper();
    if (t.isEmpty() || t.startsWith(QLatin1Char('F')) || t.startsWith(QLatin1Char('N')))
        return false;
    if (t.startsWith(QLatin1Char('T')) || t.startsWith(QLatin1Char('Y')))
        return true;
    throw EConvertError(QStringLiteral("Field '%1' is not a valid boolean value").arg(FieldName()));
}

QByteArray TEncMemoField::AsBytes() const
{
    return Enciphered() ? PlainText().toUtf8() : Field::AsBytes();
}
