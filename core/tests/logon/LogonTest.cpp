#include "LogonTest.h"

#include "settings/TKELBIniFile.h"

#include "Wirrel.h"

#include <QApplication>
#include <QEvent>
#include <gtest/gtest.h>

const QString LogonTest::kProductCode = QStringLiteral("MA0417");

const QByteArray LogonTest::kUsers =
    "[Host]\n"
    "Region=TEST\n"
    "\n"
    "[User DEMO]\n"
    "Company=KELB0001\n"
    "Password=Demo2026\n"
    "Name=Demo Clerk\n"
    "\n"
    "[User CLERK2]\n"
    "Company=KELB0002\n"
    "Password=Secret99\n"
    "Name=Second Clerk\n"
    "LastPassword=Newer123\n";

QStringList RecordingPanels::PanelTexts(int panel) const
{
    QStringList texts;
    for (const auto& write : writes) {
        if (write.first == panel)
            texts.append(write.second);
    }
    return texts;
}

void LogonTest::SetUp()
{
    DataRootTest::SetUp();
    qunsetenv("KELB_HOSTSIM_CONFIG");
    qunsetenv("KELB_HOST_ADDRESS");
    m_app = std::make_unique<TKELBApplication>(ProgramFolder());
    KELBApplication = m_app.get();
    m_global = std::make_unique<TGlobal>();
    m_global->SetStatusBar(&m_panels);
    m_global->SetProductTextSource([](int, int) { return kProductCode; });
    Global = m_global.get();

    wirrel::Reset();
    const QString folder = ProgramFolder() + QStringLiteral("WIRREL32/");
    WriteFile(folder + QStringLiteral("hostsim.ini"), kUsers);
    WirrelInitTerminal2(QStringLiteral("KELB0001"), kProductCode, QStringLiteral("\\Software\\KELB\\PELLOX"),
                        folder, QString(), QString());
    wirrel::ClearCallLog();
}

void LogonTest::TearDown()
{
    wirrel::Reset();
    FreeIniFiles();
    Global = nullptr;
    KELBApplication = nullptr;
    m_global.reset();
    m_app.reset();
    DataRootTest::TearDown();
}

QStringList LogonTest::WirrelCallNames()
{
    QStringList names;
    for (const wirrel::WirrelCall& call : wirrel::CallLog())
        names.append(call.name);
    return names;
}

ModalDriver::ModalDriver(const QString& dialogName, int watchdogMs) : m_name(dialogName)
{
    qApp->installEventFilter(this);
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(watchdogMs);
    QObject::connect(&m_watchdog, &QTimer::timeout, this, [this] {
        if (m_current && m_current->isVisible()) {
            ADD_FAILURE() << "the dialog " << m_name.toStdString() << " was left open";
            m_current->reject();
        }
    });
}

ModalDriver::~ModalDriver()
{
    qApp->removeEventFilter(this);
}

ModalDriver& ModalDriver::Then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

bool ModalDriver::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow() || dialog->objectName() != m_name)
        return false;
    ++m_showings;
    m_current = dialog;
    m_watchdog.start();
    QPointer<QDialog> shown(dialog);
    QTimer::singleShot(0, this, [this, shown] {
        if (!shown || !shown->isVisible())
            return;
        if (m_steps.empty()) {
            ADD_FAILURE() << "the dialog " << m_name.toStdString() << " was shown once more than expected";
            shown->reject();
            return;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(*shown);
    });
    return false;
}
