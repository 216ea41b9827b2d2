#pragma once
// One company's row of MACOMPNY, read by its id: the columns a caller asks for, read as
// their fields give them and held after the statement is closed.
//
//   const TCompanyRow company(data, ActiveCompanyId(), {"KELBCode", "DMVCode"});
//   if (company.Found())
//       ... company.Text("KELBCode") ...

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

namespace db {
class Database;
} // namespace db

class TCompanyRow {
public:
    // The columns are names written in the program, never taken from data.
    TCompanyRow(const std::shared_ptr<db::Database>& data, int companyId, std::initializer_list<const char*> columns);

    bool Found() const { return m_found; }
    // The column's field as text (AsString); empty when the company is not there.
    QString Text(const char* column) const;
    // The column's field as a flag (AsBoolean, with its EConvertError for a value that is
    // none); false when the company is not there.
    bool Flag(const char* column) const;

private:
    struct TValue {
        QString column;
        QString text;
        bool flag = false;
        // Why the value is no flag, raised again when it is asked for as one.
        QString flagError;
    };
    const TValue* Find(const char* column) const;

    bool m_found = false;
    std::vector<TValue> m_values;
};

// One column of the company as text: TCompanyRow(data, companyId, {column}).Text(column).
QString CompanyText(const std::shared_ptr<db::Database>& data, int companyId, const char* column);
