// The call log, the short-text cut, the library windows and the calls the simulator
// does not serve.

#include "WirrelTest.h"

#include <gtest/gtest.h>

TEST_F(WirrelTest, EveryCallIsLoggedWithItsArgumentsAndRequestButNoPassword)
{
    Init();
    SignOnAndOpen();
    quint16 length = 0;
    QByteArray buffer = RequestBuffer("REGT", length);
    // The request is copied before the call, because the reply overwrites the buffer. Cutting at
    // length drops the rest of the buffer behind the request.
    const QByteArray request = buffer.left(length);
    WirrelKelbHostSendRcv(buffer, length, QStringLiteral("KELB0001"), QStringLiteral("T03."));
    WirrelKelbHostClose();
    WirrelMessagePending();

    const QList<wirrel::WirrelCall> log = wirrel::CallLog();
    QStringList names;
    for (const wirrel::WirrelCall& call : log)
        names.append(call.name);
    // The whole list is compared, so an extra entry fails as well as a missing one. The first
    // three names come from the two helpers, Init and SignOnAndOpen.
    EXPECT_EQ(names, QStringList({QStringLiteral("WirrelInitTerminal2"),
                                  QStringLiteral("WirrelPreAuthenticate"),
                                  QStringLiteral("WirrelKelbHostOpen"),
                                  QStringLiteral("WirrelKelbHostSendRcv"),
                                  QStringLiteral("WirrelKelbHostClose"),
                                  QStringLiteral("WirrelMessagePending")}));
    EXPECT_EQ(log.at(0).arguments,
              QStringList({QStringLiteral("KELB0001"), QStringLiteral("PELLOX"),
                           QStringLiteral("\\Software\\KELB\\PELLOX"), ConfigFolder(), QString(),
                           QString()}));
    EXPECT_EQ(log.at(1).arguments.at(1), QStringLiteral("DEMO"));
    // All eight parameters of the logon keep their place in the log, the password's included; the
    // loop below checks that its value is not there.
    EXPECT_EQ(log.at(1).arguments.size(), 8);
    for (const wirrel::WirrelCall& call : log)
        EXPECT_FALSE(call.arguments.contains(QStringLiteral("Demo2026"))) << call.name.toStdString();
    // Numbers are logged as decimal text, so the first argument is "0".
    EXPECT_EQ(log.at(2).arguments,
              QStringList({QStringLiteral("0"), QStringLiteral("DEMO"), QStringLiteral("PELLOX")}));
    // The buffer is not among the arguments: they hold the request's length, and the bytes go into
    // the entry's request field.
    EXPECT_EQ(log.at(3).arguments, QStringList({QString::number(request.size()),
                                                QStringLiteral("KELB0001"), QStringLiteral("T03.")}));
    EXPECT_EQ(log.at(3).request, request);

    wirrel::ClearCallLog();
    EXPECT_TRUE(wirrel::CallLog().isEmpty());
}

TEST_F(WirrelTest, ShortTextsAreCutTo255CharactersBothWays)
{
    // 300 characters are 45 over the limit, so a text that was not cut differs from left(255) in
    // every check below.
    const QString longName(300, QLatin1Char('N'));
    // The file is written before Init, so that the simulator starts with this user instead of the
    // fixture's list.
    WriteFile(ConfigPath(), "[User DEMO]\nCompany=KELB0001\nPassword=Demo2026\nName="
                                + longName.toLatin1() + "\nLastPassword=" + longName.toLatin1()
                                + "\n");
    Init();

    // In-texts: cut before use, so a long user ID is compared by its first 255 characters.
    const QString longUser(300, QLatin1Char('U'));
    EXPECT_FALSE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), longUser, QStringLiteral("x"),
                                       QStringLiteral("PELLOX"), QString(), QString(), QString(),
                                       QString()));
    // The log shows the 255 characters that were used, not the 300 the caller passed.
    EXPECT_EQ(wirrel::CallLog().last().arguments.at(1), longUser.left(255));

    // In/out text: cut on the way in as well as out.
    QString userId = longUser;
    // The logon above was refused, so the open fails. The user ID is cut all the same: the cut
    // does not depend on the call's success.
    EXPECT_EQ(WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX")), wirrel::kNotSignedOn);
    EXPECT_EQ(userId.size(), 255);

    // Out-texts.
    ASSERT_TRUE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                      QStringLiteral("Demo2026"), QStringLiteral("PELLOX"),
                                      QString(), QString(), QString(), QString()));
    // Name and last password both come from the 300-character entries of the user list, so each
    // getter has to cut its own text.
    QString name;
    QString lastPassword;
    WirrelGetUserName(name);
    WirrelGetLastPassword(lastPassword);
    EXPECT_EQ(name, longName.left(255));
    EXPECT_EQ(lastPassword, longName.left(255));

    // An error text is cut to the size the caller gives, never beyond 255.
    QString errorText;
    // Nothing is scripted for this call, so it fails with an error text of the simulator's. The
    // size of 10 is below the limit of 255 and decides the cut.
    WirrelSendAcctTable(QStringLiteral("KELB0001"), QStringLiteral("GL"), QStringLiteral("/tmp/gl"),
                        errorText, 10);
    EXPECT_EQ(errorText.size(), 10);
}

TEST_F(WirrelTest, LibraryWindowsGoToTheHandler)
{
    Init();
    QStringList windows;
    // The checks inside run for each window shown: a window has to come with a text, and that text
    // must not give the password away.
    wirrel::SetWindowHandler([&windows](const QString& window, const QString& text) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(QStringLiteral("Demo2026")));
        windows.append(window);
    });
    // This logon is accepted and so must open no window. That is why its name is missing from the
    // list expected at the end.
    WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                          QStringLiteral("Demo2026"), QStringLiteral("PELLOX"), QString(),
                          QString(), QString(), QString());
    WirrelConfiguration();
    WirrelAbout();
    WirrelViewLog();
    EXPECT_EQ(windows, QStringList({QStringLiteral("WirrelConfiguration"),
                                    QStringLiteral("WirrelAbout"),
                                    QStringLiteral("WirrelViewLog")}));
}

TEST_F(WirrelTest, CallsTheSimulatorDoesNotServeGiveTheirNotAvailableResults)
{
    Init();
    // The out-texts start as "stale", so an empty result proves that the call cleared the text and
    // did not merely leave it alone.
    QString text = QStringLiteral("stale");

    EXPECT_TRUE(WirrelGetTicket(QStringLiteral("POLK")).isEmpty());
    WirrelGetFile(QStringLiteral("https://kelb.example/f.csv"), QStringLiteral("/tmp/f.csv"), text);
    EXPECT_TRUE(text.isEmpty());
    // The call before has emptied the text, so it is filled again; otherwise the next check would
    // pass without the call doing anything.
    text = QStringLiteral("stale");
    WirrelGetFileDateTimeString(QStringLiteral("https://kelb.example/f.csv"), text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(WirrelGetRemoteFile(QStringLiteral("KELB0001"), QStringLiteral("a.pdf"),
                                  QStringLiteral("/tmp/a.pdf")),
              wirrel::kRemoteFileNotFound);

    // The first of the three accounting calls must also explain itself in the error text; for the
    // other two only the result is checked.
    QString errorText;
    EXPECT_EQ(WirrelSendAcctTable(QStringLiteral("KELB0001"), QStringLiteral("GL"),
                                  QStringLiteral("/tmp/gl"), errorText, 255),
              wirrel::kAcctProcessingError);
    EXPECT_FALSE(errorText.isEmpty());
    EXPECT_EQ(WirrelGetAcctTable(QStringLiteral("KELB0001"), QStringLiteral("GL"),
                                 QStringLiteral("/tmp/gl"), errorText, 255),
              wirrel::kAcctProcessingError);
    EXPECT_EQ(WirrelGeneratePosting(QStringLiteral("KELB0001"), QStringLiteral("20260102"),
                                    QStringLiteral("QJV"), QStringLiteral("u"), QStringLiteral("s"),
                                    QStringLiteral("d"), QStringLiteral("doc"), QStringLiteral("c"),
                                    QStringLiteral("e"), errorText, 255),
              wirrel::kAcctProcessingError);

    // No answer is scripted for the open, so it fails, and the write and the read after it find no
    // open socket.
    EXPECT_FALSE(WirrelSocketOpen(QStringLiteral("127.0.0.1"), 9100));
    EXPECT_FALSE(WirrelSocketWriteFromFileDelim(QStringLiteral("/tmp/out"), QStringLiteral("%")));
    EXPECT_FALSE(WirrelSocketReadUntilToFileDelim(QStringLiteral("/tmp/in"), QStringLiteral("%"), 5,
                                                  QStringLiteral("^")));
    // Closing is allowed although no open has succeeded.
    WirrelSocketClose();

    // Each getter has a text of its own, so that one call cannot clear the text for another.
    QString proxyServer = QStringLiteral("stale");
    QString proxyUser = QStringLiteral("stale");
    QString proxyPassword = QStringLiteral("stale");
    WirrelGetProxyServer(proxyServer);
    WirrelGetProxyUser(proxyUser);
    WirrelGetProxyPassword(proxyPassword);
    EXPECT_TRUE(proxyServer.isEmpty() && proxyUser.isEmpty() && proxyPassword.isEmpty());
    EXPECT_FALSE(WirrelGetUseProxyServer());
    EXPECT_EQ(WirrelGetProxyPort(), 0);
}

TEST_F(WirrelTest, TicketsAreIssuedAsScriptedOnePerCall)
{
    Init();
    SignOnAndOpen();
    // Answers queue up under the name of the call. An answer holds a result code, a text and
    // bytes; for a ticket the text is what comes back.
    wirrel::Simulator().Services().Push(QStringLiteral("WirrelGetTicket"),
                                        wirrel::ServiceAnswer{0, QStringLiteral("SCRIPTED"), {}});
    // A scripted text goes through the same cut as any other short text: 300 characters come back
    // as 255.
    wirrel::Simulator().Services().Push(QStringLiteral("WirrelGetTicket"),
                                        wirrel::ServiceAnswer{0, QString(300, QLatin1Char('T')), {}});
    EXPECT_EQ(WirrelGetTicket(QStringLiteral("POLK")), QStringLiteral("SCRIPTED"));
    EXPECT_EQ(WirrelGetTicket(QStringLiteral("POLK")).size(), 255);
    // Two answers were queued, so the third call finds none and gives the empty ticket of a call
    // that is not served.
    EXPECT_TRUE(WirrelGetTicket(QStringLiteral("POLK")).isEmpty());
}

TEST_F(WirrelTest, ScriptedFileFetchesWriteTheFileAndGiveTheirResult)
{
    Init();
    // This has to be a reference: answers pushed into a copy would not reach the simulator.
    wirrel::ServiceScript& services = wirrel::Simulator().Services();
    const QString target = ConfigFolder() + QStringLiteral("fetched.pdf");

    // Here the bytes of the answer become the file's content, and the code becomes the call's
    // result.
    services.Push(QStringLiteral("WirrelGetRemoteFile"), {wirrel::kRemoteFileFetched, {}, "%PDF-1.4"});
    EXPECT_EQ(WirrelGetRemoteFile(QStringLiteral("KELB0001"), QStringLiteral("a.pdf"), target),
              wirrel::kRemoteFileFetched);
    EXPECT_EQ(ReadFile(target), QByteArray("%PDF-1.4"));

    // The host's other answers come back as they are and write nothing.
    QFile::remove(target);
    // The answer carries bytes on purpose: with a code other than kRemoteFileFetched they must not
    // reach the disk.
    services.Push(QStringLiteral("WirrelGetRemoteFile"), {500, {}, "x"});
    EXPECT_EQ(WirrelGetRemoteFile(QStringLiteral("KELB0001"), QStringLiteral("a.pdf"), target), 500);
    EXPECT_FALSE(QFile::exists(target));

    // A fetched file that cannot be written was not fetched.
    services.Push(QStringLiteral("WirrelGetRemoteFile"), {wirrel::kRemoteFileFetched, {}, "x"});
    // The folder does not exist, so writing fails, and the scripted success turns into
    // kRemoteFileNotFound.
    EXPECT_EQ(WirrelGetRemoteFile(QStringLiteral("KELB0001"), QStringLiteral("a.pdf"),
                                  ConfigFolder() + QStringLiteral("no/such/folder/a.pdf")),
              wirrel::kRemoteFileNotFound);

    QString fetched;
    // This call has no result code to return. It reports success by giving the target path in its
    // last argument, and failure by leaving that text empty.
    services.Push(QStringLiteral("WirrelGetFile"), {1, {}, "KELBFILES"});
    WirrelGetFile(QStringLiteral("https://kelb.example/KELBFiles.ini"), target, fetched);
    EXPECT_EQ(fetched, target);
    EXPECT_EQ(ReadFile(target), QByteArray("KELBFILES"));
    // The single answer is used up, so the same call now fails and must clear the path left from
    // the call before.
    WirrelGetFile(QStringLiteral("https://kelb.example/KELBFiles.ini"), target, fetched);
    EXPECT_TRUE(fetched.isEmpty());

    QString stamp;
    services.Push(QStringLiteral("WirrelGetFileDateTimeString"), {0, QStringLiteral("12/01/2026 10:00:00"), {}});
    WirrelGetFileDateTimeString(QStringLiteral("https://kelb.example/KELBFiles.ini"), stamp);
    EXPECT_EQ(stamp, QStringLiteral("12/01/2026 10:00:00"));
}

TEST_F(WirrelTest, ScriptedAccountingAndSocketCallsAnswerPerCall)
{
    Init();
    wirrel::ServiceScript& services = wirrel::Simulator().Services();
    const QString table = ConfigFolder() + QStringLiteral("gl.txt");
    QString errorText;

    // Both answers wait under the same name and are taken in the order they were pushed: first the
    // success with its file, then the refusal with its text.
    services.Push(QStringLiteral("WirrelGetAcctTable"), {0, {}, "GL;1000"});
    services.Push(QStringLiteral("WirrelGetAcctTable"), {2, QStringLiteral("Unknown table"), {}});
    EXPECT_EQ(WirrelGetAcctTable(QStringLiteral("KELB0001"), QStringLiteral("GL"), table, errorText, 255), 0);
    EXPECT_EQ(ReadFile(table), QByteArray("GL;1000"));
    // The caller's size of 7 cuts "Unknown table" to "Unknown". This answer has no bytes, and the
    // file from the first call is still needed for the socket write below.
    EXPECT_EQ(WirrelGetAcctTable(QStringLiteral("KELB0001"), QStringLiteral("GL"), table, errorText, 7), 2);
    EXPECT_EQ(errorText, QStringLiteral("Unknown"));
    // A negative code also comes back unchanged.
    services.Push(QStringLiteral("WirrelGeneratePosting"), {-1, {}, {}});
    EXPECT_EQ(WirrelGeneratePosting(QStringLiteral("KELB0001"), QStringLiteral("20260102"),
                                    QStringLiteral("ZZ"), {}, {}, {}, {}, {}, {}, errorText, 255),
              -1);

    // Writes and reads need an open socket.
    services.Push(QStringLiteral("WirrelSocketWriteFromFileDelim"), {1, {}, {}});
    // The scripted success does not help: without an open socket the write fails.
    EXPECT_FALSE(WirrelSocketWriteFromFileDelim(table, QStringLiteral("%")));
    // The queue is emptied so that no answer from the failed write is left over for the writes
    // that follow.
    services.Clear();
    services.Push(QStringLiteral("WirrelSocketOpen"), {1, {}, {}});
    services.Push(QStringLiteral("WirrelSocketWriteFromFileDelim"), {1, {}, {}});
    services.Push(QStringLiteral("WirrelSocketReadUntilToFileDelim"), {1, {}, "REPLY"});
    // The write and the read below depend on the open socket, so the test stops here if the open
    // fails.
    ASSERT_TRUE(WirrelSocketOpen(QStringLiteral("127.0.0.1"), 9100));
    EXPECT_TRUE(WirrelSocketWriteFromFileDelim(table, QStringLiteral("%")));
    // The delimiter is added behind the file's content: "GL;1000" and "%" go out as "GL;1000%".
    EXPECT_EQ(services.LastSocketWrite(), QByteArray("GL;1000%"));
    const QString reply = ConfigFolder() + QStringLiteral("reply.txt");
    EXPECT_TRUE(WirrelSocketReadUntilToFileDelim(reply, QStringLiteral("%"), 5, QStringLiteral("^")));
    EXPECT_EQ(ReadFile(reply), QByteArray("REPLY"));
    WirrelSocketClose();
    // An answer is waiting again, so only the closed socket can make this read fail.
    services.Push(QStringLiteral("WirrelSocketReadUntilToFileDelim"), {1, {}, "REPLY"});
    EXPECT_FALSE(WirrelSocketReadUntilToFileDelim(reply, QStringLiteral("%"), 5, QStringLiteral("^")));
}

TEST_F(WirrelTest, TheFileServerServesItsFolderByNameAndNothingOutsideIt)
{
    // Folder is a relative path and is taken from the configuration folder, where the next line
    // puts the file to be served.
    WriteFile(ConfigPath(), kUsers + "\n[FileServer]\nFolder=files\n");
    WriteFile(ConfigFolder() + QStringLiteral("files/MALien.txt"), "LIENS");
    // This file really exists one level above the served folder. If ".." were followed, the fetch
    // would succeed and the case below would fail.
    WriteFile(ConfigFolder() + QStringLiteral("secret.txt"), "SECRET");
    Init();
    const QString target = ConfigFolder() + QStringLiteral("fetched.txt");

    struct Case {
        const char* url;
        bool served;
    };
    // The served folder has no ZARN/prod inside it, so the name after the last slash is what finds
    // the file, whatever its case. The refused URLs give a name not in the folder, "..", or no
    // name at all.
    const Case cases[] = {
        {"https://files.example/ZARN/prod/MALien.txt", true},
        {"https://files.example/ZARN/prod/malien.TXT", true},
        {"https://files.example/ZARN/prod/../secret.txt", false},
        {"https://files.example/ZARN/prod/..", false},
        {"https://files.example/ZARN/prod/", false},
        {"https://files.example/ZARN/prod/MAInsu.txt", false},
    };
    for (const Case& c : cases) {
        // The file of the case before is removed, so that a refused fetch cannot be mistaken for
        // one that wrote something.
        QFile::remove(target);
        QString fetched = QStringLiteral("stale");
        QString stamp = QStringLiteral("stale");
        WirrelGetFileDateTimeString(QLatin1String(c.url), stamp);
        WirrelGetFile(QLatin1String(c.url), target, fetched);
        // The path and the time stamp have to agree: a refused file must not show through its
        // stamp that it exists.
        EXPECT_EQ(!fetched.isEmpty(), c.served) << c.url;
        EXPECT_EQ(!stamp.isEmpty(), c.served) << c.url;
        if (c.served)
            EXPECT_EQ(ReadFile(target), QByteArray("LIENS")) << c.url;
        else
            EXPECT_FALSE(QFile::exists(target)) << c.url;
    }
    // A scripted answer goes before the folder.
    wirrel::Simulator().Services().Push(QStringLiteral("WirrelGetFileDateTimeString"), {0, QStringLiteral("x"), {}});
    QString stamp;
    // The folder holds this file and would give its own time stamp, so "x" can only come from the
    // script.
    WirrelGetFileDateTimeString(QStringLiteral("https://files.example/MALien.txt"), stamp);
    EXPECT_EQ(stamp, QStringLiteral("x"));
}
