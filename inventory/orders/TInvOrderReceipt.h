#pragma once

#include "InvModule.h"
// Taking the shipment of an order into stock. The RMV's shipped lines (series code,
// count, first serial, last serial) are checked first, nothing written: the count is a
// whole number above 0, the shipment has no more lines than the order, and every
// serial-numbered range fits a mask of its type from its first to its last serial. Then
// the stock is changed, inside the caller's transaction: decals and sleeves by
// AdjustQuantity, plate ranges by AddOrChangeRange at the company's default location.
//
//   TInvOrderReceipt receipt(*dmPELLOXInv);
//   if (!receipt.Check(lines, orderedLines, messages)) ...;   // nothing changed
//   receipt.TakeIntoStock(progress);                            // throws on failure

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QProgressBar;
class TdmPELLOXInv;
namespace db {
class Database;
}

// One shipped line as the receipt reads it.
struct TInvReceivedLine {
    QString seriesCode;  // as the RMV sent it: PAN3, Y24, TMS, ...
    int count = 0;
    QString firstSerial;
    QString lastSerial;
    QString kind;        // DEC for a decal year of the series list, else the code
    QString type;        // PAN for every PAN code, else the kind
    int month = 0;       // the fourth character of a PAN code, else 0
    QString maskInfo;
};

class TInvOrderReceipt {
public:
    explicit TInvOrderReceipt(TdmPELLOXInv& inventory);

    // Reads and checks the lines; the problems are appended to messages. True when every
    // line passes and the company has a default location.
    bool Check(const QStringList& receivedLines, int orderedLines, QStringList& messages);
    // The stock changes of the checked lines; database errors pass on.
    void TakeIntoStock(QProgressBar* progress);

    const std::vector<TInvReceivedLine>& Lines() const { return m_lines; }

    // The default location of the active company in data (MALOCATN); 0 when it has none.
    static int DefaultLocation(const std::shared_ptr<db::Database>& data);
    // One shipped line read from its text (missing values empty).
    static TInvReceivedLine ReadLine(const QString& text, const QDate& today);

private:
    TdmPELLOXInv& m_inventory;
    std::vector<TInvReceivedLine> m_lines;
    int m_location = 0;
};
