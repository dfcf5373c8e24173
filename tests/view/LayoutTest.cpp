/*
 * Tests the pure helpers the viewing screens share against hand-worked values. These cover how a
 * photo is fitted into the screen, when the title line shows, how album and preview paths are
 * built, and how the slide-show ticks count. The path test writes shared globals, so it resets
 * them before and after.
 */
#include "view/ViewLayout.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// A 1200 × 900 screen with margins of 200 leaves an area of 1000 × 700; the photo is lifted by 50.
constexpr int kMargin = 200;
// kMargin comes off each dimension as a whole, not per side: 1200 − 200 = 1000 and 900 − 200 =
// 700.
constexpr int kLift = 50;
const QSize kScreen(1200, 900);
} // namespace

TEST(ViewLayoutTest, PhotoFillsTheAreaKeepingItsProportions)
{
    struct Case {
        const char* what;
        QSize screen;
        QSize natural;
        QRect expected;
    };
    // Worked: 300×600 scaled to the full 700 height is 350 wide, so x = (1200 − 350) / 2 = 425 and
    // y = (900 − 700) / 2 − 50 = 50. 4000×2000 scaled to 1000 wide is 500 high at y = 200 − 50 =
    // 150. When the margins eat the screen, or the natural size is empty, the result is an empty
    // QRect.
    const Case cases[] = {
        {"portrait: full height", kScreen, {300, 600}, {425, 50, 350, 700}},
        {"landscape: full width", kScreen, {4000, 2000}, {100, 150, 1000, 500}},
        {"small photo grows", kScreen, {200, 100}, {100, 150, 1000, 500}},
        {"same shape as the area", kScreen, {100, 70}, {100, 50, 1000, 700}},
        {"screen narrower than the margins", {150, 900}, {300, 600}, {}},
        {"screen lower than the margins", {1200, 150}, {300, 600}, {}},
        {"picture that could not be read", kScreen, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Zel_ViewPhotoRect(c.screen, c.natural, kMargin, kLift), c.expected) << c.what;
    }
}

TEST(ViewLayoutTest, TitleLineNeedsTheSwitchAndMoreThanBlanks)
{
    struct Case {
        Int16 show;
        QString title;
        bool shown;
    };
    // A full-width space counts as a blank just like ASCII spaces, and an empty title never shows
    // a line.
    const Case cases[] = {
        {1, u"花見"_s, true}, {0, u"花見"_s, false}, {1, u" "_s, false},
        {1, u"   "_s, false}, {1, u"　"_s, false},   {1, u""_s, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(F_ShowTitleLine(c.show, c.title), c.shown) << c.show << " " << c.title.toStdString();
    }
}

TEST(ViewLayoutTest, ViewPhotoPathComesFromTheTileOrThePreview)
{
    S_ResetSharedState();
    G_PhotoFile = {u"./00001/202001/00001.JPG"_s, u"./00002/199912/00007.jpg"_s};
    G_PhotoFolder = u"/home/pics"_s;
    G_PhotoName = u"IMG_0001.JPG"_s;
    struct Case {
        int viewIndex;
        QString expected;
    };
    // The view index is one-based into G_PhotoFile, and past its end the path is empty. Index 0
    // means the preview, built from folder and name joined by a slash.
    const Case cases[] = {
        {1, u"./00001/202001/00001.JPG"_s},
        {2, u"./00002/199912/00007.jpg"_s},
        {3, u""_s}, // a tile the player did not fill
        {0, u"/home/pics/IMG_0001.JPG"_s},
    };
    for (const Case& c : cases) {
        G_ViewIndex = c.viewIndex;
        EXPECT_EQ(F_ViewPhotoPath(), c.expected) << c.viewIndex;
    }
    S_ResetSharedState();
}

TEST(ViewLayoutTest, PlayItemPathFollowsTheAlbumStore)
{
    PlayItem item;
    item.year = 1998;
    item.month = 2;
    item.day = 11;
    item.what = 12;
    item.serial = 305;
    item.fileType = u"JPG"_s;
    // Fields are zero-padded: what 12 gives 00012, 1998/2 gives 199802 and serial 305 gives 00305,
    // with the file type as extension.
    EXPECT_EQ(F_PlayItemPath(item), u"./00012/199802/00305.JPG"_s);
}

TEST(ViewLayoutTest, SaverStepsShowEachPhotoOnceThenEnd)
{
    struct Case {
        int count;
        std::vector<int> ticks; // what each tick shows; -1 ends the show
    };
    // Each count yields 0 to count − 1 and then -1. A count of 0 ends at once, and the extra Tick
    // below proves -1 stays.
    const Case cases[] = {
        {3, {0, 1, 2, -1}},
        {1, {0, -1}},
        {0, {-1}},
    };
    for (const Case& c : cases) {
        SaverSteps steps(c.count);
        std::vector<int> seen;
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            seen.push_back(steps.Tick());
        }
        EXPECT_EQ(seen, c.ticks) << c.count;
        EXPECT_EQ(steps.Tick(), -1) << "stays over, " << c.count;
    }
}
