/*
 * Gets a ticket from the host library and opens the web page that takes it. The two steps share no
 * state: the caller gets the ticket from FetchHostTicket and passes it to OpenEFormsPage with the
 * control number. The page's address comes from the settings file, under a key chosen by the host
 * library's region.
 */
#include "EFormLink.h"

#include "Wirrel.h"
#include "env/FileUtils.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/IniFile.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

#include <QDir>
#include <QUrl>

namespace {

const QString kSettingsFileName = QStringLiteral("Pellox.ini");

// The file of that name in the folder, matched without regard to case; empty when none.
QString FindFileIgnoringCase(const QString& folder, const QString& fileName)
{
    // A listing compared name by name finds "PELLOX.INI" even on a file system that distinguishes
    // case. Hidden files are listed too, which QDir::Files alone would leave out.
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return QString();
}

QString Encoded(const QString& value)
{
    // The encoded form is pure ASCII, so the Latin-1 conversion loses nothing: "A&B 1" becomes
    // "A%26B%201".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QString FetchHostTicket(const QString& kelbCode, const QString& service)
{
    Q_UNUSED(kelbCode);
    HostExchangeGuard exchange;
    // The library hands back the user ID it opened with; this copy is dropped.
    QString userId = Global ? Global->GetUserId() : QString();
    const QString productCode = Global ? Global->GetProductCode() : QString();
    QString ticket;
    if (WirrelKelbHostOpen(0, userId, productCode) == wirrel::kOpened)
        ticket = WirrelGetTicket(service);
    // Runs after a failed open as well; the ticket is then still empty.
    WirrelKelbHostClose();
    return ticket;
}

void OpenEFormsPage(const QString& ticket, const QString& controlNumber)
{
    if (!KELBApplication)
        return;
    const QString settingsFile = FindFileIgnoringCase(KELBApplication->ProgramFolder(), kSettingsFileName);
    if (settingsFile.isEmpty())
        return;
    QString region;
    WirrelGetRegion(region);
    const QString key = region == QLatin1String("TEST") ? QStringLiteral("eFormsTest") : QStringLiteral("eFormsProd");
    const QString address = IniFile(settingsFile).ReadString(QStringLiteral("URL"), key, QString());
    if (address.isEmpty()) {
        ShowMessageOk(QStringLiteral("eForms configuration URL not specified."), mtError, 0);
        return;
    }
    const QString scheme = QUrl(address).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return;
    // The configured address must carry no query of its own, since "?ticket=" is appended as it
    // stands.
    QString page = address + QStringLiteral("?ticket=") + Encoded(ticket) + QStringLiteral("&control=")
                 + Encoded(controlNumber);
    ShellExecuteDocument(QStringLiteral("OPEN"), page, 1);
    // The page's address holds the ticket: wipe it.
    page.fill(QChar(0));
}
