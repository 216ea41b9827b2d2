#pragma once
// The masked date edit: "mm/dd/yyyy" (or "mm/yyyy" with SuppressDays), digits typed
// between fixed "/" literals. The date 0 of the callers is a null QDate.
//
// Keys: Up and Down step the date by a day (by a month with SuppressDays; an empty field
// steps from today); "/" after a single month or day digit gives it a leading zero; "C"
// fills in today (CurrentKeyEnabled).
//
// Validation runs when the field is left by a focus move inside the window (and when
// ValidateEdit is called): an empty field is valid; a two-digit year y is 1900 + y when
// that is at least Epoch, else 2000 + y; a valid date is written back in full; an
// impossible date beeps, puts back the text the field had when it was entered and raises
// EDBEditError "Invalid input value: <text>" (shown as an error box on leaving, and the
// field keeps the focus).
//
// DateToYmd and YmdToDate are the program's general "yyyymmdd" converters.

#include <QDate>
#include <QLineEdit>
#include <QString>

class TDateMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateMaskEdit(QWidget* parent = nullptr);

    // Stored only.
    bool AllowDayIncDec() const { return m_allowDayIncDec; }
    void SetAllowDayIncDec(bool on) { m_allowDayIncDec = on; }
    // A date of all zeros counts as empty.
    bool AllowZeroDate() const { return m_allowZeroDate; }
    void SetAllowZeroDate(bool on) { m_allowZeroDate = on; }
    // The C key fills in today's date.
    bool CurrentKeyEnabled() const { return m_currentKeyEnabled; }
    void SetCurrentKeyEnabled(bool on) { m_currentKeyEnabled = on; }
    // First year of the two-digit-year window (1910).
    int Epoch() const { return m_epoch; }
    void SetEpoch(int year) { m_epoch = year; }
    // Month and year only.
    bool SuppressDays() const { return m_suppressDays; }
    void SetSuppressDays(bool on);

    // The edit mask: "!00/00/0099;0; ", or "!00/0099;0; " with SuppressDays.
    QString EditMask() const;

    // The text as shown, with its literals and blanks ("03/05/24  ").
    QString EditText() const { return displayText(); }
    // The digits without the literals, trailing blanks removed ("030524").
    QString Text() const;

    // The date in the text; null when the text holds no (valid) date.
    QDate GetDate() const;
    // Writes "mm/dd/yyyy" ("mm/yyyy" with SuppressDays); a null date clears the text.
    void SetDate(const QDate& date);

    // Checks the text as on leaving the field (see above); throws EDBEditError.
    void ValidateEdit();
    // Puts back the text the field had when it was last entered.
    void Reset();

    // "yyyymmdd", or an empty text for a null date.
    static QString DateToYmd(const QDate& date);
    // Empty text or the number 0: null. Otherwise year from characters 1-4, month 5-6,
    // day 7-8; an impossible date is null. A text that is not a whole number raises
    // EConvertError.
    static QDate YmdToDate(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    enum class ParseResult { Empty, Valid, Invalid };
    ParseResult Parse(QDate& date) const;
    QDate StepBase() const;
    bool PadSingleDigit(int position);

    bool m_allowDayIncDec = true;
    bool m_allowZeroDate = false;
    bool m_currentKeyEnabled = true;
    int m_epoch = 1910;
    bool m_suppressDays = false;
    QString m_enteredText;
    bool m_validating = false;
};
