// The decoder library through its low-level component: the request and answer layouts,
// the library's own checks, the mending entry point and the loading on first use.

#include "DataRootTest.h"
#include "QStringPrinter.h"
#include "TPolkVIN.h"
#include "VinTestSupport.h"
#include "settings/IniFile.h"

#include <QDir>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// Decodes sample VINs with the decoder library and compares the vehicle fields, error code and raw
// answer with known values. Two plain tests check the byte layouts by calling BuildPolkRequest and
// ReadPolkAnswer directly, so they need neither library nor folders. The fixture's tests go
// through Decode, which builds a fresh TPolkVIN per call, so no option or loaded state passes from
// one decode to the next. The tests of loading and of runs build their own TPolkVIN, because there
// the life of the object is what matters.
class PolkDecoderTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The folder has to exist before a decode, which makes it the current folder; RLPOLK.INI
        // is read back from it below.
        QDir().mkpath(ProgramFolder());
    }
    TPolkVehicle Decode(const QString& vin, bool fixup = false, TReturnInfo info = TReturnInfo::riAlways)
    {
        TPolkVIN polk(ProgramFolder(), PolkFolderOfTheBuild());
        polk.AllowFixup = fixup;
        polk.ReturnInfo = info;
        polk.VehVIN = vin;
        TPolkVehicle vehicle;
        polk.DecodeVehicle(vehicle);
        return vehicle;
    }
};

// Builds a blank answer of 108 bytes with the vehicle type at offset 0. Each text replaces as many
// bytes as it has, so the later offsets stay put: "S48" at 64 fills 64 to 66 and a price at 67
// follows directly. A text must end within the 108 bytes, or the answer would grow.
QByteArray Answer(char type, std::initializer_list<std::pair<int, const char*>> fields)
{
    QByteArray answer(108, ' ');
    answer[0] = type;
    for (const auto& [offset, text] : fields)
        answer.replace(offset, int(qstrlen(text)), text);
    return answer;
}

} // namespace

TEST(PolkRequest, FieldsAreCutAndPaddedToTheirWidths)
{
    // Three values are too long and one is too short. "PX" is cut to 1 byte, "CHEVROLET" to 5 and
    // the VIN to its 17 characters, while "7" is padded to 2. That makes 1 + 5 + 2 + 17 = 25
    // bytes; with the zero byte at 25 and 26 blanks the request has 52.
    const QByteArray request = BuildPolkRequest(QStringLiteral("PX"), QStringLiteral("CHEVROLET"), QStringLiteral("7"),
                                                QStringLiteral("1FT6EAB0XHK123456EXTRA"));
    ASSERT_EQ(request.size(), 52);
    EXPECT_EQ(request.left(25), QByteArray("PCHEVR7 1FT6EAB0XHK123456"));
    EXPECT_EQ(request.at(25), '\0');
    EXPECT_EQ(request.mid(26), QByteArray(26, ' '));
    EXPECT_EQ(ReturnInfoLetter(TReturnInfo::riAlways), 'B');
    EXPECT_EQ(ReturnInfoLetter(TReturnInfo::riIfNoErrors), 'X');
    EXPECT_EQ(ReturnInfoLetter(TReturnInfo::riNever), 'N');
}

TEST(PolkAnswer, EachTypeIsReadFromItsOwnOffsets)
{
    // The X at offset 63 is the return-info letter, which is read back into returnInfo as
    // riIfNoErrors.
    TPolkVehicle car;
    ReadPolkAnswer(Answer('P', {{1, "HOND "}, {6, "20"}, {25, "00000000000000000000"}, {63, "X"}, {64, "S48"},
                                {67, "43200"}, {90, "CP"}, {95, "08"}, {98, "G"}}),
                   car);
    EXPECT_EQ(car.series, QStringLiteral("S48"));
    EXPECT_EQ(car.model, car.series) << "a car's model is its series";
    EXPECT_EQ(car.price, QStringLiteral("43200"));
    EXPECT_EQ(car.body, QStringLiteral("CP"));
    EXPECT_EQ(car.cylinders, QStringLiteral("08"));
    EXPECT_EQ(car.fuel, QStringLiteral("G"));
    EXPECT_EQ(car.returnInfo, TReturnInfo::riIfNoErrors);

    // Offset 64 holds the body of a truck but the series of a car, so the type letter has to be
    // read before the other fields can be placed.
    TPolkVehicle truck;
    ReadPolkAnswer(Answer('T', {{64, "CC"}, {72, "08"}, {74, "F"}, {78, "C28"}, {81, "T84"}, {84, "43800"}}), truck);
    EXPECT_EQ(truck.body, QStringLiteral("CC"));
    EXPECT_EQ(truck.cylinders, QStringLiteral("08"));
    EXPECT_EQ(truck.fuel, QStringLiteral("F"));
    EXPECT_EQ(truck.series, QStringLiteral("C28"));
    EXPECT_EQ(truck.model, QStringLiteral("T84"));
    EXPECT_EQ(truck.price, QStringLiteral("43800"));

    // The D at 98, where a car has its fuel, is there to be ignored.
    TPolkVehicle cycle;
    ReadPolkAnswer(Answer('M', {{64, "M14"}, {67, "25000"}, {80, "MC"}, {82, "06"}, {98, "D"}}), cycle);
    EXPECT_EQ(cycle.model, QStringLiteral("M14"));
    EXPECT_EQ(cycle.series, QStringLiteral("MC")) << "a motorcycle's series is its body";
    EXPECT_EQ(cycle.fuel, QStringLiteral("G")) << "always petrol";
    EXPECT_EQ(cycle.cylinders, QStringLiteral("06"));

    // A type other than P, T or M keeps its letter only. The texts stand at a car's offsets, so
    // reading this answer as a car would fill the fields.
    TPolkVehicle other;
    ReadPolkAnswer(Answer('C', {{1, "UTIL "}, {6, "19"}, {64, "S48"}, {67, "04900"}, {90, "TL"}}), other);
    for (const QString& field : {other.make, other.year, other.body, other.series, other.model, other.price,
                                 other.cylinders, other.fuel})
        EXPECT_TRUE(field.isEmpty()) << field;
    EXPECT_EQ(other.type, QStringLiteral("C"));
}

TEST_F(PolkDecoderTest, AShippedVinDecodesWithoutErrors)
{
    const TPolkVehicle truck = Decode(kFordTruck);
    EXPECT_EQ(truck.errorCode, QLatin1String(kNoVinErrors));
    EXPECT_EQ(truck.type, QStringLiteral("T"));
    // The make keeps the blank that pads it to five characters; callers that compare or look it up
    // have to trim it.
    EXPECT_EQ(truck.make, QStringLiteral("FORD "));
    EXPECT_EQ(truck.year, QStringLiteral("17"));
    EXPECT_EQ(truck.vin, kFordTruck);
    EXPECT_EQ(truck.series, QStringLiteral("C28"));
    EXPECT_EQ(truck.model, QStringLiteral("T84"));
    EXPECT_EQ(truck.body, QStringLiteral("CC"));
    EXPECT_EQ(truck.fuel, QStringLiteral("F"));

    EXPECT_EQ(Decode(kHarleyCycle).year, QStringLiteral("05")) << "a digit in the seventh place: the older cycle";
    EXPECT_EQ(Decode(kHondaCar).price, QStringLiteral("43200"));

    // RLPOLK.INI tells the library where its data lies.
    EXPECT_EQ(IniFile(ProgramFolder() + QStringLiteral("RLPOLK.INI"))
                  .ReadString(QStringLiteral("RLPOLK"), QStringLiteral("DataPath"), QString()),
              PolkFolderOfTheBuild());
}

TEST_F(PolkDecoderTest, BadVinsCarryAnErrorCodeAndTheMendingCallMendsWhatItCan)
{
    // The ninth character of a VIN is its check digit. Choosing 2 when it is 1, and 1 otherwise,
    // makes it differ whatever the sample VIN holds.
    QString wrongCheck = kFordTruck;
    wrongCheck[8] = kFordTruck.at(8) == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
    QString withI = kFordTruck;
    withI[12] = QLatin1Char('I');
    QString withO = kFordTruck;
    withO[13] = QLatin1Char('O');
    QString withQ = kFordTruck;
    withQ[14] = QLatin1Char('Q');
    QString blank = kFordTruck;
    blank[11] = QLatin1Char(' ');
    struct Case {
        QString vin;
        int errorDigit;    // the digit of the error code that is set
        bool mended;       // the mending call decodes it cleanly
    };
    // The number is a zero-based position in the error code: 0 for a wrong length, 1 for a
    // character that does not belong in a VIN, 2 for the check digit. Mending helps with I, O, Q,
    // lower case and a wrong check digit, but not with a blank or "#", for which there is no
    // obvious replacement.
    const Case cases[] = {
        {kFordTruck.left(16), 0, false},
        {wrongCheck, 2, true},
        {withI, 1, true},
        {withO, 1, true},
        {withQ, 1, true},
        {kFordTruck.toLower(), 1, true},
        {blank, 1, false},
        {WithCheckDigit(QStringLiteral("ZZZ6EAB0XHK123456")), 4, false},
        {WithCheckDigit(QStringLiteral("1FT##AB0XHK123456")), 1, false},
        {WithCheckDigit(QStringLiteral("1FTZZAB0XUK123456")), 3, false},
    };
    for (const Case& c : cases) {
        const TPolkVehicle plain = Decode(c.vin);
        EXPECT_NE(plain.errorCode, QLatin1String(kNoVinErrors)) << c.vin;
        EXPECT_EQ(plain.errorCode.at(c.errorDigit), QLatin1Char('1')) << c.vin << " " << plain.errorCode;
        const TPolkVehicle mended = Decode(c.vin, true);
        // Both sides are truth values, so the test also fails when the mending call accepts a VIN
        // it should leave in error.
        EXPECT_EQ(mended.errorCode == QLatin1String(kNoVinErrors), c.mended) << c.vin << " " << mended.errorCode;
    }

    // A VIN of a known maker whose model the table does not hold gets the maker's base
    // model.
    const TPolkVehicle baseModel = Decode(WithCheckDigit(QStringLiteral("1FT99AB0XHK123456")));
    EXPECT_EQ(baseModel.make, QStringLiteral("FORD "));
    EXPECT_EQ(baseModel.errorCode, QLatin1String(kNoVinErrors));
}

TEST_F(PolkDecoderTest, TheReturnInfoDecidesWhetherTheVehicleIsAnswered)
{
    // A wrong check digit is an error that still lets the make be recognised, so riAlways and
    // riIfNoErrors give different answers for the same VIN.
    QString wrongCheck = kHondaCar;
    wrongCheck[8] = kHondaCar.at(8) == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
    EXPECT_EQ(Decode(wrongCheck, false, TReturnInfo::riAlways).make, QStringLiteral("HOND "));
    EXPECT_TRUE(Decode(wrongCheck, false, TReturnInfo::riIfNoErrors).make.trimmed().isEmpty());
    EXPECT_EQ(Decode(kHondaCar, false, TReturnInfo::riIfNoErrors).make, QStringLiteral("HOND "));
    // With riNever the error code is clean although the make is blank. Blank fields alone
    // therefore do not tell a caller that the VIN is bad.
    const TPolkVehicle never = Decode(kHondaCar, false, TReturnInfo::riNever);
    EXPECT_TRUE(never.make.trimmed().isEmpty());
    EXPECT_EQ(never.returnInfo, TReturnInfo::riNever);
    EXPECT_EQ(never.errorCode, QLatin1String(kNoVinErrors));
}

TEST_F(PolkDecoderTest, AMissingLibraryFailsTheFirstDecodeNotTheCreation)
{
    const QString empty = m_dir->path() + QStringLiteral("/nopolk/");
    QDir().mkpath(empty);
    // The creation stands outside the try block: an exception raised here would fail the test
    // instead of being taken for the expected one.
    TPolkVIN polk(ProgramFolder(), empty);
    polk.VehVIN = kFordTruck;
    TPolkVehicle vehicle;
    try {
        polk.DecodeVehicle(vehicle);
        FAIL() << "decoded without the library";
    } catch (const EDLLLoadError& error) {
        EXPECT_STREQ(error.what(), "Unable to load RLPOLK.DLL");
    }
}

TEST_F(PolkDecoderTest, TheCurrentFolderIsTheProgramFolderDuringTheCallOnly)
{
    // The current folder belongs to the whole process, so a decode that left it changed would move
    // the relative paths of other code.
    const QString before = QDir::currentPath();
    Decode(kFordTruck);
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(PolkDecoderTest, ARunHoldsTheProgramFolderCurrentUntilItEndsAndDecodesAlike)
{
    const QString before = QDir::currentPath();
    // This decode outside a run gives the raw answer that the decodes inside the run must match.
    const TPolkVehicle alone = Decode(kFordTruck);
    TPolkVIN polk(ProgramFolder(), PolkFolderOfTheBuild());
    polk.VehVIN = kFordTruck;
    TPolkVehicle vehicle;
    {
        TPolkVIN::Run run(polk);
        {
            // Runs may be nested. Only the end of the outer one puts the earlier folder back; if
            // the inner one did so, the next decode of the run would start in the wrong folder.
            TPolkVIN::Run inner(polk);
            polk.DecodeVehicle(vehicle);
        }
        // Comparing QDir objects instead of strings keeps the closing slash of ProgramFolder()
        // from counting as a difference.
        EXPECT_EQ(QDir(QDir::currentPath()), QDir(ProgramFolder())) << "an inner run leaves the outer one's folder";
        polk.DecodeVehicle(vehicle);
        EXPECT_EQ(QDir(QDir::currentPath()), QDir(ProgramFolder()));
    }
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(vehicle.answer, alone.answer);
    polk.DecodeVehicle(vehicle);
    EXPECT_EQ(QDir::currentPath(), before) << "after the run each decode returns on its own again";
}

} // namespace
