// Files made to hurt: HEIF headers that claim another size than the picture they hold, and a picture
// coded in AV1 inside a file named .heif.
#include "PhoneFiles.h"
#include "PictureFiles.h"

#include "platform/PictureFit.h"
#include "platform/PictureLoader.h"
#include "platform/PictureSource.h"
#include "platform/PrintFile.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// The image spatial extents (`ispe`, the size every reader is told) rewritten: the grid's and its
// tile's when heif-enc wrapped an odd-sized picture in a grid.
QByteArray withClaimedSize(QByteArray heic, const QSize& claimed)
{
    int patched = 0;
    for (qsizetype at = heic.indexOf("ispe"); at > 0; at = heic.indexOf("ispe", at + 4), ++patched) {
        qToBigEndian(quint32(claimed.width()), heic.data() + at + 8);
        qToBigEndian(quint32(claimed.height()), heic.data() + at + 12);
    }
    EXPECT_GT(patched, 0);
    return heic;
}

// The grid's own descriptor (in the meta box's idat, 16-bit sizes) rewritten.
QByteArray withGridSize(QByteArray heic, const QSize& claimed)
{
    const qsizetype at = heic.indexOf("idat");
    EXPECT_GT(at, 0);
    EXPECT_EQ(heic[at + 4], 0) << "a grid descriptor, version 0";
    qToBigEndian(quint16(claimed.width()), heic.data() + at + 8);
    qToBigEndian(quint16(claimed.height()), heic.data() + at + 10);
    return heic;
}

qint64 peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

struct Crafted : ::testing::Test {
    QTemporaryDir dir;
    void TearDown() override { Zel_SetPrintCommandRunner({}); }
    // A HEIC of FourColours at `size`; heif-enc puts an odd-sized one in a grid that crops it.
    QByteArray heic(const QSize& size)
    {
        const QString jpeg = dir.filePath(u"source.jpg"_s);
        const QString out = dir.filePath(u"made.heic"_s);
        EXPECT_TRUE(WriteBytes(jpeg, JpegWithExif(FourColours(size), 0)));
        EXPECT_TRUE(MakeHeic(jpeg, out)) << "heif-enc (libheif-examples) is needed";
        return ReadFile(out);
    }
};

// The picture's own size is the one shown and printed: a header claiming 32768 x 32768 takes no
// gigabytes and sends no such copy to the printer, 20000 x 20000 does not squash it into a square,
// 0 x 0 does not leave it out, and a plausible false claim is found out at the first decode. The
// same for a picture in a grid.
TEST_F(Crafted, HeifHeaderClaimingAnotherSizeIsShownAndPrintedAtItsOwn)
{
    QSize printed;
    Zel_SetPrintCommandRunner([&printed](const PrintCommand& command) {
        printed = QImage(command.arguments.last()).size();
        return PrintCommandResult{true, 0, {}};
    });
    const QSize box(200, 200);
    for (const QSize& real : {QSize(320, 214), QSize(321, 213)}) {
        const QByteArray bytes = heic(real);
        EXPECT_EQ(bytes.contains("grid"), real.width() % 2 == 1);
        const QSize claims[] = {{32768, 32768}, {20000, 20000}, {0, 0}, {4000, 4000}, real};
        for (const QSize& claim : claims) {
            const QString name =
                u"%1 claims %2x%3.heic"_s.arg(real.width()).arg(claim.width()).arg(claim.height());
            SCOPED_TRACE(name.toStdString());
            const QString path = dir.filePath(name);
            ASSERT_TRUE(WriteBytes(path, withClaimedSize(bytes, claim)));
            if (claim == QSize(4000, 4000)) {
                EXPECT_EQ(PictureSource(path).natural(), claim) << "believed until decoded";
            }

            PictureLoader loader;
            loader.SetThumbnailCache(nullptr);
            const PictureResult tile = loader.LoadNow(
                {0, path, [box](const QSize& natural) { return Zel_FitInBox(natural, box, false); }});
            EXPECT_EQ(tile.natural, real);
            EXPECT_EQ(tile.rect.size(), Zel_FitInBox(real, box, false).size());
            ASSERT_EQ(tile.image.size(), tile.rect.size());
            EXPECT_TRUE(SameColours(Corners(tile.image), UprightCorners(1)));

            PictureSource whole(path);
            EXPECT_EQ(whole.decode(QSize()).size(), real);
            EXPECT_EQ(whole.natural(), real);

            printed = {};
            EXPECT_EQ(Zel_PrintFile(path, u"PDF"_s, 1), PrintFailure::None);
            EXPECT_EQ(printed, real);
        }
    }
    // A grid whose own descriptor is that large would be composed at that size: it is not decoded.
    const QString huge = dir.filePath(u"grid 65535.heic"_s);
    ASSERT_TRUE(WriteBytes(huge, withGridSize(heic(QSize(321, 213)), QSize(65535, 65535))));
    EXPECT_TRUE(PictureSource(huge).natural().isEmpty());
    EXPECT_TRUE(Zel_DecodePicture(huge).isNull());
    // 32768 x 32768 at three bytes a pixel would be 3 GB.
    EXPECT_LT(peakMegabytes(), 1024);
}

// AVIF in a file named .heif (libheif reads it when it has an AV1 decoder, as Debian's has).
TEST_F(Crafted, AvifInAHeifFileIsShown)
{
    const QSize real(320, 214);
    const QString source = dir.filePath(u"source.jpg"_s);
    ASSERT_TRUE(WriteBytes(source, JpegWithExif(FourColours(real), 0)));
    const QString path = dir.filePath(u"IMG_0002.heif"_s);
    QProcess encoder;
    encoder.start(u"heif-enc"_s, {u"--avif"_s, u"-q"_s, u"85"_s, u"-o"_s, path, source});
    ASSERT_TRUE(encoder.waitForFinished(120000) && encoder.exitCode() == 0) << "heif-enc with AV1 is needed";
    ASSERT_EQ(ReadFile(path).mid(8, 4), "avif");
    PictureSource picture(path);
    EXPECT_EQ(picture.kind(), "heif");
    EXPECT_EQ(picture.natural(), real);
    const QImage image = picture.decode(real / 2);
    ASSERT_EQ(image.size(), real / 2);
    EXPECT_TRUE(SameColours(Corners(image), UprightCorners(1)));
}

} // namespace
