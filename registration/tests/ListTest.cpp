/*
 * Runs a real registration list window over company 1 and works it with mouse clicks and keys,
 * while two fakes record the entry windows and wizards it asks for. SetUp installs the fakes
 * before any window exists. A test normally stores rows with AddRow or PostThroughModule and then
 * calls OpenList; the grid and menu helpers go through m_list, so they need that call first.
 * ListedControls and RowOf read what the list shows, Stored reads what the database holds, and a
 * test can compare the two.
 */
#include "ListTest.h"
#include "FakeServices.h"

#include "RegistrationWiring.h"
#include "TRegtListModel.h"
#include "TRegtRow.h"

#include "crypto/TEncTable.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "reference/ReferenceData.h"
#include "session/SessionState.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>

QWidget* RecordingChildForms::ShowChildForm(const QString& formClass)
{
    // Both lists grow by one in each call, so the same index in shown and rows describes the same
    // opening. The mark and key are taken here, where a real entry window would take them.
    shown.append({formClass, TakeEntryMark()});
    rows.append(TakeEntryRow());
    return nullptr;
}

QWidget* RecordingChildForms::FindChildForm(const QString& formClass) const
{
    // One widget stands for every class named in open. It reads openRow through a reference, so a
    // test may change that row even after the lookup. The const_cast is needed because this const
    // method must hand out a mutable widget.
    return open.contains(formClass) ? static_cast<QWidget*>(const_cast<TOpenForm*>(&m_openForm)) : nullptr;
}

std::optional<TEntryRowKey> RecordingFamilies::Accept()
{
    // With accept false the wizard behaves as cancelled: no row is posted and the caller gets no
    // key.
    if (!accept)
        return std::nullopt;
    const QString control = QStringLiteral("N0000001");
    // The row is posted through a cursor of its own. The control number is fixed, so a second
    // accepted wizard in one test would append the same key again.
    TRegtRow row(dmPELLOXRegt->MARegt(), 1, control);
    db::DataSet& regt = row.Table();
    regt.Append();
    regt.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
    regt.FieldByName(QStringLiteral("Control"))->SetAsString(control);
    regt.FieldByName(QStringLiteral("Status"))->SetAsString(QStringLiteral("A"));
    regt.Post();
    return TEntryRowKey{1, control, true};
}

std::optional<TEntryRowKey> RecordingFamilies::ShowRenWizard(int mode, const TRenewalPresets* given)
{
    renModes << mode;
    // A null pointer is recorded as default presets, which keeps presets and renModes the same
    // length, index for index.
    presets << (given ? *given : TRenewalPresets{});
    return Accept();
}

std::optional<TEntryRowKey> RecordingFamilies::ShowRegthWizard()
{
    return Accept();
}

std::optional<TEntryRowKey> RecordingFamilies::ShowSagWizard(QString&)
{
    return Accept();
}

void ListTest::SetUp()
{
    // The base fixture comes first because m_app and Context() are used right after it. Company 1
    // is made current before the registration modules are created, since they are linked to the
    // company module.
    TransmitTest::SetUp();
    EnsureReferenceTables(m_app->TblsFolder());
    m_mass = &Context().CreateCompanyModule();
    ASSERT_TRUE(dmMASS->OpenCompanyMainTable());
    ASSERT_TRUE(dmMASS->CompanyMainTbl()->Locate(QStringLiteral("CompanyId"), {1}));
    CreateRegistrationModules(Context());
    m_module = dmPELLOXRegt.get();
    LoggedOn() = true;
    Global->SetUserId(QStringLiteral("DEMO"));
    InstallChildForms(&m_forms);
    InstallRegistrationFamilies(&m_families);
}

void ListTest::TearDown()
{
    // The window closes while the modules and the child form fake are still there for its close
    // handling. The modules are then released in the reverse order of their creation. A test that
    // never called OpenList has no window to close.
    if (m_list) {
        m_list->close();
        m_list.reset();
    }
    InstallChildForms(nullptr);
    m_module.reset();
    m_mass.reset();
    TransmitTest::TearDown();
}

void ListTest::AddRow(const QString& control, const Values& values)
{
    // Splits the values in two: ordinary columns go through NewRegistration, while booleans and
    // StatDate wait for a direct UPDATE once the row exists. With PlateNo "100AA" and Validated
    // true, the row is created with the plate and Validated is then set to 1.
    Values plain;
    Values stored;
    for (const auto& [column, value] : values) {
        const bool flag = value.typeId() == QMetaType::Bool;
        (flag || column == QLatin1String("StatDate") ? stored : plain).append({column, value});
    }
    NewRegistration(control, plain);
    for (const auto& [column, value] : stored) {
        // Flags become 1 or 0 and dates ISO text such as 2024-05-15. The column name is put into
        // the statement text because a parameter can only stand for a value.
        const QVariant v = value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? 1 : 0)
                                                             : QVariant(value.toDate().toString(Qt::ISODate));
        Data()->Execute(QStringLiteral("UPDATE MAREGT SET %1 = ? WHERE CompanyId = 1 AND Control = ?").arg(column),
                        {v, control});
    }
}

TfrmRegistrationsSel& ListTest::OpenList()
{
    // A second call builds the new window before the assignment destroys the former one, so both
    // exist for a moment.
    m_list = std::make_unique<TfrmRegistrationsSel>();
    // Room for every column and a screenful of rows.
    m_list->resize(1200, 700);
    m_list->show();
    return *m_list;
}

void ListTest::DoubleClickCurrentRow()
{
    QTableView* grid = m_list->dbgRegSel;
    // An empty list has no current index, which gives an invalid rectangle and fails the assertion
    // instead of clicking at a meaningless place.
    const QRect cell = grid->visualRect(grid->currentIndex());
    ASSERT_TRUE(cell.isValid());
    // The first press of the pair picks the cell the second one double-clicks.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

void ListTest::PressSpace()
{
    QTest::keyClick(m_list->dbgRegSel, Qt::Key_Space);
}

void ListTest::ClickTitle(int column)
{
    QHeaderView* header = m_list->dbgRegSel->horizontalHeader();
    // Aims at the middle of the title, clear of the edges where a press would resize the column: a
    // section at 120 that is 80 wide is clicked at 160. The viewport position allows for
    // horizontal scrolling.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void ListTest::PopUp()
{
    // popup() returns at once, where exec() would block the test until the menu closed.
    m_list->PopupMenu1->popup(m_list->dbgRegSel->mapToGlobal(QPoint(10, 10)));
}

void ListTest::ClosePopUp()
{
    m_list->PopupMenu1->hide();
}

void ListTest::PostThroughModule(const QString& control, const QString& lastName, const QString& firstName,
                                 const QString& plate)
{
    // A row of its own with the row rules, as a window posts one.
    TRegtRow row(dmPELLOXRegt->MARegt(), 1, control);
    db::DataSet& regt = row.Table();
    regt.Append();
    regt.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
    regt.FieldByName(QStringLiteral("Control"))->SetAsString(control);
    regt.FieldByName(QStringLiteral("TransType"))->SetAsString(QStringLiteral("NA"));
    regt.FieldByName(QStringLiteral("Owner1Type"))->SetAsString(QStringLiteral("I"));
    regt.FieldByName(QStringLiteral("Owner1LastName"))->SetAsString(lastName);
    regt.FieldByName(QStringLiteral("Owner1FirstName"))->SetAsString(firstName);
    regt.FieldByName(QStringLiteral("PlateNo"))->SetAsString(plate);
    // The fields must be set before this call, because posting derives FullName and the texts from
    // them.
    regt.Post();
}

QStringList ListTest::ListedControls() const
{
    QStringList controls;
    const TRegtListModel& model = *m_list->Model();
    for (int row = 0; row < model.rowCount(); ++row)
        controls << model.Text(row, QStringLiteral("Control"));
    return controls;
}

int ListTest::RowOf(const QString& control) const
{
    return int(ListedControls().indexOf(control));
}

void ListTest::GoTo(const QString& control)
{
    const int row = RowOf(control);
    ASSERT_GE(row, 0) << control.toStdString();
    m_list->SetCurrentRow(row);
    // Reads the row back, so that a refused or redirected move fails here and not in a later check
    // on the wrong registration.
    ASSERT_EQ(m_list->CurrentRow(), row);
}

QString ListTest::Stored(const QString& control, const QString& column) const
{
    // The alias lets one field name serve whichever column is asked for.
    db::Query q(Data(), QStringLiteral("SELECT %1 AS Value FROM MAREGT WHERE CompanyId = 1 AND Control = ?").arg(column));
    q.SetParam(0, control);
    q.Open();
    return q.Eof() ? QString() : q.FieldByName(QStringLiteral("Value"))->AsString();
}

void ListTest::SetCompanyType(const QString& type)
{
    Data()->Execute(QStringLiteral("UPDATE MACOMPNY SET Type = ? WHERE CompanyId = 1"), {type});
    // The UPDATE bypasses the open company table, so it is refreshed to see the new type and then
    // placed on company 1 again.
    dmMASS->CompanyMainTbl()->Refresh();
    ASSERT_TRUE(dmMASS->CompanyMainTbl()->Locate(QStringLiteral("CompanyId"), {1}));
}
