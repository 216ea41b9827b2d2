/*
 * Runs vehicle inquiries against the host for rows of the KelbInquiry table, from sending the
 * request to printing the report. RunInquiry narrows one shared cursor to the selected rows, lets
 * SendLoop send them one by one, and only then decodes the stored replies back into the same rows.
 * Between the two phases a reply lives as a row of the comm table, so sending never waits for
 * parsing or printing. The session object carries the current company and the name inquiry mode
 * through the steps, and a good answer may also be copied into a MAREGT registration.
 * VerifyInsurance builds on the same run: it adds a VIN inquiry of its own and compares the
 * insurer that comes back.
 */
#include "TdmKelbData.h"

#include "InquiryDataHelpers.h"
#include "InquiryRules.h"
#include "session/InquirySession.h"
#include "TZARNPrinterSetting.h"
#include "TdmPELLOXRpts.h"
#include "TfrmReportPreview.h"
#include "TrepInqReport.h"
#include "Wirrel.h"
#include "WirrelResults.h"
#include "crypto/TEncQuery.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/SqlDialect.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "host/HostLayouts.h"
#include "host/HostMessages.h"
#include "host/HostRecord.h"
#include "host/TParse.h"
#include "host/THostExchange.h"
#include "host/TdmKELBTbls.h"
#include "host/TfrmCommInfo.h"
#include "records/RegtCodes.h"
#include "records/RegtTexts.h"
#include "records/TBlobAddress.h"
#include "records/WriteErrorLog.h"
#include "ReportData.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "services/IInquiryServices.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"
#include "ui/MessageBoxes.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QSqlQuery>
#include <QStringList>

namespace {

using namespace inquiry::detail;

const QString InquiryTable = QStringLiteral("KelbInquiry");
// Control number that marks the rows of a name inquiry. In name mode only rows with this value are
// sent, and outside name mode it has no special meaning.
const QString NamePlaceholderControl = QStringLiteral("XXXXXXX!");

void SetBool(db::DataSet& table, const char* column, bool value)
{
    table.FieldByName(QString::fromLatin1(column))->SetAsBoolean(value);
}

QString ActiveKelbCode()
{
    return dmMASS ? dmMASS->GetCompanyKelbCode(ActiveCompanyId()) : QString();
}

// "hh:mm AM/PM".
QString TimeText(const QTime& time)
{
    // AP in the format switches Qt to the 12-hour clock, so 14:05 gives "02:05 PM".
    return time.toString(QStringLiteral("hh:mm AP"));
}

} // namespace

// The tables are built from m_data because the data parameter has been moved from by then.
// m_inquiry and m_inquiryInput are separate cursors on one table, so adding a row through the
// second leaves the position and filter of the first alone.
TdmKelbData::TdmKelbData(std::shared_ptr<db::Database> data, QString machineCode)
    : m_data(std::move(data)),
      m_inquiry(std::make_unique<TEncTable>(m_data, InquiryTable)),
      m_inquiryInput(std::make_unique<TEncTable>(m_data, InquiryTable)),
      m_regt(std::make_unique<TEncTable>(m_data, QStringLiteral("MAREGT"))),
      m_company(std::make_unique<db::Table>(m_data, QStringLiteral("MACOMPNY"))),
      m_buffer(HostRecordBufferSize, '\0'),
      m_machineCode(std::move(machineCode))
{
    // Runs on each post made through m_regt, which keeps the derived text columns in step with the
    // codes without the writing code having to set them.
    m_regt->SetBeforePost([](db::DataSet& regt) { MaRegtTblBeforePost(regt); });
}

TdmKelbData::~TdmKelbData() = default;

// Probes for the table by opening it. Returns false when the open succeeds and nothing was done,
// true when the table was created here. A database error from the open is taken to mean that the
// table is absent, and a missing layout is thrown as an error rather than returned as false.
bool TdmKelbData::CreateInquiryTable(const std::shared_ptr<db::Database>& data)
{
    db::Table table(data, InquiryTable);
    try {
        table.Open();
        table.Close();
        return false;
    } catch (const EDatabaseError&) {
    }
    const TableLayout* layout = FindTableLayout(InquiryTable);
    if (!layout)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("No layout for table KelbInquiry."));
    data->CreateTable(TableDefFromLayout(*layout));
    return true;
}

// Narrows the shared cursor to the rows of this run: the normal inquiry view plus the selected
// mark, and in name mode also the placeholder control number. Replies are decoded through the same
// cursor, which moves it to single rows, so RunInquiry calls this once before sending and again
// after decoding.
void TdmKelbData::OpenRunRows(bool printed)
{
    std::vector<db::FilterCondition> conditions = InquiryViewFilter(printed);
    conditions.push_back({QStringLiteral("InqRecordSelected"), db::FilterOp::Equal, true});
    if (InquirySession().nameInquiryMode == QLatin1String("Y"))
        conditions.push_back({QStringLiteral("ControlNbr"), db::FilterOp::Equal, NamePlaceholderControl});
    // Controls stay disabled until the cursor is on its first row, so bound controls do not follow
    // the filter change and refresh in between.
    m_inquiry->DisableControls();
    m_inquiry->SetFilter(conditions);
    m_inquiry->SetFiltered(true);
    if (!m_inquiry->Active())
        m_inquiry->Open();
    else
        m_inquiry->Refresh();
    m_inquiry->First();
    m_inquiry->EnableControls();
}

// Counts with a query of its own instead of walking m_inquiry, so the cursor and its filter are
// not disturbed. It uses the view conditions alone, without the selected mark that OpenRunRows
// adds.
int TdmKelbData::ViewCount(bool printed) const
{
    QVariantList values;
    const QString where = InquiryViewWhere(printed, values);
    QSqlQuery& query = m_data->Prepare(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(db::SqlDialect::Quote(InquiryTable), where));
    m_data->Run(query, values, QStringLiteral("Cannot count rows of %1").arg(InquiryTable));
    const int count = query.next() ? query.value(0).toInt() : 0;
    // The prepared query is held by reference, so it is finished here to release its result before
    // anyone uses it again.
    query.finish();
    return count;
}

void TdmKelbData::Status(const QString& text) const
{
    if (m_status)
        m_status(text);
}

// Positions m_company on the session's company and copies its type into the session. When the
// company is not found the session keeps its earlier values, so a caller that needs the company
// row itself must check its CompanyId, as DecodeReply does for the report title.
void TdmKelbData::LoadCompany()
{
    if (!m_company->Active())
        m_company->Open();
    if (m_company->Locate(QStringLiteral("CompanyId"), {InquirySession().companyId})) {
        InquirySession().companyId = m_company->FieldByName(QStringLiteral("CompanyId"))->AsInteger();
        InquirySession().companyType = Text(*m_company, "Type");
    }
}

// Together with IsNamePlaceholderRow this decides which rows SendLoop sends. The two exclude each
// other: in name mode this one is false for every row, and outside name mode the other one is.
bool TdmKelbData::IsOwnInquirySelected() const
{
    if (InquirySession().nameInquiryMode == QLatin1String("Y"))
        return false;
    return m_inquiry->FieldByName(QStringLiteral("InqRecordSelected"))->AsBoolean()
           && Trimmed(*m_inquiry, "MachineCode") == m_machineCode;
}

bool TdmKelbData::IsNamePlaceholderRow() const
{
    return InquirySession().nameInquiryMode == QLatin1String("Y") && Trimmed(*m_inquiry, "ControlNbr") == NamePlaceholderControl;
}

// The one definition of the inquiry view: company, user, machine and printed state. The cursor
// filter and the SQL in InquiryViewWhere are both built from it, so a condition changed here
// changes both. CompanyCode is compared as text, and InqRecordPrinted holds the words Yes and No,
// unlike the boolean InqRecordSelected.
std::vector<db::FilterCondition> TdmKelbData::InquiryViewFilter(bool printed) const
{
    return {{QStringLiteral("CompanyCode"), db::FilterOp::Equal, QString::number(InquirySession().companyId)},
            {QStringLiteral("UserID"), db::FilterOp::Equal, HostUserId()},
            {QStringLiteral("MachineCode"), db::FilterOp::Equal, m_machineCode},
            {QStringLiteral("InqRecordPrinted"), db::FilterOp::Equal, printed ? QStringLiteral("Yes") : QStringLiteral("No")}};
}

// The order matters: callers join these names with semicolons for OpenOn and pass the values as a
// list in the same order. A column added or moved here must be matched in DecodeReply and
// VerifyInsurance.
const QStringList& TdmKelbData::InquiryKeyColumns()
{
    static const QStringList columns = {QStringLiteral("CompanyCode"), QStringLiteral("UserID"), QStringLiteral("InqID"),
                                        QStringLiteral("ControlNbr"), QStringLiteral("MachineCode")};
    return columns;
}

// Turns the view filter into SQL text and fills values with what its placeholders need, in order.
// A blank condition adds IS NULL and no value, since "= ?" would not match a null. With a blank
// machine code, for example, the text has four conditions but only three question marks, and
// values has three entries.
QString TdmKelbData::InquiryViewWhere(bool printed, QVariantList& values) const
{
    QStringList where;
    values.clear();
    for (const db::FilterCondition& condition : InquiryViewFilter(printed)) {
        // A blank text is stored as null.
        const QString value = condition.value.toString();
        where << db::SqlDialect::Quote(condition.field) + (value.isEmpty() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
        if (!value.isEmpty())
            values << value;
    }
    return where.join(QStringLiteral(" AND "));
}

void TdmKelbData::FilterInquiries(bool printed)
{
    m_inquiry->DisableControls();
    m_inquiry->SetFilter(InquiryViewFilter(printed));
    // The conditions restrict the view only while the filter is on.
    m_inquiry->SetFiltered(true);
    // Rows other cursors appended meanwhile belong to the view too.
    if (!m_inquiry->Active())
        m_inquiry->Open();
    else
        m_inquiry->Refresh();
    m_inquiry->First();
    m_inquiry->EnableControls();
}

// Looks at all rows of the active company, whatever their user, machine or printed state. A
// control number therefore counts as taken even when the row is outside the current view.
bool TdmKelbData::InquiryExists(const QString& control) const
{
    TEncQuery find(m_data, QStringLiteral("select Count(*) as RecCount from KELBInquiry where CompanyCode = "
                                          ":CompanyCode and ControlNbr = :ControlNbr"));
    find.SetParam(QStringLiteral("CompanyCode"), QString::number(ActiveCompanyId()));
    find.SetParam(QStringLiteral("ControlNbr"), control);
    find.Open();
    return find.FieldByName(QStringLiteral("RecCount"))->AsInteger() != 0;
}

// Runs one whole inquiry session. The result is that of the last reply decoded, true for host
// status 0, and it stays false when no reply was stored. The insurance name and code are written
// only if the cursor stands on a row after decoding; otherwise the caller's values are left as
// they were. Unless keepNameMode is set, name mode is switched off first, which also changes the
// rows OpenRunRows selects.
bool TdmKelbData::RunInquiry(bool preview, bool printedFilter, bool keepNameMode, QString& insuranceName,
                             QString& insuranceCode)
{
    if (!keepNameMode)
        InquirySession().nameInquiryMode.clear();
    // Each return code outside 1 to 6 is named in an error box before the record goes
    // again; giving up says nothing more.
    THostExchange exchange({THostExchange::Notice::Error, false, true});
    if (!exchange.CreateParse())
        return false;

    TdmKELBTbls& comm = CommTables();
    comm.ClearCommHeaders();
    comm.ClearInquiryComm();
    // SendLoop is called from the dialog and has no parameter for this, so the printed state
    // reaches its row count through the member.
    m_runPrinted = printedFilter;
    OpenRunRows(printedFilter);

    bool result = false;
    RunCommDialog([this, &exchange](TfrmCommInfo& dialog) { SendLoop(dialog, exchange); });
    // SendLoop has stored the result of opening the link by now. Without a link there is nothing
    // to decode, but the machine filter must still be cleared on this path as on the normal one.
    if (m_openResult != wirrel::kOpened) {
        ShowHostLinkError(m_openResult);
        comm.ClearMachineFilter(false);
        return false;
    }
    {
        // The wait cursor ends with this block, before the message boxes below wait for the user.
        ScopedWaitCursor wait;
        db::Table& replies = *comm.CommTbl();
        if (!replies.Active())
            replies.Open();
        if (!replies.IsEmpty())
            result = DecodeReplies(exchange.Parse(), preview);
        // Must be read before OpenRunRows is called again. DecodeReply leaves the cursor on the
        // answered row, whose selected mark is cleared outside name mode, so that row would no
        // longer be in the run view.
        if (!m_inquiry->IsEmpty() && !m_inquiry->Eof()) {
            insuranceCode = Trimmed(*m_inquiry, "S6InsuranceCompanyCode");
            insuranceName = Trimmed(*m_inquiry, "S6InsuranceCompanyName");
        }
        OpenRunRows(printedFilter);
    }

    if (m_hostStatus != QLatin1String("A") && m_returnCode == wirrel::kReply) {
        if (m_hostStatus == QLatin1String("2"))
            ShowMessageOk(QStringLiteral("Network Access Temporarily Unavailable."), mtError);
    } else {
        ShowHostStatusMessage(m_hostStatus);
    }
    comm.ClearMachineFilter(false);
    return result;
}

// Sends the selected rows in cursor order, one request and one reply at a time, inside the host
// session. It stops at an abort, at a record that does not fit, at host status 2 or A, or at a
// return code other than a reply. Rows not reached keep their selected mark, because only
// DecodeReply clears it, and so they are picked up by a later run.
void TdmKelbData::SendLoop(TfrmCommInfo& dialog, THostExchange& exchange)
{
    // DecodeReply reads this user id back to find the inquiry row again, since UserID is part of
    // the key.
    if (Global)
        Global->SetCommUserId(HostUserId());
    m_openResult = exchange.RunSession(HostUserId(), StatusLineOf(dialog), [&] {
            // The outer assignment takes effect only when RunSession returns, so the member is set
            // here for the time the session is running.
            m_openResult = exchange.OpenResult();
            Status(QString());
            TdmKELBTbls& comm = CommTables();
            comm.ClearCommHeaders();
            comm.FilterByMachine(false);
            const int count = ViewCount(m_runPrinted);
            int running = 0;
            for (m_inquiry->First(); !m_inquiry->Eof(); m_inquiry->Next()) {
                // Lets the dialog handle pending clicks and repaints; without it an abort pressed
                // during the loop could not be noticed by the test below.
                QCoreApplication::processEvents();
                if (!IsOwnInquirySelected() && !IsNamePlaceholderRow())
                    continue;
                // The session follows the company of the row being sent. LoadCompany, the comm
                // header and the stored reply all take the company from there.
                InquirySession().companyId = Trimmed(*m_inquiry, "CompanyCode").toInt();
                // The same buffer carries the request and then its reply, so it is cleared for
                // each row to keep bytes of the previous exchange out of the next record.
                m_buffer.fill('\0', HostRecordBufferSize);
                if (dialog.Aborted())
                    break;
                // A placeholder row alone does not make a name request: the kind must also be C, F
                // or L. With another kind the row is sent under the header of an ordinary inquiry.
                const bool nameRequest = IsNamePlaceholderRow()
                                         && (InquirySession().nameInquiryKind == QLatin1String("C") || InquirySession().nameInquiryKind == QLatin1String("F")
                                             || InquirySession().nameInquiryKind == QLatin1String("L"));
                // The header row has to be written first, because BuildHostRecord takes its header
                // fields from that table.
                WriteCommHeader(exchange, nameRequest);
                if (!comm.CommTbl()->Active())
                    comm.CommTbl()->Open();
                quint16 length = 0;
                if (!BuildHostRecord(comm.CommHdrInqTbl(), m_inquiry.get(), m_buffer, exchange.Parse(),
                                     HostMapInquiryRequest, length)) {
                    // A row whose record does not fit the host buffer is never sent cut.
                    m_returnCode = wirrel::kTransmitError;
                    ShowHostLinkError(m_returnCode);
                    break;
                }
                ++running;
                dialog.ResetItemTime();
                dialog.SetStatus(QStringLiteral("Sending and receiving ") + Trimmed(*m_inquiry, "InqID") + QStringLiteral(", ")
                                 + QString::number(running) + QStringLiteral(" of ") + QString::number(count)
                                 + QStringLiteral("."));
                SendReceive(exchange, length);
                if (m_hostStatus == QLatin1String("2") || m_hostStatus == QLatin1String("A")
                    || m_returnCode != wirrel::kReply)
                    break;
            }
    });
}

// Fills the comm header for the current row. A name request uses MA03 and NINQ and is referenced
// by the row's InqID; an ordinary one uses MA02 and TINQ and is referenced by the company's
// DMVCode. A database error while loading the company is shown and then thrown on, which ends the
// send loop before anything goes out for the row.
void TdmKelbData::WriteCommHeader(THostExchange& exchange, bool nameRequest)
{
    TCommHeaderFields fields;
    fields.failureText = QStringLiteral("Unable to write comm header.");
    try {
        LoadCompany();
    } catch (const EDatabaseError&) {
        ShowMessageOk(fields.failureText, mtError);
        throw;
    }
    const bool company = m_company->Active();
    fields.companyId = InquirySession().companyId;
    if (nameRequest) {
        fields.reference = Trimmed(*m_inquiry, "InqID");
        fields.stateCode = QStringLiteral("MA03");
        fields.tranType = QStringLiteral("NINQ");
    } else {
        fields.reference = company ? Trimmed(*m_company, "DMVCode") : QString();
        fields.stateCode = QStringLiteral("MA02");
        fields.tranType = QStringLiteral("TINQ");
    }
    fields.compCode = company ? Trimmed(*m_company, "KELBCode") : QString();
    fields.procLevel = QStringLiteral("3");
    exchange.WriteCommHeader(*CommTables().CommHdrInqTbl(), fields);
}

// Exchanges one record and queues the reply for decoding. After a failed exchange or host status 2
// or A nothing is stored, so DecodeReplies sees real replies only; SendLoop tests the same
// conditions to end the run.
void TdmKelbData::SendReceive(THostExchange& exchange, quint16 length)
{
    quint16 replyLength = 0;
    m_returnCode = SendReceiveRecord(exchange, m_buffer, length, replyLength, ActiveKelbCode(), m_hostStatus);
    if (m_returnCode != wirrel::kReply || m_hostStatus == QLatin1String("2") || m_hostStatus == QLatin1String("A"))
        return;
    QByteArray reply = m_buffer.left(replyLength);
    // Null bytes become blanks one for one, so the length and every field position in the record
    // stay the same.
    reply.replace('\0', ' ');
    db::Table& replies = *CommTables().CommTbl();
    replies.Append();
    replies.FieldByName(QStringLiteral("RecordID"))->SetAsInteger(InquirySession().companyId);
    SetText(replies, "MachineCode", m_machineCode);
    // Control and InquiryID are the link back to the inquiry row: DecodeReply looks the row up by
    // them, together with company, user and machine.
    SetText(replies, "Control", Trimmed(*m_inquiry, "ControlNbr"));
    SetText(replies, "InquiryID", Trimmed(*m_inquiry, "InqID"));
    replies.FieldByName(QStringLiteral("Instance"))->SetAsInteger(0);
    replies.FieldByName(QStringLiteral("BlobSize"))->SetAsInteger(int(reply.size()));
    replies.FieldByName(QStringLiteral("MoreData"))->SetAsBoolean(false);
    TdmKELBTbls::StoreReplyRecord(replies, reply);
    replies.Post();
}

// Applies the stored replies in turn and returns the result of the last one. Controls are disabled
// for the whole walk because DecodeReply reopens and edits the shared cursor; they are enabled
// again on the error path too, before the exception goes on.
bool TdmKelbData::DecodeReplies(TParse& parse, bool preview)
{
    db::Table& replies = *CommTables().CommTbl();
    m_inquiry->DisableControls();
    bool result = false;
    try {
        // A reply may print its report (a preview is a window): each is applied as it comes.
        THostExchange::WalkReplies(
            replies, m_buffer, [](const db::Table&) { return true; },
            [&](db::Table& reply, quint16 length) {
                Status(QStringLiteral("Processing Inquiry (") + Trimmed(reply, "InquiryID") + QStringLiteral(")"));
                result = DecodeReply(reply, length, parse, preview);  // deletes the row
                Status(QString());
                return true;
            },
            THostExchange::ReplyJob::AsItComes);
    } catch (...) {
        Status(QString());
        m_inquiry->EnableControls();
        throw;
    }
    m_inquiry->EnableControls();
    return result;
}

// Applies one reply to its inquiry row and returns whether the host status was 0. Each return
// deletes the reply row, so a reply is not applied twice. A missing inquiry row and a faulty reply
// are logged and give false. In name mode the work ends once the decoded row is posted: no report,
// no transfer, no change of the selected mark.
bool TdmKelbData::DecodeReply(db::Table& replies, quint16 length, TParse& parse, bool preview)
{
    const QString inquiryId = Trimmed(replies, "InquiryID");
    const QString control = Trimmed(replies, "Control");
    const QString userId = Global ? Global->GetCommUserId() : HostUserId();
    // The cursor holds the answered row alone, which stays its row as the answer changes
    // its marks.
    const bool found = OpenOn(*m_inquiry, InquiryKeyColumns().join(QLatin1Char(';')),
                              {QString::number(InquirySession().companyId), userId, inquiryId, control, m_machineCode});
    if (!found) {
        // The row was sent in this run; a row that has gone meanwhile has nothing to take
        // the answer.
        WriteErrorLog(QStringLiteral("Inquiry reply without its inquiry row: ") + inquiryId + QStringLiteral(", ")
                      + control);
        replies.Delete();
        return false;
    }

    const QByteArray reply = m_buffer.left(length);
    // Checked before header or row are put into edit, so a faulty reply changes nothing in the row
    // except its error message.
    const QString fault = InquiryReplyFault(reply);
    if (!fault.isEmpty()) {
        // The row keeps what it held; the clerk sees why the answer is missing.
        m_inquiry->Edit();
        SetText(*m_inquiry, "DMVErrorMessage", fault);
        m_inquiry->Post();
        WriteErrorLog(QStringLiteral("Inquiry ") + inquiryId + QStringLiteral(", ") + control + QStringLiteral(": ")
                      + fault);
        replies.Delete();
        return false;
    }

    db::Table& header = *CommTables().CommHdrInqTbl();
    THostExchange::EditReplyHeader(header);
    m_inquiry->Edit();
    // One pass fills both the header and the inquiry row, which is why both must be in edit state
    // here. The status is read from the header afterwards and copied into the row.
    ParseHostRecord(&header, m_inquiry.get(), m_buffer, {}, parse, HostMapInquiryReply, length);
    header.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(InquirySession().companyId);
    SetText(header, "MachineCode", m_machineCode);
    header.Post();
    const QString status = Trimmed(header, "Status");
    SetText(*m_inquiry, "Status", status);
    SetText(*m_inquiry, "S3RequestDate", Clock::Today().toString(QStringLiteral("MM/dd/yyyy")));
    SetText(*m_inquiry, "S3RequestTime", TimeText(Clock::Now().time()));
    // An old message is cleared before TransferToRegistration runs, because that method may write
    // a new one into the same column. Clearing it later would wipe out the reason a registration
    // was not filled.
    SetText(*m_inquiry, "DMVErrorMessage", QString());
    LoadCompany();
    // LoadCompany may not have found the company, so the name is used only when m_company really
    // stands on the session's company.
    const QString companyName =
        m_company->Active() && m_company->FieldByName(QStringLiteral("CompanyId"))->AsInteger() == InquirySession().companyId
            ? Trimmed(*m_company, "Name1")
            : QStringLiteral("Unknown");

    if (InquirySession().nameInquiryMode == QLatin1String("Y")) {
        // The name inquiry reads the decoded row where it stands.
        m_inquiry->Post();
        replies.Delete();
        return status == QLatin1String("0");
    }

    const QString displayType = Trimmed(*m_inquiry, "DisplayType");
    if (displayType == QLatin1String("LIC"))
        SetText(*m_inquiry, "S3ReportTitle", QStringLiteral("Plate Inquiry Report for ") + companyName);
    else if (displayType == QLatin1String("VIN"))
        SetText(*m_inquiry, "S3ReportTitle", QStringLiteral("VIN Inquiry Report for ") + companyName);
    else if (displayType == QLatin1String("TLN"))
        SetText(*m_inquiry, "S3ReportTitle", QStringLiteral("Title Inquiry Report ") + companyName);

    // The row is still in edit here and is posted further down, so whatever the transfer writes
    // into it is saved with the rest of the answer.
    if (status == QLatin1String("0") && m_inquiry->FieldByName(QStringLiteral("TransferInqToReg"))->AsBoolean())
        TransferToRegistration();

    FillInquiryAnswer(VehicleInquiryAnswer(), [this](const char* column) { return Text(*m_inquiry, column); });
    // For reason code RI these columns carry reinstatement data instead of their usual content.
    // The fee and the texts of S7DescCondition5 to S7DescCondition10 are moved to the vehicle
    // answer and blanked in the row, so the report printed from the row does not show them. The
    // texts are trimmed and joined with nothing between them.
    if (Trimmed(*m_inquiry, "S2ReasonCode") == QLatin1String("RI")) {
        const QString fee = Trimmed(*m_inquiry, "S4EntityKeyB1");
        if (!fee.isEmpty()) {
            VehicleInquiryAnswer().reinstatementFee = fee;
            SetText(*m_inquiry, "S4EntityKeyB1", QString());
        }
        QString list;
        for (int n = 5; n <= 10; ++n) {
            const QByteArray column = "S7DescCondition" + QByteArray::number(n);
            list += Text(*m_inquiry, column.constData()).trimmed();
            SetText(*m_inquiry, column.constData(), QString());
        }
        VehicleInquiryAnswer().reinstatementList = list;
    }
    // Set after all parts of the answer are filled, including the reinstatement data.
    VehicleInquiryAnswer().ready = true;
    SetBool(*m_inquiry, "InqRecordTransmitOK", true);
    SetBool(*m_inquiry, "InqRecordSelected", false);
    SetText(*m_inquiry, "UserID", HostUserId());
    // PrintInquiryReport reads the row with its own query, so the changes have to be posted before
    // it is called.
    m_inquiry->Post();

    Status(QStringLiteral("Printing Inquiry. Please wait..."));
    PrintInquiryReport(Trimmed(*m_inquiry, "ControlNbr"), preview);
    // Only an answer with status 0 is marked printed, which moves the row from the "No" view to
    // the "Yes" view. With another status the report is still printed, but the row stays among the
    // unprinted ones, no longer selected.
    if (status == QLatin1String("0")) {
        m_inquiry->Edit();
        SetBool(*m_inquiry, "PrintInqResponse", false);
        SetText(*m_inquiry, "InqRecordPrinted", QStringLiteral("Yes"));
        m_inquiry->FieldByName(QStringLiteral("InqRecordPrintedDate"))->SetAsDate(Clock::Today());
        m_inquiry->Post();
    }
    replies.Delete();
    return status == QLatin1String("0");
}

// Copies the decoded answer into the MAREGT registration named by RegControlNumber, creating it if
// there is none. The inquiry row must already be in edit state, since a refusal is written into
// its DMVErrorMessage and left for DecodeReply to post. The session's companyType must be current
// as well, which LoadCompany sees to beforehand.
void TdmKelbData::TransferToRegistration()
{
    db::DataSet& inq = *m_inquiry;
    const QString control = Trimmed(inq, "RegControlNumber");
    // The registration is read and written in one write transaction, as it stands now:
    // another station may have taken it on, or made it, since this cursor read its rows.
    db::Transaction job(*m_data);
    const bool exists = OpenOn(*m_regt, QStringLiteral("CompanyId;Control"), {InquirySession().companyId, control});
    if (exists)
        m_regt->Edit();  // reads the row afresh under its lock
    else
        m_regt->Append();
    db::DataSet& regt = *m_regt;
    const QString status = Trimmed(regt, "Status");
    if (exists && status != RegtStatus::Incomplete) {
        // Only a registration still being entered takes an answer; one sent, held or
        // finished is the clerk's or the RMV's record as it stands.
        regt.Cancel();
        const QString word = RegtStatusText(status);
        const QString text = QStringLiteral("Registration ") + control + QStringLiteral(" is ")
                             + (word.isEmpty() ? QStringLiteral("of status ") + status : word)
                             + QStringLiteral("; the inquiry answer was not copied into it.");
        SetText(inq, "DMVErrorMessage", text);
        WriteErrorLog(text);
        return;
    }
    try {
        const QString ownerType = Trimmed(inq, "S5FirstOwnerType");
        // Type C decides how the owner text is split and where its number goes: to Owner1FID for a
        // company, otherwise to Owner1DL with the state set to MA. A company also gets no date of
        // birth.
        const bool company = ownerType == QLatin1String("C");
        const TInquiryOwnerName owner = company ? SplitCompanyNameAndFID(Text(inq, "S5OwnerNameAndDL"))
                                                : SplitPersonNameAndDL(Text(inq, "S5OwnerNameAndDL"));
        SetText(regt, "Owner1Type", ownerType);
        regt.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(Trimmed(inq, "CompanyCode").toInt());
        SetText(regt, "Control", control);
        SetBool(regt, "Selected", false);
        SetText(regt, "Status", QStringLiteral("A"));
        SetText(regt, "AddrChange", QStringLiteral("N"));
        SetText(regt, "RegiConverted", QStringLiteral("N"));
        regt.FieldByName(QStringLiteral("StatDate"))->SetAsDate(Clock::Today());
        regt.FieldByName(QStringLiteral("Errors"))->SetAsInteger(0);
        SetBool(regt, "Validated", false);
        if (!owner.number.isEmpty()) {
            if (company) {
                SetText(regt, "Owner1FID", owner.number);
            } else {
                SetText(regt, "Owner1DLState", QStringLiteral("MA"));
                SetText(regt, "Owner1DL", owner.number);
            }
        }
        SetText(regt, "Owner1FirstName", owner.firstName.trimmed());
        SetText(regt, "Owner1MiddleName", owner.middleName.trimmed());
        SetText(regt, "Owner1LastName", owner.lastName.trimmed());
        const QString dob1 = Trimmed(inq, "S5FirstOwnerDOB");
        if (!company && !dob1.isEmpty())
            regt.FieldByName(QStringLiteral("Owner1DOBCalc"))->SetAsDate(YyyymmddToDate(dob1));

        const QString coOwnerText = Trimmed(inq, "S5CoOwnerNameAndDL");
        if (!coOwnerText.isEmpty()) {
            const TInquiryOwnerName coOwner = SplitPersonNameAndDL(coOwnerText);
            const QString coType = Trimmed(inq, "S5SecondOwnerType");
            if (coType == QLatin1String("C")) {
                SetText(regt, "Owner2FID", coOwner.number);
            } else {
                SetText(regt, "Owner2DL", coOwner.number);
                SetText(regt, "Owner2DLState", QStringLiteral("MA"));
            }
            SetText(regt, "Owner2Type", coType);
            SetText(regt, "Owner2FirstName", coOwner.firstName);
            SetText(regt, "Owner2MiddleName", coOwner.middleName);
            SetText(regt, "Owner2LastName", coOwner.lastName);
            const QString dob2 = Trimmed(inq, "S5SecondOwnerDOB");
            if (!dob2.isEmpty())
                regt.FieldByName(QStringLiteral("Owner2DOBCalc"))->SetAsDate(YyyymmddToDate(dob2));
        }

        TBlobAddress addresses;
        addresses.ClearAll();
        // Fills one entry of the address block. An answer without city, state and zip is treated
        // as having no such address, so its street lines are ignored and the entry stays as
        // ClearAll left it.
        const auto fillAddress = [&addresses](int entry, const QString& cityStateZip, const QString& street1,
                                              const QString& street2) {
            if (cityStateZip.trimmed().isEmpty())
                return;
            const TCityStateZip parts = SplitCityStateZip(cityStateZip);
            addresses.ClearAddress(entry);
            addresses.SetField(entry, TBlobAddress::Address1, street1.trimmed());
            addresses.SetField(entry, TBlobAddress::Address2, street2.trimmed());
            addresses.SetField(entry, TBlobAddress::City, parts.city);
            addresses.SetField(entry, TBlobAddress::State, parts.state);
            addresses.SetField(entry, TBlobAddress::Zip, parts.zip);
        };
        fillAddress(TBlobAddress::OwnerMailing, Text(inq, "S5OwnerCityStateZip"), Text(inq, "S5OwnerStreet1"),
                    Text(inq, "S5OwnerStreet2"));
        fillAddress(TBlobAddress::OwnerResidential, Text(inq, "S5ResidCityStateZip"), Text(inq, "S5ResidStreet1"),
                    Text(inq, "S5ResidStreet2"));
        addresses.WriteSection9(regt);

        if (InquirySession().companyType != QLatin1String("I"))
            SetText(regt, "DealerSale", QStringLiteral("D"));
        SetText(regt, "VehOdometerStatus", QStringLiteral("A"));
        regt.FieldByName(QStringLiteral("VehPurchaseDate"))->SetAsDate(Clock::Today());
        SetText(regt, "VehFuelType", QStringLiteral("G"));
        SetText(regt, "DMSCode", QStringLiteral("MANM"));
        // The location comes from the ini file first, under a key made per company: company 3
        // reads DefaultLoc3 in the APPLICATION section. A missing entry gives 0, which sends the
        // choice on to dmMASS; if that is not there either, 0 is stored.
        int location = 0;
        if (TKELBIniFile* config = ConfigIniFile())
            location = config
                           ->ReadValue(QStringLiteral("DefaultLoc%1").arg(ActiveCompanyId()), vkInteger, 0,
                                       QStringLiteral("APPLICATION"))
                           .toInt();
        if (location == 0 && dmMASS)
            location = dmMASS->GetDefaultLocationID();
        regt.FieldByName(QStringLiteral("PlateLocation"))->SetAsInteger(location);

        // Pairs of entity keys separated by "/" or blanks.
        const auto items = [&inq](const char* column) {
            QString text = Text(inq, column);
            text.replace(QLatin1Char('/'), QLatin1Char(' '));
            return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        };
        // Returns an empty text past the end of the list, so a column holding fewer keys than
        // expected blanks the target field instead of failing.
        const auto item = [](const QStringList& list, int index) { return index < list.size() ? list.at(index) : QString(); };
        const QStringList lessee = items("S62ndLine3rdLienholder");
        SetText(regt, "Lessee1EntityKey", item(lessee, 0));
        SetText(regt, "OwnerLessee2EntityKey", item(lessee, 1));
        SetText(regt, "Lessee1EntityLocKey", item(items("S63rdLine3rdLienholder"), 0));
        const QStringList ownerKeys = items("S4EntityKeyA1");
        SetText(regt, "Owner1EntityKey", item(ownerKeys, 0));
        // The second key of the lessee column has precedence; the second owner key is used only
        // when that one is blank.
        if (Trimmed(regt, "OwnerLessee2EntityKey").isEmpty())
            SetText(regt, "OwnerLessee2EntityKey", item(ownerKeys, 1));
        SetText(regt, "Owner1EntityLocKey", Trimmed(inq, "S6Status1stLienholder"));
        // The before-post handler fills StatusText, TransDesc and FullName from the fields set
        // above, so they need not be set here.
        regt.Post();
        job.Commit();
    } catch (...) {
        // The error may come from the commit, after the post has already ended the edit, so the
        // row is cancelled only if it is still being edited.
        if (Editing(regt))
            regt.Cancel();
        throw;
    }
}

void TdmKelbData::MaRegtTblBeforePost(db::DataSet& regt)
{
    SetText(regt, "StatusText", RegtStatusText(Trimmed(regt, "Status")));
    SetText(regt, "TransDesc", TransTypeText(Trimmed(regt, "TransType")));
    const QString type = Trimmed(regt, "Owner1Type").left(1);
    QString fullName;
    if (type == QLatin1String("C"))
        fullName = Trimmed(regt, "Owner1LastName") + Trimmed(regt, "Owner1FirstName");
    else if (type == QLatin1String("I"))
        fullName = Trimmed(regt, "Owner1LastName") + QStringLiteral(", ") + Trimmed(regt, "Owner1FirstName");
    else if (type == QLatin1String("L"))
        fullName = Trimmed(regt, "Lessee1LastName") + QStringLiteral(", ") + Trimmed(regt, "Lessee1FirstName");
    SetText(regt, "FullName", fullName);
}

// Prints or previews the rows stored under one control number for the active company. It reads the
// table afresh and not through m_inquiry, so it shows posted values only and does not move the
// cursor DecodeReply is still working on.
void TdmKelbData::PrintInquiryReport(const QString& control, bool preview)
{
    TEncQuery rows(m_data, QStringLiteral("Select * from KelbInquiry\nWhere CompanyCode = :CompanyCode\nand "
                                          "ControlNbr = :ControlNbr"));
    rows.SetParam(QStringLiteral("CompanyCode"), QString::number(ActiveCompanyId()));
    rows.SetParam(QStringLiteral("ControlNbr"), control);
    rows.Open();
    if (rows.IsEmpty()) {
        ShowMessageOk(QStringLiteral("Unable to find inquiry record to print."), mtError);
        return;
    }
    rpt::TDataSetData data(rows);
    TrepInqReport report(data, dmPELLOXRpts ? dmPELLOXRpts->MARptsTbls() : nullptr);
    GetPrinterSetting(4)->ApplyToReport(report);
    if (preview) {
        // The preview holds the report's pages of its own: the clerk reads on while the
        // run goes on.
        const ScopedWaitCursor normal(Qt::ArrowCursor);
        PreviewReport(report);
    }
    else
        PrintReport(report);
}

// Asks for the vehicle by VIN and takes the insurer from the answer into the registration. Returns
// false, with the registration untouched, when no control number is free, the inquiry row cannot
// be added, the run fails, or the insurer differs from the one entered. On success Flag1 is
// cleared and code and name are overwritten with those reported.
bool TdmKelbData::VerifyInsurance(db::DataSet& regt)
{
    // The inquiry is the active company's: the company and the inquiry view are taken
    // for it, whatever company an earlier inquiry of the run was for.
    InquirySession().companyId = ActiveCompanyId();
    LoadCompany();
    // Starts from the registration's own control number, and InquiryExists tells
    // FreeInquiryControl which candidates are already taken in this company.
    const QString control = FreeInquiryControl(Trimmed(regt, "Control"),
                                               [this](const QString& candidate) { return InquiryExists(candidate); });
    if (control.isEmpty()) {
        ShowMessageOk(QStringLiteral("Unable to create Inqiury record."), mtError);
        return false;
    }
    const QString vin = Trimmed(regt, "VehVIN");
    bool appended = true;
    try {
        // The cursor holds the new row only.
        OpenOn(*m_inquiryInput, InquiryKeyColumns().join(QLatin1Char(';')),
               {QString::number(ActiveCompanyId()), HostUserId(), QStringLiteral("VIN:") + vin, control, m_machineCode});
        db::DataSet& row = *m_inquiryInput;
        row.Append();
        row.FieldByName(QStringLiteral("InqRecordCreateDate"))->SetAsDateTime(Clock::Now());
        SetText(row, "S3ReferenceNumber", control);
        SetText(row, "ControlNbr", control);
        SetText(row, "InqID", QStringLiteral("VIN:") + vin);
        SetText(row, "S2VIN", vin);
        SetText(row, "S3Request", vin);
        SetText(row, "DisplayType", QStringLiteral("VIN"));
        // Switched off because the registration is updated below with the insurer only; a transfer
        // would write the whole answer into a registration.
        SetBool(row, "TransferInqToReg", false);
        SetBool(row, "InqRecordTransmitOK", false);
        SetText(row, "InqRecordPrinted", QStringLiteral("No"));
        // Selected, not printed, and stamped with this company, user and machine: these are the
        // marks by which OpenRunRows finds the row when RunInquiry starts.
        SetBool(row, "InqRecordSelected", true);
        SetText(row, "CompanyCode", QString::number(ActiveCompanyId()));
        SetText(row, "UserID", HostUserId());
        SetText(row, "MachineCode", m_machineCode);
        row.Post();
    } catch (const EDatabaseError&) {
        // A failed post leaves the cursor in insert state, and the half-filled row has to be
        // dropped before the cursor can be used again.
        if (Editing(*m_inquiryInput))
            m_inquiryInput->Cancel();
        appended = false;
    }
    if (!appended)
        return false;

    QString name;
    QString code;
    // The arguments ask for no preview, for unprinted rows, and for name mode to be switched off,
    // since in name mode the new row would be filtered out.
    if (!RunInquiry(false, false, false, name, code))
        return false;
    // The answer must be about the insurer the registration names.
    const QString asked = Trimmed(regt, "InsCoCode");
    // Case is ignored in the comparison, and a registration that names no insurer yet accepts
    // whichever one is reported.
    if (!asked.isEmpty() && asked.compare(code, Qt::CaseInsensitive) != 0) {
        ShowMessageOk(QStringLiteral("The RMV reports insurance company ") + code + QStringLiteral(" ") + name
                          + QStringLiteral(" for VIN ") + vin + QStringLiteral(", not ") + asked + QStringLiteral("."),
                      mtError);
        return false;
    }
    regt.Edit();
    SetText(regt, "Flag1", QString());
    SetText(regt, "InsCoCode", code);
    SetText(regt, "InsCoName", name);
    regt.Post();
    return true;
}
