#pragma once
// The currency edit: a one-line, right-aligned field that holds Value and shows it in
// DisplayFormat ("$,0.00;($,0.00)" by default; see FloatFormat.h).
//
// Editing: only digits, ".", "-" and Backspace can be typed; entering the field selects
// its text; leaving it (a focus move inside the window, or CommitEdit) reads the text:
// negative when it holds "-" or "(", the digits and "." kept in order, nothing read as 0.
// With ImpliedDecimal and no "." in the text the number is hundredths (1234 -> 12.34).
// A text that does not read as a number beeps and keeps the previous Value. The text is
// then formatted again.

#include "db/Currency.h"

#include <QLineEdit>
#include <QString>
#include <cstdint>

class TCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget* parent = nullptr);

    Currency Value() const { return m_value; }
    // Stores a changed value and formats the text.
    void SetValue(Currency value);
    // Value times 100, rounded (halves away from zero).
    std::int64_t GetCents() const;
    // Value := cents / 100.
    void SetCents(std::int64_t cents);

    QString DisplayFormat() const { return m_displayFormat; }
    // A new format formats the text again.
    void SetDisplayFormat(const QString& format);
    bool ImpliedDecimal() const { return m_impliedDecimal; }
    void SetImpliedDecimal(bool on) { m_impliedDecimal = on; }

    // The leaving logic: reads the text into Value and formats it.
    void CommitEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void FormatText();

    Currency m_value;
    QString m_displayFormat = QStringLiteral("$,0.00;($,0.00)");
    bool m_impliedDecimal = false;
};
