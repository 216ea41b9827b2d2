#include "AccessCodes.h"

#include "WipeSecret.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QMessageAuthenticationCode>
#include <stdexcept>

namespace {

// The maker's secret as the program ships it: the same for every installation, so that
// the support desk's kelbaccesscode gives the codes every station asks for.
constexpr char kShippedSecret[] = "b0340d96125f8375413966bef338eabc02d930a7724b5014f33e4f20574ed9ce";
constexpr quint32 kCodeRange = 10000; // at most four decimal digits

// Each code has its own label, so the two are separate functions of the day.
QByteArray DayMessage(AccessCodeKind kind, const QDate& date)
{
    const QByteArray label = kind == AccessCodeKind::First ? QByteArrayLiteral("ZARN-DAILY:")
                                                           : QByteArrayLiteral("ZARN-ROOT:");
    // Month and day only: the same code comes back on that day of every year.
    return label + QByteArray::number(date.month()).rightJustified(2, '0')
         + QByteArray::number(date.day()).rightJustified(2, '0');
}

void CheckAgainst(AccessCodeKind kind, const QString& text, bool& accepted)
{
    accepted = false;
    const int entered = AccessCodeValue(text);
    if (entered == -1)
        return;
    accepted = entered == accesscodes::CodeOfDay(kind, Clock::Today());
}

} // namespace

int AccessCodeValue(const QString& text)
{
    if (text.isEmpty())
        return -1;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : -1;
}

void CheckAccessCode(const QString& text, bool& accepted)
{
    CheckAgainst(AccessCodeKind::First, text, accepted);
}

void CheckRootAccessCode(const QString& text, bool& accepted)
{
    CheckAgainst(AccessCodeKind::Root, text, accepted);
}

namespace accesscodes {

int CodeOfDay(AccessCodeKind kind, const QDate& date, const QByteArray& secret)
{
    QByteArray mac = QMessageAuthenticationCode::hash(DayMessage(kind, date), secret,
                                                      QCryptographicHash::Sha256);
    const quint32 word = (quint32(quint8(mac[0])) << 24) | (quint32(quint8(mac[1])) << 16)
                       | (quint32(quint8(mac[2])) << 8) | quint32(quint8(mac[3]));
    WipeSecret(mac);
    return static_cast<int>(word % kCodeRange);
}

QString SecretSettingName()
{
    return TGlobal::AccessCodeSecretSetting();
}

QByteArray SecretOf(const QString& settingValue)
{
    if (settingValue.isEmpty())
        return QByteArray(kShippedSecret);
    return settingValue.toUtf8();
}

QByteArray MakerSecret()
{
    if (!Global)
        throw std::logic_error("access codes checked before the settings object exists");
    QString stored = Global->GetAccessCodeSecret();
    QByteArray secret = SecretOf(stored);
    WipeSecret(stored);
    return secret;
}

int CodeOfDay(AccessCodeKind kind, const QDate& date)
{
    QByteArray secret = MakerSecret();
    const int code = CodeOfDay(kind, date, secret);
    WipeSecret(secret);
    return code;
}

} // namespace accesscodes
