#include "DemoSeed.h"
#include "AccountingSettings.h"

#include "Descramblers.h"

#include "InvSerialMasks.h"
#include "InvTblBuilder.h"
#include "HostSimConfig.h"
#include "IniSections.h"
#include "StandardTemplate.h"
#include "TInvOrder.h"
#include "TKelbDataUpdater.h"
#include "TdmPELLOXInv.h"
#include "TdmPELLOXRegt.h"
#include "data/DataRootGuard.h"
#include "crypto/TInitEnc.h"
#include "data/TableBuilder.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "host/TdmKELBTbls.h"
#include "env/TKELBApplication.h"
#include "schema/RegistrationAddressSet.h"
#include "reference/ReferenceData.h"
#include "session/AppContext.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

const char* const kDemoCompanyName = "NORTH SHORE MOTORS";
const char* const kDemoKelbCode = "KELB0001";
const char* const kDemoFirstPlate = "100AA";
const char* const kDemoShipEmail = "ORDERS@NSMOTORS.EXAMPLE";

namespace {

// The plates are of the January series (month digit 1).
constexpr int kDemoPlateMonth = 1;
// Who the stock changes are written for.
const QString kDemoClerk = QStringLiteral("DEMO");

void Set(db::Table& table, const char* field, const QString& value)
{
    table.FieldByName(QLatin1String(field))->SetAsString(value);
}

// The demo company and its location, when no company is on file; the demo company's id
// (0 when another company is on file and the demo company is not).
int EnsureDemoCompany(TdmMASS& companies, QTextStream& report)
{
    if (companies.FillCompanyList().isEmpty() && companies.OpenCompanyTable()) {
        db::Table& company = *companies.CompanyTbl();
        company.Append();
        company.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
        Set(company, "Version", QStringLiteral("1.00"));
        Set(company, "Type", QStringLiteral("D"));
        Set(company, "KELBCode", QString::fromLatin1(kDemoKelbCode));
        Set(company, "DMVCode", QStringLiteral("D0001234"));
        Set(company, "Name1", QString::fromLatin1(kDemoCompanyName));
        Set(company, "Address1", QStringLiteral("120 HIGHLAND AVE"));
        Set(company, "City", QStringLiteral("SALEM"));
        Set(company, "County", QStringLiteral("ESSEX"));
        Set(company, "State", QStringLiteral("MA"));
        Set(company, "Zip", QStringLiteral("01970"));
        Set(company, "Contact", QStringLiteral("DEMO CLERK"));
        Set(company, "Phone", QStringLiteral("9785550100"));
        company.FieldByName(QStringLiteral("UseAutoControl"))->SetAsBoolean(true);
        Set(company, "ControlNo", QStringLiteral("A0001"));
        company.Post();

        db::Table& location = *companies.LocationTbl();
        location.Append();
        Set(location, "Name", QStringLiteral("MAIN"));
        location.FieldByName(QStringLiteral("DefaultLoc"))->SetAsBoolean(true);
        location.Post();
        company.Close();
        report << "Demo company " << kDemoCompanyName << " (" << kDemoKelbCode << ") added.\n";
    }
    return companies.GetCompanyIdByName(QString::fromLatin1(kDemoCompanyName));
}

// The demo's passenger plates, received at the company's default location as the range
// input receives a new range, unless the first plate is already in stock.
void EnsureDemoPlates(TdmPELLOXInv& inventory, int locationId, QTextStream& report)
{
    const QString first = QString::fromLatin1(kDemoFirstPlate);
    if (inventory.FindSerial(first))
        return;
    InvOpenMasks(QStringLiteral("PAN"));
    QString maskInfo;
    if (!InvMatchSerialMask(first, kDemoPlateMonth, maskInfo))
        throw std::runtime_error("the demo plates do not match a passenger plate mask");
    const QString last = InvIncrementSerial(first, kDemoPlateCount - 1, maskInfo);
    if (!inventory.AddOrChangeRange(kDemoPlateCount, QString(), first, last, maskInfo, QString(), kDemoPlateMonth,
                                    nullptr, locationId))
        throw std::runtime_error("the demo plates could not be received");
    report << "Demo plates " << first << " - " << last << " received.\n";
}

// Decals of every year whose stock the program watches (this year and the next two,
// three from October), as stock received from an order, for each such year the company
// has no decals of: no range yet, or the empty range the program adds for a new year.
void EnsureDemoDecals(TdmPELLOXInv& inventory, QTextStream& report)
{
    db::Table& ranges = *inventory.InvMasterTbl();
    const bool wasOpen = ranges.Active();
    if (!wasOpen)
        ranges.Open();
    else
        ranges.Refresh();
    const QDate today = Clock::Today();
    QStringList missing;
    for (int year = today.year(); year <= InvLastWatchedDecalYear(today); ++year) {
        const QString series = QString::number(year);
        if (!ranges.Locate(QStringLiteral("IvTagType;IvSeries"), {QStringLiteral("DEC"), series})
            || ranges.FieldByName(QStringLiteral("IvAvailable"))->AsInteger() == 0)
            missing << series;
    }
    if (!wasOpen)
        ranges.Close();
    for (const QString& series : missing) {
        if (!inventory.AdjustQuantity(kDemoDecalCount, QStringLiteral("N"), QStringLiteral("DEC"), series))
            throw std::runtime_error("the demo decals could not be received");
        report << "Demo decals " << series << " received.\n";
    }
}

// The dealership's DMS is LZQ: its plug-in, and an export of three invented deals waiting
// in the import folder for the Import button (written once, with the settings).
void EnsureDemoDealExports(const TKELBApplication& environment, QTextStream& report)
{
    if (!Global->GetImportExt().isEmpty())
        return;
    const QString folder = environment.DataRoot() + QStringLiteral("DMSEXPORT/");
    QDir().mkpath(folder);
    const QByteArray deals =
        "Control,Batch,Lease,Role,...\r\n"
        "D7001,NS1187,,B,MA,S44102938,\"Whitcomb\",\"Evelyn\",R,,,19720318,S44102938,\"22 Elm St\",Beverly,MA,01915,"
        "9785550183,,,,,,,,2T1BURHE4KC123987,2019,Toyota,Corolla,4D,SI,40110,U,12/15/2026,1649900,200000,3800,,,,,,,"
        "102,Sam,,0\r\n"
        "D7002,NS1190,L,C,MA,S51877230,\"Ferreira\",\"Lucas\",,,,19850902,S51877230,\"9 Harbor View Ln\",Salem,MA,"
        "01970,9785550121,MA,S51877231,\"Ferreira\",\"Ines Maria\",,19870114,S51877231,JTMRWRFV9TD045612,2026,"
        "Toyota,RAV4,UT,RD,25,N,12/16/2026,3399000,0,4700,I00105,\"North Shore Auto Lease\",\"1 Cabot Rd\",Danvers,MA,"
        "01923,101,Kim,,0\r\n"
        "D7003,NS1194,,,,,,,,,\"Cape Ann Plumbing & Heating, LLC\",,,\"61 Eastern Ave\",Gloucester,MA,01930,9785550170,,"
        ",,,,,,1FTBR1C86MKA55021,2021,Ford,Transit,VN,WH,22140,U,12/16/2026,3175000,450000,9000,I00106,"
        "\"Cape Ann Savings\",\"109 Main St\",Gloucester,MA,01930,103,Sam,,1\r\n";
    QFile file(folder + QStringLiteral("NS1216.LZQ"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(kelbplugin::ScrambleHeaderKey(deals, "\x4E\x53\x4D\x6F\x74\x6F\x72\x73\x21\x07\x1D\x5A"))
               < 0)
        throw std::runtime_error("the demo deal export could not be written");
    Global->SetImportDir(folder);
    Global->SetImportExt(QStringLiteral("LZQ"));
    Global->SetImportVersion(2);
    report << "Demo deal export of the LZQ DMS written to " << folder << ".\n";
}

// The demo installation's QJV product server, stored (its password enciphered) as an
// installer would store it; the program itself carries no password.
void EnsureDemoProductServer(QTextStream& report)
{
    if (!accounting::ReadAiInstallation().productServerPassword.isEmpty())
        return;
    accounting::WriteAiInstallation({QStringLiteral("QJVPS"), QStringLiteral("3F9A0C7B1E")});
    report << "Demo QJV product server stored in the settings.\n";
}

// The ship-to contact of the demo company's inventory orders, whole: what the company
// record holds, as the order window takes it, and the e-mail address it does not hold.
// A contact the clerk entered keeps what it has; only its empty fields are filled.
void EnsureDemoShipAddress(QTextStream& report)
{
    TInvOrder order;
    order.EnsureShipAddress(false);
    TInvShipAddress address;
    order.LoadShipAddress(address);
    if (!address.email.trimmed().isEmpty())
        return;
    address.email = QString::fromLatin1(kDemoShipEmail);
    order.SaveShipAddress(address);
    report << "Demo shipping address of the inventory orders stored.\n";
}

// The host simulator's configuration the program will read.
QString HostSimConfigPath(const QString& programFolder)
{
    const QString configured = qEnvironmentVariable("KELB_HOSTSIM_CONFIG");
    return configured.isEmpty() ? QDir(programFolder).filePath(QStringLiteral("WIRREL32/hostsim.ini")) : configured;
}

// The lienholder and insurance lists of the demo's file server (the lists the reference
// update fetches), loaded as the update loads them into each table that is still empty.
void EnsureDemoReferenceLists(const TKELBApplication& environment, QTextStream& report)
{
    wirrel::HostSimConfig host;
    if (!host.Load(HostSimConfigPath(environment.ProgramFolder())) || host.FileServerFolder().isEmpty())
        return;
    const std::shared_ptr<db::Database> data = db::Database::ForFolder(environment.DataFolder());
    struct List {
        const char* fileType;
        const char* table;
        const char* component;
    };
    for (const List& list : {List{"Lienholder", "MALIENHD", "LienholderTbl"}, List{"Insurance", "MAINSURE", "InsuranceTbl"}}) {
        db::Query rows(data, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(list.table));
        rows.Open();
        if (rows.FieldAt(0)->AsInteger() > 0)
            continue;
        TKelbDataUpdater updater(environment.ProgramFolder());
        const IniSections description(updater.SettingsFileName());
        // Without the description beside the program there is nothing to load by.
        const QString name = description.Value(QLatin1String(list.fileType), QStringLiteral("SourceFileName")).trimmed();
        const QString file = QDir(host.FileServerFolder()).filePath(name);
        if (name.isEmpty() || !QFileInfo(file).isFile())
            continue;
        db::Table table(data, QLatin1String(list.table));
        updater.SetDataFolder(environment.DataFolder());
        updater.SetTableFinder([&table, &list](const QString& name) {
            return name == QLatin1String(list.component) ? &table : nullptr;
        });
        if (!updater.LoadFile(QLatin1String(list.fileType), file))
            throw std::runtime_error(QStringLiteral("the demo's %1 list could not be loaded").arg(QLatin1String(list.fileType)).toStdString());
        report << "Demo " << list.fileType << " list loaded from " << QDir::toNativeSeparators(file) << ".\n";
    }
}

} // namespace

bool SeedDemoDataRoot(const QString& programFolder, QTextStream& report, QTextStream& errors)
{
    bool done = true;
    try {
        AppContext context;
        TKELBApplication& environment = context.CreateEnvironment(programFolder);
        context.CreateSettings();
        // Nothing is seeded over a data root whose database or key has gone: the program
        // reports it at its start, and a key made here would hide the loss.
        const DataRootGuard guard(environment.DataRoot(), Global->GetCipherKeyFile());
        const QString stationData = Global->GetStationData();
        QString problem = guard.DatabaseProblem(stationData);
        if (problem.isEmpty()) {
            const QString lostKeyData = guard.EncipheredDataWithoutKey(stationData);
            if (!lostKeyData.isEmpty())
                problem = guard.MissingKeyMessage(lostKeyData);
        }
        if (!problem.isEmpty())
            throw std::runtime_error(problem.toStdString());
        // The field cipher with the installation's key: the key the program will use.
        context.CreateCipher(Global->GetCipherKeyFile());

        // The tables the program builds at its start.
        EnsureReferenceTables(environment.TblsFolder());
        InstallRegistrationAddressSet();
        TableBuilderSteps steps = DefaultTableBuilderSteps();
        InstallInventoryTableSteps(steps);
        const QString dataFolder = environment.DataFolder();
        steps.CommHeaderTable = [dataFolder] { TdmKELBTbls::EnsureCommHeaderTable(dataFolder); };
        steps.CommTable = [dataFolder] { TdmKELBTbls::EnsureCommTable(dataFolder); };
        steps.CommRegtTable = [dataFolder] { TdmKELBTbls::EnsureCommRegtTable(dataFolder); };
        if (!EnsureTables(steps))
            done = false;

        TdmMASS& companies = context.CreateCompanyModule();
        TdmPELLOXTbls& tables = context.CreateReferenceModule();
        TdmPELLOXInv& inventory = context.Install(std::make_unique<TdmPELLOXInv>(&tables));
        TdmPELLOXRegt& registrations = context.Install(std::make_unique<TdmPELLOXRegt>(&companies));

        const int companyId = EnsureDemoCompany(companies, report);
        if (companyId > 0) {
            const int previousCompany = ActiveCompanyId();
            const QString previousClerk = HostUserId();
            ActiveCompanyId() = companyId;
            HostUserId() = kDemoClerk;
            struct SessionMark {
                int company;
                QString clerk;
                ~SessionMark()
                {
                    ActiveCompanyId() = company;
                    HostUserId() = clerk;
                }
            } sessionMark{previousCompany, previousClerk};

            if (EnsureStandardTemplate(companyId, &registrations))
                report << "Standard template of the demo company added.\n";

            companies.OpenCompanyMainTable();
            companies.CompanyMainTbl()->Locate(QStringLiteral("CompanyId"), {companyId});
            const int locationId = companies.GetDefaultLocationID();
            companies.CompanyMainTbl()->Close();
            if (locationId <= 0)
                throw std::runtime_error("the demo company has no default location");
            EnsureDemoPlates(inventory, locationId, report);
            EnsureDemoDecals(inventory, report);
            EnsureDemoDealExports(environment, report);
            EnsureDemoProductServer(report);
            EnsureDemoShipAddress(report);
            EnsureDemoReferenceLists(environment, report);
        }
    } catch (const std::exception& error) {
        errors << "Seeding the demo data root failed: " << error.what() << '\n';
        done = false;
    }
    FreeIniFiles();
    return done;
}
