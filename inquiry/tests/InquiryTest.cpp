/*
 * Builds the surroundings an inquiry test runs in, takes them down again, and gives the tests
 * helpers to add, run and read back inquiries. SetUp goes from the context objects to the tables
 * and the data module, and then signs on to a simulated host that answers from HostConfig. A test
 * usually stores a row with AddInquiry, lets m_module work through Run, and looks at the result
 * with InquiryValue, Rows or m_printed. The helpers share the database of the environment's data
 * folder, so they work only between SetUp and TearDown.
 */
#include "InquiryTest.h"
#include "session/InquirySession.h"
#include "TestTables.h"

#include "InquiryResponder.h"
#include "PrintJob.h"
#include "Wirrel.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "services/IInquiryServices.h"
#include "session/Clock.h"
#include "session/SessionState.h"

#include <QPrinter>

// Both numbers must equal the names of the Vehicle sections in HostConfig, which is where the
// host's answers come from.
const QString InquiryTest::KnownVin = QStringLiteral("1FAXK2DE9FU159083");
const QString InquiryTest::CompanyVin = QStringLiteral("1HGCM82633A004352");

namespace {

const QString ProductCode = QStringLiteral("MA0417");

// The user section must match the sign-on in SetUp. The company's vehicle has no title number or
// plate, and its owner's name is long; a slash parts the name from the number behind it.
const QByteArray HostConfig = "[Host]\n"
                              "Region=TEST\n"
                              "\n"
                              "[User DEMO]\n"
                              "Company=KELB0001\n"
                              "Password=Demo2026\n"
                              "Name=Demo Clerk\n"
                              "\n"
                              "[Vehicle 1FAXK2DE9FU159083]\n"
                              "S4TitleNumber=BT300000\n"
                              "S4DateTitleEstablished=20160115\n"
                              "S4AddressD1=1AB10\n"
                              "S4AddresState1=PAN\n"
                              "S4AddressB1=2015\n"
                              "S4AddressC1=FORD/FUSION/4D\n"
                              "S4SafetyInspectDate=PS\n"
                              "S4EntityKeyB2=BK\n"
                              "S4EntityKeyA1=E100/E200\n"
                              "S5FirstOwnerType=I\n"
                              "S5FirstOwnerDOB=19500101\n"
                              "S5OwnerNameAndDL=AVERY A ALDERWICK/S10000000\n"
                              "S5OwnerStreet1=10 ELM ST\n"
                              "S5OwnerCityStateZip=BOSTON, MA 02118-1000\n"
                              "S6InsuranceCompanyCode=101\n"
                              "S6InsuranceCompanyName=COMMONWEALTH MUTUAL\n"
                              "\n"
                              "[Vehicle 1HGCM82633A004352]\n"
                              "S4AddressB1=2003\n"
                              "S4AddressC1=HOND/ACCORD/4D\n"
                              "S5FirstOwnerType=C\n"
                              "S5OwnerNameAndDL=ROSCARROCK LANDSCAPING AND SNOW REMOVAL SERVICES LLC/04-3000911\n"
                              "S5OwnerCityStateZip=SALEM, MA 01970\n";

} // namespace

void InquiryTest::SetUp()
{
    DataRootTest::SetUp();
    // Values inherited from the shell must not reach the simulator's set-up.
    qunsetenv("KELB_HOSTSIM_CONFIG");
    qunsetenv("KELB_HOST_ADDRESS");
    Clock::SetFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 30)));
    m_enc = std::make_unique<ScopedInitEnc>(Context());
    m_app = &Context().CreateEnvironment(ProgramFolder());
    m_global = &Context().CreateSettings();
    m_global->SetProductTextSource([](int, int) { return ProductCode; });
    Global->SetCompanyKelbCode(QStringLiteral("KELB0001"));
    HostUserId() = QStringLiteral("DEMO");
    ActiveCompanyId() = 1;
    // The session starts as one already used for company 1; BatchInsuranceTest sets 0 instead, for
    // a run without an inquiry so far.
    InquirySession().companyId = 1;
    VehicleInquiryAnswer().Clear();

    const auto data = Data();
    CreateLayoutTables(*data, {"MACOMPNY", "MALOCATN", "MAREGT", "MAREGMSG"});
    data->Execute(QStringLiteral("INSERT INTO MACOMPNY (CompanyId, KELBCode, DMVCode, Name1, Type) "
                                 "VALUES (1, 'KELB0001', 'D1234', 'FIRST MOTORS', 'D')"));
    data->Execute(QStringLiteral("INSERT INTO MALOCATN (LocationID, CompanyID, Name) VALUES (1, 1, 'MAIN')"));
    TdmKELBTbls::EnsureCommHeaderTable(m_app->DataFolder());
    TdmKELBTbls::EnsureCommTable(m_app->DataFolder());
    TdmKELBTbls::EnsureCommRegtTable(m_app->DataFolder());
    // If a fatal check fails here, gtest skips the test body but still calls TearDown, which
    // therefore has to cope with members that were never set.
    ASSERT_TRUE(TdmKelbData::CreateInquiryTable(data));
    m_comm = &Context().CreateCommunicationModule();
    m_module = std::make_unique<TdmKelbData>(data, m_app->MachineCode());

    wirrel::Reset();
    const QString folder = ProgramFolder() + QStringLiteral("WIRREL32/");
    // Written before the terminal is started on this folder.
    WriteFile(folder + QStringLiteral("hostsim.ini"), HostConfig);
    WirrelInitTerminal2(QStringLiteral("KELB0001"), ProductCode, QStringLiteral("\\Software\\KELB\\PELLOX"), folder,
                        QString(), QString());
    ASSERT_TRUE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026"),
                                      ProductCode, QString(), QString(), QString(), QString()));
    wirrel::InstallInquiryResponder(wirrel::Simulator());
    // Each print job gets a file of its own, inquiry1.pdf, inquiry2.pdf and so on, numbered by the
    // length of m_printed. The lambda holds this, so TearDown must remove it before the fixture
    // dies.
    rpt::SetPrinterRedirect([this](QPrinter& printer, const rpt::TReportPrinter&) {
        const QString file = m_dir->filePath(QStringLiteral("inquiry%1.pdf").arg(m_printed.size() + 1));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        m_printed.append(file);
    });
}

void InquiryTest::TearDown()
{
    rpt::SetPrinterRedirect(nullptr);
    wirrel::Reset();
    // The module and the held objects are let go before FreeContext, and the cipher, which SetUp
    // took first, after it.
    m_module.reset();
    m_comm.reset();
    m_global.reset();
    m_app.reset();
    // The inquiry session and its records go with the context.
    FreeContext();
    m_enc.reset();
    DataRootTest::TearDown();
}

std::shared_ptr<db::Database> InquiryTest::Data() const
{
    return db::Database::ForFolder(m_app->DataFolder());
}

// The kind picks the column that gets the value: VIN fills S2VIN, TLN fills S2TitleNumber, and any
// other kind is taken as a plate. InqID joins the two, as in "TLN:BT300000". User and machine code
// are those SetUp gave the session and the module.
void InquiryTest::AddInquiry(const QString& control, const QString& kind, const QString& value,
                             bool transferToRegistration, const QString& regControl)
{
    TEncTable table(Data(), QStringLiteral("KelbInquiry"));
    table.Open();
    table.Append();
    const auto set = [&table](const char* column, const QString& text) {
        table.FieldByName(QString::fromLatin1(column))->SetAsString(text);
    };
    set("CompanyCode", QStringLiteral("1"));
    set("UserID", QStringLiteral("DEMO"));
    set("InqID", kind + QLatin1Char(':') + value);
    set("ControlNbr", control);
    set("S3ReferenceNumber", control);
    set("MachineCode", m_app->MachineCode());
    set("DisplayType", kind);
    set(kind == QLatin1String("VIN") ? "S2VIN" : kind == QLatin1String("TLN") ? "S2TitleNumber" : "S2PlateNumber", value);
    set("InqRecordPrinted", QStringLiteral("No"));
    set("RegControlNumber", regControl);
    table.FieldByName(QStringLiteral("InqRecordSelected"))->SetAsBoolean(true);
    table.FieldByName(QStringLiteral("TransferInqToReg"))->SetAsBoolean(transferToRegistration);
    table.Post();
}

// Opens the table anew, so it sees what has been stored since. "<no row>" tells a missing row from
// an empty column.
QString InquiryTest::InquiryValue(const QString& control, const QString& column) const
{
    TEncTable table(Data(), QStringLiteral("KelbInquiry"));
    table.Open();
    if (!table.Locate(QStringLiteral("ControlNbr"), {control}))
        return QStringLiteral("<no row>");
    return table.FieldByName(column)->AsString().trimmed();
}

QStringList InquiryTest::Rows(const QString& sql) const
{
    return QueryRows(Data(), sql);
}

bool InquiryTest::Run(QString* insuranceName, QString* insuranceCode)
{
    // RunInquiry needs real strings to fill, while callers may pass null for what they don't want.
    // Both are handed over even when the result is false.
    QString name;
    QString code;
    const bool result = m_module->RunInquiry(false, false, false, name, code);
    if (insuranceName)
        *insuranceName = name;
    if (insuranceCode)
        *insuranceCode = code;
    return result;
}
