/*
 * Builds the environment in which registrations are sent to a simulated host, and gives the tests
 * helpers to fill and read it. SetUp creates the tables before it opens modules and the
 * registration table on them, then signs a user in to the simulator and installs the responders
 * that answer for the host. Tests add rows and stock, transmit, and compare the row, the stored
 * messages and the number of host calls. The modules, the table and the simulator share one
 * context and one data folder, so TearDown releases them before the base class cleans up.
 */
#include "TransmitTest.h"
#include "FakeServices.h"
#include "TestTables.h"

#include "InvSerialMasks.h"
#include "InvTblBuilder.h"

#include "Wirrel.h"
#include "db/Field.h"
#include "db/Query.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/Clock.h"
#include "session/SessionState.h"

namespace {

const QString ProductCode = QStringLiteral("MA0417");

// Company, user and password here must agree with the sign-in in SetUp, or the pre-authentication
// there fails.
const QByteArray HostUsers = "[Host]\n"
                             "Region=TEST\n"
                             "\n"
                             "[User DEMO]\n"
                             "Company=KELB0001\n"
                             "Password=Demo2026\n"
                             "Name=Demo Clerk\n";

} // namespace

// Notes the control number instead of exporting, so a test can see which deals were passed on and
// in what order.
void RecordingTransmitServices::ExportDealRecord(db::DataSet& regt)
{
    exported.append(regt.FieldByName(QStringLiteral("Control"))->AsString());
}

void TransmitTest::SetUp()
{
    DataRootTest::SetUp();
    // Settings from the surrounding environment are removed, so they cannot reach the tests.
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

    const auto tbls = db::Database::ForFolder(m_app->TblsFolder());
    CreateLayoutTables(*tbls, {"Maivcode", "Maivstat", "MaIvMask", "MaIvSer"});
    for (const char* type : {"PAN", "PAS", "COR", "CON", "DEC", "TMS", "MTS"})
        tbls->Execute(QStringLiteral("INSERT INTO Maivcode (IvTagType, IvDescription) VALUES (?, ?)"),
                      {QString::fromLatin1(type), QString::fromLatin1(type)});
    for (const char* code : {"A", "I", "R", "D", "M", "S", "T"})
        tbls->Execute(QStringLiteral("INSERT INTO Maivstat (IvStatCd, IvStatDesc) VALUES (?, ?)"),
                      {QString::fromLatin1(code), QString::fromLatin1(code)});
    for (const char* type : {"PAN", "COR"})
        tbls->Execute(QStringLiteral("INSERT INTO MaIvMask (IvTagType, IvSeries, IvEditMask) VALUES (?, ?, ?)"),
                      {QString::fromLatin1(type), QString::fromLatin1(type), QStringLiteral("nnnaa")});

    const auto data = Data();
    CreateLayoutTables(*data, {"MACOMPNY", "MALOCATN", "MAREGT", "MAREGMSG"});
    data->Execute(QStringLiteral("INSERT INTO MACOMPNY (CompanyId, KELBCode, DMVCode, Name1) "
                                 "VALUES (1, 'KELB0001', 'D1234', 'FIRST MOTORS')"));
    data->Execute(QStringLiteral("INSERT INTO MALOCATN (LocationID, CompanyID, Name) VALUES (1, 1, 'MAIN')"));
    InvEnsureInventoryTables();
    TdmKELBTbls::EnsureCommHeaderTable(DataFolder());
    TdmKELBTbls::EnsureCommTable(DataFolder());
    TdmKELBTbls::EnsureCommRegtTable(DataFolder());

    m_comm = &Context().CreateCommunicationModule();
    m_tbls = &Context().CreateReferenceModule();
    CreateInventoryModules(Context());
    m_inv = dmPELLOXInv.get();
    m_regt = std::make_unique<TEncTable>(data, QStringLiteral("MAREGT"));
    m_regt->SetIndexFieldNames(QStringLiteral("CompanyId;Control"));
    m_regt->Open();

    wirrel::Reset();
    const QString folder = ProgramFolder() + QStringLiteral("WIRREL32/");
    // Written before the terminal is set up on this folder and before the user signs in.
    WriteFile(folder + QStringLiteral("hostsim.ini"), HostUsers);
    WirrelInitTerminal2(QStringLiteral("KELB0001"), ProductCode, QStringLiteral("\\Software\\KELB\\PELLOX"), folder,
                        QString(), QString());
    // A fatal failure in SetUp keeps the test body from running, so no test works without a
    // signed-in user.
    ASSERT_TRUE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026"),
                                      ProductCode, QString(), QString(), QString(), QString()));
    m_host = wirrel::InstallRegistrationResponders(wirrel::Simulator());
    m_host->SetClock(Clock::Now());
    // Drops the calls made by the sign-in, so each test starts with an empty log.
    wirrel::ClearCallLog();
    InstallRegtTransmitServices(&m_services);
}

// Test services and simulator go first, then the table and the modules, and only then the context
// they were created from. The encryption scope is made before the environment and is released
// after the context.
void TransmitTest::TearDown()
{
    ResetTestServices();
    wirrel::Reset();
    m_host.reset();
    m_regt.reset();
    m_inv.reset();
    m_tbls.reset();
    m_comm.reset();
    m_global.reset();
    m_app.reset();
    FreeContext();
    m_enc.reset();
    DataRootTest::TearDown();
}

// Appends and posts a complete registration, and returns the table standing on it. Control must be
// new for company 1, and a test names only the columns in which it differs from the defaults.
db::DataSet& TransmitTest::NewRegistration(const QString& control, const Values& values)
{
    const Values defaults = {
        {"TransType", "NA"},           {"Status", "A"},
        {"VehVIN", "1M8GDM9AXKP042788"}, {"VehMake", "FORD"},
        {"VehYear", "2024"},           {"Owner1Type", "I"},
        {"Owner1LastName", "DOE"},     {"Owner1FirstName", "JANE"},
        {"PlateTypeColor", "PAN"},     {"PlateType", "PAN"},
        {"PlateTypeKELB", "PAN"},      {"PlateNo", "100AA"},
        {"PlateLocation", 1},          {"DealerNbr", "D1234"},
        {"VehSalesTax", "500"},        {"TaxOverflowAmount", "0"},
    };
    m_regt->Append();
    m_regt->FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
    m_regt->FieldByName(QStringLiteral("Control"))->SetAsString(control);
    // The defaults are written first, so a value given by the test overrides them. An invalid
    // QVariant empties the column: passing one for PlateNo removes the default 100AA.
    for (const Values* list : {&defaults, &values}) {
        for (const auto& [column, value] : *list) {
            db::Field* field = m_regt->FieldByName(column);
            if (value.typeId() == QMetaType::QDate)
                field->SetAsDate(value.toDate());
            else if (!value.isValid())
                field->Clear();
            else
                field->SetAsString(value.toString());
        }
    }
    m_regt->Post();
    return *m_regt;
}

// Takes a run of count plates into stock at location 1. The ASSERTs end only this helper, not the
// test that called it.
void TransmitTest::ReceivePlates(const QString& type, const QString& first, int count)
{
    InvOpenMasks(type);
    QString maskInfo;
    ASSERT_TRUE(InvMatchSerialMask(first, 0, maskInfo)) << qPrintable(first);
    // The range includes both ends, so for 10 plates the first serial is advanced by 9.
    const QString last = InvIncrementSerial(first, count - 1, maskInfo);
    ASSERT_TRUE(m_inv->AddOrChangeRange(count, QString(), first, last, maskInfo, QString(), 0, nullptr, 1));
}

void TransmitTest::AddQuantityStock()
{
    Data()->Execute(QStringLiteral("INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType, IvSeries, IvCount, "
                                   "IvAvailable, IvIssued) VALUES (901, 1, 'DEC', '2026', 10, 10, 0), "
                                   "(902, 1, 'TMS', 'TMS', 10, 10, 0), (903, 1, 'MTS', 'MTS', 10, 10, 0)"));
}

TransmitTest::Snapshot TransmitTest::Row() const
{
    Snapshot row;
    for (int i = 0; i < m_regt->FieldCount(); ++i) {
        const db::Field* field = m_regt->FieldAt(i);
        // Null is written as a marker of its own, so a comparison of two snapshots notices a
        // column that changed from null to empty text.
        row[field->FieldName().toStdString()] = field->IsNull() ? std::string("<null>") : field->AsString().toStdString();
    }
    return row;
}

QString TransmitTest::Text(const QString& column) const
{
    return m_regt->FieldByName(column)->AsString();
}

QStringList TransmitTest::Rows(const QString& sql) const
{
    return QueryRows(Data(), sql);
}

// Returns the filled lines of the first message row, or an empty list when there is none. Empty
// columns are skipped, so with Msg1 and Msg3 filled the second entry is Msg3.
QStringList TransmitTest::Messages(const QString& control) const
{
    db::Query q(Data(), QStringLiteral("SELECT * FROM MAREGMSG WHERE CompanyId = 1 AND Control = ?"));
    q.SetParam(0, control);
    q.Open();
    QStringList lines;
    if (q.Eof())
        return lines;
    for (int i = 1; i <= 10; ++i) {
        const QString line = q.FieldByName(QStringLiteral("Msg%1").arg(i))->AsString();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Counts the send calls logged since the log was last cleared and ignores other host calls.
int TransmitTest::SendCount() const
{
    int count = 0;
    for (const wirrel::WirrelCall& call : wirrel::CallLog())
        if (call.name == QLatin1String("WirrelKelbHostSendRcv"))
            ++count;
    return count;
}
