// The picture pipeline on 12-megapixel photos, each goal against its baseline measured in the same
// iteration: a cold page of 36 tiles on the pool against 36 decodes one after another on one core,
// going back to a page against loading it cold, a decode for a 320x240 box against a full decode,
// a phone's 12-megapixel HEIC for a tile against the JPEG for the same tile, and reading the camera
// dates of a page against decoding it; a page whose thumbnails are in the desktop's cache, and the
// first page writing them, against the cold page without the cache.
#include "BenchSupport.h"
#include "platform/PictureFit.h"
#include "platform/PictureLoader.h"
#include "platform/PictureSource.h"
#include "platform/ThumbnailCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTiles = 36; // a 6x6 grid
const QSize kPhoto(4000, 3000);
const QSize kTileBox(200, 150);

QStringList g_pageA;
QStringList g_pageB;
QString g_heic;

// Gradients, soft shapes and sensor-like noise: about the size of a camera's JPEG.
QImage photo(int seed)
{
    QImage image(kPhoto, QImage::Format_RGB32);
    QRandomGenerator random{quint32(seed)};
    for (int y = 0; y < kPhoto.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kPhoto.width(); ++x) {
            const int noise = int(random.bounded(12));
            const int wave = ((x / 37 + y / 53 + seed) % 7) * 9;
            line[x] = qRgb((x * 200 / kPhoto.width() + wave + noise) & 0xFF,
                           (y * 180 / kPhoto.height() + noise + seed * 20) & 0xFF, (wave * 3 + noise) & 0xFF);
        }
    }
    return image;
}

// A camera's EXIF block with its date (DateTime in IFD0), put in front of the JPEG's segments.
QByteArray withCameraDate(const QByteArray& jpeg)
{
    QByteArray tiff("MM\0\x2A\0\0\0\x08\0\x01\x01\x32\0\x02\0\0\0\x14\0\0\0\x1A\0\0\0\0", 26);
    tiff += QByteArray("2019:08:15 09:30:00\0", 20);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((body.size() + 2) >> 8);
    segment += char((body.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + body + jpeg.mid(2);
}

// Four different photos, each copied under many names: every path is its own cache entry. The
// first also as a phone's HEIC, with the thumbnail phones put in it.
void makePhotos(const QString& folder)
{
    QStringList originals;
    for (int i = 0; i < 4; ++i) {
        originals << QDir(folder).filePath(u"photo%1.jpg"_s.arg(i));
        if (!photo(i).save(originals.last(), "JPG", 90)) {
            std::abort();
        }
        QFile file(originals.last());
        if (!file.open(QIODevice::ReadWrite)) {
            std::abort();
        }
        const QByteArray dated = withCameraDate(file.readAll());
        file.seek(0);
        file.write(dated);
    }
    g_heic = QDir(folder).filePath(u"IMG_0001.HEIC"_s);
    QProcess encoder;
    encoder.start(u"heif-enc"_s, {u"-q"_s, u"80"_s, u"-t"_s, u"320"_s, u"-o"_s, g_heic, originals[0]});
    if (!encoder.waitForFinished(600000) || encoder.exitCode() != 0) {
        std::abort();
    }
    for (int i = 0; i < 2 * kTiles; ++i) {
        const QString path = QDir(folder).filePath(u"IMG_%1.JPG"_s.arg(i, 4, 10, QChar(u'0')));
        QFile::copy(originals[i % 4], path);
        (i < kTiles ? g_pageA : g_pageB) << path;
    }
}

QVector<PictureRequest> page(const QStringList& paths)
{
    QVector<PictureRequest> requests;
    for (int i = 0; i < paths.size(); ++i) {
        requests.append(
            {i, paths[i], [](const QSize& natural) { return Zel_FitInBox(natural, kTileBox, false); }});
    }
    return requests;
}

// Seconds from asking for a page until its last picture has reached the UI thread.
double loadPage(PictureLoader& loader, const QVector<PictureRequest>& requests)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    int pictures = 0;
    const auto counting =
        QObject::connect(&loader, &PictureLoader::pictureReady, [&pictures] { ++pictures; });
    const auto done = QObject::connect(&loader, &PictureLoader::pageDone, &loop, &QEventLoop::quit);
    loader.LoadPage(requests);
    loop.exec();
    QObject::disconnect(counting);
    QObject::disconnect(done);
    if (pictures != requests.size()) {
        std::abort();
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_ColdPage(benchmark::State& state)
{
    const auto requests = page(g_pageA);
    double serialTotal = 0;
    double pageTotal = 0;
    for (auto _ : state) {
        {
            PictureLoader serial;
            serial.SetThumbnailCache(nullptr);
            QElapsedTimer timer;
            timer.start();
            for (const PictureRequest& request : requests) {
                benchmark::DoNotOptimize(serial.LoadNow(request).image.constBits());
            }
            serialTotal += double(timer.nsecsElapsed()) / 1e9;
        }
        PictureLoader loader;
        loader.SetThumbnailCache(nullptr);
        const double seconds = loadPage(loader, requests);
        pageTotal += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["serial_36_ms"] = 1000 * serialTotal / double(state.iterations());
    state.counters["ratio_cold_page"] = pageTotal / serialTotal;
}
BENCHMARK(BM_ColdPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WarmPage(benchmark::State& state)
{
    double coldTotal = 0;
    double warmTotal = 0;
    for (auto _ : state) {
        PictureLoader loader;
        loader.SetThumbnailCache(nullptr);
        coldTotal += loadPage(loader, page(g_pageA));
        loadPage(loader, page(g_pageB)); // the next page, then back
        const double seconds = loadPage(loader, page(g_pageA));
        warmTotal += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["cold_ms"] = 1000 * coldTotal / double(state.iterations());
    state.counters["ratio_warm_page"] = warmTotal / coldTotal;
}
BENCHMARK(BM_WarmPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A loader as a fresh run of the program has it: nothing decoded yet, the given thumbnail cache.
double freshPage(const std::shared_ptr<ThumbnailCache>& cache)
{
    PictureLoader loader;
    loader.SetThumbnailCache(cache);
    return loadPage(loader, page(g_pageA));
}

void BM_PageFromThumbnails(benchmark::State& state)
{
    double coldTotal = 0;
    double thumbnailTotal = 0;
    for (auto _ : state) {
        QTemporaryDir home;
        const auto cache = std::make_shared<ThumbnailCache>(home.filePath(u"thumbnails"_s));
        coldTotal += freshPage(nullptr);
        freshPage(cache); // an earlier run, or the file manager, made the thumbnails
        ThumbnailCache::WaitForWrites();
        const double seconds = freshPage(cache);
        thumbnailTotal += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["cold_ms"] = 1000 * coldTotal / double(state.iterations());
    state.counters["ratio_page_from_thumbnails"] = thumbnailTotal / coldTotal;
}
BENCHMARK(BM_PageFromThumbnails)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The page is done when its pictures are shown; the thumbnails are written afterwards, on an idle
// thread, and that time is reported apart.
void BM_FirstPageWithCacheWrites(benchmark::State& state)
{
    double coldTotal = 0;
    double writingTotal = 0;
    double writesDoneTotal = 0;
    for (auto _ : state) {
        QTemporaryDir home;
        const auto cache = std::make_shared<ThumbnailCache>(home.filePath(u"thumbnails"_s));
        coldTotal += freshPage(nullptr);
        QElapsedTimer timer;
        timer.start();
        const double seconds = freshPage(cache);
        ThumbnailCache::WaitForWrites();
        writesDoneTotal += double(timer.nsecsElapsed()) / 1e9;
        writingTotal += seconds;
        state.SetIterationTime(seconds);
        if (QDir(home.filePath(u"thumbnails/large"_s)).entryList(QDir::Files).size() != kTiles) {
            std::abort();
        }
    }
    state.counters["cold_ms"] = 1000 * coldTotal / double(state.iterations());
    state.counters["writes_done_ms"] = 1000 * writesDoneTotal / double(state.iterations());
    state.counters["ratio_first_page_with_cache_writes"] = writingTotal / coldTotal;
}
BENCHMARK(BM_FirstPageWithCacheWrites)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScaledDecode(benchmark::State& state)
{
    const QString path = g_pageA.first();
    const QSize box = Zel_FitInBox(kPhoto, QSize(320, 240), false).size();
    double fullTotal = 0;
    double scaledTotal = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QImage full = Zel_DecodePicture(path);
        fullTotal += double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        const QImage scaled = Zel_DecodePicture(path, box);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        scaledTotal += seconds;
        state.SetIterationTime(seconds);
        if (full.size() != kPhoto || scaled.size() != box) {
            std::abort();
        }
    }
    state.counters["full_ms"] = 1000 * fullTotal / double(state.iterations());
    state.counters["ratio_scaled_decode"] = scaledTotal / fullTotal;
}
BENCHMARK(BM_ScaledDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HeicScaled(benchmark::State& state)
{
    const QString jpeg = g_pageA.first();
    const QSize box = Zel_FitInBox(kPhoto, kTileBox, false).size();
    double jpegTotal = 0;
    double heicTotal = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QImage fromJpeg = Zel_DecodePicture(jpeg, box);
        jpegTotal += double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        const QImage fromHeic = Zel_DecodePicture(g_heic, box);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        heicTotal += seconds;
        state.SetIterationTime(seconds);
        if (fromJpeg.size() != box || fromHeic.size() != box) {
            std::abort();
        }
    }
    state.counters["jpeg_tile_ms"] = 1000 * jpegTotal / double(state.iterations());
    state.counters["ratio_heic_scaled"] = heicTotal / jpegTotal;
}
BENCHMARK(BM_HeicScaled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The camera dates of a page read from the files' headers, against decoding that page's tiles.
void BM_CameraDate(benchmark::State& state)
{
    const QSize box = Zel_FitInBox(kPhoto, kTileBox, false).size();
    double decodeTotal = 0;
    double dateTotal = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const QString& path : std::as_const(g_pageB)) {
            if (Zel_DecodePicture(path, box).isNull()) {
                std::abort();
            }
        }
        decodeTotal += double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        for (const QString& path : std::as_const(g_pageB)) {
            if (!PictureSource(path).cameraDate().isValid()) {
                std::abort();
            }
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        dateTotal += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["decode_page_ms"] = 1000 * decodeTotal / double(state.iterations());
    state.counters["ratio_camera_date"] = dateTotal / decodeTotal;
}
BENCHMARK(BM_CameraDate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Nothing of the benchmark reaches the user's own thumbnail cache.
    QTemporaryDir cacheHome;
    qputenv("XDG_CACHE_HOME", cacheHome.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    makePhotos(folder.path());
    return Bench_Run(argc, argv);
}
