// The access codes of the day: how entered text reads, that the codes depend on month,
// day and the maker's secret only, that every station of every installation asks for the
// codes the support desk's report gives, and what that report reads.

#include "LogonTest.h"
#include "logon/AccessCodeReport.h"
#include "logon/AccessCodes.h"
#include "settings/IniFile.h"
#include "settings/TKELBIniFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// Two test secrets of equal length and different content, so codes that differ between them differ
// because of the content alone.
const QByteArray kSecretA = QByteArrayLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
const QByteArray kSecretB = QByteArrayLiteral("fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210");

void FixToday(const QDate& date)
{
    Clock::SetFixed(QDateTime(date, QTime(10, 30)));
}

// Because the flag starts as true, a check that returned without writing it on refused text would
// count as accepting and fail the cases that expect a refusal.
bool Accepts(void (*check)(const QString&, bool&), const QString& text)
{
    bool accepted = !false; // the check must set it either way
    check(text, accepted);
    return accepted;
}

// Entry 0 is 1 January and the entry for a date is its day of the year minus one. The loop stops
// when adding a day leaves the year, so 2024 gives 366 entries and an ordinary year 365.
QList<int> CodesOfYear(AccessCodeKind kind, int year, const QByteArray& secret)
{
    QList<int> codes;
    for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1))
        codes.append(accesscodes::CodeOfDay(kind, day, secret));
    return codes;
}

class AccessCodesTest : public LogonTest {
protected:
    // The file name is appended without a separator, so DataRoot() has to end in one.
    QString SettingsFile() const { return DataRoot() + QStringLiteral("MACONFIG.INI"); }

    void SetSetting(const QString& key, const QString& value) const
    {
        IniFile(SettingsFile()).WriteString(QStringLiteral("APPLICATION"), key, value);
    }

    // Names no secret. A case that needs the code under a secret of its own calls CodeOfDay with
    // that secret, as the one using kSecretB does.
    static int TodaysCode(AccessCodeKind kind) { return accesscodes::CodeOfDay(kind, Clock::Today()); }
};

// The codes the program ships, as the support desk gives them out. They may never change:
// every station in the field asks for them.
struct ShippedDay {
    // The codes are kept as text because a number would lose the leading zeros: "0003" is what the
    // report must print, while the checks must also take the plain "3".
    QDate date;
    const char* first;
    const char* root;
};
const ShippedDay kShippedDays[] = {
    {QDate(2024, 2, 29), "0720", "6997"},  // 29 February, a first code with a leading zero
    {QDate(2025, 12, 31), "4488", "8221"}, // New Year's Eve
    {QDate(2026, 1, 1), "4998", "5756"},
    {QDate(2026, 1, 12), "9758", "3659"}, // 01/12 and 11/02 are told apart
    {QDate(2026, 11, 2), "8147", "4225"},
    {QDate(2026, 5, 2), "0003", "2047"},
    {QDate(2024, 12, 23), "7029", "0030"}, // a second code with leading zeros
    {QDate(2026, 7, 4), "9782", "3442"},
};

} // namespace

// -1 stands for text that is not a plain number. Codes lie between 0 and 9999, so it can never
// equal one. The value is not limited to four digits here: 2147483647, the largest 32-bit int,
// still reads as itself, and one more gives -1.
TEST(AccessCodeValue, DigitsOnlyReadAsTheirValue)
{
    // The text is UTF-16 so that the table can hold digits outside Latin-1, which a test for "is a
    // digit" in the Unicode sense would let through.
    struct Case {
        const char16_t* text;
        int value;
    };
    const Case cases[] = {
        {u"", -1},
        {u"0", 0},
        {u"7", 7},
        {u"0042", 42},
        {u"00000000000000000007", 7},
        {u"9999", 9999},
        {u"2147483647", 2147483647},
        {u"2147483648", -1}, // does not convert to an integer
        {u"99999999999", -1},
        {u"12a", -1},
        {u"a12", -1},
        {u" 12", -1},
        {u"12 ", -1},
        {u"-1", -1},
        {u"+1", -1},
        {u"1.0", -1},
        {u"\u0661\u0662", -1}, // digits of another script
        {u"\uFF11\uFF12", -1}, // full-width digits
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(AccessCodeValue(text), c.value);
    }
}

TEST(AccessCodeOfDay, CodesHaveAtMostFourDigitsAndTheYearPlaysNoPart)
{
    for (const AccessCodeKind kind : {AccessCodeKind::First, AccessCodeKind::Root}) {
        // A leap year serves as the reference because it holds every month and day that any other
        // year can have.
        const QList<int> leap = CodesOfYear(kind, 2024, kSecretA);
        for (int code : leap) {
            EXPECT_GE(code, 0);
            EXPECT_LE(code, 9999);
        }
        // The same month and day give the same code in any year.
        for (int year : {1999, 2023, 2031, 2100}) {
            SCOPED_TRACE(year);
            for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
                // Looks the date up by month and day, not by its position in its own year. 1 March
                // 2023 is day 60, but 1 March 2024 is day 61, so index 60 is compared. None of the
                // four years is a leap year (2100 is not divisible by 400), so 29 February is
                // never looked up.
                const QDate sameDayOf2024(2024, day.month(), day.day());
                // An assertion that ends the test, since one wrong rule would otherwise report up
                // to 365 failures for each year.
                ASSERT_EQ(accesscodes::CodeOfDay(kind, day, kSecretA),
                          leap.at(sameDayOf2024.dayOfYear() - 1))
                    << day.toString(Qt::ISODate).toStdString();
            }
        }
        // From day to day the code changes.
        EXPECT_GT(QSet<int>(leap.begin(), leap.end()).size(), 300);
    }
}

TEST(AccessCodeOfDay, EachCodeHasItsOwnFunctionAndEachSecretItsOwnCodes)
{
    // Whole years are compared, so a single day on which two codes happen to agree does not fail
    // the test.
    const QList<int> firstA = CodesOfYear(AccessCodeKind::First, 2024, kSecretA);
    EXPECT_NE(firstA, CodesOfYear(AccessCodeKind::Root, 2024, kSecretA));
    EXPECT_NE(firstA, CodesOfYear(AccessCodeKind::First, 2024, kSecretB));
    EXPECT_NE(CodesOfYear(AccessCodeKind::Root, 2024, kSecretA),
              CodesOfYear(AccessCodeKind::Root, 2024, kSecretB));
    // A fixed function: the same secret gives the same codes again.
    EXPECT_EQ(firstA, CodesOfYear(AccessCodeKind::First, 2024, QByteArray(kSecretA)));
}

TEST_F(AccessCodesTest, TheChecksAcceptTodaysCodeWithOrWithoutLeadingZerosAndNothingElse)
{
    FixToday(QDate(2024, 3, 15));
    const int first = TodaysCode(AccessCodeKind::First);
    const int root = TodaysCode(AccessCodeKind::Root);
    // The cases below offer each code at the other's check and expect a refusal, which could not
    // hold if both were the same number.
    ASSERT_NE(first, root) << "pick another day: the two codes agree on this one";

    struct Case {
        const char* name;
        void (*check)(const QString&, bool&);
        QString text;
        bool accepted;
    };
    // The padded texts go beyond four digits on purpose: a code of 42 becomes 00000042 and must
    // still be taken, because the value counts and not the length. The modulo keeps the
    // neighbouring code within four digits, so 9999 is followed by 0.
    const Case cases[] = {
        {"first code", &CheckAccessCode, QString::number(first), true},
        {"first code, leading zeros", &CheckAccessCode, QString::number(first).rightJustified(8, QLatin1Char('0')), true},
        {"root code at the first check", &CheckAccessCode, QString::number(root), false},
        {"first code plus one", &CheckAccessCode, QString::number((first + 1) % 10000), false},
        {"first code with a blank", &CheckAccessCode, QString::number(first) + QLatin1Char(' '), false},
        {"first code with a letter", &CheckAccessCode, QString::number(first) + QLatin1Char('A'), false},
        {"empty", &CheckAccessCode, QString(), false},
        {"root code", &CheckRootAccessCode, QString::number(root), true},
        {"root code, leading zeros", &CheckRootAccessCode, QStringLiteral("000") + QString::number(root), true},
        {"first code at the root check", &CheckRootAccessCode, QString::number(first), false},
        {"root code negative", &CheckRootAccessCode, QLatin1Char('-') + QString::number(root), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Accepts(c.check, c.text), c.accepted);
    }

    // The next day has codes of its own; yesterday's are no longer taken.
    FixToday(QDate(2024, 3, 16));
    // Two neighbouring days may by chance have the same code, and then yesterday's would rightly
    // be accepted. The refusal is therefore tested only when the codes differ.
    if (TodaysCode(AccessCodeKind::First) != first) {
        EXPECT_FALSE(Accepts(&CheckAccessCode, QString::number(first)));
    }
    EXPECT_TRUE(Accepts(&CheckAccessCode, QString::number(TodaysCode(AccessCodeKind::First))));
}

// Ties three things to one table: the codes the checks accept, the codes the report prints, and
// the fixed values. A change to the calculation fails here even if the checks and the report still
// agree with each other.
TEST_F(AccessCodesTest, EveryStationAsksForTheShippedCodesOfTheDayWithOrWithoutLeadingZeros)
{
    for (const ShippedDay& day : kShippedDays) {
        SCOPED_TRACE(day.date.toString(Qt::ISODate).toStdString());
        FixToday(day.date);
        const QString first = QString::fromLatin1(day.first);
        const QString root = QString::fromLatin1(day.root);
        EXPECT_TRUE(Accepts(&CheckAccessCode, first));
        // toInt reads base ten, so the leading zero does not mean octal: "0720" becomes 720 and is
        // offered as "720".
        EXPECT_TRUE(Accepts(&CheckAccessCode, QString::number(first.toInt())));
        EXPECT_TRUE(Accepts(&CheckRootAccessCode, root));
        EXPECT_TRUE(Accepts(&CheckRootAccessCode, QString::number(root.toInt())));
        EXPECT_FALSE(Accepts(&CheckAccessCode, root));
        EXPECT_FALSE(Accepts(&CheckRootAccessCode, first));
        // The support desk's report of the day says the same.
        QByteArray secret = AccessCodeSecretOfDataRoot(DataRoot());
        const QString report = AccessCodeReport(day.date, secret);
        // The label is part of the expected text, so the two codes cannot be swapped in the
        // report. Leading zeros must be printed too.
        EXPECT_TRUE(report.contains(QStringLiteral("first code:  ") + first)) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("second code: ") + root)) << report.toStdString();
        EXPECT_TRUE(report.startsWith(QStringLiteral("Access codes of ") + day.date.toString(QStringLiteral("MM/dd/yyyy"))));
        EXPECT_FALSE(report.contains(QString::fromLatin1(secret))) << "the secret is never shown";
    }
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << "nothing about the codes is shown";
    EXPECT_FALSE(IniFile(SettingsFile()).ValueExists(QStringLiteral("APPLICATION"), accesscodes::SecretSettingName()))
        << "the shipped secret is not written into the settings";
}

TEST_F(AccessCodesTest, TheCodesAreTheSameOnEveryStationAndInEveryInstallation)
{
    FixToday(QDate(2024, 11, 28));
    // Both codes are taken before the settings, station or data root change, and every later check
    // is held against these same two texts.
    const QString first = QString::number(TodaysCode(AccessCodeKind::First));
    const QString root = QString::number(TodaysCode(AccessCodeKind::Root));

    // An older installation's own random seed plays no part.
    SetSetting(QStringLiteral("AccessCodeSeed"), QString::fromLatin1(kSecretA));
    EXPECT_TRUE(Accepts(&CheckAccessCode, first));

    // A second station of the same data root: another machine code, the same codes.
    qputenv("KELB_STATION_SERIAL", "9F00BEEF");
    TKELBApplication secondStation(ProgramFolder());
    // Without a different machine code the checks below would prove nothing about a second
    // station.
    ASSERT_NE(secondStation.MachineCode(), m_app->MachineCode());
    Context().UseEnvironment(&secondStation);
    // Comes after the change of environment and before the next check, so that no settings file
    // held for the previous environment answers it.
    FreeIniFiles();
    EXPECT_TRUE(Accepts(&CheckAccessCode, first));
    EXPECT_TRUE(Accepts(&CheckRootAccessCode, root));

    // Another installation (its own data root, nothing in its settings): the same codes.
    QTemporaryDir otherCommon;
    ASSERT_TRUE(otherCommon.isValid());
    qputenv("KELB_COMMON_APPDATA", otherCommon.path().toUtf8());
    TKELBApplication otherInstallation(ProgramFolder());
    Context().UseEnvironment(&otherInstallation);
    FreeIniFiles();
    EXPECT_TRUE(Accepts(&CheckAccessCode, first));
    EXPECT_TRUE(Accepts(&CheckRootAccessCode, root));
    EXPECT_FALSE(QFile::exists(otherInstallation.DataRoot() + QStringLiteral("MACONFIG.INI")))
        << "checking a code writes nothing";

    // Both extra environments and the temporary folder are locals, destroyed before TearDown runs.
    // The context must point at the fixture's environment again, and the variable at its folder,
    // or the tear-down would work with an object and a folder that are gone.
    FreeIniFiles();
    Context().UseEnvironment(m_app.get());
    qputenv("KELB_COMMON_APPDATA", CommonFolder().toUtf8());
}

TEST_F(AccessCodesTest, TheSettingCarriesTheSecretAndAnEmptyOneIsTheShippedOne)
{
    FixToday(QDate(2025, 7, 4));
    const int shipped = TodaysCode(AccessCodeKind::First);
    const int underB = accesscodes::CodeOfDay(AccessCodeKind::First, Clock::Today(), kSecretB);
    // If the two codes agreed on this day, accepting one and refusing the other could not both
    // hold.
    ASSERT_NE(shipped, underB);

    SetSetting(accesscodes::SecretSettingName(), QString::fromLatin1(kSecretB));
    EXPECT_TRUE(Accepts(&CheckAccessCode, QString::number(underB)));
    EXPECT_FALSE(Accepts(&CheckAccessCode, QString::number(shipped)));
    QByteArray secret = AccessCodeSecretOfDataRoot(DataRoot());
    EXPECT_EQ(secret, kSecretB) << "the support program reads the same setting";

    SetSetting(accesscodes::SecretSettingName(), QString());
    EXPECT_TRUE(Accepts(&CheckAccessCode, QString::number(shipped)));
}

// Dates are read month first, with or without leading zeros, or in ISO form. An invalid QDate
// means refusal: 13/01/2026 is not turned round into 13 January, and two dates are refused even
// though each is valid.
TEST(AccessCodeReport, TheDayAskedForIsTodayOrOneWholeDate)
{
    Clock::SetFixed(QDateTime(QDate(2026, 12, 17), QTime(23, 0)));
    struct Case {
        QStringList arguments;
        QDate day;
    };
    const Case cases[] = {
        {{}, QDate(2026, 12, 17)},
        {{QStringLiteral("02/29/2024")}, QDate(2024, 2, 29)},
        {{QStringLiteral("2025-12-31")}, QDate(2025, 12, 31)},
        {{QStringLiteral("01/05/2026")}, QDate(2026, 1, 5)},
        {{QStringLiteral("1/5/2026")}, QDate(2026, 1, 5)},
        {{QStringLiteral("02/29/2025")}, QDate()}, // no such day
        {{QStringLiteral("13/01/2026")}, QDate()},
        {{QStringLiteral("12/17")}, QDate()},
        {{QStringLiteral("tomorrow")}, QDate()},
        {{QStringLiteral("12/17/2026"), QStringLiteral("12/18/2026")}, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(AccessCodeDayOf(c.arguments), c.day);
    }
    // This case has no fixture to clean up after it, so it must release the fixed clock itself.
    // The loop uses only expectations that carry on after a failure, so this line is still
    // reached.
    Clock::Reset();
}

TEST_F(AccessCodesTest, TheSupportProgramPrintsTheCodesOfTheDateGiven)
{
    QProcess program;
    program.setProgram(QStringLiteral(ZARN_ACCESS_CODE_PROGRAM));
    program.setArguments({QStringLiteral("02/29/2024")});
    program.start();
    // Waits at most 30 seconds. A program that could not be started fails here as well, before its
    // exit code is looked at.
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString printed = QString::fromUtf8(program.readAllStandardOutput());
    QByteArray secret = accesscodes::SecretOf(QString());
    // Compares the entire output, so an extra line or message on standard output fails the test.
    EXPECT_EQ(printed, AccessCodeReport(QDate(2024, 2, 29), secret));
    EXPECT_TRUE(printed.contains(QStringLiteral("0720")));

    // The same process object is started again with new arguments. A date that does not exist must
    // give exit code 2 and nothing on standard output, so a caller cannot mistake an error text
    // for a report.
    program.setArguments({QStringLiteral("02/30/2024")});
    program.start();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

} // namespace
