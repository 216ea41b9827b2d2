#pragma once
// The program's application object. No exception may cross the event loop: one raised
// by a handler is caught where the event is delivered and given to the installed
// exception handler, and the program goes on. A silent abort (EAbort) ends the handler
// that raised it without a message.

#include <QApplication>
#include <exception>
#include <functional>

class TPelloxApplication : public QApplication {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(const std::exception_ptr&)>;

    TPelloxApplication(int& argc, char** argv);

    // The handler of unhandled exceptions; an empty one restores the start-up handler,
    // which also stays when EnhancedExceptionHandling is set: a message box with the
    // exception's text, also written to Verbose_error.log in the LOGS folder.
    void SetExceptionHandler(ExceptionHandler handler);
    const ExceptionHandler& CurrentExceptionHandler() const { return m_handler; }

    // Gives an exception to the current handler (EAbort is dropped silently).
    void HandleException(const std::exception_ptr& error);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    ExceptionHandler m_handler;
};
