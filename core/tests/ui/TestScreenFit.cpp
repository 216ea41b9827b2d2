// A window brought within its screen's available area.

#include "ui/ScreenFit.h"

#include <gtest/gtest.h>

TEST(ScreenFit, AWindowIsBoundedByTheAvailableAreaAndMovedWhollyOntoIt)
{
    // The frame takes 4 + 4 from the width and 28 + 4 from the height, so the laptop area leaves a
    // client at most 1358 x 708.
    const QMargins frame(4, 28, 4, 4);
    const QRect laptop(0, 0, 1366, 740);       // 1366 x 768 less a panel
    const QRect wide(1920, 0, 1920, 1050);     // a second screen to the right
    struct Case {
        const char* what;
        QRect wanted, available, expected;
    };
    // Expected places follow from the framed size: a client 400 high is 432 with its frame, so its
    // frame's top can be at most 740 - 432 = 308 and the client's 308 + 28 = 336.
    for (const Case& c : {
             Case{"fits: unchanged", QRect(100, 100, 800, 500), laptop, QRect(100, 100, 800, 500)},
             Case{"too tall: shortened, top at the area's", QRect(256, -66, 854, 900), laptop,
                  QRect(256, 28, 854, 708)},
             Case{"below the bottom: moved up", QRect(200, 500, 600, 400), laptop, QRect(200, 336, 600, 400)},
             Case{"left of the area: moved right", QRect(-300, 50, 600, 400), laptop, QRect(4, 50, 600, 400)},
             Case{"on the second screen", QRect(3500, 900, 600, 400), wide, QRect(3236, 646, 600, 400)},
             Case{"wider and taller than all", QRect(0, 0, 3000, 2000), laptop, QRect(4, 28, 1358, 708)},
         }) {
        const QRect fitted = FitOnScreen(c.wanted, frame, c.available);
        EXPECT_EQ(fitted, c.expected) << c.what;
        // The frame is added back because a client inside the area could still have its title bar
        // outside.
        EXPECT_TRUE(c.available.contains(fitted.marginsAdded(frame))) << c.what;
    }
}
