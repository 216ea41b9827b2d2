/*
 * Keeps a currency amount and the text that shows it in step. An amount goes out to the text
 * through FormatText; typed text comes back in through CommitEdit, so Value() still gives the
 * former amount while the user types. Losing the focus inside the window commits by itself, while
 * code that reads Value() with the field still focused must call CommitEdit first.
 */
#include "TCurrencyEdit.h"

#include "FloatFormat.h"
#include "env/ConvertError.h"
#include "ui/PromptService.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

TCurrencyEdit::TCurrencyEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(121, 25);
    FormatText();
}

void TCurrencyEdit::SetValue(Currency value)
{
    // An equal value leaves the text alone, even one that is half typed.
    if (value == m_value)
        return;
    m_value = value;
    FormatText();
}

std::int64_t TCurrencyEdit::GetCents() const
{
    // Four decimals to two: divide the scaled value by 100, halves away from zero.
    const std::int64_t scaled = m_value.Scaled();
    const std::int64_t magnitude = scaled < 0 ? -scaled : scaled;
    // Works on the magnitude because integer division cuts toward zero: 1.2350 is 12350 scaled,
    // giving 124, and -1.2350 gives -124.
    const std::int64_t cents = (magnitude + 50) / 100;
    return scaled < 0 ? -cents : cents;
}

void TCurrencyEdit::SetCents(std::int64_t cents)
{
    // 1234 cents become 123400 scaled, which is 12.3400.
    SetValue(Currency::FromScaled(cents * (Currency::Scale / 100)));
}

void TCurrencyEdit::SetDisplayFormat(const QString& format)
{
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    FormatText();
}

void TCurrencyEdit::CommitEdit()
{
    const QString text = this->text();
    // The default format shows negatives in parentheses, so "($1,234.50)" reads back as -1234.50
    // once the loop has dropped the signs and commas.
    const bool negative = text.contains(QLatin1Char('-')) || text.contains(QLatin1Char('('));
    QString number;
    for (QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.'))
            number += c;
    if (number.isEmpty())
        number = QStringLiteral("0");
    try {
        Currency value = Currency::FromString(number);
        if (negative)
            value = -value;
        // Looks at the text as shown: "$12.34" has its point, so committing an untouched field
        // does not divide again.
        if (m_impliedDecimal && !text.contains(QLatin1Char('.')))
            value = value / 100;
        m_value = value;
    } catch (const EConvertError&) {
        Prompts().Beep();
    }
    // Also runs after a failed conversion, replacing the refused text with the kept value.
    FormatText();
}

void TCurrencyEdit::FormatText()
{
    setText(FormatCurrency(m_displayFormat, m_value));
}

void TCurrencyEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Backspace and Enter carry unprintable text and arrows carry none, so they pass. Pasted text
    // does not come through here; CommitEdit filters it.
    if (typed.size() == 1 && typed[0].isPrint() && !typed[0].isDigit()
        && typed[0] != QLatin1Char('.') && typed[0] != QLatin1Char('-')) {
        event->accept(); // refused
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TCurrencyEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // After the click that brought the focus has placed the caret.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void TCurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Switching windows or opening a menu keeps a half-typed amount as it is.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    CommitEdit();
}
