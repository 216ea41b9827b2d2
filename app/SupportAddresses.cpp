/*
 * Builds the help, remote support and chat addresses as plain strings from what the caller passes
 * in; nothing here opens them or keeps state. LiveChatUrl only trims the customer name and adds it
 * unencoded, so it relies on FormatChatName having reduced it to letters and "+".
 */
#include "SupportAddresses.h"

#include <QUrl>

namespace {

const QString kHelpSite = QStringLiteral("https://help.kelb.com/");
const QString kChatService = QStringLiteral("https://chat.kelb.com");
const QString kChatCrm = QStringLiteral("ZARN");
const QString kChatState = QStringLiteral("MA");

// Accented letters fail this test and split a word like a blank does: "Jörg" becomes "J+Rg".
bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// "%.2d" of a text; a text that is no number counts as 0.
QString TwoDigits(const QString& text)
{
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok)
        value = 0;
    // The width is a minimum: "7" gives "07", but "123" keeps all three digits.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString FormatChatName(const QString& userName)
{
    const QString name = userName.trimmed();
    QString result;
    bool inWord = false;
    bool separatorPending = false;
    for (const QChar c : name) {
        if (IsAsciiLetter(c)) {
            // The "+" is held back until another letter follows, so a trailing run of other
            // characters never writes one.
            if (separatorPending)
                result += QLatin1Char('+');
            separatorPending = false;
            result += inWord ? c.toLower() : c.toUpper();
            inWord = true;
        } else {
            // Only a run that follows a letter asks for a "+", so leading characters leave none.
            if (inWord)
                separatorPending = true;
            inWord = false;
        }
    }
    // A run after the last letters would be the final "+", which is dropped.
    return result;
}

QString ReleaseNotesUrl(const QString& versionText)
{
    const QStringList words = versionText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString number = words.size() > 1 ? words.at(1) : QString();
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    QString major = point < 0 ? number : number.left(point);
    QString minor = point < 0 ? QString() : number.mid(point + 1);
    const qsizetype nul = minor.indexOf(QChar(0));
    if (nul >= 0)
        minor.truncate(nul);
    // Drops the one character after the minor number: "Version 7.25a" splits into "7" and "25a"
    // and yields "0725". Without a point minor is empty, the chop does nothing and "00" results.
    minor.chop(1);
    return kHelpSite + QStringLiteral("HELP/BRANNIC") + TwoDigits(major) + TwoDigits(minor) + QStringLiteral("_CL.PDF");
}

QString RemoteSupportUrl(const QString& format, const QString& region, const QString& token)
{
    const QString host = region == QLatin1String("TEST") ? QStringLiteral("supporttest") : QStringLiteral("support");
    // Both places are filled in one pass, so a "%1" inside the token is not replaced.
    return format.arg(host, QStringLiteral("Token=") + token);
}

QString LiveChatUrl(const QString& chatUserParam, const QString& chatCustomerCode)
{
    // The company code may be a typed CMF: it is encoded so that it stays one value.
    return kChatService + QStringLiteral("/ChatNoSC/servlet/AppMain?")
         + QStringLiteral("__lFILE=LaunchNoSC.jsp&OriginalQueue=NA+DIV-KELB+SPT-") + kChatState.trimmed()
         + QStringLiteral("+1+EN+CH&custName=") + chatUserParam.trimmed()
         + QStringLiteral("&ChatNotAvailableURI=InternalChatNotAvailable.html&CRM=") + kChatCrm
         + QStringLiteral("&customerCMF=") + QString::fromLatin1(QUrl::toPercentEncoding(chatCustomerCode.trimmed()));
}
