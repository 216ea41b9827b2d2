#pragma once
// The fixture of every test of the program's windows: a fresh data root, a program
// folder of its own with the string libraries and the host simulator's user list, the
// in-process host simulator, the stand-in services and no registered windows. The main
// window is made on demand and driven offscreen; DialogDriver plays the clerk at the
// modal dialogs it opens.

#include "DataRootTest.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>

class TPelloxMain;

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Runs one step each time a top-level dialog of the given object name is shown (inside
// its modal loop). A showing with no step left, and a dialog still open after the
// watchdog's time, are failures; the dialog is then rejected so that the test ends.
class DialogDriver : public QObject {
public:
    using Step = std::function<void(QDialog& dialog)>;

    explicit DialogDriver(const QString& dialogName, int watchdogMs = 15000);
    ~DialogDriver() override;

    DialogDriver& Then(Step step);
    int Showings() const { return m_showings; }
    bool AllStepsRun() const { return m_steps.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_name;
    std::deque<Step> m_steps;
    int m_showings = 0;
    QTimer m_watchdog;
    QPointer<QDialog> m_current;
};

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

    // Starts the main window (its creation runs every start-up step).
    TPelloxMain& CreateMainWindow();
    void DestroyMainWindow();
    TPelloxMain& Window() { return *m_window; }

    // A settings file written before the window starts (replacing any other).
    void WriteSettings(const QByteArray& content);
    // Makes this station an F&I station (before the window starts).
    void MakeFandIStation();

    // Adds a company row through the company data module (the window must exist).
    void AddCompany(int companyId, const QString& name, const QString& kelbCode, const QString& city = QString());

    // Steps of the logon form.
    static DialogDriver::Step LogOnWith(const QString& userId, const QString& password,
                                        const QString& typedCompany = QString());
    static DialogDriver::Step CancelDialog();

    // Lets events through until the condition holds or the time is up; the condition's
    // final value.
    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

    // Names of the host library calls since the last clear.
    static QStringList WirrelCallNames();

    std::unique_ptr<TPelloxMain> m_window;
    QString m_savedCurrentFolder;
};
