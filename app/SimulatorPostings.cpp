/*
 * Makes a function that looks up one company's completed registrations of one day and turns each
 * into a posting with its fees summed in cents. A date that cannot be read or a missing table
 * gives an empty list instead of an error.
 */
#include "SimulatorPostings.h"

#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "records/RegtCodes.h"

#include <QDate>

namespace {

// The G/L account the host books registration fees to.
const QString kFeesAccount = QStringLiteral("4010");

qint64 Cents(const db::DataSet& row, const char* column)
{
    // Dividing by a hundredth of Scale leaves cents. If Scale were 10000, an amount of 12.50 would
    // be held as 125000, and 125000 / 100 gives 1250.
    return row.FieldByName(QString::fromLatin1(column))->AsCurrency().Scaled() / (Currency::Scale / 100);
}

} // namespace

wirrel::AccountingHost::PostingSource CompletedRegistrationsPostings(const QString& dataFolder)
{
    // The folder is captured by value, because the function is called after this one has returned.
    return [dataFolder](const QString& company, const QString& yyyymmdd) {
        QList<wirrel::PostingEntry> entries;
        const QDate day = QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd"));
        if (!day.isValid())
            return entries;
        const auto data = db::Database::ForFolder(dataFolder);
        // Both tables are tested first, since the query below joins them.
        if (!data->TableExists(QStringLiteral("MAREGT")) || !data->TableExists(QStringLiteral("MACOMPNY")))
            return entries;
        db::Query completed(data, QStringLiteral("SELECT r.Control, r.TitleFee, r.RegtFee, r.PltTransFee, r.SpecPlateFee "
                                                 "FROM MAREGT r JOIN MACOMPNY c ON c.CompanyId = r.CompanyId "
                                                 "WHERE c.KELBCode = ? AND r.Status = ? AND r.StatDate = ? "
                                                 "ORDER BY r.Control"));
        // Parameters count from 0 in the order of the question marks: company code, status, date.
        completed.SetParam(0, company);
        completed.SetParam(1, QString(RegtStatus::Complete));
        completed.SetParam(2, day);
        completed.Open();
        // Each of the four fees is turned into cents on its own before the sum is formed.
        for (; !completed.Eof(); completed.Next())
            entries << wirrel::PostingEntry{completed.FieldByName(QStringLiteral("Control"))->AsString().trimmed(),
                                            Cents(completed, "TitleFee") + Cents(completed, "RegtFee")
                                                + Cents(completed, "PltTransFee") + Cents(completed, "SpecPlateFee"),
                                            kFeesAccount};
        completed.Close();
        return entries;
    };
}
