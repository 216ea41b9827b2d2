// The location list, the default location of the station and the garage towns.

#include "CompanyTest.h"
#include "TGarageTowns.h"
#include "TestTables.h"
#include "TfrmGarageMaint.h"
#include "TfrmLocation.h"
#include "TfrmSysMaint.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TKELBIniFile.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

using CompanyListsTest = CompanyTest;

// Reads through the grid's model, so it serves the QTableWidget of the location form as well as
// the QTableView of the garage form. The rows come in the order the model presents them, which
// lets a test check sorting and filtering; a model without rows gives an empty list.
QStringList Column(const QAbstractItemView& grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        texts << grid.model()->index(row, column).data().toString();
    return texts;
}

// Deletes, adds and renames locations through the grid, checking the prompt as well as what is
// left after each step. MAIN is the default location made by AddCompany; SERVICE is added with
// DefaultLoc 0, so it is the one that may go.
TEST_F(CompanyListsTest, TheDefaultLocationStaysOtherLocationsGoAfterTheQuestion)
{
    AddCompany(1, QStringLiteral("FIRST"), QStringLiteral("KELB0001"));
    ExecSql(Data(), QStringLiteral("INSERT INTO MALOCATN (LocationID, CompanyID, Name, Version, DefaultLoc) "
                                   "VALUES (2, 1, 'SERVICE', '1.00', 0)"));
    ASSERT_TRUE(dmMASS->OpenCompanyTable());
    TfrmLocation form(*dmMASS, 1);
    form.show();
    QApplication::processEvents();
    auto* grid = Find<QTableWidget>(form, "grdLocation");
    ASSERT_EQ(Column(*grid, 0), (QStringList{QStringLiteral("MAIN"), QStringLiteral("SERVICE")}));

    // Row 0 is MAIN. No answer is queued for this click, because the refusal is expected in place
    // of the question.
    grid->setCurrentCell(0, 0);
    Click(form, "btnDelete");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Unable to delete default location."));
    grid->setCurrentCell(1, 0);
    // The answer has to be queued before the click: the question comes up inside the click
    // handler, and the test gets control back only after it was answered.
    m_prompts->QueueAnswer(mrYes);
    Click(form, "btnDelete");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("About to delete selected record. OK to continue?"));
    EXPECT_EQ(Column(*grid, 0), QStringList{QStringLiteral("MAIN")});

    // Enter on the last row adds one; a name of the company's twice is refused.
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Return);
    // The cell editor is created by the grid and has no name to look up, so it is reached through
    // the keyboard focus. Without a focused widget the test stops here and does not type into a
    // null pointer.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("lot b"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), QStringLiteral("LOT B")) << "upper case as typed";
    // Tab leaves the cell, which commits the typed name; the event loop then runs once so that
    // pending work of the form is done before the table is queried.
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    // The two checks differ in order on purpose. By LocationID the new row follows MAIN, while the
    // grid sorts by name and puts LOT B first.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM MALOCATN WHERE CompanyID = 1 ORDER BY LocationID")),
              (QStringList{QStringLiteral("MAIN"), QStringLiteral("LOT B")}));
    ASSERT_EQ(Column(*grid, 0), (QStringList{QStringLiteral("LOT B"), QStringLiteral("MAIN")})) << "in name order";
    // After the sort, row 0 is LOT B, so this renames it to the name MAIN already has. Setting the
    // item's text changes the cell without an editor. The query after the prompt shows that the
    // refused name did not reach the table.
    grid->item(0, 0)->setText(QStringLiteral("MAIN"));
    QApplication::processEvents();
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Location already exists."));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM MALOCATN WHERE CompanyID = 1 ORDER BY LocationID")),
              (QStringList{QStringLiteral("MAIN"), QStringLiteral("LOT B")}));
    dmMASS->CompanyTbl()->Close();
}

// The choice is kept in the ini file under DefaultLoc followed by the company id, here DefaultLoc1
// for the active company 1. Until that key exists the dialog shows the company's own default
// location.
TEST_F(CompanyListsTest, TheStationsDefaultLocationIsTheCompanysUntilOneIsChosen)
{
    AddCompany(1, QStringLiteral("FIRST"), QStringLiteral("KELB0001"));
    ExecSql(Data(), QStringLiteral("INSERT INTO MALOCATN (LocationID, CompanyID, Name, Version, DefaultLoc) "
                                   "VALUES (2, 1, 'SERVICE', '1.00', 0)"));
    ActiveCompanyId() = 1;
    ASSERT_TRUE(dmMASS->OpenCompanyMainTable());
    // Removes the stored choice, so that the first run below has to fall back on the company's
    // default.
    ConfigIniFile()->DeleteKey(QStringLiteral("APPLICATION"), QStringLiteral("DefaultLoc1"));
    // Opens the dialog, chooses the location at index (none: -1) and leaves with the button;
    // the stored setting afterwards.
    auto run = [](int index, const char* button, const QString& shown) {
        // Each run builds a new dialog, so the location it shows comes from the stored setting and
        // not from the state of the run before.
        TfrmSysMaint form(*dmMASS);
        form.show();
        QApplication::processEvents();
        auto* combo = Find<QComboBox>(form, "dblcbDefaultLoc");
        EXPECT_EQ(combo->currentText(), shown);
        if (index >= 0) {
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
            // the signal is sent by hand to reach whatever the form has connected to it.
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        }
        Click(form, button);
        // The fallback 0 is no location id used here, so a result of 0 would mean that nothing was
        // stored.
        return ConfigIniFile()->ReadValue(QStringLiteral("DefaultLoc1"), vkInteger, 0).toInt();
    };
    // The four runs build on each other. OK without a choice stores 1 (MAIN); Cancel after picking
    // index 1 leaves 1; OK after the same pick stores 2 (SERVICE); the last run therefore opens on
    // SERVICE, and Cancel keeps 2.
    EXPECT_EQ(run(-1, "cmdOK", QStringLiteral("MAIN")), 1) << "OK without a choice keeps what was shown";
    EXPECT_EQ(run(1, "cmdCancel", QStringLiteral("MAIN")), 1);
    EXPECT_EQ(run(1, "cmdOK", QStringLiteral("MAIN")), 2);
    EXPECT_EQ(run(-1, "cmdCancel", QStringLiteral("SERVICE")), 2);
    dmMASS->CompanyMainTbl()->Close();
}

// Takes the garage form through filter, add and delete. Shipped rows have to survive, and only the
// town entered here is removed again.
TEST_F(CompanyListsTest, GarageTownsAreFilteredAddedAndOnlyTheUsersDeleted)
{
    db::Table& towns = *dmPELLOXTbls->GarCountyTbl();
    towns.Open();
    towns.Close();
    TfrmGarageMaint form(*dmPELLOXTbls);
    form.show();
    QApplication::processEvents();
    auto* grid = Find<QTableView>(form, "grdGarage");
    // The tester watches the model until the end of the test and aborts on an inconsistent signal
    // or index, so the filtering, adding and deleting below are checked as well. It is declared
    // after the form and is thus destroyed before the model it watches.
    const QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_GT(grid->model()->rowCount(), 0) << "the shipped garage towns";

    // Typed in lower case, yet the rows are expected to contain WOR. TGarageTowns::Matches is case
    // sensitive, so the form has to turn the filter into capitals first.
    QTest::keyClicks(Find<QLineEdit>(form, "edtFilter"), QStringLiteral("wor"));
    const QStringList cities = Column(*grid, 0);
    const QStringList garages = Column(*grid, 1);
    // With no rows the loop below would pass without checking anything.
    ASSERT_FALSE(cities.isEmpty());
    for (int row = 0; row < cities.size(); ++row)
        EXPECT_TRUE(cities.at(row).contains(QLatin1String("WOR")) || garages.at(row).contains(QLatin1String("WOR")));

    grid->selectRow(0);
    EXPECT_EQ(Column(*grid, 4).value(0), QStringLiteral("F"));
    EXPECT_FALSE(Find<QPushButton>(form, "btnDelete")->isEnabled()) << "a shipped row stays";

    // The filter is cleared before a town is added; while the entry is open the form may not be
    // left, which the disabled Exit button shows.
    Click(form, "btnClearFilter");
    Click(form, "btnAdd");
    EXPECT_FALSE(Find<QPushButton>(form, "btnExit")->isEnabled());
    QTest::keyClicks(Find<QLineEdit>(form, "edtZip"), QStringLiteral("01a970"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtZip")->text(), QStringLiteral("01970")) << "digits only";
    // The city is set as edit text, not picked from the list, and is already in capitals. The
    // garage is typed in lower case and has to be stored as SALEM NORTH.
    Find<QComboBox>(form, "cbCity")->setEditText(QStringLiteral("SALEM"));
    QTest::keyClicks(Find<QLineEdit>(form, "edtGarage"), QStringLiteral("salem north"));
    Click(form, "btnSave");
    EXPECT_EQ(Rows(QStringLiteral("SELECT 1")), QStringList{QStringLiteral("1")});
    // GarTown belongs to the shipped tables in TBLS, so it is queried through a database opened
    // for that folder. COALESCE turns a null Source into an empty text, which is why the expected
    // row ends in a slash.
    const auto tbls = db::Database::ForFolder(KELBApplication->TblsFolder());
    const QStringList added = QueryRows(tbls, QStringLiteral("SELECT City, Garage, Code, ZipCode, COALESCE(Source, '') "
                                                              "FROM GarTown WHERE Garage = 'SALEM NORTH'"));
    ASSERT_EQ(added, QStringList{QStringLiteral("SALEM/SALEM NORTH/0/01970/")});

    // The filter has to leave exactly one row, so that selecting row 0 picks the town just added
    // and Delete cannot hit another.
    QTest::keyClicks(Find<QLineEdit>(form, "edtFilter"), QStringLiteral("SALEM NORTH"));
    ASSERT_EQ(grid->model()->rowCount(), 1);
    grid->selectRow(0);
    EXPECT_TRUE(Find<QPushButton>(form, "btnDelete")->isEnabled());
    // This question is answered with OK, unlike the one of the location list, which takes Yes.
    m_prompts->QueueAnswer(mrOk);
    Click(form, "btnDelete");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("About to delete record. OK to continue?"));
    EXPECT_TRUE(QueryRows(tbls, QStringLiteral("SELECT 1 FROM GarTown WHERE Garage = 'SALEM NORTH'")).isEmpty());
}

TEST_F(CompanyListsTest, TheGarageTownFilterLooksForTheTextInCityOrGarage)
{
    struct Case {
        const char* filter;
        const char* city;
        const char* garage;
        bool shown;
    };
    // An empty filter shows every town, and a match in either city or garage is enough. The last
    // two cases fail because the text is compared as given: "wor" differs in case, and "SALEM "
    // has a trailing blank that SALEM lacks.
    const Case cases[] = {
        {"", "SALEM", "SALEM", true},       {"WOR", "WORCESTER", "AUBURN", true}, {"WOR", "AUBURN", "NORWORTH", true},
        {"wor", "WORCESTER", "WORCESTER", false}, {"SALEM ", "SALEM", "SALEM", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TGarageTowns::Matches(QLatin1String(c.filter), QLatin1String(c.city), QLatin1String(c.garage)),
                  c.shown)
            << c.filter << " " << c.city << " " << c.garage;
}

// The same rules without the form: TGarageTowns itself has to refuse shipped rows, tidy the texts
// and keep track of whether a town is being entered.
TEST_F(CompanyListsTest, AShippedGarageTownStaysAndAUsersTownIsSavedInCapitalsAndDeleted)
{
    TGarageTowns towns(*dmPELLOXTbls->GarCountyTbl());
    towns.Open();
    const auto tbls = db::Database::ForFolder(KELBApplication->TblsFolder());
    const QList<GarageTown> shipped = towns.Rows(QStringLiteral("WOR"));
    ASSERT_FALSE(shipped.isEmpty());
    const GarageTown& first = shipped.first();
    ASSERT_TRUE(first.Shipped());
    // MayDelete only answers the question; Delete is called regardless of it and has to refuse on
    // its own, leaving the row in the table.
    EXPECT_FALSE(towns.MayDelete(first.garageId));
    EXPECT_FALSE(towns.Delete(first.garageId));
    EXPECT_EQ(QueryRows(tbls, QStringLiteral("SELECT COUNT(*) FROM GarTown WHERE GarageId = %1").arg(first.garageId)),
              QStringList{QStringLiteral("1")});

    towns.BeginNew();
    EXPECT_TRUE(towns.Editing());
    EXPECT_FALSE(towns.MayDelete(first.garageId)) << "nothing is deleted while a town is entered";
    // The arguments are zip, city and garage, in that order. Blanks at the ends are cut off and
    // letters become capitals; a new town gets code 0 and an empty source. Saving also ends the
    // editing state begun by BeginNew.
    towns.Save(QStringLiteral(" 01970 "), QStringLiteral(" salem "), QStringLiteral("salem north "));
    EXPECT_FALSE(towns.Editing());
    const QList<GarageTown> added = towns.Rows(QStringLiteral("SALEM NORTH"));
    ASSERT_EQ(added.size(), 1);
    const GarageTown& town = added.first();
    EXPECT_EQ(QStringList({town.city, town.garage, town.code, town.zipCode, town.source}).join(QLatin1Char('/')),
              QStringLiteral("SALEM/SALEM NORTH/0/01970/"));

    GarageTown edited;
    // BeginEdit copies the row into edited and makes the next Save change that row instead of
    // adding one: the query by the same GarageId finds SALEM WEST.
    ASSERT_TRUE(towns.BeginEdit(town.garageId, edited));
    EXPECT_EQ(edited.garage, QStringLiteral("SALEM NORTH"));
    towns.Save(edited.zipCode, edited.city, QStringLiteral("salem west"));
    EXPECT_EQ(QueryRows(tbls, QStringLiteral("SELECT Garage FROM GarTown WHERE GarageId = %1").arg(town.garageId)),
              QStringList{QStringLiteral("SALEM WEST")});

    EXPECT_TRUE(towns.MayDelete(town.garageId));
    EXPECT_TRUE(towns.Delete(town.garageId));
    EXPECT_TRUE(towns.Rows(QStringLiteral("SALEM WEST")).isEmpty());
    // An id that is no longer on file makes Delete and BeginEdit return false, and the failed
    // BeginEdit must not leave the object in the editing state.
    EXPECT_FALSE(towns.Delete(town.garageId)) << "gone";
    EXPECT_FALSE(towns.BeginEdit(town.garageId, edited));
    EXPECT_FALSE(towns.Editing());
    towns.Close();
}

} // namespace
