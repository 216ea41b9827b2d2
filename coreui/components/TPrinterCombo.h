#pragma once
// The printer chooser: the station's printers (PrinterSystem(), read at creation), bound
// to a paper-bin chooser that it refills with the selected printer's bins whenever the
// selection changes (and when the bin chooser is linked).
//
// A printer whose device cannot be loaded raises EPrinter "Printer device load failure: "
// and its name from SetPrinterName, SetPaperBinCombo and RefreshBins; when the selection
// changes otherwise (the clerk chooses such a printer) the error is shown as an error box.

#include <QComboBox>
#include <QPointer>

class TPaperBinCombo;

class TPrinterCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TPrinterCombo(QWidget* parent = nullptr);

    // The selected printer; empty when none is selected.
    QString PrinterName() const;
    // Selects the printer of that name (without regard to case); a name not in the list
    // selects the station's current printer.
    void SetPrinterName(const QString& name);

    TPaperBinCombo* PaperBinCombo() const { return m_paperBinCombo.data(); }
    void SetPaperBinCombo(TPaperBinCombo* combo);

    // Refills the linked bin chooser with the selected printer's bins (at most 255, names
    // of at most 24 characters) and selects the first. Nothing happens without a linked
    // chooser or a selected printer.
    void RefreshBins();

private:
    void SelectIndex(int index);

    QPointer<TPaperBinCombo> m_paperBinCombo;
    bool m_selecting = false;
};
