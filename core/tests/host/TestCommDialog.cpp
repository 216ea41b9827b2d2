/*
 * Runs RunCommDialog and the host message boxes through two fixtures. The dialog tests hand over a
 * routine that works while the modal dialog is shown; it reads labels by object name, moves the
 * clock, presses Cancel or throws, and the test then checks what is left once RunCommDialog
 * returns. The message tests make one call per table row and compare the box that m_prompts
 * recorded. Where a label or flag depends on the timer or a queued click, the routine has to let
 * events through before it reads it.
 */
#include "DataRootTest.h"
#include "env/EAbort.h"
#include "host/HostMessages.h"
#include "host/TParse.h"
#include "host/TfrmCommInfo.h"
#include "session/Clock.h"

#include "Wirrel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// A missing label gives a marker text with the name that was sought, so a comparison fails
// readably instead of dereferencing null.
QString LabelText(const QWidget& dialog, const char* name)
{
    const auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Searches the dialog's descendants by object name and yields null when no button carries it.
QPushButton* CancelButton(const QWidget& dialog)
{
    return dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"));
}

// Goes through the application's whole widget list, hidden and parentless widgets included, so a
// dialog that was closed but not freed still counts.
bool AnyCommDialogLeft()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<TfrmCommInfo*>(widget))
            return true;
    return false;
}

// Lets events through until the label reads the text or two seconds have passed.
bool WaitForLabel(const QWidget& dialog, const char* name, const QString& text)
{
    QDeadlineTimer deadline(2000);
    // The loop ends as soon as the text matches, so a passing check does not sit out the two
    // seconds. The 50 ms bound keeps a busy event queue from delaying the next look at the label.
    while (LabelText(dialog, name) != text && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Compares once more, because the last pass may have set the text just as the deadline ran
    // out.
    return LabelText(dialog, name) == text;
}

// Runs the action on every event of the kind that reaches the watched object.
class EventWatch : public QObject {
public:
    EventWatch(QEvent::Type type, std::function<void()> action) : m_type(type), m_action(std::move(action)) {}

protected:
    // Sees the event before the watched object does. The base filter returns false, so the event
    // still goes on to the object and a watched dialog paints as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The action runs on each matching event; a caller that wants a single run keeps a flag of
        // its own, as the paint test does.
        if (event->type() == m_type)
            m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_action;
};

using CommDialogTest = DataRootTest;

TEST_F(CommDialogTest, RoutineRunsInsideTheShownDialogWhichThenClosesAndGoes)
{
    {
        // Built without RunCommDialog, the dialog shows its initial texts. The block frees it, so
        // that AnyCommDialogLeft does not find it at the end of the test.
        TfrmCommInfo unshown(nullptr);
        EXPECT_EQ(LabelText(unshown, "lblStatus"), QStringLiteral("Transmitting"));
        EXPECT_EQ(LabelText(unshown, "lblElapsedTime"), QStringLiteral("00:00"));
        EXPECT_EQ(LabelText(unshown, "lblItemTime"), QStringLiteral("00:00"));
    }

    // Counts the calls, because the expectations inside a routine that did not run would go
    // unnoticed.
    int runs = 0;
    RunCommDialog([&](TfrmCommInfo& dialog) {
        ++runs;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Communications"));
        EXPECT_EQ(LabelText(dialog, "lblElapsed"), QStringLiteral("Elapsed Time"));
        EXPECT_EQ(LabelText(dialog, "lblItem"), QStringLiteral("Item Time"));
        EXPECT_EQ(LabelText(dialog, "lblElapsedTime"), QStringLiteral("00:00"));
        EXPECT_EQ(LabelText(dialog, "lblItemTime"), QStringLiteral("00:00"));
        // The status has moved on from the initial Transmitting before the routine gets control.
        EXPECT_EQ(LabelText(dialog, "lblStatus"), QStringLiteral("Opening communications session."));
        EXPECT_EQ(LabelText(dialog, "lblMessage"), QString());
        // A failed ASSERT returns from the lambda alone; the checks after RunCommDialog still run.
        ASSERT_NE(CancelButton(dialog), nullptr);
        EXPECT_EQ(CancelButton(dialog)->text(), QStringLiteral("Cancel"));
        EXPECT_TRUE(CancelButton(dialog)->isEnabled());
        const auto* timer = dialog.findChild<QTimer*>(QStringLiteral("CommTimer"));
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 1000);
        EXPECT_FALSE(dialog.Aborted());

        dialog.SetStatus(QStringLiteral("Sending and receiving control number 1234"));
        EXPECT_EQ(LabelText(dialog, "lblStatus"), QStringLiteral("Sending and receiving control number 1234"));

        // Escape and the window's close button do not end the dialog under the routine.
        static_cast<QDialog&>(dialog).reject();
        dialog.close();
        // Lets events queued by the two closing attempts take effect, since a deferred close would
        // otherwise slip past the visibility check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(AnyCommDialogLeft()) << "the dialog is freed once it closes";
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

TEST_F(CommDialogTest, TimeDisplaysFollowTheClock)
{
    // Fixes the clock, so the displays move by what Advance adds and not by the time the test
    // takes to run.
    Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)));
    RunCommDialog([&](TfrmCommInfo& dialog) {
        // The running timer brings the displays up to the clock.
        Clock::Advance(2000);
        // The tick comes from the real timer of 1000 ms, which leaves it room within the two
        // seconds that WaitForLabel allows, while the text shown comes from the fixed clock.
        EXPECT_TRUE(WaitForLabel(dialog, "lblElapsedTime", QStringLiteral("00:02")));
        EXPECT_EQ(LabelText(dialog, "lblItemTime"), QStringLiteral("00:02"));

        struct Step {
            bool newItem;
            qint64 advanceMs;
            const char* elapsed;
            const char* item;
        };
        // The steps add up from the 00:02 reached above: 57 seconds more give 00:59, one more
        // gives 01:00. After the reset the item time lags by that minute, so 5.5 seconds later the
        // displays read 01:05 and 00:05. The last step adds 89 minutes to 11:05, and the minutes
        // grow to three digits instead of turning into hours.
        const Step steps[] = {
            {false, 57'000, "00:59", "00:59"},
            {false, 1'000, "01:00", "01:00"}, // 60 seconds make a minute
            {true, 0, "01:00", "00:00"},      // a new item starts at 00:00
            {false, 5'500, "01:05", "00:05"}, // fractions of a second are not shown
            {false, 600'000, "11:05", "10:05"},
            {false, 89 * 60'000, "100:05", "99:05"},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.elapsed);
            // The reset comes before the advance, so the step's time counts towards the new item.
            if (step.newItem)
                dialog.ResetItemTime();
            Clock::Advance(step.advanceMs);
            // Calls the tick directly, so a step does not wait for the running timer.
            dialog.CommTimerTimer();
            EXPECT_EQ(LabelText(dialog, "lblElapsedTime"), QLatin1String(step.elapsed));
            EXPECT_EQ(LabelText(dialog, "lblItemTime"), QLatin1String(step.item));
        }
    });
}

TEST_F(CommDialogTest, CancelOnlyRaisesTheFlagThatTheRoutineReadsBetweenSteps)
{
    int steps = 0;
    RunCommDialog([&](TfrmCommInfo& dialog) {
        for (int item = 0; item < 10; ++item) {
            dialog.ResetItemTime();
            // A click is delivered while events are processed, so the flag has to be read after
            // this call and not before it.
            QCoreApplication::processEvents();
            if (dialog.Aborted())
                break;
            ++steps;
            if (item == 2) {
                // The clerk's click arrives while the routine works on its third item.
                QTimer::singleShot(0, CancelButton(dialog), &QPushButton::click);
                // The zero timer fires in here, which raises the flag while the third item is
                // still under way.
                QCoreApplication::processEvents();
                EXPECT_TRUE(dialog.Aborted());
                EXPECT_FALSE(CancelButton(dialog)->isEnabled());
                EXPECT_EQ(LabelText(dialog, "lblMessage"), QStringLiteral("User aborted communications"));
                EXPECT_TRUE(dialog.isVisible()) << "the routine finishes its item";
            }
        }
    });
    // Items 0, 1 and 2 are counted; the click comes during item 2, and item 3 leaves the loop
    // before the count goes up.
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(m_prompts->Asked().isEmpty());

    // A new dialog starts with the flag cleared.
    RunCommDialog([&](TfrmCommInfo& dialog) {
        EXPECT_FALSE(dialog.Aborted());
        EXPECT_TRUE(CancelButton(dialog)->isEnabled());
    });
}

TEST_F(CommDialogTest, CancelEndsAHostCallWaitingOnAHostThatNeverAnswersWhileTheDialogPaints)
{
    // A host that takes the connection and never answers; the call's wait is long enough
    // that only Cancel can end it.
    QTcpServer silent;
    // Port 0 lets the system pick a free port, which serverPort then reports.
    ASSERT_TRUE(silent.listen(QHostAddress(QHostAddress::LocalHost), 0));
    wirrel::Reset();
    ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("127.0.0.1"), silent.serverPort(), 600000));

    // Once the host has the connection the dialog is asked to paint; its paint, which can
    // only come while the call waits, has the clerk press Cancel.
    QPointer<TfrmCommInfo> shown;
    // Set by the first paint after the connection, so later paints queue no second click.
    bool painted = false;
    // Holds the accepted sockets open until the test ends, so that the host neither answers nor
    // hangs up during the wait.
    QList<QTcpSocket*> connections;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection())
            connections.append(socket);
        // The pointer is null before the routine sets it and again once the dialog is freed.
        if (shown)
            shown->update();
    });
    EventWatch paints(QEvent::Paint, [&] {
        // A paint before the connection says nothing about the waiting call, so it is passed over.
        if (painted || connections.isEmpty())
            return;
        painted = true;
        // The click is queued instead of being made inside the paint event. With the dialog as its
        // context, it is dropped if the dialog goes first.
        QTimer::singleShot(0, shown, [&] { QTest::mouseClick(CancelButton(*shown), Qt::LeftButton); });
    });
    int openResult = -1;
    QString message;
    RunCommDialog([&](TfrmCommInfo& dialog) {
        shown = &dialog;
        // The filter object lives outside RunCommDialog and so outlasts the dialog it watches.
        dialog.installEventFilter(&paints);
        QString userId;
        // Connection, paint and click are handled within this call, which returns once the abort
        // is seen.
        openResult = WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX"));
        // Copied while the routine still runs, because the label goes with the dialog.
        message = LabelText(dialog, "lblMessage");
    });
    EXPECT_TRUE(painted);
    EXPECT_EQ(openResult, wirrel::kUserAborted);
    EXPECT_EQ(message, QStringLiteral("User aborted communications"));
    EXPECT_FALSE(wirrel::CurrentAbortCheck()) << "the dialog's Cancel is not asked once it has gone";
    qDeleteAll(connections);
    wirrel::Reset();
}

TEST_F(CommDialogTest, RoutineErrorsNeverCrossTheDialogsEventLoop)
{
    // A silent abort is reported by the dialog; any other error is raised again by
    // RunCommDialog once the dialog has closed.
    RunCommDialog([](TfrmCommInfo&) { throw EAbort(QStringLiteral("stop")); });
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    // The clerk gets this fixed text; the EAbort's own text, stop, does not appear in the box.
    EXPECT_EQ(m_prompts->Asked().first().text, QStringLiteral("Communications processing failed."));
    EXPECT_TRUE(m_prompts->Asked().first().plain);
    EXPECT_FALSE(AnyCommDialogLeft());

    m_prompts->Clear();
    // Without this flag a swallowed error would skip the handler and its checks, and the test
    // would still pass.
    bool reachedEnd = false;
    try {
        RunCommDialog([](TfrmCommInfo&) { throw std::runtime_error("link lost"); });
    } catch (const std::runtime_error& error) {
        reachedEnd = true;
        EXPECT_STREQ(error.what(), "link lost");
        EXPECT_FALSE(AnyCommDialogLeft()) << "the dialog closed before the error went on";
    }
    EXPECT_TRUE(reachedEnd);
    // An error that is raised again brings up no box here; telling the clerk is left to whoever
    // catches it.
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

class HostMessagesTest : public DataRootTest {
protected:
    // The one box a call showed, or none.
    std::optional<PromptRequest> Shown(const std::function<void()>& call)
    {
        // Boxes of the previous table row would otherwise be counted with this one.
        m_prompts->Clear();
        call();
        EXPECT_LE(m_prompts->Asked().size(), 1);
        if (m_prompts->Asked().isEmpty())
            return std::nullopt;
        return m_prompts->Asked().first();
    }
};

TEST_F(HostMessagesTest, StatusTexts)
{
    struct Case {
        const char* status;
        const char* text; // nullptr: no box
    };
    // The first character picks the text, so 0A and 10 show nothing, like 0 and 1, and 2X reads
    // like 2. The silent 2R has to match whole, since 2RX gets the box of 2. Case matters, as A
    // and a show, and a blank is an unknown status while an empty one has a text of its own.
    const Case cases[] = {
        {"", "An unknown transmission error occurred. - No status."},
        {"0", nullptr},
        {"1", nullptr},
        {"10", nullptr},
        {"0A", nullptr},
        {"2R", nullptr},
        {"2", "The RMV is not available at this time."},
        {"2X", "The RMV is not available at this time."},
        {"2RX", "The RMV is not available at this time."},
        {"3", "VINA reject."},
        {"9", "Data overflow."},
        {"A", "The RMV is closed and not available at this time."},
        {"a", "An unknown transmission error occurred."},
        {"4", "An unknown transmission error occurred."},
        {" ", "An unknown transmission error occurred."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const auto box = Shown([&] { ShowHostStatusMessage(QString::fromLatin1(c.status)); });
        if (!c.text) {
            EXPECT_FALSE(box.has_value());
            continue;
        }
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, QLatin1String(c.text));
        EXPECT_EQ(box->kind, mtError);
        EXPECT_EQ(box->buttons, PromptButtons::Ok);
        EXPECT_FALSE(box->plain);
    }
}

TEST_F(HostMessagesTest, LinkErrorTexts)
{
    struct Case {
        int code;
        const char* text; // nullptr: no box
        TMsgDlgType kind = mtError;
    };
    // Codes 1 and 2 in the gap, 8 above the range and -1 below it fall to the unknown text.
    const Case cases[] = {
        {0, nullptr},
        {3, "User aborted communications."},
        {4, "Communications failure."},
        {5, "Transmit error has occurred."},
        {6, "Receive error has occurred."},
        {7, "Password updated successfully.", mtInformation}, // a success, not a failure
        {1, "An unknown communications error occurred."},
        {2, "An unknown communications error occurred."},
        {8, "An unknown communications error occurred."},
        {-1, "An unknown communications error occurred."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto box = Shown([&] { ShowHostLinkError(c.code); });
        if (!c.text) {
            EXPECT_FALSE(box.has_value());
            continue;
        }
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, QLatin1String(c.text));
        EXPECT_EQ(box->kind, c.kind);
        EXPECT_EQ(box->buttons, PromptButtons::Ok);
    }
}

TEST_F(HostMessagesTest, TextReplyIsReadFromTheSeventhByteInsideTheBuffer)
{
    // The text begins at offset 6 and the zero at offset 16 ends it, so AFTER at offset 20 must
    // not show. Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1,
    // which tells the two decodings apart.
    QByteArray zeroed(HostRecordBufferSize, '\0');
    zeroed.replace(0, 17, "HDR12 Call \x80 5\r\n");
    zeroed.replace(20, 5, "AFTER"); // past the terminating zero

    // A full buffer without a zero: the text runs to the buffer's end, never past it.
    QByteArray full(HostRecordBufferSize, 'x');
    full.replace(0, 6, "HDR12 ");

    // Bytes beyond the 4,096 of an exchange buffer are not part of the reply.
    QByteArray oversized = full + QByteArray("BEYOND");

    struct Case {
        const char* name;
        QByteArray buffer;
        QString text;
    };
    // HDR12 alone is five bytes, so there is no seventh byte to start from; this and the empty
    // buffer still bring up a box, with no text in it.
    const Case cases[] = {
        {"zero-terminated, Windows-1252", zeroed, QStringLiteral("Call \u20AC 5\r\n")},
        {"no zero", full, QString(HostRecordBufferSize - 6, QLatin1Char('x'))},
        {"longer than a buffer", oversized, QString(HostRecordBufferSize - 6, QLatin1Char('x'))},
        {"short, no zero", QByteArray("HDR12 OK"), QStringLiteral("OK")},
        {"no text", QByteArray("HDR12"), QString()},
        {"empty", QByteArray(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = Shown([&] { ShowHostTextReply(c.buffer); });
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, c.text);
        EXPECT_EQ(box->kind, mtInformation);
        EXPECT_EQ(box->buttons, PromptButtons::Ok);
    }
}

} // namespace
