// The road of one new registration without windows: the row appended as the wizard
// appends it, its plate reserved as the entry dialog does, validated, transmitted to the
// host simulator and completed or returned with the host's messages.

#include "TransmitTest.h"

#include "InvPlateAssignment.h"
#include "TTransRegt.h"
#include "TRegtRow.h"
#include "TdmPELLOXRegt.h"
#include "Validation.h"

#include "crypto/TEncTable.h"
#include "db/Field.h"
#include "reference/ReferenceData.h"

#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

class MainRoadHeadlessTest : public TransmitTest {
protected:
    void SetUp() override
    {
        TransmitTest::SetUp();
        EnsureReferenceTables(m_app->TblsFolder());
        m_module = &Context().Install(std::make_unique<TdmPELLOXRegt>());
        m_rows = std::make_unique<TRegtRow>(dmPELLOXRegt->MARegt(), 1);
        ReceivePlates(QStringLiteral("PAN"), QStringLiteral("100AA"), 3);
        AddQuantityStock();
    }

    void TearDown() override
    {
        m_rows.reset();
        m_module.reset();
        TransmitTest::TearDown();
    }

    // The clerk's registrations on a cursor of the test's own.
    db::DataSet& Regt() { return m_rows->Table(); }
    QString Value(const char* column) { return Regt().FieldByName(QString::fromLatin1(column))->AsString(); }

    // The wizard's new row (Status "A", DMSCode "MANM") with what the clerk typed, its
    // plate reserved, then Finish: validated and posted.
    void EnterRegistration(const QString& control, const QString& vin)
    {
        db::DataSet& regt = Regt();
        regt.Append();
        const QList<std::pair<const char*, QString>> values = {
            {"Control", control}, {"Status", "A"}, {"DMSCode", "MANM"}, {"TransType", "NA"},
            {"RegtType", "PAN"}, {"VehVIN", vin}, {"VehMake", "FORD"}, {"VehModel", "F150"},
            {"VehYear", "2024"}, {"VehBody", "PK"}, {"VehColors", "BLWH"}, {"Owner1Type", "I"},
            {"Owner1LastName", "DOE"}, {"Owner1FirstName", "JANE"}, {"PlateTypeColor", "PAN"},
            // The wizard takes the RMV plate type from the inventory type: PAN is a PAS plate.
            {"PlateType", "PAS"}, {"PlateTypeKELB", "PAN"}, {"DealerNbr", "D1234"}, {"PlateLocation", "1"},
        };
        regt.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
        for (const auto& [column, value] : values)
            regt.FieldByName(QString::fromLatin1(column))->SetAsString(value);
        regt.Post();

        QString serial;
        ASSERT_EQ(InvFindNextAvailable(regt, QStringLiteral("PAN"), serial, true), 1) << qPrintable(serial);
        ASSERT_TRUE(m_inv->LocateRegtItem(serial));
        QString reserved;
        InvReserveRegtItem(regt, reserved);
        ASSERT_FALSE(reserved.isEmpty());
        regt.Edit();
        regt.FieldByName(QStringLiteral("PlateNo"))->SetAsString(reserved);
        ValidateRegtRecord(regt, m_rows->Addresses());
        regt.Post();
    }

    ContextHeld<TdmPELLOXRegt> m_module;
    std::unique_ptr<TRegtRow> m_rows;
};

} // namespace

TEST_F(MainRoadHeadlessTest, AGoodRegistrationIsCompletedAndABadOneComesBackWithTheHostMessages)
{
    EnterRegistration(QStringLiteral("C0000001"), QStringLiteral("1M8GDM9AXKP042788"));
    const QString plate = Value("PlateNo");
    EXPECT_EQ(Rows(QStringLiteral("SELECT IvStat, IvControlID FROM MAIDET WHERE IvSerial = '%1'").arg(plate)),
              QStringList{"R/C0000001"});
    EXPECT_EQ(Value("Errors").toInt(), Messages(QStringLiteral("C0000001")).size());

    TransmitRegistration(Regt());
    EXPECT_EQ(Value("Control"), "C0000001");
    EXPECT_EQ(Value("PlateNo"), plate);
    EXPECT_EQ(Value("Status"), "Z");
    EXPECT_EQ(Value("StatusText"), "Complete");
    EXPECT_EQ(Regt().FieldByName(QStringLiteral("StatDate"))->AsDate(), QDate(2024, 5, 15));
    EXPECT_FALSE(Value("ValidatedTransKey").isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT IvStat, IvControlID FROM MAIDET WHERE IvSerial = '%1'").arg(plate)),
              QStringList{"I/C0000001"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT IvIssued FROM MAIMST WHERE IvTagType = 'DEC'")), QStringList{"1"});
    EXPECT_TRUE(Messages(QStringLiteral("C0000001")).isEmpty());
    EXPECT_EQ(Value("Errors"), "0");
    EXPECT_EQ(m_services.documents, QStringList{"C0000001"});
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << m_prompts->Texts().join('|').toStdString();

    // A wrong check digit: the host refuses the registration with its message.
    EnterRegistration(QStringLiteral("C0000002"), QStringLiteral("1M8GDM9AXKP042789"));
    const QString secondPlate = Value("PlateNo");
    TransmitRegistration(Regt());
    EXPECT_EQ(Value("Control"), "C0000002");
    EXPECT_EQ(Value("Status"), "A");
    EXPECT_FALSE(Regt().FieldByName(QStringLiteral("Validated"))->AsBoolean());
    EXPECT_EQ(Messages(QStringLiteral("C0000002")), QStringList{"0605E VIN check digit failure."});
    EXPECT_EQ(Value("Errors"), "1");
    EXPECT_EQ(Rows(QStringLiteral("SELECT IvStat FROM MAIDET WHERE IvSerial = '%1'").arg(secondPlate)),
              QStringList{"R"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Control, Status FROM MAREGT ORDER BY Control")),
              (QStringList{"C0000001/Z", "C0000002/A"}));
    EXPECT_EQ(m_services.documents, QStringList{"C0000001"});
}

} // namespace
