/*
 * Runs the inventory order exchanges with the host along one path: a public method enters Run, the
 * station's MAI7COMM row is rebuilt and posted, Exchange sends it and decodes the answer into the
 * same row, and the method acts on what the row then holds. That row, held in m_comm, is the
 * shared state, so PrepareRow and Post must come before Exchange and the reply's columns are read
 * after it. Run turns exceptions into Messages and a false result, so the exchange methods report
 * failure through their return value.
 */
#include "TInvOrderCommManager.h"

#include "Wirrel.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "host/HostLayouts.h"
#include "host/HostRecord.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "data/CompanyRow.h"

const QString TInvOrderCommManager::NoConnectionText = QStringLiteral("Unable to connect the Host.");
const QString TInvOrderCommManager::BadResponseText = QStringLiteral("Received bad response from the Host.");
const QString TInvOrderCommManager::NoItemsText = QStringLiteral("The inventory order has no items to send.");
const QString TInvOrderCommManager::OrderReceivedText =
    QStringLiteral("The receipt of this inventory order has been confirmed already.");

namespace {

constexpr int MessageColumns = 10;
constexpr int EmailPartLength = 30;
constexpr int EmailLength = 50;

// Throws instead of returning null. The constructor calls this outside Run, so its caller gets the
// exception and not a line in Messages.
std::shared_ptr<db::Database> DataDatabase()
{
    if (!KELBApplication)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The program's folders are not set."));
    return db::Database::ForFolder(KELBApplication->DataFolder());
}

QString UserId()
{
    return Global ? Global->GetUserId() : HostUserId();
}

QString CompanyKelbCode(const std::shared_ptr<db::Database>& data)
{
    return CompanyText(data, ActiveCompanyId(), "KELBCode");
}

void SetText(db::Table& row, const char* column, const QString& value)
{
    row.FieldByName(QString::fromLatin1(column))->SetAsString(value);
}

} // namespace

// m_comm is built on m_data, so m_data must be set first. Members are initialised in the order the
// header declares them, so that order has to stay.
TInvOrderCommManager::TInvOrderCommManager()
    : m_data(DataDatabase())
    , m_comm(std::make_unique<db::Table>(m_data, QStringLiteral("MAI7COMM")))
    // The order window words every failure itself: nothing is shown in a box.
    , m_exchange({THostExchange::Notice::None, false, false})
{
}

// Defined here because the header only forward-declares db::Table, and unique_ptr needs the
// complete type to delete it.
TInvOrderCommManager::~TInvOrderCommManager() = default;

bool TInvOrderCommManager::Run(const std::function<bool()>& work)
{
    Messages.clear();
    try {
        return work();
    } catch (const std::exception& error) {
        // An exception between Append and Post leaves the row unposted; it is cancelled so that no
        // half-filled row stays pending in the table.
        if (m_comm->Active() && m_comm->State() != db::DataSetState::Browse)
            m_comm->Cancel();
        Messages << QString::fromUtf8(error.what());
        return false;
    }
}

// Reads the current exchange row: what was prepared for sending before the exchange, what the host
// answered once the reply is decoded.
QString TInvOrderCommManager::Column(const char* name) const
{
    return m_comm->FieldByName(QString::fromLatin1(name))->AsString();
}

// The three texts are set only when the order exists; on false they keep the caller's values.
bool TInvOrderCommManager::LoadOrder(int orderId, QString& rmvOrderId, QString& poNumber, QString& status)
{
    db::Query order(m_data, QStringLiteral("SELECT RMVOrderId, PoNumber, Status FROM MAIOMST WHERE OrderID = :id"));
    order.SetParam(QStringLiteral("id"), orderId);
    order.Open();
    if (order.IsEmpty())
        return false;
    rmvOrderId = order.FieldAt(0)->AsString();
    poNumber = order.FieldAt(1)->AsString();
    status = order.FieldAt(2)->AsString();
    return true;
}

// The status test is part of the UPDATE, so no other station can change the order between the
// check and the move. A result of 0 means the order is missing or stands at a status outside from.
// With from holding S and R the condition ends in IN (?, ?), and the values are bound in the order
// to, orderId, S, R.
int TInvOrderCommManager::SetStatus(int orderId, const QString& to, const QStringList& from)
{
    QStringList marks;
    QVariantList values{to, orderId};
    for (const QString& status : from) {
        marks << QStringLiteral("?");
        values << status;
    }
    return m_data->Execute(QStringLiteral("UPDATE MAIOMST SET Status = ? WHERE OrderID = ? AND COALESCE(Status, '') IN (%1)")
                               .arg(marks.join(QStringLiteral(", "))),
                           values);
}

// Leaves the new row appended but not posted: the caller adds the columns of its own transaction
// and must Post before Exchange.
void TInvOrderCommManager::PrepareRow(const QString& transType)
{
    // This station's row only: the rows of the other stations stay as they are.
    const QString machine = KELBApplication ? KELBApplication->MachineCode() : QString();
    m_comm->Close();
    m_data->Execute(QStringLiteral("DELETE FROM MAI7COMM WHERE COALESCE(MachineCode, '') = ?"), {machine});
    m_comm->Open();
    m_comm->Append();
    SetText(*m_comm, "MachineCode", machine);
    SetText(*m_comm, "State", QStringLiteral("MA07"));
    SetText(*m_comm, "CompanyCode", CompanyKelbCode(m_data));
    SetText(*m_comm, "UserId", UserId());
    // Starts empty, so that the "0" which Exchange takes as acceptance can only come from a reply.
    SetText(*m_comm, "TransStatus", QString());
    SetText(*m_comm, "Version", Global ? Global->GetHeaderVersion() : QString());
    SetText(*m_comm, "TransType", transType);
}

// Both refusals come before PrepareRow, so they leave MAI7COMM untouched; only the one for status
// C adds a message. Another station may still receive the order during the exchange, which is why
// the callers test the status again when they update it.
bool TInvOrderCommManager::PrepareSentOrderRow(int orderId, const QString& transType)
{
    QString rmvOrderId, poNumber, status;
    if (!LoadOrder(orderId, rmvOrderId, poNumber, status))
        return false;
    if (status == QLatin1String("C")) {
        Messages << OrderReceivedText;
        return false;
    }
    PrepareRow(transType);
    SetText(*m_comm, "InvOrdNum", rmvOrderId);
    SetText(*m_comm, "InPoNum", poNumber);
    m_comm->Post();
    return true;
}

bool TInvOrderCommManager::Exchange()
{
    if (!m_exchange.CreateParse())
        return false;
    QString user = UserId();
    bool accepted = false;
    const int opened = m_exchange.RunSession(user, {}, [&] {
        QByteArray buffer(HostRecordBufferSize, '\0');
        quint16 length = 0;
        // Starts as an error, so a record that could not be built, and is therefore not sent, ends
        // in the same message as a failed transmission.
        int answer = wirrel::kTransmitError;
        if (BuildHostRecord(nullptr, m_comm.get(), buffer, m_exchange.Parse(), HostMapOrder, length))
            answer = m_exchange.SendReceive(buffer, length, CompanyKelbCode(m_data));
        if (answer != wirrel::kReply) {
            Messages << BadResponseText;
            return;
        }
        m_exchange.ReadReply(*m_comm, HostMapOrder, buffer, length);
        accepted = Column("TransStatus") == QLatin1String("0");
        // The host's lines are collected whether it accepted or refused, so Messages may hold text
        // after a success too.
        for (int i = 1; i <= MessageColumns; ++i) {
            const QString line = m_comm->FieldByName(QStringLiteral("Msg%1").arg(i))->AsString();
            if (!line.isEmpty())
                Messages << line;
        }
    });
    if (opened != wirrel::kOpened)
        Messages << NoConnectionText;
    return accepted;
}

// The order is moved only after the host accepted it; a missing order or one without units ends
// before the exchange row is touched.
bool TInvOrderCommManager::PlaceOrder(int orderId)
{
    return Run([&] {
        QString rmvOrderId, poNumber, status;
        if (!LoadOrder(orderId, rmvOrderId, poNumber, status))
            return false;

        QString items;
        db::Query lines(m_data, QStringLiteral("SELECT IvSeries, UnitCount FROM MAIODTL WHERE MasterId = :id "
                                               "ORDER BY DetailId"));
        lines.SetParam(QStringLiteral("id"), orderId);
        for (lines.Open(); !lines.Eof(); lines.Next()) {
            const int units = lines.FieldAt(1)->AsInteger();
            // Lines without units are left out. Each line sent adds nine "$", the group size
            // ShippedLines uses for replies: TMS with 5 units from station M1 gives
            // "$TMS$5$$$$$M1$$".
            if (units > 0)
                items += QStringLiteral("$") + lines.FieldAt(0)->AsString() + QStringLiteral("$") + QString::number(units)
                         + QStringLiteral("$$$$$") + StationCode + QStringLiteral("$$");
        }
        if (items.isEmpty()) {
            Messages << NoItemsText;
            return false;
        }

        db::Query ship(m_data, QStringLiteral("SELECT LastName, FirstName, Addresstreet1, AddressStreet2, PhoneNumber, "
                                              "City, State, Zip, EmailAddress FROM MASHIP WHERE CompanyId = :id"));
        ship.SetParam(QStringLiteral("id"), ActiveCompanyId());
        ship.Open();
        // A company without a ship-to row is not refused here: its address columns are sent empty.
        auto shipText = [&ship](int column) { return ship.IsEmpty() ? QString() : ship.FieldAt(column)->AsString(); };

        PrepareRow(QStringLiteral("INVO"));
        SetText(*m_comm, "LastName", shipText(0));
        SetText(*m_comm, "FirstName", shipText(1));
        SetText(*m_comm, "AddressStreet1", shipText(2));
        SetText(*m_comm, "AddressStreet2", shipText(3));
        SetText(*m_comm, "PhoneNumber", shipText(4));
        SetText(*m_comm, "City", shipText(5));
        // State and zip share one column: NY and 10001 become "NY|10001", and without a ship-to
        // row only "|" is left.
        SetText(*m_comm, "StateZip", shipText(6) + QStringLiteral("|") + shipText(7));
        const QString email = shipText(8);
        // The address is split over two columns: one of 42 characters is sent as 30 and 12, a
        // short one leaves the second column empty, and what follows the fiftieth character is
        // dropped.
        SetText(*m_comm, "EmailAddress", email.left(EmailPartLength));
        SetText(*m_comm, "EmailAddressO", email.mid(EmailPartLength, EmailLength - EmailPartLength));
        m_comm->FieldByName(QStringLiteral("INVPoItems"))->SetAsBytes(items.toLatin1());
        m_comm->Post();

        if (!Exchange())
            return false;
        // InvOrdNum and InPoNum were not filled before sending, so the values stored here are
        // those of the reply.
        m_data->Execute(QStringLiteral("UPDATE MAIOMST SET RMVOrderId = ?, PoNumber = ?, OrderDate = ?, Status = 'S' "
                                       "WHERE OrderID = ?"),
                        {Column("InvOrdNum"), Column("InPoNum"), Clock::Today(), orderId});
        return true;
    });
}

bool TInvOrderCommManager::QueryOrder(int orderId)
{
    return Run([&] {
        if (!PrepareSentOrderRow(orderId, QStringLiteral("INVQ")))
            return false;
        ReceivedLines.clear();

        if (!Exchange()) {
            // Every exchange that returns false comes here, a failed connection as well as a
            // refusal. Only S and R are named, so an order confirmed meanwhile stays at C.
            SetStatus(orderId, QStringLiteral("S"), {QStringLiteral("S"), QStringLiteral("R")});
            return false;
        }
        // R is accepted as well as S, so a query can be repeated; each success renews ReceiveDate.
        const int moved = m_data->Execute(QStringLiteral("UPDATE MAIOMST SET Status = 'R', ReceiveDate = ? WHERE "
                                                         "OrderID = ? AND COALESCE(Status, '') IN ('S', 'R')"),
                                          {Clock::Today(), orderId});
        if (moved == 0) {
            Messages << OrderReceivedText;
            return false;
        }
        // Filled only after the order has moved to R, so the lines of an order already at C are
        // not handed out for another receipt.
        ReceivedLines = ShippedLines(QString::fromLatin1(m_comm->FieldByName(QStringLiteral("INVPoItems"))->AsBytes()));
        return true;
    });
}

// The transaction is opened after the exchange, so it is not held while waiting for the host.
bool TInvOrderCommManager::ConfirmReceipt(int orderId, const std::function<void()>& takeIntoStock)
{
    return Run([&] {
        if (!PrepareSentOrderRow(orderId, QStringLiteral("INVR")))
            return false;

        if (!Exchange())
            return false; // the order stays at R
        // The order's step and the stock it brings are kept together or not at all.
        db::Transaction job(*m_data);
        // This step guards the stock: when two stations confirm the same order, the second changes
        // 0 rows and returns before takeIntoStock runs.
        if (SetStatus(orderId, QStringLiteral("C"), {QStringLiteral("R")}) == 0) {
            Messages << OrderReceivedText;
            return false;
        }
        if (takeIntoStock)
            takeIntoStock();
        // An exception from takeIntoStock skips the commit and reaches Run, which puts its text
        // into Messages.
        job.Commit();
        return true;
    });
}

// Changes no order in MAIOMST; the result is only whether the host accepted the report.
bool TInvOrderCommManager::UpdateStatus(const QString& type, const QString& count, const QString& firstSerial,
                                        const QString& lastSerial, const QString& newStatus)
{
    return Run([&] {
        PrepareRow(QStringLiteral("INVU"));
        m_comm->FieldByName(QStringLiteral("INVPoItems"))
            ->SetAsBytes(StatusItemsText(type, count, firstSerial, lastSerial, newStatus).toLatin1());
        m_comm->Post();
        return Exchange();
    });
}

QStringList TInvOrderCommManager::ShippedLines(const QString& itemsText)
{
    constexpr int Skipped = 5;
    constexpr int GroupSize = 9;
    QString text = itemsText;
    text.replace(QLatin1Char('$'), QLatin1Char(','));
    const QStringList values = text.split(QLatin1Char(','));
    QStringList lines;
    // The first group starts at index 5 and takes the values at 5, 6, 9 and 10; the next starts at
    // 14.
    for (qsizetype at = Skipped; at < values.size(); at += GroupSize) {
        // n counts from 1. QStringList::value returns an empty text past the end, so a short last
        // group needs no check of its own.
        auto value = [&values, at](int n) { return values.value(at + n - 1); };
        lines << QStringList{value(1), value(2), value(5), value(6)}.join(QLatin1Char(','));
    }
    return lines;
}

// The values stand where ShippedLines looks for them: type 1st, count 2nd, serials 5th and 6th,
// with the status 8th. PAN, 10, 1203, 1212 and N give "$PAN3$10$$$1203$1212$$N$".
QString TInvOrderCommManager::StatusItemsText(const QString& type, const QString& count, const QString& firstSerial,
                                              const QString& lastSerial, const QString& newStatus)
{
    const QString sentType = type == QLatin1String("PAN") ? type + firstSerial.right(1) : type;
    return QStringLiteral("$") + sentType + QStringLiteral("$") + count + QStringLiteral("$$$") + firstSerial
           + QStringLiteral("$") + lastSerial + QStringLiteral("$$") + newStatus + QStringLiteral("$");
}
