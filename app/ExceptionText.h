#pragma once
// The text with which an unhandled exception is shown and written to the error log:
// the kind of the exception (a line of its own, or nothing), "Unhandled exception", the
// error address when one is known, ".", a line break, and the exception's message with a
// final "." when it does not already end in one. "\r" is the line break.

#include <QString>
#include <exception>
#include <optional>

enum class TExceptionKind {
    Other,
    DatabaseError,
    AccessViolation,
    IntegerDivideByZero,
    FileInputOutput,
    IntegerOverflow,
    FloatingPointOverflow,
    IntegerRange,
    FloatingPointDivideByZero,
};

// The first line for a kind ("Database Error\r" ...); empty for Other.
QString ExceptionKindText(TExceptionKind kind);

QString ExceptionText(TExceptionKind kind, const QString& message,
                      std::optional<quintptr> errorAddress = std::nullopt);

// The kind and the message of a caught exception: database errors, file input/output
// errors, and the standard library's overflow and range errors have their kinds; any
// other exception is Other (an exception of no known type has an empty message).
TExceptionKind ExceptionKindOf(const std::exception_ptr& error);
QString ExceptionMessageOf(const std::exception_ptr& error);
