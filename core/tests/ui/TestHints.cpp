/*
 * Checks how a hint string, split at its bar into a short and a long part, becomes the tool tip
 * and the status text. Hints are kept on a button and an action first, and applying them to the
 * window then reaches both as its children, under the tool tip setting. A hint can also be set
 * directly on one widget.
 */
#include "ui/Hints.h"

#include <QAction>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

TEST(Hints, KeptHintsGiveToolTipAndStatusTextAsTheSettingSays)
{
    struct Case {
        const char* hint;
        bool showToolTips;
        const char* toolTip;
        const char* statusTip;
    };
    // A kept hint with nothing before the bar uses its long part for both texts. Switching tool
    // tips off empties only the tool tip.
    const Case cases[] = {
        {"Open|Open selected template", true, "Open", "Open selected template"},
        {"|Double click an item to open it.", true, "Double click an item to open it.",
         "Double click an item to open it."},
        {"Close window", true, "Close window", "Close window"},
        {"Open|Open selected template", false, "", "Open selected template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        QWidget window;
        auto* button = new QPushButton(&window);
        auto* action = new QAction(&window);
        KeepHint(button, QString::fromLatin1(c.hint));
        KeepHint(action, QString::fromLatin1(c.hint));
        ApplyHints(&window, c.showToolTips);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(c.toolTip));
        EXPECT_EQ(button->statusTip(), QString::fromLatin1(c.statusTip));
        EXPECT_EQ(action->toolTip(), QString::fromLatin1(c.toolTip));
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(c.statusTip));
    }
}

// Unlike a kept hint, one set directly does not fall back on its long part.
TEST(Hints, ASetHintWithoutAShortPartHasNoToolTip)
{
    QWidget field;
    SetHint(&field, QStringLiteral("|Enter dealer number."));
    EXPECT_EQ(field.toolTip(), QString());
    EXPECT_EQ(field.statusTip(), QStringLiteral("Enter dealer number."));
}
