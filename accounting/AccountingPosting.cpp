/*
 * Posts the journal of one accounting date to the DMS and records the outcome in AIPostStatus, one
 * row per date. PostAccountingDate drives it: AccountingTransfer generates the posting, then a Qjv
 * company goes through ValidateQjvUser and PostQjv over a socket, and a company of another kind
 * through PostZz and a delivery function. Request and reply files in the exchange folder link the
 * steps. The scanned values, the result code and the failure flags are shared members, so a status
 * update has to follow the step whose outcome it reports.
 */
#include "AccountingPosting.h"

#include "AccountingLayouts.h"
#include "TWebServiceParams.h"
#include "WebServiceRequests.h"
#include "Wirrel.h"
#include "db/Transaction.h"
#include "session/Clock.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>

namespace accounting {

namespace {

const QString kInvalidGroup = QStringLiteral("Invalid Accounting Interface Group or IP Address");
const QString kScannerFailed = QStringLiteral("XML Scanner could not initialized ");
const QString kNoValues = QStringLiteral("No XML Values Loaded");
// IsPosted compares the stored status with these texts, and the two status updates below write
// them. A wording changed in only one of the places would let a posted date be posted again.
// Validation and failure texts are not listed, so such a date can be posted later without the
// repost flag.
const QStringList kPostedStatuses = {QStringLiteral("Posted to G/L"), QStringLiteral("Posted to WIP"),
                                     QStringLiteral("Posted to WIP with Error(s)"), QStringLiteral("Posted to DMS"),
                                     QStringLiteral("Posted to DMS with Error(s)")};

QString Today()
{
    return Clock::Today().toString(QStringLiteral("MM/dd/yyyy"));
}

// The minus sign is taken off before FormatAmount and put back afterwards: "-1250" is formatted as
// "1250" and then gets its "-" again. Trimming comes first because a leading blank would hide the
// sign.
QString Amount(const QString& cents)
{
    const QString trimmed = cents.trimmed();
    if (trimmed.startsWith(QLatin1Char('-')))
        return QLatin1Char('-') + TdmdAI::FormatAmount(trimmed.mid(1));
    return TdmdAI::FormatAmount(trimmed);
}

// Only the result code "0" counts as delivered. That says nothing about the voucher itself, which
// PostZz judges from the content of the reply file.
bool DeliverByWebService(const QString& requestFile, const QString& replyFile)
{
    TJEXParams params;
    params.SetFiles(requestFile, replyFile);
    SendJexPosting(params);
    return params.ResultCode() == QLatin1String("0");
}

} // namespace

// PostZz delivers through m_zzDelivery, which starts as the web service call. The askRetain
// function may be empty; PostQjv tests it before calling and keeps the entry on the DMS when there
// is no one to ask.
AccountingPosting::AccountingPosting(TdmdAI& module, TransferReport& report, bool silent,
                                     std::function<bool(const QString&)> askRetain)
    : m_module(module), m_report(report), m_silent(silent), m_askRetain(std::move(askRetain)),
      m_zzDelivery(DeliverByWebService)
{
}

// A silent run drops panel lines, so a text that must outlast such a run has to go to the error
// log as well.
void AccountingPosting::Panel(const QString& text)
{
    if (!m_silent)
        m_report.panel << text;
}

void AccountingPosting::Failure(const QString& text)
{
    Panel(text);
    m_report.errorLog << text;
    if (!m_silent)
        m_report.errorBoxes << text;
}

// True means that the scan left no values and that this has been reported already, so the caller
// only sets its own error text. Unlike Failure, it adds no panel line.
bool AccountingPosting::NoValuesLoaded()
{
    if (!m_values.IsEmpty())
        return false;
    m_report.errorLog << kNoValues;
    if (!m_silent)
        m_report.errorBoxes << kNoValues;
    return true;
}

// A file that cannot be opened gives a null string, which callers cannot tell from an empty file
// by isEmpty().
QString AccountingPosting::ReadExchangeFile(const QString& name) const
{
    QFile file(m_module.WSXMLPath() + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A missing table, a missing row and a status outside kPostedStatuses all mean not posted. The row
// is found by VoucherSeqDate, the key, so the date has to go through MdyToYmd first, just as it
// does when the row is written.
bool AccountingPosting::IsPosted(const QString& mdyDate) const
{
    if (!m_module.TableExists(QString::fromLatin1(kStatusTable)))
        return false;
    auto database = m_module.Database();
    QSqlQuery& read = database->Prepare(QStringLiteral("SELECT Status FROM \"AIPostStatus\" WHERE VoucherSeqDate = ?"));
    database->Run(read, {TdmdAI::MdyToYmd(mdyDate)}, QString::fromLatin1(kStatusTable));
    const bool posted = read.next() && kPostedStatuses.contains(read.value(0).toString());
    read.finish();
    return posted;
}

void AccountingPosting::PostAccountingDate(const QString& mdyDate, bool sendAll, bool repost)
{
    // The option steers the rest of the run. "V" turns on validation, which changes the status
    // texts and skips the question about keeping a faulty entry; "P" makes a clean posting "Posted
    // to G/L", where "S" gives "Posted to WIP".
    m_option = m_module.GetInterfaceKind() == QLatin1String(kKindQjv) ? m_module.SettingsValue(QStringLiteral("PostingOption"))
                                                                       : QStringLiteral("S");
    m_validating = m_option == QLatin1String("V");
    if (!repost && IsPosted(mdyDate)) {
        Failure(QStringLiteral("The accounting date %1 has already been posted.").arg(mdyDate));
        return;
    }
    m_report.action = QStringLiteral("Posting Template:");
    Panel(QStringLiteral("Now inspecting posting templates"));
    AccountingTransfer transfer(m_module, m_report, m_silent);
    transfer.SendTables(sendAll);

    // These flags are members and outlive one call, so a failure of an earlier date would
    // otherwise show up in the status of this one. The result code needs no reset, as
    // GeneratePosting overwrites it.
    m_connectionFailed = false;
    m_invalidGroup = false;
    QString errorText;
    m_resultCode = transfer.GeneratePosting(mdyDate, errorText);
    const bool qjv = m_module.GetInterfaceKind() == QLatin1String(kKindQjv);
    // A positive code ends the run before the journal is sent, but the date still gets a status
    // row. Code 2, for example, becomes "Application Error Encountered" through FailureStatus.
    if (m_resultCode > 0) {
        if (qjv)
            UpdateQjvPostingStatus(mdyDate, QString(), false, errorText);
        else
            UpdateZzPostingStatus(mdyDate, QString(), false, errorText, QString());
        return;
    }
    // Without a header request there is nothing to send, and the status table stays as it is.
    if (!QFile::exists(m_module.WSXMLPath() + QStringLiteral("AI_PST_START_Request.xml")))
        return;
    if (qjv) {
        if (ValidateQjvUser(mdyDate))
            PostQjv(mdyDate);
    } else {
        PostZz(mdyDate);
    }
}

// Sends the request file of a message and reads the answer into a file and into reply. The stem
// "AI_PST_START" stands for AI_PST_START_Request.xml and AI_PST_START_Reply.xml. The socket must
// be open already, and closing it is left to the caller, also after a failure. On false, reply
// keeps its old content.
bool AccountingPosting::ExchangeMessage(const QString& stem, QByteArray& reply)
{
    const int timeout = m_module.SettingsValue(QStringLiteral("TimeOut")).toInt();
    const QString request = m_module.WSXMLPath() + stem + QStringLiteral("_Request.xml");
    const QString delimiter(QChar::fromLatin1(kEtx));
    if (!WirrelSocketWriteFromFileDelim(request, delimiter)) {
        const QString text = QStringLiteral("WirrelSocketWriteFromFileDelim failed ") + request;
        m_report.errorLog << text;
        if (!m_silent)
            m_report.errorBoxes << text;
        return false;
    }
    const QString replyPath = m_module.WSXMLPath() + stem + QStringLiteral("_Reply.xml");
    if (!WirrelSocketReadUntilToFileDelim(replyPath, delimiter, timeout, delimiter)) {
        m_report.errorLog << QStringLiteral("Timeout while waiting for XML reply.");
        // What arrived before the timeout must not stay behind, because WriteStatusRow stores
        // every reply file of its list that it finds.
        QFile::remove(replyPath);
        return false;
    }
    QFile file(replyPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    reply = file.readAll();
    return true;
}

// Checks the login with the host before any journal data is sent. The tests build on each other:
// connection, exchange, readable reply, values present, no error text from the host. Each failure
// leaves an error text and either m_connectionFailed or a result code, from which FailureStatus
// later picks the status.
bool AccountingPosting::ValidateQjvUser(const QString& mdyDate)
{
    const QString address = m_module.SettingsValue(QStringLiteral("HostDmsIpAddress"));
    const int port = m_module.SettingsValue(QStringLiteral("PortNumber")).toInt();
    m_report.action = QStringLiteral("Accounting Interface:");
    Panel(QStringLiteral("Connecting to Host DMS IP Address %1").arg(address));
    QString errorText;
    bool valid = false;
    if (!WirrelSocketOpen(address, port)) {
        WirrelSocketClose();
        Failure(kInvalidGroup);
        errorText = kInvalidGroup;
        m_connectionFailed = true;
    } else {
        Panel(QStringLiteral("Authenticating User Credentials"));
        QByteArray reply;
        if (!ExchangeMessage(QStringLiteral("AI_VALID_USER"), reply)) {
            Panel(QStringLiteral("Faliure - Sending User Credentials"));
            errorText = QStringLiteral("Faliure - Sending User Credentials");
            m_connectionFailed = true;
        } else if (!m_values.Scan(reply, QStringLiteral("UserID_"), false, true)) {
            Failure(kScannerFailed);
            errorText = kScannerFailed;
            m_resultCode = 1;
        } else if (NoValuesLoaded()) {
            // An empty reply vouches for no one.
            errorText = kNoValues;
            m_resultCode = 1;
        } else if (!m_values.Value(QStringLiteral("UserID_ErrorText")).isEmpty()) {
            errorText = m_values.Value(QStringLiteral("UserID_ErrorText"));
            Panel(QStringLiteral("Invalid User ID and or Password"));
            if (!m_silent)
                m_report.errorBoxes << errorText;
            // Code 3 gives the row an empty status, so the host's own text in ErrorMessage is what
            // explains the refusal.
            m_resultCode = 3;
        } else {
            valid = true;
        }
    }
    WirrelSocketClose();
    UpdateQjvPostingStatus(mdyDate, QString(), false, errorText);
    const QString userName = m_values.Value(QStringLiteral("UserID_UserName"));
    // The login name is kept with a suffix: a reply naming U1 is stored as "U1*KELB". The
    // comparison avoids writing and stamping a new settings version when nothing has changed.
    if (valid && !userName.isEmpty()
        && m_module.SettingsValue(QStringLiteral("LoginName")) != userName + QStringLiteral("*KELB")) {
        m_module.SetSettingsValue(QStringLiteral("LoginName"), userName + QStringLiteral("*KELB"));
        m_module.StampVersion(m_module.SettingsTable());
    }
    return valid;
}

// Rewrites a request file with the placeholder replaced wherever it occurs from the second line
// on, in upper or lower case. False means that the file could not be read or written or that no
// placeholder was found, and the callers then do not send it.
bool AccountingPosting::ReplaceInRequest(const QString& placeholder, const QString& value, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    bool found = false;
    // The loop starts at index 1, so the first line is neither searched nor changed. A placeholder
    // that stands only there counts as not found.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].contains(placeholder, Qt::CaseInsensitive)) {
            found = true;
            lines[i].replace(placeholder, value, Qt::CaseInsensitive);
        }
    }
    if (!found)
        return false;
    // QSaveFile replaces the request only at commit, so a failed write leaves the previous file
    // whole.
    QSaveFile out(path);
    const QByteArray bytes = lines.join(QLatin1Char('\n')).toUtf8();
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// Takes an entry back from the DMS by sending the commit request with its transaction id. It opens
// a connection of its own, so callers close theirs first. A failure is not returned, and the
// caller goes on to write its status row either way.
void AccountingPosting::RemoveEntry(const QString& address, int port, const QString& transId)
{
    const QString number = TdmdAI::ExtractField(transId, 3, QLatin1Char('*'));
    if (!WirrelSocketOpen(address, port))
        return;
    Panel(QStringLiteral("Journal Entry %1 being removed from the DMS").arg(number));
    const QString request = m_module.WSXMLPath() + QStringLiteral("AI_PST_COMMIT_Request.xml");
    QByteArray reply;
    if (ReplaceInRequest(QStringLiteral("sTransIDs"), transId, request)
        && ExchangeMessage(QStringLiteral("AI_PST_COMMIT"), reply))
        Panel(QStringLiteral("Journal Entry %1 removed from the DMS").arg(number));
    WirrelSocketClose();
}

// Sends the header, takes the transaction id from the reply, puts it into the detail request and
// sends that. At the end an empty transId tells UpdateQjvPostingStatus that no entry stands, which
// is why the failing branches clear it. An entry removed at the user's wish keeps its id and is
// marked by m_notRetained instead.
void AccountingPosting::PostQjv(const QString& mdyDate)
{
    if (mdyDate.isEmpty())
        return;
    m_notRetained = false;
    m_validatedWithErrors = false;
    const bool dropOnly = false;
    const QString address = m_module.SettingsValue(QStringLiteral("HostDmsIpAddress"));
    const int port = m_module.SettingsValue(QStringLiteral("PortNumber")).toInt();
    m_report.action = QStringLiteral("Accounting Interface:");
    Panel(QStringLiteral("Connecting to Host DMS IP Address %1").arg(address));
    if (!WirrelSocketOpen(address, port)) {
        const QString text = QStringLiteral("Could not connect to Host DMS IP Address %1").arg(address);
        Panel(text);
        if (!m_silent)
            m_report.errorBoxes << text;
        m_report.errorLog << QStringLiteral("Accounting Interface ") + text;
        m_connectionFailed = true;
        WirrelSocketClose();
        // The provisional row of the user check must not stand for a posting.
        UpdateQjvPostingStatus(mdyDate, QString(), false, text);
        return;
    }
    QString errorText;
    QString transId;
    bool accepted = false;
    Panel(QStringLiteral("Sending Journal Entry Header"));
    QByteArray reply;
    if (!ExchangeMessage(QStringLiteral("AI_PST_START"), reply)) {
        Panel(QStringLiteral("Failure - Sending Journal Entry Header"));
        errorText = QStringLiteral("Failure - Sending Journal Entry Header");
    } else if (!m_values.Scan(reply, QStringLiteral("StartWIP_"), false, true)) {
        Failure(kScannerFailed);
        errorText = kScannerFailed;
    } else if (NoValuesLoaded()) {
        errorText = kNoValues;
    } else {
        transId = m_values.Value(QStringLiteral("StartWIP_TransID"));
        // Both codes must be "0", the error message empty and the transaction id present. A
        // refused header may still carry an id, so the removal below tests the id by itself.
        accepted = m_values.Value(QStringLiteral("StartWIP_RtnCode")) == QLatin1String("0")
                   && m_values.Value(QStringLiteral("StartWIP_ErrorCode")) == QLatin1String("0")
                   && m_values.Value(QStringLiteral("StartWIP_ErrorMessage")).isEmpty() && !transId.isEmpty();
        errorText = m_values.Value(QStringLiteral("StartWIP_ErrorMessage"));
        const QString sendline = m_values.Value(QStringLiteral("StartWIP_Sendline"));
        if (!sendline.isEmpty()) {
            Panel(QStringLiteral("Fatal posting error encountered - Transaction not posted"));
            if (!m_silent)
                m_report.errorBoxes << sendline;
            errorText = sendline;
        }
    }
    const QString number = TdmdAI::ExtractField(transId, 3, QLatin1Char('*'));
    if (!accepted) {
        WirrelSocketClose();
        // The refused entry is taken back only outside validation and only if the host gave it an
        // id. The connection is closed just before because RemoveEntry opens a new one.
        if (!m_validating && !transId.isEmpty())
            RemoveEntry(address, port, transId);
        Failure(kInvalidGroup);
        if (errorText.isEmpty())
            errorText = kInvalidGroup;
        m_invalidGroup = true;
        // The outcome of a refused header is kept, whether or not the user check left a row.
        transId.clear();
    } else {
        const QString detail = m_module.WSXMLPath() + QStringLiteral("AI_PST_DETAIL_Request.xml");
        Panel(QStringLiteral("Sending Journal Entry Detail"));
        // The detail has to name the entry that the header opened. If the id cannot be put in, the
        // detail is not sent and the entry is removed again.
        if (!ReplaceInRequest(QStringLiteral("sTransIDs"), transId, detail)) {
            errorText = QStringLiteral("The posting request %1 holds no transaction placeholder.").arg(detail);
            Failure(errorText);
            WirrelSocketClose();
            RemoveEntry(address, port, transId);
            transId.clear();
            m_resultCode = 1;
        } else if (!ExchangeMessage(QStringLiteral("AI_PST_DETAIL"), reply)) {
            // The file already holds this id in place of the placeholder. Turning it back lets a
            // later ReplaceInRequest on the same file find its mark again.
            ReplaceInRequest(transId, QStringLiteral("sTransIDs"), detail);
            errorText = QStringLiteral("Failure - Sending Journal Entry Detail");
            Failure(errorText);
            WirrelSocketClose();
            RemoveEntry(address, port, transId);
            transId.clear();
            m_connectionFailed = true;
        } else if (!m_values.Scan(reply, QStringLiteral("TransWIP_"), false, false)) {
            Failure(kScannerFailed);
            errorText = kScannerFailed;
            WirrelSocketClose();
            RemoveEntry(address, port, transId);
            transId.clear();
            m_resultCode = 1;
        } else if (m_values.Value(QStringLiteral("TransWIP_RtnCode")) == QLatin1String("0")) {
            Panel(m_validating ? QStringLiteral("Journal Entry %1 Validated with no errors").arg(number)
                               : QStringLiteral("Journal Entry %1 Updated on the DMS").arg(number));
        } else {
            const QString errorRequest = m_module.WSXMLPath() + QStringLiteral("AI_PST_ERROR_Request.xml");
            Panel(QStringLiteral("Retrieving Journal Entry Error Messages from the DMS"));
            // The status row needs values from two replies: the amounts under TransWIP_ from the
            // detail reply and the error count under ErrWIP_ from this one.
            if (ReplaceInRequest(QStringLiteral("sTransIDs"), transId, errorRequest)
                && ExchangeMessage(QStringLiteral("AI_PST_ERROR"), reply))
                m_values.Scan(reply, QStringLiteral("ErrWIP_"), false, false);
            const QString wording = m_option == QLatin1String("V")   ? QStringLiteral("Validating")
                                    : m_option == QLatin1String("P") ? QStringLiteral("Posting")
                                    : m_option == QLatin1String("S") ? QStringLiteral("Saving")
                                                                     : QString();
            Panel(QStringLiteral("Detail - error(s) were encountered while %1 this transaction").arg(wording));
            WirrelSocketClose();
            // Keeping the entry is the default. The question is put only in a run that is neither
            // silent nor validating and has a function to ask with.
            bool retain = true;
            if (!m_silent && !m_validating && m_askRetain)
                retain = m_askRetain(QStringLiteral(
                    "Error(s) were encountered while posting this transaction\rRetain the transaction on the DMS ?"));
            if (!retain) {
                RemoveEntry(address, port, transId);
                m_notRetained = true;
            } else if (m_validating) {
                m_validatedWithErrors = true;
                Panel(QStringLiteral("Journal Entry %1 validated with error(s)").arg(number));
            } else {
                Panel(QStringLiteral("Journal Entry %1 saved on the DMS with error(s)").arg(number));
            }
        }
    }
    // The branches that called RemoveEntry closed the connection before; this call also covers the
    // paths that still have it open, such as a detail accepted without errors.
    WirrelSocketClose();
    UpdateQjvPostingStatus(mdyDate, transId, dropOnly, errorText);
}

// Turns the result code and the connection flag into a status text, with the code tested first. No
// value means that no failure was noted and the caller chooses the text, while code 3 returns an
// empty string that is stored as the status. Callers must keep these two apart.
std::optional<QString> AccountingPosting::FailureStatus() const
{
    if (m_resultCode == 1)
        return QStringLiteral("Processing Error Encountered");
    if (m_resultCode == 2)
        return QStringLiteral("Application Error Encountered");
    if (m_resultCode == 3)
        return QString();
    if (m_connectionFailed)
        return QStringLiteral("KELB Connection Failure");
    return std::nullopt;
}

void AccountingPosting::DropStatusRow(const QString& mdyDate)
{
    m_module.Database()->Execute(QStringLiteral("DELETE FROM \"AIPostStatus\" WHERE VoucherSeqDate = ?"),
                                 {TdmdAI::MdyToYmd(mdyDate)});
}

// Collects the text of every ErrMsg element in the stored error reply and puts two carriage
// returns between them, so each message stands apart in the single ErrorMessage column.
QString AccountingPosting::ErrorMessagesOfReply() const
{
    return TdmdAI::ExtractElementTexts(ReadExchangeFile(QStringLiteral("AI_PST_ERROR_Reply.xml")),
                                       QStringLiteral("<ErrMsg>"), QStringLiteral("</ErrMsg>"))
        .join(QStringLiteral("\r\r"));
}

// Replaces the row of a date as a whole: columns missing from the map and without a file are not
// carried over from the old row. The delete and the insert share one transaction, so the old row
// is not given up unless the new one is written.
void AccountingPosting::WriteStatusRow(const QString& mdyDate, const QVariantMap& columns)
{
    auto database = m_module.Database();
    db::Transaction job(*database);
    // The old row has to go first, since VoucherSeqDate is the primary key and a second insert for
    // the date would be refused.
    database->Execute(QStringLiteral("DELETE FROM \"AIPostStatus\" WHERE VoucherDate = ? OR VoucherSeqDate = ?"),
                      {mdyDate, TdmdAI::MdyToYmd(mdyDate)});
    QVariantMap row = columns;
    row.insert(QStringLiteral("VoucherDate"), mdyDate);
    row.insert(QStringLiteral("VoucherSeqDate"), TdmdAI::MdyToYmd(mdyDate));
    row.insert(QStringLiteral("TransactionDate"), Today());
    const struct {
        const char* column;
        const char* stem;
    } memos[] = {{"StartWIP", "AI_PST_START_"}, {"TransWIP", "AI_PST_DETAIL_"}, {"PostWIP", "AI_PST_COMMIT_"},
                 {"ErrorMsg", "AI_PST_ERROR_"}, {"KELBDoc", "AI_PST_KELBDOC_"}};
    // Keeps the exchanged messages with the outcome. For the StartWIP entry,
    // AI_PST_START_Request.xml goes to StartWIPRequest and AI_PST_START_Reply.xml to
    // StartWIPReply. A file that does not exist leaves its column out of the insert.
    for (const auto& memo : memos) {
        const QString stem = QString::fromLatin1(memo.stem);
        for (const QString& part : {QStringLiteral("Request"), QStringLiteral("Reply")}) {
            const QString name = stem + part + QStringLiteral(".xml");
            if (QFile::exists(m_module.WSXMLPath() + name))
                row.insert(QString::fromLatin1(memo.column) + part, ReadExchangeFile(name));
        }
    }
    QStringList names;
    QVariantList values;
    // Names and values are collected in the same pass, so each question mark meets the value of
    // its own column. The names come from code and are quoted into the statement; the values are
    // bound.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        names << QLatin1Char('"') + it.key() + QLatin1Char('"');
        values << it.value();
    }
    database->Execute(QStringLiteral("INSERT INTO \"AIPostStatus\" (%1) VALUES (%2)")
                          .arg(names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                      values);
    job.Commit();
}

// Derives the row from the transaction id, the scanned values and the flags of the run. It is
// called after the user check and again after posting, and the later row replaces the earlier one.
void AccountingPosting::UpdateQjvPostingStatus(const QString& mdyDate, const QString& transId, bool dropOnly,
                                               const QString& errorText)
{
    if (dropOnly) {
        DropStatusRow(mdyDate);
        return;
    }
    QVariantMap row;
    row.insert(QStringLiteral("SourceCo"), TdmdAI::ExtractField(transId, 1, QLatin1Char('*')));
    row.insert(QStringLiteral("Reference"), TdmdAI::ExtractField(transId, 3, QLatin1Char('*')));
    row.insert(QStringLiteral("TransactionID"), transId);
    // A missing count becomes "0", because the choice of status below compares the text and would
    // take an empty string for an error.
    QString errorCount = m_values.Value(QStringLiteral("ErrWIP_ErrCnt"));
    if (errorCount.isEmpty())
        errorCount = QStringLiteral("0");
    // Amounts and error count are written only when there is an entry to which they belong.
    if (!transId.isEmpty()) {
        row.insert(QStringLiteral("CreditAmount"), Amount(m_values.Value(QStringLiteral("TransWIP_CreditAmt"))));
        row.insert(QStringLiteral("DebitAmount"), Amount(m_values.Value(QStringLiteral("TransWIP_DebitAmt"))));
        row.insert(QStringLiteral("ErrorCount"), errorCount.toInt());
    }
    QString status;
    QString message;
    // This branch covers dates without a standing posting: no id, an entry taken back, or a
    // validation. A noted failure comes before the invalid group, and that before the validation
    // result, so a validation that lost its connection is not shown as successful.
    if (transId.isEmpty() || m_notRetained || m_validating) {
        message = errorText.isEmpty() ? ErrorMessagesOfReply() : errorText;
        if (const auto failure = FailureStatus())
            status = *failure;
        else if (m_invalidGroup)
            status = QStringLiteral("Invalid Group or IP Address");
        else if (m_validating)
            status = m_validatedWithErrors ? QStringLiteral("Validated with Error(s)") : QStringLiteral("Validation Successful");
        else if (transId.isEmpty() && errorText.isEmpty())
            status = QString(); // the provisional row of a passed user check
        else
            status = QStringLiteral("Rejected with Error(s)");
    } else if (errorCount != QLatin1String("0")) {
        status = QStringLiteral("Posted to WIP with Error(s)");
        message = ErrorMessagesOfReply();
    } else {
        // With option "P" and no errors the date is "Posted to G/L". The same option with an error
        // count of "2" takes the branch above and gives "Posted to WIP with Error(s)".
        status = m_option == QLatin1String("P") ? QStringLiteral("Posted to G/L") : QStringLiteral("Posted to WIP");
    }
    row.insert(QStringLiteral("Status"), status);
    row.insert(QStringLiteral("ErrorMessage"), message);
    WriteStatusRow(mdyDate, row);
}

// Stamps the request, scans it, sends it in one delivery and judges the reply. There is no
// separate user check or header exchange as in PostQjv, and nothing is taken back afterwards. The
// store number, record key and amounts of the status row come from the request, not from the
// reply.
void AccountingPosting::PostZz(const QString& mdyDate)
{
    if (mdyDate.isEmpty())
        return;
    m_notRetained = false;
    m_validatedWithErrors = false;
    const QString request = m_module.WSXMLPath() + QStringLiteral("AI_PST_START_Request.xml");
    const QString replyPath = m_module.WSXMLPath() + QStringLiteral("AI_PST_START_Reply.xml");
    // Date and time are put in just before sending, each by its own rewrite of the file. If either
    // placeholder is missing, the voucher is not sent and the date is recorded as a processing
    // error.
    if (!ReplaceInRequest(QStringLiteral("sTimeStampDates"), Today(), request)
        || !ReplaceInRequest(QStringLiteral("sTimeStampTimes"), Clock::Now().toString(QStringLiteral("HH:mm:ss")), request)) {
        const QString text = QStringLiteral("The posting request %1 holds no time stamp placeholder.").arg(request);
        Failure(text);
        m_resultCode = 1;
        UpdateZzPostingStatus(mdyDate, QStringLiteral("Failure"), false, text, QString());
        return;
    }
    QFile file(request);
    const QByteArray requestText = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    if (!m_values.Scan(requestText, QStringLiteral("RequestData_"), false, true)) {
        Failure(kScannerFailed);
        return;
    }
    // The scan above has already read the whole request, so the Echo lines can be left out of what
    // is sent. They are dropped as whole lines, so an Echo element has to stand on a line of its
    // own.
    QStringList kept;
    for (const QString& line : QString::fromUtf8(requestText).split(QLatin1Char('\n')))
        if (!line.contains(QLatin1String("<Echo>")))
            kept << line;
    QSaveFile out(request);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(kept.join(QLatin1Char('\n')).toUtf8());
        out.commit();
    }
    m_report.action = QStringLiteral("Accounting Interface:");
    Panel(QStringLiteral("Connecting to Host DMS IP Address %1").arg(m_module.SettingsValue(QStringLiteral("HostDmsIpAddress"))));
    Panel(QStringLiteral("Sending Journal Voucher to DMS"));
    // A reply of an earlier posting must not be read as the answer to this one or be stored in its
    // status row.
    QFile::remove(replyPath);
    const bool delivered = m_zzDelivery(request, replyPath);
    QString status;
    QString message;
    QString statusCode;
    if (!delivered) {
        Failure(QStringLiteral("Failure - Sending Journal Voucher"));
        status = QStringLiteral("Failure");
        message = QStringLiteral("Failure - Sending Journal Voucher");
        m_resultCode = 1;
    } else {
        QFile replyFile(replyPath);
        QByteArray reply = replyFile.open(QIODevice::ReadOnly) ? replyFile.readAll() : QByteArray();
        QStringList lines;
        // The document type line is removed before the scan. As with the Echo lines, the whole
        // line goes, so no other markup may share it.
        for (const QString& line : QString::fromUtf8(reply).split(QLatin1Char('\n')))
            if (!line.contains(QLatin1String("<!DOCTYPE")))
                lines << line;
        reply = lines.join(QLatin1Char('\n')).toUtf8();
        if (!m_values.Scan(reply, QStringLiteral("ResponseData_"), true, false)) {
            Failure(kScannerFailed);
            m_resultCode = 1;
            status = QStringLiteral("Failure");
            message = kScannerFailed;
        } else {
            statusCode = m_values.Value(QStringLiteral("ResponseData_StatusCode"));
            status = m_values.Value(QStringLiteral("ResponseData_Status"));
            if (status.isEmpty())
                status = QStringLiteral("Failure");
            // Code 700 counts as success whatever the status text says. Because the code is not
            // empty, the voucher is then reported as saved with errors, and the row becomes
            // "Posted to DMS with Error(s)". A plain "Success" without a code becomes "Posted to
            // DMS".
            if (statusCode == QLatin1String("700"))
                status = QStringLiteral("Success");
            message = statusCode + QLatin1Char(' ') + m_values.Value(QStringLiteral("ResponseData_GenTransStatus"));
            const QString key = m_values.Value(QStringLiteral("RequestData_DMSRecKey"));
            if (status != QLatin1String("Success")) {
                Panel(QStringLiteral("Fatal posting error encountered - Transaction not posted"));
                // The message is a code, a blank and a text, so a single blank means that both
                // parts were empty. The general error text of the reply then takes its place.
                if (message == QLatin1String(" "))
                    message = m_values.Value(QStringLiteral("ResponseData_Error"));
                if (m_resultCode == 0 && m_values.Value(QStringLiteral("ResponseData_Severity")) == QLatin1String("Fatal"))
                    m_resultCode = 1;
                if (!m_silent)
                    m_report.errorBoxes << message;
            } else if (!statusCode.isEmpty()) {
                Panel(QStringLiteral("Journal Voucher %1 saved on the DMS with error(s)").arg(key));
                message = m_values.Value(QStringLiteral("ResponseData_GenTransStatus"));
            } else {
                Panel(QStringLiteral("Journal Voucher %1 Updated on the DMS").arg(key));
            }
        }
    }
    // The outcome goes to the error log after a success too, so a silent run leaves a trace of
    // each voucher that gets this far.
    m_report.errorLog << QStringLiteral("Accounting Interface ") + status + QLatin1Char(' ') + message;
    UpdateZzPostingStatus(mdyDate, status, false, message, statusCode);
}

// Derives the row from the status that PostZz settled on. An empty status, as passed when
// generating the posting failed, leaves out the amounts and is treated like any other status that
// is not "Success".
void AccountingPosting::UpdateZzPostingStatus(const QString& mdyDate, const QString& status, bool dropOnly,
                                              const QString& message, const QString& statusCode)
{
    if (dropOnly) {
        DropStatusRow(mdyDate);
        return;
    }
    QVariantMap row;
    row.insert(QStringLiteral("SourceCo"), m_values.Value(QStringLiteral("RequestData_StoreNo")));
    row.insert(QStringLiteral("Reference"), m_values.Value(QStringLiteral("RequestData_DMSRecKey")));
    // The reply gives no number of errors, so a status code of any kind counts as one error and an
    // empty code as none.
    const QString errorCount = statusCode.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    if (!status.isEmpty()) {
        row.insert(QStringLiteral("CreditAmount"), Amount(m_values.Value(QStringLiteral("RequestData_CreditAmt"))));
        row.insert(QStringLiteral("DebitAmount"), Amount(m_values.Value(QStringLiteral("RequestData_DebitAmt"))));
        row.insert(QStringLiteral("ErrorCount"), errorCount.toInt());
    }
    QString text;
    QString outcome;
    if (status != QLatin1String("Success")) {
        text = message.isEmpty() ? ErrorMessagesOfReply() : message;
        // When no failure was noted, a status other than "Success" still has to show as an error,
        // so the general processing text stands in.
        outcome = FailureStatus().value_or(QStringLiteral("Processing Error Encountered"));
    } else if (errorCount != QLatin1String("0")) {
        outcome = QStringLiteral("Posted to DMS with Error(s)");
        text = message;
    } else {
        outcome = QStringLiteral("Posted to DMS");
    }
    row.insert(QStringLiteral("Status"), outcome);
    row.insert(QStringLiteral("ErrorMessage"), text);
    WriteStatusRow(mdyDate, row);
}

} // namespace accounting
