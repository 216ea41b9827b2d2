#pragma once
// A deal of the deal-import web service mapped into MAREGTIMPORT columns through the
// field map DVXImport.ini of the program folder:
//   [FieldMap], [LeaseOwner], [CoOwner1], [CoOwner2]: lines <deal name>=<column>; the
//     column takes the deal's value when the deal has one that is not empty.
//     [LeaseOwner] counts only for a lease deal (IsLeaseDeal exactly "True"),
//     [CoOwner1] only for any other.
//   [CalcFields]: lines <column>=<calculation>,<arguments separated by "|">; the column
//     takes the calculation's result when it is not empty (Calculate lists them).
// Sections apply in that order; a later line for the same column wins.

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct TDVXImportContext {
    QDate today;
    // DVXIMPFILEEXT of the company's section.
    QString fileExt;
    // The body-colour list (CODE, a tab, DESCRIPTION).
    QStringList colours;
};

class TDVXImportParser {
public:
    using Pairs = std::vector<std::pair<QString, QString>>;

    // Reads the field map; a map that cannot be read maps nothing.
    TDVXImportParser(const QString& mapFile, TDVXImportContext context);

    // Maps the deal (its comma text: items <name>=<value>); false when that failed
    // (Problem() then says why).
    bool ParseDeal(const QString& commaText);
    const QString& Problem() const { return m_problem; }
    const Pairs& Result() const { return m_result; }
    // The column's mapped value ("" when none).
    QString Value(const QString& column) const;

    static QStringList SplitArguments(const QString& text);
    // The calculation of that name over the deal; "" for an unknown name.
    QString Calculate(const QString& name, const QStringList& arguments) const;

private:
    QString Deal(const QString& name) const;
    void Set(const QString& column, const QString& value);
    bool IsLeaseDeal() const;

    std::vector<std::pair<QString, Pairs>> m_sections;
    TDVXImportContext m_context;
    Pairs m_deal;
    Pairs m_result;
    QString m_problem;
};
