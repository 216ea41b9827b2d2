/*
 * Keeps the printer settings of each printing purpose in an INI file and turns them into the
 * printer, bin and copies of a print job. A caller gets the one shared object from
 * GetPrinterSetting, which sets the purpose and with it the section that the getters and setters
 * then work on. GetPrinterIndex matches the stored name against the station's printers, and the
 * two Apply methods build on it. Because the object is shared, a pointer kept from an earlier call
 * follows the purpose of the latest one.
 */
#include "TZARNPrinterSetting.h"

#include "BandReport.h"
#include "TPrinterRegistry.h"
#include "TfrmPrinterSetup.h"

#include "components/IPrinterSystem.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/IniFile.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <exception>
#include <memory>

namespace {

const QString kPrinterNameKey = QStringLiteral("PrinterName");
const QString kPaperIndexKey = QStringLiteral("PaperIndex");
const QString kCopiesKey = QStringLiteral("Copies");
const QString kCustomerCopyKey = QStringLiteral("CustomerCopy");

// The purposes whose missing printer was already told this session: the clerk hears it
// once per purpose, not on every print.
QSet<int>& ToldMissingPrinters()
{
    static QSet<int> purposes;
    return purposes;
}

std::unique_ptr<TZARNPrinterSetting>& Shared()
{
    // Empty until GetPrinterSetting makes the object. FreePrinterSetting destroys it, so pointers
    // handed out before that must not be used afterwards.
    static std::unique_ptr<TZARNPrinterSetting> setting;
    return setting;
}

// One key of the file; the default when it is missing, not of its kind or the file
// cannot be read.
template <typename Read>
auto ReadKey(const QString& fileName, Read read, decltype(read(std::declval<IniFile&>())) fallback)
{
    // The file is opened inside the try too, so a failure to open it ends in the default just as a
    // bad value does.
    try {
        IniFile ini(fileName);
        return read(ini);
    } catch (const std::exception&) {
        return fallback;
    }
}

} // namespace

TZARNPrinterSetting::TZARNPrinterSetting(const QString& fileName) : m_fileName(fileName) {}

void TZARNPrinterSetting::SetPurpose(int purpose)
{
    // Number and section change together: purpose 3 reads and writes "PrinterSetting3". Before the
    // first call the section is empty, so the purpose must be set before any key is used.
    m_purpose = purpose;
    m_section = QStringLiteral("PrinterSetting") + QString::number(purpose);
}

QString TZARNPrinterSetting::GetPrinterName() const
{
    // Asked for before the read because it is the answer both for a missing key and for a failed
    // read.
    const QString current = PrinterSystem().DefaultPrinterName();
    return ReadKey(
        m_fileName, [this, &current](IniFile& ini) { return ini.ReadString(m_section, kPrinterNameKey, current); },
        current);
}

int TZARNPrinterSetting::GetPaperIndex() const
{
    return ReadKey(m_fileName, [this](IniFile& ini) { return ini.ReadInteger(m_section, kPaperIndexKey, 0); }, 0);
}

int TZARNPrinterSetting::GetCopies() const
{
    return ReadKey(m_fileName, [this](IniFile& ini) { return ini.ReadInteger(m_section, kCopiesKey, 1); }, 1);
}

bool TZARNPrinterSetting::GetCustomerCopy() const
{
    return ReadKey(m_fileName, [this](IniFile& ini) { return ini.ReadBool(m_section, kCustomerCopyKey, false); },
                   false);
}

void TZARNPrinterSetting::SetPrinterName(const QString& name)
{
    // Writes have no fallback as the reads have: an exception from the file goes on to the caller.
    IniFile(m_fileName).WriteString(m_section, kPrinterNameKey, name);
}

void TZARNPrinterSetting::SetPaperIndex(int paperIndex)
{
    IniFile(m_fileName).WriteInteger(m_section, kPaperIndexKey, paperIndex);
}

void TZARNPrinterSetting::SetCopies(int copies)
{
    IniFile(m_fileName).WriteInteger(m_section, kCopiesKey, copies);
}

void TZARNPrinterSetting::SetCustomerCopy(bool customerCopy)
{
    IniFile(m_fileName).WriteBool(m_section, kCustomerCopyKey, customerCopy);
}

int TZARNPrinterSetting::GetPrinterIndex() const
{
    const QStringList printers = PrinterSystem().PrinterNames();
    QString name = GetPrinterName();
    if (name.isEmpty()) {
        // Told only where there is a printer to choose: a station without one saves its
        // prints as PDF files, and no default printer is selected.
        if (!printers.isEmpty() && !ToldMissingPrinters().contains(m_purpose)) {
            ToldMissingPrinters().insert(m_purpose);
            ShowMessage(QStringLiteral("Printer was not defined.  Selecting default pritner."));
        }
        name = PrinterSystem().DefaultPrinterName();
    }
    // The first match wins: with the printers "Laser" and "Epson", a stored "EPSON" gives 1. A
    // name that matches nothing, the default printer's included, falls through to -1.
    for (qsizetype i = 0; i < printers.size(); ++i) {
        if (printers.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void TZARNPrinterSetting::ApplyToQRPrinter(rpt::TReportPrinter& printer) const
{
    // Resolving the index may show the missing-printer message. The list is fetched a second time
    // below, so the index is checked against its size before use.
    const int index = GetPrinterIndex();
    const QStringList printers = PrinterSystem().PrinterNames();
    // A printer that is no longer installed keeps its name: the job is refused and the clerk
    // told, rather than printed on another printer.
    printer.printerName = index >= 0 && index < printers.size() ? printers.at(index) : GetPrinterName();
    printer.paperBin = GetPaperIndex();
    printer.copies = GetCopies();
    printer.purpose = m_purpose;
}

void TZARNPrinterSetting::ApplyToReport(rpt::TBandReport& report) const
{
    ApplyToQRPrinter(report.Printer());
}

QString PrinterSettingsFileName()
{
    if (!KELBApplication)
        return {};
    QString root = QDir::fromNativeSeparators(KELBApplication->DataRoot());
    if (!root.endsWith(QLatin1Char('/')))
        root.append(QLatin1Char('/'));
    // On Windows, the root "C:\Data" and the program file "ABtest.exe" give
    // "C:/Data/ABPrinter.INI".
    return root + KELBApplication->ProgramFileName().left(2) + QStringLiteral("Printer.INI");
}

TZARNPrinterSetting* GetPrinterSetting(int purpose)
{
    std::unique_ptr<TZARNPrinterSetting>& setting = Shared();
    // The file name is fixed when the object is made; a data root changed later counts only after
    // FreePrinterSetting.
    if (!setting)
        setting = std::make_unique<TZARNPrinterSetting>(PrinterSettingsFileName());
    setting->SetPurpose(purpose);
    return setting.get();
}

void FreePrinterSetting()
{
    Shared().reset();
    ToldMissingPrinters().clear();
}

void EnsurePrinterSetup()
{
    if (QFile::exists(PrinterSettingsFileName()))
        return;
    TfrmPrinterSetup dialog(QApplication::activeWindow());
    dialog.exec();
}

void SelectReportPrinter(rpt::TBandReport* report)
{
    if (report == nullptr)
        return;
    // The form paper flag belongs to the report and not to the printer, so it is carried over the
    // reset of all other values.
    const bool formPaper = report->Printer().formPaper;
    report->Printer() = rpt::TReportPrinter{};
    report->Printer().formPaper = formPaper;
}

int GetPrinterSectionDL(const QString& sectionName)
{
    const TPrinterRegistry registry(sectionName);
    return registry.PrinterName().isEmpty() ? -1 : registry.DL();
}
