// A tool bar button that has no room keeps its mnemonic.

#include "ui/ToolBarOverflow.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(ToolBarOverflow, AButtonInTheOverflowMenuStillAnswersItsMnemonic)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QToolBar(&window);
    layout->addWidget(bar);
    int imported = 0;
    QToolButton* import = nullptr;
    for (const char* caption : {"&New", "&Open", "&Edit", "&Delete", "&Print", "&Transmit", "&Import"}) {
        auto* button = new QToolButton(bar);
        button->setText(QString::fromLatin1(caption));
        // Seven buttons of at least 120 need 840 or more: a width of 300 pushes the last ones out,
        // while 1200 holds them all.
        button->setMinimumWidth(120);
        bar->addWidget(button);
        import = button;
    }
    // The loop leaves the pointer on the last button made, Import, which is the first to lose its
    // room.
    QObject::connect(import, &QToolButton::clicked, [&imported] { ++imported; });
    ASSERT_NE(InstallToolBarOverflowMenu(bar), nullptr);
    window.resize(300, 100);
    window.show();
    window.activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so the key must wait for
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_FALSE(import->isVisibleTo(bar)) << "Import is in the overflow menu";
    // The key goes to the window, since a hidden button does not answer its own mnemonic.
    QTest::keyClick(&window, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(imported, 1);

    // With room again the button's own mnemonic is the only one: the stand-in steps aside.
    window.resize(1200, 100);
    QApplication::processEvents();
    ASSERT_TRUE(import->isVisibleTo(bar));
    // Two enabled shortcuts on one key are ambiguous to Qt, and neither would then activate
    // normally.
    for (QShortcut* shortcut : bar->findChildren<QShortcut*>())
        EXPECT_FALSE(shortcut->isEnabled()) << shortcut->key().toString().toStdString();
}
