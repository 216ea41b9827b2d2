#pragma once
// The error of the table utilities: a refused setting or a failed verify, rebuild or
// index operation, with the text the clerk sees.

#include <QString>
#include <stdexcept>

class ETUtilityError : public std::runtime_error {
public:
    explicit ETUtilityError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& Message() const { return m_message; }

private:
    QString m_message;
};
