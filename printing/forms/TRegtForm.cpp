/*
 * Turns one registration row into the named values a form prints. SetRegistration calls the
 * derived form's Compute, keeps the result and hands it to the band report as a single row whose
 * columns are the value names, so it has to run before the report is prepared. The free functions
 * read columns, where a missing one gives empty text or 0, and format dates, amounts, code texts
 * and names.
 */
#include "TRegtForm.h"

#include "TdmPELLOXRpts.h"

#include "components/FloatFormat.h"
#include "db/Field.h"
#include "db/Query.h"
#include "session/SessionState.h"
#include "strings/StringResources.h"
#include "data/CompanyRow.h"

#include <QDate>

void TFormValues::Set(const QString& name, const QVariant& value)
{
    // Setting a name again replaces its value but keeps its first position, so Names() and
    // Values() stay matched index by index.
    if (!m_values.contains(name))
        m_names.append(name);
    m_values.insert(name, value);
}

QVariantList TFormValues::Values() const
{
    QVariantList values;
    for (const QString& name : m_names)
        values.append(m_values.value(name));
    return values;
}

TRegtForm::TRegtForm() = default;
TRegtForm::~TRegtForm() = default;

void TRegtForm::SetRegistration(const db::DataSet& regt)
{
    m_values = Compute(regt);
    // A print of the form is of this registration (the name of its printout).
    Printer().subject = RegtColumnText(regt, "Control");
    // The assignment destroys the rows of the previous registration, which the report was given by
    // bare pointer. SetData has to follow so that it points at the new ones; m_rows keeps the
    // ownership.
    m_rows = std::make_unique<rpt::TRowsData>(m_values.Names());
    m_rows->AddRow(m_values.Values());
    SetData(m_rows.get());
}

QString RegtColumnText(const db::DataSet& regt, const char* column)
{
    const db::Field* field = regt.FindField(QString::fromLatin1(column));
    return field ? field->AsString().trimmed() : QString();
}

double RegtColumnAmount(const db::DataSet& regt, const char* column)
{
    const db::Field* field = regt.FindField(QString::fromLatin1(column));
    return field ? field->AsFloat() : 0.0;
}

QString RegtColumnDate(const db::DataSet& regt, const char* column)
{
    const db::Field* field = regt.FindField(QString::fromLatin1(column));
    if (!field || field->AsString().trimmed().isEmpty())
        return {};
    const QDate date = field->AsDate();
    if (!date.isValid() || date == QDate(1899, 12, 30))
        return {};
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

QString AmountText(double amount, bool blankZero)
{
    // Zero is judged after the conversion to Currency, not on the raw double.
    const Currency value = Currency::FromDouble(amount);
    if (blankZero && value.Scaled() == 0)
        return {};
    return FormatCurrency(QStringLiteral("#,##0.00"), value);
}

QString CodeListEntryText(const QString& listName, const QString& code, int codeStart, int textStart)
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty() || !ProductStringLibrary().IsLoaded())
        return {};
    QStringList lines;
    LoadTextListResource(ProductStringLibrary(), listName, QString::fromLatin1(kStringListType), QChar(u','), lines);
    for (QString line : lines) {
        // One blank replaces one tab, so character positions hold. With codeStart 0 and textStart
        // 3, the code "AB" finds "AB", tab, "Text" and gives "Text". The first matching line wins.
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (line.mid(codeStart, wanted.size()) == wanted)
            return line.mid(textStart).trimmed();
    }
    return {};
}

QString ActiveCompanyName(const TdmPELLOXRpts* reports)
{
    if (!reports)
        return {};
    return CompanyText(reports->MARpts(), ActiveCompanyId(), "Name1").trimmed();
}

QString JoinNames(std::initializer_list<QString> parts)
{
    // Blank parts are dropped before joining, so "ANN", "" and "LEE" give "ANN LEE" with a single
    // blank.
    QStringList filled;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            filled << part.trimmed();
    return filled.join(QLatin1Char(' '));
}
