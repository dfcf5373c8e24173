#include "MountNamespace.h"
#include "PictureFiles.h"

#include "platform/PictureFit.h"
#include "platform/PictureLoader.h"
#include "platform/PictureSource.h"
#include "platform/ThumbnailCache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QColor kForeign(255, 0, 255); // the colour of thumbnails "another program" made

PictureFit fitIn(const QSize& box)
{
    return [box](const QSize& natural) { return Zel_FitInBox(natural, box, false); };
}

// The URI and entry name worked out as the standard says, not by the code under test.
QByteArray uriOf(const QString& path)
{
    return "file://" + QUrl::toPercentEncoding(path, "/");
}
QString entryOf(const QString& root, const QString& folder, const QString& path)
{
    return root + u'/' + folder + u'/' +
           QString::fromLatin1(QCryptographicHash::hash(uriOf(path), QCryptographicHash::Md5).toHex()) +
           u".png"_s;
}

// The chunk types of a PNG file in their order.
QList<QByteArray> chunksOf(const QByteArray& png)
{
    QList<QByteArray> types;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        types.append(png.mid(at + 4, 4));
        at += 12 + length;
    }
    return types;
}

qint64 mtimeOf(const QString& path)
{
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

void touch(const QString& path, int seconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QFileInfo(path).lastModified().addSecs(seconds), QFileDevice::FileModificationTime));
}

constexpr QFile::Permissions kGroupOrOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

struct Thumbnails : ::testing::Test {
    QTemporaryDir photos;
    QTemporaryDir cacheHome;
    // Under a cache folder that does not exist yet, as on a new account.
    QString root = cacheHome.filePath(u"cache/thumbnails"_s);
    PictureLoader loader;
    // A camera-sized photo in a folder whose name needs percent-encoding.
    QString photo = photos.filePath(u"家族 写真/IMG_0001.JPG"_s);

    void SetUp() override
    {
        loader.SetThumbnailCache(std::make_shared<ThumbnailCache>(root));
        QDir().mkpath(QFileInfo(photo).path());
        ASSERT_TRUE(WriteFile(photo, JpegOf(PhotoLike(QSize(1600, 1200), 3))));
    }
    PictureResult load(const QSize& box)
    {
        PictureResult result = loader.LoadNow({0, photo, fitIn(box)});
        ThumbnailCache::WaitForWrites();
        return result;
    }
    // A thumbnail as another program writes it: one colour, the two required keys, no others.
    void writeForeign(const QString& folder, const QSize& size, const QByteArray& uri, qint64 mtime)
    {
        QDir().mkpath(root + u'/' + folder);
        QImage image(size, QImage::Format_RGB32);
        image.fill(kForeign);
        image.setText(u"Thumb::URI"_s, QString::fromLatin1(uri));
        image.setText(u"Thumb::MTime"_s, QString::number(mtime));
        ASSERT_TRUE(image.save(entryOf(root, folder, photo), "PNG"));
    }
    static bool isForeign(const PictureResult& result)
    {
        return !result.image.isNull() &&
               Near(result.image.pixel(result.image.width() / 2, result.image.height() / 2), kForeign, 8);
    }
};

// A page's tile writes the thumbnail of the size that fills it, as any program reading the cache
// expects: PNG, named by the MD5 of the URI, the URI and modification time inside, owner only.
TEST_F(Thumbnails, WrittenThumbnailPassesTheStandardsChecks)
{
    const PictureResult result = load(QSize(200, 150));
    ASSERT_EQ(result.image.size(), QSize(200, 150));

    const QString entry = entryOf(root, u"large"_s, photo);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.toStdString();
    EXPECT_EQ(file.read(8), QByteArray("\x89PNG\r\n\x1a\n"));
    QImageReader reader(entry);
    const QImage thumbnail = reader.read();
    EXPECT_EQ(thumbnail.size(), QSize(256, 192));
    EXPECT_EQ(thumbnail.text(u"Thumb::URI"_s).toLatin1(), uriOf(photo));
    EXPECT_EQ(thumbnail.text(u"Thumb::MTime"_s).toLongLong(), mtimeOf(photo));
    EXPECT_EQ(thumbnail.text(u"Thumb::Size"_s).toLongLong(), QFileInfo(photo).size());
    EXPECT_EQ(QFileInfo(entry).permissions() & kGroupOrOther, QFile::Permissions());
    for (const QString& folder : QStringList{QFileInfo(root).path(), root, root + u"/large"_s}) {
        EXPECT_EQ(QFileInfo(folder).permissions() & kGroupOrOther, QFile::Permissions())
            << folder.toStdString();
    }
    // The texts are plain tEXt chunks ahead of the pixels: GLib reads no other kind, and the URI of
    // this photo is far longer than the 40 characters Qt would compress.
    ASSERT_GT(uriOf(photo).size(), 40);
    const QList<QByteArray> chunks = chunksOf(ReadFile(entry));
    EXPECT_EQ(chunks.count("tEXt"), 6);
    EXPECT_FALSE(chunks.contains("zTXt"));
    EXPECT_FALSE(chunks.contains("iTXt"));
    EXPECT_LT(chunks.lastIndexOf("tEXt"), chunks.indexOf("IDAT"));
    // The file manager's normal size is written from the same decode; nothing else, no partial file.
    const QImage normal(entryOf(root, u"normal"_s, photo));
    EXPECT_EQ(normal.size(), QSize(128, 96));
    EXPECT_EQ(normal.text(u"Thumb::URI"_s).toLatin1(), uriOf(photo));
    EXPECT_EQ(QDir(root + u"/large"_s).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{u"large"_s, u"normal"_s}));

    // The next run takes it instead of the photo.
    PictureLoader next;
    next.SetThumbnailCache(std::make_shared<ThumbnailCache>(root));
    ASSERT_TRUE(WriteFile(entry, [&] {
        QImage marked = thumbnail;
        marked.fill(kForeign);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        marked.save(&buffer, "PNG");
        return png;
    }()));
    EXPECT_TRUE(isForeign(next.LoadNow({0, photo, fitIn(QSize(200, 150))})));
}

// Thumbnails hold the photo upright: a sideways camera photo gives an upright thumbnail.
TEST_F(Thumbnails, ThumbnailIsUpright)
{
    ASSERT_TRUE(WriteFile(photo, WithExifOrientation(JpegOf(Quadrants(QSize(800, 600))), 6)));
    load(QSize(120, 120));
    const QImage thumbnail(entryOf(root, u"normal"_s, photo));
    ASSERT_EQ(thumbnail.size(), QSize(96, 128));
    // Turned a quarter clockwise: blue top left, red top right.
    EXPECT_TRUE(Near(thumbnail.pixel(20, 20), Qt::blue));
    EXPECT_TRUE(Near(thumbnail.pixel(76, 20), Qt::red));
}

// Another program's thumbnail is used when it fills the tile and still describes the file; the
// smallest that fills wins, and one made for another URI, version or length is passed over.
TEST_F(Thumbnails, AnotherProgramsThumbnailIsUsedWhileItHolds)
{
    struct Case {
        const char* name;
        QString folder;
        QSize size;
        QSize box;
        int uriChange; // 0: this file's URI, 1: another file's
        int mtimeChange;
        bool used;
    };
    const Case cases[] = {
        {"large for a 200 tile", u"large"_s, {256, 192}, {200, 150}, 0, 0, true},
        {"normal for a 120 tile", u"normal"_s, {128, 96}, {120, 90}, 0, 0, true},
        {"x-large when no smaller exists", u"x-large"_s, {512, 384}, {200, 150}, 0, 0, true},
        {"normal too small for a 200 tile", u"normal"_s, {128, 96}, {200, 150}, 0, 0, false},
        {"large for a 1366x768 page's tile", u"large"_s, {256, 192}, {282, 176}, 0, 0, true},
        {"large more than a quarter short", u"large"_s, {256, 192}, {330, 248}, 0, 0, false},
        {"another file's URI", u"large"_s, {256, 192}, {200, 150}, 1, 0, false},
        {"an older version of the file", u"large"_s, {256, 192}, {200, 150}, 0, -60, false},
    };
    for (const Case& c : cases) {
        QDir(root).removeRecursively();
        PictureLoader fresh;
        fresh.SetThumbnailCache(std::make_shared<ThumbnailCache>(root));
        writeForeign(c.folder, c.size, c.uriChange ? uriOf(photo + u"x"_s) : uriOf(photo),
                     mtimeOf(photo) + c.mtimeChange);
        const PictureResult result = fresh.LoadNow({0, photo, fitIn(c.box)});
        ThumbnailCache::WaitForWrites();
        EXPECT_EQ(isForeign(result), c.used) << c.name;
        // Used, it leaves the other program's thumbnail as it was; passed over, the photo was decoded.
        EXPECT_EQ(Near(QImage(entryOf(root, c.folder, photo)).pixel(4, 4), kForeign, 8),
                  c.uriChange == 0 && c.mtimeChange == 0)
            << c.name;
        EXPECT_EQ(result.image.size(), Zel_FitInBox(QSize(1600, 1200), c.box, false).size()) << c.name;
    }
}

// A file changed since its thumbnail was made (new modification time) is decoded again, and its
// thumbnail replaced by one of the new version; a broken entry is treated the same way.
TEST_F(Thumbnails, StaleOrCorruptThumbnailIsReplaced)
{
    const QString entry = entryOf(root, u"large"_s, photo);
    for (const bool corrupt : {false, true}) {
        QDir(root).removeRecursively();
        writeForeign(u"large"_s, {256, 192}, uriOf(photo), mtimeOf(photo));
        if (corrupt) {
            QByteArray bytes = ReadFile(entry);
            ASSERT_TRUE(WriteFile(entry, bytes.left(bytes.size() / 2) + QByteArray(64, 'x')));
        } else {
            touch(photo, 5);
        }
        PictureLoader fresh;
        fresh.SetThumbnailCache(std::make_shared<ThumbnailCache>(root));
        const PictureResult result = fresh.LoadNow({0, photo, fitIn(QSize(200, 150))});
        ThumbnailCache::WaitForWrites();
        ASSERT_FALSE(result.image.isNull()) << corrupt;
        EXPECT_FALSE(isForeign(result)) << corrupt;
        const QImage replaced(entry);
        EXPECT_EQ(replaced.size(), QSize(256, 192)) << corrupt;
        EXPECT_EQ(replaced.text(u"Thumb::MTime"_s).toLongLong(), mtimeOf(photo)) << corrupt;
        EXPECT_FALSE(Near(replaced.pixel(128, 96), kForeign, 8)) << corrupt;
    }
}

// Tiles larger than the largest thumbnail decode the photo and leave the cache alone; files
// inside the cache itself never get thumbnails.
TEST_F(Thumbnails, LargeTilesAndTheCacheItselfAreLeftAlone)
{
    EXPECT_EQ(load(QSize(1200, 1100)).image.size(), QSize(1200, 900));
    EXPECT_FALSE(QFileInfo::exists(root));

    QDir().mkpath(root + u"/large"_s);
    const QString inside = root + u"/large/picture.jpg"_s;
    ASSERT_TRUE(WriteFile(inside, JpegOf(PhotoLike(QSize(400, 300), 1))));
    EXPECT_FALSE(loader.LoadNow({0, inside, fitIn(QSize(200, 150))}).image.isNull());
    ThumbnailCache::WaitForWrites();
    EXPECT_EQ(QDir(root + u"/large"_s).entryList(QDir::Files | QDir::Hidden), QStringList{u"picture.jpg"_s});
}

// A file this program could not read is not tried again until it changes; once it reads, the
// thumbnail written takes the failure entry's place.
TEST_F(Thumbnails, FailureIsRememberedUntilTheFileChanges)
{
    const ThumbnailCache cache(root);
    const auto stamp = [&] { return ThumbnailCache::StampOf(QFileInfo(photo)); };
    EXPECT_FALSE(cache.HasFailed(stamp()));
    cache.WriteFailure(stamp());
    const QString failure = root + u"/fail/tomorie/"_s + QFileInfo(entryOf(root, u"x"_s, photo)).fileName();
    EXPECT_TRUE(QFileInfo::exists(failure));
    EXPECT_TRUE(cache.HasFailed(stamp()));
    EXPECT_TRUE(load(QSize(200, 150)).image.isNull());

    touch(photo, 5);
    EXPECT_FALSE(cache.HasFailed(stamp()));
    PictureLoader fresh;
    fresh.SetThumbnailCache(std::make_shared<ThumbnailCache>(root));
    EXPECT_FALSE(fresh.LoadNow({0, photo, fitIn(QSize(200, 150))}).image.isNull());
    ThumbnailCache::WaitForWrites();
    EXPECT_FALSE(QFileInfo::exists(failure));
    EXPECT_TRUE(QFileInfo::exists(entryOf(root, u"large"_s, photo)));
}

// Files whose header cannot be read get a failure entry too, and the next visit (another screen, the
// next run) does not open them again while they stay as they are.
TEST_F(Thumbnails, UnreadableHeaderIsNotOpenedAgain)
{
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a JPEG cut at 1500 bytes", [&] { WriteFile(photo, ReadFile(photo).left(1500)); }},
        {"not a picture", [&] { WriteFile(photo, "plain text, no picture"); }},
        {"mode 000", [&] { QFile(photo).setPermissions(QFile::Permissions()); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFile(photo, JpegOf(PhotoLike(QSize(800, 600), 2))));
        QFile(photo).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QDir(root).removeRecursively();
        c.make();
        const bool modeNone = std::filesystem::status(QFile::encodeName(photo).toStdString()).permissions() ==
                              std::filesystem::perms::none;
        if (modeNone && QFile(photo).open(QIODevice::ReadOnly)) {
            continue; // root reads a file of mode 000
        }
        const ThumbnailCache cache(root);
        const auto stamp = ThumbnailCache::StampOf(QFileInfo(photo));
        for (int visit = 0; visit < 2; ++visit) {
            PictureLoader fresh;
            fresh.SetThumbnailCache(std::make_shared<ThumbnailCache>(root));
            const qint64 opens = Zel_PictureOpens();
            const PictureResult result = fresh.LoadNow({0, photo, fitIn(QSize(200, 150))});
            EXPECT_TRUE(result.image.isNull()) << c.name;
            EXPECT_TRUE(result.natural.isEmpty()) << c.name;
            EXPECT_EQ(Zel_PictureOpens() - opens, visit == 0 ? 1 : 0) << c.name << " visit " << visit;
            EXPECT_TRUE(cache.HasFailed(stamp)) << c.name;
        }
    }
    // Made readable again (a new change time), the file is tried and shown.
    QFile(photo).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(WriteFile(photo, JpegOf(PhotoLike(QSize(800, 600), 2))));
    PictureLoader fresh;
    fresh.SetThumbnailCache(std::make_shared<ThumbnailCache>(root));
    EXPECT_FALSE(fresh.LoadNow({0, photo, fitIn(QSize(200, 150))}).image.isNull());
}

// Entry names are the MD5 of the URI, so the URI must be GLib's to the byte (g_filename_to_uri,
// whose results these are) or the album and the file manager never share a thumbnail.
TEST(ThumbnailCacheUri, IsGLibsFileUri)
{
    const std::pair<QString, QByteArray> cases[] = {
        {u"/photos/運動会 [1].jpg"_s, "file:///photos/%E9%81%8B%E5%8B%95%E4%BC%9A%20%5B1%5D.jpg"},
        {u"/photos/a;b#c?d.jpg"_s, "file:///photos/a%3Bb%23c%3Fd.jpg"},
        {u"/photos/100%.jpg"_s, "file:///photos/100%25.jpg"},
        {u"/photos/!$&'()*+,-.:=@_~.jpg"_s, "file:///photos/!$&'()*+,-.:=@_~.jpg"},
        {u"/photos/\"<>\\^`{|}.jpg"_s, "file:///photos/%22%3C%3E%5C%5E%60%7B%7C%7D.jpg"},
        {u"/家族 写真/IMG_0001.JPG"_s, "file:///%E5%AE%B6%E6%97%8F%20%E5%86%99%E7%9C%9F/IMG_0001.JPG"},
        {u"/photos/caf\u00e9.jpg"_s, "file:///photos/caf%C3%A9.jpg"},
        {u"/photos/tab\there"_s, "file:///photos/tab%09here"},
        {u"/photos/😀.heic"_s, "file:///photos/%F0%9F%98%80.heic"},
    };
    for (const auto& [path, uri] : cases) {
        EXPECT_EQ(ThumbnailCache::UriOf(path), uri) << path.toStdString();
    }
}

// The cache folder from the environment, as every desktop program finds it.
TEST(ThumbnailCacheRoot, FollowsXdgCacheHome)
{
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/somewhere/cache");
    EXPECT_EQ(ThumbnailCache().root(), u"/somewhere/cache/thumbnails"_s);
    qputenv("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(ThumbnailCache().root(), QDir::homePath() + u"/.cache/thumbnails"_s);
    qputenv("XDG_CACHE_HOME", saved);
}

// A cache that cannot be written (read-only, full, not a folder) never stops a page.
TEST_F(Thumbnails, UnwritableCacheStillGivesThePage)
{
    if (!InPrivateMountNamespace()) {
        return;
    }
    enum Kind { ReadOnly, Full, NotAFolder };
    for (const Kind kind : {ReadOnly, Full, NotAFolder}) {
        QDir(root).removeRecursively();
        QFile::remove(root);
        QDir().mkpath(QFileInfo(root).path());
        std::optional<TestMount> mount;
        if (kind == NotAFolder) {
            ASSERT_TRUE(WriteFile(root, "not a folder"));
        } else {
            QDir().mkpath(root);
            mount.emplace(kind == ReadOnly ? TestMount::ReadOnly(root) : TestMount::Tmpfs(root, 8192));
            if (kind == Full) {
                WriteFile(root + u"/filler"_s, QByteArray(64 * 1024, 'f')); // takes all there is
            }
        }
        PictureLoader fresh;
        fresh.SetThumbnailCache(std::make_shared<ThumbnailCache>(root));
        const PictureResult result = fresh.LoadNow({0, photo, fitIn(QSize(200, 150))});
        ThumbnailCache::WaitForWrites();
        EXPECT_EQ(result.image.size(), QSize(200, 150)) << kind;
        EXPECT_FALSE(QFileInfo::exists(entryOf(root, u"large"_s, photo))) << kind;
        if (kind == Full) {
            EXPECT_EQ(QDir(root + u"/large"_s).entryList(QDir::Files | QDir::Hidden), QStringList()) << kind;
        }
    }
}

} // namespace
