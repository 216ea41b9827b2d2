// The VIN decoding service: the choice of the decoder at logon, the switch to the
// library when the web service is ineffective, and the value list of a decode.

#include "QStringPrinter.h"
#include "TCacheValues.h"
#include "TWebServiceParams.h"
#include "TdmPELLOXPolk.h"
#include "TestTables.h"
#include "VinTestSupport.h"
#include "WebServiceTest.h"
#include "env/ConvertError.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>

// Every fixture and case of this file is local to it.
namespace {

using sentrum::ScriptedAnswer;
using sentrum::Service;

namespace {

// Takes the VIN decoding service from logon to the finished value list. Module() creates the
// service and then calls CreateVinExplosion, as a logon does, which picks the web service or the
// library. DecodeVin then asks the chosen decoder, and GetVinValue reads the translated results by
// name. Web requests go to the simulator, where they can be counted and scripted, or to a function
// given by the test. Address and logon data must therefore be set before Module() is called, and
// answers meant for a decode scripted after it.
class VinServiceTest : public WebServiceTest {
protected:
    void SetUp() override
    {
        WebServiceTest::SetUp();
        // Without the logon data in the credential cache the service would use the library and
        // never probe the web service.
        LogOn();
        QDir().mkpath(ProgramFolder());
        m_tables = db::Database::ForFolder(m_dir->path());
        CreateLayoutTables(*m_tables, {"Mamakmap", "Mabodtyp"});
        // The makes are mapped to themselves, so the expected makes can be written as the decoder
        // gives them.
        for (const char* make : {"FORD", "HOND", "HD"})
            ExecSql(m_tables, QStringLiteral("INSERT INTO Mamakmap (MakeCode, UserMakeCode) VALUES (?, ?)"),
                    {QLatin1String(make), QLatin1String(make)});
    }
    void TearDown() override
    {
        // The module works on the tables' database, so it goes first. The fixture then lets go of
        // the database while the surroundings of the base class still stand.
        m_module.reset();
        m_tables.reset();
        WebServiceTest::TearDown();
    }
    // Makes a new service and performs its logon step. The fixture owns the service, and a second
    // call destroys the one before, so a reference from an earlier call must not be used any more.
    // An empty request leaves the normal web-service call in place, which ends at the simulator.
    TdmPELLOXPolk& Module(TVinRequestCall request = {}, const QString& polk = PolkFolderOfTheBuild())
    {
        m_module = std::make_unique<TdmPELLOXPolk>(ProgramFolder(), polk, m_tables, std::move(request));
        m_module->CreateVinExplosion();
        return *m_module;
    }
    // The number includes the probe of the logon, so a test compares it with an earlier count or
    // allows for that one call.
    int VinCalls() const
    {
        int calls = 0;
        for (const auto& call : m_simulator.Received())
            calls += call.service == Service::Vintelligence ? 1 : 0;
        return calls;
    }
    // Adds one row of the body table. In the test below the decoder's body code stands in
    // UserBodyCode, and the value that comes back is the one from MaBodyCode.
    void AddBody(const char* regType, const char* userBody, const char* maBody)
    {
        ExecSql(m_tables, QStringLiteral("INSERT INTO Mabodtyp (RegType, UserBodyCode, MaBodyCode) VALUES (?, ?, ?)"),
                {QLatin1String(regType), QLatin1String(userBody), QLatin1String(maBody)});
    }

    std::shared_ptr<db::Database> m_tables;
    std::unique_ptr<TdmPELLOXPolk> m_module;
};

// A web service that answers every VIN with the given slots (decoded).
TVinRequestCall Answering(QHash<int, QString> answer)
{
    // The answer is captured by value because the returned function is called long after this one
    // has ended.
    return [answer](TVinParams& params) {
        // Slot 14 tells whether the request succeeded: "0" here, while a test further down sets
        // "1" for a failure. It is set before the loop, so a given answer could still replace it.
        params.SetSlot(14, QStringLiteral("0"));
        for (auto it = answer.begin(); it != answer.end(); ++it)
            params.SetSlot(it.key(), it.value());
    };
}

} // namespace

TEST_F(VinServiceTest, AfterAProbeThatRaisesNothingTheWebServiceAnswers)
{
    TdmPELLOXPolk& module = Module();
    EXPECT_EQ(VinCalls(), 1) << "the probe";
    ASSERT_TRUE(module.ActiveVinExplosion()->UsesWebService()) << "an ineffective probe leaves the web service in use";
    EXPECT_EQ(module.PoweredByText(), QStringLiteral("VIN Explosion powered by Vintelligence"));
    EXPECT_EQ(module.ActiveVinExplosion()->SourceName(), QStringLiteral("VINTELLIGENCE"));

    // The leading blank must not reach the web service; the vin field of the request is checked
    // for that below.
    ASSERT_TRUE(module.DecodeVin(QLatin1Char(' ') + kFordTruck));
    EXPECT_EQ(VinCalls(), 2) << "one request per decode: the empty VIN is not sent";
    EXPECT_EQ(m_simulator.Received().last().fields.value(QStringLiteral("vin")).toString(), kFordTruck);
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Type")), QStringLiteral("T"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("make")), QStringLiteral("FORD"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Year")), QStringLiteral("2017"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("FullModel")), kFordTruck.mid(3, 3)) << "the web service's model";
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Doors")), QStringLiteral("2"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Wheels")), QStringLiteral("4"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Price")), QStringLiteral("38900"));

    // The same VIN once more is asked for once more.
    ASSERT_TRUE(module.DecodeVin(kFordTruck));
    // An explosion by itself would not ask again for an unchanged VIN. The service sets an empty
    // VIN before each decode, and that makes the next one count as new.
    EXPECT_EQ(VinCalls(), 3);
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

TEST_F(VinServiceTest, AnIneffectiveAnswerAfterLogonSwitchesToTheLibraryUntilTheNextLogon)
{
    TdmPELLOXPolk& module = Module();
    // The answer is scripted after Module(), otherwise the probe would use it up and the decode
    // would get a normal answer.
    m_simulator.Script(Service::Vintelligence, ScriptedAnswer::Message(QStringLiteral("status"), QStringLiteral("INEFFECTIVE")));
    EXPECT_FALSE(module.DecodeVin(kFordTruck)) << "the ineffective answer itself decodes nothing";
    EXPECT_EQ(module.PoweredByText(), QStringLiteral("VIN Explosion powered by Polk"));
    EXPECT_EQ(module.ActiveVinExplosion()->SourceName(), QStringLiteral("POLK"));

    // The count is taken after the switch, so one more request during the next decode would show.
    const int calls = VinCalls();
    ASSERT_TRUE(module.DecodeVin(kFordTruck));
    EXPECT_EQ(VinCalls(), calls) << "the library answers";
    // This name comes from the model-name files of the build. The web service gave a part of the
    // VIN as the model of the same truck.
    EXPECT_EQ(module.GetVinValue(QStringLiteral("FullModel")), QStringLiteral("CREW"));
    EXPECT_TRUE(module.GetVinValue(QStringLiteral("Doors")).isEmpty());

    // The switch lasts as long as the active explosion. A new logon replaces that object and so
    // chooses afresh.
    module.CreateVinExplosion();
    EXPECT_EQ(module.PoweredByText(), QStringLiteral("VIN Explosion powered by Vintelligence"));
}

TEST_F(VinServiceTest, AProbeThatRaisesLeavesTheLibraryDecoder)
{
    // Without the model-name files the web explosion's probe raises.
    const QString bare = m_dir->path() + QStringLiteral("/bare/");
    // The folder exists but is empty, so what fails is the reading of the files in it.
    QDir().mkpath(bare);
    TdmPELLOXPolk& module = Module({}, bare);
    EXPECT_FALSE(module.ActiveVinExplosion()->UsesWebService());
    EXPECT_EQ(module.PoweredByText(), QStringLiteral("VIN Explosion powered by Polk"));

    // That folder has no library either: the clerk is told once, and nothing decodes.
    EXPECT_FALSE(module.DecodeVin(kFordTruck));
    // A different VIN shows that the message is held back for the service as a whole, not for a
    // repeated VIN.
    EXPECT_FALSE(module.DecodeVin(kHondaCar));
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("VIN decoder not available: Unable to load RLPOLK.DLL"));
}

TEST_F(VinServiceTest, TheLibraryDecodeFillsTheValueList)
{
    // A web service that fails once: the decoder switches to the library.
    bool failed = false;
    TdmPELLOXPolk& module = Module([&failed](TVinParams&) {
        failed = true;
        throw std::runtime_error("link down");
    });
    // This decode is lost to the failure: it returns false for a VIN that the library decodes
    // without trouble further down.
    EXPECT_FALSE(module.DecodeVin(kHondaCar));
    ASSERT_TRUE(failed);
    ASSERT_FALSE(module.ActiveVinExplosion()->UsesWebService());

    // The rows share the body CC and differ in type. Getting C2 rules out both the first row found
    // and a type that merely begins with T, as TK does.
    AddBody("PS", "CC", "C1");
    AddBody("T", "CC", "C2");
    AddBody("TK", "CC", "C3");
    ASSERT_TRUE(module.DecodeVin(kFordTruck));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Type")), QStringLiteral("T"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Body")), QStringLiteral("C2")) << "the row of the vehicle type wins";
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Make")), QStringLiteral("FORD"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Year")), QStringLiteral("2017"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("FullModel")), QStringLiteral("CREW"));
    // The library reports F for this truck, and the service turns it into C; the G of the Honda
    // below passes unchanged.
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Fuel")), QStringLiteral("C")) << "flexible fuel is offered as C";
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Price")), QStringLiteral("43800"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Cylinders")), QStringLiteral("08"));

    // A body without a MaBodTyp row is absent; so is everything after a failed decode.
    ASSERT_TRUE(module.DecodeVin(kHondaCar));
    EXPECT_TRUE(module.GetVinValue(QStringLiteral("Body")).isEmpty());
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Fuel")), QStringLiteral("G"));
    QString wrongCheck = kHondaCar;
    wrongCheck[8] = kHondaCar.at(8) == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
    // The list holds a wrong check digit, a VIN one character short, one that is too long, lower
    // case and blanks only. The mending call of the library copes with lower case, so its refusal
    // here shows that the service decodes without mending.
    for (const QString& bad : {wrongCheck, kHondaCar.left(16), kHondaCar + QLatin1Char('7'), kHondaCar.toLower(),
                               QStringLiteral("   ")}) {
        EXPECT_FALSE(module.DecodeVin(bad)) << bad;
        // The Honda was decoded just before, so a make that is still there would be left over from
        // an earlier decode.
        EXPECT_TRUE(module.GetVinValue(QStringLiteral("Make")).isEmpty()) << bad;
    }
}

TEST_F(VinServiceTest, TheWebAnswerIsTrimmedAndItsPriceBoundedAndAFailedAnswerDecodesNothing)
{
    // Blanks are added to type, make and model to show the trimming. Fuel F and year 07 go through
    // the same translation as a library decode and become C and 2007.
    TdmPELLOXPolk& module = Module(Answering({{16, QStringLiteral("P ")}, {18, QStringLiteral("HOND ")},
                                              {19, QStringLiteral("CIV  ")}, {22, QStringLiteral("07")},
                                              {25, QStringLiteral("F")}, {29, QStringLiteral("99999")},
                                              {37, QString()}}));
    ASSERT_TRUE(module.ActiveVinExplosion()->UsesWebService());
    ASSERT_TRUE(module.DecodeVin(kHondaCar));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Type")), QStringLiteral("P"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Make")), QStringLiteral("HOND"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("FullModel")), QStringLiteral("CIV"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Year")), QStringLiteral("2007"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Fuel")), QStringLiteral("C"));
    // A price beyond the bound becomes 0; it is not cut down to the highest value allowed.
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Price")), QStringLiteral("0"));
    EXPECT_FALSE(module.GetVinValue(QStringLiteral("Doors")).size());

    // The web service's own error code decides; the info keeps every slot as received.
    TdmPELLOXPolk& flawed = Module(Answering({{16, QStringLiteral("P")}, {18, QStringLiteral("HOND")},
                                              {36, QStringLiteral(" PLANT ")}, {37, QStringLiteral("00100000000000000000")}}));
    // Type and make are filled in, yet the 1 in the error code is enough to refuse the decode. The
    // library finds no error in this VIN, so the verdict is the web service's own.
    EXPECT_FALSE(flawed.DecodeVin(kHondaCar));
    // Slot 36 of the answer arrives in info slot 22, without its blanks.
    EXPECT_EQ(flawed.KelbVINExp().Decoder().Info()[22], QStringLiteral("PLANT"));
    EXPECT_EQ(flawed.KelbVINExp().Decoder().Info()[4], kHondaCar);

    TdmPELLOXPolk& failing = Module([](TVinParams& params) { params.SetSlot(14, QStringLiteral("1")); });
    EXPECT_FALSE(failing.DecodeVin(kHondaCar));
    EXPECT_TRUE(failing.ActiveVinExplosion()->UsesWebService()) << "a failure is not ineffective";
    // The text takes the place of the error code. As it differs from the code for no errors, the
    // failed request cannot pass for a clean decode.
    EXPECT_EQ(failing.KelbVINExp().Decoder().Info()[5], QStringLiteral("Unable to collect VIN information"));
    EXPECT_EQ(failing.KelbVINExp().Decoder().Info()[23], QStringLiteral("ERROR"));
}

TEST(VinYear, TwoDigitYearsFallInTheDateWindowAndOtherTextIsNoDate)
{
    struct Case {
        const char* year;
        const char* expected;
    };
    // The current year is passed in as 2026, so the results do not shift with the clock. 75
    // becomes 2075, 49 years ahead, and 77 becomes 1977, 49 years back. A year that already has
    // four digits stays as it is.
    const Case cases[] = {{"07", "2007"}, {"75", "2075"}, {"77", "1977"}, {"99", "1999"}, {"00", "2000"},
                          {"2003", "2003"}};
    for (const Case& c : cases)
        EXPECT_EQ(TdmPELLOXPolk::FourDigitYear(QLatin1String(c.year), 2026), QLatin1String(c.expected)) << c.year;
    try {
        TdmPELLOXPolk::FourDigitYear(QStringLiteral("A7"), 2026);
        FAIL();
    } catch (const EConvertError& error) {
        // The message quotes the whole date that was tried, not just the year that was passed in.
        EXPECT_STREQ(error.what(), "'1/1/A7' is not a valid date");
    }
}

TEST_F(VinServiceTest, AStationWithoutAWebServiceAddressOrCredentialsUsesTheLibraryUnasked)
{
    EXPECT_TRUE(TdmPELLOXPolk::WebServiceReachable());
    FreeCacheValues();
    EXPECT_FALSE(TdmPELLOXPolk::WebServiceReachable()) << "no logon";
    // The logon is restored before the address is cleared, so the next check fails for the address
    // alone.
    LogOn();
    SetAddress(QString());
    EXPECT_FALSE(TdmPELLOXPolk::WebServiceReachable());
    // The decoder is chosen inside this call, so the address has to be gone before it.
    TdmPELLOXPolk& module = Module();
    // No request at all means that the probe was left out, not that it was tried and failed.
    EXPECT_EQ(VinCalls(), 0);
    EXPECT_EQ(module.PoweredByText(), QStringLiteral("VIN Explosion powered by Polk"));
    EXPECT_TRUE(module.DecodeVin(kHarleyCycle));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Type")), QStringLiteral("M"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Fuel")), QStringLiteral("G"));
    EXPECT_EQ(module.GetVinValue(QStringLiteral("Year")), QStringLiteral("2005"));
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

} // namespace
