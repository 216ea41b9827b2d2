/*
 * Builds the slot lists of the two template kinds and uses them to check, store and show the
 * header row and detail lines of one template. Slots hold element numbers as text, and
 * ElementsBySeqNo turns those numbers back into elements when a choice is checked or a description
 * is shown. StoreSlot, StoreAmounts and AddDetailLine all write through PostRow, which adds a
 * default and the company code, and then they raise a change mark in memory. StampChanged turns
 * the marks into new table versions, so it has to follow the edits, while DeleteDetailLine stamps
 * at once. Open comes before the other calls, because it opens the tables they read.
 */
#include "PostingTemplate.h"

#include "AccountingLayouts.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace accounting::templates {

namespace {

// Adds the quotes without doubling any inside the name, so it suits table and column names only,
// not values. Values are bound as parameters instead.
QString TemplateQuoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

SlotSpec Header(const char* column, const char* label, SlotChoice choice, const char* use = "")
{
    return {QLatin1String(column), QLatin1String(label), SlotTable::Header, choice, QLatin1String(use)};
}

// Takes QString so that SharedDetailSlots can pass names put together in its loop. The overload
// for literals below forwards here.
SlotSpec Detail(const QString& column, const QString& label, SlotChoice choice, const char* use = "")
{
    return {column, label, SlotTable::Detail, choice, QLatin1String(use)};
}

SlotSpec Detail(const char* column, const char* label, SlotChoice choice, const char* use = "")
{
    return Detail(QLatin1String(column), QLatin1String(label), choice, use);
}

// The reference slotSpecs, alike in both kinds.
QList<SlotSpec> ReferenceSlots()
{
    return {Header("ReferNoPrefix", "Reference Prefix", SlotChoice::OfUseOrWithFieldNo, "ReferPrefix"),
            Header("ReferNo", "Reference", SlotChoice::OfUseOrWithFieldNo, "Refer"),
            Header("ReferNoSuffix", "Reference Suffix", SlotChoice::OfUseOrWithFieldNo, "ReferSuffix")};
}

// Description, qualifier of line 1 and the additional amounts, alike in both kinds.
QList<SlotSpec> SharedDetailSlots()
{
    // Sign1 is left out because each kind adds it with its own slots, and Amount1 because it is a
    // list of several elements that StoreAmounts writes, not a slot with one choice.
    QList<SlotSpec> slotSpecs{
        Detail("PostDescPrefix", "Description Prefix", SlotChoice::NonAmount),
        Detail("PostDesc", "Description", SlotChoice::NonAmount),
        Detail("PostDescSuffix", "Description Suffix", SlotChoice::NonAmount),
        Detail("QualifierField1", "Qualifying Field", SlotChoice::WithFieldNo),
        Detail("QualifierNot1", "Qualifier", SlotChoice::OfUse, "Qualifier"),
        Detail("QualifierValue1", "Qualifying Value", SlotChoice::OfUse, "QualifierValue"),
    };
    // With k = 3 this adds Sign3, Amount3, QualifierField3, QualifierNot3 and QualifierValue3.
    // AdditionalAmountOf, StoreSlot and State build or take apart the same names, so the stems and
    // the range 2 to 5 must stay alike in all of them.
    for (int k = 2; k <= 5; ++k) {
        const QString n = QString::number(k);
        slotSpecs << Detail(QStringLiteral("Sign") + n, QStringLiteral("Sign ") + n, SlotChoice::OfUse, "Sign")
              << Detail(QStringLiteral("Amount") + n, QStringLiteral("Amount ") + n, SlotChoice::OfUse, "Amount")
              << Detail(QStringLiteral("QualifierField") + n, QStringLiteral("Qualifying Field ") + n,
                        SlotChoice::WithFieldNo)
              << Detail(QStringLiteral("QualifierNot") + n, QStringLiteral("Qualifier ") + n, SlotChoice::OfUse,
                        "Qualifier")
              << Detail(QStringLiteral("QualifierValue") + n, QStringLiteral("Qualifying Value ") + n,
                        SlotChoice::OfUse, "QualifierValue");
    }
    return slotSpecs;
}

TemplateConfig MakeQjvTemplate()
{
    TemplateConfig config;
    config.kind = QString::fromLatin1(kKindQjv);
    config.caption = QStringLiteral("Define QJV Posting Template");
    // The order of the slots matters: State reports missing slots in this order, and MissingSlot
    // returns the first of them.
    config.slotSpecs = {Header("SourceCo", "Company", SlotChoice::OfUse, "CompanyNo"),
                    Header("JournalNo", "Journal Number", SlotChoice::OfUse, "JournalNo"),
                    Header("AcctgDate", "Accounting Date", SlotChoice::OfUse, "Date"),
                    Header("DocType", "Document Type", SlotChoice::OfUse, "DocType"),
                    Header("M13Flag", "Month-13", SlotChoice::OfUse, "M13Flag")};
    config.slotSpecs << ReferenceSlots();
    config.slotSpecs << Header("JrnlDescPrefix", "Description Prefix", SlotChoice::NonAmount)
                 << Header("JrnlDesc", "Description", SlotChoice::NonAmount)
                 << Header("JrnlDescSuffix", "Description Suffix", SlotChoice::NonAmount)
                 << Detail("TargetCo", "Company", SlotChoice::OfUse, "CompanyNo")
                 << Detail("AccountNo", "Account Number", SlotChoice::OfUse, "AccountNo")
                 << Detail("Accrual", "Accrual", SlotChoice::OfUse, "Accrual")
                 << Detail("Sign1", "Amount Sign", SlotChoice::OfUse, "Sign")
                 << Detail("ControlNo", "Control No", SlotChoice::OfUse, "ControlNo")
                 << Detail("ControlNo2", "Control No 2", SlotChoice::OfUse, "ControlNo")
                 << Detail("Productivity", "Productivity", SlotChoice::OfUse, "ControlNo")
                 << Detail("StatCount", "Stat Count", SlotChoice::OfUse, "StatCnt");
    config.slotSpecs << SharedDetailSlots();
    // A name in the required lists has an effect only if it is also the column of a slot, since
    // State looks for missing values while it walks slotSpecs.
    config.requiredHeader = {QStringLiteral("SourceCo"), QStringLiteral("JournalNo"), QStringLiteral("AcctgDate"),
                             QStringLiteral("DocType")};
    config.requiredDetail = {QStringLiteral("TargetCo"), QStringLiteral("AccountNo")};
    // Amount1 can stand in the grid without being a slot, because GridRows reads the detail
    // columns by name and Description resolves its "|" list.
    config.grid = {{QStringLiteral("Company"), QStringLiteral("TargetCo")},
                   {QStringLiteral("Account"), QStringLiteral("AccountNo")},
                   {QStringLiteral("Accrual"), QStringLiteral("Accrual")},
                   {QStringLiteral("Sign"), QStringLiteral("Sign1")},
                   {QStringLiteral("Amount"), QStringLiteral("Amount1")},
                   {QStringLiteral("Control No."), QStringLiteral("ControlNo")},
                   {QStringLiteral("Control2"), QStringLiteral("ControlNo2")},
                   {QStringLiteral("Description"), QStringLiteral("PostDesc")}};
    config.firstDetailSlot = QStringLiteral("TargetCo");
    return config;
}

TemplateConfig MakeZzTemplate()
{
    TemplateConfig config;
    config.kind = QString::fromLatin1(kKindZz);
    config.caption = QStringLiteral("Define Z&Z Posting Template");
    config.slotSpecs = {Header("SourceCo", "Store Number", SlotChoice::OfUse, "CompanyNo"),
                    Header("AcctgDate", "Accounting Date", SlotChoice::OfUse, "Date")};
    config.slotSpecs << ReferenceSlots();
    // JournalNo carries the caption "P.O. Number" here and takes any element but an amount, while
    // the other kind offers it only elements of the use JournalNo. Code that handles this column
    // therefore has to look at the configuration first.
    config.slotSpecs << Header("BankCode", "Bank Code", SlotChoice::NonAmount)
                 << Header("VendorNo", "Vendor Number", SlotChoice::NonAmount)
                 << Header("JournalNo", "P.O. Number", SlotChoice::NonAmount)
                 << Detail("AccountNo", "Account Number", SlotChoice::OfUse, "AccountNo")
                 << Detail("Accrual", "Accrual", SlotChoice::OfUse, "Accrual")
                 << Detail("Sign1", "Amount Sign", SlotChoice::OfUse, "Sign")
                 << Detail("ControlNo", "Control Number", SlotChoice::OfUse, "ControlNo")
                 << Detail("AllocID", "Inter-Company Primary Cash Account", SlotChoice::OfUse, "M13Flag");
    config.slotSpecs << SharedDetailSlots();
    config.requiredHeader = {QStringLiteral("SourceCo"), QStringLiteral("AcctgDate")};
    config.requiredDetail = {QStringLiteral("AccountNo")};
    config.grid = {{QStringLiteral("Account"), QStringLiteral("AccountNo")},
                   {QStringLiteral("Accrual"), QStringLiteral("Accrual")},
                   {QStringLiteral("Sign"), QStringLiteral("Sign1")},
                   {QStringLiteral("Amount"), QStringLiteral("Amount1")},
                   {QStringLiteral("Control No."), QStringLiteral("ControlNo")},
                   {QStringLiteral("Inter-Co."), QStringLiteral("AllocID")},
                   {QStringLiteral("Description"), QStringLiteral("PostDesc")}};
    config.firstDetailSlot = QStringLiteral("AccountNo");
    // These two flags switch on the rules in State for the cash-journal columns and for AllocID.
    // The other kind leaves them false.
    config.cashJournalSlots = true;
    config.interCompanySlot = true;
    return config;
}

const QStringList kCashJournalColumns{QStringLiteral("BankCode"), QStringLiteral("VendorNo"),
                                      QStringLiteral("JournalNo")};
const QStringList kReferenceColumns{QStringLiteral("ReferNoPrefix"), QStringLiteral("ReferNo"),
                                    QStringLiteral("ReferNoSuffix")};

} // namespace

int AdditionalAmountOf(const QString& column)
{
    for (const char* stem : {"Sign", "Amount", "QualifierField", "QualifierNot", "QualifierValue"}) {
        const QString prefix = QLatin1String(stem);
        // The length must be the stem plus one character, so "Sign3" gives 3 and "Sign33" gives 0.
        // "Sign1" and "Amount1" give 0 as well, because the digit has to lie between 2 and 5.
        if (column.size() == prefix.size() + 1 && column.startsWith(prefix) && column.back() >= QLatin1Char('2')
            && column.back() <= QLatin1Char('5'))
            return column.back().digitValue();
    }
    return 0;
}

const SlotSpec* TemplateConfig::Slot(const QString& column) const
{
    // The pointer refers into slotSpecs and holds only as long as that list is not changed. A null
    // result is normal for columns such as Amount1 that are not slots.
    for (const SlotSpec& slot : slotSpecs)
        if (slot.column == column)
            return &slot;
    return nullptr;
}

const TemplateConfig& QjvTemplateConfig()
{
    // Built on the first call and kept until the program ends, so a PostingTemplate may hold a
    // reference to it.
    static const TemplateConfig config = MakeQjvTemplate();
    return config;
}

const TemplateConfig& ZzTemplateConfig()
{
    static const TemplateConfig config = MakeZzTemplate();
    return config;
}

const TemplateConfig& TemplateConfigFor(const QString& kind)
{
    return kind == QLatin1String(kKindQjv) ? QjvTemplateConfig() : ZzTemplateConfig();
}

// Both arguments are kept as references and must outlive this object. A temporary TemplateConfig
// would leave m_config dangling.
PostingTemplate::PostingTemplate(TdmdAI& module, const TemplateConfig& config) : m_module(module), m_config(config) {}

QString PostingTemplate::Table(SlotTable table) const
{
    return QString::fromLatin1(table == SlotTable::Header ? kHdrTable : kDtlTable);
}

void PostingTemplate::Open()
{
    m_module.OpenTables();
    // A table is stamped here only if it holds no row after OpenTables, so opening an existing
    // template does not give it a new version through these lines.
    if (HeaderRow() == 0)
        m_module.StampVersion(Table(SlotTable::Header));
    if (DetailLines().isEmpty())
        m_module.StampVersion(Table(SlotTable::Detail));
}

qint64 PostingTemplate::HeaderRow() const
{
    auto database = m_module.Database();
    QSqlQuery& read = database->Prepare(QStringLiteral("SELECT min(%1) FROM \"AIPostTmpltHdr\"").arg(db::SqlDialect::RowId()));
    database->Run(read, {}, Table(SlotTable::Header));
    // The aggregate returns one row even for an empty table, with NULL in it, which converts to 0.
    // Callers therefore read 0 as "no header row".
    const qint64 row = read.next() ? read.value(0).toLongLong() : 0;
    read.finish();
    return row;
}

QList<qint64> PostingTemplate::DetailLines() const
{
    auto database = m_module.Database();
    QSqlQuery& read = database->Prepare(QStringLiteral("SELECT %1 FROM \"AIPostTmpltDtl\" ORDER BY %1").arg(db::SqlDialect::RowId()));
    database->Run(read, {}, Table(SlotTable::Detail));
    QList<qint64> lines;
    while (read.next())
        lines << read.value(0).toLongLong();
    read.finish();
    return lines;
}

QMap<QString, QString> PostingTemplate::Row(SlotTable table, qint64 line) const
{
    // For the header the line argument is ignored and the lowest row id is looked up. That query
    // is finished before the next one is prepared.
    const qint64 row = table == SlotTable::Header ? HeaderRow() : line;
    auto database = m_module.Database();
    QSqlQuery& read = database->Prepare(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(TemplateQuoted(Table(table)), db::SqlDialect::RowId()));
    database->Run(read, {row}, Table(table));
    // An empty map means that the row does not exist, and StoreSlot and StoreAmounts use it to
    // notice a vanished line. A row that exists yields an entry for each column, even when all its
    // values are empty.
    QMap<QString, QString> values;
    if (read.next()) {
        const QSqlRecord record = read.record();
        for (int i = 0; i < record.count(); ++i)
            values.insert(record.fieldName(i), read.value(i).isNull() ? QString() : read.value(i).toString().trimmed());
    }
    read.finish();
    return values;
}

QString PostingTemplate::Value(const QString& column, qint64 line) const
{
    const SlotSpec* slot = m_config.Slot(column);
    // A column without a slot is taken from the detail line, which is how Amount1 can be read
    // here.
    const SlotTable table = slot ? slot->table : SlotTable::Detail;
    return Row(table, line).value(column);
}

QString PostingTemplate::HeaderValue(const QString& column) const
{
    return Row(SlotTable::Header, 0).value(column);
}

QMap<QString, DefinitionElement> PostingTemplate::ElementsBySeqNo() const
{
    QMap<QString, DefinitionElement> elements;
    // The key is the plain decimal number, the form in which the slots are compared. "7" is found
    // and "07" is not. The elements are read anew on each call, so definitions edited in between
    // are seen.
    for (const DefinitionElement& element : TemplateDefinitions(m_module).Elements())
        elements.insert(QString::number(element.seqNo), element);
    return elements;
}

// Decides whether an element may stand in a slot. Choices uses it to fill the lists and StoreSlot
// to check an entry, so both follow the same rule.
bool PostingTemplate::Offers(const SlotSpec& slot, const DefinitionElement& element) const
{
    const bool amount = element.elementType == QLatin1String(kUseAmount);
    const bool fieldNo = !element.recFieldNo.trimmed().isEmpty();
    switch (slot.choice) {
    case SlotChoice::OfUse:
        return element.elementType == slot.useCode;
    case SlotChoice::OfUseOrWithFieldNo:
        // For ReferNo this admits an element of the use Refer with or without a field number, and
        // a Date element with field number 3.13, but no amount, whatever its field number.
        return element.elementType == slot.useCode || (!amount && fieldNo);
    case SlotChoice::NonAmount:
        return !amount;
    case SlotChoice::WithFieldNo:
        // Unlike the case of a use or a field number, amounts with a field number are accepted
        // here.
        return fieldNo;
    }
    return false;
}

QList<SlotItem> PostingTemplate::Choices(const SlotSpec& slot) const
{
    QList<SlotItem> items;
    for (const DefinitionElement& element : TemplateDefinitions(m_module).Elements())
        if (!element.displayDescription.isEmpty() && Offers(slot, element))
            items << SlotItem{element.displayDescription, element.seqNo};
    // The comparison is by character code, so "Zone" comes before "area". Elements with equal
    // descriptions keep the order of Elements(), that is by use and then by SeqNo, which a plain
    // sort would not promise.
    std::stable_sort(items.begin(), items.end(),
                     [](const SlotItem& a, const SlotItem& b) { return a.description < b.description; });
    return items;
}

QList<SlotItem> PostingTemplate::AmountChoices() const
{
    // The amount list is not in slotSpecs, so a slot is made up for this call to reuse the filter
    // and sorting of Choices.
    return Choices(SlotSpec{QString::fromLatin1(kAmountList), QStringLiteral("Amount"), SlotTable::Detail,
                            SlotChoice::OfUse, QString::fromLatin1(kUseAmount)});
}

int PostingTemplate::FirstOfUse(const QString& useCode) const
{
    auto database = m_module.Database();
    QSqlQuery& read = database->Prepare(
        QStringLiteral("SELECT SeqNo FROM \"AIPostTmpltDef\" WHERE ElementType = ? ORDER BY SeqNo LIMIT 1"));
    database->Run(read, {useCode}, QString::fromLatin1(kDefTable));
    // 0 stands for "no such element", and PostRow then leaves its default column alone.
    const int seqNo = read.next() ? read.value(0).toInt() : 0;
    read.finish();
    return seqNo;
}

// Updates one row with the given columns. An empty map is allowed: CMF is always set, so the
// statement stays valid, and AddDetailLine relies on this to have the default filled in. The map
// must not contain CMF itself, or the column would be set twice.
void PostingTemplate::PostRow(SlotTable table, qint64 line, const QMap<QString, QString>& values)
{
    QMap<QString, QString> posted = values;
    // Filled before every post, as the data module does: the first Month-13 element for
    // the header, the first Accrual element for a line.
    const QString defaulted = table == SlotTable::Header ? QStringLiteral("M13Flag") : QStringLiteral("Accrual");
    // A value being posted takes precedence over the stored one. Clearing Accrual thus counts as
    // empty, and the first Accrual element is put in its place if there is one. The kind is not
    // consulted, so M13Flag is filled for a ZZ header too, although that kind offers no slot for
    // it.
    const QString current = posted.contains(defaulted) ? posted.value(defaulted) : Row(table, line).value(defaulted);
    if (current.isEmpty()) {
        const int seqNo = FirstOfUse(table == SlotTable::Header ? QStringLiteral("M13Flag") : QStringLiteral("Accrual"));
        if (seqNo != 0)
            posted.insert(defaulted, QString::number(seqNo));
    }
    QStringList sets;
    QVariantList bound;
    for (auto it = posted.cbegin(); it != posted.cend(); ++it) {
        sets << TemplateQuoted(it.key()) + QStringLiteral(" = ?");
        // Nothing chosen is stored as NULL, which Row reads back as an empty string.
        bound << (it.value().isEmpty() ? QVariant() : QVariant(it.value()));
    }
    sets << QStringLiteral("CMF = ?");
    // The bound values must follow the order of the placeholders: the columns of the map, then
    // CMF, then the row id in the WHERE clause.
    bound << m_module.Company().kelbCode << (table == SlotTable::Header ? HeaderRow() : line);
    m_module.Database()->Execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
            .arg(TemplateQuoted(Table(table)), sets.join(QLatin1Char(',')), db::SqlDialect::RowId()),
        bound);
}

bool PostingTemplate::StoreSlot(const QString& column, qint64 line, const QString& seqNo)
{
    const SlotSpec* slot = m_config.Slot(column);
    if (!slot)
        throw ETemplateInput(QStringLiteral("The posting template has no slot %1.").arg(column));
    // An empty number clears the slot and needs no check against the elements.
    if (!seqNo.isEmpty()) {
        const QMap<QString, DefinitionElement> elements = ElementsBySeqNo();
        if (!elements.contains(seqNo))
            throw ETemplateInput(QStringLiteral("Template element %1 does not exist.").arg(seqNo));
        if (!Offers(*slot, elements.value(seqNo)))
            throw ETemplateInput(QStringLiteral("%1 cannot be chosen for %2.")
                                     .arg(elements.value(seqNo).displayDescription, slot->label));
    }
    const QMap<QString, QString> stored = Row(slot->table, line);
    if (stored.isEmpty())
        throw ETemplateInput(QStringLiteral("The template line no longer exists."));
    // Starts from the whole stored row, so that the rules below see the new choice together with
    // what the line already holds.
    QMap<QString, QString> values = stored;
    values.insert(column, seqNo);
    // A qualifier has no meaning without its field, so clearing the field takes the qualifier and
    // its value along.
    if (column == QLatin1String("QualifierField1") && seqNo.isEmpty()) {
        values.insert(QStringLiteral("QualifierNot1"), QString());
        values.insert(QStringLiteral("QualifierValue1"), QString());
    }
    if (const int k = AdditionalAmountOf(column); k != 0) {
        const QString n = QString::number(k);
        // Clearing Sign3 drops Amount3 and QualifierField3 here, and the test after it then finds
        // the field empty and drops QualifierNot3 and QualifierValue3. The two tests must stay in
        // this order for the clearing to run through. It also means that Amount3 chosen while
        // Sign3 is empty is dropped again, so the sign has to be stored first.
        if (values.value(QStringLiteral("Sign") + n).isEmpty() || values.value(QStringLiteral("Amount") + n).isEmpty()) {
            values.insert(QStringLiteral("Amount") + n, QString());
            values.insert(QStringLiteral("QualifierField") + n, QString());
        }
        if (values.value(QStringLiteral("QualifierField") + n).isEmpty()) {
            values.insert(QStringLiteral("QualifierNot") + n, QString());
            values.insert(QStringLiteral("QualifierValue") + n, QString());
        }
    }
    // Only columns that differ are posted. When none does, nothing is written and the table is not
    // marked as changed.
    QMap<QString, QString> changes;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (stored.value(it.key()) != it.value())
            changes.insert(it.key(), it.value());
    if (changes.isEmpty())
        return false;
    auto database = m_module.Database();
    // The reads that PostRow makes for its default and the update itself belong to one
    // transaction. The change mark is set after the commit, so a failed post does not lead to a
    // new version.
    db::Transaction job(*database);
    PostRow(slot->table, line, changes);
    job.Commit();
    (slot->table == SlotTable::Header ? m_headerChanged : m_detailChanged) = true;
    // Tells about the requested column alone. If the same number is stored again and only
    // dependent slots were cleared, the row is posted and the result is still false.
    return stored.value(column) != seqNo;
}

bool PostingTemplate::StoreAmounts(qint64 line, const QStringList& seqNos)
{
    const QMap<QString, DefinitionElement> elements = ElementsBySeqNo();
    // The numbers are all checked before anything is written, so one bad entry refuses the whole
    // list.
    for (const QString& seqNo : seqNos) {
        bool number = false;
        seqNo.toInt(&number);
        if (!number)
            throw ETemplateInput(QStringLiteral("Amount %1 is not a number.").arg(seqNo));
        if (!elements.contains(seqNo))
            throw ETemplateInput(QStringLiteral("Template element %1 does not exist.").arg(seqNo));
        if (elements.value(seqNo).elementType != QLatin1String(kUseAmount))
            throw ETemplateInput(
                QStringLiteral("%1 cannot be chosen for Amount.").arg(elements.value(seqNo).displayDescription));
    }
    // The numbers 4 and 17 become "4|17", a single 4 stays "4", and an empty list becomes an empty
    // text that PostRow stores as NULL. Description and IsDefinitionUsed read this same form.
    const QString list = seqNos.join(QLatin1Char('|'));
    CheckFitsColumn(Table(SlotTable::Detail), QString::fromLatin1(kAmountList), QStringLiteral("The list of amounts"),
                    list);
    const QMap<QString, QString> stored = Row(SlotTable::Detail, line);
    if (stored.isEmpty())
        throw ETemplateInput(QStringLiteral("The template line no longer exists."));
    // The line is posted and marked even if the list is the same as before. The result alone says
    // whether it differed.
    PostRow(SlotTable::Detail, line, {{QString::fromLatin1(kAmountList), list}});
    m_detailChanged = true;
    return stored.value(QString::fromLatin1(kAmountList)) != list;
}

TemplateSlotState PostingTemplate::State(qint64 line) const
{
    TemplateSlotState state;
    const QMap<QString, QString> header = Row(SlotTable::Header, 0);
    const QMap<QString, QString> detail = Row(SlotTable::Detail, line);
    // Picks the row by the table of the slot. Both rows were read once above, so the rules below
    // work on one set of values without further queries for them.
    const auto value = [&](const QString& column) {
        const SlotSpec* slot = m_config.Slot(column);
        return (slot && slot->table == SlotTable::Header ? header : detail).value(column);
    };
    const bool cashJournal = m_config.cashJournalSlots && m_module.IsCashJournal();
    QMap<QString, bool> enabled;
    // Each slot starts out enabled, and the rules that follow overwrite single entries.
    for (const SlotSpec& slot : m_config.slotSpecs)
        enabled.insert(slot.column, true);
    enabled.insert(QStringLiteral("QualifierNot1"), !value(QStringLiteral("QualifierField1")).isEmpty());
    enabled.insert(QStringLiteral("QualifierValue1"), !value(QStringLiteral("QualifierField1")).isEmpty());
    for (int k = 2; k <= 5; ++k) {
        const QString n = QString::number(k);
        // Each step of the chain opens the next. With Sign2 and Amount2 chosen but QualifierField2
        // empty, Amount2 and QualifierField2 are enabled while QualifierNot2 and QualifierValue2
        // are not.
        const bool amount = !value(QStringLiteral("Sign") + n).isEmpty();
        const bool field = amount && !value(QStringLiteral("Amount") + n).isEmpty();
        const bool qualifier = field && !value(QStringLiteral("QualifierField") + n).isEmpty();
        enabled.insert(QStringLiteral("Amount") + n, amount);
        enabled.insert(QStringLiteral("QualifierField") + n, field);
        enabled.insert(QStringLiteral("QualifierNot") + n, qualifier);
        enabled.insert(QStringLiteral("QualifierValue") + n, qualifier);
    }
    // The test of the flag is needed because JournalNo exists in both kinds. Without it the
    // required journal number of the QJV kind would be disabled and no longer reported as missing.
    if (m_config.cashJournalSlots)
        for (const QString& column : kCashJournalColumns)
            enabled.insert(column, cashJournal);
    if (m_config.interCompanySlot)
        enabled.insert(QStringLiteral("AllocID"), InterCompanyEnabled(line));

    QStringList required = m_config.requiredHeader + m_config.requiredDetail;
    // One of the three reference columns is enough. If none is chosen, all three become required
    // and are listed as missing together.
    state.referenceMissing = std::all_of(kReferenceColumns.cbegin(), kReferenceColumns.cend(),
                                         [&](const QString& column) { return value(column).isEmpty(); });
    if (state.referenceMissing)
        required << kReferenceColumns;
    // Ticked amounts need a sign. A line without any amount may leave Sign1 empty.
    if (!detail.value(QString::fromLatin1(kAmountList)).isEmpty())
        required << QStringLiteral("Sign1");
    for (int k = 1; k <= 5; ++k) {
        const QString n = QString::number(k);
        if (enabled.value(QStringLiteral("QualifierField") + n) && !value(QStringLiteral("QualifierField") + n).isEmpty())
            required << QStringLiteral("QualifierNot") + n << QStringLiteral("QualifierValue") + n;
        // The first amount is excluded because there the dependence runs the other way: Amount1
        // calls for Sign1, as set above.
        if (k > 1 && !value(QStringLiteral("Sign") + n).isEmpty())
            required << QStringLiteral("Amount") + n;
    }
    state.enabled << QString::fromLatin1(kAmountListControl);
    for (const SlotSpec& slot : m_config.slotSpecs) {
        // A disabled slot is skipped before the check for missing values, so a required column
        // that cannot be edited never holds up the user.
        if (!enabled.value(slot.column))
            continue;
        state.enabled << slot.Control();
        if (required.contains(slot.column) && value(slot.column).isEmpty())
            state.missing << slot.Control();
    }
    return state;
}

QString PostingTemplate::MissingSlot(qint64 line) const
{
    const QStringList missing = State(line).missing;
    return missing.isEmpty() ? QString() : missing.first();
}

qint64 PostingTemplate::AddDetailLine(qint64 currentLine)
{
    // Checks the header as well as the current line, since State covers both.
    if (!MissingSlot(currentLine).isEmpty())
        throw ETemplateInput(QStringLiteral("All required fields must be entered."));
    auto database = m_module.Database();
    db::Transaction job(*database);
    database->Execute(QStringLiteral("INSERT INTO \"AIPostTmpltDtl\" (CMF) VALUES (?)"), {m_module.Company().kelbCode});
    // The highest row id is taken as that of the line just inserted. The query stays in the same
    // transaction as the insert, before the commit.
    QSqlQuery& read = database->Prepare(QStringLiteral("SELECT max(%1) FROM \"AIPostTmpltDtl\"").arg(db::SqlDialect::RowId()));
    database->Run(read, {}, Table(SlotTable::Detail));
    const qint64 line = read.next() ? read.value(0).toLongLong() : 0;
    read.finish();
    // No columns are passed. The call is made for the default Accrual element, which the new line
    // receives before it is committed.
    PostRow(SlotTable::Detail, line, {});
    job.Commit();
    m_detailChanged = true;
    return line;
}

void PostingTemplate::DeleteDetailLine(qint64 line)
{
    m_module.Database()->Execute(
        QStringLiteral("DELETE FROM \"AIPostTmpltDtl\" WHERE %1 = ?").arg(db::SqlDialect::RowId()), {line});
    // The stamp also covers earlier unsaved marks of the detail table, so the mark is cleared and
    // StampChanged does not stamp it a second time.
    m_module.StampVersion(Table(SlotTable::Detail));
    m_detailChanged = false;
}

void PostingTemplate::StampChanged()
{
    if (m_headerChanged)
        m_module.StampVersion(Table(SlotTable::Header));
    if (m_detailChanged)
        m_module.StampVersion(Table(SlotTable::Detail));
    // The marks are cleared after both stamps, so if one of them throws, both marks remain and the
    // next call tries again.
    m_headerChanged = false;
    m_detailChanged = false;
}

int PostingTemplate::InterCompanyYesSeqNo() const
{
    auto database = m_module.Database();
    QSqlQuery& read = database->Prepare(QStringLiteral(
        "SELECT SeqNo FROM \"AIPostTmpltDef\" WHERE ElementType = 'M13Flag' AND DisplayDescription = 'Yes' "
        "ORDER BY SeqNo LIMIT 1"));
    database->Run(read, {}, QString::fromLatin1(kDefTable));
    const int seqNo = read.next() ? read.value(0).toInt() : 0;
    read.finish();
    return seqNo;
}

bool PostingTemplate::InterCompanyEnabled(qint64 line) const
{
    const int yes = InterCompanyYesSeqNo();
    // Without a "Yes" element no line can be marked, so there is nothing to restrict.
    if (yes == 0)
        return true;
    auto database = m_module.Database();
    QSqlQuery& read = database->Prepare(
        QStringLiteral("SELECT %1 FROM \"AIPostTmpltDtl\" WHERE AllocID = ?").arg(db::SqlDialect::RowId()));
    database->Run(read, {yes}, Table(SlotTable::Detail));
    QList<qint64> marked;
    while (read.next())
        marked << read.value(0).toLongLong();
    read.finish();
    return marked.isEmpty() || marked.contains(line);
}

QString PostingTemplate::Description(const QString& value) const
{
    const QMap<QString, DefinitionElement> elements = ElementsBySeqNo();
    // A single number is looked up directly, and an unknown or empty one gives an empty text.
    if (!value.contains(QLatin1Char('|')))
        return elements.value(value).displayDescription;
    QStringList descriptions;
    for (const QString& field : value.split(QLatin1Char('|'))) {
        // Reading stops at the first empty field, so "4||17" shows only element 4. Numbers without
        // a description are skipped and leave no stray comma.
        if (field.isEmpty())
            break;
        const QString description = elements.value(field).displayDescription;
        if (!description.isEmpty())
            descriptions << description;
    }
    return descriptions.join(QStringLiteral(", "));
}

QList<QStringList> PostingTemplate::GridRows() const
{
    QList<QStringList> rows;
    // The rows come in the order of DetailLines, so a row's index in the grid also finds its line
    // id there.
    for (const qint64 line : DetailLines()) {
        const QMap<QString, QString> detail = Row(SlotTable::Detail, line);
        QStringList texts;
        for (const GridColumn& column : m_config.grid)
            texts << Description(detail.value(column.column));
        rows << texts;
    }
    return rows;
}

} // namespace accounting::templates
