#pragma once
// The simulator's answer to the inventory order exchanges, read and written by the
// columns of the inventory-order layout:
// - INVO: the order is accepted with an RMV order number and a PO number; an order with
//   a line of the series the configuration refuses ([Orders] RefuseSeries) is refused
//   with one message;
// - INVQ: the order is shipped: each ordered line comes back with its units times the
//   unit size of its type, serial-numbered types with a serial range that fits the
//   type's masks (PAN as month series 7, "PAN7"), decals and sleeves as counts; the
//   same shipment on every later query;
// - INVR: the receipt of a shipped order is confirmed;
// - INVU: a status change of a serial range is confirmed.
// An unknown order is refused ("1" and a message). A test may script the lines of the
// next shipment and the status of the next answer.

#include "HostResponder.h"
#include "HostSimulator.h"

#include <QHash>
#include <QList>
#include <QQueue>
#include <memory>

namespace wirrel {

class OrderResponder : public HostResponder {
public:
    explicit OrderResponder(const HostSimulator& simulator);

    int Respond(const QByteArray& request, QByteArray& reply, QString& hostText) override;

    // The shipped lines ("series,count,first serial,last serial") of the next INVQ.
    void ScriptNextShipment(const QList<QByteArray>& lines);
    // The status (and messages) of the next answer instead of the host's own.
    void ScriptNextStatus(const QByteArray& status, const QList<QByteArray>& messages = {});

    // The status reports (INVU items texts) received, oldest first.
    const QList<QByteArray>& StatusReports() const { return m_statusReports; }
    // How often the receipt of an order was confirmed.
    int Confirmations(const QByteArray& orderNumber) const;

private:
    struct Order {
        QByteArray po;
        QList<QPair<QByteArray, int>> lines;  // series and units
        QList<QByteArray> shipped;            // "series,count,first,last"
        int confirmations = 0;
    };
    struct Scripted {
        QByteArray status;
        QList<QByteArray> messages;
    };

    QByteArray Ship(const QByteArray& series, int units);

    const HostSimulator& m_simulator;
    QHash<QByteArray, Order> m_orders;
    QHash<QByteArray, int> m_nextSerial;
    QQueue<QList<QByteArray>> m_shipments;
    QQueue<Scripted> m_scripted;
    QList<QByteArray> m_statusReports;
    int m_sequence = 0;
};

// Installs one order responder for INVO, INVQ, INVR and INVU on a simulator and returns
// it for scripting.
std::shared_ptr<OrderResponder> InstallOrderResponders(HostSimulator& simulator);

} // namespace wirrel
