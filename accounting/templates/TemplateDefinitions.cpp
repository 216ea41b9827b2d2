/*
 * Keeps the table of template elements: it reads them, checks each edited field and stores it at
 * once. The Store methods check their input against the stored element from Existing and then
 * write through Post, which refuses protected elements, inserts when the number is 0 and updates
 * otherwise. They return the element's number, which the caller has to carry into its next call,
 * or a new element would be inserted again. ControlStateOf works out from an element alone which
 * controls are open and which entries are missing. Changes only set a mark until StampIfChanged
 * gives the table a new version.
 */
#include "TemplateDefinitions.h"

#include "AccountingLayouts.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace accounting::templates {

namespace {

constexpr int kMaxPosition = 30;
const QString kTable = QString::fromLatin1(kDefTable);

QString DefinitionQuoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// ElementOf reads these columns by position. A column added or moved here needs the same change
// there.
const char* const kElementColumns = "SeqNo, ElementType, DisplayDescription, RecSourceID, RecFieldNo, StartPos, EndPos, "
                                    "DataConversion, ConstantText, Characteristics, EntryProtected, Version, HostVersion";

DefinitionElement ElementOf(const QSqlQuery& row)
{
    DefinitionElement e;
    e.seqNo = row.value(0).toInt();
    e.elementType = row.value(1).toString().trimmed();
    e.displayDescription = row.value(2).toString();
    // NULL and 0 both mean that no record source is chosen. They become an empty text, which is
    // what ControlStateOf and DefaultOutputValue test for.
    e.recSourceId = row.value(3).isNull() || row.value(3).toInt() == 0 ? QString() : row.value(3).toString();
    e.recFieldNo = row.value(4).toString();
    e.startPos = row.value(5).toString().trimmed();
    e.endPos = row.value(6).toString().trimmed();
    e.dataConversion = row.value(7).toString();
    e.constantText = row.value(8).toString();
    e.characteristics = row.value(9).toString();
    e.entryProtected = row.value(10).toBool();
    e.version = row.value(11).toInt();
    e.hostVersion = row.value(12).toInt();
    return e;
}

// Accepts whole numbers from the given lower bound up to kMaxPosition. Empty text fails, so
// callers that allow clearing test for it first.
bool IsPosition(const QString& text, int from)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= from && value <= kMaxPosition;
}

} // namespace

const std::vector<TemplateUse>& TemplateUses()
{
    // Each entry pairs the text shown to the user with the code stored in ElementType. The codes
    // are matched by slots and queries elsewhere, so changing one would cut existing elements off
    // from their use.
    static const std::vector<TemplateUse> uses = {
        {QStringLiteral("Account Number"), QStringLiteral("AccountNo")},
        {QStringLiteral("Accrual"), QStringLiteral("Accrual")},
        {QStringLiteral("Amount"), QStringLiteral("Amount")},
        {QStringLiteral("Company Number"), QStringLiteral("CompanyNo")},
        {QStringLiteral("Control Number"), QStringLiteral("ControlNo")},
        {QStringLiteral("Date"), QStringLiteral("Date")},
        {QStringLiteral("Document Type"), QStringLiteral("DocType")},
        {QStringLiteral("Journal Number"), QStringLiteral("JournalNo")},
        {QStringLiteral("Miscellaneous"), QStringLiteral("Misc")},
        {QStringLiteral("Month-13"), QStringLiteral("M13Flag")},
        {QStringLiteral("Qualifier"), QStringLiteral("Qualifier")},
        {QStringLiteral("Qualifier Value"), QStringLiteral("QualifierValue")},
        {QStringLiteral("Reference Prefix"), QStringLiteral("ReferPrefix")},
        {QStringLiteral("Reference"), QStringLiteral("Refer")},
        {QStringLiteral("Reference Suffix"), QStringLiteral("ReferSuffix")},
        {QStringLiteral("Sign"), QStringLiteral("Sign")},
        {QStringLiteral("Stat Count"), QStringLiteral("StatCnt")},
    };
    return uses;
}

QString UseText(const QString& code)
{
    for (const TemplateUse& use : TemplateUses())
        if (use.code == code)
            return use.text;
    return QString();
}

// Takes either form, so "Month-13" and "M13Flag" both give "M13Flag". An empty result means that
// the text is unknown, or was itself empty.
QString UseCode(const QString& textOrCode)
{
    for (const TemplateUse& use : TemplateUses())
        if (use.text == textOrCode || use.code == textOrCode)
            return use.code;
    return QString();
}

DefinitionControlState ControlStateOf(const DefinitionElement& shown)
{
    using namespace defcontrol;
    DefinitionControlState state;
    // A protected element returns with both lists empty: nothing can be edited, and so nothing is
    // reported as missing.
    if (shown.entryProtected)
        return state;
    const bool use = !shown.elementType.isEmpty();
    const bool described = use && !shown.displayDescription.isEmpty();
    const bool fieldNumber = !shown.recFieldNo.isEmpty();
    // Returns its condition so that one control's state can feed the next, as the record source
    // does for the field number.
    const auto enable = [&](const char* control, bool on) {
        if (on)
            state.enabled << QLatin1String(control);
        return on;
    };
    // The controls open step by step: the use opens the description, and the description opens the
    // record source. For a blank element only the use is enabled, while use and description are
    // both missing.
    enable(kUse, true);
    enable(kDescription, use);
    const bool recordSource = enable(kRecordSource, described);
    enable(kCharacteristics, described);
    const bool fieldEnabled = enable(kFieldNumber, recordSource && !shown.recSourceId.isEmpty());
    enable(kStartPos, fieldEnabled && fieldNumber);
    enable(kEndPos, fieldEnabled && fieldNumber);
    enable(kDataFormat, described && (shown.elementType == QLatin1String(kUseAmount)
                                      || shown.elementType == QLatin1String(kUseDate)));
    // Field number and output value exclude each other: with a record source the field number is
    // open, without one the output value is.
    const bool output = enable(kOutputValue, recordSource && shown.recSourceId.isEmpty());

    // The qualifier use counts as not chosen, in line with StoreTemplateUse, which refuses to
    // store it.
    if (!use || shown.elementType == QLatin1String(kUseQualifier))
        state.missing << QLatin1String(kUse);
    if (shown.displayDescription.isEmpty())
        state.missing << QLatin1String(kDescription);
    if (fieldEnabled && !TemplateDefinitions::IsValidFieldNumber(shown.recFieldNo))
        state.missing << QLatin1String(kFieldNumber);
    // A start position needs an end position, though both may stay empty.
    if (!shown.startPos.isEmpty() && shown.endPos.isEmpty())
        state.missing << QLatin1String(kEndPos);
    if (output && shown.constantText.isEmpty())
        state.missing << QLatin1String(kOutputValue);
    return state;
}

TemplateDefinitions::TemplateDefinitions(TdmdAI& module) : m_module(module) {}

QList<DefinitionElement> TemplateDefinitions::Elements() const
{
    auto database = m_module.Database();
    // PostingTemplate::Choices keeps this order among elements with the same description, so
    // changing it also changes those lists.
    QSqlQuery& read = database->Prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY ElementType, DisplayDescription, SeqNo")
                                            .arg(QLatin1String(kElementColumns), DefinitionQuoted(kTable)));
    database->Run(read, {}, kTable);
    QList<DefinitionElement> elements;
    while (read.next())
        elements << ElementOf(read);
    read.finish();
    return elements;
}

std::optional<DefinitionElement> TemplateDefinitions::Find(int seqNo) const
{
    auto database = m_module.Database();
    QSqlQuery& read = database->Prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE SeqNo = ?").arg(QLatin1String(kElementColumns), DefinitionQuoted(kTable)));
    database->Run(read, {seqNo}, kTable);
    std::optional<DefinitionElement> element;
    if (read.next())
        element = ElementOf(read);
    read.finish();
    return element;
}

// Gives the stored element for a number, and a default-constructed one for 0, so that the Store
// methods can check a new element like an old one. Any other number without a row is refused.
DefinitionElement TemplateDefinitions::Existing(int seqNo) const
{
    if (seqNo == 0)
        return DefinitionElement();
    const std::optional<DefinitionElement> element = Find(seqNo);
    if (!element)
        throw ETemplateInput(QStringLiteral("Template element %1 does not exist.").arg(seqNo));
    return *element;
}

int TemplateDefinitions::NextDefinitionSeqNo() const
{
    return m_module.NextDefinitionSeqNo();
}

// Looks through each column of the header and detail tables, so no list of slot columns has to be
// kept in step here. A column that is not a slot counts as a use too if its text equals the
// number.
bool TemplateDefinitions::IsDefinitionUsed(int seqNo) const
{
    const QString number = QString::number(seqNo);
    auto database = m_module.Database();
    for (const QString& table : {QString::fromLatin1(kHdrTable), QString::fromLatin1(kDtlTable)}) {
        if (!database->TableExists(table))
            continue;
        const bool detail = table == QLatin1String(kDtlTable);
        QSqlQuery& read = database->Prepare(QStringLiteral("SELECT * FROM %1").arg(DefinitionQuoted(table)));
        database->Run(read, {}, table);
        bool used = false;
        while (!used && read.next()) {
            const int columns = read.record().count();
            for (int i = 0; i < columns && !used; ++i) {
                const QString text = read.value(i).toString().trimmed();
                // In a detail line a value such as "4|17" is a list, and comparing it as a whole
                // would miss 17. Other values must equal the number exactly, so 1 is not found in
                // "17".
                used = detail && text.contains(QLatin1Char('|')) ? TdmdAI::ListContains(text, number) : text == number;
            }
        }
        // The query is finished before the return below, also when the search stopped at the first
        // match.
        read.finish();
        if (used)
            return true;
    }
    return false;
}

// Stores the given columns of one element and returns its number, newly drawn if 0 was passed. A
// nonzero number must belong to an existing, unprotected element.
int TemplateDefinitions::Post(int seqNo, const QList<QPair<QString, QVariant>>& values)
{
    if (seqNo != 0 && Existing(seqNo).entryProtected)
        throw ETemplateInput(QStringLiteral("This definition is shipped with the system and cannot be changed."));
    for (const auto& [column, value] : values)
        if (value.typeId() == QMetaType::QString)
            CheckFitsColumn(kTable, column, column, value.toString());
    auto database = m_module.Database();
    QStringList names;
    QVariantList bound;
    for (const auto& [column, value] : values) {
        names << DefinitionQuoted(column);
        bound << value;
    }
    if (seqNo == 0) {
        // The number is drawn and stored under one write lock: no other station draws it.
        db::Transaction job(*database);
        seqNo = NextDefinitionSeqNo();
        // Names and bound values must grow in the same order. One given column makes four names
        // here, and so four placeholders in the statement.
        names << QStringLiteral("SeqNo") << QStringLiteral("CMF") << QStringLiteral("EntryProtected");
        bound << seqNo << m_module.Company().kelbCode << false;
        database->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(DefinitionQuoted(kTable), names.join(QLatin1Char(',')),
                                   QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                          bound);
        job.Commit();
    } else {
        QStringList sets;
        for (const QString& name : names)
            sets << name + QStringLiteral(" = ?");
        // The two values added here belong to the last two placeholders, CMF and then SeqNo.
        bound << m_module.Company().kelbCode << seqNo;
        database->Execute(
            QStringLiteral("UPDATE %1 SET %2, CMF = ? WHERE SeqNo = ?").arg(DefinitionQuoted(kTable), sets.join(QLatin1Char(','))),
            bound);
    }
    m_changed = true;
    return seqNo;
}

int TemplateDefinitions::StoreTemplateUse(int seqNo, const QString& useText)
{
    const QString code = UseCode(useText);
    if (code == QLatin1String(kUseQualifier))
        throw ETemplateInput(QStringLiteral("Additional Qualifier Template Uses cannot be entered."));
    // An empty text is allowed and clears the use. The check catches a text that is not empty but
    // matches no known use.
    if (!useText.isEmpty() && code.isEmpty())
        throw ETemplateInput(QStringLiteral("%1 is not a template use.").arg(useText));
    const DefinitionElement element = Existing(seqNo);
    QList<QPair<QString, QVariant>> values{{QStringLiteral("ElementType"), code},
                                           {QStringLiteral("ElementTypeCalc"), UseText(code)}};
    // A format belongs to its use. If an element with the format "mmddyy" changes from Date to
    // Amount, that format is not among the amount formats and is cleared in the same post.
    if (!DataFormats(code).contains(element.dataConversion))
        values.append({QStringLiteral("DataConversion"), QString()});
    return Post(seqNo, values);
}

int TemplateDefinitions::StoreDescription(int seqNo, const QString& text)
{
    // Post checks the length again, but with the bare column name. Checking here first supplies
    // the caption that the user knows.
    CheckFitsColumn(kTable, QStringLiteral("DisplayDescription"), QStringLiteral("Display Description"), text);
    return Post(seqNo, {{QStringLiteral("DisplayDescription"), text}});
}

// Fills an empty output value from the description. Nothing is stored for a new or protected
// element, or for one that already has a value or a record source, and the number comes back
// unchanged. An amount described as "Fee 1250" gets 12.50.
int TemplateDefinitions::DefaultOutputValue(int seqNo)
{
    const DefinitionElement element = Existing(seqNo);
    if (seqNo == 0 || element.entryProtected || !element.constantText.isEmpty() || !element.recSourceId.isEmpty())
        return seqNo;
    const QString value = element.elementType == QLatin1String(kUseAmount) ? AmountText(element.displayDescription)
                                                                            : element.displayDescription;
    if (value.isEmpty())
        return seqNo;
    return Post(seqNo, {{QStringLiteral("ConstantText"), value}});
}

int TemplateDefinitions::StoreOutputValue(int seqNo, const QString& text)
{
    CheckFitsColumn(kTable, QStringLiteral("ConstantText"), QStringLiteral("Output Value"), text);
    if (!text.isEmpty() && Existing(seqNo).elementType == QLatin1String(kUseAmount) && !IsAmount(text))
        throw ETemplateInput(QStringLiteral("Output Value %1 is not an amount.").arg(text));
    return Post(seqNo, {{QStringLiteral("ConstantText"), text}});
}

int TemplateDefinitions::StoreCharacteristics(int seqNo, const QString& text)
{
    CheckFitsColumn(kTable, QStringLiteral("Characteristics"), QStringLiteral("Characteristics"), text);
    return Post(seqNo, {{QStringLiteral("Characteristics"), text}});
}

int TemplateDefinitions::StoreRecordSource(int seqNo, const QString& source)
{
    // Field number and positions refer to a record, so they go when the source does. The opposite
    // case below clears the constant text, which keeps the two ways of supplying a value apart.
    if (source.isEmpty())
        return Post(seqNo, {{QStringLiteral("RecSourceID"), QVariant()},
                            {QStringLiteral("RecFieldNo"), QString()},
                            {QStringLiteral("StartPos"), QString()},
                            {QStringLiteral("EndPos"), QString()}});
    if (source != QLatin1String("1") && source != QLatin1String("2"))
        throw ETemplateInput(QStringLiteral("Record Source must be 1 or 2."));
    return Post(seqNo, {{QStringLiteral("RecSourceID"), source.toInt()}, {QStringLiteral("ConstantText"), QString()}});
}

int TemplateDefinitions::StoreFieldNumber(int seqNo, const QString& text)
{
    // The positions mark a part of the field and are cleared with it.
    if (text.isEmpty())
        return Post(seqNo, {{QStringLiteral("RecFieldNo"), QString()},
                            {QStringLiteral("StartPos"), QString()},
                            {QStringLiteral("EndPos"), QString()}});
    CheckFitsColumn(kTable, QStringLiteral("RecFieldNo"), QStringLiteral("Field Number"), text);
    if (!IsValidFieldNumber(text))
        throw ETemplateInput(
            QStringLiteral("Field Number %1 is not a section and field number such as 3.13.").arg(text));
    return Post(seqNo, {{QStringLiteral("RecFieldNo"), text}});
}

int TemplateDefinitions::StoreStartPos(int seqNo, const QString& start)
{
    if (!start.isEmpty() && !IsPosition(start, 1))
        throw ETemplateInput(QStringLiteral("Starting Position must be from 1 to %1.").arg(kMaxPosition));
    const DefinitionElement element = Existing(seqNo);
    // Both positions are posted together, so the stored end is never left before a new start.
    return Post(seqNo, {{QStringLiteral("StartPos"), start},
                        {QStringLiteral("EndPos"), start.isEmpty() ? QString() : FittingEndPos(start, element.endPos)}});
}

int TemplateDefinitions::StoreEndPos(int seqNo, const QString& end)
{
    const DefinitionElement element = Existing(seqNo);
    // Without a start position the end may be anything from 1. With a start of 12 it has to lie
    // between 12 and 30.
    const int from = element.startPos.isEmpty() ? 1 : element.startPos.toInt();
    if (!end.isEmpty() && !IsPosition(end, from))
        throw ETemplateInput(QStringLiteral("Ending Position must be from %1 to %2.").arg(from).arg(kMaxPosition));
    return Post(seqNo, {{QStringLiteral("EndPos"), end}});
}

int TemplateDefinitions::StoreDataFormat(int seqNo, const QString& format)
{
    const DefinitionElement element = Existing(seqNo);
    // Clearing the format is always allowed, also for uses that have no formats at all.
    if (!format.isEmpty() && !DataFormats(element.elementType).contains(format))
        throw ETemplateInput(QStringLiteral("%1 is not a data format of the use %2.").arg(format, element.UseDisplay()));
    return Post(seqNo, {{QStringLiteral("DataConversion"), format}});
}

void TemplateDefinitions::FitDataFormat(int seqNo)
{
    const DefinitionElement element = Existing(seqNo);
    // New and protected elements are passed over quietly. Post would insert a row for the first
    // and throw for the second.
    if (seqNo != 0 && !element.entryProtected && !element.dataConversion.isEmpty()
        && !DataFormats(element.elementType).contains(element.dataConversion))
        Post(seqNo, {{QStringLiteral("DataConversion"), QString()}});
}

void TemplateDefinitions::Delete(int seqNo)
{
    if (seqNo == 0)
        return;
    // The checks run before the delete because it goes straight to the database and not through
    // Post, which would otherwise refuse protected elements. A number that does not exist is
    // refused by Existing.
    if (IsDefinitionUsed(seqNo))
        throw ETemplateInput(QStringLiteral("Definition is currently in use and cannot be deleted."));
    if (seqNo == 1)
        throw ETemplateInput(QStringLiteral("The version control entry cannot be deleted."));
    if (Existing(seqNo).entryProtected)
        throw ETemplateInput(QStringLiteral("This definition is shipped with the system and cannot be deleted."));
    m_module.Database()->Execute(QStringLiteral("DELETE FROM \"AIPostTmpltDef\" WHERE SeqNo = ?"), {seqNo});
    m_changed = true;
}

void TemplateDefinitions::StampIfChanged()
{
    if (!m_changed)
        return;
    m_module.StampVersion(kTable);
    // Cleared after the stamp, so a failed stamp is tried again on the next call.
    m_changed = false;
}

bool TemplateDefinitions::IsValidFieldNumber(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // There must be at least one character before the first dot and no leading zero: "3.13"
    // passes, while ".13", "03.1" and "313" do not. The loop then refuses anything else that is
    // not a digit, a second dot included.
    if (dot < 1 || text.startsWith(QLatin1Char('0')))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i != dot && !(text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')))
            return false;
    return true;
}

// Collects the digits of a text and reads the last two as decimals: "1,250.00-" gives "-1250.00"
// and "75" gives ".75". A minus sign counts only as the first or last character.
QString TemplateDefinitions::AmountText(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    // A text without a digit holds no amount.
    if (digits.isEmpty())
        return QString();
    const bool negative = text.startsWith(QLatin1Char('-')) || text.endsWith(QLatin1Char('-'));
    const QString number = digits.size() <= 2 ? QLatin1Char('.') + digits
                                              : digits.left(digits.size() - 2) + QLatin1Char('.') + digits.right(2);
    return (negative ? QStringLiteral("-") : QString()) + number;
}

bool TemplateDefinitions::IsAmount(const QString& text)
{
    // Takes "12", "12.5", ".50" and "-3.25". A lone dot, a third decimal, thousands separators and
    // empty text do not match, so StoreOutputValue lets empty text through before it asks.
    static const QRegularExpression amount(QStringLiteral("^-?([0-9]+(\\.[0-9]{0,2})?|\\.[0-9]{1,2})$"));
    return amount.match(text).hasMatch();
}

// The empty first entry stands for "no format". Uses other than date and amount get an empty list,
// so a test for any format fails for them and FitDataFormat clears what was stored.
QStringList TemplateDefinitions::DataFormats(const QString& useCode)
{
    if (useCode == QLatin1String(kUseDate))
        return {QString(),
                QStringLiteral("mmddyy"),
                QStringLiteral("mmddyyyy"),
                QStringLiteral("yymmdd"),
                QStringLiteral("yyyymmdd"),
                QStringLiteral("mm/dd/yy"),
                QStringLiteral("mm-dd-yy"),
                QStringLiteral("mm/dd/yyyy"),
                QStringLiteral("mm-dd-yyyy")};
    if (useCode == QLatin1String(kUseAmount))
        return {QString(), QStringLiteral("*100"), QStringLiteral("/100")};
    return {};
}

QStringList TemplateDefinitions::EndPositions(const QString& start)
{
    QStringList positions;
    // An invalid or empty start gives no choices. A start of 28 gives 28, 29 and 30.
    if (!IsPosition(start, 1))
        return positions;
    for (int i = start.toInt(); i <= kMaxPosition; ++i)
        positions << QString::number(i);
    return positions;
}

QString TemplateDefinitions::FittingEndPos(const QString& start, const QString& storedEnd)
{
    bool ok = false;
    const int end = storedEnd.toInt(&ok);
    // Keeps the stored end if it is not before the start, and otherwise uses the start, which
    // makes a range of one character. With start 12, an end of 20 stays, while 8 or an empty end
    // becomes 12.
    return ok && end >= start.toInt() ? storedEnd : start;
}

} // namespace accounting::templates
