// The new registration the wizard appends, built without the dialog: its fixed defaults,
// the plate location, the company's dealer values, the template's values by their kind,
// the lease's first lessee and tax exemption, and the odometer code.

#include "RegWizardTest.h"

#include "wizard/TNewRegistration.h"

// Stores new registrations through the static steps of TNewRegistration and reads the saved
// columns back as text. Create stands in for the wizard's OK: it picks the template, checks that
// the control number is free, stores the row through a callback and keeps the returned key in
// m_key. Station settings, templates and the active company have to be set before Create, because
// the row is filled while it runs. A test that stores several rows gives each its own control
// number.
class NewRegistrationTest : public RegWizardTest {
protected:
    // The new registration of the control number with the company's template of the name
    // (none when empty), as the wizard builds it on OK; posted.
    void Create(const QString& control, const QString& templateName = QString())
    {
        // This table belongs to the shared data module, so Create closes it again at its end,
        // whether or not a template was opened.
        db::Table* templates = dmPELLOXRegt->RegtTemplateRegtTbl();
        bool chosen = false;
        if (!templateName.isEmpty()) {
            templates->Open();
            // The lookup uses the active company, so a test that switches company must do so
            // first. Locate also leaves the table on the template's row, which is the row
            // FillDefaults then reads.
            chosen = templates->Locate("CompanyId;Name", {ActiveCompanyId(), templateName});
            ASSERT_TRUE(chosen) << templateName.toStdString();
        }
        // A failed ASSERT leaves Create only; the calling test goes on and fails at its own
        // expectations.
        ASSERT_TRUE(TNewRegistration::ControlNumberIsFree(control));
        m_key = TNewRegistration::StoreNewRegistration(control, [&](db::DataSet& regt, TBlobAddress* addresses) {
            // The order of the three steps matters. FillDefaults brings in the template's address
            // and odometer status, RebuildAddressSet moves the address with its zip out of the
            // row, and SetOdometerCode then puts its code into OwnerZip. With the code written
            // first, a template's zip 02101 would be lost before it was moved.
            TNewRegistration::FillDefaults(regt, chosen ? templates : nullptr, chosen);
            TNewRegistration::RebuildAddressSet(regt, addresses);
            TNewRegistration::SetOdometerCode(regt);
        });
        templates->Close();
    }

    // The key the last Create got back from the store.
    TEntryRowKey m_key;
};

TEST_F(NewRegistrationTest, NewRowHasItsDefaultsAndItsKeyIsHandedOn)
{
    Create(QStringLiteral("N1"));

    EXPECT_EQ(m_key.companyId, 1);
    EXPECT_EQ(m_key.control, QStringLiteral("N1"));
    EXPECT_TRUE(m_key.edit);

    // The values are compared as display text: a zero date reads 12/30/1899 and a boolean reads
    // False. With no template the odometer status is empty and OwnerZip holds ACT.
    const struct {
        const char* column;
        const char* value;
    } expected[] = {
        {"CompanyId", "1"},  {"Status", "A"},      {"StatDate", "05/15/2024"}, {"ProcDate", "12/30/1899"},
        {"ProcTime", "00:00:00"}, {"BundleDate", "12/30/1899"}, {"Validated", "False"}, {"DMSCode", "MANM"},
        {"AddrChange", "N"}, {"RegiConverted", "N"}, {"DealerSale", "D"}, {"DealerNbr", "D1001"},
        {"PlateLocation", "3"}, {"VehOdometerStatus", ""}, {"OwnerZip", "ACT"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Stored(1, QStringLiteral("N1"), QString::fromLatin1(e.column)), QString::fromLatin1(e.value))
            << e.column;
}

TEST_F(NewRegistrationTest, PlateLocationComesFromTheStationSettingElseTheCompanyDefault)
{
    // A setting of 0 counts as no setting, so the second case falls back to the 3 of company 1.
    const struct {
        const char* what;
        int setting;
        const char* location;
    } cases[] = {
        {"station setting", 7, "7"},
        {"no setting", 0, "3"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second pass has to write its 0, or the 7 of the first pass would still stand.
        ConfigIniFile()->WriteValue(QStringLiteral("DefaultLoc1"), c.setting, vkInteger);
        // The rows of both passes stay in the table, so they are numbered L1 and L2 to pass the
        // check for a free control number.
        const QString control = QStringLiteral("L%1").arg(++number);
        Create(control);
        EXPECT_EQ(Stored(1, control, QStringLiteral("PlateLocation")), QString::fromLatin1(c.location));
    }
}

TEST_F(NewRegistrationTest, IndividualCompanyGetsNoDealerSale)
{
    // Company 2 differs from company 1 in its values as well: dealer number D2002 and plate
    // location 4.
    SelectCompany(2);
    Create(QStringLiteral("I1"));
    EXPECT_EQ(Stored(2, QStringLiteral("I1"), QStringLiteral("DealerSale")), QString());
    EXPECT_EQ(Stored(2, QStringLiteral("I1"), QStringLiteral("DealerNbr")), QStringLiteral("D2002"));
    EXPECT_EQ(Stored(2, QStringLiteral("I1"), QStringLiteral("PlateLocation")), QStringLiteral("4"));
}

TEST_F(NewRegistrationTest, TemplateValuesAreCopiedByTheirKind)
{
    AddTemplate(1, QStringLiteral("STANDARD TEMPLATE"), true,
                {{"TransType", "NA"},
                 {"VehFuelType", "G"},
                 {"VehMake", "FORD"},
                 {"DealerSale", ""},               // empty text: the row's own "D" stays
                 {"VehPurchaseDate", QDate(1899, 12, 30)}, // zero date: not copied
                 {"VehPassenger", 0},             // a number is copied even when 0
                 {"VehSalesPrice", "12345.67"},
                 {"Owner1DL", "S12345678"},        // enciphered on both sides
                 {"OwnerAddr1", "1 MAIN ST"},
                 {"OwnerCity", "BOSTON"},
                 {"OwnerZip", "02101"},
                 {"VehOdometerStatus", "E"}});
    // This one fills the two columns the first template leaves empty, a real date and a DealerSale
    // text.
    AddTemplate(1, QStringLiteral("DATED"), false,
                {{"VehPurchaseDate", QDate(2024, 4, 1)}, {"DealerSale", "P"}});

    Create(QStringLiteral("T1"), QStringLiteral("STANDARD TEMPLATE"));
    const struct {
        const char* column;
        const char* value;
    } expected[] = {
        {"TransType", "NA"}, {"VehFuelType", "G"}, {"VehMake", "FORD"}, {"DealerSale", "D"},
        {"VehPurchaseDate", ""}, {"VehPassenger", "0"}, {"VehSalesPrice", "12345.67"}, {"Owner1DL", "S12345678"},
        // The owner's address moved into the address set; OwnerZip holds the odometer code
        // of the template's status.
        {"OwnerAddr1", ""}, {"OwnerCity", ""}, {"OwnerZip", "EXC"}, {"VehOdometerStatus", ""},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Stored(1, QStringLiteral("T1"), QString::fromLatin1(e.column)), QString::fromLatin1(e.value))
            << e.column;
    // The template has no VehWheels, and the column stays null; VehPassenger, given as 0, is
    // stored as 0.
    EXPECT_TRUE(StoredIsNull(1, QStringLiteral("T1"), QStringLiteral("VehWheels")));

    // The moved address is no longer in the plain columns, so the row is opened again and its
    // address set read from it.
    TEncTable t(Db(), "MAREGT");
    t.Open();
    ASSERT_TRUE(t.Locate("CompanyId;Control", {1, QStringLiteral("T1")}));
    TBlobAddress addresses;
    addresses.ClearAll();
    addresses.ReadSection9(t);
    EXPECT_EQ(addresses.GetField(TBlobAddress::OwnerMailing, TBlobAddress::Address1), QStringLiteral("1 MAIN ST"));
    EXPECT_EQ(addresses.GetField(TBlobAddress::OwnerMailing, TBlobAddress::City), QStringLiteral("BOSTON"));
    EXPECT_EQ(addresses.GetField(TBlobAddress::OwnerMailing, TBlobAddress::Zip), QStringLiteral("02101"));

    // Another template gives its date and text, and nothing of the first.
    Create(QStringLiteral("T2"), QStringLiteral("DATED"));
    // The date 2024-04-01 is copied this time, and the template's P replaces the default D that an
    // empty text left standing in T1.
    EXPECT_EQ(Stored(1, QStringLiteral("T2"), QStringLiteral("VehPurchaseDate")), QStringLiteral("04/01/2024"));
    EXPECT_EQ(Stored(1, QStringLiteral("T2"), QStringLiteral("DealerSale")), QStringLiteral("P"));
    EXPECT_EQ(Stored(1, QStringLiteral("T2"), QStringLiteral("VehMake")), QString());
}

TEST_F(NewRegistrationTest, LeaseTemplateFillsTheFirstLesseeAndTheTaxExemption)
{
    AddTemplate(1, QStringLiteral("LEASE"), true,
                {{"Owner1Type", "L"},
                 {"LesseeFirstName", "RICHARD"},
                 {"LesseeMiddleName", "Q"},
                 {"LesseeLastName", "ROE"},
                 {"LesseeDLState", "MA"},
                 {"LesseeDL", "S99887766"},
                 {"LesseeFID", "041234567"},
                 {"LesseeDOBCalc", QDate(1970, 2, 3)}});
    Create(QStringLiteral("L1"), QStringLiteral("LEASE"));

    // The template's Lessee columns arrive under Lessee1 names. TaxExemptCode is not in the
    // template: its L follows from the owner type L.
    const struct {
        const char* column;
        const char* value;
    } expected[] = {
        {"Owner1Type", "L"},          {"TaxExemptCode", "L"},   {"Lessee1FirstName", "RICHARD"},
        {"Lessee1MiddleName", "Q"},   {"Lessee1LastName", "ROE"}, {"Lessee1DLState", "MA"},
        {"Lessee1DL", "S99887766"},   {"Lessee1FID", "041234567"}, {"Lessee1DOBCalc", "02/03/1970"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Stored(1, QStringLiteral("L1"), QString::fromLatin1(e.column)), QString::fromLatin1(e.value))
            << e.column;
}

// Another station saved the control number between the check and the store: the clerk is
// told which number, not the engine's words.
TEST_F(NewRegistrationTest, AControlNumberAnotherStationSavedFirstIsNamedPlainly)
{
    Create(QStringLiteral("R1"));
    try {
        // The store is called directly, without the check for a free number, so the duplicate is
        // found by the insert itself. The empty callback leaves the row unfilled; only the key
        // matters here.
        TNewRegistration::StoreNewRegistration(QStringLiteral("R1"), {});
        FAIL() << "stored a second R1";
    } catch (const EDatabaseError& error) {
        // The error code still tells a key violation although the text was replaced, so callers
        // can go by the code.
        EXPECT_EQ(error.ErrorCode(), EDatabaseError::KeyViolation);
        EXPECT_TRUE(error.Message().contains(QStringLiteral("Control # R1")) && error.Message().contains(QStringLiteral("another control number")))
            << error.Message().toStdString();
        EXPECT_FALSE(error.Message().contains(QStringLiteral("UNIQUE"))) << error.Message().toStdString();
    }
}
