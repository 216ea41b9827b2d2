// Company Maintenance through its window: the first company of a new installation, the
// rules of saving, the refusals, New, Delete and the reused company id.

#include "ComboPick.h"
#include "CompanyReport.h"
#include "CompanyTest.h"
#include "ModalDriver.h"
#include "WindowChecks.h"
#include "TCompanyMaintenanceServices.h"
#include "TfrmCompany.h"
#include "data/TdmMASS.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TKELBIniFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Holds one company window at a time for the tests below and offers the typing that a clerk would
// do, so that the fields react as they do to real keys.
class CompanyFormTest : public CompanyTest {
protected:
    void TearDown() override
    {
        // The window goes before the base class takes down the data root, so that it does not
        // outlive the data it works on.
        m_form.reset();
        CompanyTest::TearDown();
    }

    // Replaces the window held in m_form, so a reference from an earlier call is no longer valid.
    // The new window is built before the old one is destroyed; tests that show several in turn
    // reset m_form first to keep them apart.
    TfrmCompany& Show()
    {
        m_form = std::make_unique<TfrmCompany>();
        m_form->show();
        QApplication::processEvents();
        return *m_form;
    }
    static void Type(QWidget& form, const char* name, const QString& text)
    {
        // For a combo box the keys go to its line edit, so the combo has to be editable; otherwise
        // lineEdit() is null and the focus call below fails. The old text is cleared first because
        // typing would add to it. An empty text thus simply empties the field.
        QWidget* widget = Find(form, name);
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            widget = combo->lineEdit();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->clear();
        widget->setFocus();
        QTest::keyClicks(widget, text);
    }
    // The required fields of a company, typed and chosen as the clerk does.
    static void FillCompany(QWidget& form, const QString& kelbCode, const QString& name, const QString& zip = QStringLiteral("01970"))
    {
        // Some values are given in lower case; the tests expect them in capitals in the table, as
        // in 120 HIGHLAND AVE.
        Type(form, "edtKELBCode", kelbCode);
        Type(form, "edtName1", name);
        Type(form, "edtAddress1", QStringLiteral("120 highland ave"));
        Type(form, "odsfCity", QStringLiteral("salem"));
        Type(form, "dblcbZip", zip);
        // The type is picked from the list by its code D and not typed.
        auto* type = Find<QComboBox>(form, "dblcbType");
        PickComboItem(*type, CodeItemIndex(*type, QStringLiteral("D")));
    }

    std::unique_ptr<TfrmCompany> m_form;
};

// EnsureCompanyExists opens the form as a modal dialog and returns only when it closes, so the
// steps are handed to the driver beforehand and run while the dialog is open.
TEST_F(CompanyFormTest, AnEmptyInstallationShowsTheCompanyFormUntilACompanyIsSaved)
{
    ModalDriver driver(QStringLiteral("TfrmCompany"));
    driver.Then([this](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Company Maintenance"));
        // With no company on file there is nothing to delete.
        EXPECT_FALSE(Find<QPushButton>(form, "btnDelete")->isEnabled());
        // Leaving without a company is refused.
        Click(form, "btnCancel");
        EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Please define at least one company"));
        // A failed ASSERT leaves only this lambda, not the test. The dialog has to be still open
        // after Cancel, or the typing below would go into a closed form.
        ASSERT_TRUE(form.isVisible());
        FillCompany(form, QStringLiteral("kelb0001"), QStringLiteral("north shore motors"));
        Type(form, "edtPhone", QStringLiteral("9785550100"));
        Click(form, "btnSave");
    });
    EXPECT_TRUE(EnsureCompanyExists());
    // A true result alone would not prove that the dialog came up; this confirms that the steps
    // were carried out.
    EXPECT_TRUE(driver.AllStepsRun());
    // The first company gets id 1, and the typed texts are stored in capitals. The two queries
    // after this one show what the same save adds: a default location named BILLING CLERK and a
    // default registration template.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyId, KELBCode, Name1, Address1, City, Zip, Type, Phone, Version, CompL2 "
                                  "FROM MACOMPNY")),
              QStringList{QStringLiteral("1/KELB0001/NORTH SHORE MOTORS/120 HIGHLAND AVE/SALEM/01970/D/9785550100/1.00/False")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyID, Name, DefaultLoc FROM MALOCATN")),
              QStringList{QStringLiteral("1/BILLING CLERK/True")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyId, Name, DefaultTemplate FROM MAREGTPT")),
              QStringList{QStringLiteral("1/STANDARD TEMPLATE/True")});
    EXPECT_FALSE(dmMASS->CompanyTbl()->Active()) << "closed again";

    // With a company on file nothing is shown.
    EXPECT_TRUE(EnsureCompanyExists());
}

TEST_F(CompanyFormTest, OnAShortScreenTheFieldsScrollAndTheButtonsAndTheRecordLineStayInSight)
{
    // Show() is not used here: the window is handed over before it has been shown.
    m_form = std::make_unique<TfrmCompany>();
    ExpectFitsAShortScreen(*m_form, {QStringLiteral("btnSave"), QStringLiteral("btnCancel"), QStringLiteral("StatusPanel0")},
                           "chkCompL2");
}

// The second save on the same window has to update the company row. The location and the template
// come with the first save only; repeating that step would give counts of 2.
TEST_F(CompanyFormTest, SavingTwiceKeepsOneLocationAndOneTemplate)
{
    TfrmCompany& form = Show();
    FillCompany(form, QStringLiteral("KELB0001"), QStringLiteral("FIRST"));
    ASSERT_TRUE(form.SaveCompany());
    Type(form, "edtName2", QStringLiteral("SERVICE"));
    ASSERT_TRUE(form.SaveCompany());
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name2 FROM MACOMPNY")), QStringList{QStringLiteral("SERVICE")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM MALOCATN")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM MAREGTPT")), QStringList{QStringLiteral("1")});
}

// Lets each of the three inserts fail in turn. When the last one, MAREGTPT, is refused, rows
// already written for the company and its location have to be taken back too.
TEST_F(CompanyFormTest, ASaveThatFailsInAnyOfItsWritesLeavesNothingAndMayBeRepeated)
{
    // The company row, its default location and its standard template are one save.
    const char* tables[] = {"MACOMPNY", "MALOCATN", "MAREGTPT"};
    const QStringList none{QStringLiteral("0/0/0")};
    const QString counts = QStringLiteral("SELECT (SELECT COUNT(*) FROM MACOMPNY), (SELECT COUNT(*) FROM MALOCATN), "
                                          "(SELECT COUNT(*) FROM MAREGTPT)");
    for (const char* failing : tables) {
        SCOPED_TRACE(failing);
        TfrmCompany& form = Show();
        FillCompany(form, QStringLiteral("KELB0001"), QStringLiteral("FIRST"));
        // The trigger raises an SQLite error before a row goes into the chosen table. SaveCompany
        // passes such an error on as an exception; its false is for entries refused by the rules.
        Data()->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                            .arg(QLatin1String(failing)));
        EXPECT_ANY_THROW(form.SaveCompany());
        EXPECT_EQ(Rows(counts), none);

        // With the trigger gone, the same window is saved again without retyping, so the failed
        // attempt must not have cleared the fields or marked the company as saved.
        Data()->Execute(QStringLiteral("DROP TRIGGER refuse"));
        EXPECT_TRUE(form.SaveCompany()) << "the typed company is still there to save";
        // The joins give a row only if all three tables hold one for the same company, and a
        // leftover from the failed attempt would show up as a second row.
        EXPECT_EQ(Rows(QStringLiteral("SELECT c.CompanyId, c.Name1, l.Name, t.Name FROM MACOMPNY c "
                                      "JOIN MALOCATN l ON l.CompanyID = c.CompanyId "
                                      "JOIN MAREGTPT t ON t.CompanyID = c.CompanyId")),
                  QStringList{QStringLiteral("1/FIRST/BILLING CLERK/STANDARD TEMPLATE")});
        // The window is destroyed before the tables are emptied, and the next pass starts again
        // with no company on file.
        m_form.reset();
        for (const char* table : tables)
            Data()->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
}

TEST_F(CompanyFormTest, ARefusedSaveNamesTheFieldAndWritesNothing)
{
    AddCompany(1, QStringLiteral("FIRST"), QStringLiteral("KELB0001"));
    struct Case {
        const char* name;
        const char* kelbCode;
        const char* zip;
        const char* phone;
        const char* message;
        const char* focus;
    };
    // Each case breaks one rule and names the message and the field that should get the focus. Zip
    // 0197O ends in a letter O, not a zero. KELB0001 is the code of the company already on file.
    const Case cases[] = {
        {"KELB # blank before the name", "", "01970", "", "Required field is missing.", "edtKELBCode"},
        {"the code of another company", "KELB0001", "01970", "", "Company already exists with a KELB Code of KELB0001.",
         "edtKELBCode"},
        {"letters in the zip", "KELB0002", "0197O", "", "The zip code must be 5 or 9 digits.", "dblcbZip"},
        {"letters in the phone", "KELB0002", "01970", "978555CALL", "The phone number must be 10 digits: (999) 999-9999.",
         "edtPhone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmCompany& form = Show();
        Click(form, "btnNew");
        FillCompany(form, QLatin1String(c.kelbCode), QStringLiteral("SECOND"), QLatin1String(c.zip));
        Type(form, "edtPhone", QLatin1String(c.phone));
        // In the first case the name is emptied too. Two required fields are then missing, and the
        // focus has to go to the one that comes first on the form, the KELB code.
        if (QString::fromLatin1(c.kelbCode).isEmpty())
            Find<QLineEdit>(form, "edtName1")->clear();
        // Drops earlier prompts, so that the text checked below can only come from this save.
        m_prompts->Clear();
        EXPECT_FALSE(form.SaveCompany());
        EXPECT_EQ(m_prompts->LastText(), QLatin1String(c.message));
        // Without a focused widget the name compares as empty, which fails the check instead of
        // reading through a null pointer.
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                  QLatin1String(c.focus));
        // Only the company and location put there by AddCompany may be counted; a second row would
        // mean that the refused entry was written.
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM MACOMPNY")), QStringList{QStringLiteral("1")});
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM MALOCATN")), QStringList{QStringLiteral("1")});
        m_form.reset();
    }
}

TEST_F(CompanyFormTest, ANewCompanyTakesTheFreeIdAndStartsClean)
{
    AddCompany(1, QStringLiteral("FIRST"), QStringLiteral("KELB0001"));
    AddCompany(2, QStringLiteral("SECOND"), QStringLiteral("KELB0002"));
    AddCompany(4, QStringLiteral("FOURTH"), QStringLiteral("KELB0004"));
    // What a deleted company 3 left behind.
    ConfigIniFile()->WriteValue(QStringLiteral("DefaultLoc3"), 9, vkInteger, QStringLiteral("APPLICATION"));
    ConfigIniFile()->WriteValue(QStringLiteral("AcctIntrfcType3"), QStringLiteral("ZZ"), vkText, QStringLiteral("Defaults"));
    const QString folder = KELBApplication->DataFolder() + QStringLiteral("COMPANY 3/");
    WriteFile(folder + QStringLiteral("tables.sqlite"), "the old company's accounting");

    TfrmCompany& form = Show();
    Click(form, "btnNew");
    EXPECT_TRUE(form.IsNew());
    // New on a blank new company neither leaves that state nor needs an answer; none is queued
    // here.
    Click(form, "btnNew");
    EXPECT_TRUE(form.IsNew()) << "a blank new company stays as it is";
    FillCompany(form, QStringLiteral("KELB0003"), QStringLiteral("THIRD"));
    Type(form, "edtDMVCode", QStringLiteral("123456789"));
    Click(form, "btnSave");
    // The first free id is 3, although 4 is in use. By the end of the save the old settings and
    // the folder of that id have to be gone.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyId, DMVCode FROM MACOMPNY WHERE KELBCode = 'KELB0003'")),
              QStringList{QStringLiteral("3/123456789")});
    EXPECT_FALSE(ConfigIniFile()->ValueExists(QStringLiteral("APPLICATION"), QStringLiteral("DefaultLoc3")));
    EXPECT_FALSE(ConfigIniFile()->ValueExists(QStringLiteral("Defaults"), QStringLiteral("AcctIntrfcType3")));
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(CompanyFormTest, DeleteRefusesTheActiveCompanyAndAsksForAnother)
{
    AddCompany(1, QStringLiteral("FIRST"), QStringLiteral("KELB0001"));
    AddCompany(2, QStringLiteral("SECOND"), QStringLiteral("KELB0002"));
    // Set before the window is shown. The form opens on company 1, so the first Delete meets the
    // active company and is refused without a question.
    ActiveCompanyId() = 1;
    TfrmCompany& form = Show();
    auto* selector = Find<QComboBox>(form, "dblcbCompanySel");
    ASSERT_EQ(selector->count(), 2);
    Click(form, "btnDelete");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("The active company may not be deleted."));

    Click(form, "cmdNext");
    EXPECT_EQ(Find<QLineEdit>(form, "edtKELBCode")->text(), QStringLiteral("KELB0002"));
    // The question is answered twice for company 2: No has to keep both companies, Yes deletes the
    // company together with its location.
    m_prompts->QueueAnswer(mrNo);
    Click(form, "btnDelete");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("About to delete company. OK to continue?"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM MACOMPNY")), QStringList{QStringLiteral("2")});
    m_prompts->QueueAnswer(mrYes);
    Click(form, "btnDelete");
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyId FROM MACOMPNY")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyID FROM MALOCATN")), QStringList{QStringLiteral("1")});
    // The selection list is expected to follow the deletion in the open window, without being
    // shown again.
    EXPECT_EQ(selector->count(), 1);
}

TEST_F(CompanyFormTest, AChangeIsOfferedForSavingBeforeMovingOn)
{
    AddCompany(1, QStringLiteral("FIRST"), QStringLiteral("KELB0001"));
    AddCompany(2, QStringLiteral("SECOND"), QStringLiteral("KELB0002"));
    TfrmCompany& form = Show();
    Type(form, "edtContact", QStringLiteral("pat"));
    EXPECT_TRUE(form.IsModified());
    // Cancel has to stop the move as well as the saving, so the form stays on company 1 with the
    // typed contact still unsaved.
    m_prompts->QueueAnswer(mrCancel);
    Click(form, "cmdNext");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Save changes to company record?"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtKELBCode")->text(), QStringLiteral("KELB0001")) << "Cancel stays";
    // Yes saves first and then moves on: the form shows KELB0002, and company 1 has the contact in
    // capitals.
    m_prompts->QueueAnswer(mrYes);
    Click(form, "cmdNext");
    EXPECT_EQ(Find<QLineEdit>(form, "edtKELBCode")->text(), QStringLiteral("KELB0002"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Contact FROM MACOMPNY WHERE CompanyId = 1")), QStringList{QStringLiteral("PAT")});
}

TEST_F(CompanyFormTest, PrintHandsTheShownCompanyToTheReportPrinterOnceOneIsInstalled)
{
    AddCompany(1, QStringLiteral("FIRST"), QStringLiteral("KELB0001"));
    AddCompany(2, QStringLiteral("SECOND"), QStringLiteral("KELB0002"));
    {
        // This window is shown while no printer is installed and is discarded afterwards; the
        // printing is tried on a new one, shown after the installation.
        TfrmCompany& form = Show();
        EXPECT_FALSE(Find<QPushButton>(form, "btnPrint")->isEnabled()) << "no report printer yet";
        m_form.reset();
    }
    QStringList printed;
    // The lambda keeps a reference to the local list, so the printer has to be taken out again
    // before the test ends; a later print would otherwise write to a list that is gone.
    InstallCompanyReportPrinter([&printed](const db::DataSet& company) {
        printed.append(company.FindField(QStringLiteral("KELBCode"))->AsString() + QLatin1Char(' ') +
                       company.FindField(QStringLiteral("Name1"))->AsString());
    });
    TfrmCompany& form = Show();
    // Moves to company 2, so that the printed text proves that the shown company is handed over
    // and not simply the first one.
    Click(form, "cmdNext");
    Click(form, "btnPrint");
    InstallCompanyReportPrinter(nullptr);
    EXPECT_EQ(printed, QStringList{QStringLiteral("KELB0002 SECOND")});
}

} // namespace
