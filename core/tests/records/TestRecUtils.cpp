/*
 * Checks how TRecUtils carries the current record of one table into another by column name: as a
 * new row with InsertRecordCopy, or over the row the destination stands on with CopyRecordFields.
 * The fixture adds two small tables to what RegtRowTest sets up, so that some columns match, some
 * differ in type and some are missing on one side. Outcomes are read from the destination row and
 * from the message texts gathered in m_prompts.
 */
#include "RegtRowTest.h"
#include "db/DatabaseError.h"
#include "db/Table.h"
#include "db/TableDef.h"
#include "records/TRecUtils.h"

#include <QCoreApplication>
#include <QDate>
#include <gtest/gtest.h>

class RecUtilsTest : public RegtRowTest {
protected:
    void SetUp() override
    {
        RegtRowTest::SetUp();
        m_db->CreateTable(db::TableDef(QStringLiteral("STAGE"))
                              .AddColumns(QStringLiteral("Id AUTOINC, CompanyId INTEGER, Control CHAR(8), "
                                                         "Owner1DL BLOB(1,1), VehYear CHAR(4), Unknown CHAR(5), "
                                                         "VehPassenger CHAR(3)"))
                              .SetPrimaryKey({QStringLiteral("Id")}));
        // Only Id, Control and VehPassenger match STAGE by name; VehPassenger is an integer here,
        // so the staged text has to convert.
        m_db->CreateTable(db::TableDef(QStringLiteral("TARGET"))
                              .AddColumns(QStringLiteral("Id INTEGER, Control CHAR(8), VehPassenger INTEGER"))
                              .SetPrimaryKey({QStringLiteral("Control")}));
    }
    TRecUtils m_utils;
};

TEST_F(RecUtilsTest, ClosedTablesAreRefused)
{
    std::unique_ptr<TEncTable> list = OpenTable(QStringLiteral("MAREGTLST"));
    db::Table closed(m_db, QStringLiteral("STAGE"));
    // Each case closes just one side, so checking only the source or only the destination would
    // not pass.
    const struct {
        const char* name;
        db::DataSet* source;
        db::DataSet* destination;
    } cases[] = {
        {"source closed", &closed, m_regt.get()},
        {"destination closed", list.get(), &closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            m_utils.CopyRecordFields(*c.source, *c.destination);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot copy when source or destination table is closed"));
        }
        // The expected text says insert, not copy, so this call must give its own refusal rather
        // than pass on that of CopyRecordFields.
        try {
            m_utils.InsertRecordCopy(*c.source, *c.destination);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot insert when source or destination table is closed"));
        }
    }
    EXPECT_EQ(m_regt->RecordCount(), 0);
}

TEST_F(RecUtilsTest, InsertRecordCopyCopiesARegistrationWithEveryKindOfColumn)
{
    std::unique_ptr<TEncTable> staged = OpenTable(QStringLiteral("MAREGTLST"));
    const Values values = {
        {"CompanyId", 3},
        {"Control", "0042"},
        {"Owner1FirstName", "ANNA"},
        {"Owner1DL", "S12345678"},                // enciphered text
        {"Owner1DOBCalc", QDate(1970, 5, 17)},   // enciphered date
        {"VehSalesTax", "1234.56"},
        {"VehPassenger", "5"},
        {"StatDate", QDate(2024, 3, 15)},
        {"Validated", "True"},
        {"Section9", QByteArray("OMA|1 MAIN ST||BOSTON|MA|02134|||@")},
    };
    AppendRow(*staged, values);
    staged->Post();

    bool messagesRan = false;
    // A queued call runs only when posted events are handled, and the test itself never does that;
    // the flag turning true therefore shows that InsertRecordCopy let pending events run before it
    // returned.
    QMetaObject::invokeMethod(qApp, [&messagesRan] { messagesRan = true; }, Qt::QueuedConnection);
    m_utils.InsertRecordCopy(*staged, *m_regt);
    EXPECT_TRUE(messagesRan);

    EXPECT_EQ(m_regt->State(), db::DataSetState::Browse);
    ASSERT_EQ(m_regt->RecordCount(), 1);
    m_regt->Refresh();
    for (const auto& [column, value] : values) {
        SCOPED_TRACE(column.toStdString());
        // Dates and bytes are compared through typed accessors, since their text form depends on
        // formatting; the rest compare as text, so the integer 3 must read back as "3".
        if (value.typeId() == QMetaType::QDate)
            EXPECT_EQ(m_regt->FieldByName(column)->AsDate(), value.toDate());
        else if (value.typeId() == QMetaType::QByteArray)
            EXPECT_EQ(m_regt->FieldByName(column)->AsBytes(), value.toByteArray());
        else
            EXPECT_EQ(Text(*m_regt, column), value.toString());
    }
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
}

TEST_F(RecUtilsTest, CopyRecordFieldsGoesOnPastAColumnThatFails)
{
    db::Table stage(m_db, QStringLiteral("STAGE"));
    stage.Open();
    AppendRow(stage, {{"CompanyId", 1}, {"Control", "0007"}, {"Owner1DL", "PLAIN DL"}, {"VehYear", "2021"},
                      {"Unknown", "X"}, {"VehPassenger", "4"}});
    stage.Post();

    // Into a registration: the plain staged memo is enciphered by the registration table;
    // the auto-increment Id is not copied; the missing column is reported.
    AppendRow(*m_regt, {{"CompanyId", 9}, {"Control", "0001"}});
    m_regt->Post();
    // The destination row is already posted, so the copy has to put it into edit and post it
    // itself; CompanyId goes from 9 to 1 and Control from 0001 to 0007.
    m_utils.CopyRecordFields(stage, *m_regt);
    EXPECT_EQ(m_prompts->Texts(), QStringList({"CopyRecord error: Unknown"}));
    EXPECT_EQ(m_regt->State(), db::DataSetState::Browse);
    EXPECT_EQ(Text(*m_regt, "Control"), QStringLiteral("0007"));
    EXPECT_EQ(Text(*m_regt, "CompanyId"), QStringLiteral("1"));
    EXPECT_EQ(Text(*m_regt, "Owner1DL"), QStringLiteral("PLAIN DL"));
    EXPECT_EQ(Text(*m_regt, "VehYear"), QStringLiteral("2021"));
    EXPECT_EQ(m_regt->FieldByName("VehPassenger")->AsInteger(), 4);  // text into an integer column

    // A value that does not convert is reported too, and the other columns still go.
    db::Table target(m_db, QStringLiteral("TARGET"));
    target.Open();
    AppendRow(target, {{"Control", "T1"}, {"VehPassenger", "1"}});
    target.Post();
    stage.Edit();
    stage.FieldByName("VehPassenger")->SetAsString(QStringLiteral("ABC"));
    stage.Post();
    m_prompts->Clear();
    m_utils.CopyRecordFields(stage, target);
    const QStringList asked = m_prompts->Texts();
    // Looked up rather than compared as a whole list: STAGE also has columns that TARGET lacks,
    // such as VehYear, and messages about them are left open here.
    EXPECT_TRUE(asked.contains(QStringLiteral("CopyRecord error: VehPassenger"))) << asked.join('\n').toStdString();
    EXPECT_FALSE(asked.contains(QStringLiteral("CopyRecord error: Id")));
    EXPECT_FALSE(asked.contains(QStringLiteral("CopyRecord error: Control")));
    EXPECT_EQ(Text(target, "Control"), QStringLiteral("0007"));
    // ABC leaves the earlier 1 in place; a failed conversion stores neither 0 nor an empty value.
    EXPECT_EQ(target.FieldByName("VehPassenger")->AsInteger(), 1);
}
