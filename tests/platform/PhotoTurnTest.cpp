/*
 * Tests the quarter-turn helpers and the loader's turn parameter. It checks turn counting modulo
 * four, turned sizes, boxes carried through a turn, and the loader applying a user turn on top of
 * the EXIF orientation. The last test shares one thumbnail cache across loaders. It waits for
 * cache writes to finish, then shows that a fresh loader reads back the EXIF-upright picture
 * rather than a turned one.
 */
#include "PhoneFiles.h"
#include "PictureFiles.h"

#include "platform/PhotoTurn.h"
#include "platform/PictureFit.h"
#include "platform/PictureLoader.h"
#include "platform/ThumbnailCache.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PhotoTurn, ActionsCountQuarterTurnsClockwise)
{
    struct Case {
        int turn;
        TurnAction action;
        int after;
    };
    // Turns outside 0..3 are brought back into range: -1 then Right gives 0, and 6 then Left is 5,
    // which gives 1 modulo 4.
    const Case cases[] = {
        {0, TurnAction::Right, 1},  {3, TurnAction::Right, 0}, {0, TurnAction::Left, 3},
        {1, TurnAction::Left, 0},   {0, TurnAction::Flip, 2},  {3, TurnAction::Flip, 1},
        {-1, TurnAction::Right, 0}, {6, TurnAction::Left, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Zel_TurnAfter(c.turn, c.action), c.after) << c.turn << " " << int(c.action);
    }
    EXPECT_EQ(Zel_TurnedSize({300, 200}, 1), QSize(200, 300));
    EXPECT_EQ(Zel_TurnedSize({300, 200}, 2), QSize(300, 200));
    // -1 counts as three quarter turns, an odd number, so the sides swap.
    EXPECT_EQ(Zel_TurnedSize({300, 200}, -1), QSize(200, 300));
    EXPECT_TRUE(Zel_TurnImage(QImage(), 1).isNull());
}

// A box found on the upright picture lands, through the turn, on the same pixels of the turned
// picture: a black box on white is black all over its mapped box and white just outside it.
TEST(PhotoTurn, BoxesFollowThePictureThroughEveryTurn)
{
    QImage upright(60, 40, QImage::Format_RGB32);
    upright.fill(Qt::white);
    const QRect box(5, 8, 12, 6);
    upright.fill(Qt::white);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            upright.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        const QImage turned = Zel_TurnImage(upright, turn);
        ASSERT_EQ(turned.size(), Zel_TurnedSize(upright.size(), turn));
        // The box is mapped in floating point and rounded back, so containment can be checked
        // pixel by pixel. At turn 1 the 60x40 picture becomes 40x60 and the 12x6 box becomes 6x12.
        const QRect mapped = Zel_TurnBox(QRectF(box), QSizeF(upright.size()), turn).toRect();
        EXPECT_EQ(mapped.size(), Zel_TurnedSize(box.size(), turn));
        int black = 0;
        for (int y = 0; y < turned.height(); ++y) {
            for (int x = 0; x < turned.width(); ++x) {
                // RGB32 is turned without compression, so a red value below 128 can only come from
                // the black box.
                const bool dark = qRed(turned.pixel(x, y)) < 128;
                EXPECT_EQ(dark, mapped.contains(x, y)) << x << "," << y;
                black += dark ? 1 : 0;
            }
        }
        // The count proves no box pixel was lost or duplicated by the turn.
        EXPECT_EQ(black, box.width() * box.height());
    }
}

// Every EXIF orientation under every turn comes out as the same upright picture turned: a tile
// (through the thumbnail cache) and a whole picture alike. The cache keeps the file's own upright
// picture: read again without a turn, it is the EXIF-upright picture.
TEST(PhotoTurn, TheLoaderTurnsEveryOrientationOnTopOfItsExif)
{
    QTemporaryDir dir;
    // All loaders below share this one cache, so a later loader can be served what an earlier one
    // wrote.
    const auto cache = std::make_shared<ThumbnailCache>(dir.filePath(u"thumbnails"_s));
    const QImage stored = FourColours(QSize(300, 200));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QString path = dir.filePath(u"o%1.jpg"_s.arg(orientation));
        ASSERT_TRUE(WriteBytes(path, JpegWithExif(stored, orientation)));
        const QSize upright = orientation >= 5 ? QSize(200, 300) : QSize(300, 200);
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE("orientation " + std::to_string(orientation) + " turn " + std::to_string(turn));
            // The 120 box takes the tile path through the thumbnail cache, and the 1000 box the
            // whole picture.
            for (const QSize& box : {QSize(120, 120), QSize(1000, 1000)}) {
                // A new loader each time, so its own in-memory cache cannot answer; only the
                // shared thumbnail cache carries over.
                PictureLoader loader;
                loader.SetThumbnailCache(cache);
                const PictureResult r = loader.LoadNow(
                    {0, path, [box](const QSize& natural) { return Zel_FitInBox(natural, box, false); },
                     turn});
                ASSERT_FALSE(r.image.isNull());
                EXPECT_EQ(r.natural, Zel_TurnedSize(upright, turn));
                EXPECT_EQ(r.image.size(), r.rect.size());
                EXPECT_TRUE(SameColours(Corners(r.image), TurnedCorners(orientation, turn))) << box.width();
            }
        }
        // Waits for background thumbnail writes, so the fresh loader below really reads what the
        // cache stored.
        ThumbnailCache::WaitForWrites();
        PictureLoader fresh;
        fresh.SetThumbnailCache(cache);
        const PictureResult r = fresh.LoadNow({0, path,
                                               [](const QSize& natural) {
                                                   return Zel_FitInBox(natural, {120, 120}, false);
                                               },
                                               0});
        // With turn 0 the cached tile matches plain EXIF orientation, which shows that no user
        // turn was stored in the cache.
        EXPECT_TRUE(SameColours(Corners(r.image), UprightCorners(orientation))) << orientation;
    }
}
