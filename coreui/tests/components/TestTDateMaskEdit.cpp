/*
 * Checks a masked date field that holds either month, day and year or, with SuppressDays, month
 * and year. Text goes in directly or key by key, and validation, on request or on loss of focus,
 * completes it to a full date or rejects it and restores the text the field was entered with.
 * Two-digit years are placed by an epoch, and the clock is fixed so that results built on today's
 * date are known. The last test covers the conversion between dates and eight-digit text.
 */
#include "DataRootTest.h"
#include "FieldPairWindow.h"
#include "components/EDBEditError.h"
#include "components/TDateMaskEdit.h"
#include "env/ConvertError.h"

#include <QTest>

namespace {

class DateMaskEditTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // Fixes today as 15 March 2024, on which the C key and the arrow keys in an empty field
        // depend.
        Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    }
};

// Text as the clerk leaves it (the mask's blanks as spaces) -> what validation makes of it.
struct ValidationCase {
    const char* name;
    const char* text;
    bool suppressDays;
    bool allowZeroDate;
    // First year of the hundred-year span that takes two-digit years. With 1910, 10 becomes 1910
    // and 09 becomes 2009; with 1950, 49 becomes 2049.
    int epoch;
    bool valid;
    const char* shownAfter; // the text after validation (valid cases)
    QDate date;             // GetDate after validation; null for empty
};

TEST_F(DateMaskEditTest, ValidationOnLeaving)
{
    // Valid does not imply a date: blank text passes, and so do zeros when they are allowed, yet
    // GetDate stays null for both. Without days the date is the first of the month, so 11/05 gives
    // 1 November 2005. A blank part among filled ones, as in the missing day, is an error.
    const ValidationCase cases[] = {
        {"literals only", "  /  /    ", false, false, 1910, true, "  /  /    ", QDate()},
        {"full date", "03/05/2024", false, false, 1910, true, "03/05/2024", QDate(2024, 3, 5)},
        {"two-digit year 24 with the default epoch", "03/05/24  ", false, false, 1910, true, "03/05/1924", QDate(1924, 3, 5)},
        {"two-digit year 05", "03/05/05  ", false, false, 1910, true, "03/05/2005", QDate(2005, 3, 5)},
        {"year 10 is the epoch itself", "01/01/10  ", false, false, 1910, true, "01/01/1910", QDate(1910, 1, 1)},
        {"year 09 falls after the century", "01/01/09  ", false, false, 1910, true, "01/01/2009", QDate(2009, 1, 1)},
        {"another epoch", "01/01/49  ", false, false, 1950, true, "01/01/2049", QDate(2049, 1, 1)},
        {"single digits in month and day", "3 /5 /2024", false, false, 1910, true, "03/05/2024", QDate(2024, 3, 5)},
        {"February 29 of a leap year", "02/29/2024", false, false, 1910, true, "02/29/2024", QDate(2024, 2, 29)},
        {"February 30", "02/30/2024", false, false, 1910, false, "", QDate()},
        {"February 29 of a common year", "02/29/2023", false, false, 1910, false, "", QDate()},
        {"month 13", "13/01/2024", false, false, 1910, false, "", QDate()},
        {"missing day", "03/  /2024", false, false, 1910, false, "", QDate()},
        {"zeros without AllowZeroDate", "00/00/0000", false, false, 1910, false, "", QDate()},
        {"zeros with AllowZeroDate", "00/00/0000", false, true, 1910, true, "00/00/0000", QDate()},
        {"month and year", "03/2024", true, false, 1910, true, "03/2024", QDate(2024, 3, 1)},
        {"month and two-digit year", "11/05  ", true, false, 1910, true, "11/2005", QDate(2005, 11, 1)},
        {"month 00 with SuppressDays", "00/2024", true, false, 1910, false, "", QDate()},
        {"empty with SuppressDays", "  /    ", true, false, 1910, true, "  /    ", QDate()},
    };
    for (const ValidationCase& c : cases) {
        // The recorder is shared by the cases, so without this the beeps of earlier failures would
        // be counted again.
        m_prompts->Clear();
        TDateMaskEdit edit;
        edit.SetEpoch(c.epoch);
        edit.SetAllowZeroDate(c.allowZeroDate);
        // Must come before the text is set, because it replaces the mask and so the layout that
        // the text has to fit.
        edit.SetSuppressDays(c.suppressDays);
        // Stands in for entering the field: the empty text held now is what a failed validation
        // goes back to.
        edit.Reset(); // entered while empty
        edit.setText(QString::fromLatin1(c.text));
        if (c.valid) {
            EXPECT_NO_THROW(edit.ValidateEdit()) << c.name;
            EXPECT_EQ(edit.EditText(), QString::fromLatin1(c.shownAfter)) << c.name;
            EXPECT_EQ(edit.GetDate(), c.date) << c.name;
            EXPECT_EQ(m_prompts->Beeps(), 0) << c.name;
        } else {
            // Caught by hand instead of with EXPECT_THROW because the message is compared too. It
            // repeats the text as typed, blanks included, as in "03/  /2024".
            try {
                edit.ValidateEdit();
                ADD_FAILURE() << c.name << ": no error";
            } catch (const EDBEditError& error) {
                EXPECT_EQ(error.Message(), QStringLiteral("Invalid input value: ") + QString::fromLatin1(c.text))
                    << c.name;
            }
            EXPECT_EQ(m_prompts->Beeps(), 1) << c.name;
            // Holds because the rejected text was replaced; the field was empty when Reset was
            // called.
            EXPECT_FALSE(edit.GetDate().isValid()) << c.name << ": reset to the empty entry text";
        }
    }
}

TEST_F(DateMaskEditTest, InvalidDateGoesBackToTheTextTheFieldWasEnteredWith)
{
    FieldPairWindow<TDateMaskEdit> window;
    ASSERT_TRUE(window.ShowActive());
    auto* edit = window.field;
    auto* next = window.next;

    // Moves the focus away first, so that the setFocus on the field below is a real entry that
    // takes 01/02/2024 as the text to return to.
    next->setFocus(Qt::TabFocusReason);
    edit->SetDate(QDate(2024, 1, 2));
    edit->setFocus(Qt::TabFocusReason);
    edit->setText(QStringLiteral("02/30/2024"));
    // Leaving runs the validation. Here the failure reaches the user as a prompt and is not thrown
    // to the caller, unlike with a direct ValidateEdit.
    next->setFocus(Qt::TabFocusReason);

    // Exactly one prompt: giving the focus back to the field must not report the same error a
    // second time.
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Invalid input value: 02/30/2024"));
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
    EXPECT_EQ(edit->GetDate(), QDate(2024, 1, 2));
    EXPECT_TRUE(edit->hasFocus()) << "the field keeps the focus";

    // A good date then leaves without a word.
    edit->setText(QStringLiteral("02/29/24"));
    next->setFocus(Qt::TabFocusReason);
    // The recorder was not cleared, so the count of 1 is still the earlier error and no prompt was
    // added.
    EXPECT_EQ(m_prompts->Asked().size(), 1);
    // The default epoch of 1910 applies on leaving too, so 24 becomes 1924 and not 2024. 1924 is
    // also a leap year, which keeps February 29 valid.
    EXPECT_EQ(edit->EditText(), QStringLiteral("02/29/1924"));
    EXPECT_TRUE(next->hasFocus());
}

TEST_F(DateMaskEditTest, DateTextInBothForms)
{
    TDateMaskEdit edit;
    EXPECT_EQ(edit.EditMask(), QStringLiteral("!00/00/0099;0; "));
    edit.SetDate(QDate(2024, 7, 4));
    EXPECT_EQ(edit.EditText(), QStringLiteral("07/04/2024"));
    // Text drops the slashes that EditText keeps. Code that compares or stores the field has to
    // know which of the two it reads.
    EXPECT_EQ(edit.Text(), QStringLiteral("07042024"));
    EXPECT_EQ(edit.GetDate(), QDate(2024, 7, 4));
    edit.SetDate(QDate());
    EXPECT_FALSE(edit.GetDate().isValid());
    EXPECT_EQ(edit.Text(), QString());

    TDateMaskEdit month;
    // Switching the option swaps the mask as well, so the day positions are gone before a date is
    // set.
    month.SetSuppressDays(true);
    EXPECT_EQ(month.EditMask(), QStringLiteral("!00/0099;0; "));
    // The 20th has no place in this form and is lost: reading the date back gives the 1st.
    month.SetDate(QDate(2024, 3, 20));
    EXPECT_EQ(month.EditText(), QStringLiteral("03/2024"));
    EXPECT_EQ(month.GetDate(), QDate(2024, 3, 1)) << "March of a year holds the first of March";
}

struct KeyCase {
    const char* name;
    bool suppressDays;
    QDate start; // null: empty field
    Qt::Key key;
    QDate expected;
};

// The step is a day, or a month when days are suppressed. An empty field counts from the fixed
// today: Up moves from 15 March to 16 March, and Down in a month field goes from March to 1
// February. Day steps cross month and year ends, as from 1 January 2024 to 31 December 2023.
TEST_F(DateMaskEditTest, ArrowKeysStepTheDate)
{
    const KeyCase cases[] = {
        {"up one day", false, QDate(2024, 2, 28), Qt::Key_Up, QDate(2024, 2, 29)},
        {"down one day across a year", false, QDate(2024, 1, 1), Qt::Key_Down, QDate(2023, 12, 31)},
        {"up one month", true, QDate(2024, 3, 1), Qt::Key_Up, QDate(2024, 4, 1)},
        {"up from January skips no month", true, QDate(2024, 1, 1), Qt::Key_Up, QDate(2024, 2, 1)},
        {"down one month", true, QDate(2024, 3, 1), Qt::Key_Down, QDate(2024, 2, 1)},
        {"up from an empty field starts at today", false, QDate(), Qt::Key_Up, QDate(2024, 3, 16)},
        {"down from an empty month field starts at this month", true, QDate(), Qt::Key_Down, QDate(2024, 2, 1)},
    };
    for (const KeyCase& c : cases) {
        TDateMaskEdit edit;
        // Set before the date, so that the date is written in the layout the case is about.
        edit.SetSuppressDays(c.suppressDays);
        edit.SetDate(c.start);
        QTest::keyClick(&edit, c.key);
        EXPECT_EQ(edit.GetDate(), c.expected) << c.name;
    }
    TDateMaskEdit edit;
    edit.SetDate(QDate(2024, 2, 28));
    QTest::keyClick(&edit, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(edit.GetDate(), QDate(2024, 2, 28)) << "Alt+Up does not step";
}

TEST_F(DateMaskEditTest, SlashGivesASingleDigitItsLeadingZero)
{
    TDateMaskEdit edit;
    edit.setFocus();
    edit.setCursorPosition(0);
    // The slash after 3 turns it into 03 and the one after 5 makes 05, so the year digits land in
    // their own positions. Without the padding the digits would be out of step with the mask.
    QTest::keyClicks(&edit, QStringLiteral("3/5/2024"));
    EXPECT_EQ(edit.EditText(), QStringLiteral("03/05/2024"));

    // Two digits already there stay as they are.
    TDateMaskEdit full;
    full.setCursorPosition(0);
    // Here the slashes follow complete pairs, so they must neither add a zero nor shift the digits
    // after them.
    QTest::keyClicks(&full, QStringLiteral("12/25/2024"));
    EXPECT_EQ(full.EditText(), QStringLiteral("12/25/2024"));

    TDateMaskEdit month;
    month.SetSuppressDays(true);
    month.setCursorPosition(0);
    QTest::keyClicks(&month, QStringLiteral("7/2024"));
    EXPECT_EQ(month.EditText(), QStringLiteral("07/2024"));
}

TEST_F(DateMaskEditTest, CKeyFillsInToday)
{
    for (const char* key : {"C", "c"}) {
        TDateMaskEdit edit;
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, QString::fromLatin1(key));
        EXPECT_EQ(edit.GetDate(), QDate(2024, 3, 15)) << key;
    }
    TDateMaskEdit off;
    off.SetCurrentKeyEnabled(false);
    // With the key switched off, c is just a letter that the digit mask does not take, so the
    // field stays empty.
    QTest::keyClicks(&off, QStringLiteral("c"));
    EXPECT_FALSE(off.GetDate().isValid());
}

TEST_F(DateMaskEditTest, YmdConversions)
{
    EXPECT_EQ(TDateMaskEdit::DateToYmd(QDate(2024, 3, 5)), QStringLiteral("20240305"));
    EXPECT_EQ(TDateMaskEdit::DateToYmd(QDate()), QString());

    // Text made of digits that gives no date, being too short, all zeros or off the calendar such
    // as 20240230, yields a null date without an error.
    const std::pair<const char*, QDate> cases[] = {
        {"20240305", QDate(2024, 3, 5)},
        {"19991231", QDate(1999, 12, 31)},
        {"", QDate()},
        {"0", QDate()},
        {"00000000", QDate()},
        {"20240230", QDate()},
        {"20241301", QDate()},
        {"2024", QDate()},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(TDateMaskEdit::YmdToDate(QString::fromLatin1(text)), date) << text;

    // A character that is not a digit throws instead, so callers must handle two outcomes: a null
    // date and an exception.
    for (const char* text : {"2024-03-05", "abc", "2024030x"})
        EXPECT_THROW(TDateMaskEdit::YmdToDate(QString::fromLatin1(text)), EConvertError) << text;

    // The two convert into each other.
    const QDate date(1987, 10, 19);
    EXPECT_EQ(TDateMaskEdit::YmdToDate(TDateMaskEdit::DateToYmd(date)), date);
}

} // namespace
