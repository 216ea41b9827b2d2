// The rules of company maintenance without its window.

#include "CompanyTest.h"
#include "TCompanyRules.h"
#include "TestTables.h"
#include "data/TdmMASS.h"
#include "env/TKELBApplication.h"
#include "settings/TKELBIniFile.h"

#include <QDir>
#include <QFile>

namespace {

using CompanyRulesTest = CompanyTest;

// An entry that passes both the required-field and the format checks, so a test can spoil a single
// field and know that the result comes from it. Phone, fax and dmvCode stay empty, which the
// format check accepts.
CompanyEntry Complete()
{
    CompanyEntry entry;
    entry.kelbCode = QStringLiteral("KELB0009");
    entry.name1 = QStringLiteral("HARBOR AUTO");
    entry.address1 = QStringLiteral("1 PIER RD");
    entry.city = QStringLiteral("SALEM");
    entry.zip = QStringLiteral("01970");
    entry.type = QStringLiteral("D");
    return entry;
}

// Ids are filled from the bottom, not counted on from the highest. No company gives 1; with 1, 2
// and 4 on file the answer is 3; once 3 is taken as well there is no gap and it becomes 5.
TEST_F(CompanyRulesTest, TheNextCompanyIdIsTheFirstGap)
{
    TCompanyRules rules(*dmMASS);
    EXPECT_EQ(rules.NextCompanyId(), 1);
    AddCompany(1, QStringLiteral("A"), QStringLiteral("K1"));
    AddCompany(2, QStringLiteral("B"), QStringLiteral("K2"));
    AddCompany(4, QStringLiteral("D"), QStringLiteral("K4"));
    EXPECT_EQ(rules.NextCompanyId(), 3);
    AddCompany(3, QStringLiteral("C"), QStringLiteral("K3"));
    EXPECT_EQ(rules.NextCompanyId(), 5);
}

TEST_F(CompanyRulesTest, RequiredFieldsInTheFormsOrderTheControlNumberLast)
{
    CompanyEntry entry;
    // Makes the control number a required field, so that it takes part in the order below.
    entry.useAutoControl = true;
    const CompanyField order[] = {CompanyField::KelbCode, CompanyField::Name1, CompanyField::Address1,
                                  CompanyField::City,     CompanyField::Zip,   CompanyField::Type,
                                  CompanyField::ControlNo};
    // Runs parallel to order: fields[i] points at the member of entry that order[i] names. A field
    // added to one list has to be added to the other at the same place, and the loop's 7 raised.
    QString* fields[] = {&entry.kelbCode, &entry.name1, &entry.address1, &entry.city, &entry.zip, &entry.type,
                         &entry.controlNo};
    // Each pass checks first and fills afterwards, so the reported field moves on by one: KelbCode
    // on pass 0, Name1 once the code holds X, and so on to ControlNo. An X is enough even for the
    // zip, since this check asks only whether something is there.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(TCompanyRules::FirstMissingField(entry), order[i]) << i;
        *fields[i] = QStringLiteral("X");
    }
    EXPECT_EQ(TCompanyRules::FirstMissingField(entry), CompanyField::None);
    // A control number of blanks only is no obstacle once the entry does not use automatic control
    // numbers.
    entry.controlNo = QStringLiteral("   ");
    entry.useAutoControl = false;
    EXPECT_EQ(TCompanyRules::FirstMissingField(entry), CompanyField::None) << "only required when ticked";
}

TEST_F(CompanyRulesTest, DigitsWhereDigitsBelongAndAllNineFidPositions)
{
    struct Case {
        const char* name;
        std::function<void(CompanyEntry&)> change;
        CompanyField field;
    };
    // Each case changes one thing in a complete entry. Several bad values carry a capital letter O
    // in place of a zero, such as 0197O, which is easily misread. The FID cases cover a bad ninth
    // character and a tenth one too many.
    const QList<Case> cases{
        {"complete", [](CompanyEntry&) {}, CompanyField::None},
        {"zip of nine digits", [](CompanyEntry& e) { e.zip = QStringLiteral("019701234"); }, CompanyField::None},
        {"zip with a letter", [](CompanyEntry& e) { e.zip = QStringLiteral("0197O"); }, CompanyField::Zip},
        {"zip too short", [](CompanyEntry& e) { e.zip = QStringLiteral("1970"); }, CompanyField::Zip},
        {"phone as masked", [](CompanyEntry& e) { e.phone = QStringLiteral("(978) 555-0100"); }, CompanyField::None},
        {"phone with letters", [](CompanyEntry& e) { e.phone = QStringLiteral("(978) 555-O1OO"); }, CompanyField::Phone},
        {"fax with letters", [](CompanyEntry& e) { e.fax = QStringLiteral("978CALLNOW"); }, CompanyField::Fax},
        {"FID of nine", [](CompanyEntry& e) { e.dmvCode = QStringLiteral("123456789"); }, CompanyField::None},
        {"FID refused in the ninth", [](CompanyEntry& e) { e.dmvCode = QStringLiteral("12345678#"); },
         CompanyField::DmvCode},
        {"FID of ten", [](CompanyEntry& e) { e.dmvCode = QStringLiteral("1234567890"); }, CompanyField::DmvCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompanyEntry entry = Complete();
        c.change(entry);
        // Filled by the check. It has to be empty exactly when no field is reported, so a refusal
        // comes with a text and a pass without one.
        QString message;
        EXPECT_EQ(TCompanyRules::FirstMalformedField(entry, message), c.field);
        EXPECT_EQ(message.isEmpty(), c.field == CompanyField::None) << message.toStdString();
    }
    // The two functions undo each other: ten bare digits on one side, the masked form on the
    // other.
    EXPECT_EQ(TCompanyRules::PhoneDigits(QStringLiteral("(978) 555-0100")), QStringLiteral("9785550100"));
    EXPECT_EQ(TCompanyRules::PhoneShown(QStringLiteral("9785550100")), QStringLiteral("(978) 555-0100"));
}

TEST_F(CompanyRulesTest, AKelbCodeBelongsToOneCompany)
{
    AddCompany(1, QStringLiteral("A"), QStringLiteral("KELB0001"));
    TCompanyRules rules(*dmMASS);
    // The second argument is the company being saved, whose own row does not count. KELB0001
    // belongs to company 1, so it is taken for company 2 but free for company 1 itself.
    EXPECT_TRUE(rules.KelbCodeInUse(QStringLiteral("KELB0001"), 2));
    EXPECT_FALSE(rules.KelbCodeInUse(QStringLiteral("KELB0001"), 1));
    EXPECT_FALSE(rules.KelbCodeInUse(QStringLiteral("KELB0002"), 2));
}

TEST_F(CompanyRulesTest, ACompanyWithStockAndRegistrationsIsNotDeletedAndOtherwiseGoesWhole)
{
    AddCompany(1, QStringLiteral("FIRST MOTORS"), QStringLiteral("KELB0001"));
    AddCompany(2, QStringLiteral("SECOND MOTORS"), QStringLiteral("KELB0002"));
    // Company 1 gets a stock item and a registration, each of which forbids deletion. Company 2
    // gets only a registration template, which does not; it has to go with its company.
    ExecSql(Data(), QStringLiteral("INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType) VALUES (1, 1, 'PAN')"));
    ExecSql(Data(), QStringLiteral("INSERT INTO MAREGT (CompanyId, Control) VALUES (1, 'C1')"));
    ExecSql(Data(), QStringLiteral("INSERT INTO MAREGTPT (CompanyId, Name) VALUES (2, 'STANDARD TEMPLATE')"));
    TCompanyRules rules(*dmMASS);
    // Both reasons are returned, inventory first, not just the first one found. The texts are
    // compared exactly, including the line break written as \n\r.
    EXPECT_EQ(rules.DeleteRefusals(1, QStringLiteral("FIRST MOTORS")),
              (QStringList{QStringLiteral("Unable to delete FIRST MOTORS.\n\rThis company has inventory."),
                           QStringLiteral("Unable to delete FIRST MOTORS.\n\rThis company has registrations.")}));
    EXPECT_TRUE(rules.DeleteRefusals(2, QStringLiteral("SECOND MOTORS")).isEmpty());
    // Takes the company row, its locations and its templates. Company 1 remains with its location,
    // which shows that the deletion is limited to the given id.
    rules.DeleteCompany(2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyId FROM MACOMPNY")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyID FROM MALOCATN")), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(Rows(QStringLiteral("SELECT Name FROM MAREGTPT")).isEmpty());
}

TEST_F(CompanyRulesTest, AReusedCompanyIdForgetsTheSettingsAndFolderOfTheDeletedOne)
{
    // The settings carry the company id at the end of the key and lie in two sections, APPLICATION
    // and Defaults. DefaultLoc1 belongs to company 1 and is there to prove that only the keys of
    // company 3 are dropped.
    ConfigIniFile()->WriteValue(QStringLiteral("DefaultLoc3"), 7, vkInteger, QStringLiteral("APPLICATION"));
    ConfigIniFile()->WriteValue(QStringLiteral("AcctIntrfcType3"), QStringLiteral("QJV"), vkText, QStringLiteral("Defaults"));
    ConfigIniFile()->WriteValue(QStringLiteral("DefaultLoc1"), 2, vkInteger, QStringLiteral("APPLICATION"));
    const QString folder = KELBApplication->DataFolder() + QStringLiteral("COMPANY 3/");
    // Puts a file into the folder, so that removing it has to cope with a folder that is not
    // empty.
    WriteFile(folder + QStringLiteral("AIPOSTTMPLT.sqlite"), "old company");
    TCompanyRules::ForgetCompanyLeftovers(3, KELBApplication->DataFolder());
    EXPECT_FALSE(ConfigIniFile()->ValueExists(QStringLiteral("APPLICATION"), QStringLiteral("DefaultLoc3")));
    EXPECT_FALSE(ConfigIniFile()->ValueExists(QStringLiteral("Defaults"), QStringLiteral("AcctIntrfcType3")));
    EXPECT_TRUE(ConfigIniFile()->ValueExists(QStringLiteral("APPLICATION"), QStringLiteral("DefaultLoc1")));
    EXPECT_FALSE(QDir(folder).exists());
}

} // namespace
