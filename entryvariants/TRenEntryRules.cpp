/*
 * Holds the renewal-family rules that work on a row and plain texts without touching widgets. The
 * first functions read the transaction type table; PrepareRenewalRecord and
 * ApplyRenewalInquiryAnswer write into the row they are given and keep no state of their own. A
 * plate inquiry stores its conditions in Section9, ReinstatementConditions reads them back, and
 * ReinstatementValidationCodes turns them into codes with the help of the insurance dates. Dates
 * travel as yyyymmdd texts, with 18991230 standing for an empty one.
 */
#include "TRenEntryRules.h"

#include "RegEntryPreparation.h"
#include "TRegEntryInquiries.h"

#include "data/TdmPELLOXTbls.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "records/RegtTexts.h"
#include "records/RegtTransTypes.h"
#include "services/IInquiryServices.h"

namespace {

// The date text of an empty date (the zero date of the old tables).
const QString kEmptyDate = QStringLiteral("18991230");

// The field pointer is used unchecked, here and in TextOf, so the name must be a column of the
// row.
void SetText(db::DataSet& row, const char* field, const QString& value)
{
    row.FieldByName(QString::fromLatin1(field))->SetAsString(value);
}

QString TextOf(const db::DataSet& row, const char* field)
{
    return row.FieldByName(QString::fromLatin1(field))->AsString();
}

// Comma text: commas and blanks separate values, double quotes group them.
QStringList CommaTextValues(const QString& text)
{
    QStringList values;
    QString current;
    bool inQuotes = false;
    // Tells a started value from a mere gap. A quoted empty text counts as a value, while repeated
    // blanks add none; a comma adds one even when nothing precedes it. So A,"B C",,D gives A, B C,
    // an empty value and D.
    bool pending = false;
    for (const QChar c : text) {
        if (inQuotes) {
            if (c == QLatin1Char('"'))
                inQuotes = false;
            else
                current.append(c);
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuotes = true;
            pending = true;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(' ')) {
            if (pending || c == QLatin1Char(','))
                values.append(current);
            current.clear();
            pending = false;
        } else {
            current.append(c);
            pending = true;
        }
    }
    // Stores the last value, which no separator follows. A text that ends in a comma gets no extra
    // empty value.
    if (pending || !current.isEmpty())
        values.append(current);
    return values;
}

} // namespace

TRenPageSet RenPageSetOf(const QString& transType)
{
    const TTransPageSet& pages = TransTypeOf(transType).pages;
    return {QString(pages.page), QString(pages.caption), pages.vinShown, pages.vinInquiryShown, pages.stockShown,
            pages.documentsShown};
}

int RenMessagePageIndex(const QString& transType)
{
    return TransTypeOf(transType).pages.pageIndex;
}

QString RenControlSuffix(const QString& transType)
{
    const TTransTypeInfo& type = TransTypeOf(transType);
    // A type outside the renewal family gets its own code back as the suffix.
    return type.family == TTransFamily::Renewal ? QString(type.pages.controlSuffix) : transType;
}

int RenWizardModeOf(const QString& transType)
{
    return TransTypeOf(transType).wizardMode;
}

QString RenPlateTypeFlag(const QString& transType)
{
    return transType == RegtTransType::DuplicateReg ? QStringLiteral("KELBInquiry") : QStringLiteral("KELBCancel");
}

void PrepareRenewalRecord(db::DataSet& row, TdmPELLOXTbls& tbls, const QString& dmvCode)
{
    SetText(row, "DealerNbr", dmvCode);

    // The RMV plate type; without one the plate type and colour stay as they are.
    const QString kelbType = TextOf(row, "PlateTypeKELB");
    const QString rmvType = tbls.GetRMVPlateType(kelbType);
    // Written even when the lookup gives an empty text; in that case just PlateTypeColor keeps its
    // old value.
    SetText(row, "PlateType", rmvType);
    if (!rmvType.isEmpty()) {
        // With PAS on a new issue, a PlateTypeKELB of "XYZ" gives "PASYZ"; on another transaction
        // type the result is plain "PAS".
        if (rmvType == QLatin1String("PAS") && TextOf(row, "TransType") == RegtTransType::NewIssue)
            SetText(row, "PlateTypeColor", rmvType + kelbType.mid(1, 2));
        else
            SetText(row, "PlateTypeColor", rmvType);
    }

    const QString primary = TextOf(row, "VehPrimColor");
    // The primary colour decides alone: without it VehColors is emptied, even if a second colour
    // is set.
    SetText(row, "VehColors",
            primary.isEmpty() ? QString() : HostColorCode(primary) + HostColorCode(TextOf(row, "VehSecondColor")));
}

QList<TReinstatementCondition> ReinstatementConditions(const QString& section9)
{
    QList<TReinstatementCondition> conditions;
    const qsizetype marker = section9.indexOf(QLatin1String("@@"));
    if (marker < 0)
        return conditions;
    // Reads what Section9WithConditions wrote. From "AB@@IPMCANCEL|100|R|N|20240110@" the text
    // after the marker loses its closing "@" and its bars become commas, which gives one condition
    // of five values.
    QString text = section9.mid(marker + 2);
    text.chop(1);
    text.replace(QLatin1Char('|'), QLatin1Char(','));
    const QStringList values = CommaTextValues(text);
    // Requiring i + 4 to be inside the list keeps the five reads in range: 12 values give two
    // conditions and the last two are ignored.
    for (qsizetype i = 0; i + 4 < values.size(); i += 5)
        conditions.append({values[i], values[i + 1], values[i + 2], values[i + 3], values[i + 4]});
    return conditions;
}

bool InsurancePredatesCondition(const QString& conditionDate, const QString& effectiveDate, const QString& changeDate)
{
    if (conditionDate.isEmpty())
        return false;
    const auto empty = [](const QString& date) { return date.isEmpty() || date == kEmptyDate; };
    // Eight-digit year-first texts sort like the dates they stand for, so a text comparison is
    // enough. An empty change date must not count as earlier, although 18991230 would compare that
    // way.
    const bool changeEarlier = !empty(changeDate) && changeDate < conditionDate;
    // For a condition of 20240110 without an effective date, no change date gives true and a
    // change on 20240115 gives false.
    if (empty(effectiveDate))
        return empty(changeDate) || changeEarlier;
    // An early change date is enough by itself: for a condition of 20240110, effective 20240201
    // with a change on 20240105 still gives true.
    return effectiveDate < conditionDate || changeEarlier;
}

QStringList ReinstatementValidationCodes(const QList<TReinstatementCondition>& conditions,
                                         const QString& effectiveDate, const QString& changeDate)
{
    QStringList codes;
    const auto addOnce = [&codes](const QString& code) {
        if (!codes.contains(code))
            codes.append(code);
    };
    for (const TReinstatementCondition& condition : conditions) {
        // These two reasons are judged by the insurance dates alone and their satisfied flag is
        // ignored. For the others, anything but "Y" counts as open, an empty flag included.
        if (condition.reason == QLatin1String("IPMCANCEL") || condition.reason == QLatin1String("IPMEXPIRE")) {
            if (InsurancePredatesCondition(condition.date, effectiveDate, changeDate))
                addOnce(QStringLiteral("1"));
        } else if (condition.satisfied != QLatin1String("Y")) {
            addOnce(QStringLiteral("2"));
        }
    }
    return codes;
}

QString Section9WithConditions(const QString& section9, const QString& conditions)
{
    const qsizetype marker = section9.indexOf(QLatin1String("@@"));
    // Without a marker the last character is dropped, so "ABC@" keeps "ABC"; the lower bound of 0
    // covers an empty Section9.
    const QString kept = marker >= 0 ? section9.left(marker) : section9.left(std::max<qsizetype>(0, section9.size() - 1));
    return kept + QStringLiteral("@@") + conditions + QLatin1Char('@');
}

void ApplyRenewalInquiryAnswer(db::DataSet& row, int kind, const TVehicleInquiryAnswer& answer)
{
    // The licence number that travels with the owner's name is not kept: Owner2LastName
    // is a plain column and holds the name only.
    const QString ownerName = TRegEntryInquiries::OwnerNameOf(answer.ownerNameAndDL);
    // The item the inquiry was made with is left alone: a VIN inquiry does not write VehVIN, a
    // title inquiry not VehPrvTitleNbr, a plate inquiry not PlateNo. An unknown kind changes
    // nothing.
    switch (kind) {
    case 0:
        if (TextOf(row, "TransType") == RegtTransType::DuplicateReg) {
            SetText(row, "PlateNo", TRegEntryInquiries::AnswerValue(answer.plateItems, 2));
            SetText(row, "PlateTypeKELB", TRegEntryInquiries::AnswerValue(answer.plateItems, 3));
        }
        SetText(row, "VehPrvTitleNbr", TRegEntryInquiries::AnswerValue(answer.vinAndTitle, 2));
        SetText(row, "Lien1EntityKey", answer.entityKey);
        SetText(row, "Owner2LastName", ownerName);
        break;
    case 1:
        SetText(row, "VehVIN", TRegEntryInquiries::AnswerValue(answer.vinAndTitle, 1));
        SetText(row, "Lien1EntityKey", answer.entityKey);
        SetText(row, "Owner2LastName", ownerName);
        break;
    case 2:
        SetText(row, "VehVIN", TRegEntryInquiries::AnswerValue(answer.vinAndTitle, 1));
        // Replaces the conditions of an earlier plate inquiry instead of adding to them, while the
        // text before the marker survives.
        SetText(row, "Section9", Section9WithConditions(TextOf(row, "Section9"), answer.reinstatementList));
        SetText(row, "ResidentPurchase", answer.readyForReinstatement);
        SetText(row, "RegistrationKey", answer.registrationKey);
        SetText(row, "TitleFee", FormatCentsAmount(answer.reinstatementFee, false, false, false));
        break;
    default:
        break;
    }
}

QString RenDateText(const db::DataSet& row, const QString& field)
{
    const db::Field* date = row.FieldByName(field);
    // An invalid date is treated like a null one, so the result always suits the text comparisons
    // of InsurancePredatesCondition.
    if (date->IsNull() || !date->AsDate().isValid())
        return kEmptyDate;
    return date->AsDate().toString(QStringLiteral("yyyyMMdd"));
}
