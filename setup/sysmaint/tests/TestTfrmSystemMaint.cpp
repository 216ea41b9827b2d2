// The System Maintenance dialog, driven through its fields and buttons.

#include "ComboPick.h"
#include "WindowChecks.h"
#include "ModalDriver.h"
#include "SystemMaintTest.h"
#include "TfrmSystemMaint.h"
#include "ui/WindowPlacement.h"
#include "components/TMapComboBox.h"
#include "logon/AccessCodes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

using namespace sysmaint;

namespace {

// Looks a widget up by its object name at any depth below the form. A miss is recorded as a
// failure but still returns null, and most callers use the result at once, so the names must match
// those the dialog sets.
template <typename T = QWidget>
T* Find(QWidget& form, const char* name)
{
    T* widget = form.findChild<T*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// A click on the button; a check box or radio button is hit on its mark, as its row may
// be wider than its text.
void Click(QWidget& form, const char* name)
{
    auto* button = Find<QAbstractButton>(form, name);
    const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    // A null point makes QTest click the middle of the widget.
    QTest::mouseClick(button, Qt::LeftButton, {}, marked ? QPoint(6, button->height() / 2) : QPoint());
}

// Replaces the content of a field by keystrokes, so the field's own validators and change handlers
// run as they do for the clerk. Taking the focus also makes the field that had it run its leaving
// check.
void Type(QWidget& form, const char* name, const QString& text)
{
    QWidget* widget = Find(form, name);
    widget->setFocus(Qt::TabFocusReason);
    // keyClicks inserts at the cursor, so the old text has to go first. A spin box has its number
    // selected instead, and the first key overwrites it.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->clear();
    if (auto* spin = qobject_cast<QSpinBox*>(widget))
        spin->selectAll();
    QTest::keyClicks(widget, text);
}

// Moves the focus on as the Tab key does and lets the leaving handlers run.
void Leave(QWidget& form, const char* next)
{
    Find(form, next)->setFocus(Qt::TabFocusReason);
    // The second round picks up work that is queued while the first one runs, such as a focus that
    // is handed back.
    QApplication::processEvents();
    QApplication::processEvents();
}

// A click on the tab of the page.
void ClickTab(QWidget& form, const char* page)
{
    auto* pages = Find<QTabWidget>(form, "pgcMain");
    QTabBar* bar = pages->tabBar();
    // The click goes through the tab bar rather than setCurrentIndex, so the page change takes the
    // same way as the clerk's. The tab must be visible to have a place to click.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(Find(form, page))).center());
}

// Asks for the tab, not for the page widget: a page that is merely behind another one is not
// visible either.
bool TabShown(QWidget& form, const char* tabs, const char* page)
{
    auto* pages = Find<QTabWidget>(form, tabs);
    return pages->isTabVisible(pages->indexOf(Find(form, page)));
}

} // namespace

// Keeps one open dialog and the last value of its AccountingButtonChanged signal. The dialog is
// shown without a modal loop, so the test goes on and drives it step by step.
class SystemMaintDialogTest : public SystemMaintTest {
protected:
    TfrmSystemMaint& Open(accounting::TdmdAI* module = nullptr)
    {
        // The new dialog is built before the old one is destroyed by the assignment. A reference
        // from an earlier Open() is dead afterwards, so a test must be done with it before it
        // opens again.
        m_form = std::make_unique<TfrmSystemMaint>(module);
        // Connected before show(), so that a signal sent while the dialog comes up is caught too.
        QObject::connect(m_form.get(), &TfrmSystemMaint::AccountingButtonChanged, m_form.get(),
                         [this](bool visible) { m_accountingButton = visible; });
        m_form->show();
        m_form->activateWindow();
        QApplication::processEvents();
        return *m_form;
    }
    void TearDown() override
    {
        // The dialog holds a plain pointer to the fixture's module, so it has to go before the
        // base class frees the module.
        m_form.reset();
        SystemMaintTest::TearDown();
    }
    // A path in the station's import folder; the extension list of the dialog is filled from the
    // files there.
    QString ImportFile(const char* name) const { return KELBApplication->ImportFolder() + QLatin1Char('/') + QLatin1String(name); }

    std::unique_ptr<TfrmSystemMaint> m_form;
    // Stays empty until the signal arrives for the first time, which tells "never sent" from "sent
    // as false". Opening another dialog does not reset it.
    std::optional<bool> m_accountingButton;
};

TEST_F(SystemMaintDialogTest, OnAScreenShorterThanItsPagesTheyScrollAndOkAndCancelStayInSight)
{
    // Open() is not used here because the placement has to be worked out before the window is
    // shown.
    auto form = std::make_unique<TfrmSystemMaint>(nullptr);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The pages want more height than the short test screen has (at scale 1 it is about
    // 760 pixels on 1366 x 768 less its panel).
    const QSize wanted = WantedWindowSize(form.get());
    PlaceModalWindow(form.get(), nullptr);
    form->show();
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(form->geometry())) << "wanted " << wanted.height() << " on " << available.height();
    for (QWidget* button : {static_cast<QWidget*>(form->findChild<QPushButton*>(QStringLiteral("cmdOK"))),
                            static_cast<QWidget*>(form->findChild<QPushButton*>(QStringLiteral("cmdCancel")))}) {
        ASSERT_NE(button, nullptr);
        // isVisible() is also true for a widget that lies outside the visible part of its window,
        // so the position is checked separately.
        EXPECT_TRUE(LiesInside(button, form.get())) << button->objectName().toStdString();
        EXPECT_TRUE(button->isVisible());
    }
    // On a screen with room for everything the test does not ask for a scroll area.
    if (wanted.height() > available.height()) {
        EXPECT_NE(form->findChild<QScrollArea*>(), nullptr);
    }
}

TEST_F(SystemMaintDialogTest, ReturnConfirmsTheFirstStartBoxAndOnlyThat)
{
    // Opened by itself at the first start: Return in a field presses OK.
    TfrmSystemMaint& first = Open();
    ASSERT_FALSE(Find(first, "lblWelcome")->isHidden());
    Find(first, "spnIdleInterval")->setFocus();
    // No value was changed, so OK accepts the defaults and the box closes.
    QTest::keyClick(Find(first, "spnIdleInterval"), Qt::Key_Return);
    EXPECT_EQ(first.result(), QDialog::Accepted);
    EXPECT_FALSE(first.isVisible());

    // Opened from the menu afterwards, Return moves on to the next control.
    TfrmSystemMaint& later = Open();
    // The OK above confirmed this version in the settings, so this opening counts as an ordinary
    // one and shows no welcome text.
    ASSERT_TRUE(Find(later, "lblWelcome")->isHidden());
    Find(later, "spnIdleInterval")->setFocus();
    QTest::keyClick(Find(later, "spnIdleInterval"), Qt::Key_Return);
    EXPECT_TRUE(later.isVisible());
    EXPECT_FALSE(Find(later, "spnIdleInterval")->hasFocus());
    EXPECT_NE(later.result(), QDialog::Accepted);
}

// The pages on a short screen: the scroll bar stands beside them, never over their right edge.
TEST_F(SystemMaintDialogTest, PagesThatScrollKeepTheirWholeWidth)
{
    TfrmSystemMaint& form = Open();
    auto* area = form.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const QSize wanted = WantedWindowSize(&form);
    // Shorter than the pages want, as wide as the dialog asks.
    form.resize(wanted.width(), std::min(wanted.height(), 420));
    QApplication::processEvents();
    ASSERT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    // The viewport is what remains beside the scroll bar; it must still be as wide as the pages
    // need at least.
    EXPECT_GE(area->viewport()->width(), area->widget()->minimumSizeHint().width());
}

TEST_F(SystemMaintDialogTest, OkStoresTheGeneralOptionsAndWhatTheClosingWrites)
{
    TfrmSystemMaint& form = Open();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("System Maintenance"));
    // This version was never confirmed here: the dialog says why it is on screen.
    EXPECT_FALSE(Find(form, "lblWelcome")->isHidden());
    EXPECT_EQ(Find<QLabel>(form, "lblWelcome")->text(),
              QStringLiteral("This version runs on this station for the first time: check the station's options and "
                             "confirm them with OK."));
    // From here to the limit field the values are the defaults, as nothing has been stored yet in
    // this data root.
    EXPECT_EQ(Find<QTabWidget>(form, "pgcMain")->currentWidget(), Find(form, "tabGeneral"));
    EXPECT_TRUE(Find<QRadioButton>(form, "rbOldestFirst")->isChecked());
    EXPECT_EQ(Find<QSpinBox>(form, "spnIdleInterval")->value(), 15);
    EXPECT_EQ(Find<QSpinBox>(form, "spnDecalInterval")->value(), 20);
    EXPECT_TRUE(Find<QRadioButton>(form, "rbNoImportVersion")->isChecked());
    EXPECT_FALSE(Find(form, "edPriceLimit")->isEnabled());

    Click(form, "rbByMonth");
    Type(form, "spnIdleInterval", QStringLiteral("30"));
    Type(form, "spnDecalInterval", QStringLiteral("10"));
    Click(form, "chkAutoPrintErrors");
    Click(form, "chkImportFuel");
    Click(form, "chkPrice");
    // Ticking the box enables the limit field and puts the cursor into it.
    EXPECT_TRUE(Find(form, "edPriceLimit")->hasFocus());
    Type(form, "edPriceLimit", QStringLiteral("1,250.5"));
    // The text is brought into its dollar form when the field is left, not while it is typed.
    Leave(form, "spnDecalInterval");
    EXPECT_EQ(Find<QLineEdit>(form, "edPriceLimit")->text(), QStringLiteral("$1,250.50"));
    Click(form, "cmdOK");

    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << m_prompts->Texts().join(QLatin1Char('|')).toStdString();
    // The stored forms differ from the shown ones: $1,250.50 is 125050 hundredths, and
    // ImportVersion is 1 for the untouched "no import version" choice. The import keys were not
    // touched either; ImportFlushAfter is 1 because "Retain Deals" is clear, and the weight limit
    // stays empty because its box is off.
    const QList<std::pair<const char*, const char*>> stored{
        {"PlateMethod", "1"},    {"IdleInterval", "30"},      {"DecalInterval", "10"}, {"AutoPrintErrorReport", "1"},
        {"ImportFuel", "1"},     {"ImportVersion", "1"},      {"LimitPrice", "1"},     {"PriceLimit", "125050"},
        {"LimitGrossWgt", "0"},  {"GrossWeightLimit", ""},    {"ImportType", "0"},     {"ImportFlushAfter", "1"},
        {"ImportDialogSelection", "Control,Owner1Type,Owner1LastName,Owner1FirstName,Lessee1LastName,Lessee1FirstName,VehVIN"},
    };
    for (const auto& [key, value] : stored)
        EXPECT_EQ(Stored(key), QLatin1String(value)) << key;

    // The next opening shows the stored limit as dollars and cents.
    TfrmSystemMaint& again = Open();
    EXPECT_TRUE(Find(again, "lblWelcome")->isHidden()) << "confirmed by the OK";
    EXPECT_TRUE(Find<QCheckBox>(again, "chkPrice")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(again, "edPriceLimit")->text(), QStringLiteral("$1,250.50"));
    EXPECT_TRUE(Find<QRadioButton>(again, "rbByMonth")->isChecked());
}

// Each row makes one field wrong and presses OK directly. The rows share one settings file, and
// since none of them may store anything, the keys must still be empty after the last one.
TEST_F(SystemMaintDialogTest, AValueOutOfRangeIsRefusedWithItsMessageAndNothingIsStored)
{
    struct Case {
        const char* what;
        std::function<void(QWidget&)> enter;
        QString message;
    };
    const Case cases[] = {
        {"idle interval 3", [](QWidget& f) { Type(f, "spnIdleInterval", QStringLiteral("3")); }, IdleIntervalError(3)},
        {"decal interval 0", [](QWidget& f) { Type(f, "spnDecalInterval", QStringLiteral("0")); }, DecalIntervalError(0)},
        {"price under a dollar",
         [](QWidget& f) {
             // The limit field can be typed into only after its box is ticked.
             Click(f, "chkPrice");
             Type(f, "edPriceLimit", QStringLiteral("0.50"));
         },
         QStringLiteral("Invalid Price Limit: 0\rA value of $1.00 or more must be entered.")},
        {"gross weight too large",
         [](QWidget& f) {
             Click(f, "chkGrossWeight");
             Type(f, "edGrossWeightLimit", QStringLiteral("12,000,000"));
         },
         QStringLiteral("Invalid Gross Weight Limit: 12000000\rA value of no more than 9,999,999 must be entered.")},
    };
    for (const Case& c : cases) {
        m_prompts->Clear();
        TfrmSystemMaint& form = Open();
        // A valid change made beside the wrong one: PlateMethod must stay empty too, which shows
        // that OK does not store the good values before it meets the bad one.
        Click(form, "rbByMonth");
        c.enter(form);
        Click(form, "cmdOK");
        QApplication::processEvents();
        EXPECT_NE(form.result(), QDialog::Accepted) << c.what;
        EXPECT_TRUE(form.isVisible()) << c.what;
        // Only the last message is compared; how many were shown on the way is left open.
        EXPECT_EQ(m_prompts->LastText(), c.message) << c.what;
        EXPECT_EQ(m_prompts->Asked().last().kind, mtError) << c.what;
        for (const char* key : {"PlateMethod", "IdleInterval", "DecalInterval", "LimitPrice", "PriceLimit", "ImportType"})
            EXPECT_TRUE(Stored(key).isEmpty()) << c.what << ": " << key;
    }
}

TEST_F(SystemMaintDialogTest, LeavingAFieldWithABadValueKeepsTheFocusThereAndTheSpinnerLiftsToFive)
{
    TfrmSystemMaint& form = Open();
    Click(form, "chkPrice");
    Type(form, "edPriceLimit", QStringLiteral("0.50"));
    // Leaving shows the message once and gives the focus back. The entered text stays for the
    // clerk to correct.
    Leave(form, "spnDecalInterval");
    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("Invalid Price Limit: 0\rA value of $1.00 or more must be entered.")});
    EXPECT_TRUE(Find(form, "edPriceLimit")->hasFocus());

    // Clearing the box empties the limit to 0 and disables it.
    Click(form, "chkPrice");
    EXPECT_FALSE(Find(form, "edPriceLimit")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>(form, "edPriceLimit")->text(), QStringLiteral("0"));

    m_prompts->Clear();
    Type(form, "spnIdleInterval", QStringLiteral("3"));
    Leave(form, "spnDecalInterval");
    EXPECT_EQ(m_prompts->Texts(), QStringList{IdleIntervalError(3)});
    EXPECT_TRUE(Find(form, "spnIdleInterval")->hasFocus());
    // From 3 the Up key goes to 5, not to 4, as values between 0 and 5 are not allowed.
    QTest::keyClick(Find(form, "spnIdleInterval"), Qt::Key_Up);
    EXPECT_EQ(Find<QSpinBox>(form, "spnIdleInterval")->value(), 5);

    m_prompts->Clear();
    // 0 is below five but valid, so the field can be left without a message.
    Type(form, "spnIdleInterval", QStringLiteral("0"));
    Leave(form, "spnDecalInterval");
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << "0 means never";
}

TEST_F(SystemMaintDialogTest, ThePricePageAsksForTheSecondCodeAndCancelStoresOnlyItsVersion)
{
    // The support password changes daily, so it is worked out for today by the same function the
    // logon code offers.
    const int root = accesscodes::CodeOfDay(AccessCodeKind::Root, Clock::Today());
    TfrmSystemMaint& form = Open();
    auto* pages = Find<QTabWidget>(form, "pgcMain");
    const int pricePage = pages->indexOf(Find(form, "tabPriceTrade"));

    // The driver must be in place before the tab is clicked, because the password box runs its own
    // modal loop inside that click. Its steps are used in order: the first showing is cancelled,
    // the second gets a user and the code.
    ModalDriver password(QStringLiteral("PasswordDlg"));
    QString reason;
    password.Then([&reason](QDialog& dialog) {
        reason = Find<QLabel>(dialog, "lblReason")->text();
        Click(dialog, "CancelBtn");
    });
    password.Then([root](QDialog& dialog) {
        Type(dialog, "UserID", QStringLiteral("CLERK1"));
        Type(dialog, "Password", QString::number(root));
        Click(dialog, "OKBtn");
    });
    ClickTab(form, "tabPriceTrade");
    EXPECT_EQ(pages->currentWidget(), Find(form, "tabGeneral")) << "refused: the page shown before";
    EXPECT_EQ(reason, QStringLiteral("The Price / Trade Allowance page is set by KELB Customer Support: it opens with "
                                     "the support password of the day."));
    // Going back to the general page is a page change as well, but it must not bring up the
    // password box a second time.
    EXPECT_EQ(password.Showings(), 1) << "the return asks nothing";
    ClickTab(form, "tabPriceTrade");
    EXPECT_EQ(pages->currentIndex(), pricePage);
    EXPECT_TRUE(password.AllStepsRun());

    Click(form, "rbSetPriceTrade");
    // A valid change that Cancel has to drop, in contrast to the version choice made just before
    // it.
    Type(form, "spnIdleInterval", QStringLiteral("45"));
    Click(form, "cmdCancel");
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // 0 stands for the price and trade choice clicked above. Cancel writes this key, while the
    // interval of 45 and the plate method stay unstored.
    EXPECT_EQ(Stored("ImportVersion"), QStringLiteral("0"));
    EXPECT_TRUE(Stored("IdleInterval").isEmpty());
    EXPECT_TRUE(Stored("PlateMethod").isEmpty());
}

TEST_F(SystemMaintDialogTest, AMissingImportFolderIsCreatedOnlyWhenTheClerkSaysYes)
{
    // Without a plug-in in the import folder the extension list would have no item to pick.
    WriteFile(ImportFile("MA_LZQ.CSV"), "x");
    // Two levels that do not exist yet, so the creation has to make the parent folder too.
    const QString folder = m_dir->filePath(QStringLiteral("deals/in"));
    TfrmSystemMaint& form = Open();
    PickComboItem(*Find<QComboBox>(form, "cbExtension"), 0);
    Type(form, "edImportPath", folder);

    // The answer is queued before the click, as the question is asked and answered within it.
    m_prompts->QueueAnswer(mrNo);
    Click(form, "cmdOK");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("The specified directory does not exist. Create it?"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(QDir(folder).exists());
    // A refusal stops the whole OK: the extension is held back as well, although nothing is wrong
    // with it.
    EXPECT_TRUE(Stored("ImportDir").isEmpty());
    EXPECT_TRUE(Stored("ImportExt").isEmpty());

    m_prompts->QueueAnswer(mrYes);
    // The fields still hold what was entered, so a second OK with the other answer is enough.
    Click(form, "cmdOK");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(Stored("ImportDir"), folder);
    EXPECT_EQ(Stored("ImportExt"), QStringLiteral("LZQ"));
}

TEST_F(SystemMaintDialogTest, TheMappingFieldsFollowTheExtensionAndTheImportPath)
{
    {
        // With no plug-in files there is no extension to choose, and everything that depends on
        // one is closed, the import path included. The block ends the use of this dialog before
        // the next Open() replaces it.
        TfrmSystemMaint& form = Open();
        for (const char* name : {"cbExtension", "edImportPath", "btnBrowseImportPath", "edXMLFile", "btnBrowseXML", "edXSLTFile",
                                 "btnBrowseXSLT", "chkXMLLogging", "chkShowImportList", "chkRetainDeals"})
            EXPECT_FALSE(Find(form, name)->isEnabled()) << name;
    }
    for (const char* name : {"MA_LZQ.CSV", "MA_ABC.CSV"})
        WriteFile(ImportFile(name), "x");
    // Set before the opening, because the dialog takes its values from the settings when it comes
    // up.
    Global->SetImportExt(QStringLiteral("LZQ"));
    Global->SetImportDir(m_dir->path());
    Global->SetImportXMLFile(QStringLiteral("/maps/MA_LZQ.ltm"));
    Global->SetImportXSLTFile(QStringLiteral("/maps/MA_LZQ.xslt"));
    Global->SetImportXMLLogging(true);
    Global->SetImportDialogSetting(true);

    // Leaving the list unchanged keeps the mapping names.
    TfrmSystemMaint& form = Open();
    auto* extension = Find<QComboBox>(form, "cbExtension");
    EXPECT_EQ(extension->currentText(), QStringLiteral("LZQ"));
    EXPECT_TRUE(Find(form, "edXSLTFile")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(form, "chkXMLLogging")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(form, "chkShowImportList")->isChecked());
    // ImportFlushAfter has not been set in this test; unset it reads as off, so "Retain Deals"
    // comes up ticked.
    EXPECT_TRUE(Find<QCheckBox>(form, "chkRetainDeals")->isChecked());
    extension->setFocus(Qt::TabFocusReason);
    Leave(form, "edImportPath");
    EXPECT_EQ(Find<QLineEdit>(form, "edXMLFile")->text(), QStringLiteral("/maps/MA_LZQ.ltm"));

    // Another extension clears both, and the boxes that hang on the XSLT file.
    PickComboItem(*extension, extension->findText(QStringLiteral("ABC")));
    extension->setFocus(Qt::TabFocusReason);
    Leave(form, "edImportPath");
    EXPECT_TRUE(Find<QLineEdit>(form, "edXMLFile")->text().isEmpty());
    EXPECT_TRUE(Find<QLineEdit>(form, "edXSLTFile")->text().isEmpty());
    EXPECT_FALSE(Find(form, "chkXMLLogging")->isEnabled());

    // Without an import path the mapping fields close.
    Type(form, "edImportPath", QString());
    EXPECT_FALSE(Find(form, "edXMLFile")->isEnabled());
}

TEST_F(SystemMaintDialogTest, TheAccountingChoiceIsStoredAtOnceAndNoneSwitchesTheInterfaceOff)
{
    EnableQjvInterface();
    TfrmSystemMaint& form = Open(m_module.get());
    EXPECT_TRUE(Find<QRadioButton>(form, "rbQJV")->isChecked());
    EXPECT_TRUE(TabShown(form, "pgcMain", "tabQjvAccounting"));
    EXPECT_FALSE(TabShown(form, "pgcMain", "tabZzAccounting"));
    // The button follows the module's enabled state, which the four filled columns have switched
    // on.
    EXPECT_EQ(m_accountingButton, std::optional<bool>(true));

    // The page shows the company's QJV settings in the embedded frame.
    ClickTab(form, "tabQjvAccounting");
    // The search starts at the page, not at the dialog, because the QJV and ZZ pages host the same
    // kind of frame and may use the same names. X1 is the value the fixture wrote.
    EXPECT_EQ(Find<QLineEdit>(*Find(form, "tabQjvAccounting"), "dbedHostDmsIpAddress")->text(), QStringLiteral("X1"));
    // The page says which of its fields switch the interface on.
    EXPECT_EQ(Find<QLabel>(*Find(form, "tabQjvAccounting"), "lblInterfaceSwitch")->text(),
              QStringLiteral("The accounting interface is switched on once all of these are filled in: User ID, "
                             "Login Password, Host DMS IP Address, Group Name."));
    ClickTab(form, "tabGeneral");

    Click(form, "rbNone");
    // The key ends in the company number, here 3. It is read before OK or Cancel is pressed, so
    // the click itself must have written it.
    EXPECT_EQ(Stored("AcctIntrfcType3", QStringLiteral("Defaults")), QString());
    EXPECT_TRUE(Global->GetAcctIntrfcType(3).isEmpty());
    EXPECT_EQ(m_accountingButton, std::optional<bool>(false));
    EXPECT_FALSE(TabShown(form, "pgcMain", "tabQjvAccounting"));

    // The page and the button are decided separately: choosing ZZ shows its page at once, so that
    // the settings can be filled in, while the button waits for them to be complete.
    Click(form, "rbZZ");
    EXPECT_EQ(Global->GetAcctIntrfcType(3), QStringLiteral("ZZ"));
    EXPECT_TRUE(TabShown(form, "pgcMain", "tabZzAccounting"));
    EXPECT_FALSE(TabShown(form, "pgcMain", "tabQjvAccounting"));
    EXPECT_EQ(m_accountingButton, std::optional<bool>(false)) << "the ZZ settings are not complete";

    Click(form, "rbNone");
    Click(form, "cmdCancel");
    EXPECT_TRUE(Global->GetAcctIntrfcType(3).isEmpty()) << "the choice stays although the dialog was cancelled";
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << m_prompts->Texts().join(QLatin1Char('|')).toStdString();

    // Without a company in the main window there is no choice and no accounting page.
    Global->SetCompanySel(0);
    TfrmSystemMaint& noCompany = Open(m_module.get());
    EXPECT_TRUE(Find(noCompany, "gbAccounting")->isHidden());
    EXPECT_FALSE(TabShown(noCompany, "pgcMain", "tabQjvAccounting"));
    EXPECT_FALSE(TabShown(noCompany, "pgcMain", "tabZzAccounting"));
}

TEST_F(SystemMaintDialogTest, TheDirectImportPageSavesACompleteEntryPerCompany)
{
    WriteFile(KELBApplication->TblsFolder() + QStringLiteral("/DVXDirectImportExtn.txt"),
              "DVXDealImportType=CZQ,DVXDealImportDesc=Czq Dealer System,Extn=CZ1\n");
    // 1 selects the direct import; it must be stored before the opening for its page to be the one
    // shown.
    Global->SetImportType(1);
    TfrmSystemMaint& form = Open();
    EXPECT_TRUE(Find<QRadioButton>(form, "rbDirectImport")->isChecked());
    EXPECT_TRUE(TabShown(form, "pgcImport", "tabDirectImport"));
    EXPECT_FALSE(TabShown(form, "pgcImport", "tabFileImport"));
    auto* company = Find<TMapComboBox>(form, "cbCompany");
    EXPECT_EQ(company->GetDisplayText(), QStringLiteral("Main Road Motors"));
    // Nothing is stored for the company yet, so this is the default, SN, which the saved entry
    // below contains without having been picked.
    EXPECT_EQ(Find<TMapComboBox>(form, "cbImportBy")->GetDisplayText(), QStringLiteral("Stock Number"));

    PickComboItem(*Find<QComboBox>(form, "cbDMS"), 0);
    Type(form, "edEnterpriseID", QStringLiteral("ent9"));
    // The field turns letters into capitals as they are typed, before anything is saved.
    EXPECT_EQ(Find<QLineEdit>(form, "edEnterpriseID")->text(), QStringLiteral("ENT9"));
    PickComboItem(*Find<QComboBox>(form, "cbDirImportType"), 0);
    // The store ID is still missing, so the click only brings the message and the section stays
    // empty.
    Click(form, "btnAdd");
    EXPECT_EQ(m_prompts->Texts(), QStringList{kIncompleteDirectImport});
    EXPECT_TRUE(Stored("EnterpriseID", QStringLiteral("KC003")).isEmpty());

    m_prompts->Clear();
    Type(form, "edStoreID", QStringLiteral("st1"));
    Click(form, "btnAdd");
    EXPECT_EQ(m_prompts->Texts(), QStringList{kDirectImportSaved});
    EXPECT_EQ(m_prompts->Asked().last().kind, mtInformation);
    // The entry goes into the section named after the company's code, KC003, not after its number.
    // The one DMS item is split into CZQ and CZ1 again.
    const QList<std::pair<const char*, const char*>> stored{{"DVXIMPDMS", "CZQ"},   {"DVXIMPFILEEXT", "CZ1"},
                                                            {"EnterpriseID", "ENT9"}, {"StoreID", "ST1"},
                                                            {"DirImpDefaultImportBy", "SN"}, {"DirImpDefaultImportTransType", "NA"}};
    for (const auto& [key, value] : stored)
        EXPECT_EQ(Stored(key, QStringLiteral("KC003")), QLatin1String(value)) << key;

    // The salvage company has its own list and no entry yet; the first comes back.
    PickComboItem(*company, company->findText(QStringLiteral("Salvage Yard|5")));
    // A salvage company has two title types where a dealer has one, so the list is rebuilt with
    // each change of company.
    EXPECT_EQ(Find<QComboBox>(form, "cbDirImportType")->count(), 2);
    EXPECT_TRUE(Find<QLineEdit>(form, "edStoreID")->text().isEmpty());
    PickComboItem(*company, company->findText(QStringLiteral("Main Road Motors|3")));
    // The fields were emptied for the other company, so these values have been read back from the
    // settings.
    EXPECT_EQ(Find<QLineEdit>(form, "edStoreID")->text(), QStringLiteral("ST1"));
    EXPECT_EQ(Find<TMapComboBox>(form, "cbDMS")->GetDisplayText(), QStringLiteral("Czq Dealer System"));

    m_prompts->Clear();
    // Deleting clears the fields on screen along with the stored keys, so the old entry cannot be
    // saved again by a mere click on Add.
    Click(form, "btnDelete");
    EXPECT_EQ(m_prompts->Texts(), QStringList{kDirectImportDeleted});
    EXPECT_TRUE(Find<QLineEdit>(form, "edStoreID")->text().isEmpty());
    EXPECT_TRUE(Stored("DVXIMPDMS", QStringLiteral("KC003")).isEmpty());
}

TEST_F(SystemMaintDialogTest, TheScanPageHostsTheRegisteredScannerFrame)
{
    {
        TfrmSystemMaint& form = Open();
        EXPECT_NE(Find<QLabel>(form, "lblNoScanOptions"), nullptr);
    }
    int made = 0;
    // The factory is static and serves each dialog built after this call, so the one opened above
    // is not affected. It counts its calls in a local variable of this test.
    TfrmSystemMaint::SetScanOptionsFactory([&made](QWidget* page) {
        ++made;
        auto* frame = new QWidget(page);
        frame->setObjectName(QStringLiteral("fraDocImageOptions"));
        return frame;
    });
    TfrmSystemMaint& form = Open();
    // Removed as soon as the dialog is built: the factory refers to a local variable, and a later
    // test would otherwise call it after that variable is gone.
    TfrmSystemMaint::SetScanOptionsFactory({});
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Find(form, "fraDocImageOptions")->parentWidget(), Find(form, "tabScanImage"));
    // Find() would report the missing label as a failure, so the lookup is made directly here.
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblNoScanOptions")), nullptr);
}
