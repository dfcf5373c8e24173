/*
 * Registers and edits photos while the store or the source folder sits on a tmpfs or read-only
 * mount, checking that a failing disk costs only the photos it touches and leaves no record
 * without its file. The fixture mounts only inside a private mount namespace; when that cannot be
 * entered, SetUp builds nothing and each test returns at once, passing. sources() writes the
 * inputs and sizes the photo arrays, and run() makes the batch folders before registering.
 */
#include "MountNamespace.h"
#include "StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Faults of real file systems, each mounted inside the test's own mount namespace.
class Fault : public ::testing::Test {
protected:
    void SetUp() override
    {
        // album and source are optional so they are created only after the namespace is entered;
        // outside it they stay empty and the tests must not touch them.
        inside = InPrivateMountNamespace();
        if (inside) {
            album.emplace();
            source.emplace();
            ASSERT_TRUE(db.F_MDBOpen(album->file(u"zel.qmd"_s)));
        }
    }
    void sources(int n, int bytes)
    {
        files.clear();
        for (int i = 0; i < n; ++i) {
            files << u"IMG_%1.jpg"_s.arg(i);
            // File i is filled with the letter 'a'+i, so IMG_3.jpg is all 'd' and each stored copy
            // can be told by its bytes.
            WriteFile(source->filePath(files.last()), QByteArray(bytes, char('a' + i)));
        }
        S_SizePhotoArrays(n);
    }
    QVector<PhotoOutcome> run(QVector<PhotoMark>& marks)
    {
        S_FolderMake(marks, batch);
        return S_AlbumEntry(db, source->path(), files, marks, batch);
    }
    bool inside = false;
    std::optional<TestAlbum> album;
    std::optional<QTemporaryDir> source;
    Zel_DBAccess db;
    QStringList files;
    BatchValues batch{u"2000"_s, u"05"_s, u"12"_s, 3};
};

TEST_F(Fault, AFullDiskStopsOnlyThePhotosThatDoNotFit)
{
    if (!inside) {
        return;
    }
    // A 1 MiB tmpfs on what folder 00003: of five 300 KiB photos three fit (900 KiB), the fourth
    // would need 1200 KiB, so photos 3 and 4 must fail.
    const TestMount store = TestMount::Tmpfs(album->file(u"00003"_s), 1 << 20);
    sources(5, 300 * 1024);
    QVector<PhotoMark> marks = Marks(5, u"1"_s); // a move onto another file system: a copy first
    // Photo 0 is copied, so its source stays even though it is registered; photos 1 and 2 are
    // moved and vanish from the source, while 3 and 4 fail and stay.
    marks[0].Mark = u"0"_s;
    const QVector<PhotoOutcome> outcomes = run(marks);

    EXPECT_EQ(Registered(outcomes), (QVector<int>{0, 1, 2}));
    const QStringList failures = Failures(outcomes);
    ASSERT_EQ(failures.size(), 2);
    for (const QString& failure : failures) {
        EXPECT_TRUE(failure.contains(u"No space left on device"_s)) << failure.toStdString();
    }
    EXPECT_EQ(StoreFiles(), (QStringList{u"00003/200005/00001.JPG"_s, u"00003/200005/00002.JPG"_s,
                                         u"00003/200005/00003.JPG"_s}))
        << "no partial copy and no temporary file is left";
    EXPECT_EQ(Records(db).size(), 3);
    EXPECT_EQ(FolderFiles(source->path()), (QStringList{u"IMG_0.jpg"_s, u"IMG_3.jpg"_s, u"IMG_4.jpg"_s}));
    EXPECT_EQ(ReadFile(source->filePath(u"IMG_3.jpg"_s)), QByteArray(300 * 1024, 'd'));
    EXPECT_EQ(ReadFile(u"00003/200005/00002.JPG"_s), QByteArray(300 * 1024, 'b'));
}

TEST_F(Fault, AReadOnlyStoreRefusesEveryChangeAndKeepsEverything)
{
    if (!inside) {
        return;
    }
    // A file and its record already in what folder 00003 before the folder is made read-only, for
    // the edit and delete below.
    QDir().mkpath(u"00003/200005"_s);
    WriteFile(u"00003/200005/00001.JPG"_s);
    ASSERT_TRUE(db.F_MDBInsert(u"管理DB"_s, QString::fromUtf16(kPhotoFields),
                               u"2000,5,12,3,1,'0','t','00000','JPG'"_s));
    const TestMount store = TestMount::ReadOnly(album->file(u"00003"_s));
    sources(2, 1000);
    QVector<PhotoMark> marks = Marks(2, u"1"_s);
    marks[0].Mark = u"0"_s;
    QVector<PhotoOutcome> outcomes = run(marks);
    EXPECT_EQ(Registered(outcomes), QVector<int>{});
    ASSERT_EQ(Failures(outcomes).size(), 2);
    EXPECT_TRUE(Failures(outcomes)[1].contains(u"Read-only file system"_s))
        << Failures(outcomes)[1].toStdString();
    EXPECT_EQ(FolderFiles(source->path()), (QStringList{u"IMG_0.jpg"_s, u"IMG_1.jpg"_s}));

    // Editing: a move out of the read-only folder (another mount) copies, records the new place,
    // and reports the old name it could not remove; the photo is never lost.
    S_SizePhotoArrays(1);
    G_PhotoFile = QStringList{u"00001.JPG"_s};
    G_PhotoWhat[0] = 8;
    QVector<PhotoMark> edit = Marks(1, u"0"_s);
    outcomes = S_PhotoSave(db, edit, {PhotoKey{2000, 5, 12, 3}}, batch);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_TRUE(outcomes[0].reason.contains(u"Read-only file system"_s)) << outcomes[0].reason.toStdString();
    EXPECT_EQ(StoreFiles(), (QStringList{u"00003/200005/00001.JPG"_s, u"00008/200005/00001.JPG"_s}));
    EXPECT_EQ(Records(db), QStringList{u"00008/200005/00001.JPG 12 fav=0   00000"_s});

    // A delete commits the record's removal and reports the file it could not remove.
    G_PhotoFile = QStringList{u"00001.JPG"_s};
    G_PhotoWhat[0] = 0;
    // The record is inserted again for the file left in 00003, so the delete has a record to
    // remove while the file itself cannot be removed.
    ASSERT_TRUE(db.F_MDBInsert(u"管理DB"_s, QString::fromUtf16(kPhotoFields),
                               u"2000,5,12,3,1,'0','t','00000','JPG'"_s));
    edit[0].Mark = u"1"_s;
    outcomes = S_PhotoSave(db, edit, {PhotoKey{2000, 5, 12, 3}}, batch);
    ASSERT_EQ(outcomes.size(), 1);
    // The outcome fails though the record is gone: the file left behind is what it reports.
    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_TRUE(outcomes[0].reason.contains(u"Read-only file system"_s)) << outcomes[0].reason.toStdString();
    EXPECT_EQ(Records(db), QStringList{u"00008/200005/00001.JPG 12 fav=0   00000"_s});
    EXPECT_TRUE(QFile::exists(u"00003/200005/00001.JPG"_s));
}

TEST_F(Fault, AMoveAcrossFileSystemsRemovesTheSourceOnlyAfterTheRecord)
{
    if (!inside) {
        return;
    }
    // The source is a tmpfs, so each move into the album is a copy across file systems followed by
    // removal of the source.
    const TestMount sourceDisk = TestMount::Tmpfs(source->path(), 8 << 20);
    sources(3, 200 * 1024);
    G_PhotoTitle[1] = u"refuse"_s;
    // The trigger aborts only the record of photo 1 (by its title), which must leave IMG_1.jpg in
    // the source and no file of it in the store.
    album->sabotage(u"CREATE TRIGGER refuse BEFORE INSERT ON \"管理DB\" WHEN NEW.ka_taitol = 'refuse' "
                    u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    QVector<PhotoMark> marks = Marks(3, u"1"_s);
    QVector<PhotoOutcome> outcomes = run(marks);
    EXPECT_EQ(Registered(outcomes), (QVector<int>{0, 2}));
    EXPECT_EQ(Failures(outcomes).size(), 1);
    // Photo 2 got serial 2 after photo 1 was refused, and holds 'c' bytes.
    EXPECT_EQ(StoreFiles(), (QStringList{u"00003/200005/00001.JPG"_s, u"00003/200005/00002.JPG"_s}));
    EXPECT_EQ(ReadFile(u"00003/200005/00002.JPG"_s), QByteArray(200 * 1024, 'c'));
    EXPECT_EQ(FolderFiles(source->path()), QStringList{u"IMG_1.jpg"_s}) << "the refused photo stays";

    // Editing moves between what folders on different file systems: disk to tmpfs and back.
    const TestMount otherWhat = TestMount::Tmpfs(album->file(u"00008"_s), 8 << 20);
    S_SizePhotoArrays(2);
    G_PhotoFile = QStringList{u"00001.JPG"_s, u"00002.JPG"_s};
    G_PhotoWhat[0] = 8;
    G_PhotoWhat[1] = 8; // refused at serial 2 in the new folder: the copy goes, the old file stays
    album->sabotage(u"DROP TRIGGER refuse"_s);
    album->sabotage(
        u"CREATE TRIGGER refuse BEFORE INSERT ON \"管理DB\" WHEN NEW.ka_baid = 8 AND NEW.ka_syaid = 2 "
        u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    QVector<PhotoMark> edit = Marks(2, u"0"_s);
    outcomes = S_PhotoSave(db, edit, {PhotoKey{2000, 5, 12, 3}, PhotoKey{2000, 5, 12, 3}}, batch);
    EXPECT_EQ(Registered(outcomes), QVector<int>{0});
    // Photo 0 moved to 00008 with its 'a' bytes; photo 1 was refused at serial 2 in 00008, so its
    // copy is gone and its old file and record in 00003 remain.
    EXPECT_EQ(StoreFiles(), (QStringList{u"00003/200005/00002.JPG"_s, u"00008/200005/00001.JPG"_s}));
    EXPECT_EQ(ReadFile(u"00008/200005/00001.JPG"_s), QByteArray(200 * 1024, 'a'));
    EXPECT_EQ(Records(db), (QStringList{u"00003/200005/00002.JPG 12 fav=0   00000"_s,
                                        u"00008/200005/00001.JPG 12 fav=0   00000"_s}));
}

} // namespace
