/*
 * Moves the accounting tables between this station and the host as text files, and has the host
 * library write the request files of a posting. Sending turns each table into text, hands the file
 * over and then marks the table's version as known to the host; recovering fetches a file and
 * replaces the table's rows with it. One table's failure does not stop the others, but it makes
 * the overall result false. Outcomes are gathered in the shared TransferReport, whose log lines
 * are written to disk by a separate call. Throughout, a host result above 0 is a failure.
 */
#include "AccountingTransfer.h"

#include "AccountingLayouts.h"
#include "TableText.h"
#include "Wirrel.h"
#include "db/DatabaseError.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"
#include "env/TLogFile.h"
#include "session/Clock.h"

#include <QFile>
#include <QSqlQuery>

namespace accounting {

namespace {

// Passed to each host call along with the text that receives its error message.
constexpr int kErrorTextSize = 255;

QString TransferQuoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Meant for failed results only: anything other than 1, 2 or 3 is worded as a host error, and that
// would include 0.
QString ResultWording(int result)
{
    if (result == 1)
        return QStringLiteral("Processing Error Encountered");
    if (result == 2 || result == 3)
        return QStringLiteral("Application Error Encountered");
    return QStringLiteral("Host Error Encountered");
}

// A file that cannot be opened reads as empty text, so the caller sees a missing copy and an empty
// one alike.
QString ReadTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

AccountingTransfer::AccountingTransfer(TdmdAI& module, TransferReport& report, bool silent)
    : m_module(module), m_report(report), m_silent(silent)
{
}

QList<TransferTable> AccountingTransfer::ListTables() const
{
    // Exactly one settings table comes first, chosen by the interface kind; any kind other than
    // QJV takes the ZZ table. The three template tables follow for both.
    QList<TransferTable> all;
    if (m_module.GetInterfaceKind() == QLatin1String(kKindQjv))
        all << TransferTable{QString::fromLatin1(kQjvTable), QStringLiteral("QJV"),
                             QStringLiteral("Accounting Interface Information"), QStringLiteral("QJVAcctgIntrfc")};
    else
        all << TransferTable{QString::fromLatin1(kZzTable), QStringLiteral("ZZ"),
                             QStringLiteral("Accounting Interface Information"), QStringLiteral("ZZAcctgIntrfc")};
    all << TransferTable{QString::fromLatin1(kDefTable), QStringLiteral("DEF"), QStringLiteral("Posting Template Definitions"),
                         QString::fromLatin1(kDefTable)}
        << TransferTable{QString::fromLatin1(kHdrTable), QStringLiteral("HDR"), QStringLiteral("Posting Template Header"),
                         QString::fromLatin1(kHdrTable)}
        << TransferTable{QString::fromLatin1(kDtlTable), QStringLiteral("DTL"), QStringLiteral("Posting Template Detail"),
                         QString::fromLatin1(kDtlTable)};
    // Tables the company does not have are dropped here, so the send and recover loops never query
    // a table that is absent.
    QList<TransferTable> existing;
    for (const TransferTable& entry : all)
        if (m_module.TableExists(entry.table))
            existing << entry;
    return existing;
}

QList<int> AccountingTransfer::ProtectedColumns(const QString& table) const
{
    // Positions count from 0 in layout order, the same order in which TableToText selects its
    // columns and LoadTableText reads them back. Writing and reading must use the same positions,
    // or the wrong values would be treated as passwords.
    QList<int> positions;
    const db::TableDef layout = LayoutOf(table);
    for (int i = 0; i < int(layout.Columns().size()); ++i)
        if (TdmdAI::IsPasswordColumn(layout.Columns()[size_t(i)].name))
            positions << i;
    return positions;
}

QString AccountingTransfer::TableToText(const QString& table) const
{
    const db::TableDef layout = LayoutOf(table);
    QStringList columns;
    for (const auto& column : layout.Columns())
        columns << TransferQuoted(column.name);
    auto database = m_module.Database();
    // Columns are named one by one in layout order because the text holds values by position.
    // Definitions go out by SeqNo, the other tables in row order.
    QSqlQuery& read = database->Prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                            .arg(columns.join(QLatin1Char(',')), TransferQuoted(table),
                                                 table == QLatin1String(kDefTable) ? QStringLiteral("SeqNo")
                                                                                  : db::SqlDialect::RowId()));
    database->Run(read, {}, table);
    std::vector<QVariantList> rows;
    while (read.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i) {
            QVariant value = read.value(i);
            // A boolean column is made a real bool whatever type the driver returned, so that it
            // is written as one; a null stays null instead of becoming false.
            if (layout.Columns()[size_t(i)].type == db::FieldType::Boolean && !value.isNull())
                value = QVariant(value.toBool());
            row << value;
        }
        rows.push_back(row);
    }
    read.finish();
    return RowsToText(rows, table == QLatin1String(kDtlTable), ProtectedColumns(table));
}

void AccountingTransfer::Fail(const QString& shortText, const QString& boxText, const QString& logText)
{
    // The panel and the log get their text in silent mode too; only the error box is held back.
    m_report.panel << shortText;
    m_report.errorLog << logText;
    if (!m_silent)
        m_report.errorBoxes << boxText;
}

bool AccountingTransfer::SendTables(bool sendAll)
{
    bool allSent = true;
    for (const TransferTable& entry : ListTables()) {
        auto database = m_module.Database();
        QSqlQuery& read = database->Prepare(QStringLiteral("SELECT Version, HostVersion FROM %1 ORDER BY %2 LIMIT 1")
                                                .arg(TransferQuoted(entry.table), db::SqlDialect::RowId()));
        database->Run(read, {}, entry.table);
        // Equal versions in the first row mean the host already has this table. A table without
        // rows does not count as unchanged, so it is sent even when sendAll is false.
        const bool unchanged = read.next() && read.value(0).toString() == read.value(1).toString();
        read.finish();
        if (!sendAll && unchanged)
            continue;
        // Trimming comes before TableToText reads the table, so the file carries the trimmed
        // values.
        if (entry.table == QLatin1String(kHdrTable))
            m_module.TrimHeaderFields();
        else if (entry.table == QLatin1String(kDtlTable))
            m_module.TrimDetailFields();
        m_report.action = QStringLiteral("Sending Posting Template:");
        m_report.panel << entry.description;
        const QString path = m_module.WSXMLPath() + QStringLiteral("AI_%1_Send.txt").arg(entry.code);
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(TableToText(entry.table).toUtf8()) < 0) {
            allSent = false;
            const QString failed = QStringLiteral("Failed to Send %1").arg(entry.description);
            Fail(failed, failed, failed + QStringLiteral(": ") + path);
            continue;
        }
        // Closing flushes the buffered text to disk before the host library is given the path.
        file.close();
        QString errorText;
        const int result = WirrelSendAcctTable(m_module.Company().kelbCode, entry.code, path, errorText, kErrorTextSize);
        // Copying Version into HostVersion after a good send is what lets the next run skip the
        // table until Version changes. After a failure HostVersion stays as it was, so a table
        // with differing versions is tried again next time.
        if (result <= 0) {
            m_report.panel << QStringLiteral("Successfully Sent ") + entry.description;
            database->Execute(QStringLiteral("UPDATE %1 SET HostVersion = Version WHERE %2")
                                  .arg(TransferQuoted(entry.table), db::SqlDialect::FirstRowCondition(TransferQuoted(entry.table))));
            continue;
        }
        allSent = false;
        const QString failed = QStringLiteral("Failed to Send %1").arg(entry.description);
        // With result 2 for the header table the message reads: Application Error Encountered, the
        // host's own text, a blank line, Failed to Send Posting Template Header.
        const QString message = ResultWording(result) + QLatin1Char('\r') + errorText + QStringLiteral("\r\r") + failed;
        Fail(failed, message, message);
    }
    return allSent;
}

// Replaces all rows of the table with those in the text. Throws EDatabaseError when the text has
// no rows, a row is short or an integer does not parse, and RecoverTables turns that into a failed
// recovery.
void AccountingTransfer::LoadTableText(const QString& table, const QString& text)
{
    const db::TableDef layout = LayoutOf(table);
    QStringList columns;
    for (const auto& column : layout.Columns())
        columns << column.name;
    // The detail table's last column (FileVersion) is not taken from the copy.
    if (table == QLatin1String(kDtlTable))
        columns.removeLast();
    // The text is parsed and checked for rows before the delete, so an empty copy leaves the
    // present rows untouched.
    const std::vector<QStringList> rows = TextToRows(text, ProtectedColumns(table));
    if (rows.empty())
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The host's copy holds no rows."));
    auto database = m_module.Database();
    db::Transaction job(*database);
    database->Execute(QStringLiteral("DELETE FROM %1").arg(TransferQuoted(table)));
    for (const QStringList& values : rows) {
        // Values are matched to columns by position, so a missing one would leave a column without
        // a value. Extra values are ignored, which lets a detail row still carry the FileVersion
        // value that was taken off the column list.
        if (values.size() < columns.size())
            throw EDatabaseError(EDatabaseError::DataSetError,
                                     QStringLiteral("A row of the host's copy of %1 is short.").arg(table));
        QStringList names;
        QVariantList bound;
        for (int i = 0; i < columns.size(); ++i) {
            // The index fits the layout even for the detail table, because the column left out
            // there is the last one.
            const auto type = layout.Columns()[size_t(i)].type;
            const QString& value = values.at(i);
            names << TransferQuoted(columns.at(i));
            // Empty text becomes NULL for every column type, so an empty string in the copy does
            // not come back as an empty string.
            if (value.isEmpty()) {
                bound << QVariant();
            } else if (type == db::FieldType::Integer) {
                bool ok = false;
                const qint64 number = value.toLongLong(&ok);
                if (!ok)
                    throw EDatabaseError(EDatabaseError::DataSetError,
                                             QStringLiteral("'%1' is not a valid integer value.").arg(value));
                bound << number;
            } else if (type == db::FieldType::Boolean) {
                // True in any letter case is true; any other non-empty text is false.
                bound << (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
            } else {
                bound << value;
            }
        }
        database->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(TransferQuoted(table), names.join(QLatin1Char(',')),
                                   QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                          bound);
    }
    // Reached only when every row has been inserted, since a bad row throws before this point.
    job.Commit();
}

bool AccountingTransfer::RecoverTables()
{
    bool allRecovered = true;
    for (const TransferTable& entry : ListTables()) {
        m_report.action = QStringLiteral("Recovering Posting Template:");
        m_report.panel << entry.description;
        const QString path = m_module.WSXMLPath() + QStringLiteral("AI_%1_Recover.txt").arg(entry.code);
        // An old file is removed first, so that a copy left by an earlier run cannot be loaded as
        // the new one.
        QFile::remove(path);
        QString errorText;
        const int result = WirrelGetAcctTable(m_module.Company().kelbCode, entry.code, path, errorText, kErrorTextSize);
        const QString failed = QStringLiteral("Failed Recovery of %1").arg(entry.description);
        const QString logText = QStringLiteral("Unable to RECOVER posting template %1 from the KELB Host for Company %2")
                                    .arg(entry.messageName, m_module.Company().name1);
        // The table is left as it is when the host reports a failure, and the loop goes on with
        // the next one.
        if (result > 0) {
            allRecovered = false;
            Fail(failed,
                 ResultWording(result) + QLatin1Char('\r') + errorText + QStringLiteral("\r\r")
                     + QStringLiteral("Unable to RECOVER posting template %1 from the KELB Host system").arg(entry.messageName),
                 logText);
            continue;
        }
        // Only the first line of the file is used, trimmed at both ends; anything after the first
        // line feed is dropped. A missing or blank file ends as empty text and is thrown as a
        // failure below.
        const QString text = ReadTextFile(path).section(QLatin1Char('\n'), 0, 0).trimmed();
        try {
            if (text.isEmpty())
                throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("No copy came."));
            LoadTableText(entry.table, text);
            // Stamping and trimming must follow the load, because the load deletes and rewrites
            // every row they work on.
            m_module.StampIfNoFileVersion(entry.table);
            if (entry.table == QLatin1String(kHdrTable))
                m_module.TrimHeaderFields();
            else if (entry.table == QLatin1String(kDtlTable))
                m_module.TrimDetailFields();
            m_report.panel << QStringLiteral("Successful Recovery of ") + entry.description;
        } catch (const EDatabaseError&) {
            allRecovered = false;
            m_report.panel << failed;
            m_report.errorLog << logText;
        }
    }
    return allRecovered;
}

void WriteAccountingErrorLog(const TransferReport& report, const QString& logsFolder)
{
    // Without errors no log file is opened. The name carries the day, so 7 March 2024 gives
    // AI240307.LOG.
    if (report.errorLog.isEmpty())
        return;
    TLogFile log;
    log.SetLogFileRoot(logsFolder);
    log.SetLogFileName(QStringLiteral("AI") + Clock::Today().toString(QStringLiteral("yyMMdd")) + QStringLiteral(".LOG"));
    log.Open();
    for (const QString& line : report.errorLog)
        log.Log(line, 2);
    log.Close();
}

QStringList AccountingTransfer::ExchangeFileNames()
{
    // Holds both the requests and the replies. The request names must match the paths
    // GeneratePosting passes to the host library, since this list decides what is cleared before a
    // new job.
    return {QStringLiteral("AI_VALID_USER_Request.xml"), QStringLiteral("AI_PST_START_Request.xml"),
            QStringLiteral("AI_PST_DETAIL_Request.xml"), QStringLiteral("AI_PST_COMMIT_Request.xml"),
            QStringLiteral("AI_PST_ERROR_Request.xml"),  QStringLiteral("AI_PST_KELBDOC_Request.txt"),
            QStringLiteral("AI_VALID_USER_Reply.xml"),   QStringLiteral("AI_PST_START_Reply.xml"),
            QStringLiteral("AI_PST_DETAIL_Reply.xml"),   QStringLiteral("AI_PST_COMMIT_Reply.xml"),
            QStringLiteral("AI_PST_ERROR_Reply.xml"),    QStringLiteral("AI_PST_KELBDOC_Reply.txt")};
}

int AccountingTransfer::GeneratePosting(const QString& mdyDate, QString& errorText)
{
    // An empty date returns 0 before any file is removed, so an earlier job's files stay in place.
    if (mdyDate.isEmpty())
        return 0;
    const QString folder = m_module.WSXMLPath();
    // Requests and replies of the previous job are cleared first, so that none of them can be
    // mistaken for part of this one.
    for (const QString& name : ExchangeFileNames())
        QFile::remove(folder + name);
    m_report.action = QStringLiteral("Accounting Interface:");
    m_report.panel << QStringLiteral("Generating posting request for %1").arg(mdyDate);
    // The host gets the date as year, month, day, and QJV or ZZ as the kind. The paths go by
    // position: the KELBDOC file stands before the commit file here, unlike in ExchangeFileNames.
    const int result = WirrelGeneratePosting(
        m_module.Company().kelbCode, TdmdAI::MdyToYmd(mdyDate),
        m_module.GetInterfaceKind() == QLatin1String(kKindQjv) ? QStringLiteral("QJV") : QStringLiteral("ZZ"),
        folder + QStringLiteral("AI_VALID_USER_Request.xml"), folder + QStringLiteral("AI_PST_START_Request.xml"),
        folder + QStringLiteral("AI_PST_DETAIL_Request.xml"), folder + QStringLiteral("AI_PST_KELBDOC_Request.txt"),
        folder + QStringLiteral("AI_PST_COMMIT_Request.xml"), folder + QStringLiteral("AI_PST_ERROR_Request.xml"),
        errorText, kErrorTextSize);
    if (result > 0) {
        const QString shortText =
            QStringLiteral("Unable to generate posting transaction for Company %1").arg(m_module.Company().name1);
        QString message = shortText;
        // Only results 1 and 2 get a heading from ResultWording; for any higher result the host's
        // own text leads the message.
        if (result == 1 || result == 2)
            message = ResultWording(result) + QLatin1Char('\r') + errorText + QStringLiteral("\r\r") + shortText;
        else
            message = errorText + QStringLiteral("\r\r") + shortText;
        m_report.errorLog << errorText + shortText;
        // Unlike Fail, silent mode holds back the panel line as well as the box, so the log and
        // the returned result are what tell of the failure.
        if (!m_silent) {
            m_report.panel << shortText;
            m_report.errorBoxes << message;
        }
    }
    return result;
}

} // namespace accounting
