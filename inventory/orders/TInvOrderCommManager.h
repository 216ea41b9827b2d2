#pragma once
// The inventory order exchanges with the host: INVO places an order, INVQ asks what the
// RMV shipped for it, INVR confirms its receipt and INVU reports a status change of a
// serial range. Each exchange writes this station's row of MAI7COMM, encodes it with the
// inventory-order layout, sends it through the host library (THostExchange: an answer
// outside the library's codes sends the row again, as every host exchange does; what
// goes wrong is worded in Messages, never in a box), decodes the answer into the same
// row, and moves the order (MAIOMST) to its next status:
//   INVO accepted N -> S (RMVOrderId, PoNumber, OrderDate); refused: stays N
//   INVQ answered S or R -> R (ReceiveDate); refused: S
//   INVR accepted R -> C; refused: R
// A received order (C) is never moved back: a query or a confirmation of it fails with
// OrderReceivedText, so its shipment cannot be taken into stock a second time.
//
// Each station keeps its own exchange row (MAI7COMM.MachineCode), so stations that order
// at the same time do not overwrite each other's row.
//
//   TInvOrderCommManager manager;
//   manager.StationCode = KELBApplication->MachineCode();
//   if (!manager.PlaceOrder(orderId))
//       ... manager.Messages ...

#include "host/THostExchange.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {
class Database;
class Table;
} // namespace db

class TInvOrderCommManager {
public:
    // Works on the DATA folder of the program's environment.
    TInvOrderCommManager();
    ~TInvOrderCommManager();
    TInvOrderCommManager(const TInvOrderCommManager&) = delete;
    TInvOrderCommManager& operator=(const TInvOrderCommManager&) = delete;

    // The texts of the last exchange: connection failure, the host's message lines,
    // exception texts. Cleared at the start of every exchange.
    QStringList Messages;
    // The lines shipped for an order (a successful QueryOrder): series, count, first
    // serial and last serial joined by ",".
    QStringList ReceivedLines;
    // The station's machine code, sent with every order line; empty when unknown.
    QString StationCode;

    // INVO for the order; false when it is not there, has no line to send, or the host
    // did not accept it.
    bool PlaceOrder(int orderId);
    // INVQ for the order; fills ReceivedLines.
    bool QueryOrder(int orderId);
    // INVR for the order. Once the host accepted it, the order's step to C and the work
    // given (the receipt into stock) are written in one transaction: when the work
    // throws, or the order was received meanwhile, neither is kept (false, with the
    // reason in Messages).
    bool ConfirmReceipt(int orderId, const std::function<void()>& takeIntoStock = {});
    // INVU for a serial range (type, count, first and last serial, new status).
    bool UpdateStatus(const QString& type, const QString& count, const QString& firstSerial,
                      const QString& lastSerial, const QString& newStatus);

    // The shipped lines of an INVQ reply's items text (the whole of section 3): every "$"
    // a separator, the first five values skipped, each group of nine values one line of
    // its 1st, 2nd, 5th and 6th value (a last, incomplete group still gives one).
    static QStringList ShippedLines(const QString& itemsText);
    // The items text of INVU: "$" type "$" count "$$$" first "$" last "$$" status "$";
    // a PAN range is sent as PAN followed by the last character of its first serial.
    static QString StatusItemsText(const QString& type, const QString& count, const QString& firstSerial,
                                   const QString& lastSerial, const QString& newStatus);

    static const QString NoConnectionText;   // "Unable to connect the Host."
    static const QString BadResponseText;    // "Received bad response from the Host."
    static const QString NoItemsText;        // an order without a line to send
    static const QString OrderReceivedText;  // an order whose receipt was confirmed already

private:
    bool Run(const std::function<bool()>& work);
    void PrepareRow(const QString& transType);
    // The row of a query or confirmation of a sent order (its RMV order and PO number);
    // false when the order is not there or was received already.
    bool PrepareSentOrderRow(int orderId, const QString& transType);
    bool Exchange();
    QString Column(const char* name) const;
    bool LoadOrder(int orderId, QString& rmvOrderId, QString& poNumber, QString& status);
    // Moves the order when its status is one of from; the rows changed.
    int SetStatus(int orderId, const QString& to, const QStringList& from);

    std::shared_ptr<db::Database> m_data;
    std::unique_ptr<db::Table> m_comm;
    THostExchange m_exchange;
};
