/*
 * A state machine without a timer of its own: the caller passes in two conditions at each tick and
 * gets back what to do and, through Interval(), how long to wait.
 */
#include "TMaintenanceWatch.h"

TMaintenanceWatch::TickResult TMaintenanceWatch::Tick(bool maintenanceFileExists, bool hostExchangeActive)
{
    if (!m_terminationPending) {
        if (!maintenanceFileExists)
            return TickResult::Nothing;
        // Latched: once set, the file is no longer looked at until Reset.
        m_terminationPending = true;
        if (hostExchangeActive) {
            // With nothing left to count, the first tick without an exchange falls through to
            // Terminate.
            m_remainingMs = 0;
            m_interval = kWatchInterval;
            return TickResult::WaitForExchange;
        }
        m_remainingMs = kCountdownMs;
        m_interval = kCountdownInterval;
        return TickResult::BeginCountdown;
    }
    if (hostExchangeActive)
        return TickResult::Nothing;
    if (m_remainingMs > 0) {
        // The first step turns 180000 into 179000, the 180th reaches 0, and the tick after that
        // terminates.
        m_remainingMs -= 1000;
        if (m_remainingMs < 0)
            m_remainingMs = 0;
        return TickResult::CountdownStep;
    }
    return TickResult::Terminate;
}

QString TMaintenanceWatch::RemainingText() const
{
    const int seconds = m_remainingMs / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TMaintenanceWatch::Reset()
{
    m_terminationPending = false;
    m_remainingMs = 0;
    m_interval = kWatchInterval;
}
