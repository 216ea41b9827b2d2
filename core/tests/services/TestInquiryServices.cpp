// The host inquiries as the entry dialogs see them: the host ticket and the eForms page
// of the eForms buttons, the least answers of the inquiries while no inquiry exchange is
// installed, and the process-wide inquiry records.

#include "BrowserRecorder.h"
#include "FakeServices.h"
#include "KnownVins.h"
#include "ServicesTest.h"
#include "Wirrel.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Table.h"
#include "db/TableDef.h"
#include "env/TKELBApplication.h"
#include "services/IInquiryServices.h"
#include "services/IVinServices.h"
#include "services/Services.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"

#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Calls the inquiry functions the way a dialog would and checks the traces they leave: the host
// library's call log, the addresses handed to the browser recorder, the prompts shown and the
// process-wide answer records. The fixture starts the simulator in region PROD, and StartHost ends
// by clearing the call log, so a log read in a test holds only what that test caused. Installed
// services and answer records are shared by the whole process; the base fixture resets them before
// and after each test. The record layout test at the end works on a record of its own and needs no
// fixture.
class InquiryServicesTest : public ServicesTestBase {
protected:
    void SetUp() override
    {
        ServicesTestBase::SetUp();
        StartHost("PROD");
    }

    // The schemes include file and javascript beside the web ones, so an address that OpenForm
    // should have refused would turn up in m_browser.opened and fail the test.
    BrowserRecorder m_browser{{"http", "https", "file", "ftp", "javascript"}};
};

// The ticket is empty in both passes, so the return value cannot tell a refused session from an
// answered one; the order of the logged calls does.
TEST_F(InquiryServicesTest, TheHostTicketIsAskedForInsideASessionThatIsAlwaysClosed)
{
    // Not signed on: the session does not open, no ticket is asked for, the session is
    // closed all the same.
    EXPECT_TRUE(GetHostTicket(QStringLiteral("KELB0001"), QStringLiteral("EFORMS")).isEmpty());
    // The close is logged although the open failed. Only the ticket call between the two is
    // skipped.
    EXPECT_EQ(WirrelCallNames(), (QStringList{"WirrelKelbHostOpen", "WirrelKelbHostClose"}));
    EXPECT_FALSE(HostExchangeActive());

    // Signed on: the session opens for the logged-on user and the product code, the
    // ticket of the named service is asked for, and the session is closed.
    ASSERT_TRUE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026"),
                                      QStringLiteral("MA0417"), QString(), QString(), QString(), QString()));
    Global->SetUserId(QStringLiteral("DEMO"));
    // Drops the sign-on from the log, so the three calls expected below are those of GetHostTicket
    // alone.
    wirrel::ClearCallLog();
    const QString ticket = GetHostTicket(QStringLiteral("KELB0001"), QStringLiteral("EFORMS"));
    EXPECT_TRUE(ticket.isEmpty()) << "the simulator issues no tickets";
    EXPECT_EQ(WirrelCallNames(), (QStringList{"WirrelKelbHostOpen", "WirrelGetTicket", "WirrelKelbHostClose"}));
    const QList<wirrel::WirrelCall> calls = wirrel::CallLog();
    // An ASSERT, because calls[0] and calls[1] are indexed next and a shorter list would be read
    // past its end.
    ASSERT_EQ(calls.size(), 3);
    // value() gives an empty string for an argument that is not there, so a call with too few
    // arguments fails the comparison instead of reading out of range.
    EXPECT_EQ(calls[0].arguments.value(1), QStringLiteral("DEMO"));
    EXPECT_EQ(calls[0].arguments.value(2), Global->GetProductCode());
    EXPECT_EQ(calls[1].arguments, QStringList{QStringLiteral("EFORMS")});
    EXPECT_FALSE(wirrel::Simulator().SessionOpen());
    EXPECT_FALSE(HostExchangeActive());
    EXPECT_EQ(HostUserId(), QStringLiteral("DEMO")) << "the user ID the library hands back is not kept";
}

TEST_F(InquiryServicesTest, TheEFormsPageIsTheRegionsAddressWithTicketAndControlNumber)
{
    // opened and box together describe three outcomes: the page opens, an error box appears, or
    // neither happens, as with a missing settings file or an address that is not a web address.
    struct Case {
        const char* name;
        const char* region;
        QByteArray file;  // empty: no Pellox.ini
        const char* fileName;
        QString ticket;
        QString control;
        QString opened;  // empty: nothing opened
        QString box;     // the error box, empty for none
    };
    // The two keys lead to different hosts, so the opened address shows which key was read.
    const QByteArray both = "[URL]\neFormsTest=https://test.example.com/eforms\n"
                            "eFormsProd=https://www.example.com/eforms\n";
    // Ticket and control number are percent-encoded before they join the address. In the row with
    // "C1&ticket=X #" the control becomes C1%26ticket%3DX%20%23: the ampersand cannot start a
    // second ticket parameter, and the # cannot cut the rest off as a fragment.
    const Case cases[] = {
        {"production", "PROD", both, "Pellox.ini", "T1", "C1234567",
         "https://www.example.com/eforms?ticket=T1&control=C1234567", ""},
        {"test", "TEST", both, "Pellox.ini", "T1", "C1234567",
         "https://test.example.com/eforms?ticket=T1&control=C1234567", ""},
        {"any other region is production", "QA", both, "Pellox.ini", "T1", "C1", 
         "https://www.example.com/eforms?ticket=T1&control=C1", ""},
        {"the file's name in other case", "PROD", both, "PELLOX.INI", "T1", "C1",
         "https://www.example.com/eforms?ticket=T1&control=C1", ""},
        {"an empty ticket still opens the page", "PROD", both, "Pellox.ini", "", "C1",
         "https://www.example.com/eforms?ticket=&control=C1", ""},
        {"values cannot add to the address", "PROD", both, "Pellox.ini", "a+b/c=", "C1&ticket=X #",
         "https://www.example.com/eforms?ticket=a%2Bb%2Fc%3D&control=C1%26ticket%3DX%20%23", ""},
        {"no settings file", "PROD", "", "", "T1", "C1", "", ""},
        {"the region's key is empty", "TEST", "[URL]\neFormsProd=https://www.example.com/eforms\n", "Pellox.ini",
         "T1", "C1", "", "eForms configuration URL not specified."},
        {"no URL section", "PROD", "[Other]\neFormsProd=https://www.example.com/eforms\n", "Pellox.ini", "T1", "C1",
         "", "eForms configuration URL not specified."},
        {"only web addresses are opened", "PROD", "[URL]\neFormsProd=file:///etc/passwd\n", "Pellox.ini", "T1",
         "C1", "", ""},
        {"no script addresses", "PROD", "[URL]\neFormsProd=javascript:alert(1)\n", "Pellox.ini", "T1", "C1", "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both spellings are removed because they are two separate files where file names are
        // case-sensitive; a leftover from an earlier row would otherwise answer in the row without
        // a settings file.
        QFile::remove(ProgramFolder() + "Pellox.ini");
        QFile::remove(ProgramFolder() + "PELLOX.INI");
        if (!c.file.isEmpty())
            WriteFile(ProgramFolder() + c.fileName, c.file);
        // The region is part of the simulator's configuration, so each row writes that anew and
        // initialises the library again; the fixture's own start was for PROD.
        StartHost(c.region);
        // The recorder and the prompts collect across rows, so both are emptied right before the
        // call under test.
        m_browser.opened.clear();
        m_prompts->Clear();

        TEFormLink::OpenForm(c.ticket, c.control);

        if (c.opened.isEmpty())
            EXPECT_TRUE(m_browser.opened.isEmpty()) << m_browser.opened.value(0).toString().toStdString();
        else
            EXPECT_EQ(m_browser.opened, QList<QUrl>{QUrl(c.opened)});
        if (c.box.isEmpty()) {
            EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();
        } else {
            // Guards the index below. A failure here leaves the whole test, so the remaining rows
            // are not run.
            ASSERT_EQ(m_prompts->Asked().size(), 1);
            EXPECT_EQ(m_prompts->Asked()[0].text, c.box);
            EXPECT_EQ(m_prompts->Asked()[0].kind, mtError);
        }
    }
}

TEST_F(InquiryServicesTest, WithoutAnInquiryExchangeInsuranceAndNameSearchAnswerNothing)
{
    // A registration row the insurance verification must leave alone.
    const std::shared_ptr<db::Database> database = db::Database::ForFolder(DataRoot() + "DATA/");
    database->CreateTable(db::TableDef(QStringLiteral("REGT"))
                              .AddColumns(QStringLiteral("Control CHAR(10), Flag1 CHAR(1), InsCoCode CHAR(8), "
                                                         "InsCoName CHAR(30)"))
                              .SetPrimaryKey({QStringLiteral("Control")}));
    // Flag1 and the insurer columns start out filled, so an overwrite and a blanking would both
    // show in the checks below.
    database->Execute(QStringLiteral("INSERT INTO REGT VALUES ('C1', 'I', 'OLD', 'Old Insurer')"));
    db::Table regt(database, QStringLiteral("REGT"));
    regt.Open();
    EXPECT_FALSE(InquiryServices().VerifyInsurance(regt));
    // Browse state means that the refused verification left no edit open on the caller's table.
    EXPECT_EQ(regt.State(), db::DataSetState::Browse);
    EXPECT_EQ(regt.FieldByName(QStringLiteral("Flag1"))->AsString(), QStringLiteral("I"));
    EXPECT_EQ(regt.FieldByName(QStringLiteral("InsCoCode"))->AsString(), QStringLiteral("OLD"));

    NameSearchRecord().searchValue = QStringLiteral("S12345678");
    NameSearchRecord().searchFlag = QStringLiteral("Y");
    // The refusal must leave the caller's search value in place and put nothing into the answer
    // fields, of which lastName is the sample.
    EXPECT_FALSE(InquiryServices().ExecuteNameInquiry());
    EXPECT_EQ(NameSearchRecord().searchValue, QStringLiteral("S12345678"));
    EXPECT_TRUE(NameSearchRecord().lastName.isEmpty());
    // No host exchange was started for any of them.
    EXPECT_TRUE(wirrel::CallLog().isEmpty());

    // The records go back to empty with the services.
    VehicleInquiryAnswer().ownerNameAndDL = QStringLiteral("KEPT");
    // Both records hold text at this point, so finding them empty afterwards shows that the reset
    // cleared them.
    ResetTestServices();
    EXPECT_TRUE(NameSearchRecord().searchValue.isEmpty());
    EXPECT_TRUE(VehicleInquiryAnswer().ownerNameAndDL.isEmpty());
}

// An inquiry takes three steps tied together by the control number: create the row, transmit it,
// look up the answer row. Transmitting also fills VehicleInquiryAnswer when the VIN decodes.
TEST_F(InquiryServicesTest, WithoutAnInquiryExchangeAVinInquiryIsAnsweredFromTheVinItself)
{
    KnownVins vins;
    vins.known.insert(QStringLiteral("1HGCM8263LA004352"),
                      {{"Type", "PS"}, {"Make", "HOND"}, {"FullModel", "ACCORD EX"}, {"Body", "4D"}, {"Year", "2020"}});
    // No FullModel or Body here, so the joined texts must keep empty places for them.
    vins.known.insert(QStringLiteral("1UYVS2538AU000001"), {{"Type", "C"}, {"Make", "UTIL"}, {"Year", "2010"}});
    InstallVinServices(&vins);

    // Going out, having an answer row and being ready are separate results. A VIN that does not
    // decode goes out and gets a row with status "1", yet the answer record is not ready.
    struct Case {
        const char* name;
        const char* created;      // the VIN of the inquiry row, nullptr: none created
        VehicleInquiryKind kind;
        const char* sent;         // the value transmitted
        bool wentOut;
        const char* status;       // of the answer row, nullptr: no answer row
        // VehicleInquiryAnswer when ready (nullptr: not ready, and left as it was)
        const char* makeModelBody;
        const char* modelYear;
        const char* makeModelYear;
        const char* vehicleType;
    };
    // Each part of a joined text is followed by a slash, even an empty one. HOND, ACCORD EX, 4D
    // and an empty fourth part give "HOND/ACCORD EX/4D//"; with the year appended that is
    // "HOND/ACCORD EX/4D//2020/". With the make alone it is "UTIL////". The decoder's type C comes
    // out as TL.
    const Case cases[] = {
        {"a decoded VIN", "1HGCM8263LA004352", VehicleInquiryKind::Vin, "1HGCM8263LA004352", true, "0",
         "HOND/ACCORD EX/4D//", "2020/", "HOND/ACCORD EX/4D//2020/", "PS/"},
        {"a trailer is the list's trailer type", "1UYVS2538AU000001", VehicleInquiryKind::Vin, "1UYVS2538AU000001",
         true, "0", "UTIL////", "2010/", "UTIL////2010/", "TL/"},
        {"a VIN that does not decode has no record", "1FTFW1E53MFA00001", VehicleInquiryKind::Vin,
         "1FTFW1E53MFA00001", true, "1", nullptr, nullptr, nullptr, nullptr},
        {"a title number inquiry has no record", "T123456", VehicleInquiryKind::TitleNumber, "T123456", true, "1",
         nullptr, nullptr, nullptr, nullptr},
        {"an inquiry never created does not go out", nullptr, VehicleInquiryKind::Vin, "1HGCM8263LA004352", false,
         nullptr, nullptr, nullptr, nullptr, nullptr},
        {"another VIN than the row's does not go out", "1FTFW1E53MFA00001", VehicleInquiryKind::Vin,
         "1HGCM8263LA004352", false, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A number of its own for each row, 17093000 to 17093005, so the answer row of one case
        // can never be found by the next.
        const QString control = QStringLiteral("1709300%1").arg(n++);
        VehicleInquiryAnswer().Clear();
        // A marker: an answer that is ready must wipe it, and an inquiry without a record must
        // leave it standing.
        VehicleInquiryAnswer().ownerNameAndDL = QStringLiteral("KEPT");
        if (c.created) {
            EXPECT_TRUE(InquiryServices().CreateVehicleInquiry(control, QString::fromLatin1(c.created), c.kind,
                                                               QString(), QString()));
        }
        EXPECT_EQ(InquiryServices().TransmitVehicleInquiry(control, QString::fromLatin1(c.sent), c.kind, QString()),
                  c.wentOut);

        EXPECT_EQ(VehicleInquiryAnswer().ready, c.makeModelBody != nullptr);
        if (c.makeModelBody) {
            EXPECT_EQ(VehicleInquiryAnswer().makeModelBody, QString::fromLatin1(c.makeModelBody));
            EXPECT_EQ(VehicleInquiryAnswer().modelYear, QString::fromLatin1(c.modelYear));
            EXPECT_EQ(VehicleInquiryAnswer().makeModelYear, QString::fromLatin1(c.makeModelYear));
            EXPECT_EQ(VehicleInquiryAnswer().vehicleType, QString::fromLatin1(c.vehicleType));
            EXPECT_TRUE(VehicleInquiryAnswer().ownerNameAndDL.isEmpty()) << "an earlier answer does not linger";
        } else {
            EXPECT_EQ(VehicleInquiryAnswer().ownerNameAndDL, QStringLiteral("KEPT"));
        }

        // Starts with an old value to show that the lookup replaces the caller's columns even when
        // it finds no row.
        QHash<QString, QString> columns{{QStringLiteral("Status"), QStringLiteral("stale")}};
        EXPECT_EQ(InquiryServices().FindInquiryAnswer(control, columns), c.status != nullptr);
        // fromLatin1 of a null pointer is a null string, which compares equal to an empty one; the
        // rows without an answer therefore expect Status to be gone or empty.
        EXPECT_EQ(columns.value(QStringLiteral("Status")), QString::fromLatin1(c.status));
        if (c.makeModelBody) {
            // The answer row stores the text without its last slash: "HOND/ACCORD EX/4D/" in the
            // row against "HOND/ACCORD EX/4D//" in the record.
            EXPECT_EQ(columns.value(QStringLiteral("S4AddressC1")) + QLatin1Char('/'),
                      QString::fromLatin1(c.makeModelBody));
            EXPECT_EQ(columns.value(QStringLiteral("S4AddressB1")) + QLatin1Char('/'),
                      QString::fromLatin1(c.modelYear));
        }
    }
    // Another control number has no answer row.
    QHash<QString, QString> columns;
    EXPECT_FALSE(InquiryServices().FindInquiryAnswer(QStringLiteral("99999999"), columns));
    EXPECT_TRUE(columns.isEmpty());
    EXPECT_TRUE(wirrel::CallLog().isEmpty());
    // The registry was given the address of a local object, so it is taken out before vins goes
    // out of scope.
    InstallVinServices(nullptr);
}

// An installed inquiry exchange answers, and the eForms
// calls reach it.
class FakeInquiries : public IInquiryServices {
public:
    // Only the two eForms calls are recorded, in one list, so their order can be checked too.
    QStringList calls;
    bool VerifyInsurance(db::DataSet&) override { return true; }
    bool CreateVehicleInquiry(const QString&, const QString&, VehicleInquiryKind, const QString&,
                              const QString&) override
    {
        return true;
    }
    bool TransmitVehicleInquiry(const QString&, const QString&, VehicleInquiryKind, const QString&) override
    {
        // The answer travels through the process-wide record and not through the return value, so
        // the fake sets it there.
        VehicleInquiryAnswer().ready = true;
        return true;
    }
    bool FindInquiryAnswer(const QString&, QHash<QString, QString>&) override { return true; }
    bool ExecuteNameInquiry() override { return true; }
    QString GetHostTicket(const QString& kelbCode, const QString& service) override
    {
        calls << kelbCode + QLatin1Char(' ') + service;
        return QStringLiteral("TICKET");
    }
    void OpenEForm(const QString& ticket, const QString& controlNumber) override
    {
        calls << ticket + QLatin1Char(' ') + controlNumber;
    }
};

TEST_F(InquiryServicesTest, AnInstalledInquiryExchangeAnswersAndWithoutOneEveryCallIsAWiringFault)
{
    FakeInquiries fake;
    InstallInquiryServices(&fake);
    TEFormLink::OpenForm(GetHostTicket(QStringLiteral("KELB0001"), QStringLiteral("EFORMS")), QStringLiteral("C1"));
    // The second entry carries the ticket that the first call returned, which shows it passed
    // unchanged from GetHostTicket to the page.
    EXPECT_EQ(fake.calls, (QStringList{"KELB0001 EFORMS", "TICKET C1"}));
    EXPECT_TRUE(InquiryServices().TransmitVehicleInquiry(QStringLiteral("1"), QStringLiteral("V"),
                                                         VehicleInquiryKind::Vin, QString()));
    EXPECT_TRUE(VehicleInquiryAnswer().ready);
    // Null leaves the place empty and does not bring back the test double, so the calls below
    // throw. The fixture's TearDown restores the double.
    InstallInquiryServices(nullptr);
    EXPECT_THROW(InquiryServices().ExecuteNameInquiry(), EMissingWiring);
    EXPECT_THROW(GetHostTicket(QStringLiteral("KELB0001"), QStringLiteral("EFORMS")), EMissingWiring);
}

TEST(NameSearchRecordLayout, FieldsAreCutToTheirWidthsAndTheRecordKeepsItsSize)
{
    EXPECT_EQ(TNameSearchRecord::RecordSize(), 422);
    TNameSearchRecord record;
    // Sixty characters exceed the widest field checked here, which holds 45.
    const QString longText(60, QLatin1Char('A'));
    record.entityKey = longText;
    record.searchValue = longText;
    record.searchFlag = QStringLiteral("YY");
    record.lastName = longText;
    record.residenceState = QStringLiteral("MASS");
    record.mailingUnit = longText;
    record.firstName = QStringLiteral("ANN");
    // Cutting keeps the left part, so MASS becomes MA and YY becomes Y; a shorter value such as
    // ANN is neither cut nor padded.
    record.CutToWidths();
    EXPECT_EQ(record.entityKey.size(), 19);
    EXPECT_EQ(record.searchValue.size(), 17);
    EXPECT_EQ(record.searchFlag, QStringLiteral("Y"));
    EXPECT_EQ(record.lastName.size(), 45);
    EXPECT_EQ(record.residenceState, QStringLiteral("MA"));
    EXPECT_EQ(record.mailingUnit.size(), 5);
    EXPECT_EQ(record.firstName, QStringLiteral("ANN"));
    record.Clear();
    EXPECT_TRUE(record.entityKey.isEmpty());
    EXPECT_TRUE(record.firstName.isEmpty());
}

} // namespace
