/*
 * Keeps accounting tables in memory as raw bytes, copied in from one file and out to another, and
 * builds the request files of a posting. A posting pulls its entries from the source set
 * beforehand, forms all contents in memory and only then writes them. The int results are 0 on
 * success, and each failure sets the error text.
 */
#include "AccountingHost.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace wirrel {

namespace {

// The code is matched without regard to letter case, the company exactly: "01" with "gl" and "01"
// with "GL" both give "01|GL".
QString Key(const QString& company, const QString& code)
{
    return company + QLatin1Char('|') + code.toUpper();
}

// QSaveFile replaces the target only on commit, so a failed open or write leaves an existing file
// as it was.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Quotes are escaped too, which matters because most results go into double-quoted attributes.
QByteArray Escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

int AccountingHost::SendTable(const QString& company, const QString& code, const QString& filePath, QString& errorText)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = QStringLiteral("Unable to read ") + filePath;
        return 1;
    }
    // Replaces a table already kept under the same key; a file that cannot be opened returns above
    // and leaves the old one.
    m_tables.insert(Key(company, code), file.readAll());
    return 0;
}

int AccountingHost::GetTable(const QString& company, const QString& code, const QString& filePath, QString& errorText)
{
    const auto it = m_tables.constFind(Key(company, code));
    if (it == m_tables.constEnd()) {
        errorText = QStringLiteral("No %1 table is kept for %2.").arg(code, company);
        return 1;
    }
    if (!WriteFile(filePath, *it)) {
        errorText = QStringLiteral("Unable to write ") + filePath;
        return 1;
    }
    return 0;
}

bool AccountingHost::HasTable(const QString& company, const QString& code) const
{
    return m_tables.contains(Key(company, code));
}

int AccountingHost::GeneratePosting(const QString& company, const QString& yyyymmdd, const QString& kind,
                                    const QStringList& files, QString& errorText)
{
    // An empty std::function throws when called, so without a source the list is simply empty and
    // the call ends with 1.
    const QList<PostingEntry> entries = m_source ? m_source(company, yyyymmdd) : QList<PostingEntry>();
    if (entries.isEmpty()) {
        errorText = QStringLiteral("No completed registrations for %1.").arg(yyyymmdd);
        return 1;
    }
    // All six paths are required for either kind, even though one kind leaves some slots empty.
    if (files.size() < 6) {
        errorText = QStringLiteral("Request files missing.");
        return 2;
    }
    qint64 total = 0;
    for (const PostingEntry& entry : entries)
        total += entry.amountCents;
    const QByteArray date = yyyymmdd.toLatin1();
    QByteArray lines;
    for (const PostingEntry& entry : entries)
        lines += "<Line Account=\"" + Escaped(entry.account) + "\" Control=\"" + Escaped(entry.control)
                 + "\" Amount=\"" + QByteArray::number(entry.amountCents) + "\"/>\n";
    // The index of a slot is the index of its path in files. A slot left empty means that no file
    // is written there.
    QList<QByteArray> contents(6);
    if (kind == QLatin1String("QJV")) {
        contents[0] = "<?xml version=\"1.0\"?>\n<ValidUser Company=\"" + Escaped(company) + "\"/>\n";
        contents[1] = "<?xml version=\"1.0\"?>\n<StartWIP Company=\"" + Escaped(company) + "\" Date=\"" + date + "\"/>\n";
        contents[2] = "<?xml version=\"1.0\"?>\n<TransWIP TransID=\"sTransIDs\">\n" + lines + "</TransWIP>\n";
        contents[4] = "<?xml version=\"1.0\"?>\n<PostWIP TransID=\"sTransIDs\" Action=\"Remove\"/>\n";
        contents[5] = "<?xml version=\"1.0\"?>\n<ErrorWIP TransID=\"sTransIDs\"/>\n";
    } else {
        // The total appears once negative and once positive, in cents: entries of 1250 and 800
        // give CreditAmt=-2050 and DebitAmt=2050.
        contents[1] = "<?xml version=\"1.0\"?>\n<JournalVoucher Date=\"sTimeStampDates\" Time=\"sTimeStampTimes\">\n"
                      "<Echo>StoreNo=" + Escaped(company) + " DMSRecKey=JV" + date + " CreditAmt=-"
                      + QByteArray::number(total) + " DebitAmt=" + QByteArray::number(total) + "</Echo>\n" + lines
                      + "</JournalVoucher>\n";
    }
    contents[3] = "KELBDOC " + date + "\n";
    // Files are written in slot order and the first failure stops the loop; those written before
    // it stay on disk.
    for (int i = 0; i < 6; ++i) {
        if (contents[i].isEmpty())
            continue;
        if (!WriteFile(files.at(i), contents[i])) {
            errorText = QStringLiteral("Unable to write ") + files.at(i);
            return 1;
        }
    }
    return 0;
}

} // namespace wirrel
