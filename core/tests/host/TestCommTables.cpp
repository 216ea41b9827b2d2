/*
 * Checks how TdmKELBTbls creates, filters, clears and fills the tables COMMHDR, COMM and COMMREGT.
 * The fixture puts the field cipher and the application in place, creates the tables and then
 * makes the data module. Tests seed equal ids for this station and a second one, act through the
 * module, and compare sets of station and id read from its datasets or by a separate query. The
 * reply tests look at the stored bytes themselves and read the record back through the same
 * cipher, without which storing and reading both throw.
 */
#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "crypto/CipherErrors.h"
#include "crypto/TEncBase.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "schema/SchemaLayouts.h"
#include "session/SessionState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace {

// Stands for a second machine sharing the tables; its rows must stay out of the filtered views and
// outlast the clearing.
const QString OtherStation = QStringLiteral("0THER5TN");

using RowSet = std::set<std::pair<QString, int>>; // (MachineCode, RecordID or CompanyId)

// Builds cipher, application, database and data module in that order, and TearDown releases them
// in reverse, since the later ones are made with the earlier ones in place.
class CommTablesTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_enc = std::make_unique<ScopedInitEnc>(Context());
        m_app = std::make_unique<TKELBApplication>(ProgramFolder());
        // The context gets a plain pointer while m_app keeps the ownership, so TearDown has to
        // take the pointer back before it frees the application.
        Context().UseEnvironment(m_app.get());
        m_db = db::Database::ForFolder(m_app->DataFolder());
        // Ensure returns true when it creates a table and false when the table was there already,
        // so these asserts also require a folder without the tables.
        ASSERT_TRUE(TdmKELBTbls::EnsureCommHeaderTable(m_app->DataFolder()));
        ASSERT_TRUE(TdmKELBTbls::EnsureCommTable(m_app->DataFolder()));
        ASSERT_TRUE(TdmKELBTbls::EnsureCommRegtTable(m_app->DataFolder()));
        m_dm = std::make_unique<TdmKELBTbls>();
    }

    void TearDown() override
    {
        m_dm.reset();
        m_db.reset();
        Context().UseEnvironment(nullptr);
        m_app.reset();
        m_enc.reset();
        DataRootTest::TearDown();
    }

    QString Station() const { return m_app->MachineCode(); }

    // Two header rows, three inquiry replies and two registration replies for each
    // station; the inquiry replies of id 2 are RCVR rows.
    void SeedBothStations()
    {
        // Both stations get the same ids, so a filter or a delete that went by id alone would
        // touch the wrong rows and show up in the sets.
        for (const QString& machine : {Station(), OtherStation}) {
            for (int id : {1, 2})
                m_db->Execute(QStringLiteral("INSERT INTO COMMHDR (CompanyId, MachineCode, StateCode) VALUES (?, ?, ?)"),
                              {id, machine, QStringLiteral("MA01")});
            // Ids 1 and 3 become TINQ1 and TINQ3 and id 2 becomes RCVR, which gives
            // ClearInquiryComm one row to delete and two to keep.
            for (int id : {1, 2, 3})
                m_db->Execute(QStringLiteral("INSERT INTO COMM (RecordID, MachineCode, Control, InquiryID, Instance) "
                                             "VALUES (?, ?, ?, ?, ?)"),
                              {id, machine, QStringLiteral("C%1").arg(id),
                               id == 2 ? QStringLiteral("RCVR") : QStringLiteral("TINQ%1").arg(id), 0});
            for (int id : {1, 2})
                m_db->Execute(QStringLiteral("INSERT INTO COMMREGT (RecordID, MachineCode, Control, RecType, Instance) "
                                             "VALUES (?, ?, ?, ?, ?)"),
                              {id, machine, QStringLiteral("C%1").arg(id), QStringLiteral("REGT"), 0});
        }
    }

    // Every row of a table as it lies in the file.
    RowSet RowsOnDisk(const QString& table, const QString& idColumn)
    {
        // A query of its own is not narrowed by the filters of the module's datasets. The names
        // are put into the text because placeholders can stand for values but not for columns or
        // tables.
        db::Query q(m_db, QStringLiteral("SELECT MachineCode, %1 FROM %2").arg(idColumn, table));
        q.Open();
        // A set ignores the order of rows and folds equal pairs, so comparisons say which rows
        // exist and not how they are sorted.
        RowSet rows;
        for (q.First(); !q.Eof(); q.Next())
            rows.insert({q.FieldByName(QStringLiteral("MachineCode"))->AsString(), q.FieldAt(1)->AsInteger()});
        return rows;
    }

    // The rows an open dataset shows.
    static RowSet RowsShown(db::Table& table, const QString& idColumn)
    {
        // Walks the dataset itself, so an active filter limits the result. The walk leaves the
        // dataset at its end.
        RowSet rows;
        for (table.First(); !table.Eof(); table.Next())
            rows.insert({table.FieldByName(QStringLiteral("MachineCode"))->AsString(),
                         table.FieldByName(idColumn)->AsInteger()});
        return rows;
    }

    RowSet Own(std::initializer_list<int> ids) const
    {
        RowSet rows;
        for (int id : ids)
            rows.insert({Station(), id});
        return rows;
    }

    static RowSet Other(std::initializer_list<int> ids)
    {
        RowSet rows;
        for (int id : ids)
            rows.insert({OtherStation, id});
        return rows;
    }

    static RowSet Joined(RowSet a, const RowSet& b)
    {
        // The first set arrives by value, so the insertion changes a copy and the caller's set
        // stays as it was.
        a.insert(b.begin(), b.end());
        return a;
    }

    std::unique_ptr<ScopedInitEnc> m_enc;
    std::unique_ptr<TKELBApplication> m_app;
    std::shared_ptr<db::Database> m_db;
    std::unique_ptr<TdmKELBTbls> m_dm;
};

TEST_F(CommTablesTest, EnsureCreatesEachMissingTableOnceWithItsLayout)
{
    struct Case {
        const char* table;
        bool (*ensure)(const QString&);
    };
    const Case cases[] = {
        {"COMMHDR", &TdmKELBTbls::EnsureCommHeaderTable},
        {"COMM", &TdmKELBTbls::EnsureCommTable},
        {"COMMREGT", &TdmKELBTbls::EnsureCommRegtTable},
    };
    // A folder of its own, where none of the tables exists yet.
    const QString folder = DataRoot() + QStringLiteral("DATA/COMPANY 7");
    // SetUp has already made the tables in the application's data folder, so the missing state can
    // only be seen in a different one.
    const std::shared_ptr<db::Database> database = db::Database::ForFolder(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        ASSERT_FALSE(database->TableExists(table));
        EXPECT_TRUE(c.ensure(folder));
        ASSERT_TRUE(database->TableExists(table));

        // The new table is held against the schema's layout: the column names including their
        // order, then the primary key.
        const TableLayout* layout = FindTableLayout(table);
        ASSERT_NE(layout, nullptr);
        QStringList expected;
        for (const ColumnLayout& column : layout->Columns)
            expected << column.Name;
        EXPECT_EQ(database->ColumnNames(table), expected);
        EXPECT_EQ(database->ReadTableDef(table).PrimaryKey(), layout->Key);

        // This row is the marker for the second call: a table dropped and created again would
        // count 0 instead of 1.
        database->Execute(QStringLiteral("INSERT INTO %1 (MachineCode) VALUES (?)").arg(table), {Station()});
        EXPECT_FALSE(c.ensure(folder)) << "an existing table is left as it is";
        db::Query rows(database, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(table));
        rows.Open();
        EXPECT_EQ(rows.FieldByName(QStringLiteral("N"))->AsInteger(), 1);
    }
}

TEST_F(CommTablesTest, FilterByMachineShowsOnlyThisStationsRows)
{
    SeedBothStations();

    // True selects the registration side, CommRegtTbl with CommHdrTbl; false selects the inquiry
    // side, CommTbl with CommHdrTbl and CommHdrInqTbl. CommHdrTbl belongs to both, and the tables
    // of the side not chosen stay closed.
    m_dm->FilterByMachine(true);
    EXPECT_EQ(RowsShown(*m_dm->CommRegtTbl(), QStringLiteral("RecordID")), Own({1, 2}));
    EXPECT_EQ(RowsShown(*m_dm->CommHdrTbl(), QStringLiteral("CompanyId")), Own({1, 2}));
    EXPECT_FALSE(m_dm->CommTbl()->Active());
    EXPECT_FALSE(m_dm->CommHdrInqTbl()->Active());

    m_dm->ClearMachineFilter(true);
    EXPECT_FALSE(m_dm->CommRegtTbl()->Active());
    EXPECT_FALSE(m_dm->CommHdrTbl()->Active());
    // Clearing the filter also closed the table, so it is opened by hand to show that both
    // stations' rows are visible again.
    m_dm->CommRegtTbl()->Open();
    EXPECT_EQ(RowsShown(*m_dm->CommRegtTbl(), QStringLiteral("RecordID")), Joined(Own({1, 2}), Other({1, 2})))
        << "the filter is gone once cleared";
    // Closed again, so that the inactive check after the inquiry filter tells what FilterByMachine
    // did and not what this test left open.
    m_dm->CommRegtTbl()->Close();

    m_dm->FilterByMachine(false);
    EXPECT_EQ(RowsShown(*m_dm->CommTbl(), QStringLiteral("RecordID")), Own({1, 2, 3}));
    EXPECT_EQ(RowsShown(*m_dm->CommHdrTbl(), QStringLiteral("CompanyId")), Own({1, 2}));
    EXPECT_EQ(RowsShown(*m_dm->CommHdrInqTbl(), QStringLiteral("CompanyId")), Own({1, 2}));
    EXPECT_FALSE(m_dm->CommRegtTbl()->Active());

    m_dm->ClearMachineFilter(false);
    for (db::Table* table : {m_dm->CommTbl(), m_dm->CommHdrTbl(), m_dm->CommHdrInqTbl()}) {
        EXPECT_FALSE(table->Active());
        EXPECT_FALSE(table->Filtered());
    }
}

TEST_F(CommTablesTest, ClearingDeletesOnlyThisStationsRows)
{
    struct Case {
        const char* name;
        std::function<void(TdmKELBTbls&)> clear;
        const char* table;
        const char* idColumn;
        RowSet left; // the rows the table keeps afterwards
    };
    SeedBothStations();
    // The three cases work on three different tables, so one seeding serves them and their order
    // does not matter.
    const Case cases[] = {
        {"ClearRegtComm", &TdmKELBTbls::ClearRegtComm, "COMMREGT", "RecordID", Other({1, 2})},
        {"ClearCommHeaders", &TdmKELBTbls::ClearCommHeaders, "COMMHDR", "CompanyId", Other({1, 2})},
        // Only this station's RCVR rows go; its other inquiry replies stay.
        {"ClearInquiryComm", &TdmKELBTbls::ClearInquiryComm, "COMM", "RecordID",
         Joined(Own({1, 3}), Other({1, 2, 3}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.clear(*m_dm);
        // Read from disk, because rows merely hidden by a filter would look deleted in the
        // module's own dataset.
        EXPECT_EQ(RowsOnDisk(QString::fromLatin1(c.table), QString::fromLatin1(c.idColumn)), c.left);
    }
    for (db::Table* table : {m_dm->CommRegtTbl(), m_dm->CommHdrTbl(), m_dm->CommTbl()})
        EXPECT_FALSE(table->Active()) << table->TableName().toStdString();
    EXPECT_FALSE(m_dm->CommTbl()->Filtered()) << "ClearInquiryComm removes its filter";

    // Clearing an already clear station's rows is harmless.
    m_dm->ClearRegtComm();
    EXPECT_EQ(RowsOnDisk(QStringLiteral("COMMREGT"), QStringLiteral("RecordID")), Other({1, 2}));
}

TEST_F(CommTablesTest, ReplyRecordsAreStoredEncipheredAndReadBackWhole)
{
    // A reply holding a licence number, an SSN and a date of birth, with blanks at both
    // ends, a zero byte and a byte above 0x7F: every byte must come back.
    const QByteArray reply = QByteArray("  S12345678$031-45-6789$19700412$") + QByteArray(1, '\0') +
                             QByteArray("\xC9TAT ^% ");
    struct Case {
        const char* table;
        const char* insertSql;
    };
    const Case cases[] = {
        {"COMM", "INSERT INTO COMM (RecordID, MachineCode, Control, InquiryID, Instance) VALUES (1, ?, 'C1', 'TINQ', 0)"},
        {"COMMREGT", "INSERT INTO COMMREGT (RecordID, MachineCode, Control, RecType, Instance) VALUES (1, ?, 'C1', 'REGT', 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString name = QString::fromLatin1(c.table);
        m_db->Execute(QString::fromLatin1(c.insertSql), {Station()});
        {
            // The block ends this table before the check, so what follows is read from the file
            // and not from the row that was just edited.
            db::Table table(m_db, name);
            table.Open();
            // StoreReplyRecord sets fields of the current row, so the caller has to put the table
            // into edit state first and post afterwards.
            table.Edit();
            TdmKELBTbls::StoreReplyRecord(table, reply);
            table.Post();
        }

        db::Query disk(m_db, QStringLiteral("SELECT DataRec, BlobSize FROM %1").arg(name));
        disk.Open();
        const QByteArray stored = disk.FieldByName(QStringLiteral("DataRec"))->AsBytes();
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_FALSE(stored.contains("031-45-6789"));
        EXPECT_FALSE(stored.contains("S12345678"));
        // Plain Base64 would pass the two searches above, since it hides the digits without any
        // key.
        EXPECT_FALSE(stored.contains(reply.toBase64())) << "not merely re-encoded";
        EXPECT_TRUE(m_enc->Cipher().IsCipherText(QString::fromLatin1(stored)));
        // BlobSize holds the length of the clear reply, not that of the longer text kept in
        // DataRec.
        EXPECT_EQ(disk.FieldByName(QStringLiteral("BlobSize"))->AsInteger(), reply.size());

        // A freshly opened table shows that the reply can be recovered from the file alone, given
        // the cipher.
        db::Table table(m_db, name);
        table.Open();
        EXPECT_EQ(TdmKELBTbls::ReadReplyRecord(table), reply);
    }
}

TEST_F(CommTablesTest, ReplyRecordEdgeCases)
{
    m_db->Execute(QStringLiteral("INSERT INTO COMMREGT (RecordID, MachineCode, Control, RecType, Instance) "
                                 "VALUES (1, ?, 'C1', 'REGT', 0)"),
                  {Station()});
    db::Table table(m_db, QStringLiteral("COMMREGT"));
    table.Open();

    // An empty reply stores nothing and reads back empty.
    table.Edit();
    TdmKELBTbls::StoreReplyRecord(table, QByteArray());
    table.Post();
    // The field is null and not the cipher text of nothing, so an empty reply can be told from a
    // stored one.
    EXPECT_TRUE(table.FieldByName(QStringLiteral("DataRec"))->IsNull());
    EXPECT_EQ(table.FieldByName(QStringLiteral("BlobSize"))->AsInteger(), 0);
    EXPECT_TRUE(TdmKELBTbls::ReadReplyRecord(table).isEmpty());

    // A DataRec that is not cipher text under the key (written in the clear, or damaged)
    // is refused rather than handed on.
    for (const QByteArray& bad : {QByteArray("031-45-6789$19700412%"), QByteArray("bm90IGNpcGhlcg==")}) {
        // Writes the bytes straight into the field, because StoreReplyRecord would encipher them
        // and make them valid.
        table.Edit();
        table.FieldByName(QStringLiteral("DataRec"))->SetAsBytes(bad);
        table.Post();
        EXPECT_THROW(TdmKELBTbls::ReadReplyRecord(table), ECipherError) << bad.toStdString();
    }

    // Without the field cipher a reply is neither stored nor read.
    Context().FreeCipher();
    // The global pointer has to be null here, or the two calls below would still find a cipher to
    // work with.
    ASSERT_EQ(InitEnc, nullptr);
    table.Edit();
    EXPECT_THROW(TdmKELBTbls::StoreReplyRecord(table, "031-45-6789%"), ECipherKeyError);
    // Ends the edit begun above. The posted row still holds the last bad bytes, so the read below
    // has something to decipher and fails on the missing cipher, not on an empty field.
    table.Cancel();
    EXPECT_THROW(TdmKELBTbls::ReadReplyRecord(table), ECipherKeyError);
}

} // namespace
