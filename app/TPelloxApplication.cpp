/*
 * Wraps event delivery so that a throwing handler costs one event instead of the program. notify
 * catches, and HandleException drops EAbort and passes the rest to the installed handler or,
 * without one, to a message box and a log.
 */
#include "TPelloxApplication.h"

#include "ExceptionText.h"
#include "env/EAbort.h"
#include "env/TAutoLog.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

TPelloxApplication::TPelloxApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

void TPelloxApplication::SetExceptionHandler(ExceptionHandler handler)
{
    m_handler = std::move(handler);
}

void TPelloxApplication::HandleException(const std::exception_ptr& error)
{
    try {
        // Rethrowing reveals the type behind the exception_ptr: EAbort returns at once, anything
        // else falls through to the report below.
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    // notify calls this from inside its catch block, so an exception escaping here would cross the
    // event loop after all.
    try {
        if (m_handler) {
            m_handler(error);
            return;
        }
        // The detailed report of the start-up (and of EnhancedExceptionHandling), with its
        // own log beside Error.log.
        const QString text = ExceptionText(ExceptionKindOf(error), ExceptionMessageOf(error));
        ShowMessageOk(text, mtError);
        if (KELBApplication) {
            TAutoLog log;
            log.SetLogFilePath(KELBApplication->LogsFolder());
            log.SetLogFileName(QStringLiteral("Verbose_error.log"));
            log.WriteLine(text);
        }
    } catch (...) {
        // The handler itself failed: nothing more can be reported.
    }
}

bool TPelloxApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
    }
    // Reached only after an exception; the event counts as not handled.
    return false;
}
