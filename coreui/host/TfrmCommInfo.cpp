/*
 * Runs a caller's routine inside a modal dialog's event loop while a one-second timer refreshes
 * two clocks. The first show event starts the timer and queues RunRoutine, which calls the
 * routine, records how it ended and accepts the dialog. Cancel sets only a flag, which the routine
 * and the waiting host calls poll. RunCommDialog owns the dialog and rethrows a stored exception
 * after exec() has returned.
 */
#include "host/TfrmCommInfo.h"

#include "env/EAbort.h"
#include "session/Clock.h"
#include "ui/MessageBoxes.h"

#include "Wirrel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Whole minutes and the seconds past them between two moments (never negative).
void SplitElapsed(const QDateTime& from, const QDateTime& to, int& minutes, int& seconds)
{
    // Division drops the fraction: 125900 ms gives 125 seconds, hence 2 minutes and 5 seconds. The
    // lower bound of 0 covers a clock that was set back in between.
    const qint64 total = qMax<qint64>(0, from.msecsTo(to) / 1000);
    minutes = int(total / 60);
    seconds = int(total % 60);
}

QString TimeText(int minutes, int seconds)
{
    // Two digits are a minimum, not a limit: 125 minutes and 5 seconds show as "125:05".
    return QString::asprintf("%.2d:%.2d", minutes, seconds);
}

} // namespace

TfrmCommInfo::TfrmCommInfo(CommRoutine routine, QWidget* parent)
    : QDialog(parent)
    , m_routine(std::move(routine))
{
    setObjectName(QStringLiteral("frmCommInfo"));
    setWindowTitle(QStringLiteral("Communications"));
    setModal(true);

    auto* times = new QGridLayout;
    times->addWidget(AddLabel(this, "lblElapsed", QStringLiteral("Elapsed Time")), 0, 0);
    m_elapsedTime = AddLabel(this, "lblElapsedTime", QStringLiteral("00:00"));
    times->addWidget(m_elapsedTime, 0, 1);
    times->addWidget(AddLabel(this, "lblItem", QStringLiteral("Item Time")), 1, 0);
    m_itemTime = AddLabel(this, "lblItemTime", QStringLiteral("00:00"));
    times->addWidget(m_itemTime, 1, 1);

    m_status = AddLabel(this, "lblStatus", QStringLiteral("Transmitting"));
    m_message = AddLabel(this, "lblMessage", QString());

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // Keeps Enter from making Cancel the dialog's default button and stopping the exchange.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmCommInfo::btnCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(times);
    layout->addWidget(m_status);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("CommTimer"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TfrmCommInfo::CommTimerTimer);
}

TfrmCommInfo::~TfrmCommInfo() = default;

void TfrmCommInfo::SetStatus(const QString& text)
{
    m_status->setText(text);
}

void TfrmCommInfo::SetMessage(const QString& text)
{
    m_message->setText(text);
}

void TfrmCommInfo::ResetItemTime()
{
    // Only the item's start moves; the total elapsed time runs on.
    m_itemStart = Clock::Now();
    m_itemMinutes = 0;
    m_itemSeconds = 0;
    ShowTimes();
}

void TfrmCommInfo::CommTimerTimer()
{
    // One reading serves both displays. Times are recomputed from their start moments rather than
    // counted up, so ticks delayed by a busy routine lose no time.
    const QDateTime now = Clock::Now();
    SplitElapsed(m_elapsedStart, now, m_elapsedMinutes, m_elapsedSeconds);
    SplitElapsed(m_itemStart, now, m_itemMinutes, m_itemSeconds);
    ShowTimes();
}

void TfrmCommInfo::ShowTimes()
{
    m_elapsedTime->setText(TimeText(m_elapsedMinutes, m_elapsedSeconds));
    m_itemTime->setText(TimeText(m_itemMinutes, m_itemSeconds));
}

void TfrmCommInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can receive further show events, for example when it is restored after being
    // minimised; the routine must start only once.
    if (m_started)
        return;
    m_started = true;
    m_aborted = false;
    m_status->setText(QStringLiteral("Opening communications session."));
    m_message->clear();
    m_cancel->setEnabled(true);
    m_elapsedStart = m_itemStart = Clock::Now();
    m_elapsedMinutes = m_elapsedSeconds = m_itemMinutes = m_itemSeconds = 0;
    ShowTimes();
    m_timer->start();
    // Queued rather than called, so that the show event can finish first and the routine runs from
    // the event loop.
    QTimer::singleShot(0, this, &TfrmCommInfo::RunRoutine);
}

void TfrmCommInfo::RunRoutine()
{
    // Lets the window paint before the routine takes over the UI thread.
    QCoreApplication::processEvents();
    // While a host call of the routine waits for the host, Cancel ends that wait too.
    struct AbortWhileWaiting {
        // Initialised before the constructor body installs the new check, so it holds the one that
        // was active before. The destructor puts that back, which lets dialogs nest and leaves no
        // check referring to a destroyed dialog.
        wirrel::AbortCheck previous = wirrel::CurrentAbortCheck();
        explicit AbortWhileWaiting(TfrmCommInfo& dialog)
        {
            wirrel::SetAbortCheck([&dialog] { return dialog.Aborted(); });
        }
        ~AbortWhileWaiting() { wirrel::SetAbortCheck(previous); }
        AbortWhileWaiting(const AbortWhileWaiting&) = delete;
        AbortWhileWaiting& operator=(const AbortWhileWaiting&) = delete;
    } abortWhileWaiting(*this);
    // No exception may travel through Qt's event loop. EAbort is dealt with on the spot; any other
    // is kept in m_failure until the loop has ended.
    try {
        if (m_routine)
            m_routine(*this);
    } catch (const EAbort&) {
        ShowMessage(QStringLiteral("Communications processing failed."));
    } catch (...) {
        m_failure = std::current_exception();
    }
    // Set before accept(), because closeEvent and reject refuse to close the dialog while it is
    // false.
    m_finished = true;
    m_timer->stop();
    accept();
}

void TfrmCommInfo::btnCancelClick()
{
    // The routine is not interrupted here; it goes on until it or a waiting host call next checks
    // the flag. Disabling the button shows that the request was taken.
    m_aborted = true;
    m_cancel->setEnabled(false);
    m_message->setText(QStringLiteral("User aborted communications"));
}

// Until the routine has returned the dialog stays: Escape and the window's close button would
// otherwise end the event loop under the routine's feet. Cancel is the way to stop.
void TfrmCommInfo::closeEvent(QCloseEvent* event)
{
    if (!m_finished) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmCommInfo::reject()
{
    // Escape arrives here rather than in closeEvent, so both need the check.
    if (!m_finished)
        return;
    QDialog::reject();
}

void RunCommDialog(const CommRoutine& routine)
{
    const auto dialog = std::make_unique<TfrmCommInfo>(routine, QApplication::activeWindow());
    dialog->exec();
    // The pointer is copied out of the dialog, and the throw then destroys the dialog while
    // unwinding.
    if (const std::exception_ptr failure = dialog->m_failure)
        std::rethrow_exception(failure);
}

std::function<void(const QString&)> StatusLineOf(TfrmCommInfo& dialog)
{
    // The dialog is captured by reference, so the returned function must not be called after the
    // dialog is gone.
    return [&dialog](const QString& text) { dialog.SetStatus(text); };
}
