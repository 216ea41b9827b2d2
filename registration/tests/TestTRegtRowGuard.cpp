// An entry window's own row on the shared registration cursor: found again when another
// window moved the cursor, refused (and told once) when it is gone.

#include "RegEntryDlgTest.h"

#include "TRegtRowGuard.h"

#include "db/Field.h"
#include "ui/PromptService.h"

#include <gtest/gtest.h>

namespace {

class RegtRowGuardTest : public RegEntryDlgTest {
protected:
    void SetUp() override
    {
        RegEntryDlgTest::SetUp();
        AddRegistration(QStringLiteral("C0002"), {{"Owner1LastName", "SECOND"}});
        AddRegistration(QStringLiteral("C0001"), {{"Owner1LastName", "FIRST"}});
        m_prompts->Clear();
    }
    void GoTo(const char* control)
    {
        ASSERT_TRUE(Regt().Locate(QStringLiteral("CompanyId;Control"), {1, QString::fromLatin1(control)}));
    }
    QStringList Controls() const { return Rows(QStringLiteral("SELECT Control FROM MAREGT ORDER BY Control")); }
};

TEST_F(RegtRowGuardTest, ACursorMovedElsewhereIsPutBackOnTheRow)
{
    TRegtRowGuard guard(Regt());
    EXPECT_EQ(guard.Control(), "C0001");
    EXPECT_TRUE(guard.OnOwnRow());

    // Another window opens C0002 (and leaves it in edit state, as the list's lock does).
    GoTo("C0002");
    Regt().Edit();
    EXPECT_FALSE(guard.OnOwnRow());
    EXPECT_TRUE(guard.StandOnOwnRow());
    EXPECT_EQ(Value("Control"), "C0001");
    EXPECT_EQ(Value("Owner1LastName"), "FIRST");
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
}

TEST_F(RegtRowGuardTest, APostedControlNumberChangeIsFollowed)
{
    TRegtRowGuard guard(Regt());
    Regt().Edit();
    Regt().FieldByName(QStringLiteral("Control"))->SetAsString(QStringLiteral("C0009"));
    // The move posts the change, as any move of the cursor does.
    GoTo("C0002");
    EXPECT_TRUE(guard.StandOnOwnRow());
    EXPECT_EQ(Value("Control"), "C0009");
    guard.Remember();
    EXPECT_EQ(guard.Control(), "C0009");
}

TEST_F(RegtRowGuardTest, ARowGoneIsToldOnceAndTheCursorLeftAlone)
{
    struct Case {
        const char* name;
        bool throughTheCursor;   // deleted on the shared cursor, else by another statement
    };
    for (const Case& c : {Case{"deleted on the cursor", true}, Case{"deleted elsewhere", false}}) {
        SCOPED_TRACE(c.name);
        AddRegistration(QStringLiteral("C0003"));
        TRegtRowGuard guard(Regt());
        m_prompts->Clear();
        if (c.throughTheCursor)
            Regt().Delete();
        else
            Data()->Execute(QStringLiteral("DELETE FROM MAREGT WHERE Control = 'C0003'"));
        GoTo("C0002");
        EXPECT_FALSE(guard.StandOnOwnRow());
        EXPECT_FALSE(guard.StandOnOwnRow());
        EXPECT_EQ(m_prompts->Texts(), QStringList{"Registration C0003 no longer exists. Nothing was saved."});
        EXPECT_EQ(Value("Control"), "C0002");
        EXPECT_EQ(Controls(), (QStringList{"C0001", "C0002"}));
    }
}

} // namespace
