#include "TPelloxMain.h"

#include "RegistrationResponder.h"
#include "TStatusBarPanels.h"
#include "Wirrel.h"
#include "crypto/CipherErrors.h"
#include "crypto/StationDataCheck.h"
#include "crypto/TInitEnc.h"
#include "data/TableBuilder.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"
#include "strings/StringResources.h"
#include "ui/MessageBoxes.h"

#include <QMdiArea>
#include <QStatusBar>

TPelloxMain::TPelloxMain(const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), m_mdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("PelloxMain"));
    setWindowTitle(QStringLiteral("KELB Vozorezodizid ZARN"));
    setMinimumSize(600, 440);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdiArea);
    m_statusPanels = std::make_unique<TStatusBarPanels>(statusBar());
    resize(1024, 720);
    FormCreate(programFolder);
}

TPelloxMain::~TPelloxMain()
{
    FormDestroy();
}

void TPelloxMain::FormCreate(const QString& programFolder)
{
    // Environment: folders and the station machine code.
    m_environment = std::make_unique<TKELBApplication>(programFolder);
    KELBApplication = m_environment.get();

    // The string-resource libraries; start-up goes on without one that failed.
    CommonStringLibrary = LoadStringLibrary(KELBApplication->ProgramFolder(), QStringLiteral("KELBCOMST.DLL"));
    ProductStringLibrary = LoadStringLibrary(KELBApplication->ProgramFolder(), QStringLiteral("PELLOXSTR.DLL"));

    // The settings and session object.
    m_global = std::make_unique<TGlobal>();
    m_global->SetStatusBar(m_statusPanels.get());
    m_global->SetProductTextSource([](int id, int maxLength) {
        QString text;
        if (ProductStringLibrary.IsLoaded())
            GetResourceString(ProductStringLibrary, id, text, maxLength);
        return text;
    });
    Global = m_global.get();
    // The day the overnight run is due; a fresh settings file gets today.
    Global->GetOverNightProcDate();

    // The field cipher with the installation key (the first start creates the key file).
    // Without a usable key no enciphered table may be opened: start-up ends here.
    try {
        CreateInitEnc(Global->GetCipherKeyFile());
    } catch (const ECipherKeyError& error) {
        ShowMessageOk(QString::fromStdString(error.what()), mtError);
        m_startupFailed = true;
        return;
    }

    // The data modules.
    m_kelbTbls = std::make_unique<TdmKELBTbls>();
    dmKELBTbls = m_kelbTbls.get();

    if (!CheckEncryption()) {
        m_startupFailed = true;
        return;
    }

    // The host-communication library.
    WirrelInitTerminal2(Global->GetCompanyKelbCode(), Global->GetProductCode(), QStringLiteral("\\Software\\KELB\\PELLOX"),
                        KELBApplication->ProgramFolder() + QStringLiteral("WIRREL32/"), QString(), QString());
    WirrelEnableAutoAuthentication();
    // The host inside the program answers registrations too; a host program reached over
    // TCP brings its own.
    if (!wirrel::UsesTcpHost())
        wirrel::InstallRegistrationResponders(wirrel::Simulator());

    // Missing shared tables are created and old layouts upgraded. A failure has been
    // reported ("Error creating tables") and start-up goes on.
    TableBuilderSteps steps = DefaultTableBuilderSteps();
    // The company table (and so its contact columns) belongs to the company data module,
    // which does not exist yet; until it does, both steps are skipped and logged.
    steps.CompanyContactColumns = nullptr;
    const QString dataFolder = dmKELBTbls->KELBData();
    steps.CommHeaderTable = [dataFolder] { TdmKELBTbls::EnsureCommHeaderTable(dataFolder); };
    steps.CommTable = [dataFolder] { TdmKELBTbls::EnsureCommTable(dataFolder); };
    steps.CommRegtTable = [dataFolder] { TdmKELBTbls::EnsureCommRegtTable(dataFolder); };
    EnsureTables(steps);

    m_statusPanels->SetPanelText(1, Global->GetStationType() == QLatin1String("B") ? QStringLiteral("BILLING")
                                                                                     : QStringLiteral("F&I"));
}

bool TPelloxMain::CheckEncryption()
{
    TStationDataResult result;
    try {
        result = StationDataCheck(InitEnc->Cipher(), Global->GetStationData());
    } catch (const ECipherError&) {
        // Text that the cipher cannot take apart does not decipher to the marker word.
        result = {false, QString()};
    }
    if (!result.Passed) {
        ShowMessageOk(QStringLiteral("StationData"), mtConfirmation);
        return false;
    }
    if (!result.ValueToStore.isEmpty())
        Global->SetStationData(result.ValueToStore);
    return true;
}

void TPelloxMain::FormDestroy()
{
    dmKELBTbls = nullptr;
    m_kelbTbls.reset();
    FreeInitEnc();
    Global = nullptr;
    m_global.reset();
    FreeStringLibrary(ProductStringLibrary);
    FreeStringLibrary(CommonStringLibrary);
    FreeIniFiles();
    KELBApplication = nullptr;
    m_environment.reset();
}
