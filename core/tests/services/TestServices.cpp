// The services of the subsystems above the core: the registry, its refusal of a service
// that is not wired in, and the test doubles the tests of the lower subsystems rely on.

#include "FakeTableRepair.h"
#include "ServicesTest.h"
#include "Wirrel.h"
#include "WirrelCalls.h"
#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "services/IAccountingServices.h"
#include "services/ICredentialCache.h"
#include "services/IHostServices.h"
#include "services/IInventoryServices.h"
#include "services/IMaintenanceServices.h"
#include "services/IOvernightHost.h"
#include "services/ITableRepair.h"
#include "services/Services.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Installs, removes and restores entries of the service registry, then checks the behaviour of the
// doubles that other tests build on. An accessor whose service was removed throws EMissingWiring
// until something is installed again, so a test that empties the registry has to call
// ResetTestServices before it uses a double. The sign-on test counts calls in the host library's
// log, for which SetUp starts the simulator and leaves the log empty.
class ServicesTest : public ServicesTestBase {
protected:
    void SetUp() override
    {
        ServicesTestBase::SetUp();
        StartHost();
    }

    // Counts since the log was last cleared; StartHost clears it, so the calls that start the
    // library are not included.
    static int CallCount(const char* name)
    {
        return int(WirrelCallNames().count(QString::fromLatin1(name)));
    }

};

// The main window as the overnight run sees it.
class RecordingHost : public IOvernightHost {
public:
    // One list for all calls, because the test checks their order as well as their presence.
    QStringList calls;
    QWidget* OvernightWindowParent() override { return nullptr; }
    void ScheduleOvernight(const QString& procDate) override { calls.append(QStringLiteral("Schedule ") + procDate); }
    void OpenCompanyTable() override { calls.append(QStringLiteral("OpenCompanyTable")); }
    void SetMainWindowEnabled(bool enabled) override { calls.append(enabled ? QStringLiteral("Enable") : QStringLiteral("Disable")); }
    void RefreshCompanies() override { calls.append(QStringLiteral("RefreshCompanies")); }
};

class FakeInventory : public IInventoryServices {
public:
    void InvRefreshDecalSeries() override {}
    void InvResyncCounts(TLog*) override {}
    bool HasShipContact() override { return false; }
};

TEST_F(ServicesTest, InstalledServicesAnswerAndAMissingOneIsAWiringFaultNamedAtStartUp)
{
    EXPECT_TRUE(MissingServices().isEmpty()) << "the test doubles stand for every service";
    EXPECT_NO_THROW(RequireWiredServices());
    FakeInventory inventory;
    InstallInventoryServices(&inventory);
    EXPECT_FALSE(InventoryServices().HasShipContact());
    InstallInventoryServices(nullptr);
    EXPECT_THROW(InventoryServices().HasShipContact(), EMissingWiring);

    // Every missing service is named, in one refusal.
    InstallMaintenanceServices(nullptr);
    // Table repair is registered as a factory, not as an object, yet it counts as a missing
    // service in the same way.
    InstallTableRepairFactory(nullptr);
    EXPECT_FALSE(HasInstalledMaintenanceServices());
    // Inventory is still out from the step above, so three names are expected, in this order.
    EXPECT_EQ(MissingServices(),
              (QStringList{QStringLiteral("inventory services"), QStringLiteral("maintenance services"),
                           QStringLiteral("table repair")}));
    // Caught by hand instead of with EXPECT_THROW, because the text of the refusal is checked too.
    try {
        RequireWiredServices();
        ADD_FAILURE() << "a missing wiring went unnoticed";
    } catch (const EMissingWiring& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("The program has these services not wired in: inventory services, "
                                 "maintenance services, table repair"));
    }
    EXPECT_THROW(MaintenanceServices(), EMissingWiring);
    EXPECT_THROW(CreateInstalledTableRepair(), EMissingWiring);
    // Takes out the doubles as well, so every registered service is reported. The number has to
    // follow when a service is added to or dropped from the registry.
    ResetServices();
    EXPECT_EQ(MissingServices().size(), 11);
    // The checks below call the doubles, which the full reset has just removed.
    ResetTestServices();

    // The accounting double keeps its company and enables no interface.
    AccountingServices().SetCompanyIdText(QStringLiteral("3"));
    EXPECT_EQ(AccountingServices().CompanyIdText(), QStringLiteral("3"));
    EXPECT_FALSE(AccountingServices().IsInterfaceEnabled());
    EXPECT_TRUE(AccountingServices().GetRejectedKeys().isEmpty());
    ResetTestServices();
    EXPECT_TRUE(AccountingServices().CompanyIdText().isEmpty());

    // The table repair double keeps its folders and finds every table sound.
    std::unique_ptr<ITableRepair> repair = MaintenanceServices().CreateTableRepair();
    ASSERT_NE(repair, nullptr);
    repair->SetSourceDirectory(QStringLiteral("/d/"));
    // The cast holds only while the maintenance double hands out a FakeTableRepair; the interface
    // pointer is cast without a check at run time.
    EXPECT_EQ(static_cast<FakeTableRepair&>(*repair).SourceDirectory(), QStringLiteral("/d/"));
    EXPECT_TRUE(repair->FixAll());
    EXPECT_TRUE(MaintenanceServices().RunMigration());
}

TEST_F(ServicesTest, TheCredentialCacheSignsOnAgainOnlyWhenTheSignOnChanged)
{
    ICredentialCache& cache = CacheValues();
    // Fixes the parts of the sign-on that stay the same, so each call below shows only the four
    // values that vary.
    const auto update = [&](const QString& company, const QString& user, const QString& password, const QString& key) {
        return UpdateCachedCredentials(cache, QStringLiteral("MA0417"), user, QStringLiteral("MA"), company, QString(), 0,
                                       QString(), password, key);
    };
    const QString key = QStringLiteral("\\Software\\KELB\\BRANNIC");
    EXPECT_TRUE(update(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026"), key));
    EXPECT_EQ(CallCount("WirrelPreAuthenticate"), 1);
    EXPECT_EQ(cache.CompanyCode(), QStringLiteral("KELB0001"));
    EXPECT_EQ(cache.UserId(), QStringLiteral("DEMO"));
    EXPECT_EQ(cache.Password(), QStringLiteral("Demo2026"));

    // The same sign-on again: nothing to do.
    EXPECT_TRUE(update(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026"), key));
    EXPECT_EQ(CallCount("WirrelPreAuthenticate"), 1);

    // Each part of the sign-on that changes signs on again.
    EXPECT_FALSE(update(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Wrong"), key));
    EXPECT_FALSE(update(QStringLiteral("KELB0002"), QStringLiteral("DEMO"), QStringLiteral("Wrong"), key));
    EXPECT_TRUE(update(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026"), QStringLiteral("\\Other")));
    // One sign-on from the start plus three changes: password, company, and registry key with the
    // right password again. The two refused attempts count as well, since they reached the
    // library.
    EXPECT_EQ(CallCount("WirrelPreAuthenticate"), 4);
    // The password travels to the host library but is never recorded there.
    for (const wirrel::WirrelCall& call : wirrel::CallLog())
        EXPECT_FALSE(call.arguments.contains(QStringLiteral("Demo2026")));

    // Starts with an old value, so the empty result shows that the refresh overwrote it.
    QString ticket = QStringLiteral("old");
    RefreshServiceTicket(cache, true, ticket);
    EXPECT_EQ(CallCount("WirrelGetTicket"), 1);
    EXPECT_EQ(wirrel::CallLog().last().arguments.value(0), QStringLiteral("POLK"));
    EXPECT_TRUE(ticket.isEmpty()) << "the simulator issues no tickets";
}

TEST_F(ServicesTest, TheOvernightDoubleDoesWhatTheOvernightWindowDoesWhenItCloses)
{
    // One second past midnight on 1 February, while the stored processing date is still 31
    // January. The expected 20240201 thus also covers the step over a month's end.
    Clock::SetFixed(QDateTime(QDate(2024, 2, 1), QTime(0, 0, 1)));
    Global->SetOverNightProcDate(QStringLiteral("20240131"));
    const QString maintenanceFile = KELBApplication->TempFolder() + "PELLOXMaint.ccf";
    // The file is empty; the test looks only at whether it is there, and the run must remove it.
    WriteFile(maintenanceFile, QByteArray());
    RecordingHost host;
    HostServices().RunOvernightProcess(host);
    EXPECT_EQ(Global->GetOverNightProcDate(), QStringLiteral("20240201"));
    EXPECT_FALSE(QFile::exists(maintenanceFile));
    // The window is enabled after the company table is open and before the companies are
    // refreshed. No "Disable" is expected.
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("Schedule 20240201"), QStringLiteral("OpenCompanyTable"),
                                       QStringLiteral("Enable"), QStringLiteral("RefreshCompanies")}));
}

// Goes through three states: no company module, a module with an empty table, and one company on
// file. Only the last may answer true.
TEST_F(ServicesTest, TheCompanyCheckDoubleAnswersWhetherACompanyIsOnFile)
{
    EXPECT_FALSE(MaintenanceServices().EnsureCompanyExists()) << "no company module";
    // Creates the table in the data folder before the module that works on it is made.
    TdmMASS::EnsureCompanyTable(KELBApplication->DataFolder());
    TdmMASS& companies = Context().CreateCompanyModule();
    EXPECT_FALSE(MaintenanceServices().EnsureCompanyExists());
    db::Table* table = companies.CompanyFindTbl();
    table->Open();
    table->Append();
    table->FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
    table->FieldByName(QStringLiteral("Name1"))->SetAsString(QStringLiteral("NORTH SHORE MOTORS"));
    table->Post();
    table->Close();
    EXPECT_TRUE(MaintenanceServices().EnsureCompanyExists());
    // The test made this module itself and the fixture's TearDown does not name it, so it is freed
    // here.
    Context().Free(AppContext::Module::Company);
}

} // namespace
