/*
 * Translates between bin numbers, Qt paper sources and the slot keywords of printers. One constant
 * table has a row per known bin, and a short alias list leads further keywords to the same
 * numbers. A keyword found in neither gets a number counted from kFirstCustomBin.
 */
#include "PaperBinTable.h"

const QList<PaperBinRow>& PaperBinTable()
{
    // Built at the first call and kept until the program ends, so RowOf can hand out pointers into
    // it.
    static const QList<PaperBinRow> table = {
        {1, QPrinter::Upper, "Upper", "Upper tray"},
        {2, QPrinter::Lower, "Lower", "Lower tray"},
        {3, QPrinter::Middle, "Middle", "Middle tray"},
        {4, QPrinter::Manual, "Manual", "Manual feed"},
        {5, QPrinter::Envelope, "Envelope", "Envelope"},
        {6, QPrinter::EnvelopeManual, "EnvManual", "Envelope manual feed"},
        {7, QPrinter::Auto, "Auto", "Automatically Select"},
        {8, QPrinter::Tractor, "Tractor", "Tractor feed"},
        {9, QPrinter::SmallFormat, "AnySmallFormat", "Small format"},
        {10, QPrinter::LargeFormat, "AnyLargeFormat", "Large format"},
        {11, QPrinter::LargeCapacity, "LargeCapacity", "Large capacity"},
        {14, QPrinter::Cassette, "Cassette", "Cassette"},
        {15, QPrinter::FormSource, "FormSource", "Form source"},
    };
    return table;
}

namespace {

// Other keywords printers use for the same sources.
struct Alias {
    const char* keyword;
    int binNumber;
};
// Each number here needs a row in the table, or the name and slot lookups come back empty.
const Alias kAliases[] = {
    {"OnlyOne", 1}, {"ManualFeed", 4}, {"EnvelopeManual", 6}, {"AutoSelect", 7},
    {"SmallFormat", 9}, {"LargeFormat", 10},
};

const PaperBinRow* RowOf(int binNumber)
{
    // Searched by number and not by position, because the numbers have a gap: after 11 comes 14.
    for (const PaperBinRow& row : PaperBinTable())
        if (row.binNumber == binNumber)
            return &row;
    return nullptr;
}

} // namespace

int BinNumberOfInputSlot(const QString& keyword, int customIndex)
{
    for (const PaperBinRow& row : PaperBinTable())
        if (keyword.compare(QLatin1String(row.inputSlot), Qt::CaseInsensitive) == 0)
            return row.binNumber;
    // Tried only after the table: "autoselect" matches no row there and gives 7 here.
    for (const Alias& alias : kAliases)
        if (keyword.compare(QLatin1String(alias.keyword), Qt::CaseInsensitive) == 0)
            return alias.binNumber;
    // The caller must give each unknown slot of a printer its own index, or two slots would share
    // a number.
    return kFirstCustomBin + customIndex;
}

QString BinNameOfNumber(int binNumber)
{
    const PaperBinRow* row = RowOf(binNumber);
    return row ? QString::fromLatin1(row->name) : QString();
}

QPrinter::PaperSource PaperSourceOfBin(int binNumber)
{
    const PaperBinRow* row = RowOf(binNumber);
    // Custom bins have no row and so become CustomSource.
    return row ? row->source : QPrinter::CustomSource;
}

QString InputSlotOfBin(int binNumber)
{
    const PaperBinRow* row = RowOf(binNumber);
    // An alias does not come back: "ManualFeed" gives 4, and 4 gives "Manual".
    return row ? QString::fromLatin1(row->inputSlot) : QString();
}
