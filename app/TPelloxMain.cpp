#include "TPelloxMain.h"

#include "TStatusBarPanels.h"
#include "Wirrel.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"
#include "strings/StringResources.h"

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

    // The host-communication library.
    WirrelInitTerminal2(Global->GetCompanyKelbCode(), Global->GetProductCode(), QStringLiteral("\\Software\\KELB\\PELLOX"),
                        KELBApplication->ProgramFolder() + QStringLiteral("WIRREL32/"), QString(), QString());
    WirrelEnableAutoAuthentication();

    m_statusPanels->SetPanelText(1, Global->GetStationType() == QLatin1String("B") ? QStringLiteral("BILLING")
                                                                                     : QStringLiteral("F&I"));
}

void TPelloxMain::FormDestroy()
{
    Global = nullptr;
    m_global.reset();
    FreeStringLibrary(ProductStringLibrary);
    FreeStringLibrary(CommonStringLibrary);
    FreeIniFiles();
    KELBApplication = nullptr;
    m_environment.reset();
}

void TPelloxMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_statusPanels)
        m_statusPanels->FitWidths();
}
