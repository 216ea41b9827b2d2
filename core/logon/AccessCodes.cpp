#include "AccessCodes.h"

#include "WipeSecret.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QMessageAuthenticationCode>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

constexpr int kSecretBytes = 32;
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

QString NewSecretText()
{
    QByteArray random(kSecretBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), kSecretBytes) != 1) {
        WipeSecret(random);
        throw std::runtime_error("no random installation secret could be made");
    }
    QByteArray hex = random.toHex();
    WipeSecret(random);
    QString text = QString::fromLatin1(hex);
    WipeSecret(hex);
    return text;
}

void CheckAgainst(AccessCodeKind kind, const QString& text, bool& accepted)
{
    accepted = false;
    const int entered = AccessCodeValue(text);
    if (entered == -1)
        return;
    QByteArray secret = accesscodes::InstallationSecret();
    const int code = accesscodes::CodeOfDay(kind, Clock::Today(), secret);
    WipeSecret(secret);
    accepted = entered == code;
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

QByteArray InstallationSecret()
{
    if (!Global)
        throw std::logic_error("access codes checked before the settings object exists");
    QString stored = Global->GetAccessCodeSeed();
    if (stored.isEmpty()) {
        QString fresh = NewSecretText();
        Global->SetAccessCodeSeed(fresh);
        WipeSecret(fresh);
        // Another station may have stored its own in between; the file decides.
        stored = Global->GetAccessCodeSeed();
    }
    QByteArray secret = stored.toUtf8();
    WipeSecret(stored);
    return secret;
}

} // namespace accesscodes
