// The dialogs' frames: title, close button and system menu, never minimise or maximise.

#include "ui/DialogFrames.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

constexpr Qt::WindowFlags kMinMax = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

} // namespace

TEST(DialogFrames, ADialogShowsWithoutMinimiseAndMaximiseAndOtherWindowsKeepTheirs)
{
    for (const Qt::WindowFlags flags : {Qt::WindowFlags(Qt::Dialog), Qt::Dialog | Qt::WindowMinMaxButtonsHint,
                                        Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint}) {
        const Qt::WindowFlags framed = DialogFrameFlags(flags);
        EXPECT_FALSE(framed & kMinMax);
        EXPECT_TRUE(framed.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
        EXPECT_EQ(framed & Qt::WindowType_Mask, flags & Qt::WindowType_Mask) << "the kind of window stays";
    }

    DialogFrames frames;
    QMainWindow owner;
    owner.show();
    QDialog dialog(&owner);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowMinMaxButtonsHint);
    dialog.show();
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_FALSE(dialog.windowHandle()->flags() & kMinMax);
    EXPECT_TRUE(dialog.windowHandle()->flags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowHandle()->transientParent(), owner.windowHandle()) << "it stays with its owner";
    // A dialog made before the frames were installed, or a main window, is left alone.
    EXPECT_TRUE(owner.windowHandle()->flags() & Qt::WindowMinimizeButtonHint);
}

TEST(DialogFrames, ADialogWithoutParentStaysWithTheActiveWindowAndAMinimisedModalDialogComesBack)
{
    DialogFrames frames;
    QMainWindow owner;
    owner.show();
    QApplication::setActiveWindow(&owner);
    ASSERT_EQ(QApplication::activeWindow(), &owner);

    // Opened without a parent from the active window: its window is that window's.
    QDialog orphan;
    orphan.show();
    ASSERT_NE(orphan.windowHandle(), nullptr);
    EXPECT_EQ(orphan.windowHandle()->transientParent(), owner.windowHandle());
    orphan.hide();

    // A modal dialog minimised by the window manager, its owner with it: both come back.
    QDialog dialog(&owner);
    dialog.setModal(true);
    dialog.show();
    owner.setWindowState(Qt::WindowMinimized);
    dialog.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isMinimized());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(owner.isMinimized());

    // A window that is no modal dialog may be minimised.
    QDialog modeless(&owner);
    modeless.show();
    modeless.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(modeless.isMinimized());
}
