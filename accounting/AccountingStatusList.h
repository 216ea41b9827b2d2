#pragma once
// What the accounting list shows and does on the company's posting status table, without
// widgets: its rows (one per accounting date, in date order, read a page at a time by
// PostStatusModel), the deletion of rows from this station's table, the rows of the
// posting status report for chosen dates, the questions put to the clerk and the
// report's money arithmetic.

#include "TdmdAI.h"
#include "db/PagedListModel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace accounting {

struct PostStatusRow {
    QString voucherSeqDate; // the accounting date as yyyymmdd (the row's key)
    QString sourceCo;
    QString reference;
    QString voucherDate;    // mm/dd/yyyy
    QString debitAmount;
    QString transactionDate;
    QString status;
    QString errorMessage;
};

class AccountingStatusList {
public:
    explicit AccountingStatusList(TdmdAI& module) : m_module(module) {}

    // Deletes the rows of those accounting dates (yyyymmdd) from this station's table.
    void DeleteRows(const QStringList& voucherSeqDates);
    // The rows whose VoucherDate is one of the dates, by accounting date and then
    // transaction date.
    QList<PostStatusRow> ReportRows(const QStringList& voucherDates) const;
    // The company's posting option: the QJV settings' PostingOption, empty for any other kind.
    QString PostingOption() const;

    // The question before a posting of a new date or of a row without a reference.
    static QString CreateQuestion(const QString& postingOption, const QString& mdyDate);
    // The question before a row is transmitted.
    static QString TransmitQuestion(const QString& postingOption, const PostStatusRow& row);
    static QString DeleteQuestion(const QString& reference);
    static QString DeleteSelectedQuestion(int count);
    // The first 500 characters of an error message (what the list shows).
    static QString ShownErrorMessage(const QString& message);
    // An amount as the report adds it: the text without its "." read as cents; a text
    // without "." adds nothing.
    static qint64 AmountCents(const QString& amount);
    // Cents as dollars, ".", and the cents in two digits.
    static QString CentsText(qint64 cents);

private:
    QList<PostStatusRow> Read(const QString& condition, const QVariantList& values, const QString& order) const;

    TdmdAI& m_module;
};

// The accounting list's grid: the rows of a company's status table by accounting date,
// read a page at a time; the first column is titled "Store No" for a ZZ company
// (kind), else "Company".
class PostStatusModel : public db::PagedListModel {
public:
    PostStatusModel(std::shared_ptr<db::Database> database, const QString& kind, QObject* parent = nullptr);

    // Reads the rows afresh; none when the module's company has no status table.
    void Reload(const TdmdAI& module);
    // The row's values (an empty row outside the rows).
    PostStatusRow Row(int row) const;
    // The database the rows come from.
    const std::shared_ptr<db::Database>& Database() const { return SharedDatabase(); }
};

} // namespace accounting
