#include "TTransRegt.h"

#include "host/CommHeaderWrite.h"
#include "services/IRegtTransmitServices.h"
#include "InvPlateAssignment.h"
#include "TdmPELLOXRegt.h"
#include "TransmitNotice.h"

#include "Wirrel.h"
#include "Windows1252.h"
#include "crypto/TEncTable.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "host/HostLayouts.h"
#include "host/HostMessages.h"
#include "host/HostRecord.h"
#include "host/TParse.h"
#include "host/THostExchange.h"
#include "host/TdmKELBTbls.h"
#include "host/TfrmCommInfo.h"
#include "records/RegtCodes.h"
#include "records/RegtTransTypes.h"
#include "records/RegtHostPacking.h"
#include "records/RegtRowTests.h"
#include "records/RegtTexts.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>

#include <array>
#include <exception>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

const QString ProcLevel = QStringLiteral("3");
constexpr int MessageColumns = 10;

// The host's own columns, which a validated reply without a transaction key keeps when
// the rest of the reply is undone; the batch keeps the first eight (not the document
// types).
const std::array<const char*, 11> HostOwnColumns = {
    "Owner1AddHost", "Owner2AddHost", "Owner1ID", "Owner2ID", "Lessee1ID", "Owner1DLStSSNHost",
    "Owner2DLStSSNHost", "AddrChangeHost", "DocType1", "DocType2", "DocType3"};
constexpr std::size_t BatchHostOwnColumns = 8;

QString TransText(const db::DataSet& table, const char* column)
{
    return table.FieldByName(QString::fromLatin1(column))->AsString();
}

void SetTransText(db::DataSet& table, const char* column, const QString& value)
{
    table.FieldByName(QString::fromLatin1(column))->SetAsString(value);
}

bool AsksForErrorReport(const QString& text)
{
    return text.contains(QLatin1String("9999F")) || text.contains(QLatin1String("9998F"));
}

bool Editing(const db::DataSet& table)
{
    return table.State() == db::DataSetState::Edit || table.State() == db::DataSetState::Insert;
}

// The hourglass while the replies are applied, back to the default cursor at the end of
// the scope (an error included).
class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            m_set = false;
    }
    ~WaitCursor()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_set = true;
};

TdmKELBTbls& CommTables()
{
    if (dmKELBTbls == nullptr)
        throw std::logic_error("The communication tables are not available.");
    return *dmKELBTbls;
}

// The MAREGMSG row of a registration: the table positioned on it, or false.
bool LocateMessages(db::Table& messages, int companyId, const QString& control)
{
    if (!messages.Active())
        messages.Open();
    return messages.Locate(QStringLiteral("CompanyId;Control"), {companyId, control});
}

} // namespace

TTransRegt::TTransRegt(db::DataSet& regt)
    : m_regt(regt)
{
}

TTransRegt::~TTransRegt() = default;

bool IsImportedDeal(const db::DataSet& regt)
{
    return TransText(regt, "Flag1") == QLatin1String("I") && !RegtTransType::IsRenewalFamily(TransText(regt, "TransType"));
}

void TTransRegt::ClearReplyQueue()
{
    CommTables().ClearRegtComm();
}

void TTransRegt::Transmit()
{
    // A return code outside 1 to 6 is sent again without a word; giving up is told as
    // the link error.
    THostExchange exchange({THostExchange::Notice::None, true, false});
    if (!exchange.CreateParse())
        return;
    m_exchange = &exchange;
    struct ExchangeRelease {
        THostExchange*& exchange;
        ~ExchangeRelease() { exchange = nullptr; }
    } release{m_exchange};

    TdmKELBTbls& comm = CommTables();
    comm.ClearRegtComm();
    m_recordType = QString(TransTypeOf(TransText(m_regt, "TransType")).hostRecord);
    m_sentControl = TransText(m_regt, "Control");
    m_packedByUs = false;

    try {
        RunCommDialog([this](TfrmCommInfo& dialog) { Exchange(dialog); });
        if (m_openResult != wirrel::kOpened) {
            ShowHostLinkError(m_openResult);
            return;
        }

        QStringList documents;
        QStringList errorReports;
        {
            WaitCursor wait;
            THostExchange::DrainReplies(
                *comm.CommRegtTbl(),
                [](const db::Table& replies) {
                    const QString type = TransText(replies, "RecType");
                    return type == QLatin1String("REGT") || type == QLatin1String("RENC")
                           || type == QLatin1String("DDOC");
                },
                [&](db::Table& replies) {
                    ApplyReply(replies, documents, errorReports, TReplyRoad::Single);
                    return true;
                });
            // No reply reached the row: the packing for the host is not a change of it.
            CancelPendingEdit();
        }

        db::Table& header = *comm.CommHdrTbl();
        if (header.Active() && !header.IsEmpty())
            header.Delete();
        if (!documents.isEmpty())
            PrintCompleted(documents);
        if (!errorReports.isEmpty())
            PrintErrorReports(errorReports);

        TellTransmitOutcome(m_hostStatus, m_returnCode, [this] { ShowNetworkMessage(); });
        comm.ClearMachineFilter(true);
    } catch (...) {
        CancelPendingEdit();
        throw;
    }
}

void TTransRegt::Exchange(TfrmCommInfo& dialog)
{
    RunSession(dialog, [&] {
        TdmKELBTbls& comm = CommTables();
        comm.ClearCommHeaders();
        comm.FilterByMachine(true);
        dialog.ResetItemTime();
        m_instance = 0;
        if (PackRecord()) {
            dialog.SetStatus(QStringLiteral("Sending and receiving control number ") + TransText(m_regt, "Control"));
            SendReceive();
        } else {
            m_returnCode = wirrel::kTransmitError;
            ShowHostLinkError(m_returnCode);
        }
    });
}

void TTransRegt::RunSession(TfrmCommInfo& dialog, const std::function<void()>& work)
{
    m_openResult = m_exchange->RunSession(
        HostUserId(), StatusLineOf(dialog),
        [&] {
            m_openResult = m_exchange->OpenResult();
            work();
        },
        [] { RegtTransmitServices().UpdateMessagePanel(); });
}

bool TTransRegt::PackRecord()
{
    m_buffer.fill('\0', HostRecordBufferSize);
    m_length = 0;
    m_recordType = QString(TransTypeOf(TransText(m_regt, "TransType")).hostRecord);
    m_sentControl = TransText(m_regt, "Control");
    WriteCommHeader();
    m_packedByUs = !Editing(m_regt);
    PackRegtForHost(m_regt);
    return BuildHostRecord(CommTables().CommHdrTbl(), &m_regt, m_buffer, m_exchange->Parse(), HostMapRegtRequest,
                           m_length);
}

void TTransRegt::WriteCommHeader()
{
    m_exchange->WriteCommHeader(*CommTables().CommHdrTbl(),
                                {CompanyKelbCode(), m_recordType, TransText(m_regt, "Control"), ProcLevel});
}

void TTransRegt::SendReceive(const TSendReceiveHooks& hooks)
{
    m_hostStatus = QStringLiteral("0");
    auto refused = [&hooks] {
        if (hooks.onRefused)
            hooks.onRefused();
    };
    m_returnCode = m_exchange->SendReceive(m_buffer, m_length, CompanyKelbCode());
    if (m_returnCode == wirrel::kReply) {
        m_hostStatus = m_exchange->ReadReplyHeader(*CommTables().CommHdrTbl(), m_buffer, m_length);
        // A network refusal or a closed RMV: nothing is kept of the reply.
        if (m_hostStatus == QLatin1String("2") || m_hostStatus == QLatin1String("A"))
            refused();
        else
            StoreReply(m_buffer, m_length, hooks.sortValue, m_instance);
        return;
    }
    // A host text or the clerk's own cancel gives the row back; a failed link (also after
    // giving up) leaves the batch's row marked as sent.
    if (m_returnCode == wirrel::kHostText || m_returnCode == wirrel::kUserAborted)
        refused();
    m_exchange->TellClerk(m_buffer);
}

void TTransRegt::StoreReply(const QByteArray& reply, quint16 length, const QString& sortValue, int instance)
{
    db::Table& replies = *CommTables().CommRegtTbl();
    if (!replies.Active())
        replies.Open();
    const QString machine = KELBApplication ? KELBApplication->MachineCode() : QString();
    const QString control = TransText(m_regt, "Control");
    for (replies.First(); !replies.Eof();) {
        if (replies.FieldByName(QStringLiteral("RecordID"))->AsInteger() == ActiveCompanyId()
            && TransText(replies, "MachineCode") == machine && TransText(replies, "SortData") == sortValue
            && TransText(replies, "Control") == control && TransText(replies, "RecType") == m_recordType
            && replies.FieldByName(QStringLiteral("Instance"))->AsInteger() == instance)
            replies.Delete();
        else
            replies.Next();
    }
    replies.Append();
    replies.FieldByName(QStringLiteral("RecordID"))->SetAsInteger(ActiveCompanyId());
    SetTransText(replies, "MachineCode", machine);
    SetTransText(replies, "SortData", sortValue);
    SetTransText(replies, "Control", control);
    SetTransText(replies, "RecType", m_recordType);
    replies.FieldByName(QStringLiteral("Instance"))->SetAsInteger(instance);
    replies.FieldByName(QStringLiteral("BlobSize"))->SetAsInteger(length);
    replies.FieldByName(QStringLiteral("MoreData"))->SetAsBoolean(false);
    TdmKELBTbls::StoreReplyRecord(replies, reply.left(length));
    replies.Post();
}

void TTransRegt::ApplyReply(db::Table& replies, QStringList& documents, QStringList& errorReports, TReplyRoad road)
{
    const quint16 length = THostExchange::LoadStoredReply(replies, m_buffer);
    m_replyControl = TransText(replies, "Control");
    m_replyType = TransText(replies, "RecType");
    // The batch tells the clerk about the last reply it applied.
    if (road == TReplyRoad::Batch)
        m_sentControl = m_replyControl;

    db::Table& header = *CommTables().CommHdrTbl();
    if (!header.Active())
        header.Open();
    const QStringList documentsBefore = documents;
    const QStringList errorReportsBefore = errorReports;
    bool applied = false;
    std::exception_ptr failure;
    {
        // The reply's messages, inventory and registration are stored together or not at
        // all; a reply for another registration is rolled back whole.
        db::Transaction job(m_regt.GetDatabase());
        try {
            ClearMessages(ActiveCompanyId(), m_replyControl);
            header.Edit();
            m_regt.Edit();
            m_errorReport = false;
            ParseHostRecord(&header, &m_regt, m_buffer,
                            [this](const QByteArray& text, int textLength) { StoreHostMessage(text, textLength); },
                            m_exchange->Parse(), HostMapRegtReply, length);
            UnpackRegtFromHost(m_regt);
            header.Post();
            if (TransText(m_regt, "Control") == m_replyControl) {
                ApplyStatus(TransText(header, "Status"), documents, errorReports, road);
                m_regt.FieldByName(QStringLiteral("Errors"))->SetAsInteger(m_messageCount);
                m_regt.Post();
                job.Commit();
                applied = true;
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Cancelled once the job is rolled back, so that the row's lock is given up for good.
    if (!applied) {
        if (Editing(m_regt))
            m_regt.Cancel();
        if (Editing(header))
            header.Cancel();
    }
    m_packedByUs = false;
    if (failure) {
        documents = documentsBefore;
        errorReports = errorReportsBefore;
        std::rethrow_exception(failure);
    }
    replies.Delete();
    if (!applied) {
        m_messageCount = 0;
        ShowMessageOk(QStringLiteral("An unknown transmission error occurred."), mtError);
        return;
    }
    if (!IsDocDestructionReply() && TransText(m_regt, "Status") == RegtStatus::Complete && IsImportedDeal(m_regt))
        RegtTransmitServices().ExportDealRecord(m_regt);
}

void TTransRegt::ApplyStatus(const QString& status, QStringList& documents, QStringList& errorReports, TReplyRoad road)
{
    const QDate today = Clock::Today();
    if (IsDocDestructionReply()) {
        if (status == QLatin1String("0")) {
            m_regt.FieldByName(QStringLiteral("StatDate"))->SetAsDate(today);
            SetTransText(m_regt, "Status", RegtStatus::Complete);
            m_regt.FieldByName(QStringLiteral("Validated"))->SetAsBoolean(true);
        } else {
            m_regt.FieldByName(QStringLiteral("Validated"))->SetAsBoolean(false);
        }
        return;
    }
    ApplyHostStatus(status, documents, errorReports, road);
}

void TTransRegt::ApplyHostStatus(const QString& status, QStringList& documents, QStringList& errorReports,
                                 TReplyRoad road)
{
    const bool issueSleeves = road == TReplyRoad::Single;
    const std::span<const char* const> keptColumns(HostOwnColumns.data(), road == TReplyRoad::Single
                                                                                ? HostOwnColumns.size()
                                                                                : BatchHostOwnColumns);
    const QDate today = Clock::Today();
    bool validatedWithKey = false;
    if (status == QLatin1String("0")) {
        m_regt.FieldByName(QStringLiteral("BundleDate"))->SetAsDate(RegtZeroDate());
        m_regt.FieldByName(QStringLiteral("StatDate"))->SetAsDate(today);
        SetTransText(m_regt, "Status", RegtStatus::Complete);
        IssueInventory(issueSleeves);
        documents.append(m_replyControl);
    } else if (status == QLatin1String("2R")) {
        SetTransText(m_regt, "Status", RegtStatus::Reserved);
        m_regt.FieldByName(QStringLiteral("StatDate"))->SetAsDate(today);
    } else if (status == QLatin1String("1")) {
        if (IsValidatedNotComplete(m_regt)) {
            validatedWithKey = true;
            SetTransText(m_regt, "Status", RegtStatus::Validated);
            documents.append(m_replyControl);
        } else {
            // The reply is undone but for the host's own columns.
            std::vector<QVariant> kept;
            kept.reserve(keptColumns.size());
            for (const char* column : keptColumns)
                kept.push_back(m_regt.FieldByName(QString::fromLatin1(column))->Value());
            m_regt.Cancel();
            m_regt.Edit();
            for (std::size_t i = 0; i < keptColumns.size(); ++i)
                m_regt.FieldByName(QString::fromLatin1(keptColumns[i]))->SetValue(kept[i]);
            SetTransText(m_regt, "Status", RegtStatus::Incomplete);
            m_regt.FieldByName(QStringLiteral("StatDate"))->SetAsDate(today);
            m_regt.FieldByName(QStringLiteral("Validated"))->SetAsBoolean(false);
            if (m_errorReport && Global && Global->GetAutoPrintErrorReport())
                errorReports.append(m_replyControl);
        }
    }

    if (!validatedWithKey)
        TdmPELLOXRegt::ApplyHostFields(m_regt);
}

void TTransRegt::IssueInventory(bool issueSleeves)
{
    if (dmPELLOXInv == nullptr)
        throw std::logic_error("The inventory data module is not available.");
    if (RegtTransType::IssuesPlate(TransText(m_regt, "TransType"))) {
        if (!issueSleeves) {
            InvIssueRegtItem(m_regt, TransText(m_regt, "PlateNo"));
        } else {
            const bool nonStandard = IsNonStandardPlateType(m_regt);
            if (CompanyCompL2() && !nonStandard)
                InvIssueTempSleeve(m_regt);
            if (nonStandard)
                InvIssueTempSleeve(m_regt);
            else
                InvIssueRegtItem(m_regt, TransText(m_regt, "PlateNo"));
        }
    }
    if (InvTransNeedsPlate(m_regt))
        InvIssueDecalOfYear(m_regt.FieldByName(QStringLiteral("PlateExpDate"))->AsDate());
}

void TTransRegt::StoreHostMessage(const QByteArray& text, int length)
{
    if (length <= 0 || text.isEmpty() || m_messageCount >= MessageColumns)
        return;
    const QString message = DecodeWindows1252(text.left(length));
    db::Table messages(m_regt.SharedDatabase(), QStringLiteral("MAREGMSG"));
    messages.Open();
    if (LocateMessages(messages, ActiveCompanyId(), m_replyControl)) {
        messages.Edit();
    } else {
        messages.Append();
        messages.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(ActiveCompanyId());
        SetTransText(messages, "Control", m_replyControl);
    }
    if (AsksForErrorReport(message))
        m_errorReport = true;
    messages.FieldByName(QStringLiteral("Msg") + QString::number(m_messageCount + 1))->SetAsString(message);
    messages.Post();
    messages.Close();
    ++m_messageCount;
}

void TTransRegt::ClearMessages(int companyId, const QString& control)
{
    db::Table messages(m_regt.SharedDatabase(), QStringLiteral("MAREGMSG"));
    if (LocateMessages(messages, companyId, control))
        messages.Delete();
    messages.Close();
    m_messageCount = 0;
}

bool TTransRegt::FindMessages(const QString& control)
{
    db::Table messages(m_regt.SharedDatabase(), QStringLiteral("MAREGMSG"));
    const bool found = LocateMessages(messages, ActiveCompanyId(), control);
    messages.Close();
    return found;
}

bool TTransRegt::IsDocDestructionReply() const
{
    return m_replyType == QLatin1String("DDOC");
}

void TTransRegt::ShowNetworkMessage()
{
    QString text = QStringLiteral("Network Access Temporarily Unavailable.");
    if (m_hostStatus == QLatin1String("2R")) {
        db::Table messages(m_regt.SharedDatabase(), QStringLiteral("MAREGMSG"));
        if (LocateMessages(messages, ActiveCompanyId(), m_sentControl)) {
            text.clear();
            for (int i = 1; i <= MessageColumns; ++i) {
                const QString line = messages.FieldByName(QStringLiteral("Msg") + QString::number(i))->AsString();
                if (!line.isEmpty())
                    text += line + QStringLiteral("\n\r");
            }
        }
        messages.Close();
    }
    ShowMessageOk(text, mtError);
}

void TTransRegt::PrintCompleted(const QStringList& controls)
{
    RegtTransmitServices().PrintRmvDocuments(controls);
}

void TTransRegt::PrintErrorReports(const QStringList& controls)
{
    RegtTransmitServices().PrintRegtErrorReports(controls);
}

void TTransRegt::CancelPendingEdit()
{
    if (m_packedByUs && m_regt.Active() && m_regt.State() == db::DataSetState::Edit)
        m_regt.Cancel();
    m_packedByUs = false;
}

QString TTransRegt::CompanyKelbCode() const
{
    const QString code = Global ? Global->GetCompanyKelbCode() : QString();
    if (!code.isEmpty())
        return code;
    db::Query q(m_regt.SharedDatabase(), QStringLiteral("SELECT KELBCode FROM MACOMPNY WHERE CompanyId = ?"));
    q.SetParam(0, ActiveCompanyId());
    q.Open();
    return q.Eof() ? QString() : q.FieldByName(QStringLiteral("KELBCode"))->AsString();
}

bool TTransRegt::CompanyCompL2() const
{
    db::Query q(m_regt.SharedDatabase(), QStringLiteral("SELECT CompL2 FROM MACOMPNY WHERE CompanyId = ?"));
    q.SetParam(0, ActiveCompanyId());
    q.Open();
    return !q.Eof() && q.FieldByName(QStringLiteral("CompL2"))->AsBoolean();
}

void TransmitRegistration(db::DataSet& regt)
{
    HostExchangeGuard exchange;
    TTransRegt transmitter(regt);
    transmitter.ClearReplyQueue();
    transmitter.Transmit();
}
