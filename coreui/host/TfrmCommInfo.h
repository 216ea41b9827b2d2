#pragma once
// The modal "Communications" dialog inside which every host exchange runs. It shows how
// long the exchange and its current item have taken, a status line the exchange writes
// its progress into, and a Cancel button that only raises the abort flag: the exchange
// asks Aborted() between its transactions and stops there.
//
//   RunCommDialog([&](TfrmCommInfo& dialog) {
//       dialog.SetStatus(QStringLiteral("Opening communications session."));
//       for (...) {
//           dialog.ResetItemTime();
//           QCoreApplication::processEvents();
//           if (dialog.Aborted())
//               break;
//           ...
//       }
//   });
//
// The routine runs on the UI thread once the dialog is shown; it keeps the window
// responsive by letting pending events through between its steps, and the host library
// lets them through while a host call waits. Cancel also ends such a wait: the call
// answers "user aborted". A routine that stops
// with EAbort makes the dialog show "Communications processing failed." and close; any
// other exception closes the dialog and is raised again by RunCommDialog once the
// dialog's event loop has ended.

#include <QDateTime>
#include <QDialog>
#include <exception>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

class TfrmCommInfo;

using CommRoutine = std::function<void(TfrmCommInfo& dialog)>;

class TfrmCommInfo : public QDialog {
    Q_OBJECT

public:
    explicit TfrmCommInfo(CommRoutine routine, QWidget* parent = nullptr);
    ~TfrmCommInfo() override;

    // True once the user has pressed Cancel in this dialog.
    bool Aborted() const { return m_aborted; }

    // The status line (the exchange's progress) and the message line.
    void SetStatus(const QString& text);
    void SetMessage(const QString& text);
    // Starts the time of the current item again at 00:00.
    void ResetItemTime();

public slots:
    // One tick of CommTimer: brings both time displays up to the clock.
    void CommTimerTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private slots:
    void RunRoutine();
    void btnCancelClick();

private:
    friend void RunCommDialog(const CommRoutine& routine);

    void ShowTimes();

    CommRoutine m_routine;
    QLabel* m_elapsedTime = nullptr;
    QLabel* m_itemTime = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_timer = nullptr;

    bool m_aborted = false;
    bool m_started = false;
    bool m_finished = false;
    std::exception_ptr m_failure;
    QDateTime m_elapsedStart;
    QDateTime m_itemStart;
    int m_elapsedMinutes = 0;
    int m_elapsedSeconds = 0;
    int m_itemMinutes = 0;
    int m_itemSeconds = 0;
};

// Shows the Communications dialog modally, runs the routine inside it and returns when
// the dialog has closed. Raises again an exception (other than EAbort) the routine
// stopped with.
void RunCommDialog(const CommRoutine& routine);

// The dialog's status line as a host exchange writes its progress into it.
std::function<void(const QString&)> StatusLineOf(TfrmCommInfo& dialog);
