/*
 * Builds a data folder, its tables and the modules on top of them before each test, then runs the
 * dialog in its own modal loop while a queued step plays the user. SetUp works from the bottom up,
 * since the later parts need the earlier ones, and TearDown releases the modules first. Tests seed
 * rows with the helpers, run the wizard, and read the outcome back through newly opened tables or
 * queries, so they see what was stored and not what an open module holds.
 */
#pragma once
// The registration wizard's ground: a fresh data root with two companies (1 "FIRST
// MOTORS" of type D with location 3, 2 "SECOND AUTO" of type I with location 4), the
// registration tables, the Lookup reference table, the company and registration data
// modules (company 1 active, the registration table open as the list keeps it); the
// wizard shown modally and played by a step. Today is 15 May 2024.

#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "TestTables.h"

#include "TdmPELLOXRegt.h"
#include "TfrmRegWizard.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "records/TBlobAddress.h"
#include "reference/ReferenceData.h"
#include "schema/SchemaLayouts.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

using Values = QList<std::pair<QString, QVariant>>;

// Picks the setter by the variant's type; whatever is not a date, boolean or integer goes in as
// text. The caller puts the row into insert or edit state first and posts it afterwards, as
// AddTemplate does.
inline void SetValues(db::DataSet& table, const Values& values)
{
    for (const auto& [name, value] : values) {
        db::Field* field = table.FieldByName(name);
        if (value.typeId() == QMetaType::QDate)
            field->SetAsDate(value.toDate());
        else if (value.typeId() == QMetaType::Bool)
            field->SetAsBoolean(value.toBool());
        else if (value.typeId() == QMetaType::Int)
            field->SetAsInteger(value.toInt());
        else
            field->SetAsString(value.toString());
    }
}

class RegWizardTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // Fixed before the modules are built, so code that asks Clock during their creation gets
        // the same moment. TearDown resets it, or the date would leak into the next test.
        Clock::SetFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 30)));
        m_app = &Context().CreateEnvironment(ProgramFolder());
        m_global = &Context().CreateSettings();
        m_enc = std::make_unique<ScopedInitEnc>(Context());

        TdmMASS::EnsureCompanyTable(DataFolder());
        TdmMASS::EnsureLocationTable(DataFolder());
        CreateLayoutTables(*Db(), {"MAREGT", "MAREGTLST", "MAREGMSG", "MARECOVR", "MAREGTPT", "MAREGCRT",
                                   "MAIMPEXP", "MAREGTIMPORT", "MARLST"});
        // UseAutoControl and ControlNo are not given here; SetAutoNumbering fills them for the
        // tests that need a counter.
        ExecSql(Db(), QStringLiteral("INSERT INTO MACOMPNY (CompanyId, Name1, DMVCode, Type) VALUES "
                                     "(1, 'FIRST MOTORS', 'D1001', 'D'), (2, 'SECOND AUTO', 'D2002', 'I')"));
        ExecSql(Db(), QStringLiteral("INSERT INTO MALOCATN (LocationID, CompanyID, Name, DefaultLoc) VALUES "
                                     "(3, 1, 'MAIN', 1), (4, 2, 'MAIN', 1)"));

        // The reference table lives in a folder of its own, apart from the data folder, and is
        // filled before the reference module is created.
        const auto tbls = db::Database::ForFolder(m_app->TblsFolder());
        CreateReferenceTable(*tbls, *FindTableLayout(QStringLiteral("Lookup")),
                             ShippedReferenceRows(QStringLiteral("Lookup")));
        m_tbls = &Context().CreateReferenceModule();

        m_mass = &Context().CreateCompanyModule();
        // Takes dmMASS, so the company module has to be installed first.
        m_regt = &Context().Install(std::make_unique<TdmPELLOXRegt>(dmMASS));
        ASSERT_TRUE(dmMASS->OpenCompanyMainTable());
        SelectCompany(1);
    }

    void TearDown() override
    {
        // Goes before the company module it was built on.
        m_regt.reset();
        m_mass.reset();
        m_tbls.reset();
        m_global.reset();
        m_app.reset();
        FreeContext();
        m_enc.reset();
        Clock::Reset();
        DataRootTest::TearDown();
    }

    QString DataFolder() const { return m_app->DataFolder(); }
    // Looks the database up by folder on each call, so it works only while m_app is held.
    std::shared_ptr<db::Database> Db() const { return db::Database::ForFolder(DataFolder()); }

    // Moves the company table's cursor and the active id together, so the two agree. The ASSERT
    // leaves only this helper: for an unknown id the active company stays as it was and the caller
    // runs on.
    void SelectCompany(int id)
    {
        ASSERT_TRUE(dmMASS->CompanyMainTbl()->Locate("CompanyId", {id}));
        ActiveCompanyId() = id;
    }

    void SetAutoNumbering(int company, const QString& controlNo)
    {
        ExecSql(Db(), QStringLiteral("UPDATE MACOMPNY SET UseAutoControl = 1, ControlNo = ? WHERE CompanyId = ?"),
                {controlNo, company});
    }

    QString Counter(int company) const
    {
        const QStringList rows =
            QueryRows(Db(), QStringLiteral("SELECT ControlNo FROM MACOMPNY WHERE CompanyId = %1").arg(company));
        // An unknown company gives an empty string here, where plain indexing would run past the
        // list.
        return rows.value(0);
    }

    void AddTemplate(int company, const QString& name, bool isDefault, const Values& values = {})
    {
        TEncTable t(Db(), "MAREGTPT");
        t.Open();
        t.Append();
        t.FieldByName("CompanyId")->SetAsInteger(company);
        t.FieldByName("Name")->SetAsString(name);
        t.FieldByName("DefaultTemplate")->SetAsBoolean(isDefault);
        // Applied after the fixed columns, so a value that names one of them replaces it.
        SetValues(t, values);
        t.Post();
    }

    void AddRegistration(int company, const QString& control)
    {
        TEncTable t(Db(), "MAREGT");
        t.Open();
        t.Append();
        t.FieldByName("CompanyId")->SetAsInteger(company);
        t.FieldByName("Control")->SetAsString(control);
        t.Post();
    }

    // Both columns must match: the same control number under the other company does not count.
    bool HasRegistration(int company, const QString& control) const
    {
        TEncTable t(Db(), "MAREGT");
        t.Open();
        return t.Locate("CompanyId;Control", {company, control});
    }

    // A column of a stored MAREGT row, read through a table of its own.
    QString Stored(int company, const QString& control, const QString& column) const
    {
        TEncTable t(Db(), "MAREGT");
        t.Open();
        if (!t.Locate("CompanyId;Control", {company, control}))
            return QStringLiteral("<no row>");
        return t.FieldByName(column)->AsString();
    }

    // False for a filled column and also for a row that is not there, so a false result alone does
    // not prove that the row exists.
    bool StoredIsNull(int company, const QString& control, const QString& column) const
    {
        TEncTable t(Db(), "MAREGT");
        t.Open();
        return t.Locate("CompanyId;Control", {company, control}) && t.FieldByName(column)->IsNull();
    }

    // Shows the wizard modally and plays the clerk with the step; the dialog's result.
    int RunWizard(const std::function<void(TfrmRegWizard&)>& step)
    {
        TfrmRegWizard wizard(m_lastTemplateName);
        // Set up before exec, because exec does not return until the dialog closes. The step can
        // be captured by reference for the same reason.
        ModalDriver driver(QStringLiteral("frmRegWizard"));
        driver.Then([&step](QDialog& dialog) { step(static_cast<TfrmRegWizard&>(dialog)); });
        const int result = wizard.exec();
        // Catches a dialog that closed before the step had its turn.
        EXPECT_TRUE(driver.AllStepsRun());
        return result;
    }

    // Types the control number and presses OK.
    int AcceptWith(const QString& control)
    {
        return RunWizard([&control](TfrmRegWizard& w) {
            w.edtControl->setText(control);
            w.cmdOK->click();
        });
    }

    // Made by the test's application context.
    ContextHeld<TKELBApplication> m_app;
    ContextHeld<TGlobal> m_global;
    // Held by the fixture itself, unlike the modules around it, which the context makes.
    std::unique_ptr<ScopedInitEnc> m_enc;
    ContextHeld<TdmPELLOXTbls> m_tbls;
    ContextHeld<TdmMASS> m_mass;
    ContextHeld<TdmPELLOXRegt> m_regt;
    // Passed to each wizard the test runs; a test can set it beforehand.
    QString m_lastTemplateName;
};

