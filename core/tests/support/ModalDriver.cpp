/*
 * Watches show events through an application-wide event filter and queues the next step for each
 * showing of the named dialog. A single-shot watchdog, restarted at each showing, rejects the
 * latest dialog if it is still visible when time runs out.
 */
#include "ModalDriver.h"

#include <QApplication>
#include <QEvent>
#include <gtest/gtest.h>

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
    // The show event comes before the dialog's modal loop runs, so the step is posted to run
    // inside it. The guarded pointer covers a dialog deleted or hidden in between.
    QTimer::singleShot(0, this, [this, shown] {
        if (!shown || !shown->isVisible())
            return;
        if (m_steps.empty()) {
            ADD_FAILURE() << "the dialog " << m_name.toStdString() << " was shown once more than expected";
            shown->reject();
            return;
        }
        // Taken off the queue before it runs, so a showing caused by the step itself gets the
        // following step.
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(*shown);
    });
    return false;
}
