/*
 * Sends the prepared requests, judges the answers and tells the clerk about failures. The four
 * services with cached credentials share one routine, Send, which is driven by a small table of
 * slots and trigger texts: it aligns request and cache, calls the service, renews ticket or token
 * when the answer complains about them, and stores a result code in the request. The inventory and
 * NMVTIS requests carry the caller's credentials and go out once, without that retry. Send changes
 * the session's cache as it goes, so its outcome also affects later requests.
 */
#include "WebServiceRequests.h"

#include "IServiceHost.h"
#include "Sentrum.h"
#include "TCacheValues.h"
#include "TWebServiceParams.h"
#include "WebServiceSettings.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <functional>

namespace {

const QString kTicketName = QStringLiteral("POLK");

// How one of the four cached-credential services is called and judged.
struct Member {
    // The inner trigger, looked for in the inner slot, leads to a new ticket and a second call;
    // the outer one leads to a new token and another full pass.
    std::function<void(sentrum::Request&)> call;
    QString innerTrigger;
    int innerSlot;
    QString outerTrigger;
    int outerSlot;
    // The slot the failure text goes to and the message rule reads.
    int messageSlot;
    // Receives "0" for success, "1" for failure and "3" for an "INEFFECTIVE" answer, which is not
    // shown to the clerk.
    int resultSlot;
    // True: success is the succeeded flag; false: an empty message.
    bool successByFlag;
    // Shown after the message when the call failed (VIN only).
    QString failureTail;
};

bool Holds(const QString& text, const QString& words)
{
    return text.contains(words, Qt::CaseInsensitive);
}


QString FailureText(const std::exception& error)
{
    // The text must not be empty: a service judged by its message slot would otherwise count the
    // exception as a success.
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? QStringLiteral("The web-service request failed.") : text;
}

QString FreshToken(TCacheValues& cache, const TCachedParams& params)
{
    // Host exceptions pass through, so each caller has to guard the call.
    return cache.Expiry() > 0 ? ServiceHost().GetToken(params.CMF(), params.ProductCode(), params.User()) : QString();
}

void Send(TCachedParams& params, const Member& member)
{
    TCacheValues& cache = CacheValuesInstance();
    IServiceHost& host = ServiceHost();
    WebServiceSettings::Apply(params);
    // Allows one extra pass with a new token. With up to two calls in each pass, the service is
    // called at most four times.
    bool retried = false;
    QString result;
    for (;;) {
        // The cache leads from here on: when it disagrees with the request, the library decides,
        // and the request then takes the cached value. A changed CMF also empties the cached token
        // and ticket.
        if (cache.CMF().isEmpty() || cache.CMF() != params.CMF())
            cache.SetCMF(GuardedHostRead([&] { return host.GetCMF(); }));
        if (params.CMF() != cache.CMF())
            params.SetCMF(cache.CMF());
        // A token that already matches is kept. Without a CMF or a positive lifetime no token is
        // used, and a leftover one is dropped.
        if (!params.CMF().isEmpty() && cache.Expiry() > 0) {
            if (params.Token() != cache.Token())
                cache.SetToken(GuardedHostRead([&] { return FreshToken(cache, params); }));
        } else {
            cache.SetToken(QString());
        }
        if (params.Token() != cache.Token())
            params.SetToken(cache.Token());
        if (params.Ticket() != cache.Ticket())
            params.SetTicket(cache.Ticket());

        // Without these the service cannot know who asks: the call is not made and fails
        // (it must never pass for a success).
        if (params.CMF().isEmpty() || params.Jurisdiction().isEmpty() || params.ProductCode().isEmpty()
            || params.User().isEmpty()) {
            params.SetSlot(member.messageSlot, QLatin1String(params.CMF().isEmpty() ? kMissingCmfText
                                                                                    : kMissingCredentialsText));
            params.SetSucceeded(false);
            result = QStringLiteral("1");
            break;
        }

        // Starts again at 0 in each outer pass, so the pass with the new token may renew its
        // ticket once too.
        int attempt = 0;
        try {
            for (;;) {
                if (params.Ticket().isEmpty()) {
                    // A logon is tried only if the renewal after a rejected call brought no
                    // ticket; its failure is ignored because the ticket request below shows
                    // whether it helped.
                    if (attempt > 0 && !params.CMF().isEmpty() && !params.User().isEmpty()
                        && !params.Password().isEmpty() && !params.ProductCode().isEmpty()) {
                        try {
                            cache.PreAuthenticate(params.CMF(), params.User(), params.RegistryKey(),
                                                  params.ProductCode(), params.Password());
                        } catch (...) {
                        }
                    }
                    // Not guarded, unlike the renewal below: an exception here ends in the
                    // handlers further down and makes the request fail without a call.
                    params.SetTicket(host.GetTicket(kTicketName));
                }
                member.call(params);
                // A second complaint is not retried here; it is judged like any other answer and
                // may still match the outer trigger.
                if (Holds(params.Slot(member.innerSlot), member.innerTrigger) && attempt == 0) {
                    ++attempt;
                    params.SetTicket(GuardedHostRead([&] { return host.GetTicket(kTicketName); }));
                    continue;
                }
                if (Holds(params.Slot(member.innerSlot), QStringLiteral("INEFFECTIVE")) && !params.Succeeded())
                    result = QStringLiteral("3");
                else if (member.successByFlag)
                    result = params.Succeeded() ? QStringLiteral("0") : QStringLiteral("1");
                else
                    result = params.Slot(member.messageSlot).isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
                break;
            }
        } catch (const std::exception& error) {
            // No answer is a failure, for every service (never "0").
            result = QStringLiteral("1");
            params.SetSucceeded(false);
            params.SetSlot(member.messageSlot, FailureText(error));
        } catch (...) {
            result = QStringLiteral("1");
            params.SetSucceeded(false);
            params.SetSlot(member.messageSlot, QStringLiteral("The web-service request failed."));
        }
        // A ticket the cache does not hold yet is stored only after a success. After a failure the
        // cached one is emptied, so that the next pass or request fetches another.
        if (params.Ticket() != cache.Ticket())
            cache.SetTicket(result == QLatin1String("0") ? params.Ticket() : QString());

        if (result == QLatin1String("0") || !Holds(params.Slot(member.outerSlot), member.outerTrigger))
            break;
        // The new token was refused as well, so it is dropped from the cache instead of being
        // offered to the next request.
        if (retried) {
            cache.SetToken(QString());
            break;
        }
        // Request and cache get the same token, so the comparison at the top of the next pass does
        // not fetch yet another one.
        try {
            cache.SetToken(FreshToken(cache, params));
            params.SetToken(cache.Token());
            retried = true;
        } catch (...) {
            cache.SetToken(QString());
            break;
        }
    }

    // The loop may have emptied the cached token on its way out; the request must not keep the
    // refused one.
    if (params.CMF() != cache.CMF())
        params.SetCMF(cache.CMF());
    if (params.Token() != cache.Token())
        params.SetToken(cache.Token());
    params.SetSlot(member.resultSlot, result);

    // On success or "3" the message is emptied, so callers find text there only after a failure
    // that was shown.
    const bool succeeded = member.successByFlag ? params.Succeeded() : params.Slot(member.messageSlot).isEmpty();
    if (succeeded || result == QLatin1String("3"))
        params.SetSlot(member.messageSlot, QString());
    else
        ShowMessageOk(params.Slot(member.messageSlot) + member.failureTail, mtError);
}

QStringList LinesOf(const QString& fileName)
{
    QStringList lines;
    QFile file(QDir::current().filePath(fileName));
    // A file that cannot be opened gives an empty list, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines.append(in.readLine());
    return lines;
}

// The inventory answers the clerk is told about, in the order they are looked for.
const char* const kInventoryTexts[] = {
    "CMF is not valid.",
    "Type is not valid.",
    "BasePolicy",
    "Successfully Inserted.",
    "Failed to Insert.",
    "Serial End is not valid.",
    "Serial Begin is not valid.",
    "Failed to create Plate Series.",
    "Exception Raised while inserting.",
    "Plate Series already exists with given criteria.",
    "Please change Series, not allowed to generate more than 999 plates.",
    "KELB Inventory - DB",
    "Inventory already exists",
    "Invalid Plate Type.",
    "Valid CMF.",
};
// An index into the list above (0-based, "Successfully Inserted."); inserting an entry before it
// means changing this number too.
constexpr int kSilentEntry = 3;

} // namespace

void SendAuthentication(TAuthenticateParams& params)
{
    WebServiceSettings::Apply(params);
    sentrum::Authentication(params);
    if (params.Succeeded()) {
        ShowMessageOk(QStringLiteral("Your Inventory Order has now been received into the KELB System successfully.")
                          + QLatin1Char('\r') + QStringLiteral("You may now start issuing your inventory."),
                      mtInformation);
        return;
    }
    // The fax line names the number the installation set; a number made up here would send
    // the clerk's list nowhere.
    const QString fax = WebServiceSettings::SupportFaxNumber();
    QString tail = QStringLiteral("Adding Inventory to the KELB System has been Unsuccessful. ");
    if (!fax.isEmpty())
        tail += QLatin1Char('\r') + QStringLiteral("Please fax your inventory list to ") + fax
              + QStringLiteral(" for immediate assistance.");
    const QString message = params.Message();
    // The first entry found in the message wins, whatever its case. An answer containing "Invalid
    // Plate Type." shows that text followed by the general advice; one that matches nothing gets
    // the advice alone.
    for (int i = 0; i < static_cast<int>(std::size(kInventoryTexts)); ++i) {
        const QString text = QLatin1String(kInventoryTexts[i]);
        if (!Holds(message, text))
            continue;
        if (i != kSilentEntry)
            ShowMessageOk(text + QLatin1Char('\r') + tail, mtInformation);
        return;
    }
    ShowMessageOk(tail, mtInformation);
}

void SendNmvtis(TNMVTISParams& params)
{
    // Exceptions go to the caller, and no message box is shown; the outcome has to be read from
    // the request's slots.
    WebServiceSettings::Apply(params);
    sentrum::NMVTIS(params);
}

void SendNmvtisQuiet(TNMVTISParams& params)
{
    // Callers get no sign of an exception, so they must judge by the status and error slots.
    try {
        SendNmvtis(params);
    } catch (...) {
    }
}

void SendVinRequest(TVinParams& params)
{
    // An expired ticket is looked for in slot 35, an authentication error in slot 43, which also
    // holds the message shown.
    Send(params, {sentrum::Vintelligence, QStringLiteral("EXPIRED"), 35, QStringLiteral("AUTHENTICATION ERROR"), 43,
                  43, 14, true, QLatin1Char('\r') + QStringLiteral("Web Service VIN Request was unsuccessful")});
}

void SendJexPosting(TJEXParams& params)
{
    // Both triggers are the same text in the same slot: an expired ticket is first renewed, and if
    // the answer repeats, the token is renewed as well.
    Send(params, {sentrum::JEXPostZnZ, QStringLiteral("TICKET IS EXPIRED"), 22, QStringLiteral("TICKET IS EXPIRED"),
                  22, 22, 18, true, QString()});
}

void SendDvxDealImport(TDVXParams& params)
{
    Send(params, {sentrum::DVXDealImport, QStringLiteral("FAILED TO AUTHENTICATE"), 29,
                  QStringLiteral("FAILED TO AUTHENTICATE"), 29, 29, 18, true, QString()});
    // The constructor deleted both files, so one found here was written since then. Without a file
    // the list keeps its contents.
    if (QFile::exists(QDir::current().filePath(QStringLiteral("RESULTLIST.TXT"))))
        params.ResultList() = LinesOf(QStringLiteral("RESULTLIST.TXT"));
    if (QFile::exists(QDir::current().filePath(QStringLiteral("DVXMESSAGE.TXT"))))
        params.MessageList() = LinesOf(QStringLiteral("DVXMESSAGE.TXT"));
}

void SendDocImaging(TDOCIMAGINGParams& params)
{
    // Judged by the message slot: any text left in slot 19 counts as a failure, whatever the
    // succeeded flag says.
    Send(params, {sentrum::DocImageService, QStringLiteral("FAILED TO AUTHENTICATE"), 19,
                  QStringLiteral("FAILED TO AUTHENTICATE"), 19, 19, 33, false, QString()});
}

void TDOCIMAGINGParams::Run(sentrum::DocOperation operation)
{
    SetOperation(static_cast<quint8>(operation));
    {
        // The inner scope takes the hourglass down before the pending events are handled, also
        // when sending throws.
        TWaitCursor hourglass;
        SendDocImaging(*this);
    }
    // Event handlers can run here before the operation returns to its caller, so they must not
    // free this request.
    QCoreApplication::processEvents();
}

void TDOCIMAGINGParams::UploadDocuments()
{
    Run(sentrum::DocOperation::Upload);
}

void TDOCIMAGINGParams::FetchDocuments()
{
    Run(sentrum::DocOperation::Fetch);
}

void TDOCIMAGINGParams::ClearBundle()
{
    Run(sentrum::DocOperation::Clear);
}
