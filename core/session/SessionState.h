#pragma once
// The program run's session: who is logged on, for which company, whether a host exchange
// runs, the string-resource libraries, the inquiry session, the host credentials, the deal
// import's road and the windows reached by reference. The application context holds it
// (one for a context and the contexts made inside it: a second instance starting within
// the first shares the first one's session), and the names below reach it through the
// current context. Without a context there is no session: reaching one is a fault of the
// caller (std::logic_error).

#include "InquirySession.h"
#include "strings/StringLibrary.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class TKELBApplication;
class TGlobal;
class ICredentialCache;

struct TSessionState {
    // CompanyId of the active company, 0 for none.
    int activeCompanyId = 0;
    // True once a user has logged on.
    bool loggedOn = false;
    // True while a host exchange of this station runs (read by the maintenance watch).
    bool hostExchangeActive = false;
    // The logged-on user ID handed in and out of the host session open (at most 255 characters).
    QString hostUserId;
    // KELBCOMST and PELLOXSTR, loaded at start-up (failed handles when loading failed).
    StringLibrary commonStrings;
    StringLibrary productStrings;
    // The folder where stations sharing the data root meet (the start-up sets the data root).
    QString netDir;
    // The inquiry windows' and the entry dialogs' shared inquiry state and records.
    TInquirySession inquiry;
    // The host services' credential cache, made on first use (its secrets go with it).
    std::shared_ptr<ICredentialCache> credentialCache;
    // The deal import's road as the transaction list's opening or the last press of Import
    // chose it (read by the record import and the deal write-back), and the import dialog
    // setting while an import overrides it.
    bool dealFileRoad = false;
    bool directRoad = false;
    std::optional<bool> importDialogSetting;
    // The one open window of each kind reached by reference (by form class); a window
    // clears its own when it closes.
    QHash<QString, QPointer<QObject>> openWindows;
    // The inquiry control number this program handed out last, and the clock's number of
    // the second it was drawn in (-1: none yet).
    qint64 lastInquiryClockNumber = -1;
    qint64 lastInquiryNumber = -1;
};

// A name that stands for one object of the current application context, read anew at
// each use: null while no context holds one.
template <class T, T* (*Read)()>
struct ContextPointer {
    T* get() const { return Read(); }
    operator T*() const { return Read(); } // NOLINT: stands for the pointer it reads
    T* operator->() const { return Read(); }
    T& operator*() const { return *Read(); }
};

TKELBApplication* CurrentEnvironment();
TGlobal* CurrentSettings();

// The environment object (folders, station machine code).
inline constexpr ContextPointer<TKELBApplication, &CurrentEnvironment> KELBApplication{};
// The settings and session object.
inline constexpr ContextPointer<TGlobal, &CurrentSettings> Global{};

// The current context's session; null without a context.
TSessionState* CurrentSession();
// The current context's session; std::logic_error without a context.
TSessionState& Session();

// The session's values by their names (std::logic_error without a context).
int& ActiveCompanyId();
bool& LoggedOn();
bool& HostExchangeActive();
QString& HostUserId();
StringLibrary& CommonStringLibrary();
StringLibrary& ProductStringLibrary();

// The open window of that kind (null when none is open); std::logic_error without a context.
QObject* OpenWindow(const QString& formClass);
// Makes the window the open one of its kind; std::logic_error without a context.
void SetOpenWindow(const QString& formClass, QObject* window);
// Clears the kind's open window when it is that window; nothing without a context (a window
// closing after its context went).
void ClearOpenWindow(const QString& formClass, const QObject* window);

// Marks a host exchange as running for the guard's lifetime, an ending by exception
// included. Nested guards keep the flag set until the outermost one ends. Without a
// context there is no station to tell, and the guard does nothing.
class HostExchangeGuard {
public:
    HostExchangeGuard();
    ~HostExchangeGuard();
    HostExchangeGuard(const HostExchangeGuard&) = delete;
    HostExchangeGuard& operator=(const HostExchangeGuard&) = delete;

private:
    TSessionState* m_session;
    bool m_previous = false;
};

// Puts the current session's values back to their start-up state (does not free objects).
void ResetSessionState();
