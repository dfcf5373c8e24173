#include "ThumbnailCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGlobalStatic>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kProgram = u"tomorie"_s;
constexpr QFile::Permissions kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
// zlib's fastest levels: a thumbnail is written once per photo, at the end of a page.
constexpr int kPngQuality = 90;

// One writer thread that runs only when the cores are otherwise idle, shared by every loader and
// outliving them: a screen closed right after its page still leaves its thumbnails written. On a
// machine that is never idle the writes wait; Finish does what is left at the caller's priority.
class Writer {
public:
    Writer()
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setThreadPriority(QThread::IdlePriority);
        m_pool.setExpiryTimeout(2000);
    }
    ~Writer() { Finish(); }

    void Add(std::function<void()> job)
    {
        QMutexLocker lock(&m_mutex);
        m_jobs.push_back(std::move(job));
        if (!m_working) {
            m_working = true;
            m_pool.start([this] {
                while (const auto next = Next(true)) {
                    next();
                }
            });
        }
    }
    void Finish()
    {
        while (const auto next = Next(false)) {
            next();
        }
        m_pool.waitForDone(); // the one write under way
    }

private:
    std::function<void()> Next(bool worker)
    {
        QMutexLocker lock(&m_mutex);
        if (m_jobs.empty()) {
            if (worker) {
                m_working = false;
            }
            return {};
        }
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        return job;
    }

    QMutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    bool m_working = false; // a pool task is taking jobs
    QThreadPool m_pool;
};
Q_GLOBAL_STATIC(Writer, g_writer)

// Missing folders on the way (a fresh ~/.cache too) are made owner-only, as the desktop makes them.
bool makeFolder(const QString& path)
{
    if (QFileInfo(path).isDir()) {
        return true;
    }
    const QString parent = QFileInfo(path).path();
    if (parent == path || !makeFolder(parent)) {
        return false;
    }
    return QDir().mkdir(path, kOwnerOnlyFolder) || QFileInfo(path).isDir();
}

// The text chunks every entry carries; a picture of another file or another version is not trusted.
bool matches(const QImage& image, const ThumbnailCache::Stamp& stamp)
{
    if (image.text(u"Thumb::URI"_s).toUtf8() != stamp.uri) {
        return false;
    }
    bool ok = false;
    const qint64 mtime = image.text(u"Thumb::MTime"_s).trimmed().toLongLong(&ok);
    if (!ok || mtime != stamp.mtime) {
        return false;
    }
    const QString size = image.text(u"Thumb::Size"_s).trimmed();
    return size.isEmpty() || size.toLongLong(&ok) == stamp.bytes;
}

QImage readPng(const QString& path, const ThumbnailCache::Stamp& stamp)
{
    QImageReader reader(path, "png");
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        return {};
    }
    // Text written before the pixels is known from the header: a stale entry is not decoded.
    const QString uri = reader.text(u"Thumb::URI"_s);
    if (!uri.isEmpty() && uri.toUtf8() != stamp.uri) {
        return {};
    }
    QImage image = reader.read();
    if (image.isNull() || !matches(image, stamp)) {
        return {};
    }
    return image;
}

} // namespace

ThumbnailCache::ThumbnailCache(const QString& root) : m_root(root)
{
    if (m_root.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_CACHE_HOME");
        if (base.isEmpty() || QDir::isRelativePath(base)) {
            base = QDir::homePath() + u"/.cache"_s;
        }
        m_root = base + u"/thumbnails"_s;
    }
    m_root = QDir::cleanPath(m_root);
}

QByteArray ThumbnailCache::UriOf(const QString& absolutePath)
{
    return QUrl::fromLocalFile(absolutePath).toEncoded();
}

ThumbnailCache::Stamp ThumbnailCache::StampOf(const QFileInfo& info)
{
    if (!info.exists()) {
        return {};
    }
    Stamp stamp;
    stamp.file = info.absoluteFilePath();
    stamp.uri = UriOf(stamp.file);
    stamp.mtime = info.lastModified().toSecsSinceEpoch();
    stamp.bytes = info.size();
    return stamp;
}

int ThumbnailCache::SizeFor(int edge)
{
    for (const int size : kSizes) {
        if (edge <= size) {
            return size;
        }
    }
    return 0;
}

QSize ThumbnailCache::ThumbnailSize(const QSize& natural, int size)
{
    if (natural.isEmpty() || (natural.width() <= size && natural.height() <= size)) {
        return natural;
    }
    return natural.scaled(size, size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QString ThumbnailCache::FolderName(int size)
{
    switch (size) {
    case 128:
        return u"normal"_s;
    case 256:
        return u"large"_s;
    case 512:
        return u"x-large"_s;
    case 1024:
        return u"xx-large"_s;
    default:
        return {};
    }
}

static QString hashName(const QByteArray& uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + u".png"_s;
}

QString ThumbnailCache::PathOf(const Stamp& stamp, int size) const
{
    return m_root + u'/' + FolderName(size) + u'/' + hashName(stamp.uri);
}

QString ThumbnailCache::FailurePath(const Stamp& stamp) const
{
    return m_root + u"/fail/"_s + kProgram + u'/' + hashName(stamp.uri);
}

bool ThumbnailCache::Holds(const QString& absolutePath) const
{
    return absolutePath.startsWith(m_root + u'/');
}

QImage ThumbnailCache::Read(const Stamp& stamp, int size) const
{
    if (stamp.isNull() || FolderName(size).isEmpty()) {
        return {};
    }
    QImage image = readPng(PathOf(stamp, size), stamp);
    // An entry larger than its folder's size was not made by these rules.
    if (image.width() > size || image.height() > size) {
        return {};
    }
    return image;
}

QImage ThumbnailCache::Find(const Stamp& stamp, const QSize& natural, const QSize& tile) const
{
    const int first = SizeFor(std::max(tile.width(), tile.height()));
    if (first == 0 || stamp.isNull()) {
        return {};
    }
    for (const int size : kSizes) {
        if (size < first) {
            continue;
        }
        QImage image = Read(stamp, size);
        if (image.isNull()) {
            continue;
        }
        // A pixel short from another program's rounding is not seen; the whole picture always fills.
        const bool fills = image.width() + 1 >= tile.width() && image.height() + 1 >= tile.height();
        if (fills || image.size() == natural) {
            return image;
        }
    }
    return {};
}

bool ThumbnailCache::writePng(const QString& folder, const QString& path, const QImage& image) const
{
    if (!makeFolder(m_root) || !makeFolder(folder)) {
        return false;
    }
    // Created owner-only; a partial file never carries the entry's name and is removed on failure.
    QTemporaryFile temp(folder + u"/."_s + kProgram + u"-XXXXXX.png"_s);
    if (!temp.open()) {
        return false;
    }
    QImageWriter writer(&temp, "png");
    writer.setQuality(kPngQuality);
    if (!writer.write(image) || !temp.flush()) {
        return false;
    }
    temp.close();
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) !=
        0) {
        return false;
    }
    temp.setAutoRemove(false);
    return true;
}

bool ThumbnailCache::Write(const Stamp& stamp, const QImage& upright, const QSize& natural, int size) const
{
    if (stamp.isNull() || upright.isNull() || FolderName(size).isEmpty() || Holds(stamp.file) ||
        upright.width() > size || upright.height() > size) {
        return false;
    }
    QImage image = upright;
    image.setText(u"Thumb::URI"_s, QString::fromUtf8(stamp.uri));
    image.setText(u"Thumb::MTime"_s, QString::number(stamp.mtime));
    image.setText(u"Thumb::Size"_s, QString::number(stamp.bytes));
    if (!natural.isEmpty()) {
        image.setText(u"Thumb::Image::Width"_s, QString::number(natural.width()));
        image.setText(u"Thumb::Image::Height"_s, QString::number(natural.height()));
    }
    image.setText(u"Software"_s, kProgram);
    if (!writePng(m_root + u'/' + FolderName(size), PathOf(stamp, size), image)) {
        return false;
    }
    // The file reads now: an old failure entry of ours no longer holds.
    QFile::remove(FailurePath(stamp));
    return true;
}

void ThumbnailCache::WriteLater(const Stamp& stamp, const QImage& upright, const QSize& natural,
                                int size) const
{
    g_writer->Add(
        [cache = *this, stamp, upright, natural, size] { cache.Write(stamp, upright, natural, size); });
}

void ThumbnailCache::WaitForWrites()
{
    g_writer->Finish();
}

bool ThumbnailCache::HasFailed(const Stamp& stamp) const
{
    return !stamp.isNull() && !readPng(FailurePath(stamp), stamp).isNull();
}

void ThumbnailCache::WriteFailure(const Stamp& stamp) const
{
    if (stamp.isNull() || Holds(stamp.file) || !makeFolder(m_root) || !makeFolder(m_root + u"/fail"_s)) {
        return;
    }
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    mark.setText(u"Thumb::URI"_s, QString::fromUtf8(stamp.uri));
    mark.setText(u"Thumb::MTime"_s, QString::number(stamp.mtime));
    mark.setText(u"Thumb::Size"_s, QString::number(stamp.bytes));
    mark.setText(u"Software"_s, kProgram);
    writePng(m_root + u"/fail/"_s + kProgram, FailurePath(stamp), mark);
}
