// Photos as phones write them: HEIC/HEIF (turned by their EXIF orientation), PNG with transparency,
// WebP and .jpeg, each with or without the camera's date.
#include "PhoneFiles.h"
#include "TestSupport.h"

#include "platform/Exif.h"
#include "platform/PictureFit.h"
#include "platform/PictureLoader.h"
#include "platform/PictureSource.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets its own temporary directory, and every file it writes is named through file().
struct PhoneFolder : ::testing::Test {
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }

    // FourColours stored as a HEIC carrying EXIF orientation `orientation` (and a thumbnail).
    QString heic(const QString& name, const QSize& size, int orientation, int thumbnail = 0,
                 const QByteArray& taken = {})
    {
        // The intermediate JPEG is left beside the HEIC (name plus ".source.jpg"); the orientation
        // test decodes it again later.
        const QString jpeg = file(name + u".source.jpg"_s);
        EXPECT_TRUE(WriteBytes(jpeg, JpegWithExif(FourColours(size), orientation, {}, taken)));
        const QString out = file(name);
        EXPECT_TRUE(MakeHeic(jpeg, out, thumbnail)) << "heif-enc (libheif-examples) is needed";
        return out;
    }
    // A failed encode is recorded as a test failure, but the bytes, possibly empty, are still
    // returned.
    static QByteArray encoded(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format)) << format;
        return bytes;
    }
};

TEST_F(PhoneFolder, HeicStandsUprightForEveryOrientationAsJpegDoes)
{
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString path = heic(u"IMG_%1.HEIC"_s.arg(orientation), QSize(96, 64), orientation, 32);
        // EXIF orientations 5 to 8 transpose the picture, so width and height swap: 96x64 becomes
        // 64x96.
        const QSize upright = orientation >= 5 ? QSize(64, 96) : QSize(96, 64);
        PictureSource source(path);
        EXPECT_EQ(source.kind(), "heif");
        EXPECT_EQ(source.natural(), upright);
        // Only orientation 1 needs no turn to stand upright.
        EXPECT_EQ(source.storedUpright(), orientation == 1);
        const QImage full = Zel_DecodePicture(path);
        ASSERT_EQ(full.size(), upright);
        EXPECT_TRUE(SameColours(Corners(full), UprightCorners(orientation)));
        // For a tile: the thumbnail is enough and must be turned the same way.
        const QImage small = Zel_DecodePicture(path, upright / 4);
        ASSERT_EQ(small.size(), upright / 4);
        EXPECT_TRUE(SameColours(Corners(small), UprightCorners(orientation)));
        // The JPEG it was made from, through Qt's reader: the same corners.
        const QImage jpeg = Zel_DecodePicture(file(u"IMG_%1.HEIC.source.jpg"_s.arg(orientation)));
        EXPECT_TRUE(SameColours(Corners(jpeg), UprightCorners(orientation)));
    }
}

TEST_F(PhoneFolder, PngWebpJpegAndHeifLoadAtTheirSizeAndAtTheBoxSize)
{
    // A transparent 80x40 picture with an opaque red block over x 20 to 59 and y 10 to 29, so the
    // corners are clear and the centre is solid.
    QImage clear(80, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    for (int y = 10; y < 30; ++y) {
        for (int x = 20; x < 60; ++x) {
            clear.setPixel(x, y, qRgba(200, 30, 30, 255));
        }
    }
    const QImage photo = FourColours(QSize(80, 40));
    ASSERT_TRUE(WriteBytes(file(u"clear.png"_s), encoded(clear, "PNG")));
    ASSERT_TRUE(WriteBytes(file(u"photo.webp"_s), encoded(photo, "WEBP")));
    ASSERT_TRUE(WriteBytes(file(u"photo.jpeg"_s), JpegWithExif(photo, 0)));
    const QString heif = heic(u"photo.HEIF"_s, QSize(80, 40), 1);
    struct Case {
        QString path;
        QByteArray kind;
        bool alpha;
    };
    const Case cases[] = {
        {file(u"clear.png"_s), "png", true},
        {file(u"photo.webp"_s), "webp", false},
        {file(u"photo.jpeg"_s), "jpeg", false},
        {heif, "heif", false},
    };
    PictureLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        PictureSource source(c.path);
        EXPECT_EQ(source.kind(), c.kind);
        EXPECT_TRUE(source.storedUpright());
        EXPECT_EQ(Zel_PictureSize(c.path), QSize(80, 40));
        // The leading 3 is the slot. Fitting 80x40 into a 40x40 box halves it to 40x20, and the
        // rect is centred: top = (40 - 20) / 2 = 10.
        const PictureResult result = loader.LoadNow(
            {3, c.path, [](const QSize& natural) { return Zel_FitInBox(natural, QSize(40, 40), false); }});
        ASSERT_EQ(result.image.size(), QSize(40, 20));
        EXPECT_EQ(result.rect, QRect(0, 10, 40, 20));
        EXPECT_EQ(result.image.hasAlphaChannel(), c.alpha);
        if (c.alpha) {
            // At half scale, pixel (1,1) comes from source (2,2), outside the red block, and
            // (20,10) from (40,20), inside it.
            EXPECT_EQ(qAlpha(result.image.pixel(1, 1)), 0) << "transparency kept";
            EXPECT_EQ(qAlpha(result.image.pixel(20, 10)), 255);
        } else {
            EXPECT_TRUE(SameColours(Corners(result.image), UprightCorners(1)));
        }
    }
}

TEST_F(PhoneFolder, BrokenPhonePicturesGiveNothing)
{
    const QImage photo = FourColours(QSize(120, 90));
    const QByteArray png = encoded(photo, "PNG");
    const QByteArray webp = encoded(photo, "WEBP");
    // The bytes of a valid HEIC, read back so they can be cut short below.
    const QByteArray heif = [&] {
        const QString path = heic(u"good.HEIC"_s, QSize(120, 90), 1);
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(heif.isEmpty());
    // The damage covers a cut tail, a header alone, half a file, text carrying the HEIC brand
    // bytes, and an empty file.
    const struct {
        const char16_t* name;
        QByteArray bytes;
    } cases[] = {
        {u"cut.PNG", png.left(png.size() - 30)},
        {u"header.PNG", png.left(40)},
        {u"cut.WEBP", webp.left(webp.size() / 2)},
        {u"cut.HEIC", heif.left(heif.size() / 2)},
        {u"header.HEIC", heif.left(40)},
        {u"text.HEIC", "ftypheic but not really a picture"},
        {u"empty.WEBP", {}},
    };
    PictureLoader loader;
    for (const auto& c : cases) {
        const QString path = file(QString::fromUtf16(c.name));
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        const PictureResult result = loader.LoadNow(
            {0, path, [](const QSize& natural) { return Zel_FitInBox(natural, QSize(60, 60), true); }});
        // Neither the loader nor the direct decoder may return a partial picture; both must give a
        // null image.
        EXPECT_TRUE(result.image.isNull());
        EXPECT_TRUE(Zel_DecodePicture(path).isNull());
    }
}

TEST_F(PhoneFolder, CameraDateFromTheExifBlock)
{
    const QImage photo = FourColours(QSize(64, 48));
    struct Case {
        const char* what;
        QByteArray dateTime;
        QByteArray original;
        QDateTime expected;
    };
    // DateTimeOriginal is preferred over DateTime. Blank or all-zero clocks give no date, and a
    // date in the future is still accepted.
    const Case cases[] = {
        {"original wins", "2001:02:03 04:05:06", "1988:05:03 10:20:30",
         QDateTime({1988, 5, 3}, {10, 20, 30})},
        {"only DateTime", "2019:12:31 23:59:59", {}, QDateTime({2019, 12, 31}, {23, 59, 59})},
        {"none", {}, {}, {}},
        {"blank clock", "    :  :     :  :  ", {}, {}},
        {"zeros", "0000:00:00 00:00:00", {}, {}},
        {"future", {}, "2999:01:01 00:00:00", QDateTime({2999, 1, 1}, {0, 0})},
    };
    PictureLoader loader;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ++n gives each case its own file, date1 to date6; date1 is the "original wins" case
        // reused after the loop.
        const QString jpeg = file(u"date%1.jpeg"_s.arg(++n));
        // Orientation 6 is written so that natural() coming back as 48x64 proves the date fields
        // do not stop the orientation from being read.
        ASSERT_TRUE(WriteBytes(jpeg, JpegWithExif(photo, 6, c.dateTime, c.original)));
        EXPECT_EQ(PictureSource(jpeg).cameraDate(), c.expected);
        EXPECT_EQ(PictureSource(jpeg).natural(), QSize(48, 64)) << "the orientation tag is still read";
        const PictureResult result = loader.LoadNow(
            {0, jpeg, [](const QSize& natural) { return Zel_FitInBox(natural, QSize(20, 20), false); }});
        EXPECT_EQ(result.taken, c.expected);
        // The HEIC made from it keeps the block.
        const QString made = file(u"date%1.HEIC"_s.arg(n));
        ASSERT_TRUE(MakeHeic(jpeg, made));
        EXPECT_EQ(PictureSource(made).cameraDate(), c.expected);
    }
    // A loaded tile's date comes from the cache the second time, file untouched or not.
    const QString jpeg = file(u"date1.jpeg"_s);
    const PictureFit fit = [](const QSize& natural) { return Zel_FitInBox(natural, QSize(20, 20), false); };
    // date1 holds both dates, so the original one is expected again.
    EXPECT_EQ(loader.LoadNow({0, jpeg, fit}).taken, QDateTime({1988, 5, 3}, {10, 20, 30}));
}

// The EXIF reader on its own: both byte orders, a broken structure stops at what was read.
TEST(Exif, TiffStructureReadSafely)
{
    // Empty input gives orientation 0, the value meaning no tag was found.
    EXPECT_EQ(Zel_ReadExifTiff(QByteArrayView()).orientation, 0);
    // The explicit lengths are needed because the literals contain zero bytes, which would
    // otherwise end them early.
    EXPECT_FALSE(Zel_ReadExifTiff(QByteArrayView("MM\0\x2A\0\0\0\x08\x7F\xFF", 10)).taken.isValid());
    // Little endian: one entry, orientation 8.
    const QByteArray little("II\x2A\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x08\0\0\0\0\0\0\0", 26);
    EXPECT_EQ(Zel_ReadExifTiff(little).orientation, 8);
    // An EXIF IFD pointer past the end is ignored.
    const QByteArray pointer("MM\0\x2A\0\0\0\x08\0\x01\x87\x69\0\x04\0\0\0\x01\x7F\0\0\0\0\0\0\0", 26);
    EXPECT_FALSE(Zel_ReadExifTiff(pointer).taken.isValid());
}

} // namespace
