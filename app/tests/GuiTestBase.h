#pragma once
// The fixture of every test of the program's windows: a fresh data root, a program
// folder of its own with the string libraries and the host simulator's user list, the
// in-process host simulator, the services' test doubles, no registered windows, and one
// printer ("PDF Printer", the station's default) whose jobs become PDF files. The main
// window is made on demand and driven offscreen; ModalDriver plays the clerk at the
// modal dialogs it opens.

#include "DataRootTest.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "StartupSequence.h"
#include "WirrelCalls.h"

#include <QDialog>
#include <functional>
#include <memory>

class TPelloxMain;

class GuiTestBase : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The host simulator's users: DEMO (company KELB0001, password Demo2026) and CLERK2
    // (KELB0002, Secret99).
    static const QByteArray kUsers;
    // The station machine code of the fixture's station serial.
    static QString MachineCode();
    // The logon form's object name.
    static const QString kLogonForm;

    // Runs the start-up sequence and makes the main window with what it built (after a
    // start-up that ended, the window has StartupFailed set and is never to be shown).
    TPelloxMain& CreateMainWindow();
    // The window, then everything the start-up made.
    void DestroyMainWindow();
    TPelloxMain& Window() { return *m_window; }
    StartupSequence& Startup() { return *m_startup; }

    // A settings file written before the window starts (replacing any other).
    void WriteSettings(const QByteArray& content);
    // Makes this station an F&I station (before the window starts).
    void MakeFandIStation();
    // The DMS plug-ins with their definition files, copied from the build's IMPORT/ beside
    // the test program into the test's program folder, where the program looks for them
    // (a data root whose settings name a plug-in, as the demo's do, needs them).
    void CopyImportPlugins();

    // The PDF files of the print jobs so far, oldest first.
    const QStringList& PrintedFiles() const { return m_printedFiles; }

    // Adds a company row through the company data module (the window must exist).
    void AddCompany(int companyId, const QString& name, const QString& kelbCode, const QString& city = QString());

    // Steps of the logon form.
    static ModalDriver::Step LogOnWith(const QString& userId, const QString& password,
                                        const QString& typedCompany = QString());
    static ModalDriver::Step CancelDialog();
    // Activates the window, the clerk logging on at the logon form it shows (DEMO by
    // default).
    void ActivateLoggingOn(const QString& userId = QStringLiteral("DEMO"),
                           const QString& password = QStringLiteral("Demo2026"));

    // Lets events through until the condition holds or the time is up; the condition's
    // final value.
    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

    std::unique_ptr<StartupSequence> m_startup;
    std::unique_ptr<TPelloxMain> m_window;
    QString m_savedCurrentFolder;

private:
    QStringList m_printedFiles;
};
