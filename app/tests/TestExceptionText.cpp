// The text of an unhandled exception, as shown and written to Error.log.

#include "ExceptionText.h"
#include "env/ConvertError.h"
#include "db/DatabaseError.h"
#include "env/EInOutError.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Checks the way from a caught exception to its report: ExceptionKindOf and ExceptionMessageOf
// read a std::exception_ptr, ExceptionKindText gives the opening line for a kind, and
// ExceptionText joins kind, message and optional address. TextCase is one row of the table for
// that last step; without an address the words "at address" drop out, and the label appears only
// when a row fails. The tests share no state.
struct TextCase {
    const char* label;
    TExceptionKind kind;
    QString message;
    std::optional<quintptr> address;
    QString expected;
};

TEST(ExceptionTextTest, EndsWithExactlyOneFullStopAndNamesTheKind)
{
    // Lines are parted by a bare carriage return, and an empty message still gets its stop. The
    // address is upper-case hexadecimal padded to the pointer's width: 0x1f2e becomes
    // 0000000000001F2E with 8-byte pointers and 00001F2E with 4-byte ones.
    const TextCase cases[] = {
        {"message without a stop", TExceptionKind::Other, QStringLiteral("Table is busy"), std::nullopt,
         QStringLiteral("Unhandled exception.\rTable is busy.")},
        {"message with a stop", TExceptionKind::Other, QStringLiteral("Table is busy."), std::nullopt,
         QStringLiteral("Unhandled exception.\rTable is busy.")},
        {"empty message", TExceptionKind::Other, QString(), std::nullopt, QStringLiteral("Unhandled exception.\r.")},
        {"database error", TExceptionKind::DatabaseError, QStringLiteral("Key violation"), std::nullopt,
         QStringLiteral("Database Error\rUnhandled exception.\rKey violation.")},
        {"file error", TExceptionKind::FileInputOutput, QStringLiteral("Disk full."), std::nullopt,
         QStringLiteral("File Input Output Error\rUnhandled exception.\rDisk full.")},
        {"with an address", TExceptionKind::AccessViolation, QStringLiteral("Read of address 0"), quintptr(0x1f2e),
         QStringLiteral("Access Violation\rUnhandled exception at address %1.\rRead of address 0.")
             .arg(QStringLiteral("1F2E").rightJustified(int(sizeof(void*) * 2), QLatin1Char('0')))},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ExceptionText(c.kind, c.message, c.address), c.expected) << c.label;
}

TEST(ExceptionTextTest, EveryKindHasItsOwnFirstLine)
{
    // Each text brings its own closing carriage return, so it can stand directly before "Unhandled
    // exception". Other has an empty text and therefore adds no blank line.
    const std::pair<TExceptionKind, const char*> kinds[] = {
        {TExceptionKind::Other, ""},
        {TExceptionKind::DatabaseError, "Database Error\r"},
        {TExceptionKind::AccessViolation, "Access Violation\r"},
        {TExceptionKind::IntegerDivideByZero, "Integer Divide By Zero Error\r"},
        {TExceptionKind::FileInputOutput, "File Input Output Error\r"},
        {TExceptionKind::IntegerOverflow, "Integer Overflow Error\r"},
        {TExceptionKind::FloatingPointOverflow, "Floating Point Overflow Error\r"},
        {TExceptionKind::IntegerRange, "Integer Range Error\r"},
        {TExceptionKind::FloatingPointDivideByZero, "Floating Point Divide By Zero Error\r"},
    };
    for (const auto& [kind, first] : kinds)
        EXPECT_EQ(ExceptionKindText(kind), QLatin1String(first));
}

TEST(ExceptionTextTest, CaughtExceptionsGiveTheirKindAndMessage)
{
    // The returned pointer keeps the exception alive after the catch block has ended, so it can be
    // examined later. It is null if nothing was thrown.
    const auto capture = [](auto&& raise) {
        try {
            raise();
        } catch (...) {
            return std::current_exception();
        }
        return std::exception_ptr();
    };
    const auto database = capture([] { throw EDatabaseError(EDatabaseError::RecordLocked, QStringLiteral("Record locked by another user")); });
    EXPECT_EQ(ExceptionKindOf(database), TExceptionKind::DatabaseError);
    EXPECT_EQ(ExceptionMessageOf(database), QStringLiteral("Record locked by another user"));

    // The error number 112 selects nothing here: the type alone gives the kind, and the message
    // comes back without the number.
    const auto file = capture([] { throw EInOutError(112, QStringLiteral("Disk full")); });
    EXPECT_EQ(ExceptionKindOf(file), TExceptionKind::FileInputOutput);
    EXPECT_EQ(ExceptionMessageOf(file), QStringLiteral("Disk full"));

    // A conversion error has no kind of its own, so it falls under Other but keeps its message.
    const auto convert = capture([] { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); });
    EXPECT_EQ(ExceptionKindOf(convert), TExceptionKind::Other);
    EXPECT_EQ(ExceptionMessageOf(convert), QStringLiteral("'x' is not a valid integer value"));

    // Standard exceptions are sorted by type too: overflow_error counts as integer overflow,
    // out_of_range as a range error.
    EXPECT_EQ(ExceptionKindOf(capture([] { throw std::overflow_error("o"); })), TExceptionKind::IntegerOverflow);
    EXPECT_EQ(ExceptionKindOf(capture([] { throw std::out_of_range("r"); })), TExceptionKind::IntegerRange);

    // A thrown int carries no text, so the message is empty; ExceptionText would turn that into
    // "Unhandled exception." and a lone stop on the next line.
    const auto unknown = capture([] { throw 42; });
    EXPECT_EQ(ExceptionKindOf(unknown), TExceptionKind::Other);
    EXPECT_EQ(ExceptionMessageOf(unknown), QString());
}

} // namespace
