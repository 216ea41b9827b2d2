// The message boxes of the widget prompt service: a destructive question opens with the
// button that changes nothing as its default and focused, so that Space or Enter on it
// never deletes; any other question opens with its first button.

#include "ui/MessageBoxes.h"
#include "ui/WidgetPromptService.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Installs the widget service for the scope.
struct WidgetPrompts {
    WidgetPromptService service;
    WidgetPrompts() { SetPromptService(&service); }
    ~WidgetPrompts() { SetPromptService(nullptr); }
};

// Asks, and once the box is up presses the key on what has the focus; gives the answer and
// the box's default button.
int AskAndPress(const std::function<int()>& ask, Qt::Key key, QMessageBox::StandardButton& defaultButton)
{
    defaultButton = QMessageBox::NoButton;
    QTimer::singleShot(50, [&defaultButton, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        defaultButton = box->standardButton(box->defaultButton());
        QWidget* focused = box->focusWidget();
        EXPECT_EQ(focused, box->defaultButton());
        QTest::keyClick(focused ? focused : box, key);
    });
    return ask();
}

} // namespace

TEST(PromptDefaults, ADestructiveQuestionOpensWithTheButtonThatChangesNothing)
{
    WidgetPrompts prompts;
    const QString text = QStringLiteral("About to delete record. OK to continue?");
    struct Case {
        const char* name;
        std::function<int()> ask;
        QMessageBox::StandardButton defaultButton;
        int spaceAnswer;
    };
    const Case cases[] = {
        {"destructive yes/no", [&] { return ConfirmDestructive(text); }, QMessageBox::No, mrNo},
        {"destructive OK/cancel", [&] { return ConfirmDestructive(text, PromptButtons::OkCancel); },
         QMessageBox::Cancel, mrCancel},
        {"destructive replace, all", [&] { return ConfirmDestructive(text, PromptButtons::YesNoCancelAll); },
         QMessageBox::No, mrNo},
        {"plain question", [&] { return ShowMessageYesNo(text); }, QMessageBox::Yes, mrYes},
        {"plain OK/cancel", [&] { return ShowMessageOkCancel(text); }, QMessageBox::Ok, mrOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox::StandardButton defaultButton;
        EXPECT_EQ(AskAndPress(c.ask, Qt::Key_Space, defaultButton), c.spaceAnswer);
        EXPECT_EQ(defaultButton, c.defaultButton);
    }
    // Enter on a destructive question keeps the data too.
    QMessageBox::StandardButton defaultButton;
    EXPECT_EQ(AskAndPress([&] { return ConfirmDestructive(text); }, Qt::Key_Return, defaultButton), mrNo);
}

// An input box is wide enough for its caption and the title bar's icon and buttons, so
// the caption is not cut; it answers what was typed on OK and leaves the value on Cancel.
TEST(PromptDefaults, AnInputBoxHoldsItsWholeCaptionAndAnswersWhatWasTyped)
{
    WidgetPrompts prompts;
    struct Case {
        const char* caption;
        Qt::Key key;
        bool accepted;
        const char* value;
    };
    const Case cases[] = {
        {"Verify First Trade In Amount", Qt::Key_Return, true, "1500"},
        {"Verify Second Trade In Amount", Qt::Key_Escape, false, "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        int width = 0;
        int captionWidth = 0;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no input box";
                return;
            }
            width = box->width();
            captionWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
            auto* edit = box->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("1500"));
            QTest::keyClick(edit, c.key);
        });
        QString value = QStringLiteral("000");
        EXPECT_EQ(InputQuery(QString::fromLatin1(c.caption), QStringLiteral("Please Re-Enter the Amount:"), value),
                  c.accepted);
        EXPECT_EQ(value, QLatin1String(c.value));
        EXPECT_GE(width, captionWidth + 120) << "caption " << captionWidth;
    }
}
