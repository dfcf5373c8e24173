// Backups onto USB sticks as families have them: exFAT and NTFS images made by the real tools and
// mounted the way the desktop mounts a stick, read again after the stick was ejected and put back.

#include "BackupFixture.h"

#include "MountNamespace.h"

#include "store/AlbumStore.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMb = qint64(1) << 20;

// Each stick takes a first backup, is ejected and put back, and must read back as the album; an
// update then goes onto it, and a lot more than it can hold is refused before copying, both sizes
// told, the backup on it left as it was.
TEST_F(BackupTest, ABackupOnAStickReadsBackTheSameAfterARemount)
{
    if (!InPrivateMountNamespace()) {
        return;
    }
    addPhotos(12, 300 * 1024);
    int serial = 1;
    for (const QString& type : {u"exfat"_s, u"ntfs"_s}) {
        SCOPED_TRACE(type.toStdString());
        QTemporaryDir place;
        const QString image = place.filePath(u"stick.img"_s);
        const QString folder = place.filePath(u"stick"_s);
        ASSERT_TRUE(TestMount::MakeImage(image, 64 * kMb, type));
        {
            TestMount stick = TestMount::Image(image, folder, type);
            const BackupResult first = backup(folder);
            ASSERT_EQ(first.outcome, BackupOutcome::Done) << first.reason.toStdString();
            ASSERT_TRUE(stick.Unmount());
        }
        TestMount stick = TestMount::Image(image, folder, type);
        expectSameAsAlbum(folder);

        addPhoto(5, 2012, 4, serial++, u"after the remount %1"_s.arg(type), 200 * 1024);
        const BackupResult update = backup(folder);
        ASSERT_EQ(update.outcome, BackupOutcome::Done) << update.reason.toStdString();
        EXPECT_EQ(update.copied, 1);
        expectSameAsAlbum(folder);

        const QStringList before = RecordsOf(QDir(folder).filePath(u"zel.qmd"_s));
        QStringList big;
        for (int i = 0; i < 30; ++i) {
            big << addPhoto(6, 2013, 1, serial++, u"big %1 %2"_s.arg(type).arg(i), int(2 * kMb));
        }
        int copies = 0;
        const BackupResult full =
            backup(folder, [&](QStringView step) { copies += step == u"copied" ? 1 : 0; });
        EXPECT_EQ(full.outcome, BackupOutcome::NoSpace) << full.reason.toStdString();
        EXPECT_EQ(copies, 0) << "refused before copying";
        EXPECT_GE(full.bytesNeeded, 60 * kMb);
        EXPECT_LT(full.bytesFree, 64 * kMb);
        EXPECT_GT(full.bytesFree, 0);
        const QString message = F_BackupMessage(full);
        EXPECT_TRUE(message.contains(u"コピーするファイルは "_s + F_SizeText(full.bytesNeeded) +
                                     u"、ディスクの空きは "_s + F_SizeText(full.bytesFree, true) +
                                     u" です。"_s))
            << message.toStdString();
        EXPECT_TRUE(message.contains(u"前回のバックアップはそのまま残っています。"_s))
            << message.toStdString();
        EXPECT_EQ(RecordsOf(QDir(folder).filePath(u"zel.qmd"_s)), before);
        expectWholeBackup(folder, type.toStdString());
        for (const QString& path : big) {
            deletePhoto(path);
        }
        ASSERT_TRUE(stick.Unmount());
    }
}

// A stick that keeps what it is given only in the computer's memory (as fake-capacity sticks do) is
// found out: the copies are compared with what the stick returns once they are flushed. The image's
// bytes change under the mounted file system after the flush, as the flash of such a stick loses
// them; NTFS through ntfs-3g reads the image file itself, so the change is what it reads back.
TEST_F(BackupTest, AStickThatLosesWhatItWasGivenIsFoundOut)
{
    if (!InPrivateMountNamespace()) {
        return;
    }
    addPhotos(4, 40 * 1024);
    const QString lost = addPhoto(5, 2010, 7, 1, u"lost on the stick"_s, 64 * 1024);
    QTemporaryDir place;
    const QString image = place.filePath(u"stick.img"_s);
    const QString folder = place.filePath(u"stick"_s);
    ASSERT_TRUE(TestMount::MakeImage(image, 64 * kMb, u"ntfs"_s));
    const TestMount stick = TestMount::Image(image, folder, u"ntfs"_s);
    bool spoilt = false;
    const BackupResult result = backup(folder, [&](QStringView step) {
        if (step != u"flushed" || spoilt) {
            return;
        }
        QFile disk(image);
        ASSERT_TRUE(disk.open(QIODevice::ReadWrite));
        const qint64 at = disk.readAll().indexOf("lost on the stick|");
        ASSERT_GE(at, 0) << "the copy is on the image after the flush";
        // Within the copy's first cluster: copies written at once may interleave theirs.
        ASSERT_TRUE(disk.seek(at + 100));
        disk.write("spoilt");
        spoilt = true;
    });
    ASSERT_TRUE(spoilt);
    EXPECT_EQ(result.outcome, BackupOutcome::ReadBackDiffers) << result.reason.toStdString();
    EXPECT_EQ(result.photo, lost);
    EXPECT_FALSE(result.previous);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(u"zel.qmd"_s))) << "no backup claims the lost photo";
    EXPECT_TRUE(F_BackupMessage(result).contains(u"このフォルダには、まだバックアップがありません。"_s));
}

} // namespace
