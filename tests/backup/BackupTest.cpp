#include "BackupFixture.h"

#include "db/PhotoTurns.h"
#include "platform/SqliteDb.h"
#include "store/AlbumStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

ino_t inode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Bytes 18 and 19 of an SQLite file: 1 for the rollback journal, 2 for the write-ahead log.
QByteArray journalBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(20).mid(18) : QByteArray();
}

TEST_F(BackupTest, AFirstBackupIsTheWholeAlbum)
{
    addPhotos(12);
    QTemporaryDir target;
    std::vector<BackupProgress> progress;
    BackupOptions options;
    options.album = album.path();
    options.target = target.path();
    options.albumId = albumId;
    options.progress = [&](const BackupProgress& p) { progress.push_back(p); };
    const BackupResult result = Zel_BackupAlbum(options);

    ASSERT_EQ(result.outcome, BackupOutcome::Done) << result.reason.toStdString();
    EXPECT_EQ(result.photos, 12);
    const int decorations = int(QDir(album.file(u"workjpg"_s)).entryList(QDir::Files).size());
    EXPECT_GT(decorations, 0);
    EXPECT_EQ(result.copied, 12 + decorations);
    EXPECT_EQ(result.removed, 0);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().photosDone, 12 + decorations);
    EXPECT_EQ(progress.back().bytesDone, progress.back().bytesToCopy);
    // The copy carries no log and says so in its header, so it opens on any file system.
    EXPECT_EQ(journalBytes(target.filePath(u"zel.qmd"_s)), QByteArray("\x01\x01"));
    EXPECT_FALSE(QFileInfo::exists(target.filePath(u"zel.qmd-wal"_s)));
    expectSameAsAlbum(target.path());
    EXPECT_TRUE(F_BackupMessage(result).contains(u"バックアップの写真は 12 枚です。"_s));
    EXPECT_TRUE(F_BackupMessage(result).contains(u"照合"_s));
}

// After registering, moving to another month and deleting, only the changes are copied; a serial
// freed by the move and taken by another photo gets that photo in the backup too.
TEST_F(BackupTest, AnIncrementalBackupCopiesOnlyTheChanges)
{
    addPhotos(10);
    QTemporaryDir target;
    ASSERT_EQ(backup(target.path()).outcome, BackupOutcome::Done);
    const QString untouched = target.filePath(u"00003/200005/00002.JPG"_s);
    const ino_t before = inode(untouched);

    const QString alone = addPhoto(4, 2010, 1, 1, u"new one"_s);
    addPhoto(3, 2000, 5, 20, u"new two"_s);
    const QString moved = movePhoto(u"00003/200005/00001.JPG"_s, 2003, 12, 1);
    deletePhoto(u"00003/200108/00003.JPG"_s);
    // The moved photo's old name now belongs to another photo.
    addPhoto(3, 2000, 5, 1, u"reused"_s, 3000);
    const BackupResult result = backup(target.path());

    ASSERT_EQ(result.outcome, BackupOutcome::Done) << result.reason.toStdString();
    EXPECT_EQ(result.photos, 12);
    EXPECT_EQ(result.copied, 4);
    EXPECT_EQ(result.removed, 1);
    EXPECT_EQ(inode(untouched), before) << "an unchanged photo was copied again";
    EXPECT_TRUE(QFileInfo::exists(target.filePath(moved)));
    expectSameAsAlbum(target.path());
    expectWholeBackup(target.path(), "after the second backup");

    // Nothing changed: nothing copied.
    const BackupResult again = backup(target.path());
    ASSERT_EQ(again.outcome, BackupOutcome::Done);
    EXPECT_EQ(again.copied, 0);
    EXPECT_TRUE(F_BackupMessage(again).contains(u"前回から変わった写真はありませんでした。"_s));
    expectSameAsAlbum(target.path());

    // The last photo of a month goes: the backup's month has nothing of the album left in it.
    deletePhoto(alone);
    const BackupResult emptied = backup(target.path());
    ASSERT_EQ(emptied.outcome, BackupOutcome::Done);
    EXPECT_EQ(emptied.removed, 1);
    EXPECT_FALSE(QFileInfo::exists(target.filePath(alone)));
    expectSameAsAlbum(target.path());
}

// The backup opens with the program's own database code and can itself be backed up again: a
// restored album is an album.
TEST_F(BackupTest, TheBackupOpensAsAnAlbum)
{
    addPhotos(4);
    QTemporaryDir target;
    ASSERT_EQ(backup(target.path()).outcome, BackupOutcome::Done);
    Zel_DBAccess restored;
    ASSERT_TRUE(restored.F_MDBOpen(target.filePath(u"zel.qmd"_s)));
    EXPECT_EQ(Records(restored), Records(db));
    Zel_Recordset rows;
    ASSERT_TRUE(restored.F_MDBSelect(rows, u"*"_s, u"初期値DB"_s, {}, {}));
    EXPECT_EQ(rows.RecordCount(), 3);
    restored.F_MDBClose();
    // A backup opened meanwhile (and left with its log) takes the next backup all the same.
    addPhoto(5, 2020, 2, 1, u"later"_s);
    ASSERT_EQ(backup(target.path()).outcome, BackupOutcome::Done);
    expectSameAsAlbum(target.path());
}

// A photo whose file the album lacks keeps what the backup has of it, and the message says so.
TEST_F(BackupTest, APhotoMissingFromTheAlbumIsReported)
{
    addPhotos(3);
    QTemporaryDir target;
    ASSERT_EQ(backup(target.path()).outcome, BackupOutcome::Done);
    QFile::remove(u"00003/200005/00001.JPG"_s);
    const BackupResult result = backup(target.path());
    ASSERT_EQ(result.outcome, BackupOutcome::Done);
    EXPECT_EQ(result.missing, 1);
    EXPECT_TRUE(QFileInfo::exists(target.filePath(u"00003/200005/00001.JPG"_s)));
    EXPECT_TRUE(F_BackupMessage(result).contains(u"1 枚の写真はアルバムにファイルがない"_s));
}

TEST_F(BackupTest, FoldersThatCannotTakeTheBackupAreRefused)
{
    addPhotos(2);
    QTemporaryDir other;
    QDir().mkpath(other.filePath(u"album"_s));
    QFile(album.file(u"zel.qmd"_s)).copy(other.filePath(u"album/zel.qmd"_s));
    QDir().mkpath(other.filePath(u"theirs"_s));
    {
        QFile marker(other.filePath(u"theirs/"_s + QString::fromUtf16(kBackupMarker)));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write("another-album\n");
    }
    QDir().mkpath(album.file(u"inside"_s));
    const struct {
        QString target;
        BackupOutcome outcome;
    } cases[] = {
        {other.filePath(u"nowhere"_s), BackupOutcome::TargetMissing},
        {album.path(), BackupOutcome::BadPlace},
        {album.file(u"inside"_s), BackupOutcome::BadPlace},
        {QFileInfo(album.path()).path(), BackupOutcome::BadPlace},
        {other.filePath(u"album"_s), BackupOutcome::OtherAlbum},
        {other.filePath(u"theirs"_s), BackupOutcome::OtherBackup},
    };
    for (const auto& c : cases) {
        const BackupResult result = backup(c.target);
        EXPECT_EQ(result.outcome, c.outcome) << c.target.toStdString();
        EXPECT_FALSE(F_BackupMessage(result).isEmpty());
    }
    EXPECT_EQ(
        QDir(other.filePath(u"album"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{u"zel.qmd"_s})
        << "another album was touched";
    // Taking over another album's backup is the user's choice.
    BackupOptions options;
    options.album = album.path();
    options.target = other.filePath(u"theirs"_s);
    options.albumId = albumId;
    options.adopt = true;
    ASSERT_EQ(Zel_BackupAlbum(options).outcome, BackupOutcome::Done);
    expectSameAsAlbum(other.filePath(u"theirs"_s));
}

} // namespace

// A turn lives in the album database, not in the photo's file: the next backup carries the turn in its
// database copy and copies no photo again.
TEST_F(BackupTest, ATurnedPhotoIsNotCopiedAgain)
{
    addPhotos(4);
    QTemporaryDir target;
    ASSERT_EQ(backup(target.path()).outcome, BackupOutcome::Done);
    const QString photo = target.filePath(u"00003/200005/00002.JPG"_s);
    const ino_t before = inode(photo);
    ASSERT_TRUE(F_SavePhotoTurns(db, {{{2000, 5, 3, 2, u"JPG"_s}, 3}}));

    const BackupResult result = backup(target.path());
    ASSERT_EQ(result.outcome, BackupOutcome::Done) << result.reason.toStdString();
    EXPECT_EQ(result.copied, 0);
    EXPECT_EQ(inode(photo), before);
    Zel_DBAccess copy;
    ASSERT_TRUE(copy.F_MDBOpen(QDir(target.path()).filePath(u"zel.qmd"_s)));
    EXPECT_EQ(F_PhotoTurn(copy, {2000, 5, 3, 2, u"JPG"_s}), 3);
    expectSameAsAlbum(target.path());
}
