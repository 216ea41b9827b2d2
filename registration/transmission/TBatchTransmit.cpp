/*
 * Sends the selected rows of a list to the host in one session, then turns the stored replies into
 * updates and printing. Run checks imported insurance, runs the dialog around TransmitSelected and
 * applies the replies afterwards. The table m_regt is a shared cursor: LocateRegistration places
 * it, and packing, status changes, SortValue and reply handling work on the row it stands on. The
 * fields m_returnCode and m_hostStatus carry the latest result from the send loop to the closing
 * notice.
 */
#include "TBatchTransmit.h"

#include "services/IRegtTransmitServices.h"
#include "InvPlateAssignment.h"
#include "TdmPELLOXInv.h"
#include "RegtSort.h"
#include "TdmPELLOXRegt.h"
#include "TransmitNotice.h"

#include "Wirrel.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "host/HostLayouts.h"
#include "host/HostMessages.h"
#include "host/HostRecord.h"
#include "host/TParse.h"
#include "host/THostExchange.h"
#include "host/TdmKELBTbls.h"
#include "host/TfrmCommInfo.h"
#include "records/RegtCodes.h"
#include "records/RegtHostPacking.h"
#include "records/RegtRowTests.h"
#include "records/RegtTexts.h"
#include "services/IInquiryServices.h"
#include "services/Services.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QVariant>

#include <array>
#include <memory>
#include <stdexcept>

namespace {

QString Text(const db::DataSet& table, const char* column)
{
    return table.FieldByName(QString::fromLatin1(column))->AsString();
}

void SetText(db::DataSet& table, const char* column, const QString& value)
{
    table.FieldByName(QString::fromLatin1(column))->SetAsString(value);
}

TdmKELBTbls& BatchCommTables()
{
    if (dmKELBTbls == nullptr)
        throw std::logic_error("The communication tables are not available.");
    return *dmKELBTbls;
}

} // namespace

// Both data sets are held by reference and must outlive the batch; m_trans works on the same regt
// table, so moving one moves the other.
TBatchTransmit::TBatchTransmit(db::DataSet& list, db::DataSet& regt, int sort)
    : m_list(list)
    , m_regt(regt)
    , m_sort(sort)
    , m_trans(regt)
{
}

TBatchTransmit::~TBatchTransmit() = default;

QString TBatchTransmit::SortValue() const
{
    switch (m_sort) {
    case RegtSort::ByControl: return m_regt.FieldByName(RegtColumn::Control)->AsString();
    case RegtSort::ByName: return m_regt.FieldByName(RegtColumn::FullName)->AsString();
    case RegtSort::ByPlate: return m_regt.FieldByName(RegtColumn::PlateNo)->AsString();
    case RegtSort::BySticker: return m_regt.FieldByName(RegtColumn::StickerNo)->AsString();
    default: return QString();
    }
}

bool TBatchTransmit::LocateRegistration(int companyId, const QString& control)
{
    if (!m_regt.Active())
        m_regt.Open();
    // Refreshed first so that the search runs on the rows as now stored. A false result means no
    // such registration, and the callers then skip the row or drop the reply.
    m_regt.Refresh();
    return m_regt.Locate(QStringLiteral("CompanyId;Control"), {companyId, control});
}

void TBatchTransmit::Run()
{
    if (InvHeldForDecals())
        return;
    HostExchangeGuard running;
    // Each return code outside 1 to 6 is named in a warning before the record goes again;
    // giving up is told as the link error.
    THostExchange exchange({THostExchange::Notice::Warning, true, false});
    if (!exchange.CreateParse())
        return;
    m_trans.SetExchange(&exchange);
    // The exchange is local to Run while m_trans lives on, so the pointer is taken back on every
    // way out, exceptions included. Being declared after the exchange, this object is destroyed
    // before it.
    struct ExchangeRelease {
        TTransRegt& trans;
        ~ExchangeRelease() { trans.SetExchange(nullptr); }
    } release{m_trans};

    VerifyImportedInsurance();
    TdmKELBTbls& comm = BatchCommTables();
    comm.ClearRegtComm();
    RunCommDialog([this](TfrmCommInfo& dialog) { TransmitSelected(dialog); });
    // Only a session that failed to open skips the replies. A batch that broke off later still
    // goes on to ApplyReplies, so the rows answered before the break are completed.
    if (m_trans.OpenResult() != wirrel::kOpened) {
        ShowHostLinkError(m_trans.OpenResult());
        return;
    }
    ApplyReplies();
}

bool TBatchTransmit::NeedsInsuranceVerification() const
{
    return Text(m_regt, "DMSCode").trimmed() == QLatin1String("QFV")
           && Text(m_regt, "Flag1").trimmed() == QLatin1String("I");
}

QString TBatchTransmit::RowKey(int companyId, const QString& control)
{
    // The slash keeps keys distinct: company 1 with control "23" gives "1/23", company 12 with
    // control "3" gives "12/3".
    return QString::number(companyId) + QLatin1Char('/') + control;
}

void TBatchTransmit::VerifyImportedInsurance()
{
    // The verification is an inquiry exchange with a host session and communication
    // tables of its own, so it runs for every such row before the batch's session opens.
    m_unverified.clear();
    if (!m_list.Active())
        m_list.Open();
    for (m_list.First(); !m_list.Eof(); m_list.Next()) {
        if (!m_list.FieldByName(QStringLiteral("Selected"))->AsBoolean())
            continue;
        const int companyId = m_list.FieldByName(QStringLiteral("CompanyID"))->AsInteger();
        const QString control = Text(m_list, "Control");
        if (!LocateRegistration(companyId, control) || !NeedsInsuranceVerification())
            continue;
        // The verification gets the table itself, standing on the row just located.
        if (!InquiryServices().VerifyInsurance(m_regt))
            m_unverified.insert(RowKey(companyId, control));
    }
}

void TBatchTransmit::TransmitSelected(TfrmCommInfo& dialog)
{
    m_trans.RunSession(dialog, [&] {
        try {
            SendSelected(dialog);
        } catch (...) {
            // An exception between Edit and Post would leave the row open for editing; its unsaved
            // changes are dropped before the exception travels on.
            if (m_regt.Active() && m_regt.State() == db::DataSetState::Edit)
                m_regt.Cancel();
            throw;
        }
    });
}

void TBatchTransmit::SendSelected(TfrmCommInfo& dialog)
{
    TdmKELBTbls& comm = BatchCommTables();
    comm.ClearCommHeaders();
    comm.FilterByMachine(true);
    if (!m_list.Active())
        m_list.Open();
    for (m_list.First(); !m_list.Eof(); m_list.Next()) {
        QCoreApplication::processEvents();
        if (!m_list.FieldByName(QStringLiteral("Selected"))->AsBoolean())
            continue;
        const int companyId = m_list.FieldByName(QStringLiteral("CompanyID"))->AsInteger();
        if (!LocateRegistration(companyId, Text(m_list, "Control")))
            continue;
        // An imported deal whose insurance was not verified is not sent.
        if (m_unverified.contains(RowKey(companyId, Text(m_list, "Control"))))
            continue;
        dialog.ResetItemTime();
        // Pending events are handled right before the test, so a waiting click on abort counts
        // before the next row is changed.
        QCoreApplication::processEvents();
        if (dialog.Aborted())
            break;

        // Kept before "B" overwrites it, as RestoreStatus needs it if the host refuses the row. It
        // belongs to the row being sent only.
        m_previousStatus = Text(m_regt, "Status");
        // Edit state begins before packing so that Cancel can undo the row when packing fails.
        m_regt.Edit();
        if (!m_trans.PackRecord()) {
            // A row whose record does not fit the host buffer is never sent cut.
            m_regt.Cancel();
            m_returnCode = wirrel::kTransmitError;
            ShowHostLinkError(m_returnCode);
            break;
        }
        SetText(m_regt, "Status", RegtStatus::Transmit);
        m_regt.FieldByName(QStringLiteral("StatDate"))->SetAsDate(Clock::Today());
        // Stored before the send, so a lost link leaves "B" in the table; only the refusal hook
        // brings the old status back.
        m_regt.Post();

        dialog.SetStatus(QStringLiteral("Sending and receiving control number ") + Text(m_regt, "Control"));
        SendReceiveOne();
        // The next row goes out only after a real reply with another status. If the second of
        // three rows is answered with "A", the third is not sent and keeps its status.
        if (m_hostStatus == QLatin1String("2") || m_hostStatus == QLatin1String("A")
            || m_returnCode != wirrel::kReply)
            break;
    }
}

void TBatchTransmit::RestoreStatus()
{
    // Relies on m_regt still standing on the row just sent. StatDate becomes today and does not
    // return to its earlier value.
    m_regt.Edit();
    SetText(m_regt, "Status", m_previousStatus);
    m_regt.FieldByName(QStringLiteral("StatDate"))->SetAsDate(Clock::Today());
    m_regt.Post();
}

void TBatchTransmit::SendReceiveOne()
{
    TTransRegt::TSendReceiveHooks hooks;
    hooks.sortValue = SortValue();
    hooks.onRefused = [this] { RestoreStatus(); };
    m_trans.SendReceive(hooks);
    m_returnCode = m_trans.ReturnCode();
    m_hostStatus = m_trans.HostStatus();
}

void TBatchTransmit::PrintCompleted(const std::shared_ptr<db::Database>& data, const QStringList& controls)
{
    // Renewals, cancellations and all other transactions among the completed ones.
    int renewals = 0;
    int others = 0;
    for (const QString& control : controls) {
        db::Query type(data, QStringLiteral("SELECT TransType FROM MAREGT WHERE CompanyID = ? AND Control = ?"));
        type.SetParam(0, ActiveCompanyId());
        type.SetParam(1, control);
        type.Open();
        // A control without a MAREGT row gets an empty type and so counts among the others.
        const QString transType = type.IsEmpty() ? QString() : type.FieldByName(QStringLiteral("TransType"))->AsString();
        if (transType == RegtTransType::Renewal)
            ++renewals;
        else if (transType != RegtTransType::RegCancel)
            ++others;
    }
    db::Query company(data, QStringLiteral("SELECT FullRMV1 FROM MACOMPNY WHERE CompanyId = ?"));
    company.SetParam(0, ActiveCompanyId());
    company.Open();
    // A missing company row counts as no full RMV-1, which leads to fee notes.
    const bool fullRmv1 = !company.IsEmpty() && company.FieldByName(QStringLiteral("FullRMV1"))->AsBoolean();

    IRegtTransmitServices& printing = RegtTransmitServices();
    // The counts decide which jobs run, but each job receives the whole list. A renewal and a new
    // issue without full RMV-1 give pull tickets, RMV documents and fee notes, each for both
    // controls; cancellations alone give just pull tickets.
    printing.PrintPullTickets(controls);
    if (renewals > 0)
        printing.PrintRmvDocuments(controls);
    if (others > 0) {
        if (fullRmv1)
            printing.PrintRmvDocuments(controls);
        else
            printing.PrintFeeNotes(controls);
    }
}

void TBatchTransmit::ApplyReplies()
{
    TdmKELBTbls& comm = BatchCommTables();
    // Controls are collected while the replies are drained and printed afterwards, so one call
    // covers the whole batch.
    QStringList documents;
    QStringList errorReports;
    THostExchange::DrainReplies(
        *comm.CommRegtTbl(),
        [](const db::Table& replies) {
            const QString type = Text(replies, "RecType");
            return type == QLatin1String("REGT") || type == QLatin1String("RENC");
        },
        [&](db::Table& replies) {
            ApplyReply(replies, documents, errorReports);
            return true;
        });

    if (!documents.isEmpty())
        PrintCompleted(m_regt.SharedDatabase(), documents);
    if (!errorReports.isEmpty())
        m_trans.PrintErrorReports(errorReports);
    db::Table& header = *comm.CommHdrTbl();
    if (header.Active() && !header.IsEmpty())
        header.Delete();
    // These values are from the last row the loop handled, since each send overwrites them; in a
    // new batch that sent nothing they are still "0" and 0.
    TellTransmitOutcome(m_hostStatus, m_returnCode, [this] { m_trans.ShowNetworkMessage(); });
    comm.ClearMachineFilter(true);
}

void TBatchTransmit::ApplyReply(db::Table& replies, QStringList& documents, QStringList& errorReports)
{
    const QString control = Text(replies, "Control");
    // The callback is optional, and calling an empty std::function would throw.
    if (m_onProgress)
        m_onProgress(QStringLiteral("Processing control number ") + control);
    // A reply whose registration is gone cannot be applied, so it is deleted and adds nothing to
    // either print list.
    if (!LocateRegistration(ActiveCompanyId(), control)) {
        replies.Delete();
        return;
    }
    // The reply is applied to the row located above, as m_trans shares m_regt.
    m_trans.ApplyReply(replies, documents, errorReports, TTransRegt::TReplyRoad::Batch);
}
