#include "DbTest.h"
#include "env/ConvertError.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

using namespace db;

namespace {

// The stored value of one column of PEOPLE row Id 1, read past the dataset layer.
QVariant StoredValue(const std::shared_ptr<Database>& database, const QString& column)
{
    Query q(database, QStringLiteral("SELECT %1 FROM PEOPLE WHERE Id = 1").arg(column));
    q.Open();
    return q.FieldAt(0)->Value();
}

} // namespace

class FieldTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        AddPeople({{1, QStringLiteral("Ann"), QStringLiteral("Boston")}});
        m_t = OpenPeople();
        m_t->Edit();
    }
    void TearDown() override
    {
        m_t.reset();
        DbTest::TearDown();
    }
    Field* F(const char* name) { return m_t->FieldByName(QString::fromLatin1(name)); }
    // Posts, opens the table again and puts the row back in edit state.
    void Reread()
    {
        m_t->Post();
        m_t->Close();
        m_t->Open();
        m_t->Edit();
    }

    std::unique_ptr<Table> m_t;
};

TEST_F(FieldTest, BlankTextIsStoredAsNullAndReadBackEmpty)
{
    F("City")->SetAsString(QString());
    F("Note")->SetAsString(QStringLiteral(""));
    Reread();
    EXPECT_TRUE(F("City")->IsNull());
    EXPECT_EQ(F("City")->AsString(), QString(""));
    EXPECT_FALSE(F("City")->AsString().isNull());
    EXPECT_TRUE(StoredValue(m_db, QStringLiteral("City")).isNull());
    EXPECT_TRUE(StoredValue(m_db, QStringLiteral("Note")).isNull());
}

TEST_F(FieldTest, TextIsCutToTheColumnWidthOnStore)
{
    F("Name")->SetAsString(QStringLiteral("Bartholomew Jones"));
    F("Note")->SetAsString(QString(5000, QLatin1Char('x')));
    Reread();
    EXPECT_EQ(F("Name")->AsString(), QStringLiteral("Bartholome"));
    EXPECT_EQ(F("Name")->Size(), 10);
    EXPECT_EQ(F("Note")->AsString().size(), 5000); // a memo has no width
}

TEST_F(FieldTest, ZeroDateIsAValueDistinctFromABlankDate)
{
    F("Born")->SetAsDate(QDate(1899, 12, 30));
    Reread();
    EXPECT_FALSE(F("Born")->IsNull());
    EXPECT_EQ(F("Born")->AsDate(), QDate(1899, 12, 30));
    EXPECT_EQ(F("Born")->AsFloat(), 0.0);
    EXPECT_EQ(StoredValue(m_db, QStringLiteral("Born")).toString(), QStringLiteral("1899-12-30"));

    F("Born")->Clear();
    Reread();
    EXPECT_TRUE(F("Born")->IsNull());
    EXPECT_FALSE(F("Born")->AsDateTime().isValid());
    EXPECT_EQ(F("Born")->AsString(), QString());
}

TEST_F(FieldTest, DatesConvertFromAndToText)
{
    const struct {
        const char* in;
        QDate date;
    } cases[] = {{"01/31/2024", QDate(2024, 1, 31)}, {"2/9/2023", QDate(2023, 2, 9)}, {"2024-02-29", QDate(2024, 2, 29)}};
    for (const auto& c : cases) {
        F("Born")->SetAsString(QString::fromLatin1(c.in));
        EXPECT_EQ(F("Born")->AsDate(), c.date) << c.in;
    }
    EXPECT_EQ(F("Born")->AsString(), QStringLiteral("02/29/2024"));
    for (const char* bad : {"31/31/2024", "yesterday", "2023-02-29", "13/01/2024"})
        EXPECT_THROW(F("Born")->SetAsString(QString::fromLatin1(bad)), EConvertError) << bad;
    EXPECT_EQ(F("Born")->AsDate(), QDate(2024, 2, 29)); // a refused text changes nothing
}

TEST_F(FieldTest, AStoredTextThatIsNotADateReadsAsInvalid)
{
    m_t->Cancel();
    m_db->Execute(QStringLiteral("UPDATE PEOPLE SET Born = 'not a date', Name = '13/45/2020'"));
    m_t->Refresh();
    EXPECT_FALSE(F("Born")->IsNull());
    EXPECT_FALSE(F("Born")->AsDateTime().isValid());
    EXPECT_EQ(F("Born")->AsString(), QString());
    EXPECT_FALSE(F("Name")->AsDateTime().isValid());
}

TEST_F(FieldTest, TheDateOfAStoredTextIsTheDateOfItsDateAndTime)
{
    m_t->Cancel();
    const QDate may15(2024, 5, 15);
    const struct {
        const char* text;
        QDate date;
    } cases[] = {{"2024-05-15", may15},          {"05/15/2024", may15},        {"5/1/2024", QDate(2024, 5, 1)},
                 {"05/15/2024 13:45:10", may15}, {"2024-05-15 13:45", may15},  {"05/15/2024 1:45 PM", may15},
                 {" 2024-05-15 ", may15},        {"05/15/2024 late", QDate()}, {"not a date", QDate()},
                 {"2023-02-29", QDate()},        {"2024-13-01", QDate()},      {"2024-05-1x", QDate()},
                 {"0000-01-01", QDate()},        {"", QDate()}};
    for (const auto& c : cases) {
        m_db->Execute(QStringLiteral("UPDATE PEOPLE SET City = ?, Born = ?"),
                      {QString::fromLatin1(c.text), QString::fromLatin1(c.text).trimmed()});
        m_t->Refresh();
        EXPECT_EQ(F("City")->AsDate(), c.date) << c.text;
        EXPECT_EQ(F("City")->AsDate(), F("City")->AsDateTime().date()) << c.text;
        if (QString::fromLatin1(c.text).trimmed().size() == 10 && c.text[4] == '-') {
            EXPECT_EQ(F("Born")->AsDate(), c.date) << "stored in a date column: " << c.text;
        }
    }
}

TEST_F(FieldTest, MoneyIsReadAsCurrency)
{
    F("Paid")->SetAsString(QStringLiteral("19.995"));
    Reread();
    EXPECT_EQ(F("Paid")->AsCurrency(), Currency::FromString(QStringLiteral("19.995")));
    F("Paid")->SetAsFloat(0.1 + 0.2);
    EXPECT_EQ(F("Paid")->AsCurrency().Scaled(), 3000);
    F("Paid")->SetAsCurrency(Currency::FromScaled(12345678));
    Reread();
    EXPECT_EQ(F("Paid")->AsString(), QStringLiteral("1234.5678"));
    EXPECT_THROW(F("Paid")->SetAsString(QStringLiteral("ten")), EConvertError);
}

TEST_F(FieldTest, BooleansAndIntegersConvert)
{
    F("Active")->SetAsBoolean(true);
    Reread();
    EXPECT_TRUE(F("Active")->AsBoolean());
    EXPECT_EQ(F("Active")->AsString(), QStringLiteral("True"));
    EXPECT_EQ(StoredValue(m_db, QStringLiteral("Active")).toLongLong(), 1);
    F("Active")->SetAsString(QStringLiteral("F"));
    EXPECT_FALSE(F("Active")->AsBoolean());
    EXPECT_THROW(F("Active")->SetAsString(QStringLiteral("maybe")), EConvertError);
    EXPECT_THROW(F("Id")->SetAsString(QStringLiteral("12x")), EConvertError);
    F("Name")->SetAsString(QStringLiteral("x"));
    EXPECT_THROW(F("Name")->AsInteger(), EConvertError);
}

TEST_F(FieldTest, FieldsAreFoundByNameIgnoringCase)
{
    EXPECT_EQ(m_t->FieldByName(QStringLiteral("cITY")), F("City"));
    EXPECT_EQ(m_t->FindField(QStringLiteral("Nope")), nullptr);
    EXPECT_THROW(m_t->FieldByName(QStringLiteral("Nope")), EDatabaseError);
    EXPECT_EQ(F("Born")->DataType(), FieldType::Date);
    EXPECT_EQ(F("Paid")->DataType(), FieldType::Currency);
    EXPECT_EQ(F("Note")->DataType(), FieldType::Memo);
}

TEST_F(FieldTest, FieldsCannotBeSetWhileBrowsing)
{
    m_t->Cancel();
    try {
        F("Name")->SetAsString(QStringLiteral("Bob"));
        FAIL() << "set while browsing";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), EDatabaseError::DataSetError);
    }
    EXPECT_EQ(F("Name")->AsString(), QStringLiteral("Ann"));
}
