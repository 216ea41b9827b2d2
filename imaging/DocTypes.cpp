/*
 * Reads Madoctyp to build the list of types offered for a page and the lines that name required
 * documents. Both functions query the given database afresh on each call and keep nothing between
 * calls.
 */
#include "DocTypes.h"

#include "db/Field.h"
#include "db/Query.h"

namespace docimage {

namespace {

// Zero means the type has no numbered variants and is offered plain, if at all.
int VariantCount(const QString& code)
{
    if (code.compare(QLatin1String("RTACMP"), Qt::CaseInsensitive) == 0)
        return 2;
    if (code.compare(QLatin1String("OTHER"), Qt::CaseInsensitive) == 0)
        return 5;
    return 0;
}

} // namespace

QList<TDocTypeItem> DocTypeItems(const std::shared_ptr<db::Database>& tbls)
{
    db::Query types(tbls, QStringLiteral("SELECT Code, Description, Inbound FROM Madoctyp ORDER BY SortOrder, Description"));
    types.Open();
    QList<TDocTypeItem> items;
    for (; !types.Eof(); types.Next()) {
        const QString code = types.FieldByName(QStringLiteral("Code"))->AsString();
        const QString description = types.FieldByName(QStringLiteral("Description"))->AsString();
        const int variants = VariantCount(code);
        for (int n = 1; n <= variants; ++n) {
            // Pads to two digits: for n = 1, "001" cut to its right two gives "-01".
            const QString suffix = QLatin1Char('-') + (QStringLiteral("00") + QString::number(n)).right(2);
            items.append({description + suffix, code + suffix});
        }
        // Inbound decides only for types without variants; numbered ones are offered whatever it
        // holds.
        if (variants == 0 && types.FieldByName(QStringLiteral("Inbound"))->AsString() == QLatin1String("Y"))
            items.append({description, code});
    }
    return items;
}

QStringList RequiredDocLines(const std::shared_ptr<db::Database>& tbls, const QString& requiredCodes)
{
    QStringList lines;
    db::Query type(tbls, QStringLiteral("SELECT Code, Description FROM Madoctyp WHERE Code = ?"));
    // Lines follow the order of the list, and a code given twice yields two lines.
    for (const QString& part : requiredCodes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString code = part.trimmed();
        if (code.isEmpty())
            continue;
        // One query serves all codes, so it is closed before the next code is bound and opened
        // again to run with it.
        type.Close();
        type.SetParam(0, code);
        type.Open();
        if (!type.Eof())
            lines.append(code + QStringLiteral(" - ") + type.FieldByName(QStringLiteral("Description"))->AsString());
    }
    return lines;
}

} // namespace docimage
