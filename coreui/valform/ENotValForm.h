#pragma once
// The error of a TValFormProp whose owner is not a validating form.

#include <QString>
#include <stdexcept>

class ENotValForm : public std::runtime_error {
public:
    explicit ENotValForm(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& Message() const { return m_message; }

private:
    QString m_message;
};
