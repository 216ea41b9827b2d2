/*
 * Sends the control numbers of the recover list to the host and turns the answers into
 * registration rows. A run has three passes: SendLoop sends a record for each row and stores the
 * usable replies in CommTbl, Classify writes a first outcome beside each number and drops the
 * failed replies, and Rebuild writes the registrations from what is left. The passes share
 * m_buffer, which holds the outgoing record and later the reply in hand, and m_replyControl, the
 * key of that reply. List mode must be set before Transmit, because it decides which table is
 * rebuilt and whether messages and inventory are touched.
 */
#include "TRecoverList.h"

#include "InquiryDataHelpers.h"
#include "host/CommHeaderWrite.h"
#include "services/IRegtTransmitServices.h"
#include "TdmPELLOXInv.h"
#include "TdmPELLOXRegt.h"
#include "Wirrel.h"
#include "WirrelResults.h"
#include "crypto/TEncTable.h"
#include "data/TModuleTable.h"
#include "data/TdmMASS.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlDialect.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "host/HostLayouts.h"
#include "host/HostMessages.h"
#include "host/HostRecord.h"
#include "host/TParse.h"
#include "host/THostExchange.h"
#include "host/TdmKELBTbls.h"
#include "host/TfrmCommInfo.h"
#include "db/Transaction.h"
#include "records/RegtTexts.h"
#include "records/RegtHostPacking.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "Windows1252.h"
#include "ui/MessageBoxes.h"
#include "ui/WaitCursor.h"
#include "records/RegtCodes.h"
#include "records/RegtTransTypes.h"

#include <QCoreApplication>
#include <QSet>

#include <memory>

namespace {

using namespace inquiry::detail;

// Written into the request header and into the key of each stored reply, so that IsRecoverReply
// can tell these replies from those of other inquiries in CommTbl.
const QString RecoverId = QStringLiteral("RCVR");
const QString Ready = QStringLiteral("Ready");
constexpr int ControlWidth = 8;
// MAREGMSG is written in columns Msg1 to Msg10; StoreMessage ignores further texts.
constexpr int MessageColumns = 10;

// The key of a row of the list and of a registration.
const QString CompanyControl = QStringLiteral("CompanyId;Control");

// Puts the list's cursor on the active company's row of the control number alone.
bool OpenOnListRow(db::Table& list, const QString& control)
{
    return OpenOn(list, CompanyControl, {ActiveCompanyId(), control});
}

// Puts the list's cursor on no row: every row has a control number.
void OpenOnNoRow(db::Table& list)
{
    OpenOnListRow(list, QString());
}

// The control number of the active company's list row that follows the row (by its row
// id; -1: from the start) in the list's order, with its row id; false after the last.
bool NextListRow(const std::shared_ptr<db::Database>& database, qint64& rowId, QString& control)
{
    // A fresh query for each step, so the caller may delete or edit rows between steps without
    // losing its place. With row ids 3, 7 and 9, a call with 3 gives 7; even if row 7 is then
    // deleted, the next call gives 9. After the last row rowId and control keep their values.
    db::Query next(database,
                   QStringLiteral("SELECT %1 AS RowNo, Control FROM MARECOVR WHERE CompanyId = :CompanyId AND %1 > :After "
                                  "ORDER BY %1 LIMIT 1")
                       .arg(db::SqlDialect::RowId()));
    next.SetParam(QStringLiteral("CompanyId"), ActiveCompanyId());
    next.SetParam(QStringLiteral("After"), rowId);
    next.Open();
    if (next.IsEmpty())
        return false;
    rowId = next.FieldByName(QStringLiteral("RowNo"))->Value().toLongLong();
    control = next.FieldByName(QStringLiteral("Control"))->AsString();
    return true;
}

// Status 2 or A ends the run whatever the return code is; any return code but kReply ends it too.
// SendReceive makes the same test, so the answer that ends a run is not stored.
bool LoopEnds(const QString& status, int returnCode)
{
    return status == QLatin1String("2") || status == QLatin1String("A") || returnCode != wirrel::kReply;
}

} // namespace

TRecoverList::TRecoverList(TdmPELLOXRegt& regt) : m_regt(regt), m_buffer(HostRecordBufferSize, '\0') {}

TRecoverList::~TRecoverList() = default;

void TRecoverList::Open()
{
    TModuleTable& list = *m_regt.RecoverTbl();
    try {
        // Rows finished in an earlier run go; those still waiting stay.
        db::Query clean(m_regt.MARegt(), QStringLiteral("DELETE FROM MARECOVR WHERE Msg1 IS NULL OR Msg1 <> :Ready"));
        // The statement tests NULL separately because in SQL a comparison of NULL with "Ready" is
        // not true, and rows without an outcome would stay.
        clean.SetParam(QStringLiteral("Ready"), Ready);
        clean.ExecSQL();
    } catch (const EDatabaseError&) {
        // A failed clean-up does not end Open: the list is closed and then put on no row below as
        // usual.
        list.Close();
    }
    // The cursor holds the row in hand only: the grid reads the list a page at a time,
    // the run a row at a time. The registrations' cursor is opened by the run that
    // rebuilds them, on each answered registration alone.
    OpenOnNoRow(list);
}

void TRecoverList::Close()
{
    // Both possible targets of a run are closed, so the list mode at this moment does not matter.
    CloseWhole(*m_regt.RecoverTbl());
    CloseWhole(*m_regt.RegtRcvrTbl());
    CloseWhole(*m_regt.RegtListTbl());
}

QStringList TRecoverList::CleanControlList(const QStringList& lines)
{
    QStringList controls;
    QSet<QString> seen;
    for (const QString& line : lines) {
        // The second trim removes a blank that the cut can leave at the end: "abc1234 xy" is cut
        // to "ABC1234 " and kept as "ABC1234".
        const QString control = line.trimmed().toUpper().left(ControlWidth).trimmed();
        // Repeats are looked for after the cut, so "D00012345" and "D0001234" count as one number.
        if (control.isEmpty() || seen.contains(control))
            continue;
        seen.insert(control);
        controls.append(control);
    }
    return controls;
}

void TRecoverList::LoadControlList(const QStringList& controls)
{
    TModuleTable& list = *m_regt.RecoverTbl();
    if (!list.Active())
        OpenOnNoRow(list);
    if (Editing(list))
        list.Cancel();
    // The rows from the one in hand to the end of the list go; every row when none is.
    qint64 rowId = list.IsEmpty() ? -1 : list.GetBookmark() - 1;
    // The bookmark serves as the row id. One is taken off because NextListRow looks for ids above
    // the given one: bookmark 5 gives 4, and row 5 is the first to go.
    QString control;
    // NextListRow moves rowId on before the delete, so a row that cannot be opened is passed over
    // and the loop still ends.
    while (NextListRow(m_regt.MARegt(), rowId, control)) {
        if (OpenOnListRow(list, control))
            list.Delete();
    }
    for (const QString& control : CleanControlList(controls)) {
        // A number already in the list (of an earlier load) is kept once.
        if (OpenOnListRow(list, control))
            continue;
        list.Append();
        list.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(ActiveCompanyId());
        SetText(list, "Control", control);
        list.Post();
    }
    // As from the top of the list: a next load replaces it whole.
    OpenOnNoRow(list);
}

void TRecoverList::RefillList(const QStringList& controls)
{
    LoadControlList(controls);
    // Must come before Transmit, which reads the mode through Target. The mode stays on
    // afterwards; a caller that wants to rebuild MAREGT with the same object has to switch it off.
    SetListMode(true);
    Transmit();
}

QList<QPair<QString, QString>> TRecoverList::Outcomes() const
{
    QList<QPair<QString, QString>> outcomes;
    // Read with a query of its own, since the list's cursor holds one row at most.
    db::Query rows(m_regt.MARegt(), QStringLiteral("SELECT Control, Msg1 FROM MARECOVR WHERE CompanyId = :CompanyId "
                                                   "ORDER BY Control"));
    rows.SetParam(QStringLiteral("CompanyId"), ActiveCompanyId());
    rows.Open();
    for (; !rows.Eof(); rows.Next())
        outcomes.append({Trimmed(rows, "Control"), Trimmed(rows, "Msg1")});
    return outcomes;
}

QString TRecoverList::RecoveredText(const QString& status)
{
    static const QList<QPair<QString, QString>> words = {
        {QString(RegtStatus::Incomplete), QStringLiteral("Incomplete ")}, {QString(RegtStatus::Hold), QStringLiteral("Hold ")},
        {QString(RegtStatus::Pending), QStringLiteral("Pending ")},    {QString(RegtStatus::Reserved), QStringLiteral("Reserved ")},
        {QString(RegtStatus::Validated), QStringLiteral("Validated ")},  {QString(RegtStatus::Complete), QStringLiteral("Completed ")}};
    // Each word brings its own trailing blank, so a status that is not in the table gives the bare
    // sentence without a leading blank. Complete gives "Completed Registration Successfully
    // Recovered.".
    QString word;
    for (const auto& [letter, text] : words)
        if (letter == status)
            word = text;
    return word + QStringLiteral("Registration Successfully Recovered.");
}

void TRecoverList::Status(const QString& text) const
{
    // The sink is optional; without one the texts are dropped.
    if (m_status)
        m_status(text);
}

TEncTable& TRecoverList::Target() const
{
    return m_listMode ? *m_regt.RegtListTbl() : *m_regt.RegtRcvrTbl();
}

// The run finds its rows by querying the database, where an edit still open in the cursor does not
// show. A row with a number is therefore posted first, and one without a number is given up.
void TRecoverList::SettlePendingEdit()
{
    TModuleTable& list = *m_regt.RecoverTbl();
    if (!list.Active() || !Editing(list))
        return;
    if (Trimmed(list, "Control").isEmpty())
        list.Cancel();
    else
        list.Post();
}

void TRecoverList::Transmit()
{
    SettlePendingEdit();
    // As in the inquiry run, each return code outside 1 to 6 is named in an error box
    // before the record goes again; giving up says nothing more.
    THostExchange exchange({THostExchange::Notice::Error, false, true});
    if (!exchange.CreateParse())
        return;
    TdmKELBTbls& comm = CommTables();
    comm.ClearInquiryComm();
    // Reset so that kOpened from an earlier run cannot start the passes below if the dialog ends
    // without reaching SendLoop.
    m_openResult = -1;
    RunCommDialog([this, &exchange](TfrmCommInfo& dialog) { SendLoop(dialog, exchange); });
    if (m_openResult != wirrel::kOpened) {
        ShowHostLinkError(m_openResult);
    } else {
        ScopedWaitCursor wait;
        comm.FilterByMachine(false);
        // The order matters: Classify deletes the replies that report a failure or an unknown
        // status, and Rebuild takes every recover reply it still finds as a registration.
        Classify(exchange.Parse());
        Rebuild(exchange.Parse());
        // The header row was a work row for the requests and replies of this run, so it is not
        // kept.
        db::Table& header = *comm.CommHdrInqTbl();
        if (header.Active() && !header.IsEmpty())
            header.Delete();
        // m_hostStatus is still that of the last record sent; Classify and Rebuild read the status
        // of their replies from the header row instead.
        if (LoopEnds(m_hostStatus, m_returnCode))
            ShowHostStatusMessage(m_hostStatus);
        comm.ClearMachineFilter(false);
    }
    Status(QString());
}

void TRecoverList::SendLoop(TfrmCommInfo& dialog, THostExchange& exchange)
{
    m_openResult = exchange.RunSession(
        HostUserId(), StatusLineOf(dialog),
        [&] {
            m_openResult = exchange.OpenResult();
            Status(QString());
            TdmKELBTbls& comm = CommTables();
            comm.ClearCommHeaders();
            comm.FilterByMachine(false);
            TModuleTable& list = *m_regt.RecoverTbl();
            // Starts before the first row, so the whole list is sent wherever the cursor stood.
            qint64 rowId = -1;
            QString listed;
            while (NextListRow(m_regt.MARegt(), rowId, listed)) {
                if (!OpenOnListRow(list, listed))
                    continue;
                // Lets the dialog handle a waiting click on its abort button, so that the test of
                // Aborted below sees it. An abort thus takes effect between two records, and the
                // replies stored so far remain for the later passes.
                QCoreApplication::processEvents();
                // Cleared for each row, because the buffer still holds the reply to the row
                // before.
                m_buffer.fill('\0', HostRecordBufferSize);
                if (dialog.Aborted())
                    break;
                const QString control = Trimmed(list, "Control");
                // The header row has to be written before BuildHostRecord, which takes it as one
                // of its sources for the record.
                WriteCommHeader(exchange, control);
                quint16 length = 0;
                if (!BuildHostRecord(comm.CommHdrInqTbl(), &list, m_buffer, exchange.Parse(), HostMapRecoverRequest,
                                     length)) {
                    // Set by hand, as nothing was sent that could give a return code; the closing
                    // test in Transmit then sees a run that ended early.
                    m_returnCode = wirrel::kTransmitError;
                    ShowHostLinkError(m_returnCode);
                    break;
                }
                dialog.ResetItemTime();
                dialog.SetStatus(QStringLiteral("Sending and receiving control number ") + control);
                SendReceive(exchange, length, control);
                if (LoopEnds(m_hostStatus, m_returnCode))
                    break;
            }
            ShowHostStatusMessage(m_hostStatus);
        },
        [] { RegtTransmitServices().UpdateMessagePanel(); });
}

void TRecoverList::WriteCommHeader(THostExchange& exchange, const QString& control)
{
    exchange.WriteCommHeader(*CommTables().CommHdrInqTbl(),
                             {dmMASS ? dmMASS->GetCompanyKelbCode(ActiveCompanyId()) : QString(), RecoverId, control,
                              std::nullopt});
}

void TRecoverList::SendReceive(THostExchange& exchange, quint16 length, const QString& control)
{
    const QString kelbCode = dmMASS ? dmMASS->GetCompanyKelbCode(ActiveCompanyId()) : QString();
    quint16 replyLength = 0;
    // The same buffer goes out with the request in its first length bytes and comes back with the
    // reply in its first replyLength bytes.
    m_returnCode = SendReceiveRecord(exchange, m_buffer, length, replyLength, kelbCode, m_hostStatus);
    if (m_returnCode != wirrel::kReply || m_hostStatus == QLatin1String("2") || m_hostStatus == QLatin1String("A"))
        return;
    db::Table& replies = *CommTables().CommTbl();
    if (!replies.Active())
        replies.Open();
    // A reply left under the same key by an earlier run is replaced, so there is one stored reply
    // for a control number, machine and company.
    if (replies.Locate(QStringLiteral("RecordID;MachineCode;Control;InquiryID;Instance"),
                       {ActiveCompanyId(), MachineCode(), control, RecoverId, 0}))
        replies.Delete();
    replies.Append();
    replies.FieldByName(QStringLiteral("RecordID"))->SetAsInteger(ActiveCompanyId());
    SetText(replies, "MachineCode", MachineCode());
    SetText(replies, "Control", control);
    SetText(replies, "InquiryID", RecoverId);
    replies.FieldByName(QStringLiteral("Instance"))->SetAsInteger(0);
    replies.FieldByName(QStringLiteral("MoreData"))->SetAsBoolean(false);
    replies.FieldByName(QStringLiteral("BlobSize"))->SetAsInteger(replyLength);
    // Cut to the reply's own length, so the unused rest of the buffer is not stored.
    TdmKELBTbls::StoreReplyRecord(replies, m_buffer.left(replyLength));
    replies.Post();
}

void TRecoverList::NoteReply(const db::Table& replies)
{
    // Has to run before the rest of a reply's work: Classify, StoreMessage and ApplyRecovered all
    // take their key from m_replyControl.
    m_replyControl = Trimmed(replies, "Control");
    Status(QStringLiteral("Processing control number ") + m_replyControl);
}

bool TRecoverList::IsRecoverReply(const db::Table& replies)
{
    return Trimmed(replies, "InquiryID") == RecoverId;
}

void TRecoverList::Classify(TParse& parse)
{
    db::Table& replies = *CommTables().CommTbl();
    db::Table& header = *CommTables().CommHdrInqTbl();
    TModuleTable& list = *m_regt.RecoverTbl();
    // The callback returns true where it has deleted the reply and false where the reply stays for
    // Rebuild. A new branch has to keep the two in step.
    THostExchange::WalkReplies(
        replies, m_buffer, IsRecoverReply,
        [&](db::Table& reply, quint16 length) {
            NoteReply(reply);
            THostExchange::ReadReplyHeader(header, parse, m_buffer, length);
            const int company = reply.FieldByName(QStringLiteral("RecordID"))->AsInteger();
            // A reply of another company, or for a number that is no longer in the list, is
            // dropped without an outcome. The test also puts the cursor on the row that is edited
            // next.
            if (company != ActiveCompanyId() || !OpenOnListRow(list, m_replyControl)) {
                reply.Delete();
                return true;
            }
            list.Edit();
            ParseHostRecord(nullptr, &list, m_buffer, {}, parse, HostMapRecoverReply, length);
            // The parse has just put the host's own text into Msg1; it is read here before the
            // branches below overwrite that field.
            const QString message = Trimmed(list, "Msg1");
            const QString status = Trimmed(header, "Status");
            bool keep = true;
            // Any status that begins with 1 is a failure, while the good ones must match exactly.
            // A host text "NOT ON FILE" becomes "Failure - NOT ON FILE".
            if (status.startsWith(QLatin1Char('1'))) {
                SetText(list, "Msg1", QStringLiteral("Failure - ") + message);
                keep = false;
            } else if (status == QLatin1String("0")) {
                // This word and the two below are interim outcomes; ApplyRecovered replaces them
                // with the full sentence once the registration is being rebuilt.
                SetText(list, "Msg1", QStringLiteral("Reserved"));
            } else if (status == QLatin1String("0P")) {
                SetText(list, "Msg1", QStringLiteral("Pending"));
            } else if (status == QLatin1String("0R")) {
                SetText(list, "Msg1", QStringLiteral("Complete"));
            } else {
                // A status such as "0X" is shown as "Unknown - 0X" and its reply is not rebuilt.
                SetText(list, "Msg1", QStringLiteral("Unknown - ") + status);
                keep = false;
            }
            list.Post();
            if (keep)
                return false;
            reply.Delete();
            return true;
        },
        THostExchange::ReplyJob::OneTransaction);
}

// Called by ParseHostRecord for each message text while ApplyRecovered parses a reply. The text
// ends at the given length or at the first zero byte, whichever comes first, so eight bytes with
// "LIEN" and four zeros give "LIEN".
void TRecoverList::StoreMessage(const QByteArray& text, int length)
{
    const QByteArray bytes = text.left(length);
    const qsizetype end = bytes.indexOf('\0');
    const QString message = DecodeWindows1252(end < 0 ? bytes : bytes.left(end)).trimmed();
    // Blank texts take no column and are not counted, so the stored messages stand without gaps.
    if (message.isEmpty() || m_messageCount >= MessageColumns)
        return;
    // The list table is the only thing list mode changes: its messages are counted only.
    if (!m_listMode) {
        db::Table messages(m_regt.MARegt(), QStringLiteral("MAREGMSG"));
        // The first message of a reply makes the row and the later ones edit it, since
        // ApplyRecovered has removed the old row before the parse.
        if (OpenOn(messages, CompanyControl, {ActiveCompanyId(), m_replyControl})) {
            messages.Edit();
        } else {
            messages.Append();
            messages.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(ActiveCompanyId());
            SetText(messages, "Control", m_replyControl);
        }
        // The count is that of the messages already stored: with 2 stored, the next goes into
        // Msg3.
        messages.FieldByName(QStringLiteral("Msg") + QString::number(m_messageCount + 1))->SetAsString(message);
        messages.Post();
    }
    // Counted in both modes, because ApplyRecovered writes the number into the target's Errors
    // field.
    ++m_messageCount;
}

void TRecoverList::Rebuild(TParse& parse)
{
    db::Table& replies = *CommTables().CommTbl();
    db::Table& header = *CommTables().CommHdrInqTbl();
    TEncTable& target = Target();
    // An exception in an earlier run skips the clearing at the end, so old texts could still be
    // here.
    m_inventoryProblems.clear();
    THostExchange::WalkReplies(
        replies, m_buffer, IsRecoverReply,
        [&](db::Table& reply, quint16 length) {
            NoteReply(reply);
            // The reply is deleted after the registration is written; if ApplyRecovered throws,
            // the delete is not reached.
            ApplyRecovered(header, target, parse, length);
            reply.Delete();
            return true;
        },
        THostExchange::ReplyJob::OneTransaction);
    // Told once every reply is in: no clerk's box while a reply's transaction is open.
    TdmPELLOXInv::ShowProblems(m_inventoryProblems);
    m_inventoryProblems.clear();
    // An open cursor of the module over the messages sees the rebuilt ones.
    if (!m_listMode && m_regt.RegtMsgTbl()->Active())
        m_regt.RegtMsgTbl()->Refresh();
}

void TRecoverList::ApplyRecovered(db::Table& header, TEncTable& target, TParse& parse, quint16 length)
{
    THostExchange::EditReplyHeader(header);
    const bool existed = OpenOn(target, CompanyControl, {ActiveCompanyId(), m_replyControl});
    if (existed) {
        target.Edit();
    } else {
        target.Append();
        target.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(ActiveCompanyId());
        SetText(target, "Control", m_replyControl);
    }
    // Old messages must go before the parse, which stores the new ones as it meets them; otherwise
    // a shorter set would leave old texts in the later columns.
    if (!m_listMode) {
        db::Table messages(m_regt.MARegt(), QStringLiteral("MAREGMSG"));
        if (OpenOn(messages, CompanyControl, {ActiveCompanyId(), m_replyControl}))
            messages.Delete();
    }
    m_messageCount = 0;
    try {
        ParseHostRecord(&header, &target, m_buffer,
                        [this](const QByteArray& text, int textLength) { StoreMessage(text, textLength); }, parse,
                        HostMapRegtReply, length);
        // Works on the fields the parse has just filled, so it cannot come earlier.
        UnpackRegtFromHost(target);
        header.Post();
        // The row keeps the key it was found or made under.
        target.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(ActiveCompanyId());
        SetText(target, "Control", m_replyControl);

        const QString status = Trimmed(header, "Status");
        // A new row gets the zero date; for a row that was already there this step leaves the date
        // alone.
        if (!existed)
            target.FieldByName(QStringLiteral("BundleDate"))->SetAsDate(RegtZeroDate());
        target.FieldByName(QStringLiteral("Selected"))->SetAsBoolean(false);
        QString letter;
        QString inventoryStatus;
        // Classify lets through 0, 0P and 0R, so the last branch is the one for 0. 0P gives a
        // validated registration and leaves the inventory alone, 0R a complete one with inventory
        // status I, and 0 a selected one with R for both.
        if (status == QLatin1String("0P")) {
            target.FieldByName(QStringLiteral("Validated"))->SetAsBoolean(true);
            target.FieldByName(QStringLiteral("DocUploaded"))->SetAsBoolean(false);
            SetText(target, "LifetimeRegt", QString());
            letter = QString(RegtStatus::Validated);
        } else if (status == QLatin1String("0R")) {
            target.FieldByName(QStringLiteral("Validated"))->SetAsBoolean(true);
            target.FieldByName(QStringLiteral("DocUploaded"))->SetAsBoolean(true);
            letter = QString(RegtStatus::Complete);
            inventoryStatus = QStringLiteral("I");
        } else {
            target.FieldByName(QStringLiteral("Selected"))->SetAsBoolean(true);
            letter = QStringLiteral("R");
            inventoryStatus = QStringLiteral("R");
        }
        SetText(target, "Status", letter);
        target.FieldByName(QStringLiteral("StatDate"))->SetAsDate(Clock::Today());
        TModuleTable& list = *m_regt.RecoverTbl();
        // The outcome has to be posted before FixInventory, which may add to it: "Completed
        // Registration Successfully Recovered.; 123456 Not found".
        if (OpenOnListRow(list, m_replyControl)) {
            list.Edit();
            SetText(list, "Msg1", RecoveredText(letter));
            list.Post();
        }
        if (!m_listMode && !inventoryStatus.isEmpty()) {
            // Runs before LookUpDecal, which searches at the PlateLocation that is set here when
            // the plate is found in stock.
            FixInventory(target, inventoryStatus);
            if (inventoryStatus == QLatin1String("I"))
                LookUpDecal(target);
        }
        target.FieldByName(QStringLiteral("Errors"))->SetAsInteger(m_messageCount);
        TdmPELLOXRegt::ApplyHostFields(target);
        target.Post();
    } catch (...) {
        // No cursor may stay in an edit, or the next user of the table would meet it. The header
        // is usually posted by now, hence the test; the exception then goes on to the caller.
        if (Editing(target))
            target.Cancel();
        if (Editing(header))
            header.Cancel();
        throw;
    }
}

void TRecoverList::AppendToOutcome(int companyId, const QString& control, const QString& text)
{
    // Uses a cursor of its own, so the module's one stays where it is; the Refresh at the end lets
    // that cursor see the new text.
    db::Table list(m_regt.MARegt(), QStringLiteral("MARECOVR"));
    if (!OpenOn(list, CompanyControl, {companyId, control}))
        return;
    list.Edit();
    SetText(list, "Msg1", Trimmed(list, "Msg1") + text);
    list.Post();
    m_regt.RecoverTbl()->Refresh();
}

void TRecoverList::FixInventory(db::DataSet& target, const QString& newStatus)
{
    // Nothing is marked for a transaction type that issues no plate, or when the inventory module
    // is not there.
    if (!RegtTransType::IssuesPlate(Trimmed(target, "TransType")) || !dmPELLOXInv)
        return;
    TdmPELLOXInv& inventory = *dmPELLOXInv;
    TInvStock& stock = inventory.Stock();
    const int company = target.FieldByName(QStringLiteral("CompanyId"))->AsInteger();
    const QString control = Trimmed(target, "Control");
    const QString clerk = HostUserId();
    for (const char* column : {"StickerNo", "PlateNo"}) {
        const QString serial = Trimmed(target, column);
        // Serials repeat between companies: only this company's stock is looked at.
        const std::optional<TInvItem> item = stock.ItemBySerialOfCompany(serial, company);
        // A blank serial is passed over silently; a serial that is not in this company's stock is
        // noted in the outcome, and the registration is still rebuilt.
        if (!item) {
            if (!serial.isEmpty())
                AppendToOutcome(company, control, QStringLiteral("; ") + serial + QStringLiteral(" Not found"));
            continue;
        }
        const int location = stock.LocationOfRange(item->locMasterId);
        // Done before the status test below, so the location is filled in even when the plate
        // already has the right status.
        if (QLatin1String(column) == QLatin1String("PlateNo"))
            target.FieldByName(QStringLiteral("PlateLocation"))->SetAsInteger(location);
        if (item->stat == newStatus)
            continue;
        QStringList problems;
        {
            TInvStock::MomentScope moment(stock);
            db::Transaction job(*inventory.MAInv());
            stock.AppendHistory(item->detailId, newStatus, item->stat, newStatus, location, clerk);
            // The status read earlier is passed along with the new one. If the change is refused,
            // the block is left without Commit, and neither counters nor problems are taken over.
            if (!stock.SetItemStatusFor(item->detailId, item->stat, newStatus, control, clerk))
                continue;
            inventory.MoveItemCounters(*item, item->stat, newStatus, clerk, problems);
            job.Commit();
        }
        // Kept for Rebuild, which shows them after the last reply.
        m_inventoryProblems << problems;
    }
}

void TRecoverList::LookUpDecal(db::DataSet& target)
{
    if (!dmPELLOXInv)
        return;
    // The query belongs to the inventory module and is shared, so it is closed before its
    // parameters change and again after use.
    db::Query& decals = *dmPELLOXInv->qInvRegtSticker();
    decals.Close();
    decals.SetParam(QStringLiteral("LocationId"), target.FieldByName(QStringLiteral("PlateLocation"))->AsInteger());
    decals.SetParam(QStringLiteral("IvTagType"), QStringLiteral("DEC"));
    // The series is the year in which the plate expires: a plate that expires in 2031 looks for
    // series "2031".
    decals.SetParam(QStringLiteral("IvSeries"),
                    QString::number(target.FieldByName(QStringLiteral("PlateExpDate"))->AsDate().year()));
    decals.SetParam(QStringLiteral("IvStat"), QStringLiteral("I"));
    decals.SetParam(QStringLiteral("IvControlID"), Trimmed(target, "Control"));
    decals.Open();
    // When no decal in stock carries this control number, StickerNo keeps the value it had.
    if (!decals.IsEmpty())
        SetText(target, "StickerNo", Trimmed(decals, "IvSerial"));
    decals.Close();
}
