// The shipped reference tables read by the reference-table module the way the entry
// dialogs read them: the first start loads the shipped garage file, a zip code offers its
// towns and garages, and the module's look-ups find what the dialogs ask for.

#include "DataRootTest.h"
#include "components/TDBComboBox.h"
#include "components/ZipCodeCombos.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "reference/ReferenceData.h"

#include <QFile>

namespace {

// Sets up what the look-ups need: an application environment with its folders, the shipped tables,
// one address row for the combos to write to, and the module under test opened on the same tables
// folder.
class ReferenceDataInUseTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_app = std::make_unique<TKELBApplication>(ProgramFolder());
        m_app->SetDataRoot();
        m_app->CreateFolders();
        // The context gets a plain pointer while m_app keeps ownership, so TearDown has to take it
        // back before the application is destroyed.
        Context().UseEnvironment(m_app.get());
        EnsureReferenceTables(m_app->TblsFolder());

        // A row for the address combos to be bound to.
        auto data = db::Database::ForFolder(m_app->DataFolder());
        data->CreateTable(db::TableDef("Address")
                              .AddColumns("AddressId AUTOINC, City CHAR(30), State CHAR(2), Garage CHAR(50)")
                              .SetPrimaryKey({"AddressId"}));
        m_row = std::make_unique<db::Table>(data, "Address");
        m_row->Open();
        // Posting an empty record leaves the table standing on a stored row, which each case below
        // can put into edit mode and cancel again.
        m_row->Append();
        m_row->Post();
        m_tbls = std::make_unique<TdmPELLOXTbls>(m_app->TblsFolder());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the module and the row go first, then the context lets go of
        // the application, and only then is the application destroyed.
        m_tbls.reset();
        m_row.reset();
        Context().UseEnvironment(nullptr);
        m_app.reset();
        DataRootTest::TearDown();
    }

    std::unique_ptr<TKELBApplication> m_app;
    std::unique_ptr<db::Table> m_row;
    std::unique_ptr<TdmPELLOXTbls> m_tbls;
};

TEST_F(ReferenceDataInUseTest, TheFirstStartLoadsTheGaragesAndAZipCodeOffersItsTownsAndGarages)
{
    ASSERT_TRUE(m_tbls->EnsureGarTownTable());
    // Counts the header's line feed too, hence lines - 1 rows below. This holds only while the
    // last line of the shipped file ends in a line feed.
    const int lines = int(ShippedGarageFile().count('\n'));
    db::Query count(db::Database::ForFolder(m_app->TblsFolder()), QStringLiteral("SELECT COUNT(*) FROM GarTown"));
    count.Open();
    EXPECT_EQ(count.FieldAt(0)->AsInteger(), lines - 1);
    // Loading leaves the file under its .BAK name. The file name is appended without a slash, so
    // TblsFolder() has to end in one.
    EXPECT_TRUE(QFile::exists(m_app->TblsFolder() + QStringLiteral("GAR_TOWN.BAK")));
    // With the CSV gone but GarTown present, another start must not put the garage file back, or
    // it would be waiting to be loaded again.
    EnsureReferenceTables(m_app->TblsFolder());
    EXPECT_FALSE(QFile::exists(m_app->TblsFolder() + QStringLiteral("GAR_TOWN.CSV"))) << "loaded once only";

    struct Case {
        const char* zip;
        const char* towns;    // the city choices
        const char* city;     // the city taken
        const char* garages;  // the garage choices
        const char* garage;   // the garage taken
    };
    // The city taken is the first one offered, but the garage need not be: for 01434 the choices
    // are HARVARD, SHIRLEY and AYER, and AYER, the third, is taken.
    const Case cases[] = {
        {"02535", "CHILMARK|AQUINNAH", "CHILMARK", "CHILMARK", "CHILMARK"},
        {"01434", "DEVENS|AYER", "DEVENS", "HARVARD|SHIRLEY|AYER", "AYER"},
        {"02601", "HYANNIS|BARNSTABLE", "HYANNIS", "BARNSTABLE", "BARNSTABLE"},
        {"01608", "WORCESTER", "WORCESTER", "WORCESTER", "WORCESTER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip);
        // New combos for each zip code, so that no choices of the previous one remain in the
        // lists.
        TDBComboBox city, state, garage;
        city.SetDataSource(m_row.get(), QStringLiteral("City"));
        state.SetDataSource(m_row.get(), QStringLiteral("State"));
        garage.SetDataSource(m_row.get(), QStringLiteral("Garage"));
        // The row must be in edit mode before the garage is cleared and the fill writes the city,
        // state and garage through the bound combos.
        m_row->Edit();
        m_row->FieldByName(QStringLiteral("Garage"))->SetAsString(QString());
        ASSERT_TRUE(FillFromZipCode(*m_tbls, QString::fromLatin1(c.zip), &city, &garage, &state));
        EXPECT_EQ(city.Items().join(QLatin1Char('|')), QString::fromLatin1(c.towns));
        EXPECT_EQ(m_row->FieldByName(QStringLiteral("City"))->AsString(), QString::fromLatin1(c.city));
        EXPECT_EQ(m_row->FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("MA"));
        EXPECT_EQ(garage.Items().join(QLatin1Char('|')), QString::fromLatin1(c.garages));
        EXPECT_EQ(m_row->FieldByName(QStringLiteral("Garage"))->AsString(), QString::fromLatin1(c.garage));
        // Drops the values of this zip code, so the next case starts from the stored, still
        // unfilled row.
        m_row->Cancel();
    }
}

TEST_F(ReferenceDataInUseTest, TheModulesLookUpsFindWhatTheDialogsAskFor)
{
    EXPECT_EQ(m_tbls->GetRMVPlateType(QStringLiteral("PAN")), QStringLiteral("PAS"));
    // Only the first two letters are compared, so any registry type beginning with CO satisfies
    // this.
    EXPECT_EQ(m_tbls->GetRMVPlateType(QStringLiteral("CON")).left(2), QStringLiteral("CO"));
    EXPECT_EQ(m_tbls->GetRegTypeForBody(QStringLiteral("TL")), QStringLiteral("TL"));
    EXPECT_EQ(m_tbls->GetRegTypeForBody(QStringLiteral("SD")), QString()) << "a decoder's code is not offered";
    EXPECT_EQ(m_tbls->GetCityAbbr(QStringLiteral("GAY HEAD")), QStringLiteral("AQUINNAH"));
    // BOSTON has no entry in the town map and comes back unchanged, whereas GAY HEAD above is
    // translated.
    EXPECT_EQ(m_tbls->GetCityAbbr(QStringLiteral("BOSTON")), QStringLiteral("BOSTON"));

    struct Case {
        int section, field;
        const char* transType;
        const char* screen;
        int page;
    };
    // Where two controls are named, the page holds two digits: 12 puts the owner's control on page
    // 1 and the lessee's on page 2.
    const Case cases[] = {
        {6, 5, "NA", "odsfVehVIN", 0},
        {7, 5, "TA", "odsfPlateNo", 4},
        {6, 17, "NA", "dblcbOwner1DLState,dblcbLessee1DLState", 12},
        {3, 4, "L", "dblcbLien1Name", 2},
        {7, 20, "LS", "odpfVehPurchaseDate", 2},
        {9, 12, "S", "odsfOwnerAddr1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        QString screen;
        // No rule uses -2 as a page, so a look-up that succeeds without setting the page is
        // noticed.
        int page = -2;
        ASSERT_TRUE(m_tbls->GetScreenName(c.section, c.field, QString::fromLatin1(c.transType), screen, page));
        EXPECT_EQ(screen, QString::fromLatin1(c.screen));
        EXPECT_EQ(page, c.page);
    }
    for (const char* type : {"NA", "TA", "NR", "S", "CP", "RI", "DR", "LR", "L", "LS"}) {
        SCOPED_TRACE(type);
        db::Query* rules = m_tbls->OpenValidationRules(QString::fromLatin1(type));
        // An empty result would mean that the transaction type has no rules at all; which rules
        // they are is not checked here.
        EXPECT_FALSE(rules->IsEmpty());
    }
}

} // namespace
