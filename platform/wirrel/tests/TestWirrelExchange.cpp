// The host exchange: session open and close, send-receive results and what they leave
// in the 4,096-byte buffer, the responders and the scripted answers.

#include "WirrelTest.h"

#include <gtest/gtest.h>

namespace {

// Answers with a fixed host text and code 2.
class TextResponder : public wirrel::HostResponder {
public:
    int Respond(const QByteArray& request, QByteArray& reply, QString& hostText) override
    {
        // The request is kept before the answer is given, so a test can see both how often the
        // responder was asked and with which bytes.
        m_requests.append(request);
        reply.clear();
        hostText = QStringLiteral("Renewal refused");
        return wirrel::kHostText;
    }
    QList<QByteArray> m_requests;
};

// The zero-terminated text from the buffer's seventh byte.
QByteArray HostText(const QByteArray& buffer)
{
    // The bytes before the offset are not part of the text: a host text leaves the start of the
    // request standing there.
    const QByteArray tail = buffer.mid(wirrel::kHostTextOffset);
    return tail.left(tail.indexOf('\0'));
}

} // namespace

TEST_F(WirrelTest, OpenNeedsAnAcceptedUserAndFillsItsId)
{
    Init();
    QString userId = QStringLiteral("OLDID");
    EXPECT_EQ(WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX")), wirrel::kNotSignedOn);
    // A failed open leaves the caller's user ID as it was.
    EXPECT_EQ(userId, QStringLiteral("OLDID"));
    // A close after a failed open has to be accepted too.
    WirrelKelbHostClose();

    ASSERT_TRUE(WirrelPreAuthenticate(QStringLiteral("kelb0001"), QStringLiteral("demo"),
                                      QStringLiteral("Demo2026"), QStringLiteral("PELLOX"),
                                      QString(), QString(), QString(), QString()));
    userId.clear();
    EXPECT_EQ(WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX")), 0);
    // The logon used "demo"; the open gives the ID as the user list spells it.
    EXPECT_EQ(userId, QStringLiteral("DEMO"));

    // A refused logon signs the user off: the next open fails.
    WirrelKelbHostClose();
    EXPECT_FALSE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                       QStringLiteral("wrong"), QStringLiteral("PELLOX"),
                                       QString(), QString(), QString(), QString()));
    EXPECT_EQ(WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX")), wirrel::kNotSignedOn);
}

TEST_F(WirrelTest, SendReceiveWithoutAnOpenSessionIsATransmitError)
{
    Init();
    quint16 length = 0;
    QByteArray buffer = RequestBuffer("REGT", length);
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kTransmitError);

    SignOnAndOpen();
    // The buffer of the failed call is sent again unchanged, since a transmit error leaves both
    // buffer and length alone.
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kReply);
    WirrelKelbHostClose();
    // The reply has overwritten the buffer, so the request is built anew.
    buffer = RequestBuffer("REGT", length);
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kTransmitError);
}

TEST_F(WirrelTest, ScriptedResultsComeBackInOrderWithTheirBufferContents)
{
    Init();
    SignOnAndOpen();
    struct Case {
        int code;
        QByteArray reply;
        QString hostText;
    };
    // The code 99 has no meaning of its own to the exchange: it comes back as it is, and its reply
    // and host text are dropped.
    const QList<Case> cases = {
        {wirrel::kReply, "MA01$KELB0001$$DEMO$$REGT$0%", {}},
        {wirrel::kHostText, {}, QStringLiteral("Host down until 6 PM")},
        {wirrel::kUserAborted, {}, {}},
        {wirrel::kCommunicationsFailure, {}, {}},
        {wirrel::kTransmitError, {}, {}},
        {wirrel::kReceiveError, {}, {}},
        {99, "ignored", QStringLiteral("ignored")},
        {0, {}, {}},
    };
    // All results are queued before the first call, so the loop below also proves their order.
    for (const Case& c : cases)
        wirrel::Simulator().PushResult({c.code, c.reply, c.hostText});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        quint16 length = 0;
        QByteArray buffer = RequestBuffer("REGT", length);
        const QByteArray sent = buffer;
        const quint16 sentLength = length;
        EXPECT_EQ(SendRcv(buffer, length), c.code);
        ASSERT_EQ(buffer.size(), wirrel::kBufferSize);
        if (c.code == wirrel::kReply) {
            EXPECT_EQ(length, c.reply.size());
            EXPECT_EQ(buffer.left(length), c.reply);
            // The rest of the buffer is zeroed, so nothing of a longer request remains behind the
            // reply. The 28-byte reply here is followed by 4,096 - 28 = 4,068 zero bytes.
            EXPECT_EQ(buffer.mid(length), QByteArray(wirrel::kBufferSize - length, '\0'));
        } else if (c.code == wirrel::kHostText) {
            EXPECT_EQ(HostText(buffer), c.hostText.toLatin1());
            EXPECT_EQ(buffer.left(wirrel::kHostTextOffset), sent.left(wirrel::kHostTextOffset));
        } else {
            EXPECT_EQ(buffer, sent);
            EXPECT_EQ(length, sentLength);
        }
    }
    EXPECT_EQ(wirrel::Simulator().ScriptedCount(), 0);
}

TEST_F(WirrelTest, RepliesAndHostTextsNeverPassTheBufferEnd)
{
    Init();
    SignOnAndOpen();
    // 500 bytes more than the buffer takes, so both the reply and the host text have to be cut.
    const QByteArray longReply(wirrel::kBufferSize + 500, 'R');
    const QString longText(wirrel::kBufferSize + 500, QLatin1Char('T'));
    wirrel::Simulator().PushResult({wirrel::kReply, longReply, {}});
    wirrel::Simulator().PushResult({wirrel::kHostText, {}, longText});

    quint16 length = 0;
    QByteArray buffer = RequestBuffer("REGT", length);
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kReply);
    EXPECT_EQ(buffer.size(), wirrel::kBufferSize);
    // A cut reply reports the bytes delivered, 4,096, not the 4,596 the host had.
    EXPECT_EQ(length, wirrel::kBufferSize);
    EXPECT_EQ(buffer, longReply.left(wirrel::kBufferSize));

    EXPECT_EQ(SendRcv(buffer, length), wirrel::kHostText);
    EXPECT_EQ(buffer.size(), wirrel::kBufferSize);
    // The text starts at offset 6 and needs a closing zero, so 4,096 - 6 - 1 = 4,089 characters
    // fit. A reply needs no such zero and may fill the whole buffer.
    EXPECT_EQ(HostText(buffer).size(), wirrel::kBufferSize - wirrel::kHostTextOffset - 1);
    EXPECT_EQ(buffer.at(wirrel::kBufferSize - 1), '\0');
}

TEST_F(WirrelTest, HostTextsArriveAsWindows1252Bytes)
{
    Init();
    SignOnAndOpen();
    wirrel::Simulator().PushResult(
        {wirrel::kHostText, {}, QString::fromUtf8("Caf\u00e9 \u2013 \u20ac5 \u4e2d")});
    quint16 length = 0;
    QByteArray buffer = RequestBuffer("REGT", length);
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kHostText);
    // The dash and the euro sign have codes in Windows-1252 that Latin-1 lacks; the Chinese
    // character has none and becomes "?". The literal is split after \x80 because the 5 would
    // otherwise be read as another hex digit.
    EXPECT_EQ(HostText(buffer), QByteArray("Caf\xe9 \x96 \x80" "5 ?"));
}

TEST_F(WirrelTest, RequestsGoToTheirTransactionsResponderAfterTheScript)
{
    Init();
    SignOnAndOpen();
    // The test keeps its own shared pointer, so it can read the recorded requests after handing
    // the responder over.
    auto renewals = std::make_shared<TextResponder>();
    wirrel::Simulator().SetResponder("RENC", renewals);

    // Without a responder of its own a request is echoed: its header with status "0".
    quint16 length = 0;
    QByteArray buffer = RequestBuffer("REGT", length);
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kReply);
    EXPECT_EQ(buffer.left(length), QByteArray("MA01$KELB0001$$DEMO$$REGT$0$$$00100$C1234567$$$$$$3%"));

    quint16 renewalLength = 0;
    // The request is kept as a constant, because each answer may change buffer and length; both
    // are restored from it before every renewal call.
    const QByteArray renewal = RequestBuffer("RENC", renewalLength);
    buffer = renewal;
    length = renewalLength;
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kHostText);
    EXPECT_EQ(HostText(buffer), QByteArray("Renewal refused"));
    ASSERT_EQ(renewals->m_requests.size(), 1);
    // The responder gets the request's bytes up to length, not the whole buffer.
    EXPECT_EQ(renewals->m_requests.at(0), renewal.left(renewalLength));

    // A scripted answer is taken first; the responder is not asked.
    wirrel::Simulator().PushResult({wirrel::kReceiveError, {}, {}});
    buffer = renewal;
    length = renewalLength;
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kReceiveError);
    // The count is still 1, from the first renewal.
    EXPECT_EQ(renewals->m_requests.size(), 1);

    // Removing the responder falls back to the default one.
    wirrel::Simulator().SetResponder("RENC", nullptr);
    buffer = renewal;
    length = renewalLength;
    EXPECT_EQ(SendRcv(buffer, length), wirrel::kReply);
}

TEST_F(WirrelTest, MessagesWaitUntilTheMessageWindowShowsThem)
{
    Init();
    QStringList shown;
    wirrel::SetWindowHandler([&shown](const QString& window, const QString& text) {
        shown.append(window + QLatin1Char(':') + text);
    });
    EXPECT_FALSE(WirrelMessagePending());
    wirrel::Simulator().SetMessagePending(true, QStringLiteral("RMV closes at 5 PM today."));
    EXPECT_TRUE(WirrelMessagePending());
    // Asking twice shows that the question alone does not use the message up.
    EXPECT_TRUE(WirrelMessagePending());
    WirrelViewMsg();
    EXPECT_FALSE(WirrelMessagePending());
    // With the message already shown, the window still opens and says that there is none.
    WirrelViewMsg();
    EXPECT_EQ(shown, QStringList({QStringLiteral("WirrelViewMsg:RMV closes at 5 PM today."),
                                  QStringLiteral("WirrelViewMsg:No messages.")}));
}
