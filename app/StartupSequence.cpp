#include "StartupSequence.h"

#include "BackupArchive.h"

#include "ExceptionText.h"
#include "OldSettingsMove.h"
#include "ProgramWiring.h"
#include "InquiryResponder.h"
#include "OrderResponder.h"
#include "RegistrationResponder.h"
#include "SimulatorPostings.h"
#include "SingleInstance.h"
#include "StationControlFiles.h"
#include "TPrintout.h"
#include "TfrmAboutBox.h"
#include "Wirrel.h"
#include "crypto/CipherErrors.h"
#include "data/DataRootGuard.h"
#include "crypto/StationDataCheck.h"
#include "crypto/TInitEnc.h"
#include "data/DatabaseRoutines.h"
#include "data/TableBuilder.h"
#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/TAutoLog.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "schema/RegistrationAddressSet.h"
#include "reference/ReferenceData.h"
#include "services/IAccountingServices.h"
#include "services/IMaintenanceServices.h"
#include "services/Services.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/SettingsErrors.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStartup, "zarn.startup")

namespace {

const QString kProgramEnds = QStringLiteral("The program cannot start.");

} // namespace

StartupSequence::StartupSequence(const QString& programFolder)
    : m_programFolder(programFolder), m_context(std::make_unique<AppContext>())
{
}

StartupSequence::~StartupSequence()
{
    if (m_splash)
        delete m_splash.data();
    // The socket goes with this instance, before the objects the context frees.
    m_instance.reset();
    m_context.reset();
}

TfrmAboutBox* StartupSequence::TakeSplash()
{
    TfrmAboutBox* splash = m_splash.data();
    m_splash.clear();
    return splash;
}

bool StartupSequence::Run()
{
    try {
        CreateObjects();
    } catch (...) {
        FailWith(std::current_exception());
    }
    return !m_failed;
}

void StartupSequence::CreateObjects()
{
    // The environment: folders and the station machine code.
    TKELBApplication& environment = m_context->CreateEnvironment(m_programFolder);

    // The settings of an old installation move into the data root, once.
    OldSettingsMove::Run(environment.ProgramFolder(), environment.DataRoot());

    // The string-resource libraries; start-up goes on without one that failed.
    m_context->LoadStringLibraries();

    // The settings and session object.
    m_context->CreateSettings();
    ReportSettingsFileDamage();

    // One instance per station: a later one brings the running one to the front.
    m_instance = std::make_unique<SingleInstance>();
    const QString serverName =
        SingleInstance::ServerName(SingleInstance::kSemaphoreName, environment.DataRoot(), environment.MachineCode());
    if (m_instance->ActivatePreviousInstance(serverName)) {
        m_secondInstance = true;
        m_failed = true;
        return;
    }

    // Nothing is made over a data root whose key or database has gone.
    if (!CheckDataRoot())
        return;

    // The field cipher with the installation key (the first start creates the key file).
    // Without a usable key no enciphered table may be opened.
    try {
        m_context->CreateCipher(Global->GetCipherKeyFile());
    } catch (const ECipherKeyError& error) {
        Fail(QString::fromStdString(error.what()));
        return;
    }

    // The shipped reference tables of a fresh data root, before the modules that read them.
    try {
        EnsureReferenceTables(environment.TblsFolder());
    } catch (const std::exception& error) {
        WriteLog(QString::fromUtf8(error.what()));
        ShowMessage(QStringLiteral("Error creating tables"));
    }

    // The data modules.
    WireSubsystemModules();
    m_context->CreateDataModules();

    // The splash window, until the main window is shown.
    m_splash = new TfrmAboutBox(nullptr);
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    m_splash->MakeSplash();
    m_splash->show();
    m_splash->repaint();
    QCoreApplication::processEvents();

    // The key check, then the enciphered-field migration.
    if (!CheckEncryption())
        return;
    if (!MaintenanceServices().RunMigration()) {
        // The migration window has reported why.
        WriteLog(QStringLiteral("The migration of the enciphered fields did not succeed; the program ends."));
        m_failed = true;
        return;
    }

    // The database's network control directory is the data root.
    SetSessionNetDir(environment.DataRoot());

    // The host-communication library.
    QString companyCode;
    if (db::Table* companies = dmMASS->CompanyMainTbl(); companies->Active() && !companies->IsEmpty())
        companyCode = companies->FieldByName(QStringLiteral("KELBCode"))->AsString();
    WirrelInitTerminal2(companyCode, Global->GetProductCode(), QStringLiteral("\\Software\\KELB\\PELLOX"),
                        environment.ProgramFolder() + QStringLiteral("WIRREL32/"), QString(), QString());
    WirrelEnableAutoAuthentication();
    // The host inside the program answers registrations, inventory orders and inquiries
    // too, and posts what the day completed; a host program reached over TCP brings its own.
    if (!wirrel::UsesTcpHost()) {
        wirrel::InstallRegistrationResponders(wirrel::Simulator());
        wirrel::Simulator().Accounting().SetPostingSource(CompletedRegistrationsPostings(environment.DataFolder()));
        wirrel::InstallOrderResponders(wirrel::Simulator());
        wirrel::InstallInquiryResponder(wirrel::Simulator());
    }

    // An F&I station announces itself (or ends when maintenance has begun).
    if (!CreateStationControlFile())
        return;
    RemoveStaleScratch();

    // The tables: a failure of the table builder is reported and start-up goes on; any
    // other failure here ends it.
    EnsureProgramTables();
    AccountingServices().CreateGenAITables();
    if (Global->GetUpdateSuccess())
        WirrelUpdateComplete();
    if (!m_stationDataToStore.isEmpty())
        Global->SetStationData(m_stationDataToStore);
}

bool StartupSequence::CheckDataRoot()
{
    const DataRootGuard guard(KELBApplication->DataRoot(), Global->GetCipherKeyFile());
    const QString stationData = Global->GetStationData();
    const QString databaseProblem = guard.DatabaseProblem(stationData);
    if (!databaseProblem.isEmpty()) {
        Fail(databaseProblem);
        return false;
    }
    const QString lostKeyData = guard.EncipheredDataWithoutKey(stationData);
    if (!lostKeyData.isEmpty()) {
        Fail(guard.MissingKeyMessage(lostKeyData));
        return false;
    }
    return true;
}

bool StartupSequence::CheckEncryption()
{
    const QString stationData = Global->GetStationData();
    const DataRootGuard guard(KELBApplication->DataRoot(), Global->GetCipherKeyFile());
    // Without StationData the key is sealed in by this start: it must first read what the
    // tables hold enciphered, if anything.
    QString where;
    const QStringList stored = stationData.isEmpty() ? guard.EncipheredValues(8, &where) : QStringList();
    TStationDataResult result;
    try {
        result = StationDataCheck(InitEnc->Cipher(), stationData, stored);
    } catch (const ECipherError&) {
        // Text that the cipher cannot take apart does not decipher to the marker word.
        result = {false, QString()};
    }
    if (!result.Passed) {
        Fail(stationData.isEmpty() ? guard.TablesNotDecipheredMessage(where) : guard.WrongKeyMessage());
        return false;
    }
    // Stored once the start-up has run to its end: from then on the data root counts as
    // set up, and its database must be there.
    m_stationDataToStore = result.ValueToStore;
    return true;
}

bool StartupSequence::CreateStationControlFile()
{
    if (Global->GetStationType() == QLatin1String("B"))
        return true;
    const QString tempFolder = KELBApplication->TempFolder();
    const QString maintenanceFile = tempFolder + StationControlFiles::kMaintenanceFile;
    QString holder;
    switch (StationControlFiles::CheckMaintenanceFile(maintenanceFile, &holder)) {
    case StationControlFiles::MaintenanceState::None:
        break;
    case StationControlFiles::MaintenanceState::Running:
        // Maintenance has begun on the billing station: this station does not start.
        qCInfo(lcStartup) << "maintenance is running on the billing station; the program ends";
        m_failed = true;
        return false;
    case StationControlFiles::MaintenanceState::Stale: {
        // The run that made the file is gone (killed): the clerk is told which file keeps
        // this station from starting.
        const QStringList run = holder.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        Fail(QStringLiteral("The overnight maintenance file %1 was left by a run that is no longer running "
                            "(station %2, process %3). This station cannot start until the billing station has "
                            "been started again or that file has been deleted.")
                 .arg(QDir::toNativeSeparators(maintenanceFile), run.value(0), run.value(1)));
        return false;
    }
    case StationControlFiles::MaintenanceState::Unreadable:
        Fail(QStringLiteral("The overnight maintenance file %1 cannot be read (%2), and no run of the billing "
                            "station holds it. This station cannot start until the billing station has been "
                            "started again or that file has been deleted.")
                 .arg(QDir::toNativeSeparators(maintenanceFile), holder));
        return false;
    }
    const QString ownFile = tempFolder + StationControlFiles::StationFileName(KELBApplication->MachineCode());
    if (!StationControlFiles::Create(ownFile)) {
        WriteLog(QStringLiteral("Unable to create F&I multiuser control file %1").arg(ownFile));
        ShowMessageOk(QStringLiteral("Unable to create F&I multiuser control file"), mtError);
        m_failed = true;
        return false;
    }
    qCInfo(lcStartup) << "station control file created:" << ownFile;
    HostExchangeActive() = false;
    m_stationFileCreated = true;
    return true;
}

void StartupSequence::RemoveStaleScratch()
{
    const QStringList removed = RemoveStaleBackupScratch(
        KELBApplication->TempFolder(), {Global->GetBackupPath(), KELBApplication->DataFolder() + QStringLiteral("BACKUP")});
    for (const QString& path : removed)
        WriteLog(QStringLiteral("Removed %1, left by a backup or restore of this station that did not finish.").arg(path));
    for (const QString& table : RemoveSetAsideTables(KELBApplication->DataFolder()))
        WriteLog(QStringLiteral("Removed table %1, set aside by a restore that did not finish.").arg(table));
    // A print in progress on another station holds its scratch file.
    for (const QString& path : RemoveStalePrintoutScratch(Clock::Now()))
        WriteLog(QStringLiteral("Removed %1, left by a print that did not finish.").arg(path));
}

void StartupSequence::ReportSettingsFileDamage()
{
    TKELBIniFile* settings = ConfigIniFile();
    const int foreign = settings->Ini().ForeignLineCount();
    if (foreign > 0)
        WriteLog(QStringLiteral("The settings file %1 holds %2 line(s) that are no settings; they are passed over "
                                "and the settings they should hold take their defaults.")
                     .arg(settings->FileName())
                     .arg(foreign));
}

void StartupSequence::Fail(const QString& text)
{
    m_failed = true;
    m_failureText = text;
    WriteLog(text);
    ShowMessageOk(text, mtError);
}

void StartupSequence::FailWith(const std::exception_ptr& error)
{
    // The error's own text names the file and what is wrong with it.
    QString message = ExceptionMessageOf(error);
    if (message.isEmpty())
        message = QStringLiteral("An unknown error ended the start-up");
    if (!message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    Fail(ExceptionKindText(ExceptionKindOf(error)) + message + QLatin1Char('\r') + kProgramEnds);
}

void StartupSequence::WriteLog(const QString& text)
{
    if (!KELBApplication)
        return;
    TAutoLog log;
    log.SetLogFilePath(KELBApplication->LogsFolder());
    log.SetLogFileName(QStringLiteral("Error.log"));
    log.SetEnabled(true);
    log.SetTimeStamp(true);
    log.WriteLine(text);
}
