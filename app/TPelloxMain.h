#pragma once
// The main window: an MDI frame that opens every other window of the program. It is
// made with what the start-up sequence built (StartupSequence: environment, string
// libraries, settings, data modules, host library, tables) and sets up its own parts from
// it; its activation chooses the company and runs the logon; its menus and navigation
// pane open the other windows; its timers log an idle user off, flash the message panel,
// watch for the billing station's maintenance (F&I stations) and launch the overnight run
// (billing station).
//
// A window made after a start-up that ended (StartupFailed) is never to be shown: the
// program ends instead. Such a window runs no action (every entry is disabled, and its
// activation does nothing), since the modules the actions work on are missing.

#include "TMaintenanceWatch.h"
#include "TfrmAboutBox.h"
#include "TfrmONMessage.h"
#include "logon/ILogonHost.h"
#include "logon/TUserLogon.h"
#include "services/IOvernightHost.h"
#include "ui/ChildForms.h"
#include "ui/MessagePanel.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class DialogFrames;
class QIcon;
class QKeySequence;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTimer;
class SingleInstance;
class StartupSequence;
class AppContext;
class TAutoLog;
class TCompanySelector;
class TIdleEventFilter;
class TLauncher;
class TLogonDlg;
class TNavigationPane;
class TStatusBarPanels;

class TPelloxMain : public QMainWindow,
                    public ILogonHost,
                    public IOvernightHost,
                    public IChildForms,
                    public IMessagePanel {
    Q_OBJECT
public:
    static const QString kCaption; // "KELB Vozorezodizid ZARN"
    // The program's icon (app/resources/zarn.png; zarn.svg is its drawing).
    static QIcon ProgramIcon();

    // The start-up has run (and outlives the window).
    explicit TPelloxMain(StartupSequence& startup, QWidget* parent = nullptr);
    ~TPelloxMain() override;

    // --- start-up --------------------------------------------------------------------
    // True when the start-up ended at a step that ends the program (its message, if any,
    // has been shown).
    bool StartupFailed() const { return m_startupFailed; }
    // The single-instance test found a running instance of this station.
    bool SecondInstance() const { return m_secondInstance; }

    // --- components ------------------------------------------------------------------
    QMdiArea* MdiArea() const { return m_mdiArea; }
    TStatusBarPanels* StatusPanels() const { return m_statusPanels.get(); }
    TCompanySelector* CompanySelector() const { return dblcbCompanySel; }
    QPushButton* MessagePanelWidget() const { return MessagePanel; }
    QLabel* TerminateLabel() const { return lblTerminate; }
    QLabel* TerminateTimeLabel() const { return lblTerminateTime; }
    TNavigationPane* NavigationPane() const { return nvpMain; }
    TLauncher* LauncherComponent() const { return Launcher; }
    QTimer* CheckMaintTimer() const { return tmCheckMaint; }
    QTimer* IdleTimerComponent() const { return IdleTimer; }
    QTimer* LogonTimerComponent() const { return LogonTimer; }
    QTimer* FlashTimerComponent() const { return FlashTimer; }
    TAutoLog* ErrorLogComponent() const { return ErrorLog; }
    // A menu item or navigation action by its object name (nullptr when none).
    QAction* Action(const QString& objectName) const;
    // The wait window of the overnight launch while it is open.
    TfrmONMessage* WaitWindow() const { return m_waitWindow; }

    // --- state -----------------------------------------------------------------------
    bool CompanyLogonDone() const { return m_companyLogonDone; }
    bool OvernightPending() const { return m_overnightPending; }
    bool IdleLoggedOff() const { return m_idleLoggedOff; }
    bool MaintenanceRunning() const { return m_maintenanceRunning; }
    const QString& CurrentStationType() const { return m_currentStationType; }
    bool TerminationPending() const { return m_watch.TerminationPending(); }
    int TerminateRemainingMs() const { return m_watch.TerminateRemainingMs(); }
    const QString& TempFolder() const { return m_tempFolder; }
    const QString& ChatCustomerCode() const { return m_chatCustomerCode; }
    const QString& ChatUserName() const { return m_chatUserName; }
    const QString& ChatUserParam() const { return m_chatUserParam; }

    // Ends the program (the maintenance watch at the end of its countdown, Cancel of the
    // overnight wait window). By default it leaves the application's event loops.
    std::function<void()> TerminateApplication;

    // --- operations other windows call -----------------------------------------------
    // Runs the user logon; true when it was accepted.
    bool Logon();
    void UpdateMenus() override;
    void RefreshCompanies() override;
    void OpenCompanies();
    // procDate: yyyymmdd; a text that is no number raises EConvertError.
    void ScheduleOvernight(const QString& procDate) override;
    void StartOvernight();
    // Shows the one MDI child of the class (creating it when it is not open); the form
    // (null when no window of the class is registered).
    QWidget* ShowChildForm(const QString& formClass) override;
    QWidget* FindChildForm(const QString& formClass) const override;
    // Shows a window of the class modally and frees it; the dialog's result (0 when no
    // window of the class is registered).
    int ShowModalForm(const QString& formClass);
    bool RequireBillingStation();
    void ShowNoCompanyMessage();
    void UpdateAccountingButton(bool closeTablesFirst);
    void UpdateMessagePanel() override;
    // An F&I station that has made its control file watches for the billing station's
    // maintenance from now on.
    void StartMaintenanceWatch();
    void SetChatUserName(const QString& userName);
    void SetChatCustomer(const QString& companyCode);
    // Closes the forms of the application (not the main window), and the ones the main
    // window owns, before the overnight launch.
    void CloseApplicationForms();
    void CloseOwnedForms(QWidget* owner);

    // --- events (the event loop calls them; tests call them as it would) ---------------
    void FormActivate();
    void ApplicationIdle();
    void ApplicationInput();
    void IdleTimerTimer();
    void LogonTimerTimer();
    void FlashTimerTimer();
    void tmCheckMaintTimer();
    void MessagePanelClick();
    // The clerk picked the company of that CompanyId in the selector.
    void dblcbCompanySelChange(int companyId);
    void dblcbCompanySelCloseUp(bool choiceMade);
    void LauncherBeforeLaunch(bool& cancel);
    void LauncherAfterExecute();
    // The handler of unhandled exceptions (installed at the end of start-up).
    void aevPELLOXException(const std::exception_ptr& error);

    // Menu entries.
    void mnuUserLogOnClick();
    void mnuCloseClick();
    void mnuLogFileClick();
    void mnuBackupClick();
    void mnuRestoreClick();
    void mnuRebuildAllClick();
    void mnuPurgeClick();
    void mnuDefaultLocationClick();
    void mnuWindowCloseClick();
    void mnuCloseAllClick();
    void mnuHelpClick();
    void mnuSupportClick();
    void mnuContactClick();
    void mnuReleaseNotesClick();
    void mnuLiveChatClick();
    void mnuAboutClick();
    void mnuLoadBodyTableClick();

    // --- ILogonHost --------------------------------------------------------------------
    QWidget* LogonDialogParent() override { return this; }
    QList<LogonCompany> LogonCompanies() override;
    QString SelectorCompanyName() override;
    QString KelbCodeForCompanyName(const QString& name) override;
    QString RejectedLogonKeys() override;
    void SetCompanySelectorEnabled(bool enabled) override;
    void OpenSystemMaintenance() override;
    void SelectLogonCompany(const QString& name) override;
    // A password the clerk changed through the host library replaces the old one in the
    // credential cache, so that the sign-ons the program makes on its own use it.
    void KeepChangedPassword();
    void AfterLogonAccepted(const QString& companyCode, const QString& userId,
                            const QString& password) override;

    // --- IOvernightHost ----------------------------------------------------------------
    QWidget* OvernightWindowParent() override { return this; }
    void OpenCompanyTable() override;
    void SetMainWindowEnabled(bool enabled) override;
    void TerminateProgram() override
    {
        if (TerminateApplication)
            TerminateApplication();
    }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The exit's closing of the work windows: false when the clerk kept the program open
    // or a window stayed open (its save failed).
    bool CloseWorkWindowsForExit();

private:
    // Creation (TPelloxMain.cpp).
    void BuildWindow();
    void FormCreate(StartupSequence& startup);
    void DisableAllActions();
    void FormClose();
    void FormDestroy();

    // The company table of the selector (TPelloxMain.cpp).
    int CurrentTableCompanyId() const;
    bool LocateCompany(int companyId);
    void FillCompanySelector();
    bool CompanyTableOpen() const;

    // Menus and navigation (TPelloxMainMenus.cpp).
    void BuildMenus();
    void BuildNavigation();
    QAction* AddMenuItem(QMenu* menu, const char* name, const QString& caption, void (TPelloxMain::*handler)());
    QAction* AddNavAction(const char* name, const QString& caption, const QKeySequence& shortcut,
                          std::function<void()> handler);
    void UpdateAvailability();
    void LoggedOnChildForm(const QString& formClass);
    bool PasswordEntry();
    void CloseAllChildForms();
    bool LaunchTimePassed() const;

    // Components.
    QMdiArea* m_mdiArea = nullptr;
    std::unique_ptr<TStatusBarPanels> m_statusPanels;
    TCompanySelector* dblcbCompanySel = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* MessagePanel = nullptr;
    QLabel* lblTerminate = nullptr;
    QLabel* lblTerminateTime = nullptr;
    TNavigationPane* nvpMain = nullptr;
    // Every dialog's frame while the main window lives.
    std::unique_ptr<DialogFrames> m_dialogFrames;
    QMenu* Admin1 = nullptr;
    QMenu* m_helpMenu = nullptr;
    TLauncher* Launcher = nullptr;
    QTimer* tmCheckMaint = nullptr;
    QTimer* IdleTimer = nullptr;
    QTimer* LogonTimer = nullptr;
    QTimer* FlashTimer = nullptr;
    TLogonDlg* PasswordDlg = nullptr;
    TAutoLog* ErrorLog = nullptr;
    TIdleEventFilter* aevPELLOX = nullptr;
    QPointer<TfrmAboutBox> m_splash;
    QPointer<TfrmONMessage> m_waitWindow;
    QHash<QString, QPointer<QMdiSubWindow>> m_childForms;
    // Entries that open a window of another subsystem, by action: the window's class.
    QHash<QAction*, QString> m_windowOf;
    // Entries the main window's rules enable (before the availability of their window).
    QHash<QAction*, bool> m_ruleEnabled;

    // The owner of the process-wide objects the window works with.
    AppContext& m_context;
    QString m_machineCode;

    TUserLogon m_userLogon;
    TMaintenanceWatch m_watch;

    // State.
    bool m_startupFailed = false;
    bool m_creationComplete = false;
    bool m_secondInstance = false;
    bool m_companyLogonDone = false;
    bool m_overnightPending = false;
    bool m_idleLoggedOff = false;
    bool m_maintenanceRunning = false;
    // The logon that an activation started was cancelled or refused: later activations
    // start none until the clerk asks for one (or closes the company).
    bool m_activationLogonRefused = false;
    // The activation's sign-on with the kept credentials failed: the activation that
    // follows (the closing of the host library's message) does not sign on again.
    bool m_skipActivationSignOn = false;
    bool m_inActivation = false;
    bool m_shownOnce = false;
    bool m_closed = false;
    QString m_currentStationType;
    QString m_tempFolder;
    QString m_chatCustomerCode;
    QString m_chatUserName;
    QString m_chatUserParam;
};
