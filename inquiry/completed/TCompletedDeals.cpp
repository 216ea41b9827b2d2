/*
 * Collects the control numbers of a date range's completed deals from the host, page by page, and
 * has their registrations fetched back into MAREGTLST. Each page writes one request row, sends it
 * in its own Communications dialog and finds the reply in that same row: status, list and the key
 * of the next page. Because the row is shared, a reply has to be read before the next request is
 * written. RequestList gives its numbers to the caller, who hands them to RefillList as a separate
 * step.
 */
#include "TCompletedDeals.h"

#include "services/IRegtTransmitServices.h"
#include "TRecoverList.h"
#include "TdmPELLOXRegt.h"
#include "Wirrel.h"
#include "WirrelResults.h"
#include "components/TDateMaskEdit.h"
#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "host/HostLayouts.h"
#include "host/HostMessages.h"
#include "host/HostRecord.h"
#include "host/THostExchange.h"
#include "host/TfrmCommInfo.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>

#include <memory>

namespace {

constexpr int ControlWidth = 8;

void SetText(db::DataSet& row, const char* column, const QString& value)
{
    row.FieldByName(QString::fromLatin1(column))->SetAsString(value);
}

// Trimmed, so that blanks around a value upset neither the test of the status character nor the
// conversion of the continuation key.
QString Text(const db::DataSet& row, const char* column)
{
    return row.FieldByName(QString::fromLatin1(column))->AsString().trimmed();
}

QString KelbCode()
{
    return dmMASS ? dmMASS->GetCompanyKelbCode(ActiveCompanyId()) : QString();
}

// The reply statuses whose list is read: complete, no records, more to come.
bool ListingStatus(QChar status)
{
    return status == QLatin1Char('0') || status == QLatin1Char('3') || status == QLatin1Char('4');
}

} // namespace

TCompletedDeals::TCompletedDeals(TdmPELLOXRegt& regt) : m_regt(regt) {}

// Both ends may be the same day. The limit itself still passes: 01/01/2024 to 01/01/2025 is 366
// days and accepted, 01/02/2025 would be 367 and refused. An invalid date gets the first message.
QString TCompletedDeals::CheckRange(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return QStringLiteral("The From date can't be greater than the To date\rPlease Re-Enter");
    if (from.daysTo(to) > MaxRangeDays)
        return QStringLiteral("The date range can't be longer than one year\rPlease Re-Enter");
    return {};
}

QString TCompletedDeals::NoDealsText(const QDate& from, const QDate& to)
{
    const QString format = QStringLiteral("MM/dd/yyyy");
    return QStringLiteral("No completed deal(s) found ranging between ") + from.toString(format) + QStringLiteral(" and ")
           + to.toString(format) + QStringLiteral(" to display");
}

QString TCompletedDeals::PageLimitText(int pages)
{
    return QStringLiteral("The host still had more completed deals after %1 replies.\r"
                          "The report lists the deals received so far; choose a shorter date range for the rest.")
        .arg(pages);
}

// Cuts the blob into 8-character pieces; a piece holding "*" is the last one, and what stands
// before the star still counts. "A1234567B123*" gives A1234567 and B123. Blank pieces are skipped
// and do not use up the limit.
QStringList TCompletedDeals::ReadControlBlob(const QByteArray& blob)
{
    QStringList controls;
    for (qsizetype at = 0; at < blob.size() && controls.size() < MaxControlsPerReply; at += ControlWidth) {
        const QByteArray piece = blob.mid(at, ControlWidth);
        if (piece.startsWith('*'))
            break;
        const qsizetype star = piece.indexOf('*');
        const QString control = QString::fromLatin1(star < 0 ? piece : piece.left(star)).trimmed();
        if (!control.isEmpty())
            controls.append(control);
        if (star >= 0)
            break;
    }
    return controls;
}

// Leaves exactly one row in the table, since Exchange sends the first row it finds; the previous
// page's request and reply go with the delete loop.
void TCompletedDeals::WriteRequest(const QDate& from, const QDate& to, const QString& key)
{
    db::Table& request = *m_regt.RlstTbll();
    while (!request.IsEmpty()) {
        request.First();
        request.Delete();
    }
    request.Append();
    SetText(request, "StateCode", QStringLiteral("MA04"));
    SetText(request, "TransType", QStringLiteral("RLST"));
    SetText(request, "KelbLevel", QStringLiteral("3"));
    SetText(request, "CompanyCode", KelbCode());
    SetText(request, "FromDate", TDateMaskEdit::DateToYmd(from));
    SetText(request, "ToDate", TDateMaskEdit::DateToYmd(to));
    SetText(request, "ReqTransType", QStringLiteral("G"));
    SetText(request, "Version", Global ? Global->GetHeaderVersion() : QString());
    // RegCertFee carries the continuation key in this request: empty on the first page, afterwards
    // the key taken from the previous reply.
    SetText(request, "RegCertFee", key);
    request.Post();
}

// True only when the host replied. An empty table, a cancel before sending or a record that cannot
// be built leaves it false, which ends the paging in RequestList.
bool TCompletedDeals::Exchange(TfrmCommInfo& dialog, THostExchange& exchange)
{
    bool answered = false;
    exchange.RunSession(
        HostUserId(), StatusLineOf(dialog),
        [&] {
            db::Table& request = *m_regt.RlstTbll();
            QByteArray buffer(HostRecordBufferSize, '\0');
            request.First();
            if (request.IsEmpty() || dialog.Aborted())
                return;
            quint16 length = 0;
            if (!BuildHostRecord(nullptr, &request, buffer, exchange.Parse(), HostMapTransactionList, length))
                return;
            dialog.ResetItemTime();
            dialog.SetStatus(QStringLiteral("Requesting the completed deals."));
            if (exchange.SendReceive(buffer, length, KelbCode()) == wirrel::kReply) {
                // The reply is read over the request row, where RequestList then looks for
                // TransStat, ControlBlob and the next key.
                exchange.ReadReply(request, HostMapTransactionList, buffer, length);
                answered = true;
            }
        },
        [] { RegtTransmitServices().UpdateMessagePanel(); });
    return answered;
}

QStringList TCompletedDeals::RequestList(const QDate& from, const QDate& to)
{
    m_sentKeys.clear();
    m_pageLimitReached = false;
    // A return code outside 1 to 6 is sent again without a word; giving up is told as
    // the link error.
    THostExchange exchange;
    if (!exchange.CreateParse())
        return {};
    db::Table& request = *m_regt.RlstTbll();
    if (!request.Active())
        request.Open();

    QStringList controls;
    QString key;
    for (int page = 0;; ++page) {
        // Tested before sending: with a limit of 40, pages 0 to 39 are requested, and the message
        // appears only if the fortieth reply still asked to go on.
        if (page == m_pageLimit) {
            m_pageLimitReached = true;
            ShowMessageOk(PageLimitText(m_pageLimit), mtWarning);
            break;
        }
        WriteRequest(from, to, key);
        m_sentKeys.append(key);
        bool answered = false;
        bool cancelled = false;
        RunCommDialog([&](TfrmCommInfo& dialog) {
            answered = Exchange(dialog, exchange);
            cancelled = dialog.Aborted();
        });
        // Numbers from earlier pages stay in the list.
        if (!answered)
            break;
        request.Refresh();
        request.First();
        const QString status = Text(request, "TransStat");
        const QChar first = status.isEmpty() ? QChar() : status.front();
        if (ListingStatus(first))
            controls += ReadControlBlob(request.FieldByName(QStringLiteral("ControlBlob"))->AsBytes());
        key = Text(request, "RegCertFee");
        bool number = false;
        const qlonglong next = key.toLongLong(&number);
        // Going on takes status 4 and a key that reads as a number above zero, so an empty key or
        // "0" ends the list even if more was announced. The cancel is tested after the reply's
        // numbers were added, so they are kept.
        if (cancelled || first != QLatin1Char('4') || !number || next <= 0)
            break;
    }
    // Each page is its own answer: a number the host sends twice is listed once.
    controls.removeDuplicates();
    return controls;
}

void TCompletedDeals::RefillList(const QStringList& controls)
{
    // MAREGTLST is emptied first because the report prints whatever rows it holds, without
    // filtering by date.
    db::Query empty(m_regt.MARegt(), QStringLiteral("DELETE FROM MAREGTLST"));
    empty.ExecSQL();
    TRecoverList recover(m_regt);
    recover.Open();
    try {
        recover.RefillList(controls);
    } catch (...) {
        // The recover list is closed on failure too, and the exception goes on to the caller.
        recover.Close();
        throw;
    }
    recover.Close();
}
