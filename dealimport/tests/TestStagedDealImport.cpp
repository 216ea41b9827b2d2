// Claimed staged deals into registrations, the normalisation of the imported row and the
// write-back of a completed registration.

#include "DealImportTest.h"

#include "TRegtRow.h"
#include "TStagedDealImport.h"
#include "TestTables.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "records/TBlobAddress.h"
#include "reference/ReferenceData.h"
#include "schema/RegistrationTables.h"
#include "services/IVinServices.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Decodes every VIN into fixed values and counts the requests.
class FakeVinServices : public IVinServices {
public:
    void CreateVinExplosion() override {}
    bool DecodeVin(const QString& vin) override
    {
        // The VIN is recorded before it is judged, so refused, short and empty VINs appear in the
        // list too. EmptyVinIsNotSentToTheDecoder rests on this.
        decoded << vin;
        // Only the length and the refused list count here; no check digit is worked out, so a test
        // must name the VINs it wants to fail.
        return vin.size() == 17 && !refused.contains(vin);
    }
    QString GetVinValue(const QString& name) const override
    {
        // The values do not depend on the last DecodeVin: after a refused VIN, Make is still TOYT.
        // An importer that read them without heeding the refusal would store TOYT for the FORD
        // deal D7003.
        static const QMap<QString, QString> values{
            {"Body", "4D"}, {"Make", "TOYT"}, {"FullModel", "CAMRY LE"}, {"Year", "2021"}, {"Fuel", "G"}};
        return values.value(name);
    }
    QString PoweredByText() const override { return QString(); }
    QStringList decoded;
    QStringList refused;  // VINs that do not decode (a wrong check digit)
};

// Seventeen characters long, as FakeVinServices demands before it accepts a VIN.
const QString Vin = QStringLiteral("1HGCM82633A004352");
// StageDeal claims rows for this station by default and Settings() imports for it. A row staged
// under another id, such as WS000002, stays where it is.
const QString Machine = QStringLiteral("WS000001");

// Description, MAREGT column, MAIMPEXP column. The last line is a real mapping.
const char* const DefaultMap = "Description,Registration,Import\r\n"
                               "Control,Control,Control\r\n"
                               "Owner type,Owner1Type,Owner1Type\r\n"
                               "Last name,Owner1LastName,Owner1LastName\r\n"
                               "First name,Owner1FirstName,Owner1FirstName\r\n"
                               "Second owner,Owner2LastName,Owner2LastName\r\n"
                               "Street,OwnerAddr1,OwnerAddr1\r\n"
                               "City,OwnerCity,OwnerCity\r\n"
                               "Year,VehYear,VehYear\r\n"
                               "Stock,Batch,Batch\r\n"
                               "Insurer,InsCoName,InsCoName\r\n"
                               "not mapped,,Owner1Phone\r\n"
                               "Phone,Owner1Phone,Owner1Phone";

// Holds the tables and cursors for importing from MAIMPEXP into MAREGT. Tests stage rows, run an
// importer from MakeImport, then read the outcome through m_regt, which is a different cursor from
// the one the importer normally writes with.
class StagedDealImportTest : public DealImportTest {
protected:
    void SetUp() override
    {
        // DataFolder() and m_app come from the base fixture, so its set-up has to run before the
        // table and the map are made.
        DealImportTest::SetUp();
        ASSERT_TRUE(SchemaCreateRegistrationTable(DataFolder(), QStringLiteral("MAREGT")));
        WriteMap(DefaultMap);
        m_regt = std::make_unique<TEncTable>(db::Database::ForFolder(DataFolder()), QStringLiteral("MAREGT"));
        m_regt->Open();
        // Unlike m_regt, this cursor is handed to the importer without being opened here.
        m_staged = std::make_unique<TEncTable>(db::Database::ForFolder(DataFolder()), QStringLiteral("MAIMPEXP"));
        m_addresses.ClearAll();
    }
    void TearDown() override
    {
        // The cursors are released before the base fixture is torn down, in the reverse of the
        // order in which they were made.
        m_rows.reset();
        m_staged.reset();
        m_regt.reset();
        DealImportTest::TearDown();
    }

    void WriteMap(const QByteArray& text)
    {
        // QFile does not create folders, so the path has to exist before the file is opened.
        QDir().mkpath(m_app->TblsFolder());
        QFile file(m_app->TblsFolder() + QStringLiteral("Maimpmap.csv"));
        // Truncation lets a test replace the default map with a shorter one without keeping its
        // tail. A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The QFile destructor closes the file on return, so the whole text is on disk before an
        // import reads it.
        file.write(text);
    }

    TStagedImportSettings Settings() const
    {
        TStagedImportSettings settings;
        // With the road left at its default this extension yields the DMSCode QJVM that the tests
        // expect.
        settings.importExt = QStringLiteral("QJV");
        settings.companyId = 1;
        settings.userId = QStringLiteral("DEMO");
        settings.machineCode = Machine;
        settings.tblsFolder = m_app->TblsFolder();
        // A fixed date keeps the expansion of two-digit years the same whenever the tests run.
        settings.today = QDate(2026, 5, 15);
        return settings;
    }

    // On the program's cursor, which holds only the registration of the deal in hand, or
    // (onRegt) on m_regt, the caller's cursor over every registration.
    std::unique_ptr<TStagedDealImport> MakeImport(const TStagedImportSettings& settings, bool onRegt = false)
    {
        // This destroys the cursor of the previous call, so an importer built on it must not be
        // used afterwards. The new importer works on fixture members and must not outlive the
        // fixture.
        m_rows = TStagedDealImport::ImportCursor(db::Database::ForFolder(DataFolder()), settings.companyId);
        // The null argument is the place of the MAREGTIMPORT cursor, which CopyStagedDealTest
        // supplies. The address set is passed only together with m_regt.
        auto import = onRegt ? std::make_unique<TStagedDealImport>(*m_regt, m_addresses, *m_staged, nullptr, settings)
                             : std::make_unique<TStagedDealImport>(*m_rows, *m_staged, nullptr, settings);
        import->vinServices = &m_vin;
        import->loadColourList = [] {
            // Each entry is a code, a tab and a colour name; the importer matches on the name and
            // stores the code, so BLACK METALLIC becomes BK.
            return QStringList{QStringLiteral("BL\tBLUE"), QStringLiteral("BK\tBLACK"), QStringLiteral("WT\tWHITE")};
        };
        return import;
    }
    // The result is the number of deals that became registrations; skipped and unclaimed ones do
    // not count. The temporary importer lives until the call has returned.
    int RunImport() { return MakeImport(Settings())->ImportStagedDeals(); }

    // A claimed staged deal with the columns given on top of Stage's.
    void StageDeal(const QString& control, const QList<std::pair<QString, QString>>& values,
                   const QString& hardwareId = Machine)
    {
        // Stage creates the row first; the columns are then written over it through a separate
        // cursor, so a value given here, such as Status 0, replaces what Stage wrote.
        Stage(control, hardwareId);
        TEncTable table(db::Database::ForFolder(DataFolder()), QStringLiteral("MAIMPEXP"));
        table.Open();
        // Edit works on the current row, so the cursor must stand on this deal first.
        ASSERT_TRUE(table.Locate(QStringLiteral("Control"), {control}));
        table.Edit();
        for (const auto& [column, value] : values)
            table.FieldByName(column)->SetAsString(value);
        table.Post();
    }

    QString Regt(const QString& control, const QString& column)
    {
        // The importer usually writes through another cursor, so m_regt has to be refreshed before
        // it is searched.
        m_regt->Refresh();
        // A missing registration gives a text of its own, so it cannot pass for a registration
        // whose column is empty.
        if (!m_regt->Locate(QStringLiteral("CompanyId;Control"), {1, control}))
            return QStringLiteral("<no registration %1>").arg(control);
        // The cursor stays on the row found. The salvage test relies on that when it reads the
        // address set right after its last Regt call.
        return m_regt->FieldByName(column)->AsString();
    }

    // Leaves m_regt on the new row, so a caller can go on with Edit at once. The last name EARLIER
    // later tells a kept registration from an overwritten one.
    void AddRegistration(const QString& control, const QString& status)
    {
        m_regt->Append();
        m_regt->FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
        m_regt->FieldByName(QStringLiteral("Control"))->SetAsString(control);
        m_regt->FieldByName(QStringLiteral("Status"))->SetAsString(status);
        m_regt->FieldByName(QStringLiteral("Owner1LastName"))->SetAsString(QStringLiteral("EARLIER"));
        m_regt->Post();
    }

    std::unique_ptr<TEncTable> m_regt;
    std::unique_ptr<TEncTable> m_staged;
    // Used only by importers made on m_regt; the tests that check stored addresses read them into
    // a set of their own.
    TBlobAddress m_addresses;
    // Owns the cursor that the importer from MakeImport writes through, so it has to live as long
    // as that importer is in use.
    std::unique_ptr<TRegtRow> m_rows;
    FakeVinServices m_vin;
};

// Three deals are staged and one qualifies: C100 is claimed by this station and not yet written
// back. The other two must be neither imported nor removed.
TEST_F(StagedDealImportTest, ClaimedDealBecomesANormalisedRegistrationAndLeavesTheStagingTable)
{
    StageDeal(QStringLiteral("C100"),
              {{"Owner1Type", "I"}, {"Owner1LastName", "DOE"}, {"Owner1FirstName", "JOHN"}, {"VehVIN", Vin},
               {"VehGrossWeight", "4000"}, {"VehWeight", "3500"}, {"PlateTypeColor", "PAS/WHT"}, {"NumLiens", "1"},
               {"VehPrimColor", " BLACK METALLIC"}, {"VehStockNbr", "MA123456789"}, {"MotorHomeBody", "MA"},
               {"VehYear", "98"}, {"Batch", "STK-7"}, {"Owner1Phone", "5085551234"}, {"OwnerAddr1", "1 MAIN ST"},
               {"OwnerCity", "BOSTON"}});
    StageDeal(QStringLiteral("C200"), {{"Owner1LastName", "ELSEWHERE"}}, QStringLiteral("WS000002"));
    // Status 0 is what ExportDealRecord puts on a written-back registration, so this row must not
    // be imported again although its hardware id matches.
    StageDeal(QStringLiteral("C300"), {{"Owner1LastName", "WRITTENBACK"}, {"Status", "0"}});

    EXPECT_EQ(RunImport(), 1);

    // VehStockNbr arrives as a licence: MA123456789 splits into state MA and number 123456789, and
    // the stock number then comes from Batch, which is emptied. MotorHomeBody does the same for
    // the second owner; a bare MA gives a state and no number. The year 98 gives way to the
    // decoder's 2021, and RegisteredWeight is the 3500 of VehWeight, not the gross 4000.
    const QList<std::pair<const char*, QString>> expected{
        {"Status", "A"},           {"UserID", "DEMO"},          {"AddrChange", "N"},
        {"Owner1LastName", "DOE"}, {"DMSCode", "QJVM"},         {"PlateType", "PAS"},
        {"PlateTypeColor", "PAS"}, {"PlateTypeKELB", "PAS"},    {"LiensAttached", "Y"},
        {"VehPrimColor", "BK"},    {"Owner1DLState", "MA"},     {"Owner1FID", "123456789"},
        {"Owner1DLStSSNHost", "MA123456789"},                   {"Owner2DLState", "MA"},
        {"Owner2FID", ""},         {"VehStockNbr", "STK-7"},    {"Batch", ""},
        {"VehMake", "TOYT"},       {"VehModel", "CAMRY LE"},    {"VehBody", "4D"},
        {"VehYear", "2021"},       {"Owner1Phone", "(508) 555-1234"}, {"VehVIN", Vin},
        {"RegisteredWeight", "3500"}, {"VehFuelType", ""},      {"OwnerAddr1", ""},
    };
    for (const auto& [column, value] : expected)
        EXPECT_EQ(Regt(QStringLiteral("C100"), QLatin1String(column)), value) << column;
    m_regt->Refresh();
    ASSERT_TRUE(m_regt->Locate(QStringLiteral("CompanyId;Control"), {1, QStringLiteral("C100")}));
    // A fresh set, so the address below can only have come from the stored row; the OwnerAddr1
    // column itself is expected to be empty.
    TBlobAddress addresses;
    addresses.ReadSection9(*m_regt);
    EXPECT_EQ(addresses.GetField(TBlobAddress::OwnerMailing, TBlobAddress::Address1), "1 MAIN ST");
    EXPECT_EQ(Rows(QStringLiteral("Control")), (QStringList{"C200", "C300"}));
    // A deal without conflict must go through without a message or a question.
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << m_prompts->Texts().join('|').toStdString();
}

// Status A counts as Incomplete and may be overwritten once the clerk agrees; Z is refused without
// a question. In both refusals the old registration and the staged deal have to remain.
TEST_F(StagedDealImportTest, ExistingRegistrationIsOverwrittenOnlyWhileIncompleteAndConfirmed)
{
    struct Case {
        const char* status;
        int answer;  // of the question; -1 none asked
        bool imported;
        const char* message;
    };
    // The Cancel case gives only the beginning of the question, which is enough because the texts
    // are compared with startsWith.
    const Case cases[] = {
        {"A", mrOk, true, "Record C100 exists.  Do you want to override? \n\rPress OK to override or press Cancel to "
                          "skip current record."},
        {"A", mrCancel, false, "Record C100 exists."},
        {"Z", -1, false, "Unable to import record C100.\n\rRegistration exists and is not Incomplete."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The rows are deleted by SQL behind the cursor's back, so m_regt is closed before and
        // opened again after, and each case starts with empty tables.
        m_regt->Close();
        db::Database::ForFolder(DataFolder())->Execute(QStringLiteral("DELETE FROM MAREGT"));
        db::Database::ForFolder(DataFolder())->Execute(QStringLiteral("DELETE FROM MAIMPEXP"));
        m_regt->Open();
        m_prompts->Clear();
        AddRegistration(QStringLiteral("C100"), QLatin1String(c.status));
        StageDeal(QStringLiteral("C100"), {{"Owner1LastName", "NEWER"}});
        // The answer must be queued before the import runs, since the question comes up during it.
        // For Z nothing is queued, as only a message is expected.
        if (c.answer >= 0)
            m_prompts->QueueAnswer(c.answer);
        RunImport();
        EXPECT_EQ(Regt(QStringLiteral("C100"), QStringLiteral("Owner1LastName")), c.imported ? "NEWER" : "EARLIER");
        EXPECT_EQ(Rows(QStringLiteral("Control")).size(), c.imported ? 0 : 1);
        ASSERT_FALSE(m_prompts->Texts().isEmpty());
        EXPECT_TRUE(m_prompts->Texts().first().startsWith(QLatin1String(c.message)))
            << m_prompts->Texts().first().toStdString();
    }
}

TEST_F(StagedDealImportTest, BadMapLinesAreNamedAndSkippedAndAMissingMapLeavesTheDealStaged)
{
    WriteMap("Description,Registration,Import\n"
             "Control,Control,Control\n"
             "Bad target,NoSuchColumn,Owner1LastName\n"
             "Bad source,Owner1FirstName,NoSuchImport\n"
             "Name,Owner1LastName,Owner1LastName\n"
             "Twice,Owner1LastName,Owner1FirstName\n");
    StageDeal(QStringLiteral("C100"), {{"Owner1LastName", "DOE"}, {"Owner1FirstName", "JOHN"}});
    EXPECT_EQ(RunImport(), 1);
    // The first mapping of a column holds: the later line that would put JOHN into Owner1LastName
    // is skipped.
    EXPECT_EQ(Regt(QStringLiteral("C100"), QStringLiteral("Owner1LastName")), "DOE");
    const QStringList texts = m_prompts->Texts();
    ASSERT_EQ(texts.size(), 3) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].startsWith("Registration table field not found - NoSuchColumn (line 3 of "));
    EXPECT_TRUE(texts[1].startsWith("Import table field not found - NoSuchImport (line 4 of "));
    EXPECT_TRUE(texts[2].startsWith("Registration table field mapped twice - Owner1LastName (line 6 of "));

    m_prompts->Clear();
    // RunImport builds a new importer, which now finds no map. It must import nothing, keep C200
    // staged and report the file once.
    QFile::remove(m_app->TblsFolder() + QStringLiteral("Maimpmap.csv"));
    StageDeal(QStringLiteral("C200"), {{"Owner1LastName", "ROE"}});
    EXPECT_EQ(RunImport(), 0);
    EXPECT_EQ(Regt(QStringLiteral("C200"), QStringLiteral("Owner1LastName")), "<no registration C200>");
    EXPECT_EQ(Rows(QStringLiteral("Control")), QStringList{"C200"});
    ASSERT_EQ(m_prompts->Texts().size(), 1);
    EXPECT_EQ(m_prompts->Texts()[0],
              QStringLiteral("Unable to open import map file\r%1Maimpmap.csv.").arg(m_app->TblsFolder()));
}

// Transaction type LS triggers the rearrangement: DOE JOHN becomes the seller, and ACME INSURANCE
// becomes an owner of type C. The first name and phone are cleared so that nothing of the person
// stays with the insurer.
TEST_F(StagedDealImportTest, SalvageMovesTheOwnerToTheSellerAndTheInsurerToTheOwner)
{
    StageDeal(QStringLiteral("C100"), {{"Owner1Type", "I"}, {"Owner1LastName", "DOE"}, {"Owner1FirstName", "JOHN"},
                                       {"OwnerAddr1", "1 MAIN ST"}, {"OwnerCity", "BOSTON"},
                                       {"InsCoName", "ACME INSURANCE"}, {"Owner1Phone", "5085551234"}});
    TStagedImportSettings settings = Settings();
    settings.defaultImportTransType = QStringLiteral("LS");
    MakeImport(settings)->ImportStagedDeals();
    const QList<std::pair<const char*, QString>> expected{
        {"TransType", "LS"},       {"InsType", "Y"},         {"SellerName", "DOE"}, {"SellerFirstName", "JOHN"},
        {"Owner1Type", "C"},      {"Owner1LastName", "ACME INSURANCE"},
        {"Owner1FirstName", ""},   {"Owner1Phone", ""},
    };
    for (const auto& [column, value] : expected)
        EXPECT_EQ(Regt(QStringLiteral("C100"), QLatin1String(column)), value) << column;
    // The seller's address lives in the address set.
    TBlobAddress addresses;
    // Reads the row on which the last Regt call in the loop left m_regt.
    addresses.ReadSection9(*m_regt);
    EXPECT_EQ(addresses.GetField(TBlobAddress::Seller, TBlobAddress::City), "BOSTON");
    // The address is moved, not copied: the owner's mailing address must be empty once the seller
    // has it.
    EXPECT_EQ(addresses.GetField(TBlobAddress::OwnerMailing, TBlobAddress::City), "");
}

TEST_F(StagedDealImportTest, LeaseCarriersGoToTheLesseesAndTheSecondOwnerBecomesTheSecondLessee)
{
    // DefaultMap ends without a line break, so the added line brings its own in front; without it
    // the text would run into the Phone line.
    WriteMap(QByteArray(DefaultMap) + "\r\nOwner2 first,Owner2FirstName,Owner2FirstName\r\n");
    // Owner type L makes this a lease. The first licence carrier is empty, so the staged
    // Lessee1FID S99 stands; the second, NH987654321, splits into NH and 987654321 for the second
    // lessee.
    StageDeal(QStringLiteral("C100"), {{"Owner1Type", "L"}, {"Owner1LastName", "LEASECO"}, {"Owner2LastName", "ROE"},
                                       {"Owner2FirstName", "JANE"}, {"VehStockNbr", ""}, {"Lessee1FID", "S99"},
                                       {"MotorHomeBody", "NH987654321"}});
    RunImport();
    // ROE JANE moves from second owner to second lessee and the owner columns are emptied, while
    // the unsplit licence text stays in Owner2DLStSSNHost.
    const QList<std::pair<const char*, QString>> expected{
        {"Lessee1FID", "S99"},       {"Lessee2DLState", "NH"},  {"Lessee2FID", "987654321"},
        {"Lessee2Type", "I"},        {"Lessee2LastName", "ROE"}, {"Lessee2FirstName", "JANE"},
        {"Owner2LastName", ""},      {"Owner2FirstName", ""},   {"Owner1DLStSSNHost", ""},
        {"Owner2DLStSSNHost", "NH987654321"},
    };
    for (const auto& [column, value] : expected)
        EXPECT_EQ(Regt(QStringLiteral("C100"), QLatin1String(column)), value) << column;
}

TEST_F(StagedDealImportTest, EmptyVinIsNotSentToTheDecoder)
{
    StageDeal(QStringLiteral("C100"), {{"Owner1LastName", "DOE"}});
    RunImport();
    // The fake would have recorded even an empty VIN, so an empty list shows that DecodeVin was
    // not called.
    EXPECT_TRUE(m_vin.decoded.isEmpty()) << m_vin.decoded.join('|').toStdString();
    EXPECT_EQ(Regt(QStringLiteral("C100"), QStringLiteral("VehMake")), "");
}

TEST_F(StagedDealImportTest, AMakeNameOfAVinThatDoesNotDecodeBecomesTheMakesCode)
{
    // The make names are looked up in the reference tables, which this test therefore needs in the
    // Tbls folder; TOYOTA becomes TOYT through them.
    ASSERT_TRUE(EnsureReferenceTables(m_app->TblsFolder()));
    // DefaultMap has no line for the make, so without this one the staged name would not be
    // mapped.
    WriteMap(QByteArray(DefaultMap) + "\r\nMake,VehMake,VehMake");
    // The demo's deals: the DMS writes the make's name, and their VINs' check digits are
    // wrong, so no decoder gives the make.
    m_vin.refused = QStringList{QStringLiteral("2T1BURHE5KC123987"), QStringLiteral("1FTBR1C80MKA55021"),
                                QStringLiteral("1FTBR1C80MKA55022")};
    const struct {
        const char* control;
        const char* vin;
        const char* make;
        const char* stored;
    } cases[] = {
        {"D7001", "2T1BURHE5KC123987", "TOYOTA", "TOYT"},
        {"D7003", "1FTBR1C80MKA55021", "FORD", "FORD"},
        {"D7004", "1FTBR1C80MKA55022", "ZEPHYRCRAFT", "ZEPHYRCRAFT"},  // a make the map does not know
        {"D7005", "1HGCM82633A004352", "TOYOTA", "TOYT"},              // decoded: the decoder's make
    };
    for (const auto& c : cases)
        StageDeal(QLatin1String(c.control), {{"VehVIN", QLatin1String(c.vin)}, {"VehMake", QLatin1String(c.make)}});
    EXPECT_EQ(RunImport(), 4);
    for (const auto& c : cases)
        EXPECT_EQ(Regt(QLatin1String(c.control), QStringLiteral("VehMake")), QLatin1String(c.stored)) << c.control;
}

// A station that dies in the middle of an import (power cut, kill -9) leaves each deal
// either a whole registration gone from the staging table, or staged as it came; the
// next import takes the rest.
TEST_F(StagedDealImportTest, AnImportKilledMidwayLeavesEachDealWholeOrStaged)
{
    // More deals than the import writes to the disk at once, so that it dies with some
    // written and some not.
    constexpr int Deals = 1050;
    constexpr int KilledAt = 1030; // the deal whose registration is posted when it dies
    // Pads to four digits, so deal 7 is K0007 and deal 1050 is K1050, and sorting by text is
    // sorting by number.
    const auto control = [](int deal) { return QStringLiteral("K%1").arg(deal, 4, 10, QLatin1Char('0')); };
    const std::shared_ptr<db::Database> database = db::Database::ForFolder(DataFolder());
    {
        TEncTable staged(database, QStringLiteral("MAIMPEXP"));
        staged.Open();
        // One transaction covers the whole staging, so the 1050 rows are committed together.
        db::Transaction job(*database);
        for (int deal = 1; deal <= Deals; ++deal) {
            staged.Append();
            for (const auto& [column, value] : {std::pair{"Control", control(deal)}, {"DlrNo", QStringLiteral("D1001")},
                                                {"HardwareID", Machine}, {"Owner1LastName", QStringLiteral("DOE")},
                                                {"VehVIN", Vin}, {"Batch", QStringLiteral("STK")}})
                staged.FieldByName(QLatin1String(column))->SetAsString(value);
            staged.Post();
        }
        job.Commit();
    }
    // The import runs in a child process so that the kill ends it without destructors or a
    // rollback by its own code, while the parent survives to inspect the tables.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int posted = 0;
        const auto import = MakeImport(Settings());
        // The hook goes on the cursor that MakeImport has just created, so it must be set after
        // that call and before the import starts.
        m_rows->Table().SetAfterPost([&posted](db::DataSet&) {
            // SIGKILL cannot be caught, so the process ends inside the post of deal 1030, before
            // its staged row can be removed.
            if (++posted == KilledAt)
                std::raise(SIGKILL);
        });
        import->ImportStagedDeals();
        // Reached only if the kill never came. _exit keeps the child from running the rest of the
        // test, and the normal exit makes the WIFSIGNALED check fail.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const QStringList staged = Rows(QStringLiteral("Control"));
    const QStringList registered = QueryRows(
        database, QStringLiteral("SELECT Control, Status, DMSCode, VehMake, VehStockNbr FROM MAREGT ORDER BY Control"));
    // Together with the check that no registered control is still staged, this sum shows that no
    // deal was lost and none is in both tables.
    EXPECT_EQ(registered.size() + staged.size(), Deals);
    EXPECT_GT(registered.size(), 0);
    // Its registration was posted but not yet committed at the kill, so the deal must be back in
    // staging as it came.
    EXPECT_TRUE(staged.contains(control(KilledAt)));
    for (const QString& row : registered) {
        const QString deal = row.section(u'/', 0, 0);
        // A committed row must be complete: status, DMS code, the decoded make, and the stock
        // number taken over from Batch.
        EXPECT_EQ(row, deal + QStringLiteral("/A/QJVM/TOYT/STK"));
        EXPECT_FALSE(staged.contains(deal)) << deal.toStdString();
    }

    m_regt->Refresh();
    // The second run takes exactly the deals still staged; the count of 1050 below then rules out
    // duplicates.
    EXPECT_EQ(RunImport(), staged.size());
    EXPECT_TRUE(Rows(QStringLiteral("Control")).isEmpty());
    EXPECT_EQ(QueryRows(database, QStringLiteral("SELECT COUNT(*) FROM MAREGT")), QStringList{QString::number(Deals)});
}

TEST_F(StagedDealImportTest, WriteBackStandsWithStatusZeroAndReplacesAnEarlierOne)
{
    // Status Z stays in the registration; the write-back must still give the staged row Status 0.
    AddRegistration(QStringLiteral("C100"), QStringLiteral("Z"));
    m_regt->Edit();
    m_regt->FieldByName(QStringLiteral("DealerNbr"))->SetAsString(QStringLiteral("D1001"));
    m_regt->FieldByName(QStringLiteral("VehVIN"))->SetAsString(Vin);
    m_regt->Post();
    // The importer works on m_regt itself, so ExportDealRecord writes back the row this test has
    // under the cursor.
    auto import = MakeImport(Settings(), true);
    import->ExportDealRecord();
    m_regt->Edit();
    m_regt->FieldByName(QStringLiteral("Owner1LastName"))->SetAsString(QStringLiteral("LATER"));
    m_regt->Post();
    import->ExportDealRecord();
    // Two exports leave a single row, and the last name LATER shows that the second replaced the
    // first.
    EXPECT_EQ(Rows(QStringLiteral("Control,DlrNo,ControlNbr,HardwareID,Status,VehVIN")),
              QStringList{QStringLiteral("C100/D1001/C100/%1/0/%2").arg(Machine, Vin)});
    EXPECT_EQ(Staged(QStringLiteral("C100"), QStringLiteral("Owner1LastName")), "LATER");
}

TEST(StagedDealSteps, PlateTypeColourYearsPhonesAndDmsCode)
{
    // With the flag false, both a text with a slash and a long word come down to PAS; with it
    // true, PASSENGER stays whole.
    EXPECT_EQ(TStagedDealImport::ImportedPlateType("PAS/WHT", false), "PAS");
    EXPECT_EQ(TStagedDealImport::ImportedPlateType("PASSENGER", false), "PAS");
    EXPECT_EQ(TStagedDealImport::ImportedPlateType("PASSENGER", true), "PASSENGER");
    const QStringList colours{"BL\tBLUE", "BK\tBLACK"};
    // The leading blank and the extra word do not prevent a match on BLACK; the result is the code
    // before the tab, or empty when no colour fits.
    EXPECT_EQ(TStagedDealImport::MatchBodyColourCode(" BLACK METALLIC", colours), "BK");
    EXPECT_EQ(TStagedDealImport::MatchBodyColourCode("MAUVE", colours), "");
    const QDate today(2026, 5, 15);
    // With today in 2026, 75 becomes 2075, 49 years ahead, but 76 would be 50 years ahead and
    // becomes 1976. Texts that are not two digits long are returned unchanged.
    for (const auto& [in, out] : {std::pair{"98", "1998"}, {"05", "2005"}, {"76", "1976"}, {"75", "2075"}, {"2019", "2019"},
                                  {"", ""}, {"7", "7"}})
        EXPECT_EQ(TStagedDealImport::ExpandTwoDigitYear(in, today), out) << in;
    EXPECT_EQ(TStagedDealImport::FormatPhone("5085551234"), "(508) 555-1234");
    EXPECT_EQ(TStagedDealImport::FormatPhone("5551234"), "5551234");

    struct Case {
        const char* ext;
        QChar road;
        const char* fileExt;
        const char* code;
    };
    // Road C adds M to importExt, and an empty extension gives MANM. Road D takes
    // directImportFileExt instead: QJV gives QJVD, while ABC falls back to MANM.
    for (const Case& c : {Case{"QJV", u'C', "", "QJVM"}, Case{"XLS", u'C', "", "XLSM"}, Case{"", u'X', "", "MANM"},
                          Case{"", u'D', "QJV", "QJVD"}, Case{"", u'D', "ABC", "MANM"}}) {
        TStagedImportSettings settings;
        settings.importExt = QLatin1String(c.ext);
        settings.directImportFileExt = QLatin1String(c.fileExt);
        EXPECT_EQ(TStagedDealImport::DmsCodeOf(settings, c.road), c.code) << c.ext << c.fileExt;
    }
}

} // namespace

namespace {

// Adds the second staging table, MAREGTIMPORT, whose rows are keyed by company and control and are
// imported singly through CopyStagedDeal.
class CopyStagedDealTest : public StagedDealImportTest {
protected:
    void SetUp() override
    {
        StagedDealImportTest::SetUp();
        ASSERT_TRUE(SchemaCreateRegistrationTable(DataFolder(), QStringLiteral("MAREGTIMPORT")));
        m_xml = std::make_unique<TEncTable>(db::Database::ForFolder(DataFolder()), QStringLiteral("MAREGTIMPORT"));
        m_xml->Open();
    }
    void TearDown() override
    {
        m_xml.reset();
        StagedDealImportTest::TearDown();
    }
    void StageXml(int companyId, const QString& control, const QString& lastName)
    {
        m_xml->Append();
        m_xml->FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(companyId);
        m_xml->FieldByName(QStringLiteral("Control"))->SetAsString(control);
        m_xml->FieldByName(QStringLiteral("Owner1LastName"))->SetAsString(lastName);
        m_xml->FieldByName(QStringLiteral("VehVIN"))->SetAsString(Vin);
        m_xml->FieldByName(QStringLiteral("PlateTypeColor"))->SetAsString(QStringLiteral("PAS/WHT"));
        m_xml->FieldByName(QStringLiteral("NumLiens"))->SetAsString(QStringLiteral("2"));
        // The county tells the roads apart: a direct import keeps ESSEX, one from a deal file
        // leaves it empty.
        m_xml->FieldByName(QStringLiteral("VehGarCounty"))->SetAsString(QStringLiteral("ESSEX"));
        m_xml->Post();
    }
    // The two extensions differ on purpose, so the resulting code shows which setting the road
    // used: ZDFM for a deal file, QJVD for a direct import.
    bool Copy(TImportRoad road, const QString& control, QString* reason = nullptr)
    {
        TStagedImportSettings settings = Settings();
        settings.road = road;
        settings.importExt = QStringLiteral("ZDF");
        settings.directImportFileExt = QStringLiteral("QJV");
        m_rows = TStagedDealImport::ImportCursor(db::Database::ForFolder(DataFolder()), settings.companyId);
        // The importer is local and gone on return, before the next call replaces the cursor it
        // was built on.
        TStagedDealImport import(*m_rows, *m_staged, m_xml.get(), settings);
        import.vinServices = &m_vin;
        import.loadColourList = [] { return QStringList(); };
        return import.CopyStagedDeal(control, reason);
    }
    QStringList XmlControls(int companyId)
    {
        QStringList controls;
        m_xml->Refresh();
        // Walks the shared cursor to its end, so a caller has to locate its row again before
        // editing or deleting.
        for (m_xml->First(); !m_xml->Eof(); m_xml->Next()) {
            if (m_xml->FieldByName(QStringLiteral("CompanyId"))->AsInteger() == companyId)
                controls << m_xml->FieldByName(QStringLiteral("Control"))->AsString();
        }
        return controls;
    }
    std::unique_ptr<TEncTable> m_xml;
};

TEST_F(CopyStagedDealTest, AStagedDealOfTheCompanyBecomesARegistrationByItsRoadAndLeavesTheStaging)
{
    const struct {
        TImportRoad road;
        const char* dmsCode;
        const char* county;
    } cases[] = {{TImportRoad::DealFile, "ZDFM", ""}, {TImportRoad::Direct, "QJVD", "ESSEX"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dmsCode);
        StageXml(1, QStringLiteral("X100"), QStringLiteral("DOE"));
        // The same control under another company must be neither imported nor deleted, which shows
        // that both key columns are used.
        StageXml(2, QStringLiteral("X100"), QStringLiteral("OTHER COMPANY"));
        EXPECT_TRUE(Copy(c.road, QStringLiteral("X100")));
        EXPECT_EQ(Regt(QStringLiteral("X100"), "Owner1LastName"), "DOE");
        EXPECT_EQ(Regt(QStringLiteral("X100"), "Status"), "A");
        EXPECT_EQ(Regt(QStringLiteral("X100"), "PlateType"), "PAS");
        EXPECT_EQ(Regt(QStringLiteral("X100"), "LiensAttached"), "Y");
        EXPECT_EQ(Regt(QStringLiteral("X100"), "DMSCode"), QLatin1String(c.dmsCode));
        EXPECT_EQ(Regt(QStringLiteral("X100"), "VehGarCounty"), QLatin1String(c.county));
        EXPECT_EQ(Regt(QStringLiteral("X100"), "VehMake"), "TOYT");
        EXPECT_EQ(XmlControls(1), QStringList());
        EXPECT_EQ(XmlControls(2), QStringList{QStringLiteral("X100")});
        m_xml->Refresh();
        ASSERT_TRUE(m_xml->Locate(QStringLiteral("CompanyId;Control"), {2, QStringLiteral("X100")}));
        // Clears the other company's row so that the next round can stage the same two keys again.
        m_xml->Delete();
        // The next road finds the Incomplete registration and overrides it when told so.
        m_prompts->QueueAnswer(mrOk);
    }
    // Two rounds give one question: the first finds no registration, the second finds the one the
    // first left and overrides it.
    EXPECT_EQ(m_prompts->Texts().size(), 1);
    EXPECT_FALSE(Copy(TImportRoad::DealFile, QStringLiteral("NONE")));
}

// A deal that is not imported is not deleted: it stays staged, and the reason is given.
TEST_F(CopyStagedDealTest, ADealWhoseRegistrationIsNoLongerIncompleteIsRefusedAndStaysStaged)
{
    AddRegistration(QStringLiteral("X200"), QStringLiteral("Z"));
    StageXml(1, QStringLiteral("X200"), QStringLiteral("NEWER"));
    QString reason;
    EXPECT_FALSE(Copy(TImportRoad::DealFile, QStringLiteral("X200"), &reason));
    // The refusal is reported twice, as a reason for the caller and as a message to the clerk,
    // each with its own wording.
    EXPECT_EQ(reason, QStringLiteral("its registration exists and was not overridden; the deal stays staged."));
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Unable to import record X200.\n\rRegistration exists and is not "
                                                    "Incomplete."));
    EXPECT_EQ(Regt(QStringLiteral("X200"), "Owner1LastName"), "EARLIER");
    EXPECT_EQ(XmlControls(1), QStringList{QStringLiteral("X200")});
}

} // namespace
