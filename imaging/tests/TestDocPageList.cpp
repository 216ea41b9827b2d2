// The page list: where new pages go, typing, moving, deleting, and the groups a save
// writes.

#include "TDocPageList.h"

#include <gtest/gtest.h>

namespace {

// The milliseconds are 42 so that the file name test can see them padded to three digits, as 042.
const QDateTime kNow(QDate(2026, 12, 17), QTime(9, 5, 7, 42));

// The tag becomes the grey level of the whole picture, so a page can still be recognised after
// moves and inserts. Tags must stay within 0 to 255 to be valid colours.
QImage Image(int tag)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(tag, tag, tag));
    return image;
}

// Undoes Image: red, green and blue are equal there, so one channel of one pixel gives the tag
// back.
int Tag(const TDocPage& page)
{
    return qRed(page.image.pixel(0, 0));
}

// Pages tagged 1..count.
TDocPageList List(int count)
{
    TDocPageList list;
    for (int i = 1; i <= count; ++i)
        list.Append({Image(i)}, QString(), QString());
    return list;
}

QList<int> Tags(const TDocPageList& list)
{
    QList<int> tags;
    for (const TDocPage& page : list.Pages())
        tags.append(Tag(page));
    return tags;
}

TEST(DocPageList, NewPagesGoWhereTheInsertPlaceSays)
{
    // Each row starts from pages 1, 2, 3. The selected column counts from 1 like the tags, not
    // from 0 like the list. The last two rows differ only in fileImport: without a selection,
    // imported pages go to the top and other new pages to the bottom.
    const struct {
        TInsertPlace place;
        int selected;     // -1: none
        bool fileImport;
        QList<int> after; // tags after inserting pages 8 and 9
    } table[] = {
        {TInsertPlace::BeforeCurrent, 2, true, {1, 8, 9, 2, 3}},
        {TInsertPlace::AfterCurrent, 2, true, {1, 2, 8, 9, 3}},
        {TInsertPlace::ReplaceCurrent, 3, true, {1, 2, 8, 9}},
        {TInsertPlace::AtTop, 2, true, {8, 9, 1, 2, 3}},
        {TInsertPlace::AtBottom, 1, true, {1, 2, 3, 8, 9}},
        {TInsertPlace::AfterCurrent, -1, true, {8, 9, 1, 2, 3}},
        {TInsertPlace::AfterCurrent, -1, false, {1, 2, 3, 8, 9}},
    };
    for (const auto& c : table) {
        TDocPageList list = List(3);
        // Turns the page number into an index, so 2 selects index 1, while -1 stays -1 and leaves
        // nothing selected.
        list.Select(c.selected < 0 ? -1 : c.selected - 1);
        // Insert is told only a position, yet with ReplaceCurrent and page 3 selected the result
        // is 1, 2, 8, 9: the selected page is gone and the new ones stand in its place.
        const int at = list.InsertPosition(c.place, c.fileImport);
        const int first = list.Insert(at, {Image(8), Image(9)}, kNow);
        EXPECT_EQ(Tags(list), c.after) << int(c.place) << " selected " << c.selected;
        // The first inserted page becomes the current one, wherever it landed.
        EXPECT_EQ(list.Current(), first);
        EXPECT_EQ(Tag(list.Page(list.Current())), 8);
    }
    TDocPageList empty;
    EXPECT_EQ(empty.InsertPosition(TInsertPlace::AtBottom, false), 0);
}

TEST(DocPageList, APageMadeHereIsNamedByItsCreationTimeAndHasNoType)
{
    TDocPageList list;
    list.Insert(0, {Image(1)}, kNow);
    // The digits are month, day, year, hour, minute, second and milliseconds: 12 17 2026 09 05 07
    // 042.
    EXPECT_EQ(list.Page(0).fileName, QStringLiteral("IMG_12172026090507042.TIF"));
    EXPECT_TRUE(list.Page(0).docType.isEmpty());
}

TEST(DocPageList, PagesTypedBosTitleBosMakeTwoFilesInPageOrder)
{
    TDocPageList list = List(3);
    QList<TDocGroup> groups;
    EXPECT_FALSE(list.Groups(groups)) << "untyped pages";
    EXPECT_TRUE(groups.isEmpty());
    EXPECT_FALSE(TDocPageList().SetTypeOfSelected(QStringLiteral("BOS"))) << "no page";
    EXPECT_FALSE(list.SetTypeOfSelected(QStringLiteral("BOS"))) << "no selection";
    // The selection has a gap, which shows that one call types every selected page and that a
    // group may hold pages that are not neighbours.
    list.SetSelected({0, 2});
    ASSERT_TRUE(list.SetTypeOfSelected(QStringLiteral("BOS")));
    list.Select(1);
    ASSERT_TRUE(list.SetTypeOfSelected(QStringLiteral("TITLE")));
    ASSERT_TRUE(list.Groups(groups));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).FileName(), QStringLiteral("IMG_BOS.TIF"));
    // A group holds indexes into the page list, not copies of pages: 0 and 2 are the first and
    // third page.
    EXPECT_EQ(groups.at(0).pages, (QList<int>{0, 2}));
    EXPECT_EQ(groups.at(1).FileName(), QStringLiteral("IMG_TITLE.TIF"));
    EXPECT_EQ(groups.at(1).pages, (QList<int>{1}));
    EXPECT_EQ(list.DocTypes(), (QStringList{QStringLiteral("BOS"), QStringLiteral("TITLE")}));
}

TEST(DocPageList, MovingRotatingAndDeleting)
{
    TDocPageList list = List(4);
    list.Select(0);
    EXPECT_FALSE(list.MoveCurrent(false)) << "nothing above the first page";
    EXPECT_TRUE(list.MoveCurrent(true));
    EXPECT_EQ(Tags(list), (QList<int>{2, 1, 3, 4}));
    EXPECT_EQ(list.Current(), 1) << "the moved page stays selected";
    list.Select(3);
    EXPECT_FALSE(list.MoveCurrent(true)) << "nothing below the last page";

    list.SetSelected({2, 3});
    list.MoveSelectedTo(0);
    EXPECT_EQ(Tags(list), (QList<int>{2, 1, 3, 4})) << "a drop on the first place does nothing";
    // Indexes 2 and 3 hold tags 3 and 4. Moved together to index 1 they keep their order and push
    // tag 1 to the end.
    list.MoveSelectedTo(1);
    EXPECT_EQ(Tags(list), (QList<int>{2, 3, 4, 1}));

    QImage wide(6, 2, QImage::Format_RGB32);
    wide.fill(Qt::white);
    list.Append({wide}, QString(), QString());
    list.Select(4);
    list.RotateCurrent(true);
    EXPECT_EQ(list.Page(4).image.size(), QSize(2, 6));

    list.SetSelected({1, 2});
    list.DeleteSelected();
    // Only the first two tags are compared, because the wide page behind them was made without a
    // tag.
    EXPECT_EQ(Tags(list).mid(0, 2), (QList<int>{2, 1}));
    EXPECT_EQ(list.Current(), 1);
    list.SetSelected({0, 1, 2});
    list.DeleteSelected();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Current(), -1);
}

} // namespace
