// Renders the main window offscreen, logged on, into screenshots/main-window.png of the
// program folder of the build, for a look at the layout.

#include "GuiTestBase.h"
#include "ProgramWiring.h"
#include "TFormRegistry.h"
#include "TCompanySelector.h"
#include "TNavigationPane.h"
#include "TPelloxMain.h"
#include "TStatusBarPanels.h"
#include "data/TdmPELLOX.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QStatusBar>

namespace {

using ScreenshotTest = GuiTestBase;

// Builds the window on a fixed clock, logs on through a driven dialog, lets the layout settle,
// checks what is visible and only then grabs and saves the picture. The second test follows the
// same road but opens a child form first. Both write below the folder named by an environment
// variable.
TEST_F(ScreenshotTest, MainWindowLoggedOn)
{
    // The status bar date checked below, 03/12/2024, comes from this fixed day.
    Clock::SetFixed(QDateTime(QDate(2024, 3, 12), QTime(9, 41)));
    TPelloxMain& window = CreateMainWindow();
    AddCompany(1, QStringLiteral("NORTH SHORE MOTORS"), QStringLiteral("KELB0001"), QStringLiteral("SALEM"));
    AddCompany(2, QStringLiteral("SOUTH SHORE AUTO"), QStringLiteral("KELB0002"), QStringLiteral("QUINCY"));
    Global->SetCompanySel(1);
    {
        // The driver must exist before FormActivate, which brings up the modal logon form. The
        // block ends its life once the logon is done.
        ModalDriver logon(kLogonForm);
        logon.Then(LogOnWith(QStringLiteral("DEMO"), QStringLiteral("Demo2026")));
        window.FormActivate();
    }
    ASSERT_TRUE(LoggedOn());
    // Called by hand, so the test does not wait for the timer to fire.
    dmPELLOX->MainTimerTimer();

    // A maximized state would override the size set next, so it is cleared first.
    window.setWindowState(Qt::WindowNoState);
    window.resize(1024, 700);
    window.show();
    // Showing and resizing post events; handling them here lets the layout settle before the page
    // is changed.
    QApplication::processEvents();
    window.NavigationPane()->ShowPage(QStringLiteral("Process"));
    QApplication::processEvents();

    // What the picture must show.
    EXPECT_TRUE(window.NavigationPane()->isVisible());
    EXPECT_TRUE(window.CompanySelector()->isVisible());
    EXPECT_EQ(window.CompanySelector()->currentText(), QStringLiteral("NORTH SHORE MOTORS"));
    EXPECT_EQ(window.StatusPanels()->PanelText(0), QStringLiteral("DEMO"));
    EXPECT_EQ(window.StatusPanels()->PanelText(1), QStringLiteral("BILLING"));
    EXPECT_EQ(window.StatusPanels()->PanelText(3), QStringLiteral("03/12/2024"));
    // At a width of 1024 the integer division gives 341, so the pane's right edge must lie below
    // 341.
    EXPECT_LT(window.NavigationPane()->geometry().right(), window.width() / 3) << "the pane stands on the left";

    const QString folder = qEnvironmentVariable("ZARN_BIN_DIR") + QStringLiteral("/screenshots/");
    // mkpath also succeeds when the folder already exists, so repeated runs pass.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(folder + QStringLiteral("main-window.png")));
}

} // namespace

// The transaction list opened from the Registration navigation entry, as a clerk sees it
// after logging on: screenshots/registration-list.png.
TEST_F(ScreenshotTest, TransactionListFromTheNavigation)
{
    Clock::SetFixed(QDateTime(QDate(2024, 3, 12), QTime(9, 41)));
    TPelloxMain& window = CreateMainWindow();
    AddCompany(1, QStringLiteral("NORTH SHORE MOTORS"), QStringLiteral("KELB0001"), QStringLiteral("SALEM"));
    Global->SetCompanySel(1);
    // The wiring comes before the child form is asked for by its class name.
    WireSubsystems();
    {
        ModalDriver logon(kLogonForm);
        logon.Then(LogOnWith(QStringLiteral("DEMO"), QStringLiteral("Demo2026")));
        window.FormActivate();
    }
    ASSERT_TRUE(LoggedOn());
    window.resize(1024, 700);
    window.show();
    QApplication::processEvents();

    QWidget* list = window.ShowChildForm(QStringLiteral("TfrmRegistrationsSel"));
    // Fatal on null, because the list is dereferenced below.
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    // The lookup must return the very widget that was shown, not a second form of that class.
    EXPECT_EQ(window.FindChildForm(QStringLiteral("TfrmRegistrationsSel")), list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Registration Selection"));

    const QString folder = qEnvironmentVariable("ZARN_BIN_DIR") + QStringLiteral("/screenshots/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(window.grab().toImage().save(folder + QStringLiteral("registration-list.png")));
    // The registry is static and outlives the test, so it is emptied for the tests that follow.
    TFormRegistry::Clear();
}
