#include "PictureFiles.h"
#include "TestSupport.h"

#include "platform/PictureFit.h"
#include "platform/PictureLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PictureFit, ProportionalCentredEnlargeOnOrOff)
{
    struct Case {
        QSize natural;
        QSize box;
        bool enlarge;
        QRect expected;
    };
    const Case cases[] = {
        {{100, 50}, {200, 200}, false, {50, 75, 100, 50}}, // smaller: natural size, centred both ways
        {{100, 50}, {200, 200}, true, {0, 50, 200, 100}},  // enlarged to the full width
        {{50, 100}, {200, 200}, true, {50, 0, 100, 200}},  // enlarged to the full height
        {{200, 200}, {200, 200}, false, {0, 0, 200, 200}},
        {{400, 100}, {200, 200}, false, {0, 75, 200, 50}}, // wider: full width, centred vertically
        {{100, 400}, {200, 200}, false, {75, 0, 50, 200}}, // taller: full height, centred horizontally
        {{300, 100}, {200, 200}, false, {0, 66, 200, 67}}, // larger in one direction only
        {{4000, 3000}, {320, 240}, false, {0, 0, 320, 240}},
        {{0, 0}, {200, 200}, true, {}}, // a picture that failed: no fit, no division by zero
        {{0, 50}, {200, 200}, false, {}},
        {{100, 50}, {-10, -5}, false, {0, 0, 0, 0}}, // a box below zero counts as zero
        {{100, 50}, {-10, 100}, true, {0, 50, 0, 0}},
        {{100, 50}, {0, 0}, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const QRect rect = Zel_FitInBox(c.natural, c.box, c.enlarge);
        EXPECT_EQ(rect, c.expected) << c.natural.width() << "x" << c.natural.height() << " in "
                                    << c.box.width() << "x" << c.box.height()
                                    << (c.enlarge ? " enlarged" : "");
        EXPECT_GE(rect.width(), 0);
        EXPECT_GE(rect.height(), 0);
    }
}

struct PictureFolder : ::testing::Test {
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
};

// Each listed type, named as an album stores it; left half red, right half blue.
TEST_F(PictureFolder, EveryListedTypeLoadsAtItsSizeAndAtTheBoxSize)
{
    QImage halves(64, 32, QImage::Format_RGB32);
    halves.fill(Qt::red);
    for (int y = 0; y < 32; ++y) {
        for (int x = 32; x < 64; ++x) {
            halves.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    ASSERT_TRUE(halves.save(file(u"00001.JPG"_s), "JPG", 95));
    ASSERT_TRUE(halves.save(file(u"00002.BMP"_s), "BMP"));
    ASSERT_TRUE(halves.save(file(u"00003.ICO"_s), "ICO"));
    ASSERT_TRUE(WriteFile(file(u"00004.GIF"_s), GifOf(halves)));
    // Named after the wrong type: the content decides.
    ASSERT_TRUE(halves.save(file(u"00005.JPG"_s), "BMP"));
    for (const QString& name :
         {u"00001.JPG"_s, u"00002.BMP"_s, u"00003.ICO"_s, u"00004.GIF"_s, u"00005.JPG"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Zel_PictureSize(file(name)), QSize(64, 32));
        const QImage natural = Zel_DecodePicture(file(name));
        EXPECT_EQ(natural.size(), QSize(64, 32));
        const QImage scaled = Zel_DecodePicture(file(name), QSize(32, 16));
        ASSERT_EQ(scaled.size(), QSize(32, 16));
        EXPECT_TRUE(Near(scaled.pixel(4, 8), Qt::red)) << Qt::hex << scaled.pixel(4, 8);
        EXPECT_TRUE(Near(scaled.pixel(28, 8), Qt::blue)) << Qt::hex << scaled.pixel(28, 8);
        // The stored name may differ in case.
        EXPECT_EQ(Zel_PictureSize(file(name.toLower())), QSize(64, 32));
    }
}

// The natural size comes from the frame of the EMF header (0.01 mm at 96 dpi), not from the
// drawing's device units (1200 dpi in these files).
TEST(Pictures, EmfAtTheSizeOfItsFrame)
{
    struct Case {
        const char16_t* name;
        QSize natural;
        QSize box;
        QColor corner;
        QColor centre;
    };
    const Case cases[] = {
        {u"FLOWER.EMF", {643, 480}, {160, 120}, QColor(0xDF, 0xF0, 0xFF), QColor(0xFF, 0xD2, 0x4A)},
        {u"tall.emf", {302, 903}, {60, 180}, QColor(0xFF, 0xF8, 0xE0), QColor(0x6A, 0x9F, 0xD8)},
    };
    for (const Case& c : cases) {
        const QString path = SamplesDir() + u'/' + QString::fromUtf16(c.name);
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(Zel_PictureSize(path), c.natural);
        const QImage image = Zel_DecodePicture(path, c.box);
        ASSERT_EQ(image.size(), c.box);
        EXPECT_TRUE(Near(image.pixel(2, 2), c.corner, 8)) << Qt::hex << image.pixel(2, 2);
        const QRgb centre = image.pixel(c.box.width() / 2, c.box.height() / 2);
        EXPECT_TRUE(Near(centre, c.centre, 24)) << Qt::hex << centre;
    }
}

// Every EXIF orientation: the picture comes out upright, its natural size is the upright one, and
// a scaled decode of a turned picture is not squeezed.
TEST_F(PictureFolder, ExifOrientationTurnsThePictureUpright)
{
    const QColor R = Qt::red, G = Qt::green, B = Qt::blue, Y = Qt::yellow;
    struct Case {
        int orientation;
        QSize natural;
        QColor topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {1, {160, 80}, R, G, B, Y}, {2, {160, 80}, G, R, Y, B}, {3, {160, 80}, Y, B, G, R},
        {4, {160, 80}, B, Y, R, G}, {5, {80, 160}, R, B, G, Y}, {6, {80, 160}, B, R, Y, G},
        {7, {80, 160}, Y, G, B, R}, {8, {80, 160}, G, Y, R, B},
    };
    const QByteArray plain = JpegOf(Quadrants(QSize(160, 80)), 95);
    PictureLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const QString path = file(u"IMG_%1.JPG"_s.arg(c.orientation));
        ASSERT_TRUE(WriteFile(path, WithExifOrientation(plain, c.orientation)));
        EXPECT_EQ(Zel_PictureSize(path), c.natural);
        for (const QSize& box : {QSize(400, 400), QSize(40, 40)}) {
            const PictureResult result = loader.LoadNow(
                {0, path, [box](const QSize& natural) { return Zel_FitInBox(natural, box, false); }});
            EXPECT_EQ(result.natural, c.natural);
            const QImage& image = result.image;
            ASSERT_EQ(image.size(), result.rect.size());
            ASSERT_EQ(image.width() * c.natural.height(), image.height() * c.natural.width());
            const int w = image.width();
            const int h = image.height();
            EXPECT_TRUE(Near(image.pixel(w / 4, h / 4), c.topLeft)) << Qt::hex << image.pixel(w / 4, h / 4);
            EXPECT_TRUE(Near(image.pixel(3 * w / 4, h / 4), c.topRight));
            EXPECT_TRUE(Near(image.pixel(w / 4, 3 * h / 4), c.bottomLeft));
            EXPECT_TRUE(Near(image.pixel(3 * w / 4, 3 * h / 4), c.bottomRight));
        }
    }
}

// Whatever is wrong with a file: no size, no picture, no fit asked, no crash.
TEST_F(PictureFolder, BrokenFilesGiveNothing)
{
    const QByteArray jpeg = JpegOf(PhotoLike(QSize(320, 240), 1));
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        PhotoLike(QSize(64, 64), 2).save(&buffer, "BMP");
    }
    QByteArray ico;
    {
        QBuffer buffer(&ico);
        buffer.open(QIODevice::WriteOnly);
        PhotoLike(QSize(48, 48), 4).save(&buffer, "ICO");
    }
    const QByteArray emf = ReadFile(SamplesDir() + u"/FLOWER.EMF"_s);
    ASSERT_FALSE(emf.isEmpty());
    const struct {
        const char16_t* name;
        QByteArray bytes;
    } cases[] = {
        {u"empty.JPG", {}},
        {u"cut-in-header.JPG", jpeg.left(100)},
        {u"cut-in-data.JPG", jpeg.left(jpeg.size() / 2)},
        {u"cut.BMP", bmp.left(bmp.size() / 2)},
        {u"cut.GIF", GifOf(PhotoLike(QSize(64, 64), 3)).left(900)},
        {u"cut.ICO", ico.left(ico.size() - 100)},
        {u"cut.EMF", emf.left(emf.size() - 200)},
        {u"header-only.EMF", emf.left(88)},
        {u"text.JPG", "These are not the pictures you are looking for.\n"},
        {u"bitmap.BMP", "P1\n2 2\n0 1\n1 0\n"}, // a picture, but of a type the album does not list
        {u"noise.xyz", QByteArray(4096, '\x5A')},
    };
    PictureLoader loader;
    int fits = 0;
    const PictureFit fit = [&fits](const QSize& natural) {
        ++fits;
        return Zel_FitInBox(natural, QSize(100, 100), true);
    };
    for (const auto& c : cases) {
        const QString path = file(QString::fromUtf16(c.name));
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(WriteFile(path, c.bytes));
        EXPECT_TRUE(Zel_PictureSize(path).isEmpty());
        EXPECT_TRUE(Zel_DecodePicture(path).isNull());
        EXPECT_TRUE(Zel_DecodePicture(path, QSize(50, 50)).isNull());
        const PictureResult result = loader.LoadNow({7, path, fit});
        EXPECT_EQ(result.slot, 7);
        EXPECT_TRUE(result.image.isNull());
        EXPECT_TRUE(result.rect.isEmpty());
        EXPECT_TRUE(result.natural.isEmpty());
    }
    const PictureResult missing = loader.LoadNow({1, file(u"missing.JPG"_s), fit});
    EXPECT_TRUE(missing.image.isNull());
    EXPECT_TRUE(missing.rect.isEmpty());
    EXPECT_TRUE(Zel_DecodePicture(file(u"missing.JPG"_s)).isNull());
    EXPECT_EQ(fits, 0);

    // A good file in a box of no size: nothing to draw, and nothing divided by zero.
    ASSERT_TRUE(WriteFile(file(u"good.JPG"_s), jpeg));
    const PictureResult squeezed = loader.LoadNow({2, file(u"good.JPG"_s), [](const QSize& natural) {
                                                       return Zel_FitInBox(natural, QSize(-5, 40), false);
                                                   }});
    EXPECT_TRUE(squeezed.image.isNull());
    EXPECT_TRUE(squeezed.rect.isEmpty());
}

// A 12-megapixel photo for a small box is decoded small: with too little memory allowed for the
// full picture, the scaled decode still succeeds.
TEST_F(PictureFolder, TwelveMegapixelPhotoDecodedForASmallBox)
{
    const QString path = file(u"IMG_0001.JPG"_s);
    ASSERT_TRUE(WriteFile(path, WithExifOrientation(JpegOf(Quadrants(QSize(4000, 3000))), 6)));
    EXPECT_EQ(Zel_PictureSize(path), QSize(3000, 4000));
    const int previous = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(8); // MiB; the full picture needs 46
    PictureLoader loader;
    const PictureResult result = loader.LoadNow(
        {0, path, [](const QSize& natural) { return Zel_FitInBox(natural, QSize(320, 240), false); }});
    const QImage full = Zel_DecodePicture(path);
    QImageReader::setAllocationLimit(previous);
    EXPECT_TRUE(full.isNull()) << "the limit must bind for the test to mean anything";
    EXPECT_EQ(result.natural, QSize(3000, 4000));
    EXPECT_EQ(result.rect, QRect(70, 0, 180, 240));
    ASSERT_EQ(result.image.size(), QSize(180, 240));
    EXPECT_TRUE(Near(result.image.pixel(45, 60), Qt::blue));
    EXPECT_TRUE(Near(result.image.pixel(135, 180), Qt::green));
}

} // namespace
