/*
 * Opens the same configured help address for every context; does nothing without Global.
 */
#include "WebHelp.h"

#include "env/FileUtils.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

void ShowWebHelp(int helpContext)
{
    Q_UNUSED(helpContext);
    if (Global)
        ShellExecuteDocument(QStringLiteral("open"), Global->GetWebhelpURL());
}
