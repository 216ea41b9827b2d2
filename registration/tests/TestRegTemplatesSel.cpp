// The template list (new, open with the record lock, delete, the default template kept)
// and "Save to Template" from the registration entry window (what the new template takes
// from the registration, the name check).

#include "RegEntryDlgTest.h"

#include "ModalDriver.h"
#include "RegTemplateSave.h"
#include "TfrmRegTemplatesSel.h"
#include "TfrmRegWizard.h"
#include "TfrmSaveTemplate.h"
#include "crypto/TEncTable.h"
#include "entryform/TEntryForm.h"
#include "db/Field.h"
#include "records/TBlobAddress.h"
#include "session/SessionState.h"
#include "ui/ScriptedPromptService.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QAbstractItemModelTester>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The text is compared whole with the prompt the list shows, so the carriage return between its
// two sentences counts too.
const QString LockedText =
    QStringLiteral("This template is being edited by another workstation.\rOpening in read-only mode.");
const QString EntryDialogName = QStringLiteral("frmRegTemplateEntryDlg");

} // namespace

// Each test starts from two stored templates and checks a command of the list or entry window from
// up to three sides: the rows in the table (StoredTemplates, StoredTemplate), the names in the
// grid (GridNames), and the dataset the windows work on (Templates). Another workstation is played
// by a second TEncTable on the same database.
class TemplatesSelTest : public RegEntryDlgTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first because AddTemplate writes through Data(), which comes
        // from it.
        RegEntryDlgTest::SetUp();
        // The company's default template, as the company maintenance makes it, and a
        // template of another company.
        AddTemplate(1, QStringLiteral("STANDARD TEMPLATE"), true, {{"VehFuelType", "G"}, {"VehOdometerStatus", "A"}});
        // Tests add a DEMO to company 1 as well. With this row of the same name in company 2, a
        // lookup, delete or name check that forgot the company would show up in the expected rows.
        AddTemplate(2, QStringLiteral("DEMO"), false);
    }

    // Stores one template row directly, without any window. Columns missing from values are not
    // touched.
    void AddTemplate(int company, const QString& name, bool isDefault, const Values& values = {})
    {
        // A table object of its own keeps the position and state of the shared dataset from
        // Templates() out of this.
        TEncTable t(Data(), QStringLiteral("MAREGTPT"));
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(company);
        t.FieldByName(QStringLiteral("Name"))->SetAsString(name);
        t.FieldByName(QStringLiteral("DefaultTemplate"))->SetAsBoolean(isDefault);
        for (const auto& [column, value] : values) {
            db::Field* field = t.FieldByName(column);
            // Dates are handed over as dates. QVariant would turn one into text like 1970-03-04,
            // while the tests read the column back as 03/04/1970.
            if (value.typeId() == QMetaType::QDate)
                field->SetAsDate(value.toDate());
            else
                field->SetAsString(value.toString());
        }
        t.Post();
    }

    // "company/name/default" of every stored template.
    QStringList StoredTemplates() const
    {
        // Sorted by company, then name, whatever the order in the grid: a DEMO added to company 1
        // comes out as 1/DEMO/False ahead of 1/STANDARD TEMPLATE/True.
        return Rows(QStringLiteral("SELECT CompanyId, Name, DefaultTemplate FROM MAREGTPT ORDER BY CompanyId, Name"));
    }

    // Every column of a stored template of company 1, in clear.
    std::map<QString, QString> StoredTemplate(const QString& name) const
    {
        // The map stays empty when there is no such template. Callers that compare many columns
        // check for that first, because operator[] gives an empty string for an absent column and
        // an expected empty value would then match by accident.
        std::map<QString, QString> columns;
        TEncTable t(Data(), QStringLiteral("MAREGTPT"));
        t.Open();
        // The company is part of the key, so the DEMO of company 2 is never returned in place of a
        // missing one.
        if (!t.Locate(QStringLiteral("CompanyId;Name"), {1, name}))
            return columns;
        for (int i = 0; i < t.FieldCount(); ++i)
            columns[t.FieldAt(i)->FieldName()] = t.FieldAt(i)->AsString();
        return columns;
    }

    // Reads the first column of the model from top to bottom, so the index of a name in the result
    // is also the row number to pass to SetCurrentRow.
    static QStringList GridNames(const TfrmRegTemplatesSel& list)
    {
        QStringList names;
        const QAbstractItemModel* model = list.dbgRegSel->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }

    // This is the live dataset of the data module, not a copy. It follows the current row of the
    // list, and its State tells whether the row is being inserted, edited or only browsed.
    static db::DataSet& Templates() { return *dmPELLOXRegt->RegtTemplateTbl(); }

    // Runs the command and plays the clerk at the template entry dialog it shows.
    void WithEntryDialog(const std::function<void()>& command, const std::function<void(QDialog&)>& step)
    {
        // The driver has to be in place before the command runs: the command shows a modal dialog
        // and does not come back until that dialog is closed.
        ModalDriver driver(EntryDialogName);
        driver.Then([&step](QDialog& dialog) {
            step(dialog);
            // Closing the dialog here lets command() return. Rejected is the way out by Exit, so
            // anything a step wants stored it must post itself.
            dialog.done(QDialog::Rejected);
        });
        command();
        // Without this count, a command that showed no dialog would pass unnoticed, since the
        // checks inside the step would never run.
        EXPECT_EQ(driver.Showings(), 1);
        EXPECT_TRUE(driver.AllStepsRun());
    }
};

// --- the list ----------------------------------------------------------------------------------

TEST_F(TemplatesSelTest, OnlyTheDefaultTemplateCanBeOpenedButNotDeleted)
{
    TfrmRegTemplatesSel list;
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Registration Template"));
    // The DEMO of company 2 is stored as well, but the list shows the templates of company 1 only.
    EXPECT_EQ(GridNames(list), QStringList{QStringLiteral("STANDARD TEMPLATE")});
    EXPECT_TRUE(list.btnOpen->isEnabled());
    EXPECT_TRUE(list.btnDelete->isEnabled());

    // The button is enabled even for the default template; the refusal comes on the click. A
    // single message is expected, so the clerk is not asked to confirm first.
    list.btnDelete->click();
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->Asked().first().text, QStringLiteral("The default template cannot be deleted."));
    EXPECT_EQ(m_prompts->Asked().first().kind, mtInformation);
    EXPECT_EQ(StoredTemplates(), (QStringList{"1/STANDARD TEMPLATE/True", "2/DEMO/False"}));
    EXPECT_EQ(GridNames(list), QStringList{QStringLiteral("STANDARD TEMPLATE")});
}

// Follows a new template from an empty list through the insert and the first save to the refreshed
// grid and buttons.
TEST_F(TemplatesSelTest, NewAppendsARowOfTheCompanyAndShowsTheEntryDialog)
{
    // Done before the list is built so that it opens empty. The row of company 2 stays, which
    // shows that Open and Delete are disabled for want of templates of this company, not for an
    // empty table.
    Data()->Execute(QStringLiteral("DELETE FROM MAREGTPT WHERE CompanyId = 1"));
    TfrmRegTemplatesSel list;
    // Watches the model while the row is added and stops the test run at once if the model reports
    // its changes inconsistently.
    QAbstractItemModelTester tester(list.dbgRegSel->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(GridNames(list), QStringList());
    EXPECT_FALSE(list.btnOpen->isEnabled());
    EXPECT_FALSE(list.btnDelete->isEnabled());

    WithEntryDialog([&list] { list.btnNew->click(); },
                    [](QDialog&) {
                        db::DataSet& row = Templates();
                        EXPECT_EQ(row.State(), db::DataSetState::Insert);
                        EXPECT_EQ(row.FieldByName(QStringLiteral("CompanyId"))->AsInteger(), 1);
                        // The null check makes sure the flag is really set to False on the new row
                        // and not just left blank.
                        EXPECT_FALSE(row.FieldByName(QStringLiteral("DefaultTemplate"))->IsNull());
                        EXPECT_FALSE(row.FieldByName(QStringLiteral("DefaultTemplate"))->AsBoolean());
                        // The dialog's Save: posted and back in edit state.
                        row.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("TRUCKS"));
                        row.Post();
                        // The dialog is therefore left with the row in edit state. The name was
                        // posted before, so it must still be in the grid and in the table
                        // afterwards.
                        row.Edit();
                    });
    EXPECT_EQ(GridNames(list), QStringList{QStringLiteral("TRUCKS")});
    EXPECT_TRUE(list.btnOpen->isEnabled());
    EXPECT_TRUE(list.btnDelete->isEnabled());
    EXPECT_EQ(StoredTemplates(), (QStringList{"1/TRUCKS/False", "2/DEMO/False"}));
}

// A new template left by Exit before it had a name is not stored by the next New.
TEST_F(TemplatesSelTest, ANewTemplateLeftWithoutANameIsNotStored)
{
    TfrmRegTemplatesSel list;
    // The first round leaves a row without a name behind, and the second New has to get rid of it
    // before inserting its own. The row of the second round is still pending when reject() closes
    // the list.
    for (int i = 0; i < 2; ++i)
        WithEntryDialog([&list] { list.btnNew->click(); }, [](QDialog&) {});
    list.reject();
    EXPECT_EQ(StoredTemplates(), (QStringList{"1/STANDARD TEMPLATE/True", "2/DEMO/False"}));
}

// Another station editing the template keeps it from being deleted.
TEST_F(TemplatesSelTest, DeleteAsksAndDeletesOnlyOnYesAndOnlyWhatNobodyEdits)
{
    AddTemplate(1, QStringLiteral("DEMO"), false);
    const QString question = QStringLiteral("About to delete registration template DEMO. OK to Continue?");
    // The order of the cases matters because they share one list and one DEMO row: "No" and the
    // locked row leave it in place, and only the last case deletes it.
    const struct {
        int answer;
        bool lockedElsewhere;
        QStringList told;
        QStringList stored;
        // This is in the order of the grid, where DEMO follows STANDARD TEMPLATE, while stored is
        // sorted by name.
        QStringList listed;
    } cases[] = {
        {mrNo, false, {question}, {"1/DEMO/False", "1/STANDARD TEMPLATE/True", "2/DEMO/False"},
         {"STANDARD TEMPLATE", "DEMO"}},
        {mrYes, true, {question, "This template is being edited or has been deleted by another user."},
         {"1/DEMO/False", "1/STANDARD TEMPLATE/True", "2/DEMO/False"}, {"STANDARD TEMPLATE", "DEMO"}},
        {mrYes, false, {question}, {"1/STANDARD TEMPLATE/True", "2/DEMO/False"}, {"STANDARD TEMPLATE"}},
    };
    TfrmRegTemplatesSel list;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told.size());
        // Drops the prompts of the round before, so that Texts() holds only those of this case.
        m_prompts->Clear();
        list.SetCurrentRow(int(GridNames(list).indexOf(QStringLiteral("DEMO"))));
        // Delete works on the current row, so this makes sure that selecting the grid row has
        // moved the dataset to DEMO. It also catches a DEMO missing from the grid, for which
        // indexOf gives -1.
        ASSERT_EQ(Templates().FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("DEMO"));
        // Lives for one round only. The edit begun in the locked case ends with it, and the last
        // case can then delete the same row.
        TEncTable otherStation(Data(), QStringLiteral("MAREGTPT"));
        otherStation.Open();
        if (c.lockedElsewhere) {
            ASSERT_TRUE(otherStation.Locate(QStringLiteral("CompanyId;Name"), {1, QStringLiteral("DEMO")}));
            otherStation.Edit();
        }
        // The answer has to be waiting before the click, because the question is asked and
        // answered within it.
        m_prompts->QueueAnswer(c.answer);
        list.btnDelete->click();
        EXPECT_EQ(m_prompts->Texts(), c.told);
        // The question comes first even when the row is locked; the refusal follows only after the
        // clerk has said yes.
        EXPECT_EQ(m_prompts->Asked().first().kind, mtConfirmation);
        EXPECT_EQ(StoredTemplates(), c.stored);
        EXPECT_EQ(GridNames(list), c.listed);
    }
}

// Opens the same template twice, once free and once locked by another station, and looks at the
// dataset state while the dialog is up: Edit means the lock was taken, Browse means read-only.
TEST_F(TemplatesSelTest, OpenTakesTheRecordLockElseShowsTheTemplateReadOnly)
{
    AddTemplate(1, QStringLiteral("DEMO"), false);
    const struct {
        bool lockedElsewhere;
        db::DataSetState state;
        QStringList told;
    } cases[] = {
        {false, db::DataSetState::Edit, {}},
        {true, db::DataSetState::Browse, {LockedText}},
    };
    TfrmRegTemplatesSel list;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lockedElsewhere);
        m_prompts->Clear();
        list.SetCurrentRow(int(GridNames(list).indexOf(QStringLiteral("DEMO"))));
        // Another station editing the template holds its lock.
        TEncTable otherStation(Data(), QStringLiteral("MAREGTPT"));
        otherStation.Open();
        if (c.lockedElsewhere) {
            ASSERT_TRUE(otherStation.Locate(QStringLiteral("CompanyId;Name"), {1, QStringLiteral("DEMO")}));
            otherStation.Edit();
        }
        // Neither case expects Inactive, so the check below fails if the step never ran.
        db::DataSetState shown = db::DataSetState::Inactive;
        QString name;
        WithEntryDialog([&list] { list.btnOpen->click(); },
                        [&](QDialog&) {
                            // State and name are taken while the dialog is open, as closing it or
                            // moving on may change them.
                            shown = Templates().State();
                            name = Templates().FieldByName(QStringLiteral("Name"))->AsString();
                        });
        EXPECT_EQ(shown, c.state);
        EXPECT_EQ(name, QStringLiteral("DEMO"));
        EXPECT_EQ(m_prompts->Texts(), c.told);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(m_prompts->Asked().first().kind, mtInformation);
        }
        // An edit still open on the shared dataset would keep the lock on DEMO, and the other
        // station needs that lock in the next round.
        Templates().CheckBrowseMode();
    }
}

// Space acts as Open and then steps down, so a clerk can go through the list with one key. Two
// templates are needed for there to be a next row.
TEST_F(TemplatesSelTest, SpaceBarOpensTheTemplateAndMovesToTheNextRow)
{
    AddTemplate(1, QStringLiteral("DEMO"), false);
    TfrmRegTemplatesSel list;
    QAbstractItemModelTester tester(list.dbgRegSel->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.SetCurrentRow(0);
    QString opened;
    WithEntryDialog([&list] { QTest::keyClick(list.dbgRegSel, Qt::Key_Space); },
                    [&opened](QDialog&) { opened = Templates().FieldByName(QStringLiteral("Name"))->AsString(); });
    // Compared with the names in the grid instead of fixed ones, so the test does not depend on
    // how the grid sorts the two templates.
    EXPECT_EQ(opened, GridNames(list).value(0));
    EXPECT_EQ(list.CurrentRow(), 1);
    // The dataset must have moved along with the grid, otherwise the next command would act on the
    // template just left.
    EXPECT_EQ(Templates().FieldByName(QStringLiteral("Name"))->AsString(), GridNames(list).value(1));
    // Moving on ended the edit of the opened template: nobody holds its lock.
    EXPECT_EQ(Templates().State(), db::DataSetState::Browse);
}

// --- Save to Template ------------------------------------------------------------------------

namespace {

// One address for the tests below; entry is the TBlobAddress constant that says whose address it
// is, such as OwnerMailing or Lien1.
struct Entry {
    int entry;
    const char* address1;
    const char* address2;
    const char* city;
    const char* state;
    const char* zip;
};

// Writes all five fields, the empty ones too, so nothing of an earlier address in that entry is
// left.
void FillAddress(TBlobAddress& addresses, const Entry& e)
{
    addresses.SetField(e.entry, TBlobAddress::Address1, QString::fromLatin1(e.address1));
    addresses.SetField(e.entry, TBlobAddress::Address2, QString::fromLatin1(e.address2));
    addresses.SetField(e.entry, TBlobAddress::City, QString::fromLatin1(e.city));
    addresses.SetField(e.entry, TBlobAddress::State, QString::fromLatin1(e.state));
    addresses.SetField(e.entry, TBlobAddress::Zip, QString::fromLatin1(e.zip));
}

} // namespace

// The registration keeps its addresses in the address set, its odometer code in OwnerZip
// and the host's overflow in its address columns; the template gets the addresses from the set, the odometer status of the code,
// the first lessee, and the stored values of the rest, cut to its widths.
TEST_F(TemplatesSelTest, SaveToTemplateTakesAddressesFromTheSetAndStoredValues)
{
    // The values are chosen so that a wrong source shows. The owner address columns hold text that
    // differs from the address set. VehOdometerStatus is empty, so the expected E can only come
    // from the code EXC. VehColors has three letters and must arrive as BW.
    AddRegistration(QStringLiteral("S1"), {{"OwnerZip", "EXC"},
                                           // The ends of long e-mail addresses ride in the
                                           // registration's address columns to the host.
                                           {"OwnerAddr1", "EXAMPLE.COM"},
                                           {"OwnerAddr2", "MAIL.NET"},
                                           {"VehOdometerStatus", ""},
                                           {"Owner1Type", "L"},
                                           {"Owner1LastName", "ACME LEASING"},
                                           {"Owner1FirstName", ""},
                                           {"Owner1DL", "S11111111"},
                                           {"Lessee1Type", "I"},
                                           {"Lessee1FirstName", "RICHARD"},
                                           {"Lessee1MiddleName", "P"},
                                           {"Lessee1LastName", "ROE"},
                                           {"Lessee1DLState", "MA"},
                                           {"Lessee1DL", "S7654321"},
                                           {"Lessee1FID", "012345678"},
                                           {"Lessee1DOBCalc", QDate(1970, 3, 4)},
                                           {"Lien1Code", "C12345"},
                                           {"Lien1Name", "FIRST BANK"},
                                           {"VehSalesPrice", "36500.25"},
                                           {"VehPurchaseDate", QDate(2024, 4, 1)},
                                           {"VehPassenger", "5"},
                                           {"VehNewUsed", "N"},
                                           {"VehFuelType", "G"},
                                           {"VehPrimColor", "B"},
                                           {"VehSecondColor", "W"},
                                           {"VehColors", "BWR"},
                                           {"DealerSale", "D"},
                                           {"DealerSaleNbr", "123456789"}});
    // Used in both cases; the residential address of the lessee is left out here and added only
    // where the case asks for it. The owner city has 30 characters and is expected back cut to its
    // first 20, "NORTH ATTLEBOROUGH F".
    const Entry common[] = {
        // A city of the set's full width: the template's city is narrower.
        {TBlobAddress::OwnerMailing, "1 MAIN ST", "SUITE 5", "NORTH ATTLEBOROUGH FALLS TOWNS", "MA", "02760"},
        {TBlobAddress::OwnerResidential, "9 ELM ST", "", "SALEM", "MA", "01970"},
        {TBlobAddress::Lien1, "100 BANK ST", "", "BOSTON", "MA", "02110"},
        {TBlobAddress::LesseeMailing, "PO BOX 7", "", "BRAINTREE", "MA", "02184"},
    };
    // The lessee address of the template is the residential one if there is one, else the mailing
    // one: 5 OAK AVE in the first case, PO BOX 7 in the second.
    const struct {
        const char* name;
        bool residential; // the lessee has a residential address
        const char* lesseeAddr1;
        const char* lesseeCity;
        const char* lesseeZip;
    } cases[] = {
        {"LEASE", true, "5 OAK AVE", "QUINCY", "02169"},
        {"LEASE MAIL", false, "PO BOX 7", "BRAINTREE", "02184"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBlobAddress& addresses = *Current().Addresses();
        // The set belongs to the current registration and is used in both rounds. Without clearing
        // it, the residential address of the first case would still be there in the second.
        addresses.ClearAll();
        for (const Entry& e : common)
            FillAddress(addresses, e);
        if (c.residential)
            FillAddress(addresses, {TBlobAddress::LesseeResidential, "5 OAK AVE", "", "QUINCY", "MA", "02169"});

        // Called directly, so neither the dialog nor its name check takes part. Each case has its
        // own name and thus its own row to read back.
        SaveRegistrationAsTemplate(QString::fromLatin1(c.name), Current().Table(), Current().Addresses());

        std::map<QString, QString> stored = StoredTemplate(QString::fromLatin1(c.name));
        ASSERT_FALSE(stored.empty());
        // Columns change their names on the way: those of Lessee1 go to the Lessee columns, so
        // Lessee1DL is expected in LesseeDL. Dates read back as month/day/year.
        const struct {
            const char* column;
            const char* value;
        } expected[] = {
            {"CompanyId", "1"},
            {"DefaultTemplate", "False"},
            {"OwnerAddr1", "1 MAIN ST"},
            {"OwnerAddr2", "SUITE 5"},
            {"OwnerCity", "NORTH ATTLEBOROUGH F"},
            {"OwnerState", "MA"},
            {"OwnerZip", "02760"},
            {"VehOdometerStatus", "E"},
            {"Lien1Code", "C12345"},
            {"Lien1Name", "FIRST BANK"},
            {"Lien1Addr1", "100 BANK ST"},
            {"Lien1City", "BOSTON"},
            {"Lien1State", "MA"},
            {"Lien1Zip", "02110"},
            {"LesseeType", "I"},
            {"LesseeFirstName", "RICHARD"},
            {"LesseeMiddleName", "P"},
            {"LesseeLastName", "ROE"},
            {"LesseeDLState", "MA"},
            {"LesseeDL", "S7654321"},
            {"LesseeFID", "012345678"},
            {"LesseeDOBCalc", "03/04/1970"},
            {"LesseeAddr1", c.lesseeAddr1},
            {"LesseeCity", c.lesseeCity},
            {"LesseeState", "MA"},
            {"LesseeZip", c.lesseeZip},
            {"Owner1Type", "L"},
            {"Owner1LastName", "ACME LEASING"},
            {"Owner1DL", "S11111111"},
            {"TransType", "NA"},
            {"VehSalesPrice", "36500.25"},
            {"VehPurchaseDate", "04/01/2024"},
            {"VehPassenger", "5"},
            {"VehWheels", ""},
            {"VehNewUsed", "N"},
            {"VehFuelType", "G"},
            {"VehPrimColor", "B"},
            {"VehSecondColor", "W"},
            {"VehColors", "BW"},
            {"DealerSale", "D"},
            {"DealerSaleNbr", "123456789"},
            {"PlateTypeKELB", "PAN"},
        };
        // The column name goes into the message, since all the comparisons share this one line.
        for (const auto& e : expected)
            EXPECT_EQ(stored[QString::fromLatin1(e.column)], QString::fromLatin1(e.value)) << e.column;
    }
    // The registration and its address set are left as they were.
    EXPECT_EQ(Value("OwnerZip"), QStringLiteral("EXC"));
    EXPECT_EQ(Regt().State(), db::DataSetState::Browse);
}

// A template applied by the wizard and saved again from the registration it made gives the
// same template.
TEST_F(TemplatesSelTest, TemplateMadeFromAWizardRegistrationIsTheTemplateAgain)
{
    // LEASE becomes the only template of company 1 and its default. The steps below never pick a
    // template, so the wizard has to apply this one by itself.
    Data()->Execute(QStringLiteral("DELETE FROM MAREGTPT WHERE CompanyId = 1"));
    AddTemplate(1, QStringLiteral("LEASE"), true,
                {{"TransType", "NA"},          {"RegtType", "R"},           {"TitleNbr", "T1234567"},
                 {"Owner1Type", "L"},          {"Owner1FirstName", "ANN"},  {"Owner1LastName", "ACME LEASING"},
                 {"Owner1DLState", "MA"},      {"Owner1DL", "S11111111"},   {"Owner1FID", "041234567"},
                 {"Owner1ID", "041234567"},    {"OwnerAddr1", "1 MAIN ST"}, {"OwnerAddr2", "SUITE 5"},
                 {"OwnerCity", "BOSTON"},      {"OwnerState", "MA"},        {"OwnerZip", "02101"},
                 {"Lien1Code", "C12345"},      {"Lien1Name", "FIRST BANK"}, {"Lien1Addr1", "100 BANK ST"},
                 {"Lien1City", "BOSTON"},      {"Lien1State", "MA"},        {"Lien1Zip", "02110"},
                 {"LesseeFirstName", "RICHARD"}, {"LesseeMiddleName", "P"}, {"LesseeLastName", "ROE"},
                 {"LesseeAddr1", "5 OAK AVE"}, {"LesseeCity", "QUINCY"},    {"LesseeState", "MA"},
                 {"LesseeZip", "02169"},       {"LesseeDLState", "MA"},     {"LesseeDL", "S7654321"},
                 {"LesseeFID", "012345678"},   {"LesseeDOBCalc", QDate(1970, 3, 4)},
                 {"InsCoCode", "12345"},       {"InsCoName", "SAFE INS"},   {"InsCoAgentName", "AGENT A"},
                 {"VehNewUsed", "N"},          {"VehSalesPrice", "36500.25"}, {"VehPurchaseDate", QDate(2024, 4, 1)},
                 {"VehType", "PA"},            {"VehMake", "FORD"},         {"VehBody", "4D"},
                 {"VehYear", "2024"},          {"VehVIN", "1M8GDM9AXKP042788"}, {"VehGarCounty", "BOSTON"},
                 {"VehGrossWeight", "4000"},   {"VehFuelType", "G"},        {"VehOdometer", "12"},
                 {"VehOdometerStatus", "E"},   {"VehModel", "F150"},        {"VehPrimColor", "B"},
                 {"VehSecondColor", "W"},      {"VehColors", "BW"},         {"VehPassenger", "5"},
                 {"VehWheels", "4"},           {"PlateType", "PAN"},        {"PlateTypeKELB", "PAN"},
                 {"DealerSale", "D"},          {"DealerSaleNbr", "123456789"}});

    QString lastTemplate;
    // Carries the key of the new registration out of the block, past the life of the wizard.
    TEntryRowKey newRow;
    {
        TfrmRegWizard wizard(lastTemplate);
        ModalDriver driver(QStringLiteral("frmRegWizard"));
        // The step is registered before exec(), which blocks until cmdOK closes the wizard.
        driver.Then([](QDialog& dialog) {
            auto& w = static_cast<TfrmRegWizard&>(dialog);
            w.edtControl->setText(QStringLiteral("W1"));
            w.cmdOK->click();
        });
        ASSERT_EQ(wizard.exec(), QDialog::Accepted);
        newRow = wizard.NewRow();
    }
    // The row the wizard stored, where the entry window would open.
    ASSERT_TRUE(Current().MoveTo(newRow.companyId, newRow.control));
    ASSERT_EQ(Value("Control"), QStringLiteral("W1"));

    SaveRegistrationAsTemplate(QStringLiteral("AGAIN"), Current().Table(), Current().Addresses());

    std::map<QString, QString> original = StoredTemplate(QStringLiteral("LEASE"));
    std::map<QString, QString> again = StoredTemplate(QStringLiteral("AGAIN"));
    ASSERT_FALSE(again.empty());
    // Runs over every column of the table, not only those filled above, so a value that the wizard
    // or the save adds on its own also fails. The name and default flag differ by design; the flag
    // is checked after the loop.
    for (const auto& [column, value] : original) {
        // The wizard does not give the first lessee a type.
        if (column == QLatin1String("Name") || column == QLatin1String("DefaultTemplate") ||
            column == QLatin1String("LesseeType"))
            continue;
        EXPECT_EQ(again[column], value) << qPrintable(column);
    }
    EXPECT_EQ(again[QStringLiteral("DefaultTemplate")], QStringLiteral("False"));
}

// The entry window's Template button: a name the company already uses is refused and the
// dialog stays; a new one stores the template.
TEST_F(TemplatesSelTest, TemplateButtonRefusesTheDefaultTemplatesNameAndStoresANewOne)
{
    // ACT is the odometer code kept in OwnerZip and must become status A in the template, while
    // the zip 02101 has to come from the address set.
    AddRegistration(QStringLiteral("S1"), {{"OwnerZip", "ACT"}});
    Current().Addresses()->SetField(TBlobAddress::OwnerMailing, TBlobAddress::Zip, QStringLiteral("02101"));
    // The address is stored before Open(), so the window starts from a registration that already
    // has it.
    StoreModuleAddresses();
    TfrmRegEntryDlg& dialog = Open();

    bool stayedOpen = false;
    QStringList told;
    ModalDriver driver(QStringLiteral("frmSaveTemplate"));
    driver.Then([&](QDialog& d) {
        auto& ask = static_cast<TfrmSaveTemplate&>(d);
        // Typed in lower case on purpose: it must still count as the name STANDARD TEMPLATE that
        // the company already has.
        QTest::keyClicks(ask.osfTemplateName, QStringLiteral("standard template"));
        ask.OKbtn->click();
        // Both results are taken before the second OK, which closes the dialog and would hide
        // whether the refusal had kept it open.
        stayedOpen = ask.isVisible();
        told = m_prompts->Texts();
        // Replaces the refused name; typing with keyClicks would have added to it.
        ask.osfTemplateName->setText(QStringLiteral("DEMO"));
        ask.OKbtn->click();
    });
    dialog.btnSaveTemplate->click();
    EXPECT_TRUE(driver.AllStepsRun());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(told, QStringList{QStringLiteral("A registration template with that name already exists.")});
    // DEMO is accepted although company 2 has a template of that name: names need to be unique
    // only within a company.
    EXPECT_EQ(StoredTemplates(), (QStringList{"1/DEMO/False", "1/STANDARD TEMPLATE/True", "2/DEMO/False"}));
    std::map<QString, QString> stored = StoredTemplate(QStringLiteral("DEMO"));
    EXPECT_EQ(stored[QStringLiteral("OwnerZip")], QStringLiteral("02101"));
    EXPECT_EQ(stored[QStringLiteral("VehOdometerStatus")], QStringLiteral("A"));
}

// Saving has to take in the field being edited first; a template made from the stored row alone
// would get the model OLD.
TEST_F(TemplatesSelTest, TemplateButtonTakesTheValueStillBeingTyped)
{
    AddRegistration(QStringLiteral("S1"), {{"VehModel", "OLD"}});
    TfrmRegEntryDlg& dialog = Open();
    // Typed, not yet left.
    dialog.Form().As<QLineEdit>(QStringLiteral("odsfVehModel"))->setText(QStringLiteral("NEW MODEL"));

    ModalDriver driver(QStringLiteral("frmSaveTemplate"));
    driver.Then([&](QDialog& d) {
        auto& ask = static_cast<TfrmSaveTemplate&>(d);
        QTest::keyClicks(ask.osfTemplateName, QStringLiteral("TYPED"));
        ask.OKbtn->click();
    });
    // click() does not move the keyboard focus, so the model field is never left and the button
    // itself must see to the pending text.
    dialog.btnSaveTemplate->click();
    EXPECT_TRUE(driver.AllStepsRun());
    EXPECT_EQ(StoredTemplate(QStringLiteral("TYPED"))[QStringLiteral("VehModel")], QStringLiteral("NEW MODEL"));
}

// The window as the clerk sees it, in screenshots/regtemplates.png of the program folder.
TEST_F(TemplatesSelTest, TheWindowRendersItsTemplatesAndToolbar)
{
    TfrmRegTemplatesSel list;
    list.show();
    // Lets the window lay itself out and paint before it is grabbed.
    QApplication::processEvents();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/");
    // QImage::save does not create folders and would fail without this one; mkpath also succeeds
    // when the folder is already there.
    QDir().mkpath(folder);
    const QImage image = list.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The picture is for looking at and is not compared with another one. The test fails only if
    // it is empty or cannot be written.
    EXPECT_TRUE(image.save(folder + QStringLiteral("regtemplates.png")));
    EXPECT_EQ(GridNames(list), QStringList{QStringLiteral("STANDARD TEMPLATE")});
}

// The template list is wide enough for every button of its bar; the template entry dialog
// opens as large as it asks, wholly on the screen.
TEST_F(TemplatesSelTest, TheWindowsShowAllTheirButtonsAndPages)
{
    TfrmRegTemplatesSel list;
    list.show();
    QApplication::processEvents();
    // A Qt tool bar hides buttons that do not fit its width, so a window that is too narrow shows
    // up here as an invisible button. This needs the window shown and laid out first.
    for (QToolButton* button : {list.btnNew, list.btnOpen, list.btnDelete, list.btnExit, list.btnHelp})
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();

    QRect shown;
    QSize wanted;
    WithEntryDialog([&list] { list.btnOpen->click(); },
                    [&](QDialog& dialog) {
                        // Measured while the dialog is open and with its frame, since the title
                        // bar and borders must fit on the screen as well.
                        shown = dialog.frameGeometry();
                        wanted = WantedWindowSize(&dialog);
                    });
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    // The screen limits what can be asked: a dialog that wants 1200 pixels on a screen 1000 wide
    // must be at least 1000 wide, and with the check above that means exactly the full width.
    EXPECT_GE(shown.width(), std::min(wanted.width(), screen.width()));
    EXPECT_GE(shown.height(), std::min(wanted.height(), screen.height()));
}
