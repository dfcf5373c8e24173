// Content fingerprints: the schema that holds them, registration and editing keeping them true, and
// the background fill of an older album, killed halfway and resumed.
#include "KilledChild.h"
#include "StoreFixture.h"

#include "db/Catalogue.h"
#include "platform/FileOps.h"
#include "platform/SqliteDb.h"
#include "store/Fingerprint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Every record's stored fingerprint by its path.
QMap<QString, QString> StoredFingerprints(Zel_DBAccess& db)
{
    QMap<QString, QString> stored;
    Zel_Recordset rec;
    EXPECT_TRUE(db.F_MDBSelect(rec, u"Ka_yy,Ka_mm,ka_baid,ka_syaid,ka_keisiki,ka_hash"_s, u"管理DB"_s,
                               QString(), QString()));
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        AlbumPhoto photo;
        QString hash;
        rec.Get(u"Ka_yy", photo.yy);
        rec.Get(u"Ka_mm", photo.mm);
        rec.Get(u"ka_baid", photo.what);
        rec.Get(u"ka_syaid", photo.serial);
        rec.Get(u"ka_keisiki", photo.type);
        rec.Get(u"ka_hash", hash);
        stored.insert(photo.path(), hash);
    }
    return stored;
}

TEST(Fingerprint, SameBytesSameTextWhateverTheName)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(u"a.jpg"_s), "one photo");
    WriteFile(dir.filePath(u"copy of a.JPG"_s), "one photo");
    WriteFile(dir.filePath(u"b.jpg"_s), "another photo");
    QFile(dir.filePath(u"empty.jpg"_s)).open(QIODevice::WriteOnly);
    const QString a = Zel_FileFingerprint(dir.filePath(u"a.jpg"_s));
    EXPECT_TRUE(a.startsWith(u"9-"_s)) << a.toStdString();
    EXPECT_EQ(a.size(), 2 + 32);
    EXPECT_EQ(Zel_FileFingerprint(dir.filePath(u"copy of a.JPG"_s)), a);
    EXPECT_NE(Zel_FileFingerprint(dir.filePath(u"b.jpg"_s)), a);
    EXPECT_TRUE(Zel_FileFingerprint(dir.filePath(u"empty.jpg"_s)).startsWith(u"0-"_s));
    EXPECT_TRUE(Zel_FileFingerprint(dir.filePath(u"missing.jpg"_s)).isEmpty());
    // A prepared copy hashes the data on its way and gives the same text.
    PreparedCopy copy = PreparedCopy::Prepare(dir.filePath(u"a.jpg"_s), dir.path(), true);
    ASSERT_TRUE(copy.result().ok());
    EXPECT_EQ(copy.fingerprint(), a);
    ASSERT_TRUE(copy.Place(dir.filePath(u"placed.jpg"_s)).ok());
    EXPECT_EQ(ReadFile(dir.filePath(u"placed.jpg"_s)), "one photo");
    EXPECT_TRUE(PreparedCopy::Prepare(dir.filePath(u"a.jpg"_s), dir.path()).fingerprint().isEmpty());
    // Albums keep these texts: whichever way the bytes are read and hashed, the same content must give
    // the same text as before, or every stored photo would look new.
    QByteArray big(3 * 1024 * 1024 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i) {
        big[i] = char(i * 31 + i / 4099);
    }
    WriteFile(dir.filePath(u"big.jpg"_s), big);
    const struct {
        QString name;
        QString stored;
    } kept[] = {
        {u"a.jpg"_s, u"9-6a6dc8c6a1a5b1e0a6be09017185f1af"_s},
        {u"empty.jpg"_s, u"0-99aa06d3014798d86001c324468d497f"_s},
        {u"big.jpg"_s, u"3145735-e2a00749c9eb8c9202ecf97610af606f"_s},
    };
    for (const auto& [name, stored] : kept) {
        PreparedCopy other = PreparedCopy::Prepare(dir.filePath(name), dir.path(), true);
        ASSERT_TRUE(other.result().ok());
        EXPECT_EQ(other.fingerprint(), stored) << name.toStdString();
        EXPECT_EQ(Zel_FileFingerprint(dir.filePath(name)), stored) << name.toStdString();
    }
}

// An album from before fingerprints gets the column and its index when opened; its photos start
// without one.
TEST(Fingerprint, OlderAlbumGainsTheColumnWhenOpened)
{
    TestAlbum album;
    album.sabotage(u"DROP INDEX \"管理DB_hash\""_s);
    album.sabotage(u"ALTER TABLE \"管理DB\" DROP COLUMN ka_hash"_s);
    album.sabotage(u"PRAGMA user_version = 3"_s);
    album.sabotage(u"INSERT INTO \"管理DB\" (Ka_yy, Ka_mm, Ka_dd, ka_baid, ka_syaid, ka_keisiki) "
                   u"VALUES (2000, 5, 2, 3, 7, 'JPG')"_s);
    Zel_DBAccess db;
    ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
    EXPECT_EQ(F_PhotoFingerprint(db, {2000, 5, 2, 3, 7, u"JPG"_s}), QString());
    EXPECT_TRUE(F_StoreFingerprint(db, {2000, 5, 2, 3, 7, u"JPG"_s}, u"3-abc"_s));
    EXPECT_EQ(F_PhotoFingerprint(db, {2000, 5, 0, 3, 7, u"jpg"_s}), QString()) << "the type as stored";
    EXPECT_EQ(F_PhotoFingerprint(db, {2000, 5, 0, 3, 7, u"JPG"_s}), u"3-abc"_s)
        << "the day is not part of the file";
    db.F_MDBClose();
    SqliteDb raw;
    ASSERT_TRUE(raw.open(album.file(u"zel.qmd"_s)));
    SqliteRows rows;
    ASSERT_TRUE(raw.query(u"PRAGMA user_version"_s, {}, rows));
    EXPECT_EQ(rows.values[0].toInt(), kSchemaVersion);
    ASSERT_TRUE(raw.query(u"SELECT name FROM sqlite_master WHERE name = '管理DB_hash'"_s, {}, rows));
    EXPECT_EQ(rows.rowCount(), 1);
}

class Registration : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s))); }
    TestAlbum album;
    Zel_DBAccess db;
    QTemporaryDir source;
    BatchValues batch{u"2000"_s, u"05"_s, u"12"_s, 3};
};

// Copied photos get the fingerprint of their content as they are copied, moved ones from the fill; a change
// of date keeps it, a deletion takes it with the record.
TEST_F(Registration, FingerprintsFollowRegisteringEditingAndDeleting)
{
    const QStringList files = {u"a.jpg"_s, u"b.jpg"_s, u"c.png"_s};
    for (const QString& name : files) {
        WriteFile(source.filePath(name), "content of " + name.toUtf8());
    }
    QMap<QString, QString> expected;
    for (const QString& name : files) {
        expected.insert(name, Zel_FileFingerprint(source.filePath(name)));
    }
    S_SizePhotoArrays(3);
    QVector<PhotoMark> marks = Marks(3, u"0"_s);
    marks[1].Mark = u"1"_s;
    S_FolderMake(marks, batch);
    ASSERT_EQ(Registered(S_AlbumEntry(db, source.path(), files, marks, batch)), (QVector<int>{0, 1, 2}));
    // A moved photo is left to the background fill, so a move stays a matter of names.
    QMap<QString, QString> stored = StoredFingerprints(db);
    EXPECT_EQ(stored.value(u"00003/200005/00002.JPG"_s), QString());
    EXPECT_EQ(S_FillFingerprints(db), 1);
    stored = StoredFingerprints(db);
    EXPECT_EQ(stored.value(u"00003/200005/00001.JPG"_s), expected[u"a.jpg"_s]);
    EXPECT_EQ(stored.value(u"00003/200005/00002.JPG"_s), expected[u"b.jpg"_s]);
    EXPECT_EQ(stored.value(u"00003/200005/00003.PNG"_s), expected[u"c.png"_s]);

    // Editing: photo 1 to another month (its file moves), photo 2 deleted.
    G_PhotoFile = {u"00001.JPG"_s, u"00002.JPG"_s, u"00003.PNG"_s};
    S_SizePhotoArrays(3);
    G_PhotoYY[0] = u"2001"_s;
    G_PhotoMM[0] = u"02"_s;
    G_PhotoDD[0] = u"03"_s;
    QVector<PhotoMark> edits = Marks(3, u"2"_s);
    edits[0].Mark = u"0"_s;
    edits[2].Mark = u"1"_s;
    const QVector<PhotoKey> keys(3, PhotoKey{2000, 5, 12, 3});
    QDir().mkpath(u"00003/200102"_s);
    const QVector<PhotoOutcome> saved = S_PhotoSave(db, edits, keys, batch);
    ASSERT_EQ(Failures(saved), QStringList{});
    stored = StoredFingerprints(db);
    EXPECT_EQ(stored, (QMap<QString, QString>{{u"00003/200102/00001.JPG"_s, expected[u"a.jpg"_s]},
                                              {u"00003/200005/00002.JPG"_s, expected[u"b.jpg"_s]}}));
}

// The fill the test below kills: run as a child process of the test, never by itself. It writes
// one '#' to stderr after each committed batch.
TEST(FingerprintChild, DISABLED_Fill)
{
    QDir::setCurrent(qEnvironmentVariable("TOMORIE_FILL_ALBUM"));
    Zel_DBAccess db;
    ASSERT_TRUE(db.F_MDBOpen(u"zel.qmd"_s));
    S_FillFingerprints(
        db,
        [](int, int) {
            (void)::write(2, "#", 1);
            return true;
        },
        100);
}

// An album of 5,000 photos from before fingerprints: the fill is killed halfway, keeps every batch it
// committed, and the next run does the rest, each photo once.
TEST(Fingerprint, FillKilledHalfwayResumes)
{
    constexpr int kOld = 5000;
    TestAlbum album;
    QDir().mkpath(u"00003/200005"_s);
    {
        Zel_DBAccess db;
        ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
        Zel_Transaction transaction(db);
        for (int i = 1; i <= kOld; ++i) {
            const int yy = 1990 + i / 1000;
            const int serial = i % 1000 + 1;
            QDir().mkpath(u"00003/%1%2"_s.arg(yy).arg(u"05"_s));
            WriteFile(u"00003/%1%2/%3.JPG"_s.arg(yy).arg(u"05"_s).arg(serial, 5, 10, QChar(u'0')),
                      "photo " + QByteArray::number(i));
            ASSERT_TRUE(db.F_MDBInsert(u"管理DB"_s, QString::fromUtf16(kPhotoFields), u"?,?,?,?,?,?,?,?,?"_s,
                                       {yy, 5, 1, 3, serial, u"0"_s, u" "_s, u"00000"_s, u"JPG"_s}));
        }
        ASSERT_TRUE(transaction.Commit());
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TOMORIE_FILL_ALBUM"_s, album.path());
    const int seen = RunChildUntil(child, env, u"FingerprintChild.DISABLED_Fill"_s, kOld / 100 / 2, 0);
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_GT(seen, 0);

    Zel_DBAccess db;
    ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
    QMap<QString, QString> stored = StoredFingerprints(db);
    ASSERT_EQ(stored.size(), kOld);
    int filled = 0;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (!it.value().isEmpty()) {
            ++filled;
            EXPECT_EQ(it.value(), Zel_FileFingerprint(it.key())) << it.key().toStdString();
        }
    }
    EXPECT_GE(filled, 100 * seen) << "every batch reported was committed";
    EXPECT_LT(filled, kOld) << "killed before the end";
    EXPECT_EQ(filled % 100, 0) << "a batch is kept whole or not at all";

    QVector<int> reported;
    EXPECT_EQ(S_FillFingerprints(db,
                                 [&](int done, int total) {
                                     reported << done << total;
                                     return true;
                                 }),
              kOld - filled);
    EXPECT_EQ(reported.value(reported.size() - 1), kOld - filled);
    stored = StoredFingerprints(db);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        EXPECT_EQ(it.value(), Zel_FileFingerprint(it.key())) << it.key().toStdString();
    }
    EXPECT_EQ(S_FillFingerprints(db), 0) << "nothing left to do";
}

} // namespace
