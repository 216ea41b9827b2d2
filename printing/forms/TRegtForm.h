#pragma once
// The base of the registration forms (pull ticket, fee note, registration messages): a
// band report over one registration whose printed values are worked out from the row
// before the run, so that what a form prints can be read without painting it.
//
//   TrptFeeNote form;
//   form.SetRegistration(*dmPELLOXRpts->qryRegtRpt());
//   rpt::PrintPages(form.Prepare(), form.Printer(), form.ReportTitle());

#include "BandReport.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class TdmPELLOXRpts;

namespace db {
class DataSet;
}

// The values a form prints for one registration, by name.
class TFormValues {
public:
    void Set(const QString& name, const QVariant& value);
    QVariant Value(const QString& name) const { return m_values.value(name); }
    QString Text(const QString& name) const { return m_values.value(name).toString(); }
    const QStringList& Names() const { return m_names; }
    QVariantList Values() const;

private:
    QStringList m_names;
    QHash<QString, QVariant> m_values;
};

class TRegtForm : public rpt::TBandReport {
public:
    ~TRegtForm() override;

    // Works out the values of the registration the dataset is on and makes them the
    // report's one row.
    void SetRegistration(const db::DataSet& regt);
    const TFormValues& Values() const { return m_values; }

protected:
    TRegtForm();
    virtual TFormValues Compute(const db::DataSet& regt) const = 0;

private:
    TFormValues m_values;
    std::unique_ptr<rpt::TRowsData> m_rows;
};

// --- what the forms print of a registration's columns ---------------------------------
// The trimmed text of a column; empty for a column the dataset does not have.
QString RegtColumnText(const db::DataSet& regt, const char* column);
double RegtColumnAmount(const db::DataSet& regt, const char* column);
// A date column as mm/dd/yyyy; empty for no date (and for the zero date 12/30/1899).
QString RegtColumnDate(const db::DataSet& regt, const char* column);
// An amount as "#,##0.00"; blank when it is 0 and blankZero is set.
QString AmountText(double amount, bool blankZero = false);
// The text of an entry of a code list of the product's string library whose characters
// from codeStart (0-based) equal the code, taken from textStart (0-based) on; empty for
// an empty code or no such entry.
QString CodeListEntryText(const QString& listName, const QString& code, int codeStart, int textStart);
// The active company's Name1 in the reports module's data (empty without a module).
QString ActiveCompanyName(const TdmPELLOXRpts* reports);
// Texts joined by blanks, trimmed.
QString JoinNames(std::initializer_list<QString> parts);
