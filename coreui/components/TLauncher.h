#pragma once
// The time-of-day scheduler: set Date, Time, Checks, WeekDay and MonthDay, then enable it.
// On every tick of its timer it calls OnTimer and, once it is due, fires exactly once:
// it disables itself, asks BeforeLaunch (a cancel sets the status to -2), otherwise calls
// Launch with the status (which Launch may set), and then AfterExecute with the status.
//
// Due means, with "now" from Clock::Now():
// - with lcDate and/or lcTime: now is at or after the target, which is now with its date
//   replaced by Date (lcDate) and its time of day by Time (lcTime);
// - with lcWeekDay: also today is WeekDay;
// - with lcMonthDay: also today is day MonthDay of the month; MonthDay 31 also matches the
//   last day of a shorter month (30 April, 28 or 29 February).
// A target that is no real date or time (day 0, 31 June, hour 24) is never due.
//
// CommandLine, Wait and AfterLaunch are kept but have no behaviour.

#include <QDateTime>
#include <QFlags>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;

class TLauncher : public QObject {
    Q_OBJECT
public:
    enum TLaunchCheck { lcDate = 1, lcTime = 2, lcWeekDay = 4, lcMonthDay = 8 };
    Q_DECLARE_FLAGS(TApplyChecks, TLaunchCheck)
    enum TLaunchWeekDay { ldSunday, ldMonday, ldTuesday, ldWednesday, ldThursday, ldFriday, ldSaturday };
    struct TDateNum { int Day, Month, Year; };
    struct TTimeNum { int Hour, Min, Sec, MSec; };

    // Date and Time start at the moment of creation; Checks [lcTime]; enabled; interval
    // 1000 ms; MonthDay 1; WeekDay ldSunday; status -1.
    explicit TLauncher(QObject* parent = nullptr);
    ~TLauncher() override;

    void SetChecks(TApplyChecks checks) { m_checks = checks; }
    TApplyChecks Checks() const { return m_checks; }
    void SetDate(const TDateNum& date) { m_date = date; }
    TDateNum Date() const { return m_date; }
    void SetTime(const TTimeNum& time) { m_time = time; }
    TTimeNum Time() const { return m_time; }
    void SetWait(bool wait) { m_wait = wait; }
    bool Wait() const { return m_wait; }
    void SetCommandLine(const QString& commandLine) { m_commandLine = commandLine; }
    QString CommandLine() const { return m_commandLine; }

    // Starts or stops the internal timer.
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_enabled; }
    // Timer interval in milliseconds (a 16-bit value, 0 to 65535).
    void SetInterval(int ms);
    int Interval() const { return m_interval; }
    // Day of the month, 1 to 31.
    void SetMonthDay(int day);
    int MonthDay() const { return m_monthDay; }
    void SetWeekDay(TLaunchWeekDay day) { m_weekDay = day; }
    TLaunchWeekDay WeekDay() const { return m_weekDay; }

    // Date plus Time as one moment; invalid when either is no real date or time.
    QDateTime GetLaunchDateTime() const;
    int Status() const { return m_status; }

    // Whether the launcher would fire at the given moment (ignores Enabled).
    bool IsDue(const QDateTime& now) const;

    // One tick of the internal timer (tests call it). A disabled launcher does nothing.
    // Exceptions of the handlers propagate to the caller; on a real timer tick they are
    // shown as an error box, since they must not cross the event loop.
    void Tick();

    std::function<void(TLauncher*, bool& cancel)> BeforeLaunch;
    std::function<void(TLauncher*, int& status)> Launch;
    std::function<void(TLauncher*, int taskId)> AfterLaunch;
    std::function<void(TLauncher*, int result)> AfterExecute;
    std::function<void(TLauncher*)> OnTimer;

private:
    void TimerTick();
    void UpdateTimer();
    void Fire();

    TApplyChecks m_checks = lcTime;
    TDateNum m_date{};
    TTimeNum m_time{};
    bool m_wait = false;
    QString m_commandLine;
    bool m_enabled = true;
    int m_interval = 1000;
    int m_monthDay = 1;
    TLaunchWeekDay m_weekDay = ldSunday;
    int m_status = -1;
    QTimer* m_timer = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TLauncher::TApplyChecks)
