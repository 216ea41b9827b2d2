#pragma once
// Refused input of the accounting templates and settings: the clerk's entry breaks a rule
// of its column (too long, not a number, out of range, names no element). The message is
// the one shown; nothing of the entry has been stored when it is thrown.

#include <QString>
#include <stdexcept>

namespace accounting::templates {

class ETemplateInput : public std::runtime_error {
public:
    explicit ETemplateInput(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString Message() const { return m_message; }

private:
    QString m_message;
};

// Refuses a text longer than the CHAR column of the table holds; label names the entry.
void CheckFitsColumn(const QString& table, const QString& column, const QString& label, const QString& text);
// Refuses a text that is not a whole number of at most maxDigits digits; empty passes.
void CheckWholeNumber(const QString& label, const QString& text, int maxDigits);

} // namespace accounting::templates
