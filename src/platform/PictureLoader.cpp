#include "PictureLoader.h"

#include "Pictures.h"

#include <QImageReader>
#include <QTimer>

// Plain synchronous first cut; replaced by the threaded pipeline.

QSize Zel_PictureSize(const QString& path)
{
    QImageReader reader(Zel_FindFile(path));
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid()) {
        return {};
    }
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) {
        size.transpose();
    }
    return size;
}

QImage Zel_DecodePicture(const QString& path, const QSize& size)
{
    QImageReader reader(Zel_FindFile(path));
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull() || !size.isValid() || size.isEmpty()) {
        return image;
    }
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

struct PictureLoader::Impl {
    quint64 page = 0;
};

PictureLoader::PictureLoader(QObject* parent) : QObject(parent), d(new Impl) {}

PictureLoader::~PictureLoader()
{
    delete d;
}

PictureResult PictureLoader::LoadNow(const PictureRequest& request)
{
    PictureResult result;
    result.slot = request.slot;
    result.path = request.path;
    result.natural = Zel_PictureSize(request.path);
    if (result.natural.isEmpty()) {
        result.natural = {};
        return result;
    }
    result.rect = request.fit ? request.fit(result.natural) : QRect(QPoint(), result.natural);
    result.image = Zel_DecodePicture(request.path, result.rect.size());
    if (result.image.isNull()) {
        result.rect = {};
        result.natural = {};
    }
    return result;
}

quint64 PictureLoader::LoadPage(const QVector<PictureRequest>& requests)
{
    const quint64 page = ++d->page;
    QVector<PictureResult> results;
    for (const auto& r : requests) {
        results.append(LoadNow(r));
    }
    QTimer::singleShot(0, this, [this, page, results] {
        if (page != d->page) {
            return;
        }
        for (const auto& r : results) {
            Q_EMIT pictureReady(page, r);
        }
        Q_EMIT pageDone(page);
    });
    return page;
}

void PictureLoader::Prefetch(const QVector<PictureRequest>&) {}

void PictureLoader::Cancel()
{
    ++d->page;
}
