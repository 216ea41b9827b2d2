/*
 * Lists the printers once at construction and refills the linked bin chooser each time a different
 * printer is selected. Both ways of selecting end in RefreshBins and differ only in where its
 * EPrinter goes: a selection made in code passes it to the caller, any other shows it in a box.
 */
#include "TPrinterCombo.h"

#include "EPrinter.h"
#include "IPrinterSystem.h"
#include "TPaperBinCombo.h"
#include "ui/MessageBoxes.h"

namespace {
constexpr int kMaxBins = 255;
constexpr int kMaxBinName = 24;

int FindName(const QComboBox* box, const QString& name)
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

TPrinterCombo::TPrinterCombo(QWidget* parent) : QComboBox(parent)
{
    addItems(PrinterSystem().PrinterNames());
    setCurrentIndex(-1);
    // Connected after the list is filled, so building the list triggers no refresh.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (m_selecting)
            return;
        // The exception must not leave the slot, because Qt does not support exceptions passing
        // through its signal delivery.
        try {
            RefreshBins();
        } catch (const EPrinter& error) {
            ShowMessageOk(error.Message(), mtError);
        }
    });
}

QString TPrinterCombo::PrinterName() const
{
    return currentIndex() < 0 ? QString() : itemText(currentIndex());
}

void TPrinterCombo::SetPrinterName(const QString& name)
{
    int index = FindName(this, name);
    if (index < 0)
        index = FindName(this, PrinterSystem().DefaultPrinterName());
    SelectIndex(index);
}

void TPrinterCombo::SelectIndex(int index)
{
    if (index == currentIndex())
        return;
    // The flag silences the slot during setCurrentIndex; the refresh below then runs once, and its
    // exception reaches the caller.
    m_selecting = true;
    setCurrentIndex(index);
    m_selecting = false;
    RefreshBins();
}

void TPrinterCombo::SetPaperBinCombo(TPaperBinCombo* combo)
{
    m_paperBinCombo = combo;
    RefreshBins();
}

void TPrinterCombo::RefreshBins()
{
    if (!m_paperBinCombo || currentIndex() < 0)
        return;
    const QString name = PrinterName();
    QList<TBinCode> bins;
    if (!PrinterSystem().PaperBins(name, bins))
        throw EPrinter(QStringLiteral("Printer device load failure: ") + name);
    if (bins.size() > kMaxBins)
        bins.resize(kMaxBins);
    for (TBinCode& bin : bins)
        bin.BinName.truncate(kMaxBinName);
    m_paperBinCombo->SetBins(bins);
}
