// The explosion components: the full model name from the model-name files, the optional
// look-up tables, and the results of the library and web-service explosions.

#include "DataRootTest.h"
#include "QStringPrinter.h"
#include "TVINExplosion.h"
#include "TestTables.h"
#include "VinTestSupport.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/EInOutError.h"

#include <QDir>
#include <QFile>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// Runs the library and web-service explosions on model-name files that the tests write themselves.
// SetUp links the real decoder library into a folder of the test's own, so VINs are truly decoded
// while SPELL2ND.2ND and SPELL.TAB can be changed or removed. Some tests call ReadFullModelName
// directly; the others go through SetVIN and then read the results. The order of writing and
// decoding matters, because an explosion keeps the model-name files after its first successful
// read.
class VinExplosionTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        QDir().mkpath(ProgramFolder());
        m_polk = m_dir->path() + QStringLiteral("/polk/");
        QDir().mkpath(m_polk);
        // The decoder library of the build beside the test's own model-name files.
        QFile::link(PolkFolderOfTheBuild() + QStringLiteral("RLPOLK.so"), m_polk + QStringLiteral("RLPOLK.so"));
        // The first file turns a make into a code, the second is searched by vehicle type, that
        // code, series and model. For a Ford truck FORD gives F001, and T + F001 + C28T84 finds
        // "F-150 XL". The closing LAST and END lines are needed because a last line is never
        // found.
        WriteSpellFiles("FORD F001 FORD\nHOND H002 HONDA\nLAST\n",
                        "TF001C28T84F-150 XL                   \n"
                        "PH002S48   CIVIC/SI COUPE\n"
                        "END\n");
    }
    // Writes both files at once, since the codes of the first have to match those in the lines of
    // the second.
    void WriteSpellFiles(const QByteArray& families, const QByteArray& models)
    {
        WriteFile(m_polk + QStringLiteral("SPELL2ND.2ND"), families);
        WriteFile(m_polk + QStringLiteral("SPELL.TAB"), models);
    }
    QString m_polk;
};

} // namespace

TEST_F(VinExplosionTest, TheFullModelNameLosesItsMarksAndEndsAtItsFirstBlank)
{
    // "F-150 XL" ends at its blank as "F-150" and loses the hyphen, which gives F150. "CIVIC/SI
    // COUPE" becomes CIVICSI in the same way.
    EXPECT_EQ(ReadFullModelName(m_polk, QStringLiteral("T"), QStringLiteral("FORD"), QStringLiteral("C28T84")),
              QStringLiteral("F150"));
    EXPECT_EQ(ReadFullModelName(m_polk, QStringLiteral("P"), QStringLiteral("HOND"), QStringLiteral("S48")),
              QStringLiteral("CIVICSI"));
    // An unknown model and an unknown make both give an empty name and no exception, unlike a
    // missing file.
    EXPECT_TRUE(ReadFullModelName(m_polk, QStringLiteral("P"), QStringLiteral("HOND"), QStringLiteral("S49")).isEmpty());
    EXPECT_TRUE(ReadFullModelName(m_polk, QStringLiteral("P"), QStringLiteral("KIA"), QStringLiteral("S48")).isEmpty());
}

TEST_F(VinExplosionTest, ALastLineOrALineAfterAnEmptyLineIsNeverFound)
{
    // The first two cases use these good model lines, so their empty result can only come from the
    // families file; the last two turn this round.
    const QByteArray models = "TF001C28T84F-150 XL\nPH002S48   CIVIC\nEND\n";
    struct Case {
        const char* families;
        const char* models;
    };
    const Case cases[] = {
        {"HOND H002 HONDA\nFORD F001 FORD\n", models},            // FORD is the last line
        {"HOND H002 HONDA\n\nFORD F001 FORD\nEND\n", models},     // after an empty line
        {"FORD F001 FORD\nEND\n", "PH002S48   CIVIC\nTF001C28T84F-150 XL\n"},
        {"FORD F001 FORD\nEND\n", "\nTF001C28T84F-150 XL\nEND\n"},
    };
    for (const Case& c : cases) {
        WriteSpellFiles(c.families, c.models);
        // The wanted entries are present in each case, so it is their place in the file that keeps
        // the name from being found.
        EXPECT_TRUE(ReadFullModelName(m_polk, QStringLiteral("T"), QStringLiteral("FORD"), QStringLiteral("C28T84")).isEmpty())
            << c.families << c.models;
    }
}

TEST_F(VinExplosionTest, AMissingModelNameFileReachesTheCaller)
{
    QFile::remove(m_polk + QStringLiteral("SPELL.TAB"));
    EXPECT_THROW(ReadFullModelName(m_polk, QStringLiteral("T"), QStringLiteral("FORD"), QStringLiteral("C28T84")),
                 EInOutError);
    // Creating the explosion does not touch the missing file; the exception comes out of the first
    // SetVIN.
    TVINExplosion explosion(ProgramFolder(), m_polk);
    EXPECT_THROW(explosion.SetVIN(kFordTruck), EInOutError);
}

// An explosion reads the model-name files once for the decodes that follow; one it could
// not read is read again at the next decode.
TEST_F(VinExplosionTest, TheExplosionReadsTheModelNameFilesOnceAndAgainAfterAFailedRead)
{
    // The steps are a failed read, a good one, and then a change on disk. Only the good read is
    // kept, so a file that turns up later is still picked up.
    QFile::remove(m_polk + QStringLiteral("SPELL.TAB"));
    TVINExplosion explosion(ProgramFolder(), m_polk);
    EXPECT_THROW(explosion.SetVIN(kFordTruck), EInOutError);
    WriteSpellFiles("FORD F001 FORD\nLAST\n", "TF001C28T84F-150 XL\nEND\n");
    explosion.SetVIN(kFordTruck);
    EXPECT_EQ(explosion.FullModelName(), QStringLiteral("F150"));
    WriteSpellFiles("FORD F001 FORD\nLAST\n", "TF001C28T84RANGER\nEND\n");
    explosion.SetVIN(kFordTruck);
    // The file now says RANGER, but the explosion goes on with the lines it has read. A changed
    // file is seen by a new explosion or by the plain function, as the last check shows.
    EXPECT_EQ(explosion.FullModelName(), QStringLiteral("F150"));
    EXPECT_EQ(ReadFullModelName(m_polk, QStringLiteral("T"), QStringLiteral("FORD"), QStringLiteral("C28T84")),
              QStringLiteral("RANGER"));
}

TEST_F(VinExplosionTest, TheLibraryExplosionLooksUpTheMakeAndKeepsAnUnknownCodeRaw)
{
    auto database = db::Database::ForFolder(m_dir->path());
    CreateLayoutTables(*database, {"Mamakmap"});
    // The user code FRD differs from the decoder's FORD, so a make that was not looked up would be
    // noticed.
    ExecSql(database, QStringLiteral("INSERT INTO Mamakmap (MakeCode, UserMakeCode) VALUES (?, ?)"),
            {QStringLiteral("FORD"), QStringLiteral("FRD")});
    // The explosion is given a pointer to this table, so the table is declared first and outlives
    // it.
    db::Table makes(database, QStringLiteral("Mamakmap"));

    TVINExplosion explosion(ProgramFolder(), m_polk);
    explosion.MakeSource = {&makes, QStringLiteral("UserMakeCode")};
    explosion.SetVIN(kFordTruck);
    EXPECT_TRUE(explosion.NoErrors());
    EXPECT_EQ(explosion.Make(), QStringLiteral("FRD"));
    EXPECT_FALSE(makes.Active()) << "put back closed";
    EXPECT_EQ(explosion.Body(), QStringLiteral("CC"));
    EXPECT_EQ(explosion.Fuel(), QStringLiteral("F"));
    EXPECT_EQ(explosion.Model(), QStringLiteral("T84"));
    EXPECT_EQ(explosion.VehType(), QStringLiteral("T"));
    // The explosion leaves the year at two digits; the VIN decoding service makes four of them.
    EXPECT_EQ(explosion.Year(), QStringLiteral("17"));
    EXPECT_EQ(explosion.Cylinders(), QStringLiteral("08"));
    EXPECT_EQ(explosion.FullModelName(), QStringLiteral("F150"));

    // A make the table does not hold stays raw; a vehicle without a model name after one
    // that had one has none.
    makes.Open();
    // The table is opened beforehand to show that a look-up restores the state it found: closed
    // after the first decode, open after this one.
    explosion.SetVIN(kHarleyCycle);
    EXPECT_EQ(explosion.Make(), QStringLiteral("HD"));
    EXPECT_TRUE(makes.Active()) << "put back open";
    EXPECT_TRUE(explosion.FullModelName().isEmpty());
}

TEST_F(VinExplosionTest, ALookupSourceThatIsNoTableIsADatabaseError)
{
    auto database = db::Database::ForFolder(m_dir->path());
    CreateLayoutTables(*database, {"Mamakmap"});
    // The query reads the same table and field that a proper look-up would, so only the kind of
    // data set is wrong.
    db::Query query(database, QStringLiteral("SELECT * FROM Mamakmap"));
    TVINExplosion library(ProgramFolder(), m_polk);
    library.BodySource = {&query, QStringLiteral("MakeCode")};
    try {
        library.SetVIN(kFordTruck);
        FAIL();
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("BodySource.DataSet must reference a TTable."));
    }
    TKelbVINExplosion web(ProgramFolder(), m_polk);
    web.FuelSource = {&query, QStringLiteral("MakeCode")};
    web.Decoder().Info()[13] = QStringLiteral("CC");
    try {
        web.SetVIN(kFordTruck);
        FAIL();
    } catch (const EDatabaseError& error) {
        // The two explosions word this message differently, so each text is checked by itself.
        EXPECT_EQ(error.Message(), QStringLiteral("FuelSource.DataSet must reference a TTable object."));
    }
}

TEST_F(VinExplosionTest, TheWebExplosionAsksOnlyForANewVinAndReadsItsInfo)
{
    TKelbVINExplosion web(ProgramFolder(), m_polk);
    // Before the first answer there is no error code, and that must not pass for a decode without
    // errors.
    EXPECT_FALSE(web.NoErrors());
    EXPECT_TRUE(web.Make().isEmpty());
    int asked = 0;
    // This handler stands in for the web service: it fills the info slots that the getters read
    // afterwards, and counts its calls.
    web.SetOnGetVinInfo([&](TKelbPolkVIN& sender) {
        ++asked;
        TKelbVINInfo& info = sender.Info();
        info[4] = sender.VehVIN.trimmed();
        info[1] = QStringLiteral("T");
        // The closing blank is deliberate: Make() has to return the make trimmed.
        info[2] = QStringLiteral("FORD ");
        info[3] = QStringLiteral("17");
        info[5] = QLatin1String(kNoVinErrors);
        info[7] = QStringLiteral("8");
        info[8] = QStringLiteral("G");
        // Series and model are joined to C28T84 for the model-name files, so a web answer also
        // finds F150 there.
        info[9] = QStringLiteral("C28");
        info[10] = QStringLiteral("T84");
        info[11] = QStringLiteral("43800");
        info[13] = QStringLiteral("PK");
        info[14] = QStringLiteral("2");
        info[15] = QStringLiteral("4");
    });
    web.SetVIN(kFordTruck);
    web.SetVIN(kFordTruck);
    EXPECT_EQ(asked, 1) << "the same VIN is not asked for again";
    EXPECT_TRUE(web.NoErrors());
    EXPECT_EQ(web.Make(), QStringLiteral("FORD"));
    EXPECT_EQ(web.FullModelName(), QStringLiteral("F150"));
    EXPECT_EQ(web.Doors(), QStringLiteral("2"));
    EXPECT_EQ(web.Wheels(), QStringLiteral("4"));
    EXPECT_EQ(web.Price(), QStringLiteral("43800"));
    // With this flag set, even an unchanged VIN is sent again.
    web.Decoder().ForceVinRefresh = true;
    web.SetVIN(kFordTruck);
    EXPECT_EQ(asked, 2);
}

} // namespace
