/*
 * Checks how an amount is turned into text by a picture format, and how the edit control reads
 * typed text back into an amount. The formatter is tested alone first, since the control's
 * expected texts follow the same notation. In the control the value and the text are separate:
 * typed text becomes the value on CommitEdit or on loss of focus and is then rewritten in the
 * display format. Text that cannot be read gives a beep, and the previous value is shown again.
 */
#include "DataRootTest.h"
#include "FieldPairWindow.h"
#include "components/FloatFormat.h"
#include "components/TCurrencyEdit.h"

#include <QTest>

namespace {

class CurrencyEditTest : public DataRootTest {};

Currency Amount(const char* text)
{
    return Currency::FromString(QString::fromLatin1(text));
}

TEST_F(CurrencyEditTest, FormatsInThePictureNotation)
{
    struct Case {
        const char* format;
        const char* value;
        const char* shown;
    };
    // Semicolons split a format into positive, negative and zero pictures; without a negative one,
    // a minus sign goes in front. Halves round away from zero, so -999.5 shows as (1,000). A
    // negative amount that rounds to zero loses its sign: -0.001 gives 0.00.
    const Case cases[] = {
        {"$,0.00;($,0.00)", "1234.5", "$1,234.50"},
        {"$,0.00;($,0.00)", "-1234.5", "($1,234.50)"},
        {"$,0.00;($,0.00)", "0", "$0.00"},
        {"$,0.00;($,0.00)", "1234567.891", "$1,234,567.89"},
        {"$,0.00;($,0.00)", "0.005", "$0.01"},
        {"$,0.00;($,0.00)", "-0.005", "($0.01)"},
        {",0;(,0)", "26000", "26,000"},
        {",0;(,0)", "-999.5", "(1,000)"},
        {",0;(,0)", "999", "999"},
        {"$,0.00", "-5", "-$5.00"},
        {"0.00", "-0.001", "0.00"},
        {"#,##0.0#", "1000.5", "1,000.5"},
        {"#,##0.0#", "3.456", "3.46"},
        {"#.00", "0.5", ".50"},
        {"0.00;(0.00);'none'", "0", "none"},
        {"'USD' 0.00", "7", "USD 7.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCurrency(QString::fromLatin1(c.format), Amount(c.value)), QString::fromLatin1(c.shown))
            << c.format << " " << c.value;
}

TEST_F(CurrencyEditTest, LeavingReadsTheTextAndFormatsIt)
{
    struct Case {
        const char* name;
        const char* typed;
        bool impliedDecimal;
        const char* value;
        const char* shown;
        int beeps;
    };
    const Case cases[] = {
        {"parenthesised amount", "(1,234.50)", false, "-1234.5", "($1,234.50)", 0},
        {"minus sign anywhere", "1234.5-", false, "-1234.5", "($1,234.50)", 0},
        {"dollar sign and commas dropped", "$2,000", false, "2000", "$2,000.00", 0},
        {"nothing is zero", "", false, "0", "$0.00", 0},
        {"implied decimal", "1234", true, "12.34", "$12.34", 0},
        {"implied decimal keeps a typed point", "1234.5", true, "1234.5", "$1,234.50", 0},
        {"implied decimal negative", "-1234", true, "-12.34", "($12.34)", 0},
        {"two points do not read", "1.2.3", false, "77", "$77.00", 1},
        {"a lone point does not read", ".", false, "77", "$77.00", 1},
    };
    for (const Case& c : cases) {
        // Beeps add up in m_prompts across the cases; without this the last row would count 2
        // instead of 1.
        m_prompts->Clear();
        TCurrencyEdit edit;
        edit.SetImpliedDecimal(c.impliedDecimal);
        // 77 is what an unreadable text must fall back to. It differs from the results of the
        // readable rows, so a commit that did nothing would fail them.
        edit.SetValue(Currency(77));
        edit.setText(QString::fromLatin1(c.typed));
        edit.CommitEdit();
        EXPECT_EQ(edit.Value(), Amount(c.value)) << c.name;
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.name;
        EXPECT_EQ(m_prompts->Beeps(), c.beeps) << c.name;
    }
}

TEST_F(CurrencyEditTest, FocusSelectsOnEntryAndCommitsOnLeaving)
{
    FieldPairWindow<TCurrencyEdit> window;
    ASSERT_TRUE(window.ShowActive());
    auto* edit = window.field;
    auto* next = window.next;

    edit->SetValue(Amount("5"));
    edit->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("$5.00"));

    // Typing replaces the selection; letters and "(" are refused.
    QTest::keyClicks(edit, QStringLiteral("12a(3.4x5"));
    EXPECT_EQ(edit->text(), QStringLiteral("123.45"));
    next->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->Value(), Amount("123.45"));
    EXPECT_EQ(edit->text(), QStringLiteral("$123.45"));
}

TEST_F(CurrencyEditTest, ValueCentsAndFormat)
{
    TCurrencyEdit edit;
    EXPECT_EQ(edit.text(), QStringLiteral("$0.00"));
    EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // Fractions of a cent round half away from zero on both sides: 12.345 gives 1235 and -12.345
    // gives -1235.
    const std::pair<const char*, std::int64_t> cents[] = {
        {"12.345", 1235}, {"-12.345", -1235}, {"12.344", 1234}, {"0.005", 1}, {"1000", 100000}};
    for (const auto& [value, expected] : cents) {
        edit.SetValue(Amount(value));
        EXPECT_EQ(edit.GetCents(), expected) << value;
    }

    edit.SetCents(-12345);
    EXPECT_EQ(edit.Value(), Amount("-123.45"));
    EXPECT_EQ(edit.text(), QStringLiteral("($123.45)"));

    edit.SetDisplayFormat(QStringLiteral(",0;(,0)"));
    EXPECT_EQ(edit.text(), QStringLiteral("(123)"));

    // An unchanged value leaves the text alone.
    edit.setText(QStringLiteral("typed"));
    // Showing (123) did not round the value held, so this sets an equal amount and the text is not
    // rewritten.
    edit.SetValue(Amount("-123.45"));
    EXPECT_EQ(edit.text(), QStringLiteral("typed"));
}

} // namespace
