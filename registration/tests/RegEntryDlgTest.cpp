/*
 * Opens registration entry windows on a prepared row and drives them through focus, keys and combo
 * lists. The fixture keeps its own cursor, m_current; AddRegistration places it on a new row, and
 * opening a window leaves that row's key for the window to take. From then on Regt and Addresses
 * follow the window's own table while it is active, and the fixture's cursor otherwise.
 * StoredColumn and Item query the database instead, so they show only what has been written.
 * Helpers that touch controls need an open window, and those that move focus need it shown and
 * active.
 */
#include "RegEntryDlgTest.h"

#include "ComboPick.h"
#include "InvPlateAssignment.h"
#include "RegistrationWiring.h"
#include "TdmPELLOXRegt.h"
#include "TestTables.h"

#include "components/TMapComboBox.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Table.h"
#include "entryform/TEntryForm.h"
#include "reference/ReferenceData.h"
#include "settings/TKELBIniFile.h"
#include "strings/StringResources.h"

#include <QApplication>
#include <QLineEdit>
#include <QCoreApplication>
#include <QComboBox>
#include <QTest>

void RegEntryDlgTest::SetUp()
{
    TransmitTest::SetUp();
    EnsureReferenceTables(m_app->TblsFolder());
    CreateLayoutTables(*Data(), {"MAREGTPT"});
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // The libraries are loaded before the modules are created, because the modules' forms read
    // their strings.
    CommonStringLibrary() = LoadStringLibrary(folder, QStringLiteral("KELBCOMST.DLL"));
    ProductStringLibrary() = LoadStringLibrary(folder, QStringLiteral("PELLOXSTR.DLL"));
    LoggedOn() = true;

    m_mass = &Context().CreateCompanyModule();
    ASSERT_TRUE(dmMASS->OpenCompanyMainTable());
    CreateRegistrationModules(Context());
    m_module = dmPELLOXRegt.get();
    // Receives three plates counting up from the first serial: 100AA, 101AA and 102AA.
    ReceivePlates(QStringLiteral("PAN"), QStringLiteral("100AA"), 3);
    // Drops whatever the preparation asked or showed, so AskedTexts starts empty for the test.
    m_prompts->Clear();
}

void RegEntryDlgTest::TearDown()
{
    // The window goes first, while its modules still exist; deleting a null pointer is harmless
    // when none was opened. The fixture's cursor likewise goes before the module whose table it
    // was made from.
    delete m_dialog.data();
    RegEntryHooks() = TRegEntryHooks();
    m_current.reset();
    // Discards a key that was left but never taken by a window, so it cannot reach a window of the
    // next test.
    TakeEntryRow();
    m_module.reset();
    m_mass.reset();
    // The modules go before the string libraries their forms read (the context frees both).
    FreeContext();
    TransmitTest::TearDown();
}

db::DataSet& RegEntryDlgTest::Regt() const
{
    // A window whose table has been closed counts as no window, so after a close the helpers read
    // the fixture's cursor. The const_cast below is needed because Current() may have to create
    // that cursor.
    if (m_dialog && m_dialog->RegtTable().Active())
        return m_dialog->RegtTable();
    return const_cast<RegEntryDlgTest*>(this)->Current().Table();
}

TRegtRow& RegEntryDlgTest::Current()
{
    // Created on first use with an empty control number, so it stands for no particular
    // registration until AddRegistration moves it.
    if (!m_current)
        m_current = std::make_unique<TRegtRow>(dmPELLOXRegt->MARegt(), 1, QString());
    return *m_current;
}

void RegEntryDlgTest::LeaveCurrentRow(bool edit)
{
    SetEntryRow(TEntryRowKey{1, Current().Control(), edit});
}

TBlobAddress* RegEntryDlgTest::Addresses() const
{
    if (m_dialog && m_dialog->RegtTable().Active())
        return m_dialog->Addresses();
    return const_cast<RegEntryDlgTest*>(this)->Current().Addresses();
}

void RegEntryDlgTest::StoreModuleAddresses()
{
    db::DataSet& regt = Current().Table();
    // No field is changed here; the row enters edit state only so that Post runs and writes the
    // address set with it.
    regt.Edit();
    regt.Post();
}

QString RegEntryDlgTest::Value(const char* column) const
{
    return Regt().FieldByName(QString::fromLatin1(column))->AsString();
}

void RegEntryDlgTest::AddRegistration(const QString& control, const Values& values)
{
    NewRegistration(control, values);
    // The fixture's cursor, where the next window takes its row.
    Current().Table().Refresh();
    ASSERT_TRUE(Current().MoveTo(1, control));
    LeaveCurrentRow();
}

QString RegEntryDlgTest::ReservePlate(const QString& serial)
{
    // This lookup positions the inventory on the plate, and the reservation below works on that
    // position, as it is given no serial. EXPECT is used because ASSERT cannot stand in a function
    // that returns a value.
    EXPECT_TRUE(m_inv->LocateRegtItem(serial)) << qPrintable(serial);
    QString reserved;
    // For the fixture's current row (AddRegistration's), whatever window is still open.
    InvReserveRegtItem(Current().Table(), reserved);
    return reserved;
}

QString RegEntryDlgTest::Item(const QString& serial) const
{
    // COALESCE lets an item with no control number still give a text, with nothing after the
    // slash. An unknown serial gives an empty string.
    const QStringList rows =
        Rows(QStringLiteral("SELECT IvStat, COALESCE(IvControlID, '') FROM MAIDET WHERE IvSerial = '%1'").arg(serial));
    return rows.value(0);
}

void RegEntryDlgTest::SetCompanyType(const QString& type)
{
    // Changes the stored row only; the open company table is not refreshed here.
    Data()->Execute(QStringLiteral("UPDATE MACOMPNY SET Type = ? WHERE CompanyId = 1"), {type});
}

TfrmRegEntryDlg& RegEntryDlgTest::Open()
{
    return OpenAs<TfrmRegEntryDlg>();
}

bool RegEntryDlgTest::Enabled(const char* name) const
{
    QWidget* widget = Control(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget && widget->isEnabled();
}

QStringList RegEntryDlgTest::CodesOf(const QComboBox* box)
{
    QStringList codes;
    // A null box gives an empty list, which is also what Codes returns when the name belongs to no
    // combo box.
    for (int i = 0; box && i < box->count(); ++i) {
        // Takes the part after the last bar: "Sedan|4D" gives "4D" and the empty item "|" gives
        // nothing and is skipped. An item without a bar counts whole.
        const QString code = box->itemText(i).section(QLatin1Char('|'), -1);
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

QStringList RegEntryDlgTest::Codes(const char* combo) const
{
    return CodesOf(qobject_cast<QComboBox*>(Control(combo)));
}

QString RegEntryDlgTest::StoredColumn(const QString& control, const char* column) const
{
    // A null column and a missing row both come back as an empty string, so this alone does not
    // prove that the row exists.
    return Rows(QStringLiteral("SELECT COALESCE(%1, '') FROM MAREGT WHERE Control = '%2'")
                    .arg(QString::fromLatin1(column), control))
        .value(0);
}

void RegEntryDlgTest::CloseDialog()
{
    if (m_dialog)
        m_dialog->close();
}

TfrmRegEntryDlg& RegEntryDlgTest::Show()
{
    TfrmRegEntryDlg& dlg = Open();
    ShowOpened();
    return dlg;
}

void RegEntryDlgTest::ShowOpened()
{
    m_dialog->show();
    m_dialog->activateWindow();
    // Qt reports a focus widget only in the active window, so the focus checks would fail without
    // this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_dialog.data()));
}

void RegEntryDlgTest::Settle()
{
    // A handler run in one pass may queue more work, which a later pass picks up. The number of
    // passes is fixed, so work started by a longer timer may still be pending afterwards.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void RegEntryDlgTest::Cancel()
{
    // Calls the handler directly, so this works even when the button could not be clicked.
    m_dialog->btnCancelClick();
    Settle();
}

QWidget* RegEntryDlgTest::Control(const char* name) const
{
    return m_dialog->Form().Widget(QString::fromLatin1(name));
}

QString RegEntryDlgTest::Focused()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

QString RegEntryDlgTest::CurrentPage() const
{
    return m_dialog->pgcRegiEnt->currentWidget()->objectName();
}

std::string RegEntryDlgTest::AskedTexts() const
{
    return m_prompts->Texts().join(u'|').toStdString();
}

void RegEntryDlgTest::EnterControl(const char* name, Qt::FocusReason reason)
{
    QWidget* control = Control(name);
    ASSERT_NE(control, nullptr) << name;
    // A control on a hidden page cannot take the focus, so its page is brought forward first.
    // Settling in between lets the page change finish its own focus moves before setFocus. The
    // last check catches a disabled control or a handler that sent the focus elsewhere.
    const QString page = m_dialog->Form().Definition().PageOfControl(QString::fromLatin1(name));
    m_dialog->pgcRegiEnt->setCurrentWidget(m_dialog->Form().Page(page));
    Settle();
    control->setFocus(reason);
    Settle();
    ASSERT_EQ(Focused(), QString::fromLatin1(name));
}

void RegEntryDlgTest::Choose(const char* name, const char* code)
{
    auto* combo = qobject_cast<TMapComboBox*>(Control(name));
    ASSERT_NE(combo, nullptr) << name;
    // The empty item has no code to look up, so it is found by its whole text, a lone bar. A
    // missing item gives -1 and fails the next check.
    const int index = *code ? CodeItemIndex(*combo, QString::fromLatin1(code)) : combo->findText(QStringLiteral("|"));
    ASSERT_GE(index, 0) << name << " " << code;
    // Settle is passed along so that the pick can let queued events run.
    PickComboItem(*combo, index, Settle);
}

void RegEntryDlgTest::TypeAndLeave(const char* name, const QString& typed, std::initializer_list<int> answers)
{
    EnterControl(name, Qt::TabFocusReason);
    auto* edit = qobject_cast<QLineEdit*>(Control(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->selectAll();
    // Deleting the selected text first means that an empty typed string really leaves the field
    // empty.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);
    // Cleared only after the typing, so the recorded prompts are those raised by leaving the
    // field. The answers are queued after the clearing and before the Tab, in the order the
    // questions will come.
    m_prompts->Clear();
    for (int answer : answers)
        m_prompts->QueueAnswer(answer);
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
}
