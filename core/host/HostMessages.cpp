/*
 * Turns the outcome of a host exchange into one message box, or none when there is nothing to
 * tell. Statuses and link codes are looked up in small tables, with a general text for those not
 * listed, while a text reply is cut out of the exchange buffer and decoded.
 */
#include "host/HostMessages.h"

#include "host/TParse.h"
#include "ui/MessageBoxes.h"

#include "Windows1252.h"

#include <algorithm>

namespace {

struct StatusText {
    char first;
    const char* text;
};

// By the status's first character; "0", "1" and "2R" never get here.
constexpr StatusText StatusTexts[] = {
    {'2', "The RMV is not available at this time."},
    {'3', "VINA reject."},
    {'9', "Data overflow."},
    {'A', "The RMV is closed and not available at this time."},
};

// The link's answer to a password change it carried out.
constexpr int kPasswordUpdated = 7;

struct LinkErrorText {
    int code;
    const char* text;
};

constexpr LinkErrorText LinkErrorTexts[] = {
    {3, "User aborted communications."},
    {4, "Communications failure."},
    {5, "Transmit error has occurred."},
    {6, "Receive error has occurred."},
    {kPasswordUpdated, "Password updated successfully."},
};

// The text of a reply starts at the seventh byte of the buffer.
constexpr int ReplyTextOffset = 6;

} // namespace

void ShowHostStatusMessage(const QString& status)
{
    if (status.isEmpty()) {
        ShowMessageOk(QStringLiteral("An unknown transmission error occurred. - No status."), mtError);
        return;
    }
    const QChar first = status.at(0);
    // These statuses leave before the lookup. "2R" is compared as a whole, so "2" or "2X" goes on
    // and gets the text listed for '2'.
    if (first == QLatin1Char('0') || first == QLatin1Char('1') || status == QLatin1String("2R"))
        return;
    QString text = QStringLiteral("An unknown transmission error occurred.");
    // Only the first character is compared, so "3" and "39" give the same text. A status with no
    // entry keeps the general one.
    for (const StatusText& entry : StatusTexts) {
        if (first == QLatin1Char(entry.first)) {
            text = QString::fromLatin1(entry.text);
            break;
        }
    }
    ShowMessageOk(text, mtError);
}

void ShowHostLinkError(int code)
{
    if (code == 0)
        return;
    // Stands unless the loop finds the code; 8 or -1, for example, keeps this text and shows as an
    // error.
    QString text = QStringLiteral("An unknown communications error occurred.");
    for (const LinkErrorText& entry : LinkErrorTexts) {
        if (code == entry.code) {
            text = QString::fromLatin1(entry.text);
            break;
        }
    }
    // A changed password is news, not a failure.
    ShowMessageOk(text, code == kPasswordUpdated ? mtInformation : mtError);
}

void ShowHostTextReply(const QByteArray& buffer)
{
    // Both the real size and the record limit bound the read. A buffer of 5,000 bytes is read up
    // to byte 4,096, and one of six bytes or fewer shows an empty text.
    const qsizetype end = std::min<qsizetype>(buffer.size(), HostRecordBufferSize);
    QByteArray text;
    if (end > ReplyTextOffset) {
        const QByteArray tail = buffer.mid(ReplyTextOffset, end - ReplyTextOffset);
        // The bytes after the first zero are not part of the text; without a zero the whole tail
        // is shown.
        const qsizetype zero = tail.indexOf('\0');
        text = zero < 0 ? tail : tail.left(zero);
    }
    ShowMessageOk(DecodeWindows1252(text), mtInformation);
}
