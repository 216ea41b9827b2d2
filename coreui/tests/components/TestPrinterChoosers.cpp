/*
 * Checks how a printer chooser and its linked paper bin chooser keep in step, using a fake printer
 * system with fixed names and bins. The fixture installs the fake before a test body runs, so
 * choosers built there read from it, and a test may alter its lists first. Selecting a printer
 * asks the system for its bins and hands them to the linked bin chooser; a load failure surfaces
 * as an exception or as a prompt, depending on who made the selection. The later tests cover the
 * bin table and the parsing of CUPS option text, which need no chooser.
 */
#include "DataRootTest.h"
#include "components/EPrinter.h"
#include "components/IPrinterSystem.h"
#include "components/PaperBinTable.h"
#include "components/QtPrinterSystem.h"
#include "components/TPaperBinCombo.h"
#include "components/TPrinterCombo.h"

#include <QMap>

namespace {

// A station with three printers; "Broken" cannot be loaded.
class FakePrinters : public IPrinterSystem {
public:
    QStringList PrinterNames() const override { return m_names; }
    QString DefaultPrinterName() const override { return m_default; }
    bool PaperBins(const QString& printerName, QList<TBinCode>& bins) const override
    {
        // Failed lookups count too, so a test can tell whether a selection read the bins again or
        // kept them.
        ++m_binReads;
        // "Broken" is among the names but has no entry here, so its lookup fails and the caller's
        // list is left untouched. The map compares names exactly, case included.
        if (!m_bins.contains(printerName))
            return false;
        bins = m_bins.value(printerName);
        return true;
    }

    QStringList m_names{QStringLiteral("Laser Front"), QStringLiteral("Forms Printer"), QStringLiteral("Broken")};
    QString m_default = QStringLiteral("Forms Printer");
    QMap<QString, QList<TBinCode>> m_bins{
        {QStringLiteral("Laser Front"), {TBinCode(7, QStringLiteral("Automatically Select")),
                                         TBinCode(2, QStringLiteral("Lower tray")),
                                         TBinCode(260, QStringLiteral("Tray 5 (high capacity feeder)"))}},
        {QStringLiteral("Forms Printer"), {TBinCode(8, QStringLiteral("Tractor feed"))}},
    };
    // Mutable because PaperBins() is const in the interface yet has to count its calls.
    mutable int m_binReads = 0;
};

class PrinterChooserTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        SetPrinterSystem(&m_printers);
    }
    void TearDown() override
    {
        // The fake is a member of the fixture, so it must be taken out of use before the fixture
        // is destroyed, or the printer system would point at a dead object.
        SetPrinterSystem(nullptr);
        DataRootTest::TearDown();
    }
    FakePrinters m_printers;
};

TEST_F(PrinterChooserTest, ListsThePrintersAndSelectsByNameOrTheCurrentPrinter)
{
    TPrinterCombo printers;
    TPaperBinCombo bins;
    printers.SetPaperBinCombo(&bins);
    EXPECT_EQ(printers.count(), 3);
    EXPECT_EQ(printers.PrinterName(), QString()) << "nothing selected at creation";
    EXPECT_EQ(bins.count(), 0);

    // The cases share one chooser, so each starts from the selection before it. "Gone Printer"
    // follows "Laser Front", so ending on "Forms Printer" proves a real move to the current
    // printer and not a selection left alone.
    const std::pair<const char*, const char*> cases[] = {
        {"Laser Front", "Laser Front"},
        {"laser front", "Laser Front"},   // without regard to case
        {"Gone Printer", "Forms Printer"}, // not installed: the current printer
        {"", "Forms Printer"},
    };
    for (const auto& [name, selected] : cases) {
        printers.SetPrinterName(QString::fromLatin1(name));
        EXPECT_EQ(printers.PrinterName(), QString::fromLatin1(selected)) << name;
    }
}

TEST_F(PrinterChooserTest, SelectingAPrinterRefillsItsBinsAndSelectsTheFirst)
{
    TPrinterCombo printers;
    TPaperBinCombo bins;
    printers.SetPaperBinCombo(&bins);
    printers.SetPrinterName(QStringLiteral("Laser Front"));
    ASSERT_EQ(bins.count(), 3);
    // An entry's text is the bin name, an equals sign and the bin number: bin 2 named "Lower tray"
    // reads "Lower tray=2".
    EXPECT_EQ(bins.itemText(1), QStringLiteral("Lower tray=2"));
    EXPECT_EQ(bins.PaperBin(), 7);
    EXPECT_EQ(bins.PaperBinName(), QStringLiteral("Automatically Select"));
    // The full name, "Tray 5 (high capacity feeder)", has 29 characters; the last five are cut.
    EXPECT_EQ(bins.NameOfItem(2), QStringLiteral("Tray 5 (high capacity fe")) << "names hold 24 characters";

    // Moves off the first bin, because a refill would select bin 7 again and so be noticed below.
    bins.SetPaperBin(2);
    const int reads = m_printers.m_binReads;
    printers.SetPrinterName(QStringLiteral("LASER FRONT"));
    EXPECT_EQ(m_printers.m_binReads, reads) << "the same printer again keeps its bins";
    EXPECT_EQ(bins.PaperBin(), 2);

    // The clerk's choice refills as well.
    printers.setCurrentIndex(1);
    // Row 1 is "Forms Printer", whose only bin is 8, so the three bins of the other printer must
    // be gone.
    EXPECT_EQ(bins.count(), 1);
    EXPECT_EQ(bins.PaperBin(), 8);
}

TEST_F(PrinterChooserTest, LinkingTheBinChooserLaterFillsIt)
{
    TPrinterCombo printers;
    // The printer is selected while no bin chooser is linked, so linking has to fill the bins from
    // the selection already made.
    printers.SetPrinterName(QStringLiteral("Forms Printer"));
    TPaperBinCombo bins;
    printers.SetPaperBinCombo(&bins);
    EXPECT_EQ(bins.PaperBin(), 8);
}

TEST_F(PrinterChooserTest, PrinterThatCannotBeLoadedRaisesThePrinterError)
{
    TPrinterCombo printers;
    TPaperBinCombo bins;
    printers.SetPaperBinCombo(&bins);
    try {
        printers.SetPrinterName(QStringLiteral("Broken"));
        ADD_FAILURE() << "no error";
    } catch (const EPrinter& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Printer device load failure: Broken"));
    }

    // Chosen by the clerk: shown, not thrown through the event loop.
    printers.SetPrinterName(QStringLiteral("Laser Front"));
    // Row 2 is "Broken". Changing the index takes the clerk's path, where the failure ends in one
    // error prompt, whereas SetPrinterName() above throws to its caller.
    printers.setCurrentIndex(2);
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Printer device load failure: Broken"));
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
}

TEST_F(PrinterChooserTest, StationWithoutPrinters)
{
    // Emptied before the chooser is built, so it finds neither a name to list nor a current
    // printer to fall back on.
    m_printers.m_names.clear();
    m_printers.m_default.clear();
    TPrinterCombo printers;
    TPaperBinCombo bins;
    printers.SetPaperBinCombo(&bins);
    printers.SetPrinterName(QStringLiteral("Laser Front"));
    EXPECT_EQ(printers.PrinterName(), QString());
    EXPECT_EQ(bins.PaperBin(), -1);
    EXPECT_EQ(bins.PaperBinName(), QString());
}

TEST_F(PrinterChooserTest, PaperBinSelection)
{
    TPaperBinCombo bins;
    bins.SetPaperBin(7);
    EXPECT_EQ(bins.currentIndex(), -1) << "an empty list selects nothing";
    bins.SetBins({TBinCode(7, QStringLiteral("Auto")), TBinCode(2, QStringLiteral("Lower tray")),
                  TBinCode(4, QStringLiteral("Manual feed"))});
    // Becomes row 3. The text after its equals sign is not a number, so it has no bin number to
    // give.
    bins.addItem(QStringLiteral("Odd entry=x"));

    struct Case {
        int set;
        int index;
    };
    // Bin 99 is not in the list and falls back to the first row. It is tried while row 2 is
    // selected, so the fallback shows as a move from 2 to 0.
    for (const Case& c : {Case{2, 1}, Case{4, 2}, Case{99, 0}, Case{7, 0}}) {
        bins.SetPaperBin(c.set);
        EXPECT_EQ(bins.currentIndex(), c.index) << c.set;
    }
    bins.setCurrentIndex(3);
    EXPECT_EQ(bins.PaperBin(), -1) << "not a number";

    bins.SetPaperBinName(QStringLiteral("Manual feed"));
    EXPECT_EQ(bins.PaperBin(), 4);
    // An unknown name clears the selection, unlike an unknown number, which selects the first row.
    bins.SetPaperBinName(QStringLiteral("manual feed"));
    EXPECT_EQ(bins.currentIndex(), -1) << "the name must match exactly";
    EXPECT_EQ(bins.PaperBin(), -1);
}

TEST_F(PrinterChooserTest, SystemPrinterBinsFromTheCupsOptions)
{
    // Only the InputSlot line yields bins, and the asterisk that marks the default choice is not
    // part of the name. Slots known to the table get its number and name, as Lower becomes 2,
    // "Lower tray". The others keep their own name and are numbered from 256 in order of
    // appearance: Tray1 is 256 and Tray9 is 257.
    const QString output = QStringLiteral(
        "PageSize/Media Size: *Letter Legal A4\n"
        "InputSlot/Media Source: Auto *Tray1 Lower ManualFeed Upper Tray9\n"
        "Duplex/2-Sided Printing: *None DuplexNoTumble\n");
    const QList<TBinCode> bins = QtPrinterSystem::BinsOfOptionsOutput(output);
    const QList<TBinCode> expected = {
        TBinCode(7, QStringLiteral("Automatically Select")), TBinCode(256, QStringLiteral("Tray1")),
        TBinCode(2, QStringLiteral("Lower tray")), TBinCode(4, QStringLiteral("Manual feed")),
        TBinCode(1, QStringLiteral("Upper tray")), TBinCode(257, QStringLiteral("Tray9"))};
    EXPECT_EQ(bins, expected);
    EXPECT_TRUE(QtPrinterSystem::BinsOfOptionsOutput(QStringLiteral("PageSize/Media Size: *Letter\n")).isEmpty());
}

TEST_F(PrinterChooserTest, BinTableRoundTrips)
{
    // Two rows with the same bin number but different input slots would fail here, so a new row
    // needs a number of its own.
    for (const PaperBinRow& row : PaperBinTable()) {
        EXPECT_EQ(BinNumberOfInputSlot(QString::fromLatin1(row.inputSlot), 0), row.binNumber) << row.name;
        EXPECT_EQ(PaperSourceOfBin(row.binNumber), row.source) << row.name;
        EXPECT_EQ(InputSlotOfBin(row.binNumber), QString::fromLatin1(row.inputSlot)) << row.name;
    }
    // A number outside the table gives the custom source and no slot name.
    EXPECT_EQ(PaperSourceOfBin(300), QPrinter::CustomSource);
    EXPECT_EQ(InputSlotOfBin(300), QString());
}

TEST_F(PrinterChooserTest, SystemPrintersWorkWithoutAnyPrinter)
{
    // Whatever this machine has (often nothing): the choosers build and answer.
    SetPrinterSystem(nullptr);
    TPrinterCombo printers;
    TPaperBinCombo bins;
    EXPECT_NO_THROW(printers.SetPaperBinCombo(&bins));
    QList<TBinCode> none;
    // The name is chosen so that no real printer is likely to match; an unknown printer must give
    // false, not an exception.
    EXPECT_FALSE(PrinterSystem().PaperBins(QStringLiteral("No Such Printer 7f3a"), none));
    printers.setCurrentIndex(-1);
    EXPECT_EQ(printers.PrinterName(), QString());
}

} // namespace
