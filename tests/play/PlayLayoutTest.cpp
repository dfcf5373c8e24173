/*
 * Checks the geometry, in twips, that S_PlayLayout computes for the player window. The grid is
 * made of equal tiles, each holding a supplement box at the top, a title box at the bottom and a
 * picture box between them, with two rows of controls under the grid. S_PictureArea widens the
 * picture box over boxes that are hidden, and S_PictureFit places a picture of a given natural
 * size inside that area.
 */
#include "play/PlayLayout.h"

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// A 1366 x 768 screen at 96 dots per inch, in twips.
constexpr int kW = 20490;
// 15 twips per pixel at 96 dpi: 1366 × 15 = 20490 and 768 × 15 = 11520.
constexpr int kH = 11520;

TEST(PlayLayout, TilesAndTheBoxesInside)
{
    const PlayLayout l = S_PlayLayout(kW, kH, 3, 2);
    // Across, 20490 / 3 = 6830. Down, (11520 - 1600) / 2 = 4960, so 1600 twips stay free below the
    // grid for the controls.
    EXPECT_EQ(l.tileWidth, 6830);
    EXPECT_EQ(l.tileHeight, 4960);
    EXPECT_EQ(l.tile(0), QRect(0, 0, 6830, 4960));
    // Tiles are numbered along each row first: tile 4 of 3 columns is column 1 of row 1.
    EXPECT_EQ(l.tile(4), QRect(6830, 4960, 6830, 4960));
    // The boxes sit 60 twips in from each side (6830 - 120 = 6710 wide). The supplement box starts
    // 120 twips from the top and the title box ends 60 from the bottom.
    EXPECT_EQ(l.hosokuBox, QRect(60, 120, 6710, kHosokuBoxHeight));
    EXPECT_EQ(l.titleBox, QRect(60, 4960 - kTitleBoxHeight - 60, 6710, kTitleBoxHeight));
    EXPECT_EQ(l.pictureBox, QRect(60, 120 + kHosokuBoxHeight, 6710, l.titleBox.y() - 120 - kHosokuBoxHeight));

    const PlayLayout six = S_PlayLayout(kW, kH, 6, 6);
    // With 6 rows, 9920 / 6 rounds down to 1653.
    EXPECT_EQ(six.tile(35), QRect(5 * 3415, 5 * 1653, 3415, 1653));
}

TEST(PlayLayout, ControlRowsUnderTheGridInOrder)
{
    const PlayLayout l = S_PlayLayout(kW, kH, 3, 2);
    std::map<QString, QRect> at;
    for (const ControlPlace& c : l.controls) {
        at[c.name] = c.rect;
    }
    const int gridBottom = 2 * 4960;
    EXPECT_EQ(at[u"lb_time"_s].y(), gridBottom + 100);
    EXPECT_EQ(at[u"Label1(3)"_s].y(), gridBottom + 100);
    EXPECT_EQ(at[u"C_Disp_Jyotai"_s].y(), gridBottom + 600);
    EXPECT_EQ(at[u"C_End"_s].y(), gridBottom + 600);
    EXPECT_LE(at[u"C_End"_s].y() + at[u"C_End"_s].height(), kH) << "both rows fit in the space kept free";
    const char* firstRow[] = {"lb_time",   "Slider1",   "Label3",    "Label4",    "lb_count",
                              "Slider2",   "Label1(0)", "Label2(0)", "Label1(1)", "Label2(1)",
                              "Label1(2)", "Label2(2)", "Label1(3)"};
    for (std::size_t i = 1; i < std::size(firstRow); ++i) {
        EXPECT_LT(at[QString::fromUtf8(firstRow[i - 1])].right(), at[QString::fromUtf8(firstRow[i])].left())
            << firstRow[i];
    }
    EXPECT_LE(at[u"Label1(3)"_s].right(), kW);
    EXPECT_EQ(l.controls.size(), 21);
}

TEST(PlayLayout, PictureAreaGrowsOverHiddenBoxes)
{
    const PlayLayout l = S_PlayLayout(kW, kH, 3, 2);
    const QRect box = l.pictureBox;
    EXPECT_EQ(S_PictureArea(l, true, true), box);
    // Without the title, the area reaches down over the title's box; without the supplement, it
    // starts where that box started.
    EXPECT_EQ(S_PictureArea(l, false, true), box.adjusted(0, 0, 0, kTitleBoxHeight));
    EXPECT_EQ(S_PictureArea(l, true, false), box.adjusted(0, -kHosokuBoxHeight, 0, 0));
    EXPECT_EQ(S_PictureArea(l, false, false),
              QRect(60, 120, 6710, box.height() + kTitleBoxHeight + kHosokuBoxHeight));
}

TEST(PlayLayout, PictureFit)
{
    const QRect area(60, 450, 600, 300);
    // The area is 600 × 300. Enlarged, a 100 × 100 picture scales by min(600/100, 300/100) = 3 to
    // 300 × 300 and is centred with (600 - 300) / 2 = 150 on the left. A 1200 × 300 picture scales
    // by 0.5 to 600 × 150, 75 down. An empty or zero-sided size gives an empty rectangle.
    struct Case {
        QSize natural;
        bool enlarge;
        QRect expected;
    } cases[] = {
        {{100, 100}, true, {60 + 150, 450, 300, 300}},        // grows to the height, centred across
        {{400, 100}, true, {60, 450 + 75, 600, 150}},         // grows to the width, centred down
        {{100, 100}, false, {60 + 250, 450 + 100, 100, 100}}, // fits: natural size, centred
        {{1200, 300}, false, {60, 450 + 75, 600, 150}},       // too wide: scaled down
        {{300, 600}, false, {60 + 225, 450, 150, 300}},       // too tall: scaled down
        {{}, true, {}},                                       // could not be loaded
        {{0, 50}, false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S_PictureFit(c.natural, area, c.enlarge), c.expected)
            << c.natural.width() << "x" << c.natural.height();
    }
    EXPECT_TRUE(S_PictureFit({100, 50}, QRect(0, 0, 0, 0), true).isEmpty()) << "a tile without room";
}

} // namespace
