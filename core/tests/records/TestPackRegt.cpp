/*
 * Checks how a registration row is made ready for the host and restored from its reply. Packing
 * leaves long e-mails and identifiers whole and copies their excess into carrier columns, takes a
 * tax overflow off the sales tax and clears short title brands; unpacking joins the excess and
 * adds the tax back. Both leave the row in edit state when it starts in browse state, so the
 * caller posts or cancels. The tests go from single rules to a full trip, in which a request
 * record is parsed as a reply into a second table.
 */
#include "RegtRowTest.h"
#include "db/DatabaseError.h"
#include "db/Table.h"
#include "host/HostLayouts.h"
#include "host/HostRecord.h"
#include "host/TParse.h"
#include "records/RegtHostPacking.h"

#include <QDate>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The lengths sit against limits of 30 characters for an e-mail, 15 for an owner identifier and 10
// for the lessee's. Past them stand AMPLE.ORG.UK in Email42, ALERSHIP.EXAMPLE.COM in Email50, ABC
// in Owner1Id18 and X in Owner2Id16; Lessee1Id10 fits exactly.
const QString Email42 = QStringLiteral("JONATHAN.QUINCY.PUBLIC@MAIL.EXAMPLE.ORG.UK");
const QString Email50 = QStringLiteral("MARGARET.ELIZABETH.HOMEOWNR@DEALERSHIP.EXAMPLE.COM");
const QString Owner1Id18 = QStringLiteral("S12345678901234ABC");
const QString Lessee1Id10 = QStringLiteral("L123456789");
const QString Owner2Id16 = QStringLiteral("D12345678901234X");

} // namespace

class PackRegtTest : public RegtRowTest {
protected:
    // A posted registration row with the values, left on it in browse state.
    void PostedRow(const Values& values)
    {
        // Control counts up from 0001 with each call, so the cases of one test post their rows
        // under different control numbers.
        AppendRow(*m_regt, Values {{"CompanyId", 1}, {"Control", QStringLiteral("%1").arg(++m_control, 4, 10, QLatin1Char('0'))}} + values);
        m_regt->Post();
    }
    Currency Money(const char* column) const { return m_regt->FieldByName(column)->AsCurrency(); }
    // The row holds the values: currency columns compared as amounts, the rest as text.
    void ExpectValues(const Values& expected) const
    {
        for (const auto& [column, value] : expected) {
            SCOPED_TRACE(column.toStdString());
            // Compared as amounts, an expected 10 matches however the column formats its text.
            if (m_regt->FieldByName(column)->DataType() == db::FieldType::Currency)
                EXPECT_EQ(m_regt->FieldByName(column)->AsCurrency(), Currency::FromString(value.toString()));
            else
                EXPECT_EQ(Text(*m_regt, column), value.toString());
        }
    }

    int m_control = 0;
};

// Lien2Zip carries the excess of Owner1ID, Lessee1ID and Owner2ID, in that order, with a bar
// between them. Both bars are written even when nothing overflows, so ABC||X means no lessee
// excess and || none at all. What a carrier held before is overwritten: 1 MAIN ST gives way to the
// rest of the e-mail, or to an empty text.
TEST_F(PackRegtTest, PackMovesTheOverflowsIntoTheCarrierColumns)
{
    ASSERT_EQ(Email42.size(), 42);
    ASSERT_EQ(Email50.size(), 50);
    ASSERT_EQ(Owner1Id18.size(), 18);
    ASSERT_EQ(Lessee1Id10.size(), 10);
    ASSERT_EQ(Owner2Id16.size(), 16);
    // The sales tax drops only for an overflow above zero: 1500.25 less 100 gives 1400.25, while
    // -5 leaves 10 alone. The overflow amount stays in its column, where unpacking finds it to add
    // back. Each title brand is judged by itself: ABC is cleared, ABCD stays.
    const struct {
        const char* name;
        Values row;
        Values expected;
    } cases[] = {
        {"e-mail of 42 characters: the whole address stays, characters 31 to 42 travel in OwnerAddr1",
         {{"Owner1Email", Email42}, {"OwnerAddr1", "1 MAIN ST"}, {"Owner2Email", Email50}},
         {{"Owner1Email", Email42}, {"OwnerAddr1", Email42.mid(30)}, {"Owner2Email", Email50},
          {"OwnerAddr2", Email50.mid(30)}}},
        {"e-mails of 30 characters or less: carriers emptied",
         {{"Owner1Email", Email42.left(30)}, {"OwnerAddr1", "1 MAIN ST"}, {"Owner2Email", "A@B.COM"},
          {"OwnerAddr2", "APT 2"}},
         {{"Owner1Email", Email42.left(30)}, {"OwnerAddr1", ""}, {"OwnerAddr2", ""}}},
        {"identifiers of 18, 10 and 16 characters",
         {{"Owner1ID", Owner1Id18}, {"Lessee1ID", Lessee1Id10}, {"Owner2ID", Owner2Id16}, {"Lien2Zip", "02134"}},
         {{"Lien2Zip", "ABC||X"}, {"Owner1ID", Owner1Id18}, {"Lessee1ID", Lessee1Id10}, {"Owner2ID", Owner2Id16}}},
        {"only Owner1ID overflows", {{"Owner1ID", Owner1Id18}}, {{"Lien2Zip", "ABC||"}}},
        {"only Lessee1ID overflows", {{"Lessee1ID", "L123456789Z"}}, {{"Lien2Zip", "|Z|"}}},
        {"nothing overflows: the two separators still go", {{"Owner1ID", "S123"}}, {{"Lien2Zip", "||"}}},
        {"tax overflow is taken off the sales tax",
         {{"TaxOverflowAmount", "100"}, {"VehSalesTax", "1500.25"}},
         {{"TaxOverflowAmount", "100"}, {"VehSalesTax", "1400.25"}}},
        {"no tax overflow", {{"TaxOverflowAmount", "0"}, {"VehSalesTax", "1500.25"}}, {{"VehSalesTax", "1500.25"}}},
        {"a negative overflow is not taken off", {{"TaxOverflowAmount", "-5"}, {"VehSalesTax", "10"}},
         {{"VehSalesTax", "10"}}},
        {"title brands shorter than 4 characters are cleared",
         {{"Title1Brand", "ABC"}, {"Title2Brand", "ABCD"}}, {{"Title1Brand", ""}, {"Title2Brand", "ABCD"}}},
        {"short second brand", {{"Title1Brand", "SALVAG"}, {"Title2Brand", "X"}},
         {{"Title1Brand", "SALVAG"}, {"Title2Brand", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PostedRow(c.row);
        PackRegtForHost(*m_regt);
        EXPECT_EQ(m_regt->State(), db::DataSetState::Edit);  // the post is the caller's
        ExpectValues(c.expected);
        m_regt->Cancel();
    }
}

// A reply may hold a value cut to its width or whole, and both must end the same: S12345678901234
// is joined with ABC, while the full 18 characters stay as they are. E-mail parts are trimmed
// before joining, so padding does not end up inside the address.
TEST_F(PackRegtTest, UnpackJoinsTheOverflowsAgain)
{
    const QString id15 = Owner1Id18.left(15);
    // Lien2Zip counts as a carrier only if it holds a bar, which packing always writes; a plain
    // 02134 is not appended to anything. The first two parts are used whenever there is a bar, so
    // 1|2 gives A1 and B2, but the third needs exactly three parts.
    const struct {
        const char* name;
        Values reply;  // the row as the reply left it
        Values expected;
    } cases[] = {
        {"host cut the e-mail to 30 characters: joined after trimming",
         {{"Owner1Email", Email42.left(30)}, {"OwnerAddr1", Email42.mid(30) + "   "},
          {"Owner2Email", Email50.left(30) + "  "}, {"OwnerAddr2", "  " + Email50.mid(30)}},
         {{"Owner1Email", Email42}, {"Owner2Email", Email50}}},
        {"host sent the whole address back: the overflow is not doubled",
         {{"Owner1Email", Email42}, {"OwnerAddr1", Email42.mid(30)}, {"Owner2Email", Email50},
          {"OwnerAddr2", Email50.mid(30)}},
         {{"Owner1Email", Email42}, {"Owner2Email", Email50}}},
        {"no overflow: the address is trimmed", {{"Owner1Email", " A@B.COM "}, {"OwnerAddr1", ""}},
         {{"Owner1Email", "A@B.COM"}}},
        {"host cut the identifiers: the three parts are appended",
         {{"Owner1ID", id15}, {"Lessee1ID", Lessee1Id10}, {"Owner2ID", Owner2Id16.left(15)}, {"Lien2Zip", "ABC||X"}},
         {{"Owner1ID", Owner1Id18}, {"Lessee1ID", Lessee1Id10}, {"Owner2ID", Owner2Id16}}},
        {"host sent the whole identifiers back: not doubled",
         {{"Owner1ID", Owner1Id18}, {"Owner2ID", Owner2Id16}, {"Lien2Zip", "ABC||X"}},
         {{"Owner1ID", Owner1Id18}, {"Owner2ID", Owner2Id16}}},
        {"two parts: no third", {{"Owner1ID", "A"}, {"Lessee1ID", "B"}, {"Owner2ID", "C"}, {"Lien2Zip", "1|2"}},
         {{"Owner1ID", "A1"}, {"Lessee1ID", "B2"}, {"Owner2ID", "C"}}},
        {"four parts: the third is not taken",
         {{"Owner1ID", "A"}, {"Lessee1ID", "B"}, {"Owner2ID", "C"}, {"Lien2Zip", "1|2|3|4"}},
         {{"Owner1ID", "A1"}, {"Lessee1ID", "B2"}, {"Owner2ID", "C"}}},
        {"only separators", {{"Owner1ID", "A"}, {"Lessee1ID", "B"}, {"Owner2ID", "C"}, {"Lien2Zip", "||"}},
         {{"Owner1ID", "A"}, {"Lessee1ID", "B"}, {"Owner2ID", "C"}}},
        {"no separator: not an overflow, nothing appended",
         {{"Owner1ID", "A"}, {"Lessee1ID", "B"}, {"Lien2Zip", "02134"}}, {{"Owner1ID", "A"}, {"Lessee1ID", "B"}}},
        {"tax overflow added back", {{"TaxOverflowAmount", "100"}, {"VehSalesTax", "1400.25"}},
         {{"VehSalesTax", "1500.25"}}},
        {"no tax overflow", {{"TaxOverflowAmount", "0"}, {"VehSalesTax", "1400.25"}}, {{"VehSalesTax", "1400.25"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PostedRow(c.reply);
        UnpackRegtFromHost(*m_regt);
        EXPECT_EQ(m_regt->State(), db::DataSetState::Edit);
        ExpectValues(c.expected);
        m_regt->Cancel();
    }
}

// Packing keeps the full values in their columns, so here the excess must not be appended a second
// time. The lessee identifier of 12 characters makes the carrier ABC|0Z|X, and the sales tax goes
// from 1234.56 to 1134.57 and back.
TEST_F(PackRegtTest, UnpackAfterPackOnTheSameRowGivesTheValuesBack)
{
    // A reply that sends every value back as the request carried it.
    PostedRow({{"Owner1Email", Email42}, {"Owner2Email", Email50}, {"Owner1ID", Owner1Id18},
               {"Lessee1ID", "L1234567890Z"}, {"Owner2ID", Owner2Id16}, {"TaxOverflowAmount", "99.99"},
               {"VehSalesTax", "1234.56"}});
    PackRegtForHost(*m_regt);
    m_regt->Post();
    UnpackRegtFromHost(*m_regt);
    m_regt->Post();
    EXPECT_EQ(Text(*m_regt, "Owner1Email"), Email42);
    EXPECT_EQ(Text(*m_regt, "Owner2Email"), Email50);
    EXPECT_EQ(Text(*m_regt, "Owner1ID"), Owner1Id18);
    EXPECT_EQ(Text(*m_regt, "Lessee1ID"), QStringLiteral("L1234567890Z"));
    EXPECT_EQ(Text(*m_regt, "Owner2ID"), Owner2Id16);
    EXPECT_EQ(Money("VehSalesTax"), Currency::FromString("1234.56"));
}

// Both directions report a missing column to the caller, unlike the address set, which passes over
// a table without Section9.
TEST_F(PackRegtTest, DatabaseErrorsReachTheCaller)
{
    // A table without the registration's columns.
    db::Table header(m_db, QStringLiteral("COMMHDR"));
    header.Open();
    header.Append();
    EXPECT_THROW(PackRegtForHost(header), EDatabaseError);
    EXPECT_THROW(UnpackRegtFromHost(header), EDatabaseError);
}

// ---------------------------------------------------------------------------------------
// Through the host record: the request built with the registration request map, the same
// bytes parsed as a reply into another row with the registration reply map.

namespace {

// Every column of the request map as the test reads it: dates of enciphered date fields
// through their companion, binary columns as bytes, everything else as text.
QString Reading(const TEncTable& table, const QString& column)
{
    const db::Field* field = table.FieldByName(column);
    // A name listed with =D is an enciphered date; its plain value is read from the field with
    // Calc appended.
    if (table.EncryptFields().contains(field->FieldName() + QStringLiteral("=D")))
        return table.FieldByName(field->FieldName() + QStringLiteral("Calc"))->AsDate().toString(Qt::ISODate);
    // Latin-1 maps each byte to one character, so bytes compare without loss.
    if (field->DataType() == db::FieldType::Blob)
        return QString::fromLatin1(field->AsBytes());
    return field->AsString();
}

const TFieldMapEntry* EntryAt(std::span<const TFieldMapEntry> map, int section, int fieldNo)
{
    // Section and field number identify a value in the record; the column name is not compared, as
    // the two maps can name it differently. The result points into the map, or is null without a
    // match.
    for (const TFieldMapEntry& entry : map) {
        if (entry.Section == section && entry.Field == fieldNo)
            return &entry;
    }
    return nullptr;
}

} // namespace

TEST_F(PackRegtTest, EveryRequestFieldComesBackThroughTheHostRecord)
{
    const std::span<const TFieldMapEntry> request = HostLayout(HostMapRegtRequest);
    const std::span<const TFieldMapEntry> reply = HostLayout(HostMapRegtReply);

    // One distinct value of its type in every data column of the request.
    m_regt->Append();
    int n = 0;
    // The running number keeps values apart, so one that returns in the wrong column shows up:
    // with n at 1 an amount is 100.01, a date 2020-02-07 and an enciphered date 1961-02-04.
    // Strings take the column name, cut to the field size.
    for (const TFieldMapEntry& entry : request) {
        if (entry.Kind != FieldKindData)
            continue;
        ++n;
        db::Field* field = m_regt->FieldByName(QString::fromLatin1(entry.ColumnName));
        const QString name = field->FieldName();
        // Enciphered dates are set through their Calc companion, so they are caught before the
        // switch goes by the column's own type.
        if (m_regt->EncryptFields().contains(name + QStringLiteral("=D"))) {
            m_regt->FieldByName(name + QStringLiteral("Calc"))->SetAsDate(QDate(1960, 1, 1).addDays(400 * n));
            continue;
        }
        switch (field->DataType()) {
        case db::FieldType::String:
            field->SetAsString(name.toUpper().left(field->Size()));
            break;
        case db::FieldType::Memo:
            field->SetAsString(QStringLiteral("M%1-").arg(n) + name.toUpper());
            break;
        case db::FieldType::Integer:
            field->SetAsInteger(n);
            break;
        case db::FieldType::Currency:
            field->SetAsCurrency(Currency::FromString(QStringLiteral("%1.%2").arg(100 * n).arg(n % 100, 2, 10, QLatin1Char('0'))));
            break;
        case db::FieldType::Date:
            field->SetAsDate(QDate(2020, 1, 1).addDays(37 * n));
            break;
        default:
            ADD_FAILURE() << "no test value for " << name.toStdString();
        }
    }
    // Replaces generated values with ones that overflow, and with brands of at least four
    // characters, which packing does not clear.
    SetValues(*m_regt, {{"CompanyId", 1}, {"Control", "C0000001"}, {"Owner1Email", Email42}, {"Owner2Email", Email50},
                        {"Owner1ID", Owner1Id18}, {"Lessee1ID", Lessee1Id10}, {"Owner2ID", Owner2Id16},
                        {"TaxOverflowAmount", "100"}, {"VehSalesTax", "1500.25"}, {"Title1Brand", "SALVAG"},
                        {"Title2Brand", "REBU"},
                        {"Section9", QByteArray("OMA|1 MAIN ST||BOSTON|MA|02134|||@ORA||||||||@@X,Y")}});
    m_regt->Post();

    // Taken before packing, since the reply has to restore these values: the sales tax is kept as
    // 1500.25 although 1400.25 travels.
    std::map<QString, QString> original;
    for (int i = 0; i < m_regt->FieldCount(); ++i) {
        if (!m_regt->FieldAt(i)->Calculated())
            original[m_regt->FieldAt(i)->FieldName()] = Reading(*m_regt, m_regt->FieldAt(i)->FieldName());
    }

    PackRegtForHost(*m_regt);
    m_regt->Post();
    const std::map<QString, QString> carriers = {
        {"OwnerAddr1", Email42.mid(30)}, {"OwnerAddr2", Email50.mid(30)}, {"Lien2Zip", "ABC||X"}};
    for (const auto& [column, value] : carriers)
        EXPECT_EQ(Text(*m_regt, column), value) << column.toStdString();

    db::Table header(m_db, QStringLiteral("COMMHDR"));
    header.Open();
    header.Append();
    SetValues(header, {{"CompanyId", 1}, {"StateCode", "MA"}, {"TranType", "REGT"}, {"Status", "R"}});

    TParse parse;
    parse.SetDateMode('L');
    QByteArray buffer(HostRecordBufferSize, '\0');
    quint16 length = 0;
    ASSERT_TRUE(BuildHostRecord(&header, m_regt.get(), buffer, parse, HostMapRegtRequest, length));
    // Section 8 is empty in a request: section 7, two section ends, the raw address set.
    EXPECT_TRUE(buffer.left(length).endsWith("^^OMA|1 MAIN ST||BOSTON|MA|02134|||@ORA||||||||@@X,Y%"));

    // The reply goes into a new row of another table, so a match cannot come from the request row
    // itself.
    std::unique_ptr<TEncTable> answer = OpenTable(QStringLiteral("MAREGTLST"));
    AppendRow(*answer, {{"CompanyId", 1}});
    ParseHostRecord(&header, answer.get(), buffer, [](const QByteArray&, int) {}, parse, HostMapRegtReply, length);
    UnpackRegtFromHost(*answer);
    answer->Post();

    std::set<QString> notInReply;
    for (const TFieldMapEntry& sent : request) {
        if (sent.Kind == FieldKindHeader)
            continue;
        const QString column = m_regt->FieldByName(QString::fromLatin1(sent.ColumnName))->FieldName();
        // Positions absent from the reply map are collected and compared as one set at the end, so
        // an unexpected one is named.
        const TFieldMapEntry* back = EntryAt(reply, sent.Section, sent.Field);
        if (!back) {
            notInReply.insert(column);
            continue;
        }
        SCOPED_TRACE(QStringLiteral("%1 (%2/%3) -> %4").arg(column).arg(int(sent.Section)).arg(int(sent.Field))
                         .arg(QString::fromLatin1(back->ColumnName)).toStdString());
        // Unpacking does not empty the carriers, so OwnerAddr1, OwnerAddr2 and Lien2Zip still hold
        // the excess in the answer and are not compared with their original values.
        const QString expected = carriers.count(column) ? carriers.at(column) : original.at(column);
        EXPECT_EQ(Reading(*answer, QString::fromLatin1(back->ColumnName)), expected);
    }
    // The control number goes twice in a request and comes back once.
    EXPECT_EQ(notInReply, std::set<QString>({QStringLiteral("Control")}));
    EXPECT_EQ(Text(*answer, "Control"), QStringLiteral("C0000001"));
}
