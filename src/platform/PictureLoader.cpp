#include "PictureLoader.h"
#include "FindFile.h"

#include "PhotoTurn.h"
#include "PictureSource.h"
#include "Pictures.h"
#include "ThumbnailCache.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <optional>

QSize Zel_PictureSize(const QString& path)
{
    const QString found = Zel_FindFile(path);
    if (found.isEmpty()) {
        return {};
    }
    return PictureSource(found).natural();
}

QImage Zel_DecodePicture(const QString& path, const QSize& size)
{
    const QString found = Zel_FindFile(path);
    if (found.isEmpty() || (size.isValid() && size.isEmpty())) {
        return {};
    }
    return PictureSource(found).decode(size.isValid() ? size : QSize());
}

bool Zel_PictureShows(const QString& path)
{
    const QString found = Zel_FindFile(path);
    if (found.isEmpty()) {
        return false;
    }
    const ThumbnailCache cache;
    const ThumbnailCache::Stamp stamp = ThumbnailCache::StampOf(QFileInfo(found));
    if (cache.HasFailed(stamp)) {
        return false;
    }
    return !PictureSource(found).natural().isEmpty();
}

namespace {

constexpr int kPagePriority = 1;
constexpr int kPrefetchPriority = 0;
constexpr qint64 kDefaultCacheBytes = 64 * 1024 * 1024;
constexpr int kNaturalSizesKept = 4096;

// One version of one file, decoded at one size (an invalid size stands for the natural size entry).
// A replaced or rewritten file changes its modification or change time or its length.
struct CacheKey {
    QString file;
    qint64 modified = 0;
    qint64 changed = 0;
    qint64 bytes = 0;
    QSize size;
    bool operator==(const CacheKey&) const = default;
};

size_t qHash(const CacheKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.file, key.modified, key.changed, key.bytes, key.size.width(),
                      key.size.height());
}

qsizetype costOf(const QImage& image)
{
    return qsizetype(image.sizeInBytes() / 1024) + 1; // KiB
}

} // namespace

struct PictureLoader::Impl {
    QThreadPool pool;
    // The page whose results are still wanted; a prefetch belongs to page 0 and is never stale.
    std::atomic<quint64> page{0};
    int remaining = 0; // UI thread only: results of the current page still to come

    mutable QMutex mutex; // guards the two caches and the decodes under way
    QCache<CacheKey, QImage> images{int(kDefaultCacheBytes / 1024)};
    // What the header says: the upright size (empty when broken) and the camera's date.
    struct Header {
        QSize natural;
        QDateTime taken;
    };
    QCache<CacheKey, Header> naturals{kNaturalSizesKept};
    // A page asking for what a prefetch is decoding waits for it instead of decoding it again.
    QSet<CacheKey> decoding;
    QWaitCondition decoded;

    std::shared_ptr<const ThumbnailCache> thumbnails = std::make_shared<ThumbnailCache>();

    bool stale(quint64 of) const { return of != 0 && of != page.load(); }
    std::shared_ptr<const ThumbnailCache> thumbnailCache() const
    {
        QMutexLocker lock(&mutex);
        return thumbnails;
    }
    PictureResult load(const PictureRequest& request);
    QImage picture(const QFileInfo& info, PictureSource& source, const QSize& natural, const QSize& size);
};

// Any thread. The header is read once per file version; the decode once per file version and size.
PictureResult PictureLoader::Impl::load(const PictureRequest& request)
{
    PictureResult result;
    result.slot = request.slot;
    result.path = request.path;
    const QString found = Zel_FindFile(request.path);
    if (found.isEmpty()) {
        return result;
    }
    const QFileInfo info(found);
    CacheKey key{info.absoluteFilePath(), info.lastModified().toMSecsSinceEpoch(),
                 info.metadataChangeTime().toMSecsSinceEpoch(), info.size(), QSize()};

    std::optional<QSize> natural;
    {
        QMutexLocker lock(&mutex);
        if (const Header* known = naturals.object(key)) {
            natural = known->natural;
            result.taken = known->taken;
        }
    }
    std::unique_ptr<PictureSource> source;
    if (!natural) {
        // A file whose header could not be read before is not opened again until it changes.
        const std::shared_ptr<const ThumbnailCache> cache = thumbnailCache();
        const ThumbnailCache::Stamp stamp =
            cache && !cache->Holds(key.file) ? ThumbnailCache::StampOf(info) : ThumbnailCache::Stamp();
        if (!stamp.isNull() && cache->HasFailed(stamp)) {
            natural = QSize();
        } else {
            source = std::make_unique<PictureSource>(found);
            natural = source->natural();
            result.taken = source->cameraDate();
            if (natural->isEmpty() && !stamp.isNull()) {
                cache->WriteFailure(stamp);
            }
        }
        QMutexLocker lock(&mutex);
        naturals.insert(key, new Header{*natural, result.taken});
    }
    if (natural->isEmpty()) {
        return result;
    }
    const QSize shown = Zel_TurnedSize(*natural, request.turn);
    const QRect rect = request.fit ? request.fit(shown) : QRect(QPoint(), shown);
    result.natural = shown;
    if (rect.isEmpty()) {
        return result; // a box of no size: nothing to draw
    }
    CacheKey wanted = key;
    wanted.size = Zel_TurnedSize(rect.size(), request.turn);
    {
        QMutexLocker lock(&mutex);
        while (decoding.contains(wanted)) {
            decoded.wait(&mutex);
        }
        if (const QImage* image = images.object(wanted)) {
            result.image = Zel_TurnImage(*image, request.turn);
            result.rect = rect;
            return result;
        }
        decoding.insert(wanted);
    }
    if (!source) {
        source = std::make_unique<PictureSource>(found);
    }
    const QSize claimed = source->natural();
    QImage image = picture(info, *source, *natural, wanted.size);
    QRect placed = rect;
    const QSize real = source->natural();
    const bool corrected = !image.isNull() && real != claimed && real != *natural;
    if (corrected) {
        // The picture itself is of another size than its header claimed: it is placed by its own.
        const QSize realShown = Zel_TurnedSize(real, request.turn);
        placed = request.fit ? request.fit(realShown) : QRect(QPoint(), realShown);
        result.natural = realShown;
        const QSize stored = Zel_TurnedSize(placed.size(), request.turn);
        if (placed.isEmpty()) {
            image = {};
        } else if (image.size() != stored) {
            image = image.scaled(stored, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    QMutexLocker lock(&mutex);
    decoding.remove(wanted);
    decoded.wakeAll();
    if (image.isNull()) {
        // Header fine, data not: remember it as broken too.
        result.natural = {};
        naturals.insert(key, new Header{QSize(), result.taken});
        return result;
    }
    if (corrected) {
        naturals.insert(key, new Header{real, result.taken});
        wanted.size = image.size();
    }
    result.image = Zel_TurnImage(image, request.turn);
    result.rect = placed;
    const qsizetype cost = costOf(image);
    images.insert(wanted, new QImage(std::move(image)), cost);
    return result;
}

// A tile up to the largest thumbnail size comes from the smallest valid thumbnail that fills it; without
// one, the photo is decoded at the thumbnail size and that thumbnail is written for the next run.
QImage PictureLoader::Impl::picture(const QFileInfo& info, PictureSource& source, const QSize& natural,
                                    const QSize& size)
{
    const std::shared_ptr<const ThumbnailCache> cache = thumbnailCache();
    const int edge = ThumbnailCache::SizeFor(std::max(size.width(), size.height()));
    const ThumbnailCache::Stamp stamp = ThumbnailCache::StampOf(info);
    if (!cache || edge == 0 || stamp.isNull() || cache->Holds(stamp.file)) {
        return source.decode(size);
    }
    const auto fitted = [&size](QImage image) {
        return image.size() == size ? image
                                    : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    if (QImage thumbnail = cache->Find(stamp, natural, size); !thumbnail.isNull()) {
        return fitted(std::move(thumbnail));
    }
    if (cache->HasFailed(stamp)) {
        return {};
    }
    QImage made = source.decode(ThumbnailCache::ThumbnailSize(natural, edge));
    if (made.isNull()) {
        cache->WriteFailure(stamp);
        return {};
    }
    // A picture found to be of another size than its header said is placed again by the caller.
    const QSize real = source.natural();
    cache->WriteLater(stamp, made, real, edge);
    return real == natural ? fitted(std::move(made)) : made;
}

PictureLoader::PictureLoader(QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    // Every core, and at least two so one slow file never holds up a whole page.
    d->pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

PictureLoader::~PictureLoader()
{
    // Workers post to this object: none may outlive it.
    d->page = ~quint64(0);
    d->pool.clear();
    d->pool.waitForDone();
}

PictureResult PictureLoader::LoadNow(const PictureRequest& request)
{
    return d->load(request);
}

quint64 PictureLoader::LoadPage(const QVector<PictureRequest>& requests)
{
    const quint64 page = ++d->page;
    d->remaining = int(requests.size());
    if (requests.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this, page] {
                if (page == d->page) {
                    Q_EMIT pageDone(page);
                }
            },
            Qt::QueuedConnection);
        return page;
    }
    for (const PictureRequest& request : requests) {
        d->pool.start(
            [this, page, request] {
                if (d->stale(page)) {
                    return;
                }
                PictureResult result = d->load(request);
                if (d->stale(page)) {
                    return;
                }
                QMetaObject::invokeMethod(
                    this,
                    [this, page, result = std::move(result)] {
                        // A newer page may have started while this waited in the queue.
                        if (page != d->page) {
                            return;
                        }
                        Q_EMIT pictureReady(page, result);
                        if (page == d->page && --d->remaining == 0) {
                            Q_EMIT pageDone(page);
                        }
                    },
                    Qt::QueuedConnection);
            },
            kPagePriority);
    }
    return page;
}

void PictureLoader::Prefetch(const QVector<PictureRequest>& requests)
{
    for (const PictureRequest& request : requests) {
        d->pool.start([this, request] { d->load(request); }, kPrefetchPriority);
    }
}

void PictureLoader::Cancel()
{
    ++d->page;
    d->remaining = 0;
    d->pool.clear();
}

void PictureLoader::SetCacheLimit(qint64 bytes)
{
    QMutexLocker lock(&d->mutex);
    d->images.setMaxCost(qsizetype(std::max<qint64>(0, bytes) / 1024));
}

qint64 PictureLoader::CacheBytes() const
{
    QMutexLocker lock(&d->mutex);
    return qint64(d->images.totalCost()) * 1024;
}

void PictureLoader::SetThumbnailCache(std::shared_ptr<const ThumbnailCache> cache)
{
    QMutexLocker lock(&d->mutex);
    d->thumbnails = std::move(cache);
}

void PictureLoader::WaitForIdle()
{
    d->pool.waitForDone();
}
