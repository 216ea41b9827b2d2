/*
 * Prepares what the program's main window needs to run inside a test, builds that window on
 * demand, and takes it all down again. SetUp fills the program folder and installs process-wide
 * hooks, CreateMainWindow runs the start-up sequence and hands it to the window, and TearDown
 * removes the window before the hooks it may still use. Settings files and the station type have
 * to be written before CreateMainWindow, while AddCompany needs the data module and comes after
 * it. The logon helpers return steps that a ModalDriver plays once the modal form is up.
 */
#include "GuiTestBase.h"
#include "FakeServices.h"
#include "settings/TGlobal.h"

#include "StartupSequence.h"
#include "TFormRegistry.h"
#include "TPelloxMain.h"
#include "TZARNPrinterSetting.h"
#include "PrintJob.h"
#include "Wirrel.h"
#include "WirrelWindows.h"
#include "components/IPrinterSystem.h"
#include "components/TCombo2Box.h"
#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/StationCode.h"
#include "env/TKELBApplication.h"
#include "services/Services.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

const QByteArray GuiTestBase::kUsers =
    "[Host]\n"
    "Region=TEST\n"
    "\n"
    "[User DEMO]\n"
    "Company=KELB0001\n"
    "Password=Demo2026\n"
    "Name=demo  o'CLERK\n"
    "\n"
    "[User CLERK2]\n"
    "Company=KELB0002\n"
    "Password=Secret99\n"
    "Name=Second Clerk\n";

const QString GuiTestBase::kLogonForm = QStringLiteral("frmLogonDlg");

namespace {

// The station's one printer.
class PdfPrinterSystem : public IPrinterSystem {
public:
    QStringList PrinterNames() const override { return {QStringLiteral("PDF Printer")}; }
    QString DefaultPrinterName() const override { return QStringLiteral("PDF Printer"); }
    // Reports success and leaves the list as the caller passed it, so no bin is ever added for
    // this printer.
    bool PaperBins(const QString&, QList<TBinCode>&) const override { return true; }
};

} // namespace

void GuiTestBase::SetUp()
{
    DataRootTest::SetUp();
    // Taken after the base SetUp and restored before the base TearDown, so the base class gets
    // back the folder it left.
    m_savedCurrentFolder = QDir::currentPath();
    qunsetenv("KELB_HOST_ADDRESS");
    qunsetenv("KELB_HOSTSIM_CONFIG");
    wirrel::Reset();
    // The host library's windows, as the program hands them over.
    wirrel::InstallLibraryWindows();
    ResetTestServices();
    TFormRegistry::Clear();

    // The program folder: the string libraries beside the program, and the simulator's
    // users where the host library looks for them.
    const QString bin = qEnvironmentVariable("ZARN_BIN_DIR") + QLatin1Char('/');
    // With ZARN_BIN_DIR unset, bin is just "/", the copy fails and the assertion names the
    // library. QFile::copy never overwrites, so the program folder must not hold these files yet.
    for (const char* library : {"KELBCOMST.so", "PELLOXSTR.so"})
        ASSERT_TRUE(QFile::copy(bin + QLatin1String(library), ProgramFolder() + QLatin1String(library))) << library;
    WriteFile(ProgramFolder() + QStringLiteral("WIRREL32/hostsim.ini"), kUsers);
    // The VIN decoder library and its model-name files.
    const QDir polk(bin + QStringLiteral("POLK"));
    ASSERT_TRUE(QDir().mkpath(ProgramFolder() + QStringLiteral("POLK")));
    // A missing source folder lists no files: the loop then does nothing and the test starts with
    // an empty POLK folder.
    for (const QString& file : polk.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(polk.filePath(file), ProgramFolder() + QStringLiteral("POLK/") + file)) << file.toStdString();

    // Static, because the program keeps only the pointer; the object has no state that one test
    // could leave to the next.
    static PdfPrinterSystem printers;
    SetPrinterSystem(&printers);
    m_printedFiles.clear();
    // The callback captures this fixture, so TearDown has to remove it before the fixture is gone.
    rpt::SetPrinterRedirect([this](QPrinter& printer, const rpt::TReportPrinter&) {
        // Numbered from the list itself: with two files recorded, the next job goes to
        // printed3.pdf.
        const QString file = m_dir->filePath(QStringLiteral("printed%1.pdf").arg(m_printedFiles.size() + 1));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        m_printedFiles.append(file);
    });
}

void GuiTestBase::TearDown()
{
    // The window goes first, while the printer, the services and the data root it was built on
    // still stand.
    DestroyMainWindow();
    rpt::SetPrinterRedirect(nullptr);
    FreePrinterSetting();
    SetPrinterSystem(nullptr);
    wirrel::Reset();
    ResetTestServices();
    TFormRegistry::Clear();
    QDir::setCurrent(m_savedCurrentFolder);
    DataRootTest::TearDown();
}

QString GuiTestBase::MachineCode()
{
    return MachineCodeFromSerial(0x1234ABCD);
}

TPelloxMain& GuiTestBase::CreateMainWindow()
{
    DestroyMainWindow();
    // The window receives a reference to this object, so it is kept in a member and must outlive
    // the window.
    m_startup = std::make_unique<StartupSequence>(ProgramFolder());
    m_startup->Run();
    // The station has welcomed this version already: the logon opens no System Maintenance.
    if (Global && Global->IsNewVersion())
        Global->SetDoWelcome(Global->GetProductCode());
    // Every printing purpose prints on the station's one printer, as a printer setup
    // once made leaves it.
    FreePrinterSetting();
    // Skipped when the start-up left no application object, and when a settings file exists
    // already, so a test can bring its own printer setup.
    if (KELBApplication && !QFile::exists(PrinterSettingsFileName())) {
        for (int purpose = 1; purpose <= 4; ++purpose)
            GetPrinterSetting(purpose)->SetPrinterName(QStringLiteral("PDF Printer"));
    }
    m_window = std::make_unique<TPelloxMain>(*m_startup);
    // The window never ends the test program.
    m_window->TerminateApplication = [] {};
    return *m_window;
}

void GuiTestBase::DestroyMainWindow()
{
    // The reverse of the order of creation: the window refers to the start-up sequence.
    m_window.reset();
    m_startup.reset();
    QApplication::processEvents();
}

void GuiTestBase::WriteSettings(const QByteArray& content)
{
    WriteFile(DataRoot() + QStringLiteral("MACONFIG.INI"), content);
}

void GuiTestBase::CopyImportPlugins()
{
    const QDir built(QCoreApplication::applicationDirPath() + QStringLiteral("/IMPORT"));
    const QString target = ProgramFolder() + QStringLiteral("IMPORT/");
    ASSERT_TRUE(QDir().mkpath(target));
    for (const QString& file : built.entryList(QDir::Files)) {
        // QFile::copy fails on an existing target; removing it first lets the function be called
        // again on the same folder.
        QFile::remove(target + file);
        ASSERT_TRUE(QFile::copy(built.filePath(file), target + file)) << file.toStdString();
    }
}

void GuiTestBase::MakeFandIStation()
{
    // Replaces the whole settings file, so anything an earlier WriteSettings wrote is lost.
    WriteSettings("[Station " + MachineCode().toLatin1() + "]\r\nStationType=F\r\n");
}

void GuiTestBase::AddCompany(int companyId, const QString& name, const QString& kelbCode, const QString& city)
{
    ASSERT_NE(dmMASS, nullptr);
    db::Table* companies = dmMASS->CompanyFindTbl();
    // The table is left open or closed as it was found, so a window already showing it is not
    // disturbed.
    const bool wasOpen = companies->Active();
    if (!wasOpen)
        companies->Open();
    companies->Append();
    companies->FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(companyId);
    companies->FieldByName(QStringLiteral("Name1"))->SetAsString(name);
    companies->FieldByName(QStringLiteral("KELBCode"))->SetAsString(kelbCode);
    companies->FieldByName(QStringLiteral("City"))->SetAsString(city);
    companies->Post();
    if (!wasOpen)
        companies->Close();
}

ModalDriver::Step GuiTestBase::LogOnWith(const QString& userId, const QString& password, const QString& typedCompany)
{
    // Captured by value: the step runs later, when the form appears, and the caller's strings may
    // be gone by then.
    return [=](QDialog& form) {
        if (!typedCompany.isEmpty()) {
            auto* company = form.findChild<TCombo2Box*>(QStringLiteral("cbCMF"));
            EXPECT_NE(company, nullptr);
            if (company)
                QTest::keyClicks(company, typedCompany);
        }
        auto* user = form.findChild<QLineEdit*>(QStringLiteral("edtUserId"));
        auto* pass = form.findChild<QLineEdit*>(QStringLiteral("edtPassword"));
        auto* logon = form.findChild<QPushButton*>(QStringLiteral("LogonBtn"));
        if (!user || !pass || !logon) {
            ADD_FAILURE() << "the logon form lacks a field";
            // Closing the form ends its modal loop; without this the test would wait on a dialog
            // nobody answers.
            form.reject();
            return;
        }
        user->clear();
        QTest::keyClicks(user, userId);
        pass->clear();
        QTest::keyClicks(pass, password);
        if (!logon->isEnabled()) {
            ADD_FAILURE() << "Logon is disabled";
            form.reject();
            return;
        }
        QTest::mouseClick(logon, Qt::LeftButton);
    };
}

ModalDriver::Step GuiTestBase::CancelDialog()
{
    return [](QDialog& form) { form.reject(); };
}

void GuiTestBase::ActivateLoggingOn(const QString& userId, const QString& password)
{
    // The driver must exist before FormActivate, which returns only after the modal logon has been
    // answered.
    ModalDriver logon(kLogonForm);
    logon.Then(LogOnWith(userId, password));
    Window().FormActivate();
}

bool GuiTestBase::WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // A condition that already holds returns without waiting. Otherwise events run in slices of up
    // to 50 ms, with the condition tested between them.
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asked once more, so a condition met during the last slice still counts. It is evaluated at
    // least twice and should have no side effects.
    return condition();
}
