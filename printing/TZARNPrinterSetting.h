#pragma once
// The printer settings per printing purpose. Every document and report prints on the
// printer of one of four purposes, each with its printer, paper bin and copies:
//   1 registration certificates
//   2 the RMV-3 printer (kept by the printer setup, used by no print job)
//   3 registration and title applications, fee notes and the error report
//   4 pull tickets, RMV receipts and every other report
// They live in the printer settings file of the data root: the first two characters of
// the program file's name followed by "Printer.INI", one section "PrinterSetting<n>" per
// purpose with the keys PrinterName, PaperIndex (bin number, -1 none chosen), Copies and
// CustomerCopy. Every read and write opens the file, does one key and closes it: nothing
// is cached. A value that is missing or not of its kind reads as its default.

#include <QString>

namespace rpt {
class TBandReport;
struct TReportPrinter;
} // namespace rpt

class TZARNPrinterSetting {
public:
    explicit TZARNPrinterSetting(const QString& fileName);

    const QString& FileName() const { return m_fileName; }
    int Purpose() const { return m_purpose; }
    const QString& SectionName() const { return m_section; }
    void SetPurpose(int purpose);

    // Defaults: the station's current printer, bin 0, 1 copy, no customer copy.
    QString GetPrinterName() const;
    int GetPaperIndex() const;
    int GetCopies() const;
    bool GetCustomerCopy() const;
    void SetPrinterName(const QString& name);
    void SetPaperIndex(int paperIndex);
    void SetCopies(int copies);
    void SetCustomerCopy(bool customerCopy);

    // The position of the purpose's printer among the station's printers (whole name,
    // without regard to case); -1 when it is not installed (a report for it is then not
    // printed: it never goes to another printer). An empty stored name gives the current printer's position and,
    // the first time for the purpose until FreePrinterSetting, shows "Printer was not
    // defined.  Selecting default pritner.".
    int GetPrinterIndex() const;
    // Points a report at the purpose's printer, paper bin and copies.
    void ApplyToReport(rpt::TBandReport& report) const;
    // The same three values for a print job of a saved report file.
    void ApplyToQRPrinter(rpt::TReportPrinter& printer) const;

private:
    QString m_fileName;
    int m_purpose = 0;
    QString m_section;
};

// The printer settings file's full path.
QString PrinterSettingsFileName();
// The shared settings object, created on the first call, switched to the purpose by each
// call: callers ask for it anew before every use.
TZARNPrinterSetting* GetPrinterSetting(int purpose);
// Frees the shared object and forgets which purposes were told of a missing printer
// (program end, tests).
void FreePrinterSetting();

// Opens the printer setup dialog modally when the printer settings file does not exist.
void EnsurePrinterSetup();

// Points a report (when given) at the station's default printer with the printer's own
// defaults (no bin, one copy).
void SelectReportPrinter(rpt::TBandReport* report);

// The DL value of an older printer section of MACONFIG.INI; -1 when the section names
// no printer.
int GetPrinterSectionDL(const QString& sectionName);
