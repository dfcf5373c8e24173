/*
 * Tests S_AlbumEntry, which places photos from a source folder into the album store and inserts a
 * 管理DB record for each. The Entry fixture writes source files whose content is their own name,
 * sizes the batch arrays, and runs S_FolderMake before S_AlbumEntry with per-photo marks; in these
 * tests mark 0 copies, 1 moves and 2 leaves a photo out. The tests check serials, store files,
 * records, the source folder and each photo's outcome, and the last test checks the schema's
 * unique file index and its migration.
 */
#include "StoreFixture.h"

#include "db/Catalogue.h"
#include "platform/SqliteDb.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Entry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s))); }
    // Source files in the source folder, and the batch arrays sized for them.
    void sources(const QStringList& names)
    {
        files = names;
        for (const QString& name : names) {
            WriteFile(source.filePath(name));
        }
        // Sizes the global per-photo arrays, so tests may set G_PhotoTitle or G_PhotoWhat entries
        // only after calling sources.
        S_SizePhotoArrays(int(names.size()));
    }
    QVector<PhotoOutcome> run(QVector<PhotoMark>& marks)
    {
        // S_FolderMake runs first, with the same marks and batch as the entry itself.
        S_FolderMake(marks, batch);
        return S_AlbumEntry(db, source.path(), files, marks, batch);
    }
    TestAlbum album;
    Zel_DBAccess db;
    QTemporaryDir source;
    QStringList files;
    // Year, month, day and what of the batch: records get day 12 in folder 00003/200005.
    BatchValues batch{u"2000"_s, u"05"_s, u"12"_s, 3};
};

TEST_F(Entry, CopyAndMoveIntoAnEmptyFolder)
{
    sources({u"a.jpg"_s, u"b.JPG"_s, u"c.gif"_s, u"d.Gif"_s});
    G_CommonTitle = u"花火"_s;
    G_CommonPersons[0] = 3;
    // A per-photo title overrides G_CommonTitle for photo 3, and its single quotes must reach the
    // record intact.
    G_PhotoTitle[3] = u"it's 'quoted'"_s;
    QVector<PhotoMark> marks = Marks(4, u"0"_s);
    marks[1].Mark = u"1"_s;
    marks[1].Fav = u"1"_s;
    marks[2].Mark = u"2"_s;
    const QVector<PhotoOutcome> outcomes = run(marks);

    // Photo 2, marked 2, is left out; the others take serials 1 to 3 in order, with extensions
    // upper-cased.
    EXPECT_EQ(Registered(outcomes), (QVector<int>{0, 1, 3}));
    EXPECT_EQ(Failures(outcomes), QStringList{});
    EXPECT_EQ(StoreFiles(), (QStringList{u"00003/200005/00001.JPG"_s, u"00003/200005/00002.JPG"_s,
                                         u"00003/200005/00003.GIF"_s}));
    EXPECT_EQ(ReadFile(u"00003/200005/00002.JPG"_s), "b.JPG");
    EXPECT_EQ(Records(db), (QStringList{u"00003/200005/00001.JPG 12 fav=0 花火 0000300000"_s,
                                        u"00003/200005/00002.JPG 12 fav=1 花火 0000300000"_s,
                                        u"00003/200005/00003.GIF 12 fav=0 it's 'quoted' 0000300000"_s}));
    EXPECT_EQ(FolderFiles(source.path()), (QStringList{u"a.jpg"_s, u"c.gif"_s, u"d.Gif"_s}))
        << "the moved file left its folder";
    for (int p : {0, 1, 3}) {
        // A registered photo's mark turns to 2 and Done is set; the left-out photo is not marked
        // Done.
        EXPECT_EQ(marks[p].Mark, u"2"_s);
        EXPECT_TRUE(marks[p].Done);
    }
    EXPECT_FALSE(marks[2].Done);
}

TEST_F(Entry, SerialsAfterTakenNamesRecordsAndOtherFolders)
{
    QDir().mkpath(u"00003/200005"_s);
    for (int i = 1; i <= 10; ++i) {
        WriteFile(u"00003/200005/%1.jpg"_s.arg(i, 5, 10, QChar(u'0')), "old");
    }
    // A record whose file was lost keeps its serial for itself.
    ASSERT_TRUE(db.F_MDBInsert(u"管理DB"_s, QString::fromUtf16(kPhotoFields),
                               u"2000,5,1,3,12,'0',' ','00000','JPG'"_s));
    sources({u"x.jpg"_s, u"y.jpg"_s, u"z.jpg"_s, u"w.jpg"_s});
    G_PhotoWhat[3] = 8; // the fourth goes elsewhere and still starts at 4
    QVector<PhotoMark> marks = Marks(4, u"0"_s);
    const QVector<PhotoOutcome> outcomes = run(marks);
    EXPECT_EQ(Failures(outcomes), QStringList{});
    QVector<int> serials;
    for (const PhotoOutcome& o : outcomes) {
        serials << o.serial;
    }
    // Files 00001 to 00010 push the first serial to 11, the record holding 12 makes the next ones
    // 13 and 14, and the fourth, in the empty 00008 folder, gets 4.
    EXPECT_EQ(serials, (QVector<int>{11, 13, 14, 4}));
    EXPECT_EQ(ReadFile(u"00003/200005/00001.jpg"_s), "old") << "nothing overwritten";
    EXPECT_EQ(ReadFile(u"00008/200005/00004.JPG"_s), "w.jpg");
    // No file is made under the serial that the record keeps.
    EXPECT_FALSE(QFile::exists(u"00003/200005/00012.JPG"_s));
}

TEST_F(Entry, APhotoThatFailsIsReportedAndTheRunGoesOn)
{
    sources({u"a.jpg"_s, u"gone.jpg"_s, u"c.jpg"_s});
    QVector<PhotoMark> marks = Marks(3, u"1"_s);
    S_FolderMake(marks, batch);
    // The second source vanishes while the run is under way.
    const QVector<PhotoOutcome> outcomes = S_AlbumEntry(db, source.path(), files, marks, batch, [&](int p) {
        // The callback runs before each photo, so gone.jpg disappears just before photo 1 is
        // placed.
        if (p == 1) {
            QFile::remove(source.filePath(u"gone.jpg"_s));
        }
    });
    EXPECT_EQ(Registered(outcomes), (QVector<int>{0, 2}));
    ASSERT_EQ(Failures(outcomes).size(), 1);
    // A failure starts with the photo's index and carries the system's error text.
    EXPECT_TRUE(Failures(outcomes)[0].startsWith(u"1: "_s));
    EXPECT_TRUE(Failures(outcomes)[0].contains(u"No such file"_s)) << Failures(outcomes)[0].toStdString();
    EXPECT_EQ(marks[1].Mark, u"1"_s);
    EXPECT_FALSE(marks[1].Done);
    // c.jpg takes serial 2, since the failed photo used none.
    EXPECT_EQ(StoreFiles(), (QStringList{u"00003/200005/00001.JPG"_s, u"00003/200005/00002.JPG"_s}));
    EXPECT_EQ(Records(db).size(), 2);
    // Both moved files left the source, and the third was removed by the callback.
    EXPECT_EQ(FolderFiles(source.path()), QStringList{});
}

// Copies are made ahead of their turn, more of them than are made at once, between moves and
// unmarked photos: each photo still gets its own file's content, and a missing one fails alone.
TEST_F(Entry, ManyCopiesAheadEachLandWithTheirOwnPhoto)
{
    QStringList names;
    for (int i = 0; i < 90; ++i) {
        names << u"p%1.jpg"_s.arg(i, 2, 10, QChar(u'0'));
    }
    sources(names);
    QVector<PhotoMark> marks = Marks(90, u"0"_s);
    for (int p = 0; p < 90; ++p) {
        // p % 7 == 3 gives 13 moves; p % 11 == 5 gives 5, 16, 27, 38, 49, 60, 71 and 82, but 38 is
        // already a move, so seven photos are left out.
        if (p % 7 == 3) {
            marks[p].Mark = u"1"_s;
        } else if (p % 11 == 5) {
            marks[p].Mark = u"2"_s;
        }
    }
    ASSERT_EQ(marks[40].Mark, u"0"_s);
    // Photo 40 is a copy whose source is gone, so that photo alone should fail.
    QFile::remove(source.filePath(names[40]));
    const QVector<PhotoOutcome> outcomes = run(marks);

    ASSERT_EQ(Failures(outcomes).size(), 1);
    EXPECT_TRUE(Failures(outcomes)[0].startsWith(u"40: "_s)) << Failures(outcomes)[0].toStdString();
    int registered = 0;
    for (const PhotoOutcome& o : outcomes) {
        if (o.ok) {
            ++registered;
            // Each source file holds its own name, so the content shows that no copy went to the
            // wrong photo.
            EXPECT_EQ(ReadFile(o.path), names[o.photo].toUtf8()) << o.path.toStdString();
        }
    }
    EXPECT_EQ(registered, 90 - 7 - 1); // seven unmarked, one missing
    EXPECT_EQ(Records(db).size(), registered);
    EXPECT_EQ(StoreFiles().size(), registered) << "no copy left without a name or a record";
}

TEST_F(Entry, AFailedInsertTakesThePlacingBack)
{
    sources({u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s});
    // The trigger refuses any record with serial 2, so the insert fails after the file has been
    // placed.
    album.sabotage(u"CREATE TRIGGER refuse BEFORE INSERT ON \"管理DB\" WHEN NEW.ka_syaid = 2 "
                   u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    QVector<PhotoMark> marks = Marks(3, u"1"_s);
    marks[0].Mark = u"0"_s;
    const QVector<PhotoOutcome> outcomes = run(marks);
    // The second photo is refused at serial 2; the third takes 2 since the counter only counts successes.
    EXPECT_EQ(Registered(outcomes), (QVector<int>{0}));
    ASSERT_EQ(Failures(outcomes).size(), 2);
    EXPECT_TRUE(Failures(outcomes)[0].contains(u"管理DB"_s)) << Failures(outcomes)[0].toStdString();
    EXPECT_EQ(StoreFiles(), QStringList{u"00003/200005/00001.JPG"_s});
    EXPECT_EQ(Records(db).size(), 1);
    EXPECT_EQ(FolderFiles(source.path()), (QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s}))
        << "refused moves are taken back";
    // b.jpg comes back with its content unchanged.
    EXPECT_EQ(ReadFile(source.filePath(u"b.jpg"_s)), "b.jpg");
}

TEST(Schema, OneRecordPerStoredFile)
{
    TestAlbum album;
    Zel_DBAccess db;
    ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
    const QString row = u"2000,5,1,3,7,'0',' ','00000','JPG'"_s;
    const QString fields = QString::fromUtf16(kPhotoFields);
    ASSERT_TRUE(db.F_MDBInsert(u"管理DB"_s, fields, row));
    // This row differs from the first only in day, two text fields and the type's letter case, yet
    // it is refused; the GIF row after it is accepted.
    EXPECT_FALSE(db.F_MDBInsert(u"管理DB"_s, fields, u"2000,5,28,3,7,'1','x','00000','jpg'"_s))
        << "another day of the same month folder names the same file";
    EXPECT_TRUE(db.F_MDBInsert(u"管理DB"_s, fields, u"2000,5,1,3,7,'0',' ','00000','GIF'"_s));
    db.F_MDBClose();

    // An album of version 1 gets the index when it is opened, unless its rows already clash.
    for (const bool clash : {false, true}) {
        // Each round starts from an album that looks like version 1, with no file index.
        album.sabotage(u"DROP INDEX \"管理DB_file\""_s);
        album.sabotage(u"PRAGMA user_version = 1"_s);
        if (clash) {
            // Same what, month, serial and type as the first row, on another day: a clash the
            // index would forbid.
            album.sabotage(u"INSERT INTO \"管理DB\" (Ka_yy, Ka_mm, Ka_dd, ka_baid, ka_syaid, ka_keisiki) "
                           u"VALUES (2000, 5, 2, 3, 7, 'JPG')"_s);
        }
        ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
        Zel_Recordset rec;
        EXPECT_TRUE(db.F_MDBInsert(u"管理DB"_s, fields, u"2001,1,1,3,1,'0',' ','00000','JPG'"_s)) << clash;
        // The second 2001 row names the same file as the first: it is refused when opening added
        // the index, and accepted when the clash kept the index out.
        EXPECT_EQ(db.F_MDBInsert(u"管理DB"_s, fields, u"2001,1,2,3,1,'0',' ','00000','JPG'"_s), clash)
            << clash;
        ASSERT_TRUE(db.F_MDBDelete(u"管理DB"_s, u"Ka_yy = 2001"_s));
        db.F_MDBClose();
        SqliteDb raw;
        ASSERT_TRUE(raw.open(album.file(u"zel.qmd"_s)));
        SqliteRows version;
        ASSERT_TRUE(raw.query(u"PRAGMA user_version"_s, {}, version));
        // The version is raised to kSchemaVersion even when the clash left the index out.
        EXPECT_EQ(version.values[0].toInt(), kSchemaVersion);
    }
}

} // namespace
