#pragma once
// Serial masks of the serial-numbered inventory types: matching a typed serial against
// the masks of its type, and stepping a serial to the next one.
//
// A mask has one character per serial character:
//   n  a digit 0-9, stepped 0..9          [  a digit 1-9, stepped 1..9 (never 0)
//   a  a letter A-Z, stepped A..Z         x  a letter of ABCDEFGHJKLMNPRSTVWXYZ, stepped
//   c  a letter A-Z, not stepped          #  the month digit (replaced before matching)
//   any other character stands for itself and is not stepped.
// The masks of a type are the MaIvMask rows whose IvTagType and IvSeries both hold the
// type code, read in IvEditMask order; the first that accepts the serial wins.
//
// The increment order names the positions (1-based, from the left) that step like an
// odometer: its first position is the least significant, each following one receives
// the carry. An empty IvIncOrder means the default order of the mask: every stepped
// position from the rightmost to the leftmost ("nnnaa" gives "54321"). Position 10 is
// written "10"; since there is no position 0, a "1" followed by "0" always reads as 10.
//
// The mask info handed from the match to the increment is the mask after month
// substitution, ":" and the increment order ("1nnaa:5432").

#include <QList>
#include <QString>

#include <stdexcept>

class QPlainTextEdit;

// A serial that its mask cannot step any further (the carry ran out of the last position
// of the increment order) while a range still needs a next serial.
class EInvSerialStep : public std::runtime_error {
public:
    explicit EInvSerialStep(const QString& serial)
        : std::runtime_error(QStringLiteral("Serial number %1 cannot be stepped to a next serial.").arg(serial).toStdString()),
          m_serial(serial)
    {
    }
    const QString& Serial() const { return m_serial; }

private:
    QString m_serial;
};

// One mask row of a type: IvEditMask and IvIncOrder.
struct InvSerialMask {
    QString editMask;
    QString incOrder;
};

// The month digit of a month-series number: the number for 1 to 9, else "0".
QChar InvMonthDigit(int month);

// The mask with its first "#" replaced by the month digit.
QString InvApplyMonthDigit(const QString& mask, int month);

// The positions of every [, a, n and x of the mask, rightmost first, joined.
QString InvDefaultIncOrder(const QString& mask);

// True when the serial fits the mask (already month-substituted) position by position.
bool InvSerialFitsMask(const QString& serial, const QString& mask);

// The first mask of the list that accepts the serial (month applied): true with its mask
// info; false, and the mask info untouched, when none does.
bool InvMatchSerialMask(const QList<InvSerialMask>& masks, const QString& serial, int month, QString& maskInfo);

// The same over the rows of the reference module's open mask query (sqIvMask).
bool InvMatchSerialMask(const QString& serial, int month, QString& maskInfo);

// The serial n steps further (nothing for n <= 0); a step that lands on a skipped serial
// takes one more step. An empty mask info leaves the serial as it is. When a carry runs
// out of the last position of the order the serial has no next one: the result is
// empty.
QString InvIncrementSerial(const QString& serial, int n, const QString& maskInfo);

// "US175", "US911", "US11AA", "US93AA" and "US77AA": never issued, stepped over.
bool InvIsSkippedSerial(const QString& serial);

// True with the number when the text is a whole number.
bool InvParseCount(const QString& text, int& count);

// Opens the reference module's mask query for a type (both parameters the type code).
void InvOpenMasks(const QString& type);

// "Serial Mask: " and the masks of the open mask query, month applied, joined by ", ".
QString InvMaskListText(int month);
// Shows that text in a read-only memo.
void InvShowMasks(QPlainTextEdit* memo, int month);
