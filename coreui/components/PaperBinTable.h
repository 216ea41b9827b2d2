#pragma once
// The one table between the printers' paper sources and the bin numbers the program stores
// (the Windows DMBIN numbers of the original settings: 1 upper ... 15 form source; 256 and
// up for a printer's own sources). Each row: bin number, Qt paper source, the CUPS/PPD
// InputSlot keyword and the bin's name.

#include <QList>
#include <QPrinter>
#include <QString>

struct PaperBinRow {
    int binNumber;
    QPrinter::PaperSource source;
    const char* inputSlot;
    const char* name;
};

// First bin number of a printer's own (driver-specific) sources.
inline constexpr int kFirstCustomBin = 256;

const QList<PaperBinRow>& PaperBinTable();

// The bin number of an InputSlot keyword (compared without regard to case); a keyword the
// table does not know gets kFirstCustomBin + customIndex.
int BinNumberOfInputSlot(const QString& keyword, int customIndex);
// The bin's name from the table; empty for a number it does not know.
QString BinNameOfNumber(int binNumber);
// The Qt paper source of a bin number; CustomSource for a number the table does not know.
QPrinter::PaperSource PaperSourceOfBin(int binNumber);
// The InputSlot keyword of a bin number; empty for a number the table does not know.
QString InputSlotOfBin(int binNumber);
