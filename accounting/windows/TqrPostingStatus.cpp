/*
 * Lays out posting status rows as a printed table with a debit total. The constructor copies the
 * rows into a data set, adds a cents calculation and its sum, then fills the page header, detail
 * and summary bands. The column table places the headings, the fields and the total, so they stay
 * aligned when a column moves. Fields are found by name, so a name must be spelled alike in the
 * data set, the column table and the calculation.
 */
#include "TqrPostingStatus.h"

#include "session/Clock.h"

namespace {

// The last column ends exactly here: 390 + 150 = 540.
constexpr double kWidth = 540;
const QString kTitle = QStringLiteral("DEALER POSTING ACTIVITY REPORTING");
const QString kRule = QString(120, QLatin1Char('-'));

// The columns of a detail line: left edge, width, field, alignment.
struct Column {
    double x;
    double width;
    const char* field;
    int flags;
};
// The company (store) number column holds the ten characters of SourceCo.
constexpr Column kColumns[] = {
    {0, 62, "SourceCo", Qt::AlignLeft | Qt::AlignVCenter},
    {66, 80, "Reference", Qt::AlignLeft | Qt::AlignVCenter},
    {150, 70, "VoucherDate", Qt::AlignLeft | Qt::AlignVCenter},
    {225, 75, "TransactionDate", Qt::AlignLeft | Qt::AlignVCenter},
    {305, 70, "DebitAmount", Qt::AlignRight | Qt::AlignVCenter},
    {390, 150, "Status", Qt::AlignLeft | Qt::AlignVCenter},
};

} // namespace

TqrPostingStatus::TqrPostingStatus(const accounting::AiCompany& company, const QString& kind,
                                   const QList<accounting::PostStatusRow>& rows)
{
    using accounting::AccountingStatusList;
    SetReportTitle(kTitle);
    // The values added for each row below are matched to these names by position, so both lists
    // must change together.
    m_rows = std::make_unique<rpt::TRowsData>(QStringList{
        QStringLiteral("SourceCo"), QStringLiteral("Reference"), QStringLiteral("VoucherDate"),
        QStringLiteral("TransactionDate"), QStringLiteral("DebitAmount"), QStringLiteral("Status"),
        QStringLiteral("ErrorMessage")});
    for (const accounting::PostStatusRow& row : rows)
        m_rows->AddRow({row.sourceCo, row.reference, row.voucherDate, row.transactionDate, row.debitAmount, row.status,
                        AccountingStatusList::ShownErrorMessage(row.errorMessage)});
    // The report gets a bare pointer while m_rows keeps ownership, so the rows live as long as the
    // report object.
    SetData(m_rows.get());
    // The total counts each printed row's debit amount in cents.
    AddCalcField(QStringLiteral("DebitCents"), [](const rpt::TReportContext& context) {
        // Whole cents keep binary fractions out of the sum: 12.50 and 7.05 count as 1250 and 705,
        // and the total 1955 prints as 19.55.
        return QVariant(AccountingStatusList::AmountCents(context.Text(QStringLiteral("DebitAmount"))));
    });
    AddSum(QStringLiteral("DebitTotal"), QStringLiteral("DebitCents"));

    // The clock is read once, so the date and the time belong to the same moment even around
    // midnight.
    const QDateTime now = Clock::Now();
    rpt::TReportBand& header = Band(rpt::BandKind::PageHeader, 112);
    header.AddLabel({0, 0, 60, 14}, QStringLiteral("RUN DATE:"));
    header.AddLabel({60, 0, 80, 14}, now.date().toString(QStringLiteral("MM/dd/yyyy")));
    header.AddLabel({0, 14, 60, 14}, QStringLiteral("RUN TIME:"));
    header.AddLabel({60, 14, 80, 14}, now.time().toString(QStringLiteral("hh:mm AP")));
    header.AddLabel({0, 28, 60, 14}, QStringLiteral("DEALER:"));
    header.AddLabel({60, 28, 80, 14}, company.kelbCode);
    header.AddLabel({140, 0, 260, 14}, company.name1, Qt::AlignHCenter | Qt::AlignVCenter);
    header.AddLabel({140, 14, 260, 14}, kTitle, Qt::AlignHCenter | Qt::AlignVCenter);
    header.AddPageNumber({440, 0, 100, 14}, QStringLiteral("Page: %1"));
    header.AddLabel({0, 46, kWidth, 12}, kRule);
    const QString company1 = kind == QLatin1String(accounting::kKindZz) ? QStringLiteral("SO#") : QStringLiteral("CO#");
    const QStringList first = {QString(), QStringLiteral("REFERENCE"), QStringLiteral("ACCOUNTING"),
                               QStringLiteral("TRANSACTION"), QStringLiteral("DEBIT"), QStringLiteral("TRANSACTION STATUS")};
    const QStringList second = {company1, QStringLiteral("NUMBER"), QStringLiteral("DATE"), QStringLiteral("DATE"),
                                QStringLiteral("AMOUNT"), QStringLiteral("MESSAGES")};
    // Both heading lists need an entry for each column, as they are read by the column's index.
    // The company column has no upper heading, so its first entry is empty and skipped.
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const Column& column = kColumns[i];
        if (!first.at(i).isEmpty())
            header.AddLabel({column.x, 60, column.width, 14}, first.at(i), column.flags);
        header.AddLabel({column.x, 74, column.width, 14}, second.at(i), column.flags);
    }
    header.AddLabel({0, 90, kWidth, 12}, kRule);

    rpt::TReportBand& detail = Band(rpt::BandKind::Detail, 30);
    for (const Column& column : kColumns)
        detail.AddField({column.x, 0, column.width, 14}, QString::fromLatin1(column.field), column.flags);
    // The message goes on a second line under the status, 14 lower, which is why the band is 30
    // high and not 14.
    detail.AddField({kColumns[5].x, 14, kColumns[5].width, 14}, QStringLiteral("ErrorMessage"));

    rpt::TReportBand& summary = Band(rpt::BandKind::Summary, 30);
    summary.AddLabel({kColumns[4].x, 0, kColumns[4].width, 14}, QStringLiteral("============"),
                     Qt::AlignRight | Qt::AlignVCenter);
    // The sum arrives as a variant read as a double, so it is rounded to whole cents before it is
    // turned into text.
    summary.AddAggregate({kColumns[4].x, 14, kColumns[4].width, 14}, QStringLiteral("DebitTotal")).format =
        [](const QVariant& cents) { return AccountingStatusList::CentsText(qRound64(cents.toDouble())); };
}
