/*
 * Keeps each bin's name and number together in one item string and splits that string again on
 * every read, so the item text is the only store for both. The delegate and paintEvent both draw
 * through NamePart, which keeps the open list and the closed box showing the same text.
 */
#include "TPaperBinCombo.h"

#include "ComboPainting.h"

namespace {

QString NamePart(const QString& item)
{
    // Splitting at the last "=" lets a name contain one itself: "Tray=A=2" gives the name "Tray=A"
    // here and the number 2 in NumberPart.
    const int at = item.lastIndexOf(QLatin1Char('='));
    return at < 0 ? item : item.left(at);
}

int NumberPart(const QString& item)
{
    const int at = item.lastIndexOf(QLatin1Char('='));
    if (at < 0)
        return -1;
    bool ok = false;
    const int number = item.mid(at + 1).trimmed().toInt(&ok);
    return ok ? number : -1;
}

} // namespace

TPaperBinCombo::TPaperBinCombo(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new PartItemDelegate([](int, const QString& item) { return NamePart(item); }, this));
}

void TPaperBinCombo::SetBins(const QList<TBinCode>& bins)
{
    clear();
    for (const TBinCode& bin : bins)
        addItem(bin.BinName + QLatin1Char('=') + QString::number(bin.BinNumber));
    setCurrentIndex(count() > 0 ? 0 : -1);
}

int TPaperBinCombo::PaperBin() const
{
    return currentIndex() < 0 ? -1 : NumberPart(itemText(currentIndex()));
}

void TPaperBinCombo::SetPaperBin(int binNumber)
{
    for (int i = 0; i < count(); ++i) {
        if (NumberPart(itemText(i)) == binNumber) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(count() > 0 ? 0 : -1);
}

QString TPaperBinCombo::PaperBinName() const
{
    return currentIndex() < 0 ? QString() : NamePart(itemText(currentIndex()));
}

void TPaperBinCombo::SetPaperBinName(const QString& name)
{
    for (int i = 0; i < count(); ++i) {
        if (NamePart(itemText(i)) == name) {
            setCurrentIndex(i);
            return;
        }
    }
    // Unlike SetPaperBin, an unknown name does not fall back to the first bin.
    setCurrentIndex(-1);
}

QString TPaperBinCombo::NameOfItem(int index) const
{
    return index < 0 || index >= count() ? QString() : NamePart(itemText(index));
}

void TPaperBinCombo::paintEvent(QPaintEvent*)
{
    PaintComboWithText(this, NameOfItem(currentIndex()));
}
