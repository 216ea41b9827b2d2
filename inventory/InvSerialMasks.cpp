/*
 * Matches inventory serials against masks and steps them to the next serial like an odometer.
 * InvOpenMasks loads the rows of a type into the shared mask query, which must happen before
 * matching or listing by that query. A match yields a mask info string, and InvIncrementSerial
 * splits it again into mask and order to drive StepAt. The alphabets at the top serve both the
 * fitting and the stepping, so a change to one affects both.
 */
#include "InvSerialMasks.h"

#include "data/TdmPELLOXTbls.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <array>
#include <vector>

namespace {

const QString DigitsFrom0 = QStringLiteral("0123456789");
const QString DigitsFrom1 = QStringLiteral("123456789");
const QString Letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
// Letters that can be told apart on a plate: no I, O, Q or U.
const QString PlateLetters = QStringLiteral("ABCDEFGHJKLMNPRSTVWXYZ");

// The alphabet a stepped mask character runs through; empty for a character that does
// not step.
const QString* SteppedAlphabet(QChar maskChar)
{
    switch (maskChar.unicode()) {
    case 'n': return &DigitsFrom0;
    case '[': return &DigitsFrom1;
    case 'a': return &Letters;
    case 'x': return &PlateLetters;
    default: return nullptr;
    }
}

// A "#" still in the mask falls to the default case and fits only a literal "#", which is why the
// month must be applied first.
bool CharFits(QChar serialChar, QChar maskChar)
{
    switch (maskChar.unicode()) {
    case 'n': return DigitsFrom0.contains(serialChar);
    case '[': return DigitsFrom1.contains(serialChar);
    case 'a':
    case 'c': return Letters.contains(serialChar);
    case 'x': return PlateLetters.contains(serialChar);
    default: return serialChar == maskChar;
    }
}

// The serial positions (1-based) of an increment order, least significant first.
std::vector<int> OrderPositions(const QString& order)
{
    std::vector<int> positions;
    for (int i = 0; i < order.size(); ++i) {
        // Characters other than digits are passed over, so "5,4" reads as 5 then 4, and "1098"
        // reads as 10, 9, 8.
        if (!order[i].isDigit())
            continue;
        int position = order[i].digitValue();
        if (position == 1 && i + 1 < order.size() && order[i + 1] == QLatin1Char('0')) {
            position = 10;
            ++i;
        }
        positions.push_back(position);
    }
    return positions;
}

// One step at the order position p (0-based into positions); false when a carry ran out
// of the order.
bool StepAt(QString& serial, const QString& mask, const std::vector<int>& positions, size_t p)
{
    // Each pass handles one position and repeats only on a carry. With mask "1nnaa" and order
    // 5432, "123AZ" wraps Z to A, carries to position 4 and becomes "123BA"; "199ZZ" wraps all
    // four positions and then returns false.
    while (true) {
        if (p >= positions.size())
            return false;
        const int k = positions[p] - 1;
        // A position outside the serial or the mask ends the step as done, without a further
        // change.
        if (k < 0 || k >= serial.size() || k >= mask.size())
            return true;
        const QString* alphabet = SteppedAlphabet(mask[k]);
        if (!alphabet)
            return true;
        const qsizetype at = alphabet->indexOf(serial[k]);
        // A character outside its alphabet is set to the first one without a carry, so a "0" under
        // "[" becomes "1".
        if (at < 0) {
            serial[k] = alphabet->front();
            return true;
        }
        if (at + 1 < alphabet->size()) {
            serial[k] = alphabet->at(at + 1);
            return true;
        }
        // The wrap is written before the carry is known to fit, so after a false result the serial
        // is partly changed and must be discarded.
        serial[k] = alphabet->front();
        ++p; // carry
    }
}

} // namespace

QChar InvMonthDigit(int month)
{
    return month >= 1 && month <= 9 ? QChar(QLatin1Char(char('0' + month))) : QChar(QLatin1Char('0'));
}

QString InvApplyMonthDigit(const QString& mask, int month)
{
    QString result = mask;
    const qsizetype at = result.indexOf(QLatin1Char('#'));
    if (at >= 0)
        result[at] = InvMonthDigit(month);
    return result;
}

// The positions are counted from 1 and taken from the right, so "1nnaa" gives "5432" and the fixed
// "1" is left out.
QString InvDefaultIncOrder(const QString& mask)
{
    QString order;
    for (qsizetype i = mask.size() - 1; i >= 0; --i) {
        if (SteppedAlphabet(mask[i]))
            order += QString::number(i + 1);
    }
    return order;
}

bool InvSerialFitsMask(const QString& serial, const QString& mask)
{
    if (serial.size() != mask.size())
        return false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (!CharFits(serial[i], mask[i]))
            return false;
    }
    return true;
}

bool InvMatchSerialMask(const QList<InvSerialMask>& masks, const QString& serial, int month, QString& maskInfo)
{
    for (const InvSerialMask& row : masks) {
        const QString mask = InvApplyMonthDigit(row.editMask, month);
        if (!InvSerialFitsMask(serial, mask))
            continue;
        // An order of blanks counts as empty. The default is built from the month-substituted
        // mask, whose month digit is not a stepped character.
        const QString order = row.incOrder.trimmed().isEmpty() ? InvDefaultIncOrder(mask) : row.incOrder.trimmed();
        maskInfo = mask + QLatin1Char(':') + order;
        return true;
    }
    return false;
}

namespace {

db::Query& MaskQuery()
{
    // Callers get a database error here instead of dereferencing a null module.
    if (!dmPELLOXTbls)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The reference tables are not open."));
    return *dmPELLOXTbls->sqIvMask();
}

QList<InvSerialMask> OpenMaskRows()
{
    db::Query& masks = MaskQuery();
    QList<InvSerialMask> rows;
    // A closed query gives an empty list, so no serial matches and the mask text is just its
    // label.
    if (!masks.Active())
        return rows;
    for (masks.First(); !masks.Eof(); masks.Next())
        rows.append({masks.FieldByName(QStringLiteral("IvEditMask"))->AsString(),
                     masks.FieldByName(QStringLiteral("IvIncOrder"))->AsString()});
    // The query is shared, so its cursor is put back on the first row after the scan.
    masks.First();
    return rows;
}

} // namespace

bool InvMatchSerialMask(const QString& serial, int month, QString& maskInfo)
{
    return InvMatchSerialMask(OpenMaskRows(), serial, month, maskInfo);
}

QString InvIncrementSerial(const QString& serial, int n, const QString& maskInfo)
{
    const qsizetype colon = maskInfo.indexOf(QLatin1Char(':'));
    const QString mask = colon < 0 ? maskInfo : maskInfo.left(colon);
    // "1nnaa:5432" splits into the mask "1nnaa" and the positions 5, 4, 3, 2; text without a colon
    // has no positions and leaves the serial unchanged.
    const std::vector<int> positions = OrderPositions(colon < 0 ? QString() : maskInfo.mid(colon + 1));
    if (positions.empty())
        return serial;
    QString result = serial;
    for (int i = 0; i < n; ++i) {
        if (!StepAt(result, mask, positions, 0))
            return QString();
        // The extra step is not counted in n: with mask "USnnn" and order 543, one step from
        // "US174" passes "US175" and returns "US176".
        if (InvIsSkippedSerial(result) && !StepAt(result, mask, positions, 0))
            return QString();
    }
    return result;
}

bool InvIsSkippedSerial(const QString& serial)
{
    static const std::array<QString, 5> skipped = {QStringLiteral("US175"), QStringLiteral("US911"),
                                                   QStringLiteral("US11AA"), QStringLiteral("US93AA"),
                                                   QStringLiteral("US77AA")};
    for (const QString& s : skipped) {
        if (serial == s)
            return true;
    }
    return false;
}

bool InvParseCount(const QString& text, int& count)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // The caller's count is left alone when parsing fails. Negative numbers parse too, so range
    // checks belong to the caller.
    if (ok)
        count = value;
    return ok;
}

void InvOpenMasks(const QString& type)
{
    db::Query& masks = MaskQuery();
    // The query is closed before its parameters change and reopened afterwards, so the rows belong
    // to the new type.
    masks.Close();
    masks.SetParam(QStringLiteral("IvTagType"), type);
    masks.SetParam(QStringLiteral("IvSeries"), type);
    masks.Open();
}

QString InvMaskListText(int month)
{
    QStringList shown;
    for (const InvSerialMask& row : OpenMaskRows())
        shown << InvApplyMonthDigit(row.editMask, month);
    return QStringLiteral("Serial Mask: ") + shown.join(QStringLiteral(", "));
}

void InvShowMasks(QPlainTextEdit* memo, int month)
{
    if (!memo)
        return;
    memo->setReadOnly(true);
    memo->setPlainText(InvMaskListText(month));
}
