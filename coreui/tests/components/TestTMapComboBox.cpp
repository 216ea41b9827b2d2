/*
 * Checks a combo box whose items are written as display text, a vertical bar and a code. Callers
 * select by code and read the code back from the display text, while the painting shows one part
 * or the other depending on the style, on DisplayMappedCode and on whether the row is in the open
 * list. With the map list switched off, items are plain text and the splitting stops. The other
 * tests cover the keys that clear the box or open it, and the single run of the list-building
 * handler.
 */
#include "DataRootTest.h"
#include "components/TMapComboBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QSignalSpy>
#include <QTest>

namespace {

class MapComboBoxTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_box = std::make_unique<TMapComboBox>();
        // The four items cover the forms needed: BOS at index 0 and again at 3, so that a search
        // has two matches, and TITLE at 2 without a bar.
        m_box->addItems({QStringLiteral("BOS  Bill of Sale|BOS"), QStringLiteral("MSO  Manufacturer's Statement|MSO"),
                         QStringLiteral("TITLE"), QStringLiteral("DUP  Duplicate of BOS|BOS")});
    }
    void TearDown() override
    {
        // The box is destroyed before the base class takes down what its SetUp prepared, the
        // reverse of the order of creation.
        m_box.reset();
        DataRootTest::TearDown();
    }
    std::unique_ptr<TMapComboBox> m_box;
};

TEST_F(MapComboBoxTest, CodeOfText)
{
    // A text matches an item by its display part or by the whole item, case included. No match
    // gives an empty code, which is also the answer for the bare code BOS.
    const std::pair<const char*, const char*> cases[] = {
        {"BOS  Bill of Sale", "BOS"},
        {"MSO  Manufacturer's Statement", "MSO"},
        {"TITLE", "TITLE"},                                  // an item without a code is its own code
        {"BOS  Bill of Sale|BOS", "BOS  Bill of Sale|BOS"},  // equal to an item as a whole
        {"bos  bill of sale", ""},                           // compared exactly
        {"BOS", ""},                                         // a code is no display text
        {"", ""},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(m_box->CodeOfText(QString::fromLatin1(text)), QString::fromLatin1(code)) << text;

    TMapComboBox longCode;
    // The code has 150 characters and 100 come back, so a longer code is cut without an error.
    longCode.addItem(QStringLiteral("Long|") + QString(150, QLatin1Char('X')));
    EXPECT_EQ(longCode.CodeOfText(QStringLiteral("Long")).size(), 100);
}

TEST_F(MapComboBoxTest, SelectCodeChoosesTheFirstItemWithThatCode)
{
    m_box->SelectCode(QStringLiteral("BOS"));
    // The item at index 3 carries the code BOS too; the first match wins.
    EXPECT_EQ(m_box->ItemIndex(), 0);
    EXPECT_EQ(m_box->GetDisplayText(), QStringLiteral("BOS  Bill of Sale"));
    EXPECT_EQ(m_box->CodeOfText(m_box->GetDisplayText()), QStringLiteral("BOS"));

    m_box->SelectCode(QStringLiteral("TITLE"));
    EXPECT_EQ(m_box->ItemIndex(), 2);
    EXPECT_EQ(m_box->GetDisplayText(), QStringLiteral("TITLE"));

    m_box->SelectCode(QStringLiteral("XYZ"));
    // The earlier selection of TITLE must not survive a failed search, or the box would show a
    // code that was not asked for.
    EXPECT_EQ(m_box->ItemIndex(), -1) << "a code no item has leaves nothing selected";
    EXPECT_EQ(m_box->Text(), QString());
    EXPECT_EQ(m_box->GetDisplayText(), QString());
}

TEST_F(MapComboBoxTest, WithoutMapListTheTextIsTheCode)
{
    TMapComboBox box;
    box.SetStyle(TMapComboBox::csDropDown);
    box.SetMapList(false);
    box.addItems({QStringLiteral("A|1"), QStringLiteral("B")});
    box.SelectCode(QStringLiteral("A|1"));
    EXPECT_EQ(box.ItemIndex(), 0);
    EXPECT_EQ(box.GetDisplayText(), QStringLiteral("A|1"));
    // Without the map list the argument is ignored and the box's current text is returned, bar
    // included.
    EXPECT_EQ(box.CodeOfText(QStringLiteral("anything")), QStringLiteral("A|1"));
    // No item matches, yet the text is kept. Compare the mapped box above, which goes empty for an
    // unknown code.
    box.SelectCode(QStringLiteral("typed"));
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.Text(), QStringLiteral("typed"));
    EXPECT_EQ(box.DrawnText(0, true), QStringLiteral("A|1"));
}

TEST_F(MapComboBoxTest, ClearKeysClearAndFireTheChangeEvent)
{
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        m_box->SelectCode(QStringLiteral("MSO"));
        // Created after the selection, so that the one change counted is the one the key caused.
        QSignalSpy changed(m_box.get(), &TMapComboBox::Changed);
        QTest::keyClick(m_box.get(), key);
        EXPECT_EQ(m_box->ItemIndex(), -1) << key;
        EXPECT_EQ(changed.count(), 1) << key;
    }
    m_box->SetAllowClearKey(false);
    m_box->SelectCode(QStringLiteral("MSO"));
    QTest::keyClick(m_box.get(), Qt::Key_Delete);
    // With the key disallowed, the selection stays on MSO at index 1.
    EXPECT_EQ(m_box->ItemIndex(), 1);
}

TEST_F(MapComboBoxTest, KeyInAnEmptyBoxOpensTheList)
{
    // The box is shown first because the test asks whether its popup is visible on screen.
    m_box->show();
    m_box->ClearSelection();
    QTest::keyClick(m_box.get(), Qt::Key_M);
    EXPECT_TRUE(m_box->view()->isVisible());
    // Closed again so that the second half starts without a list; otherwise a popup left open
    // would look like a failure.
    m_box->hidePopup();

    m_box->SetAutoDropDown(false);
    m_box->ClearSelection();
    QTest::keyClick(m_box.get(), Qt::Key_M);
    EXPECT_FALSE(m_box->view()->isVisible());
}

TEST_F(MapComboBoxTest, DrawnTextFollowsTheStyleAndDisplayMappedCode)
{
    struct Case {
        const char* name;
        TMapComboBox::TComboBoxStyle style;
        bool mappedCode;
        int index;
        bool inList;
        const char* drawn;
    };
    // The bar is honoured in the owner-drawn style alone. The code appears only in the closed box
    // with DisplayMappedCode set, so row 0 is drawn as BOS there but in full words in the open
    // list. TITLE has no bar and is drawn whole in either place.
    const Case cases[] = {
        {"list shows the display part", TMapComboBox::csOwnerDrawFixed, false, 0, true, "BOS  Bill of Sale"},
        {"closed box shows the display part", TMapComboBox::csOwnerDrawFixed, false, 0, false, "BOS  Bill of Sale"},
        {"closed box shows the code", TMapComboBox::csOwnerDrawFixed, true, 0, false, "BOS"},
        {"open list still shows the display part", TMapComboBox::csOwnerDrawFixed, true, 0, true, "BOS  Bill of Sale"},
        {"item without a delimiter is drawn whole", TMapComboBox::csOwnerDrawFixed, true, 2, false, "TITLE"},
        {"other styles draw the whole item", TMapComboBox::csDropDownList, true, 0, false, "BOS  Bill of Sale|BOS"},
    };
    for (const Case& c : cases) {
        m_box->SetStyle(c.style);
        m_box->SetDisplayMappedCode(c.mappedCode);
        EXPECT_EQ(m_box->DrawnText(c.index, c.inList), QString::fromLatin1(c.drawn)) << c.name;
    }
}

TEST_F(MapComboBoxTest, OpenListIsDrawnWithTheDisplayParts)
{
    // The list's rows are painted like plain rows holding only the display text.
    QAbstractItemView* view = m_box->view();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = QRect(0, 0, 280, 20);
    // Paints a row into a fresh white image with the same options, so that two images differ only
    // through the delegate and the text it draws.
    auto paint = [&option](QAbstractItemDelegate* delegate, const QModelIndex& index) {
        QImage image(280, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate->paint(&painter, option, index);
        return image;
    };
    QStandardItemModel reference;
    reference.appendRow(new QStandardItem(QStringLiteral("BOS  Bill of Sale")));
    // Row 1 holds the raw item, bar and code included, as the picture that the list must not show.
    reference.appendRow(new QStandardItem(QStringLiteral("BOS  Bill of Sale|BOS")));
    QStyledItemDelegate plain;
    const QImage shown = paint(m_box->itemDelegate(), view->model()->index(0, 0));
    EXPECT_EQ(shown, paint(&plain, reference.index(0, 0)));
    // Guards the comparison above: if nothing were painted, two blank images would be equal and
    // that check would pass for no reason.
    EXPECT_NE(shown, paint(&plain, reference.index(1, 0)));
}

TEST_F(MapComboBoxTest, BuildListRunsOnce)
{
    TMapComboBox box;
    int calls = 0;
    box.OnBuildList = [&calls](TMapComboBox* b) {
        ++calls;
        b->addItem(QStringLiteral("X|1"));
    };
    box.show();
    // Both showing the box and Loaded can ask for the list, so the second must find it already
    // built. A second run would add X|1 twice.
    box.Loaded();
    EXPECT_EQ(calls, 1);
    box.SelectCode(QStringLiteral("1"));
    EXPECT_EQ(box.ItemIndex(), 0);
}

} // namespace
