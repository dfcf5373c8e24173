#include "ThumbnailCache.h"

#include <QBuffer>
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
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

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

// PNG text chunks as every reader takes them. Qt compresses a text longer than 40 characters into a
// zTXt chunk, which GLib's check of a thumbnail does not read: the chunks are written here as tEXt,
// right after the header, so a reader knows them before the pixels.
using Texts = std::vector<std::pair<QByteArray, QByteArray>>;

quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray withTexts(const QByteArray& png, const Texts& texts)
{
    constexpr qsizetype kHeaderEnd = 8 + 4 + 4 + 13 + 4; // signature, IHDR chunk
    if (png.size() < kHeaderEnd || png.mid(12, 4) != "IHDR") {
        return {};
    }
    QByteArray out = png.left(kHeaderEnd);
    for (const auto& [key, value] : texts) {
        const QByteArray body = "tEXt" + key + '\0' + value;
        out += bigEndian(quint32(body.size() - 4)) + body + bigEndian(crc32Of(body));
    }
    return out + png.mid(kHeaderEnd);
}

Texts textsOf(const ThumbnailCache::Stamp& stamp, const QSize& natural)
{
    Texts texts = {{"Thumb::URI", stamp.uri},
                   {"Thumb::MTime", QByteArray::number(stamp.mtime)},
                   {"Thumb::Size", QByteArray::number(stamp.bytes)}};
    if (!natural.isEmpty()) {
        texts.emplace_back("Thumb::Image::Width", QByteArray::number(natural.width()));
        texts.emplace_back("Thumb::Image::Height", QByteArray::number(natural.height()));
    }
    texts.emplace_back("Software", kProgram.toLatin1());
    return texts;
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
    // The bytes GLib's g_filename_to_uri leaves as they are; every other byte is written as %XX
    // (upper case). The name is hashed, so one byte encoded differently names another entry.
    static constexpr char kKept[] = "!$&'()*+,-./:=@_~";
    const QByteArray name = QFile::encodeName(absolutePath);
    QByteArray uri = "file://";
    uri.reserve(uri.size() + name.size() * 3);
    for (const char c : name) {
        const auto byte = uchar(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            (byte != 0 && std::strchr(kKept, c) != nullptr)) {
            uri += c;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    return uri;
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
    stamp.ctime = info.metadataChangeTime().toSecsSinceEpoch();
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
    // Rather than decoding the photo, the size below is enlarged by up to a quarter: a 1366x768
    // page's tiles (about 280 pixels) come from the file manager's large (256) thumbnails.
    if (first == kSizes[0]) {
        return {};
    }
    QImage below = Read(stamp, first / 2);
    if (!below.isNull() && below.width() * 5 / 4 + 1 >= tile.width() &&
        below.height() * 5 / 4 + 1 >= tile.height()) {
        return below;
    }
    return {};
}

namespace {

bool writePng(const QString& root, const QString& folder, const QString& path, const QImage& image,
              const Texts& texts)
{
    if (!makeFolder(root) || !makeFolder(folder)) {
        return false;
    }
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(kPngQuality);
    if (!writer.write(image)) {
        return false;
    }
    const QByteArray png = withTexts(plain, texts);
    // Created owner-only; a partial file never carries the entry's name and is removed on failure.
    QTemporaryFile temp(folder + u"/."_s + kProgram + u"-XXXXXX.png"_s);
    if (png.isEmpty() || !temp.open() || temp.write(png) != png.size() || !temp.flush()) {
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

} // namespace

bool ThumbnailCache::Write(const Stamp& stamp, const QImage& upright, const QSize& natural, int size) const
{
    if (stamp.isNull() || upright.isNull() || FolderName(size).isEmpty() || Holds(stamp.file) ||
        upright.width() > size || upright.height() > size) {
        return false;
    }
    if (!writePng(m_root, m_root + u'/' + FolderName(size), PathOf(stamp, size), upright,
                  textsOf(stamp, natural))) {
        return false;
    }
    // The file reads now: an old failure entry of ours no longer holds.
    QFile::remove(FailurePath(stamp));
    return true;
}

void ThumbnailCache::WriteLater(const Stamp& stamp, const QImage& upright, const QSize& natural,
                                int size) const
{
    g_writer->Add([cache = *this, stamp, upright, natural, size] {
        if (!cache.Write(stamp, upright, natural, size)) {
            return;
        }
        // File managers ask for normal and large: those come from the same picture, scaled down here
        // rather than decoded again; one another program already made is left as it is.
        for (const int smaller : kSizes) {
            if (smaller >= size || !cache.Read(stamp, smaller).isNull()) {
                continue;
            }
            const QSize fitted = ThumbnailSize(upright.size(), smaller);
            cache.Write(stamp, upright.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                        natural, smaller);
        }
    });
}

void ThumbnailCache::WaitForWrites()
{
    g_writer->Finish();
}

bool ThumbnailCache::HasFailed(const Stamp& stamp) const
{
    if (stamp.isNull()) {
        return false;
    }
    const QImage mark = readPng(FailurePath(stamp), stamp);
    // A changed mode or owner (the change time) may have made the file readable: it is tried again.
    return !mark.isNull() && mark.text(u"X-Tomorie::CTime"_s).toLongLong() == stamp.ctime;
}

void ThumbnailCache::WriteFailure(const Stamp& stamp) const
{
    if (stamp.isNull() || Holds(stamp.file)) {
        return;
    }
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    Texts texts = textsOf(stamp, {});
    texts.emplace_back("X-Tomorie::CTime", QByteArray::number(stamp.ctime));
    writePng(m_root, m_root + u"/fail/"_s + kProgram, FailurePath(stamp), mark, texts);
}
