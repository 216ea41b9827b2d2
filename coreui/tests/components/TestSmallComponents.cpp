/*
 * Exercises small widgets by sending them real mouse and key events, then reading their state or
 * the pixels of a grabbed picture. The label tests follow focus, enabling and visibility from a
 * label to its linked field. The button tests check the colour rules as plain functions first and
 * then the painted result. The dialog tests queue their input before exec(), which blocks until
 * the dialog closes.
 */
#include "DataRootTest.h"
#include "components/TFocusLabel.h"
#include "components/TKELBListView.h"
#include "components/TKELBToolBtn.h"
#include "components/TfrmRTAChk.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class SmallComponentsTest : public DataRootTest {};

TEST_F(SmallComponentsTest, FocusLabelClickFocusesItsFieldFirst)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* label = new TFocusLabel(QStringLiteral("Odometer"), &window);
    auto* field = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(other);
    label->SetFocusControl(field);
    window.show();
    window.activateWindow();
    // Only a widget in the active window has the focus, so without this wait the hasFocus() checks
    // could fail for no fault of the label. The assertion ends the test if activation never comes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Puts the focus elsewhere, so the click itself has to move it to the field.
    other->setFocus();

    bool fieldHadFocusAtClick = false;
    // The focus is recorded inside the handler, not after the click, because the order matters:
    // code run by Clicked may count on the field already having the focus.
    QObject::connect(label, &TFocusLabel::Clicked, [&] { fieldHadFocusAtClick = field->hasFocus(); });
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(fieldHadFocusAtClick);

    // A disabled field is not focused, but the label's own click still runs.
    other->setFocus();
    field->setEnabled(false);
    // Created after the first click, so it counts just the second one.
    QSignalSpy clicks(label, &TFocusLabel::Clicked);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(SmallComponentsTest, FocusLabelCarriesEnabledAndVisibilityToItsField)
{
    QWidget window;
    auto* label = new TFocusLabel(QStringLiteral("Plate"), &window);
    auto* field = new QLineEdit(&window);
    label->SetFocusControl(field);
    // isVisible() is true only while the window is shown too, so the visibility checks below
    // depend on this.
    window.show();

    EXPECT_FALSE(label->LinkEnabled());
    label->SetEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    EXPECT_TRUE(field->isEnabled()) << "LinkEnabled is off by default";
    label->SetLinkEnabled(true);
    // The label is already disabled from the step above; the field must still end up disabled now
    // that the link is on.
    label->SetEnabled(false);
    EXPECT_FALSE(field->isEnabled());
    label->SetEnabled(true);
    EXPECT_TRUE(field->isEnabled());

    // This link is on from the start, whereas the enabled link has to be switched on.
    EXPECT_TRUE(label->LinkVisibility());
    label->hide();
    EXPECT_FALSE(field->isVisible());
    label->show();
    EXPECT_TRUE(field->isVisible());
    label->SetLinkVisibility(false);
    // The label was shown again above, so this hides it anew, and with the link off the field
    // stays visible.
    label->hide();
    EXPECT_TRUE(field->isVisible());
}

TEST_F(SmallComponentsTest, ListViewPresets)
{
    TKELBListView list;
    EXPECT_FALSE(list.rootIsDecorated());
    EXPECT_FALSE(list.isHeaderHidden());
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    // The selected rows keep their colour when the window is not active.
    EXPECT_EQ(list.palette().color(QPalette::Inactive, QPalette::Highlight),
              list.palette().color(QPalette::Active, QPalette::Highlight));

    list.setColumnCount(2);
    for (const char* name : {"Charlie", "alpha", "Bravo"})
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(name), QStringLiteral("x")}));
    QStringList order;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        order << list.topLevelItem(i)->text(0);
    // The items went in as Charlie, alpha, Bravo and come out sorted without a call to sort.
    // Capitals come before small letters in the comparison, which puts "alpha" last.
    EXPECT_EQ(order, QStringList({"Bravo", "Charlie", "alpha"})) << "sorted by text";
}

TEST_F(SmallComponentsTest, ToolButtonFaceColours)
{
    TNavPanelColors c;
    using Pair = std::pair<QColor, QColor>;
    struct Case {
        const char* name;
        bool enabled, hovered, hotTrack, pressed, down;
        Pair colours;
    };
    // The flags overlap, so the rows fix which one wins. Disabled beats the rest, which is why
    // that row sets all the other flags. Hovering counts only with hot tracking; without it the
    // plain colours stay. Pressing swaps the two selected colours, so "down" runs From to To and
    // "pressed" To to From.
    const Case cases[] = {
        {"disabled", false, true, true, true, true, {c.ButtonColorTo, c.ButtonColorFrom}},
        {"hovered", true, true, true, false, false, {c.ButtonHotColorFrom, c.ButtonHotColorTo}},
        {"hovered and pressed", true, true, true, true, false, {c.ButtonSelectedColorTo, c.ButtonSelectedColorFrom}},
        {"hovered without hot tracking", true, true, false, false, false, {c.ButtonColorFrom, c.ButtonColorTo}},
        {"down", true, false, true, false, true, {c.ButtonSelectedColorFrom, c.ButtonSelectedColorTo}},
        {"pressed", true, false, true, true, false, {c.ButtonSelectedColorTo, c.ButtonSelectedColorFrom}},
        {"plain", true, false, true, false, false, {c.ButtonColorFrom, c.ButtonColorTo}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(TKELBToolBtn::FaceColors(c, k.enabled, k.hovered, k.hotTrack, k.pressed, k.down), k.colours)
            << k.name;
}

TEST(ToolButtonText, TheCaptionIsReadableOnTheFaceUnderALightOrDarkDesktop)
{
    const QColor light(235, 240, 250), lighter(250, 252, 255), dark(30, 34, 40);
    struct Case {
        QColor text, top, bottom, expected;
    };
    // A text colour that already stands out from the face is kept, as with the light grey on the
    // dark face. One that does not is replaced by black on a light face or white on a dark one:
    // white on light turns black, and the near-black turns white.
    for (const Case& c : {Case{Qt::black, light, lighter, Qt::black},          // light desktop, light face
                          Case{Qt::white, light, lighter, Qt::black},          // dark desktop, light face
                          Case{QColor(220, 220, 220), dark, dark, QColor(220, 220, 220)},
                          Case{QColor(20, 20, 20), dark, dark, Qt::white}})
        EXPECT_EQ(TKELBToolBtn::ReadableTextColor(c.text, c.top, c.bottom), c.expected) << c.text.name().toStdString();
}

TEST_F(SmallComponentsTest, ToolButtonPaintsItsGradientAndSeparator)
{
    TNavPanelColors colors;
    // Pure red, blue and green, so a single pixel tells the two ends of the gradient and the
    // separator apart.
    colors.ButtonColorFrom = QColor(255, 0, 0);
    colors.ButtonColorTo = QColor(0, 0, 255);
    colors.ButtonSeparatorColor = QColor(0, 255, 0);
    TKELBToolBtn button;
    button.SetColors(colors);
    button.resize(100, 64);
    const QImage top = button.grab().toImage();
    EXPECT_EQ(top.pixelColor(1, 1), QColor(255, 0, 0));
    // The button is 64 pixels high, rows 0 to 63. The separator takes row 63, so the lower end of
    // the face is read one row above it.
    EXPECT_EQ(top.pixelColor(1, 62), QColor(0, 0, 255));
    EXPECT_EQ(top.pixelColor(50, 63), QColor(0, 255, 0)) << "separator along the bottom";

    button.SetAlignedBottom(true);
    const QImage bottom = button.grab().toImage();
    // With the bottom alignment the line moves to row 0, which frees row 63 for the face.
    EXPECT_EQ(bottom.pixelColor(50, 0), QColor(0, 255, 0)) << "separator along the top";
    EXPECT_EQ(bottom.pixelColor(50, 63), QColor(0, 0, 255));

    // A default QColor is invalid, which stands for no separator; row 0 then shows the face.
    colors.ButtonSeparatorColor = QColor();
    button.SetColors(colors);
    EXPECT_EQ(button.grab().toImage().pixelColor(50, 0), QColor(255, 0, 0)) << "no separator";
}

TEST_F(SmallComponentsTest, ANavigationButtonWithTheFocusShowsIt)
{
    QWidget window;
    auto* button = new TKELBToolBtn(&window);
    button->setFocusPolicy(Qt::StrongFocus);
    button->resize(120, 40);
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Activating the window may have given the button the focus, so it is moved away before the
    // first picture is taken.
    other->setFocus();
    const QImage unfocused = button->grab().toImage();
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = button->grab().toImage();
    EXPECT_NE(focused, unfocused);
    // A dotted line leaves gaps, so not all of the 32 rows from 4 to 35 need to change; more than
    // 8 is enough.
    int framed = 0;
    for (int y = 4; y < 36; ++y)
        framed += focused.pixelColor(2, y) != unfocused.pixelColor(2, y) ? 1 : 0;
    EXPECT_GT(framed, 8) << "a dotted frame along the left edge";
}

TEST_F(SmallComponentsTest, RtaPromptClosedWithOkAsksForTheRta)
{
    TfrmRTAChk dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Registration & Title Application ( RTA)"));
    EXPECT_FALSE(dialog.PrintRta()) << "false until OK";
    EXPECT_TRUE(dialog.chkPrint()->isChecked());
    EXPECT_TRUE(dialog.btnOK()->isDefault());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    // Queued beforehand because exec() does not return until the dialog closes. OK is clicked from
    // a second timer, in a later turn of the event loop; had Escape closed the dialog, exec()
    // would return Rejected and the test would fail.
    QTimer::singleShot(0, &dialog, [&dialog] {
        // Escape does not close it; OK does.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::mouseClick(dialog.btnOK(), Qt::LeftButton); });
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // The answer is still there after closing, when the box itself is no longer visible.
    EXPECT_TRUE(dialog.PrintRta());
    EXPECT_FALSE(dialog.chkPrint()->isVisible());
}

TEST_F(SmallComponentsTest, RtaPromptFollowsTheBoxWhenItIsCleared)
{
    TfrmRTAChk dialog;
    dialog.chkPrint()->setChecked(false);
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.btnOK()->click(); });
    // OK gives Accepted whether or not the box is checked, so a caller has to read PrintRta() and
    // not rely on the result of exec().
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(dialog.PrintRta());
}

} // namespace
