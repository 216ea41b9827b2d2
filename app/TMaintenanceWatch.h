#pragma once
// The maintenance watch of an F&I station: what each tick of its timer decides once the
// billing station has announced maintenance (PELLOXMaint.ccf).
//
// Before maintenance is seen the watch ticks every 10 s. When the file appears:
// - while a host exchange runs, the watch waits for it (ticks of 10 s, "Terminating...")
//   and the program ends at the first tick after the exchange has ended;
// - otherwise a countdown of three minutes runs at ticks of 1 s; the first display shows
//   02:59, and the program ends one tick after 00:00. The countdown stands still while a
//   host exchange runs.

#include <QString>

class TMaintenanceWatch {
public:
    static constexpr int kWatchInterval = 10000;
    static constexpr int kCountdownInterval = 1000;
    static constexpr int kCountdownMs = 180000;

    enum class TickResult {
        Nothing,          // no maintenance yet, or the countdown pauses for an exchange
        WaitForExchange,  // maintenance seen while an exchange runs: "Terminating..."
        BeginCountdown,   // maintenance seen: the three-minute countdown starts
        CountdownStep,    // one second less; RemainingText is the new display
        Terminate,        // close the main window and end the program
    };

    TickResult Tick(bool maintenanceFileExists, bool hostExchangeActive);

    bool TerminationPending() const { return m_terminationPending; }
    int TerminateRemainingMs() const { return m_remainingMs; }
    // The timer's interval after the tick.
    int Interval() const { return m_interval; }
    // The rest of the countdown as "%.2d:%.2d" (minutes, then the seconds left over).
    QString RemainingText() const;

    // Back to watching (clears TerminationPending).
    void Reset();

private:
    bool m_terminationPending = false;
    int m_remainingMs = 0;
    int m_interval = kWatchInterval;
};
