// "Owner Maintenance" through its window: typing rules, saving a new owner, the save
// question on moving, the zip code look-up and delete.

#include "MaintTest.h"
#include "TfrmOwner.h"
#include "WindowChecks.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>

namespace {

// Starts each test with two owners, ADAMS and BAKER, so that there is a first record to open on
// and a next one to move to.
class OwnerFormTest : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        const QString owner = QStringLiteral("INSERT INTO MAOWNER (LastName, FirstName, MailCity, Type) VALUES (?,?,?,?)");
        ExecSql(Data(), owner, {"ADAMS", "JOHN", "SALEM", "I"});
        ExecSql(Data(), owner, {"BAKER", "MARY", "LYNN", "I"});
    }
    void TearDown() override
    {
        // The form works on the data module, so it goes before the base class frees that module.
        m_form.reset();
        MaintTest::TearDown();
    }
    TfrmOwner& Show()
    {
        m_form = std::make_unique<TfrmOwner>(*m_data);
        m_form->show();
        // Lets the show and focus events run, since the tests send keys and clicks straight after.
        QApplication::processEvents();
        return *m_form;
    }
    std::unique_ptr<TfrmOwner> m_form;
};

TEST_F(OwnerFormTest, OpensOnTheFirstOwnerWithTheNavigationOfTheFirstRecord)
{
    TfrmOwner& form = Show();
    EXPECT_EQ(Find<QLineEdit>(form, "edtLastName")->text(), QStringLiteral("ADAMS"));
    EXPECT_EQ(Find<QLabel>(form, "StatusPanel0")->text(), QStringLiteral("Record 1 of 2"));
    // On record 1 there is nothing to go back to, so First and Prior are off while Next stays on.
    EXPECT_FALSE(Find<QPushButton>(form, "cmdFirst")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(form, "cmdPrior")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(form, "cmdNext")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(form, "btnDelete")->isEnabled());
    EXPECT_EQ(Find<QComboBox>(form, "cbSelect")->count(), 2);
}

TEST_F(OwnerFormTest, OnAShortScreenTheFieldsScrollAndTheButtonsAndTheRecordLineStayInSight)
{
    // The frame Lienholder and Insurance Maintenance share; the owner's fields are the most.
    m_form = std::make_unique<TfrmOwner>(*m_data);
    // The window is handed over before it has been shown, unlike in the tests that call Show().
    ExpectFitsAShortScreen(*m_form, {QStringLiteral("btnSave"), QStringLiteral("btnCancel"), QStringLiteral("StatusPanel0")},
                           "edtLicense");
}

TEST_F(OwnerFormTest, TheNumberSignIsRefusedInTheNameAndTakenInTheMailingAddress)
{
    TfrmOwner& form = Show();
    // Of the six characters typed, only # is dropped, with one beep; the rest arrive in upper case
    // as ONEIL.
    Type(form, "edtLastName", QStringLiteral("o#neil"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtLastName")->text(), QStringLiteral("ONEIL"));
    EXPECT_EQ(m_prompts->Beeps(), 1);
    Type(form, "edtMailAddress1", QStringLiteral("12 elm st #4"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtMailAddress1")->text(), QStringLiteral("12 ELM ST #4"));
    // Still 1: the # in the address was taken without a second beep.
    EXPECT_EQ(m_prompts->Beeps(), 1);
    EXPECT_TRUE(form.IsChanged());
}

TEST_F(OwnerFormTest, ANewOwnerIsStoredAndABlankNameIsRefused)
{
    TfrmOwner& form = Show();
    Click(form, "btnNew");
    // A new record has no position until it is saved, hence 0, and the total still counts stored
    // owners only.
    EXPECT_EQ(Find<QLabel>(form, "StatusPanel0")->text(), QStringLiteral("Record 0 of 2"));
    Type(form, "edtMailAddress1", QStringLiteral("1 main st"));
    // The refused save keeps the window open with the address already typed, so the second save
    // below stores 1 MAIN ST together with the name.
    Click(form, "btnSave");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Required field is missing."));
    EXPECT_TRUE(form.isVisible());
    Type(form, "edtLastName", QStringLiteral("carter"));
    Type(form, "edtLicense", QStringLiteral("s1234"));
    Click(form, "btnSave");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Rows(QStringLiteral("SELECT LastName, MailAddress1, License FROM MAOWNER WHERE LastName = 'CARTER'")),
              QStringList{QStringLiteral("CARTER/1 MAIN ST/S1234")});
}

TEST_F(OwnerFormTest, TheSaveQuestionDecidesWhatHappensToAChangedRecord)
{
    // Cancel stays on the record with the typed text and stores nothing; No moves on and drops the
    // change; Yes stores it and then moves on.
    const struct {
        int answer;
        const char* shownAfter;
        const char* storedName;
    } table[] = {
        {mrCancel, "ADAMSON", "ADAMS"},
        {mrNo, "BAKER", "ADAMS"},
        {mrYes, "BAKER", "ADAMSON"},
    };
    for (const auto& c : table) {
        // Puts the name back before each pass. The row is found by its first name because the last
        // name is what the passes change.
        ExecSql(Data(), QStringLiteral("UPDATE MAOWNER SET LastName = 'ADAMS' WHERE FirstName = 'JOHN'"));
        TfrmOwner& form = Show();
        Type(form, "edtLastName", QStringLiteral("adamson"));
        // The answer has to be queued before the click, as the question is asked and answered
        // while the click is handled.
        m_prompts->QueueAnswer(c.answer);
        Click(form, "cmdNext");
        EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Save changes to owner record?"));
        EXPECT_EQ(Find<QLineEdit>(form, "edtLastName")->text(), QLatin1String(c.shownAfter)) << c.answer;
        EXPECT_EQ(Rows(QStringLiteral("SELECT LastName FROM MAOWNER WHERE FirstName = 'JOHN'")),
                  QStringList{QLatin1String(c.storedName)})
            << c.answer;
        // Closes this pass's window before the next pass resets the row beneath it.
        m_form.reset();
    }
}

TEST_F(OwnerFormTest, LeavingTheMailZipFillsCityAndStateAndAnUnknownZipIsReported)
{
    TfrmOwner& form = Show();
    Type(form, "edtMailZip", QStringLiteral("01970"));
    // The look-up runs when the field loses the focus, not while typing, so the focus is moved
    // away and the events are processed before the result is read.
    Find(form, "edtResZip")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Find<QComboBox>(form, "cbMailCity")->currentText(), QStringLiteral("SALEM"));
    EXPECT_EQ(Find<QComboBox>(form, "cbMailState")->currentText(), QStringLiteral("MA"));
    // The same steps on the residence zip, this time with a code the look-up does not find.
    Type(form, "edtResZip", QStringLiteral("99999"));
    Find(form, "edtLicense")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Zip Code Not Found"));
}

TEST_F(OwnerFormTest, DeleteAsksAndRemovesTheShownOwner)
{
    TfrmOwner& form = Show();
    m_prompts->QueueAnswer(mrNo);
    Click(form, "btnDelete");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("About to delete owner. OK to continue?"));
    // The No answer leaves both rows in place.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM MAOWNER")), QStringList{QStringLiteral("2")});
    // After the first delete the form shows the remaining owner, so the second click has a record
    // to remove. With none left, Delete is off and the line reads 0 of 0.
    for (int i = 0; i < 2; ++i) {
        m_prompts->QueueAnswer(mrYes);
        Click(form, "btnDelete");
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM MAOWNER")), QStringList{QStringLiteral("0")});
    EXPECT_FALSE(Find<QPushButton>(form, "btnDelete")->isEnabled());
    EXPECT_EQ(Find<QLabel>(form, "StatusPanel0")->text(), QStringLiteral("Record 0 of 0"));
}

} // namespace
