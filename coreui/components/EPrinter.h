#pragma once
// A printer that cannot be used ("Printer device load failure: <name>").

#include <QString>
#include <stdexcept>

class EPrinter : public std::runtime_error {
public:
    explicit EPrinter(const QString& message);

    QString Message() const { return m_message; }

private:
    QString m_message;
};
