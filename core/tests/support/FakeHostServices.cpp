/*
 * Plays the overnight run in one direct call, taking the process date from the test's Clock.
 */
#include "FakeHostServices.h"

#include "services/IOvernightHost.h"
#include "env/TKELBApplication.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QFile>

void FakeHostServices::RunOvernightProcess(IOvernightHost& host)
{
    const QString procDate = Clock::Today().toString(QStringLiteral("yyyyMMdd"));
    // Settings and application object may be absent in a test; their steps are then skipped.
    if (Global)
        Global->SetOverNightProcDate(procDate);
    host.ScheduleOvernight(procDate);
    if (KELBApplication)
        QFile::remove(KELBApplication->TempFolder() + QStringLiteral("PELLOXMaint.ccf"));
    host.OpenCompanyTable();
    host.SetMainWindowEnabled(true);
    host.RefreshCompanies();
}
