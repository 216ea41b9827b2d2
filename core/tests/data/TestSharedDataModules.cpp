/*
 * Runs the queries, tables and error handlers of a data module against real tables in the
 * fixture's data folder, then checks the timer, packing options and print dialog that a second
 * module sets up by itself. The fixture makes the lienholder, insurance and owner tables before it
 * builds the module; a test that needs the inventory tables makes them first. Rows go in through
 * cursors of their own, so the module meets them as stored data. Messages land in m_prompts, which
 * the tests read to see what a user would have been shown, and which loops clear between cases.
 */
#include "CompanyTestSupport.h"

#include "data/SharedTables.h"
#include "data/TdmPELLOX.h"
#include "data/TdmPELLOXData.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/EAbort.h"
#include "session/Clock.h"
#include "settings/IStatusPanels.h"

#include <QLocale>
#include <QMap>
#include <QTimer>

#include <memory>

// --- owners, lienholders, insurers and inventory masters ------------------------------------------

class PelloxDataTest : public CompanyTablesTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first: the application object, the folders and the recorded prompts
        // used below all come from it.
        CompanyTablesTest::SetUp();
        SchemaEnsureLienholderTable();
        SchemaEnsureInsuranceTable();
        SchemaEnsureOwnerTable();
        m_mass = std::make_unique<TdmMASS>();
        // The module gets a plain pointer to m_mass, and the company list it filters by is the one
        // m_mass has open. A test therefore steers it by moving m_mass's cursor.
        m_data = std::make_unique<TdmPELLOXData>(m_app.get(), m_mass.get());
    }

    // Appends one row through a cursor that lives only for this call. Each value is handed over as
    // text, so the number 3 is set as "3" and the field converts it. Columns missing from the map
    // are left unset, which some tests use on purpose.
    void AddRow(const QString& table, const QMap<QString, QVariant>& values)
    {
        db::Table t(Db(DataFolder()), table);
        t.Open();
        t.Append();
        // A QMap is walked in key order, so the fields are set alphabetically by column name and
        // not in the order the caller wrote them.
        for (auto it = values.begin(); it != values.end(); ++it)
            t.FieldByName(it.key())->SetAsString(it.value().toString());
        t.Post();
    }

    // The inventory tables as far as the module's queries use them.
    void CreateInventoryTables()
    {
        const auto db = Db(DataFolder());
        db->CreateTable(db::TableDef("MAIMST").AddColumns("IvMasterID INTEGER, IvCompanyId INTEGER, IvTagType CHAR(4)")
                            .SetPrimaryKey({"IvMasterID"}));
        db->CreateTable(db::TableDef("MAILOCMST").AddColumns("IvLocMasterID INTEGER, IvMasterID INTEGER")
                            .SetPrimaryKey({"IvLocMasterID"}));
        db->CreateTable(db::TableDef("MAIDET").AddColumns("IvDetailID INTEGER, IvMasterID INTEGER")
                            .SetPrimaryKey({"IvDetailID"}));
        // A history row names only its item, not its master. It can be tied to a master only
        // through MAIDET, which is why the order of the deletes matters below.
        db->CreateTable(db::TableDef("MAIHST").AddColumns("IvHistoryID INTEGER, IvDetailID INTEGER")
                            .SetPrimaryKey({"IvHistoryID"}));
    }

    // A second cursor of the table holding the row's lock (another station editing it).
    std::unique_ptr<db::Table> HoldLock(const QString& table, const QString& field, const QVariant& value)
    {
        // The caller must keep the returned table alive for as long as the row has to stay locked,
        // and ends the lock by cancelling the edit.
        auto other = std::make_unique<db::Table>(Db(DataFolder()), table);
        other->Open();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and can't be
        // used in a function that returns one.
        EXPECT_TRUE(other->Locate(field, {value}));
        other->Edit();
        return other;
    }

    // Declared before m_data so that it is destroyed after it: m_data was given a plain pointer to
    // this object.
    std::unique_ptr<TdmMASS> m_mass;
    std::unique_ptr<TdmPELLOXData> m_data;
};

TEST_F(PelloxDataTest, NextInventoryIdsFollowTheHighestInUse)
{
    CreateInventoryTables();
    {
        // Both id functions refuse to work without an open transaction, so even the empty tables
        // are asked inside one. With no rows the first id is 1.
        db::Transaction job(*Db(DataFolder()));
        EXPECT_EQ(m_data->NextIvMasterID(), 1);
        EXPECT_EQ(m_data->NextIvLocMasterID(), 1);
    }
    // The highest id is neither the last added nor equal to the count: 41 leads to 42, while the
    // last row would give 8 and the row count 4.
    for (int id : {3, 41, 7})
        AddRow("MAIMST", {{"IvMasterID", id}});
    AddRow("MAILOCMST", {{"IvLocMasterID", 12}, {"IvMasterID", 3}});
    {
        db::Transaction job(*Db(DataFolder()));
        EXPECT_EQ(m_data->NextIvMasterID(), 42);
        EXPECT_EQ(m_data->NextIvLocMasterID(), 13);
    }
    // Outside the transaction that adds the row another station could draw the same id.
    EXPECT_THROW(m_data->NextIvMasterID(), EDatabaseError);
    EXPECT_THROW(m_data->NextIvLocMasterID(), EDatabaseError);
}

TEST_F(PelloxDataTest, RangeDeleteQueriesRemoveOnlyThatMastersRows)
{
    CreateInventoryTables();
    AddRow("MAILOCMST", {{"IvLocMasterID", 1}, {"IvMasterID", 10}});
    AddRow("MAILOCMST", {{"IvLocMasterID", 2}, {"IvMasterID", 20}});
    AddRow("MAIDET", {{"IvDetailID", 100}, {"IvMasterID", 10}});
    AddRow("MAIDET", {{"IvDetailID", 101}, {"IvMasterID", 10}});
    AddRow("MAIDET", {{"IvDetailID", 200}, {"IvMasterID", 20}});
    int history = 0;
    // The history ids run from 1 to 4. Items 100 and 101 belong to master 10, so rows 1 to 3 must
    // go, and row 4 for item 200 must stay.
    for (int detail : {100, 101, 101, 200})
        AddRow("MAIHST", {{"IvHistoryID", ++history}, {"IvDetailID", detail}});

    // The history goes first, while the items still tell which rows are the range's.
    for (db::Query* query : {m_data->qInvHistoryDelete(), m_data->qInvDetailDelete(), m_data->qInvLocMasterDelete()}) {
        // The three queries share the parameter name, so one loop can run them; their order in the
        // list is the order of deletion.
        query->SetParam("masterid", 10);
        query->ExecSQL();
    }
    EXPECT_EQ(Column(DataFolder(), "MAIHST", "IvDetailID", "IvHistoryID"), QStringList{"200"});
    EXPECT_EQ(Column(DataFolder(), "MAIDET", "IvDetailID", "IvDetailID"), QStringList{"200"});
    EXPECT_EQ(Column(DataFolder(), "MAILOCMST", "IvLocMasterID", "IvLocMasterID"), QStringList{"2"});
}

TEST_F(PelloxDataTest, CompanyInventoryMastersFollowTheEditedCompany)
{
    CreateInventoryTables();
    AddCompany(1, "ALPHA MOTORS", "ALPHA001");
    AddCompany(2, "BETA CARS", "BETA0002");
    // The company with two masters has one of each tag type, so a list that also narrowed by type
    // would be noticed.
    AddRow("MAIMST", {{"IvMasterID", 1}, {"IvCompanyId", 2}, {"IvTagType", "PAS"}});
    AddRow("MAIMST", {{"IvMasterID", 2}, {"IvCompanyId", 1}, {"IvTagType", "DEC"}});
    AddRow("MAIMST", {{"IvMasterID", 3}, {"IvCompanyId", 2}, {"IvTagType", "DEC"}});
    ASSERT_TRUE(m_mass->OpenCompanyTable());
    db::Table& masters = *m_data->CompInvMstTbl();
    masters.Open();
    // Goes back to the first row on each call, since the walk before it left the cursor at the
    // end.
    const auto masterIds = [&masters] {
        QStringList ids;
        for (masters.First(); !masters.Eof(); masters.Next())
            ids << masters.FieldByName("IvMasterID")->AsString();
        return ids;
    };
    EXPECT_EQ(masterIds(), QStringList{"2"});
    // Only the company cursor moves. The masters table stays open and isn't told, so the change
    // from master 2 to masters 1 and 3 shows that it follows the current company row.
    m_mass->CompanyTbl()->Next();
    EXPECT_EQ(masterIds(), (QStringList{"1", "3"}));
}

TEST_F(PelloxDataTest, LienholderListsShowFavouritesAndOwnEntriesFirst)
{
    AddLien(DataFolder(), "L1", "ZETA BANK");
    AddLien(DataFolder(), "L2", "ALPHA CREDIT");
    AddLien(DataFolder(), "L3", "MIDDLE TRUST", "U");
    AddLien(DataFolder(), "L4", "YONDER FINANCE", "U", "Z");
    AddLien(DataFolder(), "L5", "BETA LOANS", "", "Z");
    // Both lists must give the same order: rows marked Z and U, then Z alone, then U alone, then
    // the rest. Names decide only within a group, so YONDER FINANCE leads and ALPHA CREDIT comes
    // fourth.
    for (db::Query* list : {m_data->LienLUTbl(), m_data->LienSelTbl()}) {
        list->Open();
        QStringList names;
        for (; !list->Eof(); list->Next())
            names << list->FieldByName("LastName")->AsString();
        list->Close();
        EXPECT_EQ(names, (QStringList{"YONDER FINANCE", "BETA LOANS", "MIDDLE TRUST", "ALPHA CREDIT", "ZETA BANK"}));
    }
}

TEST_F(PelloxDataTest, LesseePickListLeavesOutLessees)
{
    AddRow("MAOWNER", {{"LastName", "SMITH"}, {"FirstName", "ANN"}, {"Type", "I"}});
    AddRow("MAOWNER", {{"LastName", "LEASECO"}, {"Type", "L"}});
    AddRow("MAOWNER", {{"LastName", "ACME INC"}, {"Type", "C"}});
    // Has no type at all. In SQL a plain comparison such as Type <> 'L' is not true for a null, so
    // a filter written that way would lose this owner; the pick list must keep it.
    AddRow("MAOWNER", {{"LastName", "NOTYPE"}});
    // Walks from where Open leaves the cursor, the first row, and closes the table again. The
    // names come back in the table's own order, so the sorting is tested too.
    const auto names = [](db::Table& table) {
        table.Open();
        QStringList list;
        for (; !table.Eof(); table.Next())
            list << table.FieldByName("LastName")->AsString();
        table.Close();
        return list;
    };
    EXPECT_EQ(names(*m_data->OwnerSelLseTbl()), (QStringList{"ACME INC", "NOTYPE", "SMITH"}));
    EXPECT_EQ(names(*m_data->OwnerSelTbl()), (QStringList{"ACME INC", "LEASECO", "NOTYPE", "SMITH"}));
}

TEST_F(PelloxDataTest, InsuranceNumberTwiceIsRefusedAndTheRowStaysInEdit)
{
    AddRow("MAINSURE", {{"InsNumber", "101"}, {"InsName", "SAFE AUTO"}});
    db::Table& insurers = *m_data->InsuranceTbl();
    insurers.Open();
    insurers.Append();
    insurers.FieldByName("InsNumber")->SetAsString("101");
    insurers.FieldByName("InsName")->SetAsString("COPY CAT");
    // The duplicate key is turned into a message and a silent abort, so the caller sees EAbort and
    // not the database error.
    EXPECT_THROW(insurers.Post(), EAbort);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Insurance number already exists."});
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
    // The typed row is still pending. That lets the user correct the number and post again, as the
    // next lines do with 102, without entering the rest anew.
    EXPECT_EQ(insurers.State(), db::DataSetState::Insert);
    insurers.FieldByName("InsNumber")->SetAsString("102");
    insurers.Post();
    EXPECT_EQ(Column(DataFolder(), "MAINSURE", "InsName", "InsNumber"), (QStringList{"SAFE AUTO", "COPY CAT"}));
}

TEST_F(PelloxDataTest, InsurancePostErrorsByEngineCode)
{
    // The handler is called directly, without a failing post, so codes that are hard to provoke
    // can be tried as well.
    const struct {
        int code;
        TDataAction action;
        const char* shown; // nullptr: nothing shown
    } cases[] = {
        {EDatabaseError::KeyViolation, TDataAction::Abort, "Insurance number already exists."},
        {EDatabaseError::RecordLocked, TDataAction::Abort, "Record locked by another user."},
        {EDatabaseError::GeneralSqlError, TDataAction::Fail, nullptr},
        {EDatabaseError::RecordDeleted, TDataAction::Fail, nullptr},
    };
    for (const auto& c : cases) {
        m_prompts->Clear();
        // All four errors carry the same text. The key violation must still show its own wording,
        // so the handler can't simply be passing the message on.
        const EDatabaseError error(c.code, "Record locked by another user.");
        EXPECT_EQ(m_data->InsuranceTblPostError(*m_data->InsuranceTbl(), error), c.action) << c.code;
        if (c.shown) {
            EXPECT_EQ(m_prompts->Texts(), QStringList{c.shown}) << c.code;
            EXPECT_EQ(m_prompts->Asked().first().kind, mtError) << c.code;
        } else {
            EXPECT_TRUE(m_prompts->Asked().isEmpty()) << c.code;
        }
    }
}

TEST_F(PelloxDataTest, RowsAnotherStationEditsAreLeftAloneWithAWarning)
{
    AddRow("MAINSURE", {{"InsNumber", "101"}, {"InsName", "SAFE AUTO"}});
    AddLien(DataFolder(), "L1", "ZETA BANK");
    AddRow("MAOWNER", {{"LastName", "SMITH"}, {"Type", "I"}});
    const QString twoLines = "This record is being edited or has been deleted by another user.\n"
                             "Please try again later after closing and reopening this form.";
    const QString oneLine = "This record is being edited or has been deleted by another user.";
    // The insurance table shows the longer text for edit and delete alike, the other two tables
    // the single line.
    const struct {
        const char* name;
        db::Table* table;
        const char* table_name;
        const char* field;
        const char* value;
        bool edit; // false: delete
        QString shown;
    } cases[] = {
        {"insurance edit", m_data->InsuranceTbl(), "MAINSURE", "InsNumber", "101", true, twoLines},
        {"insurance delete", m_data->InsuranceTbl(), "MAINSURE", "InsNumber", "101", false, twoLines},
        {"lienholder delete", m_data->LienholderTbl(), "MALIENHD", "LienCode", "L1", false, oneLine},
        {"owner delete", m_data->OwnerTbl(), "MAOWNER", "LastName", "SMITH", false, oneLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        // Taken before the module's table tries the row, and held in a variable so the lock
        // outlasts the attempt.
        std::unique_ptr<db::Table> otherStation = HoldLock(c.table_name, c.field, c.value);
        db::Table& table = *c.table;
        table.Open();
        ASSERT_TRUE(table.Locate(c.field, {c.value}));
        if (c.edit)
            EXPECT_THROW(table.Edit(), EAbort);
        else
            EXPECT_THROW(table.Delete(), EAbort);
        EXPECT_EQ(m_prompts->Texts(), QStringList{c.shown});
        EXPECT_EQ(m_prompts->Asked().first().kind, mtWarning);
        // After the refusal the module's cursor is browsing again and the row still exists, so
        // neither a half-open edit nor a delete is left behind.
        EXPECT_EQ(table.State(), db::DataSetState::Browse);
        EXPECT_EQ(table.RecordCount(), 1);
        // The two insurance cases use the same row, so the lock has to be gone before the next
        // round takes it again.
        otherStation->Cancel();
        table.Close();
    }
}

// --- the shared components ------------------------------------------------------------------

namespace {

// Keeps the last text per panel. The keys show which panels were written to, so a write to a wrong
// panel is noticed as well.
struct RecordingPanels : IStatusPanels {
    QMap<int, QString> texts;
    void SetPanelText(int panel, const QString& text) override { texts[panel] = text; }
};

} // namespace

TEST(PelloxComponents, ClockWritesDateAndTimeEverySecond)
{
    // The constructor alone starts the timer; nothing here calls a start method.
    TdmPELLOX module;
    EXPECT_TRUE(module.MainTimer()->isActive());
    EXPECT_EQ(module.MainTimer()->interval(), 1000);

    RecordingPanels panels;
    module.MainTimerTimer(); // no panels yet: nothing to write into
    module.SetStatusPanels(&panels);
    // Stops the clock at a known moment, so the expected texts don't depend on when the test runs.
    Clock::SetFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    module.MainTimerTimer();
    EXPECT_EQ(panels.texts.value(3), "03/07/2024");
    // The date has a fixed month/day/year form, but the time follows the system's short format, so
    // the expected text is built from the same locale.
    EXPECT_EQ(panels.texts.value(4), QLocale::system().toString(QTime(14, 5, 9), QLocale::ShortFormat));
    EXPECT_EQ(panels.texts.keys(), (QList<int>{3, 4}));

    // 24 * 3600 * 1000 = 86,400,000 milliseconds, one day, which takes the date from 03/07 to
    // 03/08.
    Clock::Advance(24 * 3600 * 1000);
    // Raises the signal by hand, with no event loop and no waiting. The new date proves that the
    // signal is connected to the handler, which was called directly before.
    QMetaObject::invokeMethod(module.MainTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(panels.texts.value(3), "03/08/2024");
    // The clock is shared by the whole process; left fixed, it would leak into later tests.
    Clock::Reset();
}

TEST(PelloxComponents, PackedArchivesAreStoredWithoutCompression)
{
    // The options are copied, so they outlive the temporary module they are read from.
    const ZipOptions zip = TdmPELLOX().Zip();
    EXPECT_EQ(zip.CompressionLevel, 9);
    EXPECT_TRUE(zip.IncludeHiddenFiles);
    EXPECT_TRUE(zip.OverwriteExisting);
    EXPECT_FALSE(zip.StoreFolderPaths);
    // Only the last extension counts, in upper or lower case. "zip" has no extension, "e.zip.bak"
    // ends in another one, and "f.zipx" merely begins like a match.
    const struct {
        const char* file;
        bool stored;
    } cases[] = {
        {"backup.ZIP", true},  {"old/archive.zip", true}, {"a.Lzh", true},  {"b.arc", true}, {"c.ARJ", true},
        {"d.zoo", true},       {"tables.sqlite", false},  {"zip", false},   {"e.zip.bak", false},
        {"f.zipx", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zip.StoredWithoutCompression(c.file), c.stored) << c.file;
}

TEST(PelloxComponents, PrintDialogCollatesCopies)
{
    TdmPELLOX module;
    // Read from a newly built module, so collating is the default before any user choice.
    EXPECT_TRUE(module.PrintDialog1().CollateCopies);
}
