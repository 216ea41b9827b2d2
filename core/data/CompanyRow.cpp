/*
 * Reads the requested columns of one MACOMPNY row in the constructor and answers later from
 * memory. Each value is kept both as text and as a flag, and Text and Flag find it through Find,
 * which throws for a column that was not requested.
 */
#include "CompanyRow.h"

#include "env/ConvertError.h"
#include "db/Field.h"
#include "db/Query.h"

#include <QStringList>

#include <stdexcept>

TCompanyRow::TCompanyRow(const std::shared_ptr<db::Database>& data, int companyId,
                         std::initializer_list<const char*> columns)
{
    QStringList names;
    for (const char* column : columns)
        names.append(QString::fromLatin1(column));
    // Column names cannot be bound as parameters, so they are joined into the SQL; the id is
    // bound.
    db::Query company(data, QStringLiteral("SELECT ") + names.join(QStringLiteral(", "))
                                + QStringLiteral(" FROM MACOMPNY WHERE CompanyId = ?"));
    company.SetParam(0, companyId);
    company.Open();
    m_found = !company.IsEmpty();
    for (const QString& name : names) {
        // Without a row each column still gets an entry, so Text gives "" and Flag gives false.
        TValue value{name, {}, false, {}};
        if (m_found) {
            const db::Field* field = company.FieldByName(name);
            value.text = field->AsString();
            try {
                value.flag = field->AsBoolean();
            } catch (const EConvertError& error) {
                // The error is kept so that a text column does not fail the whole read; only Flag
                // raises it.
                value.flagError = error.Message();
            }
        }
        m_values.push_back(std::move(value));
    }
    company.Close();
}

const TCompanyRow::TValue* TCompanyRow::Find(const char* column) const
{
    for (const TValue& value : m_values)
        if (value.column == QLatin1String(column))
            return &value;
    throw std::logic_error(std::string("The company column ") + column + " was not read");
}

QString TCompanyRow::Text(const char* column) const
{
    return Find(column)->text;
}

bool TCompanyRow::Flag(const char* column) const
{
    const TValue& value = *Find(column);
    if (!value.flagError.isEmpty())
        throw EConvertError(value.flagError);
    return value.flag;
}

QString CompanyText(const std::shared_ptr<db::Database>& data, int companyId, const char* column)
{
    return TCompanyRow(data, companyId, {column}).Text(column);
}
