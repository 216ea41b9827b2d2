/*
 * Passes the address from the settings to the shell's open command and falls back to a message
 * box.
 */
#include "WebHelp.h"

#include "env/FileUtils.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

void ShowWebHelp(int helpContext)
{
    Q_UNUSED(helpContext);
    if (Global)
        OpenWebHelp(Global->GetWebhelpURL());
}

QString WebHelpNotOpenedText(const QString& address)
{
    if (address.trimmed().isEmpty())
        return QStringLiteral("The help cannot be shown: no help address is set up.");
    return QStringLiteral("The help cannot be opened in a web browser. Its address is:\r") + address.trimmed();
}

bool OpenWebHelp(const QString& address)
{
    // A blank address does not reach the shell; it falls through to the message that no address is
    // set up.
    if (!address.trimmed().isEmpty() && ShellExecuteDocument(QStringLiteral("open"), address.trimmed()) == ShellOk)
        return true;
    ShowMessageOk(WebHelpNotOpenedText(address), mtInformation);
    return false;
}
