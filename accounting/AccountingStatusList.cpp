/*
 * Turns the rows of the status table into what the list, the report and the clerk's questions
 * need. The report reads through one query helper that takes a condition, its bound values and a
 * sort order, while the grid model pages over the same columns itself. Both fill a PostStatusRow
 * by position, so the column order of the SELECT, of the grid's field list and of the struct must
 * stay the same. A company without the table yields no rows instead of an SQL error. The question
 * texts and the money helpers depend on their arguments alone.
 */
#include "AccountingStatusList.h"

#include "AccountingLayouts.h"
#include "db/Transaction.h"

#include <QSqlQuery>

namespace accounting {

namespace {

// mm/dd/yyyy as sortable yyyymmdd in SQL.
QString SortableDate(const QString& column)
{
    // As text, mm/dd/yyyy sorts by month before year; rearranged, 03/07/2024 becomes 20240307 and
    // text order is date order.
    return QStringLiteral("substr(%1, 7, 4) || substr(%1, 1, 2) || substr(%1, 4, 2)").arg(column);
}

} // namespace

QList<PostStatusRow> AccountingStatusList::Read(const QString& condition, const QVariantList& values,
                                                const QString& order) const
{
    QList<PostStatusRow> rows;
    if (!m_module.TableExists(QString::fromLatin1(kStatusTable)))
        return rows;
    auto database = m_module.Database();
    // The condition and the order are pasted into the SQL text, so they must be built by code;
    // outside values belong in the bound list behind the ? placeholders.
    QSqlQuery& read = database->Prepare(
        QStringLiteral("SELECT VoucherSeqDate, SourceCo, Reference, VoucherDate, DebitAmount, TransactionDate, "
                       "Status, ErrorMessage FROM \"AIPostStatus\"%1 ORDER BY %2")
            .arg(condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition, order));
    database->Run(read, values, QString::fromLatin1(kStatusTable));
    while (read.next())
        rows << PostStatusRow{read.value(0).toString(), read.value(1).toString(), read.value(2).toString(),
                              read.value(3).toString(), read.value(4).toString(), read.value(5).toString(),
                              read.value(6).toString(), read.value(7).toString()};
    read.finish();
    return rows;
}

void AccountingStatusList::DeleteRows(const QStringList& voucherSeqDates)
{
    if (voucherSeqDates.isEmpty() || !m_module.TableExists(QString::fromLatin1(kStatusTable)))
        return;
    auto database = m_module.Database();
    // The chosen rows go in one transaction, committed only after the last delete has run.
    db::Transaction job(*database);
    for (const QString& key : voucherSeqDates)
        database->Execute(QStringLiteral("DELETE FROM \"AIPostStatus\" WHERE VoucherSeqDate = ?"), {key});
    job.Commit();
}

QList<PostStatusRow> AccountingStatusList::ReportRows(const QStringList& voucherDates) const
{
    if (voucherDates.isEmpty())
        return {};
    QVariantList values;
    for (const QString& date : voucherDates)
        values << date;
    // One ? is written per date, so three dates give IN (?,?,?), which keeps the placeholders
    // equal in number to the bound values.
    return Read(QStringLiteral("VoucherDate IN (%1)").arg(QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                values, SortableDate(QStringLiteral("VoucherDate")) + QStringLiteral(", ")
                            + SortableDate(QStringLiteral("TransactionDate")));
}

QString AccountingStatusList::PostingOption() const
{
    if (m_module.GetInterfaceKind() != QLatin1String(kKindQjv))
        return QString();
    return m_module.SettingsValue(QStringLiteral("PostingOption"));
}

QString AccountingStatusList::CreateQuestion(const QString& postingOption, const QString& mdyDate)
{
    if (postingOption == QLatin1String("V"))
        return QStringLiteral("Are you sure you want to VALIDATE \ra posting entry for %1 ?").arg(mdyDate);
    return QStringLiteral("Are you sure you want to CREATE \ra posting entry for %1 ?").arg(mdyDate);
}

QString AccountingStatusList::TransmitQuestion(const QString& postingOption, const PostStatusRow& row)
{
    // Option V asks the validating question even for a row that has a reference; an empty
    // reference also falls through, since there is nothing to name.
    if (postingOption != QLatin1String("V") && !row.reference.isEmpty())
        return QStringLiteral("Are you sure you want to POST\rReference %1 to the DMS ?").arg(row.reference);
    return CreateQuestion(postingOption, row.voucherDate);
}

QString AccountingStatusList::DeleteQuestion(const QString& reference)
{
    return QStringLiteral("Are you sure you want to DELETE\rReference %1 from this work station ?").arg(reference);
}

QString AccountingStatusList::DeleteSelectedQuestion(int count)
{
    return QStringLiteral("Are you sure you want to DELETE the %1\rSelected transactions from this work station ?")
        .arg(count);
}

QString AccountingStatusList::ShownErrorMessage(const QString& message)
{
    return message.left(500);
}

qint64 AccountingStatusList::AmountCents(const QString& amount)
{
    if (!amount.contains(QLatin1Char('.')))
        return 0;
    // Dropping the point gives cents without floating-point rounding: 1234.50 becomes 123450. The
    // amount is expected to carry two decimals; text that is still no whole number counts as 0.
    QString digits = amount;
    digits.remove(QLatin1Char('.'));
    return digits.trimmed().toLongLong();
}

QString AccountingStatusList::CentsText(qint64 cents)
{
    // The sign is set aside first because integer division would lose it on small amounts: -5
    // splits into 0 and 5 and reads -0.05, -1205 reads -12.05.
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return sign + QString::number(magnitude / 100) + QLatin1Char('.')
           + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// --- the list's grid --------------------------------------------------------------------

namespace {

// StatusColumns and Row pick fields by their position here, and position 0 is the sort key, so a
// field moved in this list must be moved there too.
const QStringList kRowFields = {QStringLiteral("VoucherSeqDate"), QStringLiteral("SourceCo"),
                                QStringLiteral("Reference"),      QStringLiteral("VoucherDate"),
                                QStringLiteral("DebitAmount"),    QStringLiteral("TransactionDate"),
                                QStringLiteral("Status"),         QStringLiteral("ErrorMessage")};

std::vector<db::PagedListModel::Column> StatusColumns(const QString& kind)
{
    return {{kind == QLatin1String(kKindZz) ? QStringLiteral("Store No") : QStringLiteral("Company"), kRowFields.at(1)},
            {QStringLiteral("Reference"), kRowFields.at(2)},
            {QStringLiteral("Accounting Date"), kRowFields.at(3)},
            {QStringLiteral("Debit Amount"), kRowFields.at(4)},
            {QStringLiteral("Transaction Date"), kRowFields.at(5)},
            {QStringLiteral("Status"), kRowFields.at(6)},
            {QStringLiteral("Error Message"), kRowFields.at(7),
             [](const QVariant& value, int) { return AccountingStatusList::ShownErrorMessage(value.toString()); }}};
}

} // namespace

PostStatusModel::PostStatusModel(std::shared_ptr<db::Database> database, const QString& kind, QObject* parent)
    : db::PagedListModel(std::move(database), QString::fromLatin1(kStatusTable), StatusColumns(kind), kRowFields, parent)
{
}

void PostStatusModel::Reload(const TdmdAI& module)
{
    if (!module.TableExists(QString::fromLatin1(kStatusTable))) {
        Clear();
        return;
    }
    // No condition means the whole table; the key is yyyymmdd, so sorting it as text gives date
    // order.
    Rebuild(QString(), {}, kRowFields.at(0));
}

PostStatusRow PostStatusModel::Row(int row) const
{
    QStringList values;
    for (const QString& field : kRowFields)
        values << Value(row, field).toString();
    return PostStatusRow{values.at(0), values.at(1), values.at(2), values.at(3),
                         values.at(4), values.at(5), values.at(6), values.at(7)};
}

} // namespace accounting
