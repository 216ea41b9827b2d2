/*
 * Reads and shows a date, or just a month and year, through an input mask. Parse is the single
 * reader of the text and sorts it into empty, valid or invalid; GetDate and ValidateEdit build on
 * it. Gaining the focus saves the text, and losing it runs ValidateEdit, which writes a valid date
 * out in full or restores the saved text and throws. The focus handler catches that error and
 * shows it, but other callers of ValidateEdit must catch it themselves.
 */
#include "TDateMaskEdit.h"

#include "EDBEditError.h"
#include "env/ConvertError.h"
#include "session/Clock.h"
#include "ui/MessageBoxes.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// A "0" takes an optional digit and the blank after ";" fills unused places. Month, day and year
// therefore stand at fixed positions: 0, 3 and 6 here, 0 and 3 for month and year in the shorter
// mask.
const QString kFullMask = QStringLiteral("00/00/0000; ");
const QString kMonthMask = QStringLiteral("00/0000; ");

// Blanks are dropped first, so "3 " and " 3" both read as 3; a part with no digits fails.
bool ReadPart(const QString& part, int& value)
{
    QString digits = part;
    digits.remove(QLatin1Char(' '));
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (!c.isDigit())
            return false;
    bool ok = false;
    value = digits.toInt(&ok);
    return ok;
}

} // namespace

TDateMaskEdit::TDateMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(kFullMask);
}

void TDateMaskEdit::SetSuppressDays(bool on)
{
    if (m_suppressDays == on)
        return;
    // Read before the flag changes, because Parse follows the flag. 03/15/2024 becomes 03/2024,
    // and switching back gives 03/01/2024; an unreadable text is cleared.
    const QDate date = GetDate();
    m_suppressDays = on;
    setInputMask(on ? kMonthMask : kFullMask);
    SetDate(date);
}

QString TDateMaskEdit::EditMask() const
{
    // Only reported to callers; the field itself works with the two masks above.
    return m_suppressDays ? QStringLiteral("!00/0099;0; ") : QStringLiteral("!00/00/0099;0; ");
}

QString TDateMaskEdit::Text() const
{
    // displayText keeps the blanks of unfilled places, which text() would strip: " 3/15/2024"
    // gives " 3152024".
    QString text = displayText();
    text.remove(QLatin1Char('/'));
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

TDateMaskEdit::ParseResult TDateMaskEdit::Parse(QDate& date) const
{
    date = QDate();
    QString text = displayText();
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    digits.remove(QLatin1Char('/'));
    if (digits.isEmpty())
        return ParseResult::Empty;
    // With zero dates allowed, "00/00/0000" counts as empty; otherwise month 0 makes it invalid
    // further down.
    if (m_allowZeroDate) {
        bool ok = false;
        if (digits.toLongLong(&ok) == 0 && ok)
            return ParseResult::Empty;
    }
    if (m_suppressDays) {
        const int slash = text.indexOf(QLatin1Char('/'));
        if (slash < 0)
            return ParseResult::Invalid;
        // Supplies the first of the month: "03/2024" becomes "03/01/2024", so one path reads both
        // forms.
        text.insert(slash, QStringLiteral("/01"));
    }
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return ParseResult::Invalid;
    int month = 0;
    int day = 0;
    int year = 0;
    if (!ReadPart(parts[0], month) || !ReadPart(parts[1], day) || !ReadPart(parts[2], year))
        return ParseResult::Invalid;
    // m_epoch is the earliest year a short one may mean in the 1900s. With 1950, 50 gives 1950 and
    // 49 gives 2049.
    if (year < 100)
        year = 1900 + year >= m_epoch ? 1900 + year : 2000 + year;
    const QDate result(year, month, day);
    if (!result.isValid())
        return ParseResult::Invalid;
    date = result;
    return ParseResult::Valid;
}

QDate TDateMaskEdit::GetDate() const
{
    QDate date;
    // Empty and invalid texts look the same to the caller: both give a null date.
    return Parse(date) == ParseResult::Valid ? date : QDate();
}

void TDateMaskEdit::SetDate(const QDate& date)
{
    if (!date.isValid()) {
        clear();
        return;
    }
    setText(date.toString(m_suppressDays ? QStringLiteral("MM/yyyy") : QStringLiteral("MM/dd/yyyy")));
}

void TDateMaskEdit::ValidateEdit()
{
    QDate date;
    switch (Parse(date)) {
    case ParseResult::Empty:
        return;
    case ParseResult::Valid:
        // Rewrites a short entry in full, so 1/5 with a two-digit year is shown with leading zeros
        // and four year digits.
        SetDate(date);
        return;
    case ParseResult::Invalid:
        break;
    }
    // Taken before Reset, which overwrites the text the message has to quote.
    const QString refused = displayText();
    Prompts().Beep();
    Reset();
    throw EDBEditError(QStringLiteral("Invalid input value") + QStringLiteral(": %1").arg(refused));
}

void TDateMaskEdit::Reset()
{
    setText(m_enteredText);
    setModified(false);
}

QString TDateMaskEdit::DateToYmd(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// Throws just for text that is not a number. Zero, a short text such as "202403" and an impossible
// day such as 20240230 give a null date.
QDate TDateMaskEdit::YmdToDate(const QString& text)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return QDate();
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    if (number == 0)
        return QDate();
    bool yearOk = false;
    bool monthOk = false;
    bool dayOk = false;
    const int year = value.mid(0, 4).toInt(&yearOk);
    const int month = value.mid(4, 2).toInt(&monthOk);
    const int day = value.mid(6, 2).toInt(&dayOk);
    if (!yearOk || !monthOk || !dayOk || year < 1)
        return QDate();
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate();
}

QDate TDateMaskEdit::StepBase() const
{
    const QDate date = GetDate();
    if (date.isValid())
        return date;
    const QDate today = Clock::Today();
    // Stepping from an empty or unreadable field starts at today, so Up gives tomorrow.
    return m_suppressDays ? QDate(today.year(), today.month(), 1) : today;
}

bool TDateMaskEdit::PadSingleDigit(int position)
{
    QString text = displayText();
    if (position < 1 || position >= text.size())
        return false;
    if (!text[position - 1].isDigit() || text[position] != QLatin1Char(' '))
        return false;
    // Moves the lone digit right and puts a zero before it: "3 " becomes "03". It acts only when
    // the place at position is still blank.
    text[position] = text[position - 1];
    text[position - 1] = QLatin1Char('0');
    setText(text);
    setCursorPosition(position);
    return true;
}

void TDateMaskEdit::keyPressEvent(QKeyEvent* event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (!isReadOnly()) {
        if (!alt && event->key() == Qt::Key_Up) {
            // Without days the base is the first of a month, so 31 days land in the next month and
            // skip none; one day back lands in the previous month.
            SetDate(StepBase().addDays(m_suppressDays ? 31 : 1));
            event->accept();
            return;
        }
        if (!alt && event->key() == Qt::Key_Down) {
            SetDate(StepBase().addDays(-1));
            event->accept();
            return;
        }
        if (event->text() == QStringLiteral("/")) {
            const int position = cursorPosition();
            // The caret stands after the first digit of the month at 1 and of the day at 4; in the
            // shorter mask 4 lies inside the year. The slash itself still goes to the base class.
            if (position == 1 || (position == 4 && !m_suppressDays))
                PadSingleDigit(position);
        } else if (m_currentKeyEnabled
                   && (event->text() == QStringLiteral("C") || event->text() == QStringLiteral("c"))) {
            SetDate(Clock::Today());
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TDateMaskEdit::focusInEvent(QFocusEvent* event)
{
    // While an error is being shown, the returning focus must not replace the saved text.
    if (!m_validating)
        m_enteredText = displayText();
    QLineEdit::focusInEvent(event);
}

void TDateMaskEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_validating)
        return;
    try {
        ValidateEdit();
    } catch (const EDBEditError& error) {
        // Stays set over both the message and setFocus, so the focus changes they cause neither
        // validate again nor open a second message.
        m_validating = true;
        ShowMessageOk(error.Message(), mtError);
        setFocus(Qt::OtherFocusReason);
        m_validating = false;
    }
}
