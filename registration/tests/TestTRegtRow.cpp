// A registration's own cursor: it stays on its row whatever other cursors do, follows a
// changed control number, never stands on another registration, and keeps the row's
// address set.

#include "RegEntryDlgTest.h"

#include "TRegtRow.h"

#include "crypto/TEncTable.h"
#include "db/Field.h"
#include "records/TBlobAddress.h"

#include <gtest/gtest.h>

namespace {

class RegtRowTest : public RegEntryDlgTest {
protected:
    void SetUp() override
    {
        RegEntryDlgTest::SetUp();
        AddRegistration(QStringLiteral("C0002"), {{"Owner1LastName", "SECOND"}});
        AddRegistration(QStringLiteral("C0001"), {{"Owner1LastName", "FIRST"}});
        m_prompts->Clear();
    }
    static QString Text(const TRegtRow& row, const char* column)
    {
        return row.Table().FieldByName(QString::fromLatin1(column))->AsString();
    }
};

TEST_F(RegtRowTest, ItsRowStaysWhileOtherCursorsMoveAndEdit)
{
    TRegtRow row(Data(), 1, QStringLiteral("C0001"));
    ASSERT_TRUE(row.Found());
    // The module's cursor goes to C0002 and holds it in edit state, as the list's lock does.
    ASSERT_TRUE(Regt().Locate(QStringLiteral("CompanyId;Control"), {1, QStringLiteral("C0002")}));
    Regt().Edit();
    row.Table().Edit();
    row.Table().FieldByName(QStringLiteral("Owner1FirstName"))->SetAsString(QStringLiteral("ANN"));
    row.Table().Post();
    Regt().Cancel();
    EXPECT_EQ(Text(row, "Control"), "C0001");
    EXPECT_EQ(StoredColumn(QStringLiteral("C0001"), "Owner1FirstName"), "ANN");
    EXPECT_EQ(StoredColumn(QStringLiteral("C0002"), "Owner1FirstName"), "JANE");
    EXPECT_EQ(Value("Control"), "C0002");
}

TEST_F(RegtRowTest, AChangedControlNumberStaysOnTheCursor)
{
    TRegtRow row(Data(), 1, QStringLiteral("C0001"));
    row.Table().Edit();
    row.Table().FieldByName(QStringLiteral("Control"))->SetAsString(QStringLiteral("C0009"));
    row.Table().Post();
    EXPECT_EQ(Text(row, "Control"), "C0009");
    EXPECT_EQ(Text(row, "Owner1LastName"), "FIRST");
    EXPECT_EQ(Rows(QStringLiteral("SELECT Control FROM MAREGT ORDER BY Control")), (QStringList{"C0002", "C0009"}));
}

TEST_F(RegtRowTest, AKeyNotThereLeavesTheCursorEmpty)
{
    const struct {
        const char* name;
        int company;
        const char* control;
    } cases[] = {{"another control number", 1, "C0005"}, {"another company", 2, "C0001"}, {"no control number", 1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRegtRow row(Data(), c.company, QString::fromLatin1(c.control));
        EXPECT_FALSE(row.Found());
        EXPECT_TRUE(row.Table().IsEmpty());
        // A move to a registration that is there finds it again.
        EXPECT_TRUE(row.MoveTo(1, QStringLiteral("C0002")));
        EXPECT_EQ(Text(row, "Owner1LastName"), "SECOND");
    }
}

// A keyed read holds that registration alone, as it is stored now, whether the cursor was
// open or not; a move afterwards holds the company's rows again.
TEST_F(RegtRowTest, AKeyedReadHoldsItsRegistrationAloneAndAMoveTheCompanyAgain)
{
    Data()->Execute(
        QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Owner1LastName) VALUES (2, 'C0003', 'OTHER')"));
    const auto row = TRegtRow::OnKey(Data(), 1, QStringLiteral("C0002"));
    ASSERT_TRUE(row->Found());
    EXPECT_EQ(row->Table().RecordCount(), 1);
    EXPECT_EQ(Text(*row, "Owner1LastName"), "SECOND");

    const struct {
        const char* name;
        int company;
        const char* control;
        const char* lastName; // nullptr: not there
    } cases[] = {{"the same, changed elsewhere", 1, "C0002", "CHANGED"},
                 {"another of the company", 1, "C0001", "FIRST"},
                 {"another company's", 2, "C0003", "OTHER"},
                 {"a key not there", 1, "C0005", nullptr},
                 {"no control number", 1, "", nullptr}};
    Data()->Execute(QStringLiteral("UPDATE MAREGT SET Owner1LastName = 'CHANGED' WHERE Control = 'C0002'"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(row->ReadKey(c.company, QString::fromLatin1(c.control)), c.lastName != nullptr);
        EXPECT_EQ(row->Table().RecordCount(), c.lastName ? 1 : 0);
        if (c.lastName) {
            EXPECT_EQ(Text(*row, "Owner1LastName"), c.lastName);
        }
    }

    // After a keyed read of one registration a move finds another of the same company.
    ASSERT_TRUE(row->ReadKey(1, QStringLiteral("C0001")));
    ASSERT_TRUE(row->MoveTo(1, QStringLiteral("C0002")));
    EXPECT_EQ(Text(*row, "Owner1LastName"), "CHANGED");
    EXPECT_EQ(row->Table().RecordCount(), 2);
    // A cursor made on a company holds its rows and none of another company.
    TRegtRow company(Data(), 1);
    EXPECT_EQ(company.Table().RecordCount(), 2);
}

TEST_F(RegtRowTest, TheAddressSetFollowsTheRowAndReachesItAtThePost)
{
    TRegtRow row(Data(), 1, QStringLiteral("C0001"));
    ASSERT_NE(row.Addresses(), nullptr);
    row.Table().Edit();
    row.Addresses()->SetField(TBlobAddress::OwnerMailing, TBlobAddress::City, QStringLiteral("SALEM"));
    row.Table().FieldByName(QStringLiteral("Owner1Type"))->SetAsString(QStringLiteral("I"));
    row.Table().Post();
    ASSERT_TRUE(row.MoveTo(1, QStringLiteral("C0002")));
    EXPECT_EQ(row.Addresses()->GetField(TBlobAddress::OwnerMailing, TBlobAddress::City), "");
    ASSERT_TRUE(row.MoveTo(1, QStringLiteral("C0001")));
    EXPECT_EQ(row.Addresses()->GetField(TBlobAddress::OwnerMailing, TBlobAddress::City), "SALEM");
    // The row rules ran at the post as well.
    EXPECT_EQ(Text(row, "FullName"), "FIRST, JANE");
}

} // namespace
