/*
 * Checks the yes-or-no questions asked of a registration row: plate type, lifetime, validated and
 * complete. Each test appends one row, leaves it unposted and rewrites its fields for every case,
 * so the functions must answer from the row's current field values.
 */
#include "RegtRowTest.h"
#include "records/RegtRowTests.h"

#include <gtest/gtest.h>

class RegtRowTestsTest : public RegtRowTest {};

TEST_F(RegtRowTestsTest, PlateTypesOutsideTheStandardSevenAreNonStandard)
{
    // The match is exact: lower-case pas, the longer PASX and an empty type all count as
    // non-standard.
    const struct {
        const char* plateType;
        bool nonStandard;
    } cases[] = {
        {"CON", false}, {"PAS", false}, {"LVN", false}, {"MCN", false},
        {"PAN", false}, {"TRN", false}, {"PEV", false},
        {"COR", true},  {"TRR", true},  {"pas", true}, {"PASX", true}, {"", true},
    };
    AppendRow(*m_regt, {{"CompanyId", 1}, {"Control", "0001"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plateType);
        m_regt->FieldByName("PlateTypeKELB")->SetAsString(QString::fromLatin1(c.plateType));
        EXPECT_EQ(IsNonStandardPlateType(*m_regt), c.nonStandard);
    }
}

TEST_F(RegtRowTestsTest, LifetimeValidatedAndCompleteTests)
{
    // Validated but not complete needs a key that is not blank and a status other than Z: K1 with
    // an empty status counts, three blanks with A do not. Complete looks at Z alone, key or not,
    // and a lower-case y is not lifetime.
    const struct {
        const char* name;
        const char* lifetime;
        const char* validatedKey;
        const char* status;
        bool isLifetime;
        bool validatedNotComplete;
        bool complete;
    } cases[] = {
        {"validated, not complete", "Y", "K123", "V", true, true, false},
        {"validated and complete", "N", "K123", "Z", false, false, true},
        {"no key", "", "", "V", false, false, false},
        {"blank key", "y", "   ", "A", false, false, false},
        {"complete without key", "", "", "Z", false, false, true},
        {"key, empty status", "", "K1", "", false, true, false},
    };
    AppendRow(*m_regt, {{"CompanyId", 1}, {"Control", "0001"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetValues(*m_regt, {{"LifetimeRegt", c.lifetime}, {"ValidatedTransKey", c.validatedKey}, {"Status", c.status}});
        EXPECT_EQ(IsLifetimeRegistration(*m_regt), c.isLifetime);
        EXPECT_EQ(IsValidatedNotComplete(*m_regt), c.validatedNotComplete);
        EXPECT_EQ(IsStatusComplete(*m_regt), c.complete);
    }
}
