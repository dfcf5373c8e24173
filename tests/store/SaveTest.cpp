/*
 * Tests S_PhotoSave against a real album database and folder. The fixture seeds four files and
 * records of what 3 dated 2000-05-12 and fills the shared G_ photo arrays. Each test then changes
 * dates, what, favourite or delete marks, or breaks a file, a record or the database. It checks
 * the files on disk, the records, the faces and the per-photo outcomes. Registered lists the
 * indexes that were saved, and Failures gives one message per photo that was not.
 */
#include "StoreFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Four photos of what 3 taken on 2000-05-12, loaded as the editing screen loads them.
class Save : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TestAlbum has made the album folder current, so the relative paths below all resolve
        // inside it.
        ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
        QDir().mkpath(u"00003/200005"_s);
        // Each entry holds a serial, the file name on disk and the persons string stored in its
        // record. The first file is lower-case .jpg while G_PhotoFile gets .JPG, and the first
        // test expects that file to stay under its own name.
        const struct {
            int serial;
            const char16_t* name;
            const char16_t* persons;
        } stored[] = {{2, u"00002.jpg", u"0001200000"},
                      {5, u"00005.JPG", u"00000"},
                      {9, u"00009.JPG", u"00000"},
                      {11, u"00011.JPG", u"00000"}};
        // Sized before G_PhotoTitle and G_PhotoPersons are indexed by photo below.
        S_SizePhotoArrays(4);
        for (const auto& s : stored) {
            WriteFile(u"00003/200005/"_s + QString::fromUtf16(s.name));
            // The two ? bind the serial and the persons string; date 2000/5/12, what 3 and type
            // JPG are fixed for all four records.
            ASSERT_TRUE(db.F_MDBInsert(u"管理DB"_s, QString::fromUtf16(kPhotoFields),
                                       u"2000,5,12,3,?,'0','t',?,'JPG'"_s,
                                       {s.serial, QString::fromUtf16(s.persons)}));
            const int p = int(G_PhotoFile.size());
            // The serial is zero-padded to five digits, so 5 becomes "00005.JPG".
            G_PhotoFile << u"%1.JPG"_s.arg(s.serial, 5, 10, QChar(u'0'));
            G_PhotoTitle[p] = u"t"_s;
            const QVector<Int16> ids = F_PersonIds(QString::fromUtf16(s.persons));
            // Each photo owns a block of kMaxPersons + 1 entries, and photo p's block starts at p
            // * (kMaxPersons + 1).
            std::copy(ids.begin(), ids.end(), G_PhotoPersons.begin() + p * (kMaxPersons + 1));
            // One key per photo, in load order, holding the year, month, day and what its record
            // was stored under.
            keys << PhotoKey{2000, 5, 12, 3};
        }
        G_PhotoCount = 4;
        G_PhotoFolder = u"00003/200005"_s;
    }
    // Gives photo p a year, month and day of its own in place of the batch's 2000-05-12.
    void ownDate(int p, const QString& yy, const QString& mm, const QString& dd)
    {
        G_PhotoYY[p] = yy;
        G_PhotoMM[p] = mm;
        G_PhotoDD[p] = dd;
    }
    TestAlbum album;
    Zel_DBAccess db;
    QVector<PhotoKey> keys;
    BatchValues batch{u"2000"_s, u"05"_s, u"12"_s, 3};
};

TEST_F(Save, ChangeInPlaceMoveAndDelete)
{
    // Person 7 goes in front of every kept record's persons: "0001200000" becomes
    // "000070001200000" and "00000" becomes "0000700000", as the records below show.
    G_CommonPersons[0] = 7;
    QVector<PhotoMark> marks = Marks(4, u"0"_s);
    ownDate(0, u"2000"_s, u"05"_s, u"20"_s); // same month: the file stays
    ownDate(1, u"2000"_s, u"06"_s, u"01"_s); // another month: first free serial there
    marks[1].Fav = u"1"_s;
    marks[2].Mark = u"1"_s;
    G_PhotoWhat[3] = 8; // another what: the run's second move starts at 2
    QVector<int> progress;
    const QVector<PhotoOutcome> outcomes =
        S_PhotoSave(db, marks, keys, batch, [&](int p) { progress.append(p); });

    EXPECT_EQ(Failures(outcomes), QStringList{});
    EXPECT_EQ(Registered(outcomes), (QVector<int>{0, 1, 2, 3}));
    EXPECT_EQ(StoreFiles(), (QStringList{u"00003/200005/00002.jpg"_s, u"00003/200006/00001.JPG"_s,
                                         u"00008/200005/00002.JPG"_s}));
    // Each seeded file holds its original name, so reading it back proves which photo landed
    // where: 00005 went to June, 00011 to what 8.
    EXPECT_EQ(ReadFile(u"00003/200006/00001.JPG"_s), "00005.JPG");
    EXPECT_EQ(ReadFile(u"00008/200005/00002.JPG"_s), "00011.JPG");
    // Photo 2 was marked for deletion, so both its file and its record are gone. Only photo 1
    // carries fav=1, and each day is the photo's own.
    EXPECT_EQ(Records(db), (QStringList{u"00003/200005/00002.JPG 20 fav=0 t 000070001200000"_s,
                                        u"00003/200006/00001.JPG 01 fav=1 t 0000700000"_s,
                                        u"00008/200005/00002.JPG 12 fav=0 t 0000700000"_s}));
    EXPECT_EQ(outcomes[1].path, u"00003/200006/00001.JPG"_s);
    EXPECT_EQ(progress, (QVector<int>{0, 1, 2, 3})) << "once per photo, before it, in load order";
}

TEST_F(Save, AFailedRewriteLeavesPhotoAndRecordAsTheyWere)
{
    // Only an insert into 管理DB with ka_baid 8 is refused, so only photo 1, given what 8, fails.
    album.sabotage(u"CREATE TRIGGER refuse BEFORE INSERT ON \"管理DB\" WHEN NEW.ka_baid = 8 "
                   u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    // Only photos 1 and 3 are saved. Photos 0 and 2 keep their files and records and are absent
    // from Registered.
    QVector<PhotoMark> marks = Marks(4, u"2"_s);
    marks[1].Mark = u"0"_s;
    marks[3].Mark = u"0"_s;
    G_PhotoWhat[1] = 8;                      // refused after its move: the move is taken back
    ownDate(3, u"2001"_s, u"01"_s, u"01"_s); // then takes serial 1: the refused move did not count
    const QStringList before = Records(db);
    const QVector<PhotoOutcome> outcomes = S_PhotoSave(db, marks, keys, batch);

    EXPECT_EQ(Registered(outcomes), (QVector<int>{3}));
    ASSERT_EQ(Failures(outcomes).size(), 1);
    // The failure names the photo's index and its old path.
    EXPECT_TRUE(Failures(outcomes)[0].startsWith(u"1: 00003/200005/00005.JPG"_s))
        << Failures(outcomes)[0].toStdString();
    EXPECT_EQ(StoreFiles(), (QStringList{u"00003/200005/00002.jpg"_s, u"00003/200005/00005.JPG"_s,
                                         u"00003/200005/00009.JPG"_s, u"00003/200101/00001.JPG"_s}));
    // The expected rows are the old ones with photo 3's record moved to 2001-01, sorted before the
    // comparison.
    QStringList after = before;
    after.removeAll(u"00003/200005/00011.JPG 12 fav=0 t 00000"_s);
    after << u"00003/200101/00001.JPG 01 fav=0 t 00000"_s;
    after.sort();
    EXPECT_EQ(Records(db), after);
}

TEST_F(Save, APhotoWhoseFileOrRecordIsGone)
{
    QFile::remove(u"00003/200005/00005.JPG"_s);
    // Deletes photo 2's record (serial 9) while its file stays.
    ASSERT_TRUE(db.F_MDBDelete(u"管理DB"_s, u"ka_syaid = 9"_s));
    QVector<PhotoMark> marks = Marks(4, u"2"_s);
    marks[1].Mark = u"0"_s; // its file is gone: it cannot move
    ownDate(1, u"2000"_s, u"06"_s, u"01"_s);
    marks[2].Mark = u"0"_s; // its record is gone: nothing is rewritten, no record appears
    const QVector<PhotoOutcome> outcomes = S_PhotoSave(db, marks, keys, batch);
    EXPECT_EQ(Registered(outcomes), QVector<int>{});
    EXPECT_EQ(Failures(outcomes).size(), 2);
    // Four rows minus the deleted one: neither failed photo adds or loses a record.
    EXPECT_EQ(Records(db).size(), 3);
    // The June folder may have been made for photo 1's move, but it must hold no file.
    EXPECT_FALSE(QDir(u"00003/200006"_s).exists() && !FolderFiles(u"00003/200006"_s).isEmpty());
}

} // namespace

namespace {

// Adds a face of what 3 on the photo at yy/mm/serial. x is distinct for every face and serves as
// the sort key and marker in Faces.
void AddFace(Zel_DBAccess& db, int yy, int mm, int serial, int x)
{
    ASSERT_TRUE(db.F_MDBInsert(
        u"顔DB"_s, u"kao_yy,kao_mm,kao_baid,kao_syaid,kao_keisiki,kao_x,kao_y,kao_w,kao_h,kao_how"_s,
        u"?,?,3,?,'JPG',?,0,40,40,1"_s, {yy, mm, serial, x}));
}

// Each face as "what/yyyymm/serial x=…", in the order of x.
QStringList Faces(Zel_DBAccess& db)
{
    Zel_Recordset rec;
    EXPECT_TRUE(db.F_MDBSelect(rec, u"kao_yy,kao_mm,kao_baid,kao_syaid,kao_x"_s, u"顔DB"_s, {}, u"kao_x"_s));
    QStringList faces;
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        int yy = 0, mm = 0, what = 0, serial = 0, x = 0;
        rec.Get(u"kao_yy", yy), rec.Get(u"kao_mm", mm), rec.Get(u"kao_baid", what);
        rec.Get(u"kao_syaid", serial), rec.Get(u"kao_x", x);
        // For example what 3, 2000, month 6, serial 1, x 2 gives "3/200006/1 x=2".
        faces << u"%1/%2%3/%4 x=%5"_s.arg(what).arg(yy).arg(mm, 2, 10, QChar(u'0')).arg(serial).arg(x);
    }
    return faces;
}

} // namespace

// The faces found on a photo stay with it when the save moves its file, and go with its record.
TEST_F(Save, FacesTravelWithTheirPhoto)
{
    AddFace(db, 2000, 5, 2, 1);
    AddFace(db, 2000, 5, 5, 2);
    AddFace(db, 2000, 5, 5, 3);
    AddFace(db, 2000, 5, 9, 4);
    AddFace(db, 2000, 5, 11, 5);
    AddFace(db, 2001, 5, 5, 6); // another photo with the same serial in another month
    QVector<PhotoMark> marks = Marks(4, u"0"_s);
    ownDate(0, u"2000"_s, u"05"_s, u"20"_s); // same month: the file stays
    ownDate(1, u"2000"_s, u"06"_s, u"01"_s); // another month
    marks[2].Mark = u"1"_s;                  // deleted
    G_PhotoWhat[3] = 8;                      // another what
    // Every photo must save, or the face checks below would mean nothing.
    ASSERT_EQ(Failures(S_PhotoSave(db, marks, keys, batch)), QStringList{});

    // x=1 stays on serial 2 in May. x=2 and x=3 follow serial 5 to June as serial 1. x=4 goes with
    // deleted serial 9. x=5 follows serial 11 to what 8 as serial 2. x=6 is untouched.
    EXPECT_EQ(Faces(db), (QStringList{u"3/200005/2 x=1"_s, u"3/200006/1 x=2"_s, u"3/200006/1 x=3"_s,
                                      u"8/200005/2 x=5"_s, u"3/200105/5 x=6"_s}));
}
