#pragma once
// Plays the clerk at modal dialogs in tests.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>

// Runs one step each time a top-level dialog of the given object name is shown (after
// the show, inside its modal loop). A showing with no step left, and a dialog still open
// after the watchdog's time, are failures: the dialog is then rejected so that the test
// ends.
class ModalDriver : public QObject {
public:
    using Step = std::function<void(QDialog& dialog)>;

    explicit ModalDriver(const QString& dialogName, int watchdogMs = 15000);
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
