#pragma once
// The application's events as the main window handles them (aevPELLOX):
// - every key press or release and every mouse message anywhere in the program calls
//   OnInput (the main window stops its idle timer there);
// - every time the event loop is about to wait for new events the program counts as
//   idle and OnIdle runs;
// - with ShowHints off no hint (tool tip) is shown.

#include <QObject>
#include <functional>

class TIdleEventFilter : public QObject {
    Q_OBJECT
public:
    // Installs itself on the application and on the event loop of this thread.
    explicit TIdleEventFilter(QObject* parent = nullptr);
    ~TIdleEventFilter() override;

    std::function<void()> OnInput;
    std::function<void()> OnIdle;
    bool ShowHints = true;

    // True for the events that count as input: keys, mouse buttons, moves and wheel.
    static bool IsUserInput(int eventType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
