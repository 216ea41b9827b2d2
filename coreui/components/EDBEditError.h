#pragma once
// The error of a masked edit whose text is not valid input ("Invalid input value: ...").

#include <QString>
#include <stdexcept>

class EDBEditError : public std::runtime_error {
public:
    explicit EDBEditError(const QString& message);

    QString Message() const { return m_message; }

private:
    QString m_message;
};
