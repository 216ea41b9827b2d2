#pragma once
// The inventory fixture with what the orders need: the company's contact and address, its
// default location (1 MAIN), the unit sizes of the types, and the host simulator in this
// process with a signed-on clerk and its order responder (which refuses orders of LVN).

#include "InventoryTest.h"

#include "OrderResponder.h"

#include <memory>

class InvOrderTest : public InventoryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An order of the company at the default location with the lines ("type:units", DEC
    // lines "DEC/Y25:units") at the status; its id.
    int MakeOrder(const QStringList& lines, const QString& status = QStringLiteral("N"));
    // The ship-to row made complete.
    void CompleteShipAddress();
    // "status/RMVOrderId/PoNumber" of an order.
    QString Order(int orderId) const;

    std::shared_ptr<wirrel::OrderResponder> m_host;
};
