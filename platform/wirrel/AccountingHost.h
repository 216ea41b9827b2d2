#pragma once
// The host's side of the accounting interface in the simulator: it keeps the accounting
// tables a company sends (by company and table code), gives them back on recovery, and
// writes the posting requests of an accounting date for the DMS kind asked for, from the
// completed registrations its posting source names for that company and date.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace wirrel {

// One completed registration of a date as the host posts it: its control number, the
// fee in cents and the G/L account it goes to.
struct PostingEntry {
    QString control;
    qint64 amountCents = 0;
    QString account;
};

class AccountingHost {
public:
    using PostingSource = std::function<QList<PostingEntry>(const QString& company, const QString& yyyymmdd)>;

    void SetPostingSource(PostingSource source) { m_source = std::move(source); }
    void Clear() { m_tables.clear(); }

    // 0 done; 1 with the error text otherwise.
    int SendTable(const QString& company, const QString& code, const QString& filePath, QString& errorText);
    int GetTable(const QString& company, const QString& code, const QString& filePath, QString& errorText);
    // The request files in the order of WirrelGeneratePosting: valid user, start, detail,
    // document, commit, error.
    int GeneratePosting(const QString& company, const QString& yyyymmdd, const QString& kind,
                        const QStringList& files, QString& errorText);
    bool HasTable(const QString& company, const QString& code) const;

private:
    QHash<QString, QByteArray> m_tables;
    PostingSource m_source;
};

} // namespace wirrel
