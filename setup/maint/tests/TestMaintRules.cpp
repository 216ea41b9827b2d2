// The lien code's form and the characters the name and text fields refuse.

#include "TMaintRules.h"

#include <gtest/gtest.h>

namespace {

TEST(MaintRules, ALienCodeIsEmptyOrCOrIFollowedByFiveDigits)
{
    // C1234 and C123456 sit one digit either side of the right length, CABCDE has letters where
    // digits belong, and c12345 shows that the check itself is case-sensitive.
    const struct {
        const char* code;
        bool valid;
    } table[] = {
        {"", true},         {"C12345", true},   {"I00001", true},  {"A12345", false},
        {"C1234", false},   {"C123456", false}, {"CABCDE", false}, {"c12345", false},
    };
    for (const auto& c : table)
        EXPECT_EQ(maint::LienCodeValid(QString::fromLatin1(c.code)), c.valid) << c.code;
}

TEST(MaintRules, TheNumberAndPercentSignsAreRefusedInNamesOnly)
{
    // These two signs mark the difference between the sets: an address may hold #4, a name may
    // not.
    for (const QChar sign : {QLatin1Char('#'), QLatin1Char('%')}) {
        EXPECT_TRUE(maint::NameRefusedChars().contains(sign));
        EXPECT_FALSE(maint::TextRefusedChars().contains(sign));
    }
    for (const QChar shared : QStringLiteral("!@$^()[]{}\";:<>,.?`~_+=|"))
        EXPECT_TRUE(maint::TextRefusedChars().contains(shared)) << QString(shared).toStdString();
    // Hyphen and ampersand must stay typeable in names.
    EXPECT_FALSE(maint::NameRefusedChars().contains(QLatin1Char('-')));
    EXPECT_FALSE(maint::NameRefusedChars().contains(QLatin1Char('&')));
}

} // namespace
