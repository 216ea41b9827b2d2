#pragma once
// Fixture of the logon tests: a fresh data root with the environment and settings
// objects, a status bar that records what panel 0 is given, and the host library on its
// in-process simulator with a small user list. ModalDriver plays the clerk at modal forms.

#include "DataRootTest.h"
#include "env/TKELBApplication.h"
#include "settings/IStatusPanels.h"
#include "settings/TGlobal.h"

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class RecordingPanels : public IStatusPanels {
public:
    QList<QPair<int, QString>> writes;
    void SetPanelText(int panel, const QString& text) override { writes.append({panel, text}); }
    QStringList PanelTexts(int panel) const;
};

class LogonTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The product code the settings report ("MA0417").
    static const QString kProductCode;
    // The simulator's users: DEMO (KELB0001, Demo2026), CLERK2 (KELB0002, Secret99, the
    // host's last password Newer123).
    static const QByteArray kUsers;

    // Names of the host library calls made since the fixture was set up.
    static QStringList WirrelCallNames();

    std::unique_ptr<TKELBApplication> m_app;
    std::unique_ptr<TGlobal> m_global;
    RecordingPanels m_panels;
};

// Runs one step each time a top-level dialog of the given object name is shown (after
// the show, inside its modal loop). A showing with no step left, and a dialog still open
// after the watchdog's time, are failures: the dialog is then cancelled so that the test
// ends.
class ModalDriver : public QObject {
public:
    using Step = std::function<void(QDialog& dialog)>;

    explicit ModalDriver(const QString& dialogName, int watchdogMs = 10000);
    ~ModalDriver() override;

    ModalDriver& Then(Step step);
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
