/*
 * Polls the clock with a repeating timer: TimerTick guards Tick, which asks IsDue and hands over
 * to Fire. Every change of the enabled flag or the interval goes through UpdateTimer, which keeps
 * the timer in step with both. The launcher stays off after firing until SetEnabled(true) is
 * called.
 */
#include "TLauncher.h"

#include "session/Clock.h"
#include "ui/MessageBoxes.h"

#include <QTimer>
#include <exception>

TLauncher::TLauncher(QObject* parent) : QObject(parent)
{
    const QDateTime now = Clock::Now();
    const QDate today = now.date();
    const QTime time = now.time();
    // With the default check on the time alone, these values make an unconfigured launcher due at
    // its first tick on the same day.
    m_date = TDateNum{today.day(), today.month(), today.year()};
    m_time = TTimeNum{time.hour(), time.minute(), time.second(), time.msec()};

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &TLauncher::TimerTick);
    UpdateTimer();
}

TLauncher::~TLauncher() = default;

void TLauncher::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    UpdateTimer();
}

void TLauncher::SetInterval(int ms)
{
    // Zero stops the ticks although Enabled() stays true; 70000 becomes 65535.
    m_interval = qBound(0, ms, 65535);
    UpdateTimer();
}

void TLauncher::SetMonthDay(int day)
{
    m_monthDay = day;
}

QDateTime TLauncher::GetLaunchDateTime() const
{
    const QDate date(m_date.Year, m_date.Month, m_date.Day);
    const QTime time(m_time.Hour, m_time.Min, m_time.Sec, m_time.MSec);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

bool TLauncher::IsDue(const QDateTime& now) const
{
    const QDate today = now.date();
    if (m_checks & (lcDate | lcTime)) {
        // Parts that are not checked are taken from now and so compare equal. With only the date,
        // the launcher is due from that day on; with only the time 08:00, it is due every day from
        // 08:00 until midnight.
        QDate targetDate = today;
        QTime targetTime = now.time();
        if (m_checks & lcDate) {
            targetDate = QDate(m_date.Year, m_date.Month, m_date.Day);
            if (!targetDate.isValid())
                return false;
        }
        if (m_checks & lcTime) {
            targetTime = QTime(m_time.Hour, m_time.Min, m_time.Sec, m_time.MSec);
            if (!targetTime.isValid())
                return false;
        }
        if (now < QDateTime(targetDate, targetTime, now.timeSpec()))
            return false;
    }
    if (m_checks & lcWeekDay) {
        // Qt counts Monday 1 .. Sunday 7; the launcher Sunday 0 .. Saturday 6.
        if (today.dayOfWeek() % 7 != int(m_weekDay))
            return false;
    }
    if (m_checks & lcMonthDay) {
        // On 30 April, 31 matches because day 30 is the month's last. A MonthDay of 30 has no such
        // fallback and never matches in February.
        const bool lastDayOfShortMonth = m_monthDay == 31 && today.day() == today.daysInMonth();
        if (today.day() != m_monthDay && !lastDayOfShortMonth)
            return false;
    }
    return true;
}

void TLauncher::Tick()
{
    if (!m_enabled)
        return;
    if (OnTimer)
        OnTimer(this);
    // OnTimer may have switched the launcher off.
    if (!m_enabled)
        return;
    if (IsDue(Clock::Now()))
        Fire();
}

void TLauncher::Fire()
{
    // Switched off before the handlers run, so a handler that spins an event loop gets no second
    // launch, and one that enables the launcher again is not overruled. If a handler throws, the
    // later ones are skipped and the launcher stays off.
    SetEnabled(false);
    bool cancel = false;
    if (BeforeLaunch)
        BeforeLaunch(this, cancel);
    if (cancel)
        m_status = -2;
    else if (Launch)
        Launch(this, m_status);
    if (AfterExecute)
        AfterExecute(this, m_status);
}

void TLauncher::TimerTick()
{
    try {
        Tick();
    } catch (const std::exception& e) {
        ShowMessageOk(QString::fromUtf8(e.what()), mtError);
    } catch (...) {
        ShowMessageOk(QStringLiteral("Unhandled exception."), mtError);
    }
}

void TLauncher::UpdateTimer()
{
    // A zero interval stops the timer (a zero-interval QTimer would fire continuously).
    if (m_enabled && m_interval > 0) {
        // Starting a running timer restarts its countdown, so each call delays the next tick by a
        // full interval.
        m_timer->start(m_interval);
    } else {
        m_timer->stop();
    }
}
