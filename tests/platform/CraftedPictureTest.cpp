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

const QSize kReal(320, 214); // what the coded picture holds

// The HEIC with its image spatial extents (`ispe`, the size every reader is told) rewritten.
QByteArray withClaimedSize(QByteArray heic, const QSize& claimed)
{
    const qsizetype at = heic.indexOf("ispe");
    EXPECT_GT(at, 0);
    qToBigEndian(quint32(claimed.width()), heic.data() + at + 8);
    qToBigEndian(quint32(claimed.height()), heic.data() + at + 12);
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
    QString source = dir.filePath(u"source.jpg"_s);
    void SetUp() override { ASSERT_TRUE(WriteBytes(source, JpegWithExif(FourColours(kReal), 0))); }
    void TearDown() override { Zel_SetPrintCommandRunner({}); }
};

// The picture's own size is the one shown and printed: a header claiming 32768 x 32768 takes no
// gigabytes and sends no such copy to the printer, 20000 x 20000 does not squash it into a square,
// 0 x 0 does not leave it out, and a plausible false claim is found out at the first decode.
TEST_F(Crafted, HeifHeaderClaimingAnotherSizeIsShownAndPrintedAtItsOwn)
{
    const QString honest = dir.filePath(u"honest.heic"_s);
    ASSERT_TRUE(MakeHeic(source, honest)) << "heif-enc (libheif-examples) is needed";
    const QByteArray bytes = ReadFile(honest);
    QSize printed;
    Zel_SetPrintCommandRunner([&printed](const PrintCommand& command) {
        printed = QImage(command.arguments.last()).size();
        return PrintCommandResult{true, 0, {}};
    });
    const QSize box(200, 200);
    const QSize claims[] = {{32768, 32768}, {20000, 20000}, {0, 0}, {4000, 4000}, kReal};
    for (const QSize& claim : claims) {
        const QString name = u"claims %1x%2.heic"_s.arg(claim.width()).arg(claim.height());
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        ASSERT_TRUE(WriteBytes(path, withClaimedSize(bytes, claim)));

        PictureLoader loader;
        loader.SetThumbnailCache(nullptr);
        const PictureResult tile = loader.LoadNow(
            {0, path, [box](const QSize& natural) { return Zel_FitInBox(natural, box, false); }});
        EXPECT_EQ(tile.natural, kReal);
        EXPECT_EQ(tile.rect.size(), Zel_FitInBox(kReal, box, false).size());
        ASSERT_EQ(tile.image.size(), tile.rect.size());
        EXPECT_TRUE(SameColours(Corners(tile.image), UprightCorners(1)));

        PictureSource whole(path);
        EXPECT_EQ(whole.decode(QSize()).size(), kReal);
        EXPECT_EQ(whole.natural(), kReal);

        printed = {};
        EXPECT_EQ(Zel_PrintFile(path, u"PDF"_s, 1), PrintFailure::None);
        EXPECT_EQ(printed, kReal);
    }
    // 32768 x 32768 at three bytes a pixel would be 3 GB.
    EXPECT_LT(peakMegabytes(), 1024);
}

// AVIF in a file named .heif (libheif reads it when it has an AV1 decoder, as Debian's has).
TEST_F(Crafted, AvifInAHeifFileIsShown)
{
    const QString path = dir.filePath(u"IMG_0002.heif"_s);
    QProcess encoder;
    encoder.start(u"heif-enc"_s, {u"--avif"_s, u"-q"_s, u"85"_s, u"-o"_s, path, source});
    ASSERT_TRUE(encoder.waitForFinished(120000) && encoder.exitCode() == 0) << "heif-enc with AV1 is needed";
    ASSERT_EQ(ReadFile(path).mid(8, 4), "avif");
    PictureSource picture(path);
    EXPECT_EQ(picture.kind(), "heif");
    EXPECT_EQ(picture.natural(), kReal);
    const QImage image = picture.decode(kReal / 2);
    ASSERT_EQ(image.size(), kReal / 2);
    EXPECT_TRUE(SameColours(Corners(image), UprightCorners(1)));
}

} // namespace
