/*
 * Checks one text entry at a time against a column's width or a digit limit. A normal return means
 * the entry passed; a refusal throws ETemplateInput with a message built from the entry's label.
 */
#include "TemplateInput.h"

#include "AccountingLayouts.h"

namespace accounting::templates {

void CheckFitsColumn(const QString& table, const QString& column, const QString& label, const QString& text)
{
    const db::TableDef layout = LayoutOf(table);
    const db::ColumnDef* def = layout.FindColumn(column);
    // An unknown column, or one without a positive size, sets no limit here.
    if (!def || def->size <= 0 || text.size() <= def->size)
        return;
    throw ETemplateInput(QStringLiteral("%1 is too long: at most %2 characters may be entered.").arg(label).arg(def->size));
}

void CheckWholeNumber(const QString& label, const QString& text, int maxDigits)
{
    if (text.isEmpty())
        return;
    // Signs, blanks and decimal points are refused too: with maxDigits 3, "007" passes while
    // "1234" and "-1" do not.
    bool digits = text.size() <= maxDigits;
    for (const QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits)
        throw ETemplateInput(QStringLiteral("%1 must be a whole number of at most %2 digits.").arg(label).arg(maxDigits));
}

} // namespace accounting::templates
