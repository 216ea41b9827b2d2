// The program's application object: an exception raised by an event handler is caught
// where the event is delivered and handed to the exception handler; the program goes on.
// This test program runs on the program's own application object.

#include "TPelloxApplication.h"
#include "db/DatabaseError.h"
#include "env/EAbort.h"
#include "ui/ScriptedPromptService.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TPelloxApplication& App()
{
    return *static_cast<TPelloxApplication*>(QCoreApplication::instance());
}

// Runs the handler from the event loop, as a timer would.
void RaiseFromEventLoop(const std::function<void()>& handler)
{
    QTimer::singleShot(0, handler);
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST(ApplicationTest, HandlerExceptionsReachTheInstalledHandlerAndTheLoopGoesOn)
{
    QStringList handled;
    App().SetExceptionHandler([&](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const EDatabaseError& e) {
            handled.append(e.Message());
        } catch (const std::exception& e) {
            handled.append(QString::fromUtf8(e.what()));
        }
    });
    bool after = false;
    RaiseFromEventLoop([] { throw EDatabaseError(EDatabaseError::RecordLocked, QStringLiteral("Record locked")); });
    QTimer::singleShot(0, [&] { after = true; });
    RaiseFromEventLoop([] { throw std::runtime_error("second"); });
    EXPECT_EQ(handled, (QStringList{QStringLiteral("Record locked"), QStringLiteral("second")}));
    EXPECT_TRUE(after) << "events after the exception are still delivered";

    // A silent abort ends its handler without a word.
    RaiseFromEventLoop([] { throw EAbort(QStringLiteral("aborted")); });
    EXPECT_EQ(handled.size(), 2);
    App().SetExceptionHandler({});
}

TEST(ApplicationTest, BeforeTheHandlerIsInstalledTheExceptionsMessageIsShown)
{
    ScriptedPromptService prompts;
    RaiseFromEventLoop([] { throw std::runtime_error("Cannot open file C:/x"); });
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Unhandled exception.\rCannot open file C:/x.")});
    EXPECT_EQ(prompts.Asked().first().kind, mtError);
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TPelloxApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
