// kelbaccesscode: the support desk's program. Prints the two access codes of the day (or
// of the date given) that the program asks for before its service operations. The
// secret is that of the data root the program would use (KELB_COMMON_APPDATA), else the
// one the program ships; it is never printed.

#include "WipeSecret.h"
#include "env/TKELBApplication.h"
#include "logon/AccessCodeReport.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QDate day = AccessCodeDayOf(QCoreApplication::arguments().mid(1));
    if (!day.isValid()) {
        err << AccessCodeUsage() << '\n';
        return 2;
    }
    // The data root as the program finds it, without making any of its folders.
    const QString common = TKELBApplication::CommonAppDataFolder();
    const QString dataRoot = common.isEmpty() ? QCoreApplication::applicationDirPath()
                                              : IncludeTrailingSlash(common) + QStringLiteral("PELLOX");
    QByteArray secret = AccessCodeSecretOfDataRoot(dataRoot);
    out << AccessCodeReport(day, secret);
    WipeSecret(secret);
    return 0;
}
