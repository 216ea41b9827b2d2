#pragma once
// A value that cannot be converted to the type asked for (a text that is not a date or a
// number given to a date or number field).

#include <QString>
#include <stdexcept>

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message);

    QString Message() const { return m_message; }

private:
    QString m_message;
};
