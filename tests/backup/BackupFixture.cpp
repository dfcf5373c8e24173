/*
 * Builds albums of fake photos for the backup tests, runs Zel_BackupAlbum against a target folder,
 * and checks what it leaves there. Each photo is a file on disk with a matching row in the 管理DB
 * table of zel.qmd, and addPhoto, movePhoto and deletePhoto keep the two in step. SetUp must have
 * opened db before any of them. Each file begins with its tag and a '|', so expectWholeBackup can
 * tell from the first bytes whether a record's file holds its own photo or another one stored
 * under the same name. FolderContents and RecordsOf read files and rows for expectSameAsAlbum,
 * which demands an exact match.
 */
#include "BackupFixture.h"

#include "store/AlbumStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// The tag's UTF-8 and a '|', padded up to bytes with one letter picked by tag length; e.g. tag
// "p3" with bytes 10 gives "p3|" plus 7 'c'. When bytes is no larger than the prefix, no padding
// is added.
QByteArray photoData(const QString& tag, int bytes)
{
    QByteArray data = tag.toUtf8() + '|';
    data.append(QByteArray(std::max<qsizetype>(0, bytes - data.size()), char('a' + tag.size() % 26)));
    return data;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}
} // namespace

void BackupTest::SetUp()
{
    ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
}

QString BackupTest::addPhoto(int what, int yy, int mm, int serial, const QString& tag, int bytes)
{
    const QString path = F_PhotoPath(what, yy, mm, serial, u"JPG"_s);
    QDir().mkpath(F_MonthFolder(what, yy, mm));
    writeFile(path, photoData(tag, bytes));
    // The tag goes into ka_taitol, which expectWholeBackup later compares with the file's first
    // bytes.
    EXPECT_TRUE(db.F_MDBInsert(u"管理DB"_s,
                               u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_ok,ka_taitol,ka_nameid,ka_keisiki"_s,
                               u"?,?,1,?,?,'0',?,'00000','JPG'"_s, {yy, mm, what, serial, tag})
                    .One());
    return path;
}

QString BackupTest::movePhoto(const QString& path, int yy, int mm, int serial)
{
    // The path must be relative and shaped what/YYYYMM/serial…: the first segment is what, the
    // second's first four characters the year and the rest the month, the third's first five
    // characters the serial.
    const int what = path.section(u'/', 0, 0).toInt();
    const int oldYy = path.section(u'/', 1, 1).left(4).toInt();
    const int oldMm = path.section(u'/', 1, 1).mid(4).toInt();
    const int oldSerial = path.section(u'/', 2).left(5).toInt();
    const QString target = F_PhotoPath(what, yy, mm, serial, u"JPG"_s);
    QDir().mkpath(F_MonthFolder(what, yy, mm));
    // A hard link gives the new name the same bytes, and the old name goes only after the row is
    // updated, so the photo exists under some name throughout.
    EXPECT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()), 0);
    EXPECT_TRUE(db.F_MDBUpdate(u"管理DB"_s, u"Ka_yy=?,Ka_mm=?,ka_syaid=?"_s,
                               u"Ka_yy=? AND Ka_mm=? AND ka_baid=? AND ka_syaid=?"_s,
                               {yy, mm, serial, oldYy, oldMm, what, oldSerial})
                    .One());
    QFile::remove(path);
    return target;
}

void BackupTest::deletePhoto(const QString& path)
{
    const int what = path.section(u'/', 0, 0).toInt();
    const int yy = path.section(u'/', 1, 1).left(4).toInt();
    const int mm = path.section(u'/', 1, 1).mid(4).toInt();
    const int serial = path.section(u'/', 2).left(5).toInt();
    EXPECT_TRUE(db.F_MDBDelete(u"管理DB"_s, u"Ka_yy=? AND Ka_mm=? AND ka_baid=? AND ka_syaid=?"_s,
                               {yy, mm, what, serial})
                    .One());
    QFile::remove(path);
}

void BackupTest::addPhotos(int n, int bytes)
{
    for (int i = 0; i < n; ++i) {
        // Alternates May 2000 and August 2001, serials counting up from 1 in each; e.g. i = 3
        // lands in 2001/8 as serial 2, tagged p3.
        addPhoto(3, i % 2 ? 2001 : 2000, i % 2 ? 8 : 5, i / 2 + 1, u"p%1"_s.arg(i), bytes);
    }
}

// step, when given, receives each step name the backup reports.
BackupResult BackupTest::backup(const QString& target, const std::function<void(QStringView)>& step)
{
    BackupOptions options;
    options.album = album.path();
    options.target = target;
    options.albumId = albumId;
    options.step = step;
    return Zel_BackupAlbum(options);
}

QMap<QString, QByteArray> FolderContents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    // Hidden files are included and every subfolder is walked.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        // The work folder, anything named from zel.qmd, and .tomorie-backup entries are skipped;
        // every other file is compared byte for byte.
        if (rel.startsWith(QString::fromUtf16(kBackupWork)) || rel.startsWith(u"zel.qmd"_s) ||
            rel.startsWith(u".tomorie-backup"_s)) {
            continue;
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        contents.insert(rel, file.readAll());
    }
    return contents;
}

QStringList RecordsOf(const QString& databasePath)
{
    // A separate connection, closed before returning, so the target's database is not left open.
    Zel_DBAccess other;
    EXPECT_TRUE(other.F_MDBOpen(databasePath)) << databasePath.toStdString();
    QStringList rows = Records(other);
    other.F_MDBClose();
    return rows;
}

void BackupTest::expectSameAsAlbum(const QString& target)
{
    EXPECT_EQ(RecordsOf(QDir(target).filePath(u"zel.qmd"_s)), Records(db));
    const QMap<QString, QByteArray> inAlbum = FolderContents(album.path());
    const QMap<QString, QByteArray> inBackup = FolderContents(target);
    EXPECT_EQ(inBackup.keys(), inAlbum.keys());
    EXPECT_TRUE(inBackup == inAlbum) << "a file's content differs";
    // A finished backup leaves no work folder behind.
    EXPECT_FALSE(QFileInfo::exists(QDir(target).filePath(QString::fromUtf16(kBackupWork))));
}

void BackupTest::expectWholeBackup(const QString& target, const std::string& label)
{
    Zel_DBAccess other;
    ASSERT_TRUE(other.F_MDBOpen(QDir(target).filePath(u"zel.qmd"_s))) << label;
    // Each record's file must exist and start with its title and '|', as photoData wrote it; a
    // different photo under a reused name fails here.
    for (const PhotoRecord& record : ReadPhotoRecords(other)) {
        QFile file(QDir(target).filePath(record.path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly))
            << "a record without its file: " << record.path.toStdString() << ", " << label;
        EXPECT_EQ(file.read(record.title.toUtf8().size() + 1), record.title.toUtf8() + '|')
            << record.path.toStdString() << " holds another photo, " << label;
    }
}
