// The access codes of the day: how entered text reads, that the codes depend on month,
// day and the installation's secret only, and that the secret is made once and shared.

#include "LogonTest.h"
#include "logon/AccessCodes.h"
#include "settings/IniFile.h"
#include "settings/TKELBIniFile.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray kSecretA = QByteArrayLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
const QByteArray kSecretB = QByteArrayLiteral("fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210");

void FixToday(const QDate& date)
{
    Clock::SetFixed(QDateTime(date, QTime(10, 30)));
}

bool Accepts(void (*check)(const QString&, bool&), const QString& text)
{
    bool accepted = !false; // the check must set it either way
    check(text, accepted);
    return accepted;
}

QList<int> CodesOfYear(AccessCodeKind kind, int year, const QByteArray& secret)
{
    QList<int> codes;
    for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1))
        codes.append(accesscodes::CodeOfDay(kind, day, secret));
    return codes;
}

class AccessCodesTest : public LogonTest {
protected:
    QString StoredSeed() const
    {
        return IniFile(DataRoot() + QStringLiteral("MACONFIG.INI"))
            .Lookup(QStringLiteral("APPLICATION"), QStringLiteral("AccessCodeSeed"))
            .value_or(QString());
    }

    int TodaysCode(AccessCodeKind kind) const
    {
        return accesscodes::CodeOfDay(kind, Clock::Today(), accesscodes::InstallationSecret());
    }
};

} // namespace

TEST(AccessCodeValue, DigitsOnlyReadAsTheirValue)
{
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
        const QList<int> leap = CodesOfYear(kind, 2024, kSecretA);
        for (int code : leap) {
            EXPECT_GE(code, 0);
            EXPECT_LE(code, 9999);
        }
        // The same month and day give the same code in any year.
        for (int year : {1999, 2023, 2031, 2100}) {
            SCOPED_TRACE(year);
            for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
                const QDate sameDayOf2024(2024, day.month(), day.day());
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
    ASSERT_NE(first, root) << "pick another day: the two codes agree on this one";

    struct Case {
        const char* name;
        void (*check)(const QString&, bool&);
        QString text;
        bool accepted;
    };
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
    if (TodaysCode(AccessCodeKind::First) != first) {
        EXPECT_FALSE(Accepts(&CheckAccessCode, QString::number(first)));
    }
    EXPECT_TRUE(Accepts(&CheckAccessCode, QString::number(TodaysCode(AccessCodeKind::First))));
}

TEST_F(AccessCodesTest, TheSecretIsMadeAtFirstUseStoredOnceAndUsedAsStored)
{
    FixToday(QDate(2025, 7, 4));
    EXPECT_TRUE(StoredSeed().isEmpty());
    Accepts(&CheckAccessCode, QStringLiteral("1"));
    const QString made = StoredSeed();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(made).hasMatch()) << "256 random bits in hex";
    EXPECT_EQ(m_global->GetAccessCodeSeed(), made);

    // Later checks keep it.
    Accepts(&CheckRootAccessCode, QStringLiteral("1"));
    EXPECT_EQ(StoredSeed(), made);

    // A secret already in the settings is used as it is.
    m_global->SetAccessCodeSeed(QString::fromLatin1(kSecretB));
    const int expected = accesscodes::CodeOfDay(AccessCodeKind::First, Clock::Today(), kSecretB);
    EXPECT_TRUE(Accepts(&CheckAccessCode, QString::number(expected)));
    EXPECT_EQ(StoredSeed(), QString::fromLatin1(kSecretB));
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << "nothing about the codes is shown";
}

TEST_F(AccessCodesTest, StationsOfOneInstallationAgreeAndAnotherInstallationDiffers)
{
    FixToday(QDate(2024, 11, 28));
    const QString firstStationCode = QString::number(TodaysCode(AccessCodeKind::First));
    const QString firstStationRoot = QString::number(TodaysCode(AccessCodeKind::Root));
    const QString secret = StoredSeed();
    ASSERT_FALSE(secret.isEmpty());

    // A second station of the same data root: another machine code, the same codes.
    qputenv("KELB_STATION_SERIAL", "9F00BEEF");
    TKELBApplication secondStation(ProgramFolder());
    ASSERT_NE(secondStation.MachineCode(), m_app->MachineCode());
    KELBApplication = &secondStation;
    FreeIniFiles();
    EXPECT_TRUE(Accepts(&CheckAccessCode, firstStationCode));
    EXPECT_TRUE(Accepts(&CheckRootAccessCode, firstStationRoot));
    EXPECT_EQ(StoredSeed(), secret);

    // Another installation (its own data root) makes a secret of its own.
    QTemporaryDir otherCommon;
    ASSERT_TRUE(otherCommon.isValid());
    qputenv("KELB_COMMON_APPDATA", otherCommon.path().toUtf8());
    TKELBApplication otherInstallation(ProgramFolder());
    KELBApplication = &otherInstallation;
    FreeIniFiles();
    const QByteArray otherSecret = accesscodes::InstallationSecret();
    EXPECT_NE(QString::fromLatin1(otherSecret), secret);
    EXPECT_NE(CodesOfYear(AccessCodeKind::First, 2024, otherSecret),
              CodesOfYear(AccessCodeKind::First, 2024, secret.toLatin1()));

    FreeIniFiles();
    KELBApplication = m_app.get();
    qputenv("KELB_COMMON_APPDATA", CommonFolder().toUtf8());
}
