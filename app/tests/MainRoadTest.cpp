/*
 * Plays a clerk at the transaction list and an entry window through key presses and mouse clicks,
 * and reads the results back from the form, its row or the database. The opening chain seeds the
 * demo data, creates the window, logs on, shows the window and triggers the registration action;
 * the field helpers also need an entry window open, because they reach their controls through
 * Dialog(). Type, Choose and Press start with Enter, which turns the page and checks the focus.
 * Settle runs the queued events between steps, so that each one sees the effects of the one
 * before.
 */
#include "MainRoadTest.h"
#include "DemoSeed.h"
#include "ProgramWiring.h"
#include "Sentrum.h"

#include "ComboPick.h"
#include "DemoSeed.h"
#include "ProgramWiring.h"
#include "TPelloxMain.h"

#include "TRegtListModel.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegEntryDlg.h"
#include "TfrmRegistrationsSel.h"
#include "entryform/TEntryForm.h"

#include "components/TMapComboBox.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QLabel>
#include <QApplication>
#include <QTextStream>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QAction>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

constexpr char kWebServiceAddressVariable[] = "KELB_SENTRUM_ADDRESS";

} // namespace

void MainRoadTest::SetUp()
{
    GuiTestBase::SetUp();
    // Kept apart from the value, because qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    m_hadWebServiceAddress = qEnvironmentVariableIsSet(kWebServiceAddressVariable);
    m_savedWebServiceAddress = qgetenv(kWebServiceAddressVariable);
    qunsetenv(kWebServiceAddressVariable);
}

void MainRoadTest::UseWebServiceSimulator()
{
    // SetUp removes this variable, so the call belongs after SetUp; TearDown puts the caller's
    // value back.
    qputenv(kWebServiceAddressVariable, sentrum::kInProcessAddress);
}

void MainRoadTest::TearDown()
{
    // A test may fail before the window is made, and Dialog() needs it, so m_window is checked
    // first.
    if (m_window && Dialog()) {
        Dialog()->parentWidget()->close();
        Settle();
    }
    Clock::Reset();
    GuiTestBase::TearDown();
    // The simulator started for this road stops with it.
    sentrum::Reset();
    if (m_hadWebServiceAddress)
        qputenv(kWebServiceAddressVariable, m_savedWebServiceAddress);
    else
        qunsetenv(kWebServiceAddressVariable);
}

void MainRoadTest::Settle()
{
    // Handling one event may queue another, hence several rounds. processEvents alone does not
    // carry out deleteLater requests made outside a nested event loop, so these are sent
    // explicitly.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString MainRoadTest::Focused()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

QString MainRoadTest::Prompts() const
{
    // An empty string means that nothing was asked since the opening chain last cleared the
    // record.
    return m_prompts->Texts().join(QLatin1Char('|'));
}

TfrmRegEntryDlg* MainRoadTest::Dialog() const
{
    // Null when no window of the road's class is open, or when the form found is of another type.
    // The main window itself must exist.
    return qobject_cast<TfrmRegEntryDlg*>(m_window->FindChildForm(m_entryClass));
}

TfrmRegistrationsSel* MainRoadTest::List() const
{
    return qobject_cast<TfrmRegistrationsSel*>(m_window->FindChildForm(QStringLiteral("TfrmRegistrationsSel")));
}

QWidget* MainRoadTest::Control(const char* name) const
{
    // Needs an open entry window, as does Shown; a test that is unsure asks Dialog() first.
    return Dialog()->Form().Widget(QString::fromLatin1(name));
}

QString MainRoadTest::Shown(const char* name) const
{
    return Dialog()->Form().Value(QString::fromLatin1(name));
}

QString MainRoadTest::ComboText(const char* name) const
{
    auto* combo = qobject_cast<QComboBox*>(Control(name));
    // A control that is missing or no combo box gives an empty text, so an expected city fails the
    // comparison instead of crashing the test.
    return combo ? combo->currentText() : QString();
}

QString MainRoadTest::Row(const char* column) const
{
    // The open entry window's own row.
    TfrmRegEntryDlg* dialog = Dialog();
    // An entry window whose table is closed counts as none.
    if (!dialog || !dialog->RegtTable().Active())
        return QStringLiteral("<no entry window>");
    return dialog->RegtTable().FieldByName(QString::fromLatin1(column))->AsString();
}

QStringList MainRoadTest::ListedRows() const
{
    QStringList rows;
    const TRegtListModel& model = *List()->Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList values;
        for (const char* column : {"Control", "Status", "StatusText", "FullName", "PlateNo", "TransDesc"})
            values << model.Text(row, QString::fromLatin1(column));
        // Empty values keep their place: a row without a plate shows two slashes in a row between
        // the name and the transaction.
        rows << values.join(QLatin1Char('/'));
    }
    return rows;
}

QString MainRoadTest::StoredColumn(const QString& control, const char* column)
{
    // A column name cannot be a bound parameter, so it is put into the statement text; the control
    // number is bound. The data folder comes from KELBApplication, so the program must have been
    // started.
    db::Query q(db::Database::ForFolder(KELBApplication->DataFolder()),
                QStringLiteral("SELECT %1 FROM MAREGT WHERE Control = ?").arg(QString::fromLatin1(column)));
    q.SetParam(0, control);
    q.Open();
    return q.Eof() ? QStringLiteral("<no row>") : q.FieldByName(QString::fromLatin1(column))->AsString();
}

void MainRoadTest::LogOnToTheList(const std::function<void()>& beforeLogon)
{
    // Fixed before the program starts, so the start-up and the logon already see this date.
    // OpenListOnDemoRoot leaves the clock alone.
    Clock::SetFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 30)));
    StartAndOpenTheList(beforeLogon);
}

void MainRoadTest::Enter(const char* name)
{
    QWidget* w = Control(name);
    ASSERT_NE(w, nullptr) << name;
    QTabWidget* pages = Dialog()->pgcRegiEnt;
    // Climbs from the control to the ancestor that is a page of the tab widget. A control outside
    // the pages reaches the top without a match, and no page is turned.
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (pages->indexOf(p) >= 0) {
            if (pages->currentWidget() != p)
                pages->setCurrentWidget(p);
            break;
        }
    }
    Settle();
    w->setFocus(Qt::MouseFocusReason);
    Settle();
    // A handler may move the focus elsewhere or ask something as the previous field is left; the
    // message then shows the prompts so far.
    ASSERT_EQ(Focused(), QString::fromLatin1(name)) << "asked: " << Prompts().toStdString();
}

void MainRoadTest::Type(const char* name, const QString& text)
{
    Enter(name);
    // A failed ASSERT in Enter returns only from Enter. Without this check the keys would go to
    // whichever control has the focus.
    if (::testing::Test::HasFatalFailure())
        return;
    QWidget* w = QApplication::focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    // Clears the selected text even when there is nothing to type, so Type with an empty text
    // empties the field.
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
    // Leaving the field lets its exit handling run, such as the zip code filling in the city.
    QTest::keyClick(w, Qt::Key_Tab);
    Settle();
}

void MainRoadTest::Choose(const char* name, const char* code)
{
    Enter(name);
    if (::testing::Test::HasFatalFailure())
        return;
    auto* combo = qobject_cast<TMapComboBox*>(Control(name));
    ASSERT_NE(combo, nullptr) << name;
    // Looked up by code, not by the text shown; a negative index means that the list lacks the
    // code.
    const int index = CodeItemIndex(*combo, QString::fromLatin1(code));
    ASSERT_GE(index, 0) << name << " has no " << code;
    PickComboItem(*combo, index, Settle);
    QTest::keyClick(combo, Qt::Key_Tab);
    Settle();
}

void MainRoadTest::Press(const char* name)
{
    Enter(name);
    if (::testing::Test::HasFatalFailure())
        return;
    // Space toggles a check box, so pressing the same one twice undoes the first press.
    QTest::keyClick(Control(name), Qt::Key_Space);
    Settle();
}

void MainRoadTest::TypeIndividualOwner()
{
    Choose("dblcbOwner1Type", "I");
    Type("dblcbOwner1LastName", QStringLiteral("DOE"));
    Type("odsfOwner1FirstName", QStringLiteral("JANE"));
    // Typed as bare digits; the row is expected to hold 03/14/1985 further down.
    Type("odpfOwner1DOB", QStringLiteral("03141985"));
    Choose("dblcbOwner1DLState", "MA");
    Type("odsfOwner1DL", QStringLiteral("S12345678"));
    Press("cbAddOwner1");
    // The failure flag stays set for the rest of the test, so after one failed step the later
    // Type, Choose and Press calls enter nothing. This check then ends the helper before the
    // expectations pile up more failures.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(Row("Owner1Add"), "A");
    EXPECT_TRUE(Control("odsfDwellAddr1")->isEnabled());
    Type("odsfDwellAddr1", QStringLiteral("12 ESSEX ST"));
    Type("dblcbDwellZip", QStringLiteral("01970"));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(ComboText("odsfDwellCity"), QStringLiteral("SALEM"));
    EXPECT_EQ(Shown("dblcbDwellState"), QStringLiteral("MA"));
    Press("btnOwnerMailResidential");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(Shown("odsfOwnerAddr1"), QStringLiteral("12 ESSEX ST"));
    EXPECT_EQ(ComboText("odsfOwnerCity"), QStringLiteral("SALEM"));
    EXPECT_EQ(Shown("dblcbOwnerState"), QStringLiteral("MA"));
    const std::pair<const char*, const char*> values[] = {
        {"Owner1Type", "I"},           {"Owner1LastName", "DOE"},  {"Owner1FirstName", "JANE"},
        {"Owner1DOBCalc", "03/14/1985"}, {"Owner1DLState", "MA"}, {"Owner1DL", "S12345678"}};
    for (const auto& [column, value] : values)
        EXPECT_EQ(Row(column), value) << column;
    EXPECT_EQ(Prompts(), QString());
}

void MainRoadTest::TypeFirstLienholder()
{
    Type("odsfLiensAttached", QStringLiteral("Y"));
    Type("dblcbLien1Name", QStringLiteral("SALEM FIVE BANK"));
    Type("odsfLien1Code", QStringLiteral("C12345"));
    Type("odsfLien1Addr1", QStringLiteral("210 ESSEX ST"));
    Type("dblcbLien1Zip", QStringLiteral("01970"));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(ComboText("odsfLien1City"), QStringLiteral("SALEM"));
}

void MainRoadTest::ValidateAndTransmit()
{
    TfrmRegEntryDlg* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->btnValidate, Qt::LeftButton);
    Settle();
    QStringList messages;
    for (int i = 0; i < dialog->lbMessages->count(); ++i)
        messages << dialog->lbMessages->item(i)->text();
    // Compared as whole lists, so a failure prints the messages themselves and not just their
    // number.
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(dialog->lblValidation->text(), QStringLiteral("No errors found."));
    ASSERT_TRUE(dialog->btnTransmit->isEnabled());
    // Remembered before Transmit, to be compared after the focus has gone to another window and
    // come back.
    const int page = dialog->pgcRegiEnt->currentIndex();
    QTest::mouseClick(dialog->btnTransmit, Qt::LeftButton);
    Settle();
    // The completed registration stays where the clerk transmitted it, also once the
    // window has the focus back from another one: the focus does not run to the one fee
    // field left enabled.
    {
        QWidget other;
        other.show();
        other.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    Activate();
    EXPECT_EQ(dialog->pgcRegiEnt->currentIndex(), page);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(dialog->pgcRegiEnt->isAncestorOf(focus)) << focus->objectName().toStdString();
    EXPECT_EQ(Prompts(), QString());
    EXPECT_EQ(dialog->lbMessages->count(), 0);
    EXPECT_EQ(Row("Status"), "Z");
    EXPECT_EQ(Row("StatusText"), "Complete");
}

TfrmRegEntryDlg* MainRoadTest::OpenFirstListedRow()
{
    TfrmRegistrationsSel* list = List();
    QTableView* grid = list->dbgRegSel;
    // Clicks the middle of the first row's second column, so the list must hold at least one row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    Settle();
    EXPECT_EQ(list->CurrentRow(), 0);
    // (the toolbar is wider than the offscreen screen: its overflow holds Open's button)
    list->actOpen->trigger();
    Settle();
    // With no entry window there is nothing to activate, and the caller gets null.
    if (Dialog())
        Activate();
    return Dialog();
}

void MainRoadTest::Activate()
{
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    Settle();
}

void MainRoadTest::CopyBuilt(const QString& name)
{
    const QString from = QCoreApplication::applicationDirPath() + u'/' + name;
    // The name may carry a subfolder: for TRELLAN/ZDEAL.TRN this makes TRELLAN first, since
    // QFile::copy creates no folders.
    QDir().mkpath(QFileInfo(ProgramFolder() + name).absolutePath());
    QFile::remove(ProgramFolder() + name);
    ASSERT_TRUE(QFile::copy(from, ProgramFolder() + name)) << name.toStdString();
}

void MainRoadTest::SetTheDealFileRoad()
{
    for (const char* file : {"TRELLAN/ZDEAL.TRN", "TRELLAN/ZDEAL.XSL", "TRELLAN/DEMO1216.ZDF"})
        CopyBuilt(QLatin1String(file));
    // Global must exist by now, so this runs after the program has started, for instance as
    // beforeLogon.
    Global->SetImportExt(QStringLiteral("ZDF"));
    Global->SetImportType(0);
    Global->SetImportXMLFile(ProgramFolder() + QStringLiteral("TRELLAN/ZDEAL.TRN"));
    Global->SetImportXSLTFile(ProgramFolder() + QStringLiteral("TRELLAN/ZDEAL.XSL"));
    Global->SetImportDialogSetting(true);
}

void MainRoadTest::OpenListOnDemoRoot()
{
    StartAndOpenTheList({});
}

void MainRoadTest::StartAndOpenTheList(const std::function<void()>& beforeLogon)
{
    QString added;
    QString errors;
    {
        QTextStream report(&added);
        QTextStream problems(&errors);
        ASSERT_TRUE(SeedDemoDataRoot(ProgramFolder(), report, problems)) << errors.toStdString();
    }
    // Seeding may succeed and still report problems; either one stops the road here.
    ASSERT_TRUE(errors.isEmpty()) << errors.toStdString();
    OpenListOnSeededRoot(beforeLogon);
}

void MainRoadTest::OpenListOnSeededRoot(const std::function<void()>& beforeLogon)
{
    // The plug-ins have to be in the program folder before the start-up, because the demo settings
    // name one.
    CopyImportPlugins();
    WireSubsystems();
    TPelloxMain& window = CreateMainWindow();
    ASSERT_FALSE(window.StartupFailed());
    // Run between start-up and logon: the program's global objects exist, and the logon already
    // sees what was changed.
    if (beforeLogon)
        beforeLogon();
    ActivateLoggingOn();
    ASSERT_TRUE(LoggedOn());
    window.resize(1200, 900);
    window.show();
    Activate();
    // Forgets what the start-up and the logon showed, so Prompts() covers only the road itself.
    m_prompts->Clear();
    window.Action(QStringLiteral("actRegistration"))->trigger();
    Settle();
    ASSERT_NE(List(), nullptr);
}
