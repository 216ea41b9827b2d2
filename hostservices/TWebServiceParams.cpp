/*
 * Fills the numbered slots of the web-service requests so that they can be sent. Region and proxy
 * settings come from the service host; credentials come either from the constructor arguments or
 * from the session's credential cache. For the cached kind, the constructor copies the cache into
 * the slots, compares them with the host library, tries a logon where something changed or is
 * missing, and writes the outcome back. Later checks read the slots that earlier steps have just
 * filled, so the order matters. The cache is shared, so building one request can change what the
 * next one starts with.
 */
#include "TWebServiceParams.h"

#include "IServiceHost.h"
#include "SentrumProtocol.h"
#include "TCacheValues.h"
#include "session/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QCursor>
#include <QGuiApplication>

namespace {

// The numbers follow the field order of CredentialSlots, so reordering that struct would silently
// move credentials to other slots. Here the CMF is in slot 13 and the token in 17; in the VIN
// layout below they are in 10 and 13.
constexpr CredentialSlots kServiceCredentials{13, 9, 11, 12, 14, 15, 16, 17};
constexpr CredentialSlots kVinCredentials{10, 41, 9, 42, 11, 40, 12, 13};


bool HasGui()
{
    // The cast also gives null when there is no application object, so a console program skips the
    // cursor calls.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void RemoveCurrentFile(const QString& name)
{
    QFile::remove(QDir::current().filePath(name));
}

} // namespace

// --- the base -----------------------------------------------------------------------------

TWaitCursor::TWaitCursor()
{
    if (HasGui()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

TWaitCursor::~TWaitCursor()
{
    Restore();
}

void TWaitCursor::Restore()
{
    // Qt keeps override cursors on a stack, so each restore must match one set. Without the flag,
    // the destructor would pop somebody else's cursor after an early Restore.
    if (m_shown) {
        QGuiApplication::restoreOverrideCursor();
        m_shown = false;
    }
}

TWebServiceParams::TWebServiceParams(sentrum::Service service)
    : sentrum::Request(service, sentrum::ServiceSlotCount(service))
{
}

TWebServiceParams::~TWebServiceParams() = default;

void TWebServiceParams::FillCommonSlots(const QString& slot2)
{
    IServiceHost& host = ServiceHost();
    SetSlot(1, GuardedHostRead([&] { return host.GetRegion(); }) == QLatin1String("PROD") ? QStringLiteral("0")
                                                                                  : QStringLiteral("1"));
    // Null and empty differ here: a null string keeps whatever slot 2 holds, an empty one would be
    // written.
    if (!slot2.isNull())
        SetSlot(2, slot2);
    // A read that throws counts as no proxy. The address, port and user slots below are filled
    // whatever this flag says.
    bool useProxy = false;
    try {
        useProxy = host.GetUseProxyServer();
    } catch (...) {
        useProxy = false;
    }
    SetSlot(3, useProxy ? QStringLiteral("1") : QStringLiteral("0"));
    SetSlot(4, GuardedHostRead([&] { return host.GetProxyServer(); }));
    SetSlot(5, GuardedHostRead([&] { return QString::number(host.GetProxyPort()); }));
    SetSlot(7, GuardedHostRead([&] { return host.GetProxyUser(); }));
    SetSlot(8, GuardedHostRead([&] { return host.GetProxyPassword(); }));
}

// --- the requests that take their credentials from the caller ---------------------------

TAuthenticateParams::TAuthenticateParams(const QString& cmf, const QString& productCode, const QString& state,
                                         const QString& userId, const QString& password, const QString& pcId)
    : TWebServiceParams(sentrum::Service::Authentication)
{
    SetSlot(9, userId);
    SetSlot(10, password);
    SetSlot(11, cmf);
    SetSlot(15, pcId);
    SetSlot(16, state);
    SetSlot(17, productCode);
    FillCommonSlots(QStringLiteral("0"));
}

void TAuthenticateParams::SetInventoryType(const QString& type)
{
    QString code = type;
    // March gives "PAN3" and October "PAN0" (10 % 10); January and November both give "PAN1".
    if (type == QLatin1String("PAN"))
        code += QString::number(Clock::Today().month() % 10);
    SetSlot(12, code);
}

void TAuthenticateParams::SetSerialRange(const QString& first, const QString& last)
{
    SetSlot(13, first);
    SetSlot(14, last);
}

TNMVTISParams::TNMVTISParams(const QString& cmf, const QString& productCode, const QString& state,
                             const QString& userId, const QString& machineCode)
    : TWebServiceParams(sentrum::Service::NMVTIS)
{
    RemoveCurrentFile(QStringLiteral("NMVTIS.PDF"));
    IServiceHost& host = ServiceHost();
    SetSlot(9, state);
    SetSlot(10, cmf);
    SetSlot(12, userId);
    SetSlot(13, machineCode);
    // The token is asked for with the caller's own values; this constructor does not itself touch
    // the credential cache.
    SetSlot(14, GuardedHostRead([&] { return host.GetToken(cmf, productCode, userId); }));
    SetSlot(15, GuardedHostRead([&] { return host.GetTicket(QStringLiteral("NMVTIS")); }));
    SetSlot(16, productCode);
    FillCommonSlots(QStringLiteral("0"));
}

// --- the requests that take their credentials from the cache ----------------------------

TCachedParams::TCachedParams(sentrum::Service service, const CredentialSlots& layout)
    : TWebServiceParams(service), m_slots(layout)
{
}

void TCachedParams::FillCredentials(bool refetchTicket)
{
    TCacheValues& cache = CacheValuesInstance();
    IServiceHost& host = ServiceHost();
    const CredentialSlots& s = m_slots;

    // The accessors such as CMF() read these slots directly, so each check below sees what the
    // steps before it wrote.
    SetSlot(s.cmf, cache.CMF());
    SetSlot(s.jurisdiction, cache.Jurisdiction());
    SetSlot(s.user, cache.User());
    SetSlot(s.productCode, cache.ProductCode());
    SetSlot(s.ticket, cache.Ticket());
    SetSlot(s.token, cache.Token());
    SetSlot(s.password, cache.Password());
    SetSlot(s.registryKey, cache.RegistryKey());

    const QString libraryCmf = GuardedHostRead([&] { return host.GetCMF(); });
    const QString libraryJurisdiction = GuardedHostRead([&] { return host.GetJurisdiction(); });
    const QString libraryPassword = GuardedHostRead([&] { return host.GetLastPassword(); });

    // The library's password wins when it has one, while an empty one leaves the cached password
    // alone. With "A" cached and "B" in the library, slot and cache both become "B".
    if ((Password().isEmpty() || Password() != libraryPassword) && !libraryPassword.isEmpty()) {
        SetSlot(s.password, libraryPassword);
        cache.SetPassword(Password());
    }
    // Taken before the CMF slot is overwritten: afterwards both sides would match and a changed
    // customer number would not lead to a new logon.
    const bool changed = CMF() != libraryCmf || Password() != libraryPassword;

    // Unlike the password, an empty library value is taken over too; the CMF is then asked for
    // once more further down.
    if (CMF().isEmpty() || CMF() != libraryCmf) {
        SetSlot(s.cmf, libraryCmf);
        cache.SetCMF(libraryCmf);
    }
    if (Jurisdiction().isEmpty() || Jurisdiction() != libraryJurisdiction) {
        SetSlot(s.jurisdiction, libraryJurisdiction);
        cache.SetJurisdiction(libraryJurisdiction);
    }

    if (Token().isEmpty()) {
        QString token;
        if (cache.Expiry() > 0 && !CMF().isEmpty() && !ProductCode().isEmpty() && !User().isEmpty())
            token = GuardedHostRead([&] { return host.GetToken(CMF(), ProductCode(), User()); });
        SetToken(token);
        cache.SetToken(token);
    }
    if (Ticket().isEmpty()) {
        SetTicket(GuardedHostRead([&] { return host.GetTicket(QStringLiteral("POLK")); }));
        cache.SetTicket(Ticket());
    }
    if (CMF().isEmpty())
        SetSlot(s.cmf, cache.RefreshCMF(true));
    if (Password().isEmpty())
        SetSlot(s.password, cache.RefreshPassword(true));

    // With a lifetime of 0 an empty token is no reason to log on. The flag is fixed before the
    // logon, so a token found missing here is fetched again after it.
    const bool tokenMissing = Token().isEmpty() && cache.Expiry() > 0;
    if (changed || CMF().isEmpty() || Jurisdiction().isEmpty() || Password().isEmpty() || Ticket().isEmpty()
        || tokenMissing) {
        // Neither a refusal nor an exception stops the constructor; the reads below fill what they
        // can.
        try {
            cache.PreAuthenticate(CMF(), User(), RegistryKey(), ProductCode(), Password());
        } catch (...) {
        }
    }
    if (Jurisdiction().isEmpty())
        SetSlot(s.jurisdiction, cache.RefreshJurisdiction(true));
    if (tokenMissing)
        SetToken(cache.RefreshToken(true));
    // Without refetchTicket the slot stays empty, and Send asks for a ticket when it finds none.
    if (Ticket().isEmpty() || CMF().isEmpty())
        SetTicket(refetchTicket ? cache.RefreshServiceTicket(true) : QString());

    // Comes last because changing a credential empties the cached token and ticket; this hands
    // back the ones that ended up in the slots.
    cache.UpdateCachedCredentials(ProductCode(), User(), Jurisdiction(), CMF(), Ticket(), cache.Expiry(), Token(),
                                  Password(), RegistryKey());
}

TVinParams::TVinParams() : TCachedParams(sentrum::Service::Vintelligence, kVinCredentials)
{
    FillCredentials(true);
    FillCommonSlots(QString());
}

TJEXParams::TJEXParams() : TCachedParams(sentrum::Service::JEXPostZnZ, kServiceCredentials)
{
    FillCredentials(false);
    FillCommonSlots(QStringLiteral("0"));
}

TDVXParams::TDVXParams() : TCachedParams(sentrum::Service::DVXDealImport, kServiceCredentials)
{
    // SendDvxDealImport reads these files whenever they exist, so an older reply left here would
    // pass for the answer to this request.
    RemoveCurrentFile(QStringLiteral("RESULTLIST.TXT"));
    RemoveCurrentFile(QStringLiteral("DVXMESSAGE.TXT"));
    FillCredentials(false);
    FillCommonSlots(QStringLiteral("0"));
    // Slot 10 is not used by the credential layout, which takes 9 and 11 to 17.
    SetSlot(10, QStringLiteral("22"));
    SetSlot(27, QStringLiteral("KELB"));
    SetSlot(28, QStringLiteral("True"));
}

void TDVXParams::SetCompany(const QString& dmsCode, const QString& enterpriseId, const QString& storeId)
{
    SetSlot(20, dmsCode);
    SetSlot(21, enterpriseId);
    SetSlot(22, storeId);
}

void TDVXParams::SetNumbers(const QString& numbers, const QString& kind)
{
    SetSlot(24, numbers);
    SetSlot(25, kind);
}

TDOCIMAGINGParams::TDOCIMAGINGParams() : TCachedParams(sentrum::Service::DocImageService, kServiceCredentials)
{
    FillCredentials(false);
    FillCommonSlots(QString());
    // Run shows an hourglass of its own for each operation, so this one must not stay up while the
    // object waits between them.
    RestoreCursor();
}
