/*
 * Resolves the session names through the innermost living application context at each call, so
 * nothing is cached here. Pointer lookups give null without a context, while the value accessors
 * go through Session, which throws. The window registry and the exchange guard work on that same
 * shared session.
 */
#include "SessionState.h"

#include "AppContext.h"

#include <stdexcept>

TKELBApplication* CurrentEnvironment()
{
    const AppContext* context = AppContext::Current();
    return context ? context->CurrentEnvironment() : nullptr;
}

TGlobal* CurrentSettings()
{
    const AppContext* context = AppContext::Current();
    return context ? context->CurrentSettings() : nullptr;
}

TSessionState* CurrentSession()
{
    AppContext* context = AppContext::Current();
    return context ? &context->Session() : nullptr;
}

TSessionState& Session()
{
    if (TSessionState* session = CurrentSession())
        return *session;
    throw std::logic_error("The session was reached without an application context");
}

int& ActiveCompanyId() { return Session().activeCompanyId; }
bool& LoggedOn() { return Session().loggedOn; }
bool& HostExchangeActive() { return Session().hostExchangeActive; }
QString& HostUserId() { return Session().hostUserId; }
StringLibrary& CommonStringLibrary() { return Session().commonStrings; }
StringLibrary& ProductStringLibrary() { return Session().productStrings; }

// An unknown class yields a null QPointer, and so does a window already destroyed, even if its
// entry was never cleared.
QObject* OpenWindow(const QString& formClass)
{
    return Session().openWindows.value(formClass).data();
}

void SetOpenWindow(const QString& formClass, QObject* window)
{
    Session().openWindows.insert(formClass, window);
}

void ClearOpenWindow(const QString& formClass, const QObject* window)
{
    TSessionState* session = CurrentSession();
    if (!session)
        return;
    const auto open = session->openWindows.find(formClass);
    // The identity check matters when a second window of the class has replaced the first: the
    // first one closing must not remove its successor.
    if (open != session->openWindows.end() && open->data() == window)
        session->openWindows.erase(open);
}

HostExchangeGuard::HostExchangeGuard() : m_session(CurrentSession())
{
    if (m_session) {
        // The earlier value is kept so that an inner guard puts back true and only the outermost
        // restores false.
        m_previous = m_session->hostExchangeActive;
        m_session->hostExchangeActive = true;
    }
}

HostExchangeGuard::~HostExchangeGuard()
{
    if (m_session)
        m_session->hostExchangeActive = m_previous;
}

// Assigns over the session in place, so its address and references to its members stay valid.
void ResetSessionState()
{
    if (TSessionState* session = CurrentSession())
        *session = TSessionState();
}
