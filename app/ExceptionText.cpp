/*
 * Builds the text shown for an unhandled exception. Two functions rethrow a stored exception to
 * find its kind and its message by type, and a third joins these with an optional address. A null
 * pointer is not rethrown: it gives the kind Other and an empty message.
 */
#include "ExceptionText.h"

#include "env/ConvertError.h"
#include "db/DatabaseError.h"
#include "env/EInOutError.h"

#include <stdexcept>

QString ExceptionKindText(TExceptionKind kind)
{
    switch (kind) {
    case TExceptionKind::Other:
        return QString();
    case TExceptionKind::DatabaseError:
        return QStringLiteral("Database Error\r");
    case TExceptionKind::AccessViolation:
        return QStringLiteral("Access Violation\r");
    case TExceptionKind::IntegerDivideByZero:
        return QStringLiteral("Integer Divide By Zero Error\r");
    case TExceptionKind::FileInputOutput:
        return QStringLiteral("File Input Output Error\r");
    case TExceptionKind::IntegerOverflow:
        return QStringLiteral("Integer Overflow Error\r");
    case TExceptionKind::FloatingPointOverflow:
        return QStringLiteral("Floating Point Overflow Error\r");
    case TExceptionKind::IntegerRange:
        return QStringLiteral("Integer Range Error\r");
    case TExceptionKind::FloatingPointDivideByZero:
        return QStringLiteral("Floating Point Divide By Zero Error\r");
    }
    // Reached only by a value outside the listed kinds; it is treated like Other.
    return QString();
}

// A database error with the message "Table is locked" and no address gives "Database
// Error\rUnhandled exception.\rTable is locked." The closing full stop is added only when the
// message lacks one.
QString ExceptionText(TExceptionKind kind, const QString& message, std::optional<quintptr> errorAddress)
{
    QString text = ExceptionKindText(kind) + QStringLiteral("Unhandled exception");
    // The address is padded with zeros to the full pointer width, 16 hexadecimal digits in a
    // 64-bit program.
    if (errorAddress)
        text += QStringLiteral(" at address ")
              + QStringLiteral("%1").arg(*errorAddress, int(sizeof(void*) * 2), 16, QLatin1Char('0')).toUpper();
    text += QStringLiteral(".\r") + message;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

// Access violations, divisions by zero and floating point overflow are never returned here; a
// caller must name those kinds itself.
TExceptionKind ExceptionKindOf(const std::exception_ptr& error)
{
    if (!error)
        return TExceptionKind::Other;
    try {
        std::rethrow_exception(error);
    } catch (const EDatabaseError&) {
        return TExceptionKind::DatabaseError;
    } catch (const EInOutError&) {
        return TExceptionKind::FileInputOutput;
    } catch (const std::overflow_error&) {
        return TExceptionKind::IntegerOverflow;
    } catch (const std::range_error&) {
        return TExceptionKind::IntegerRange;
    } catch (const std::out_of_range&) {
        return TExceptionKind::IntegerRange;
    } catch (...) {
        return TExceptionKind::Other;
    }
}

// The program's own types are caught before std::exception, so their Message() is used even if
// they derive from it. A conversion error has its message read here although its kind is Other.
QString ExceptionMessageOf(const std::exception_ptr& error)
{
    if (!error)
        return QString();
    try {
        std::rethrow_exception(error);
    } catch (const EInOutError& e) {
        return e.Message();
    } catch (const EDatabaseError& e) {
        return e.Message();
    } catch (const EConvertError& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}
