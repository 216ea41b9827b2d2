#pragma once
// The paper-bin chooser: each item is the bin's name, "=" and its bin number
// ("Lower tray=2"); the box shows only the names. Its printer chooser (TPrinterCombo)
// fills it.

#include "TBinCode.h"

#include <QComboBox>
#include <QList>

class TPaperBinCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TPaperBinCombo(QWidget* parent = nullptr);

    // Replaces the items with one per bin and selects the first (none when empty).
    void SetBins(const QList<TBinCode>& bins);

    // The number after "=" of the selected item; -1 when none is selected or it is no
    // number.
    int PaperBin() const;
    // Selects the first item with that number; with none, the first item (or nothing
    // when the list is empty).
    void SetPaperBin(int binNumber);

    // The name before "=" of the selected item.
    QString PaperBinName() const;
    // Selects the item of exactly that name, or none.
    void SetPaperBinName(const QString& name);

    // The name part of an item.
    QString NameOfItem(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
