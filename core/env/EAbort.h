#pragma once
// A silent abort: ends the operation without a message to the clerk. Handlers that
// report errors let it pass unshown.

#include <QString>
#include <stdexcept>

class EAbort : public std::runtime_error {
public:
    explicit EAbort(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& Message() const { return m_message; }

private:
    QString m_message;
};
