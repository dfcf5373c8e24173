// One 一括 step of a 6 x 6 player grid of 12-megapixel JPEGs, the next page decoded ahead during
// the interval: how long the UI thread is busy for the step, against the 1000 ms interval.
#include "AlbumMaker.h"
#include "BenchSupport.h"
#include "db/Zel_ConstDef.h"
#include "platform/PictureLoader.h"
#include "play/Form_Player.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

constexpr int kInterval = 1000; // ms, the shortest interval the player offers
constexpr int kTiles = 36;
constexpr int kPages = 8; // distinct files for the warm-up page and every measured one
const QSize kPhotoSize(4000, 3000);
const QSize kTileSizedPhoto(240, 180);

QString g_photo; // the 12-megapixel photo every store name of g_bigList links to
QVector<PlayItem> g_bigList;
QVector<PlayItem> g_smallList; // photos no larger than a tile: what is left is the player's own work

// A photo-like 12-megapixel picture: soft gradients, shapes and grain, so that it compresses
// and decodes like a camera's JPEG rather than a flat colour.
void makePhoto(const QString& path, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(90, 140, 210));
    sky.setColorAt(1, QColor(230, 200, 150));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(11);
    for (int i = 0; i < 300; ++i) {
        painter.setBrush(
            QColor::fromHsv(random.bounded(360), 120 + random.bounded(100), 80 + random.bounded(170)));
        painter.setPen(Qt::NoPen);
        const int radius = std::max(2, size.width() / 13);
        painter.drawEllipse(QPoint(random.bounded(size.width()), random.bounded(size.height())),
                            1 + random.bounded(radius), 1 + random.bounded(radius));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(17)) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                           qBound(0, qBlue(p) + grain, 255));
        }
    }
    if (!image.save(path, "JPG", 90)) {
        std::abort();
    }
}

// kPages pages of distinct store names (what `what`) of the one picture at source.
QVector<PlayItem> makeList(const QString& source, Int16 what)
{
    QVector<PlayItem> list;
    for (int k = 1; k <= kPages * kTiles; ++k) {
        PlayItem item;
        item.year = 2020;
        item.month = 1;
        item.day = 1;
        item.what = what;
        item.serial = Int16(k);
        item.fileType = u"JPG"_s;
        item.title = u"写真 %1"_s.arg(k);
        item.persons = u"00000"_s;
        const QString path = F_PlayFilePath(item);
        QDir().mkpath(QFileInfo(path).path());
        if (!QFile::link(source, path) && !QFile::copy(source, path)) {
            std::abort();
        }
        list.push_back(item);
    }
    return list;
}

void makeAlbum(const QString& folder)
{
    if (!Zel_MakeAlbum(folder)) {
        std::abort();
    }
    QDir::setCurrent(folder);
    g_photo = QDir(folder).filePath(u"photo.jpg"_s);
    makePhoto(g_photo, kPhotoSize);
    g_bigList = makeList(g_photo, 1);
    const QString small = QDir(folder).filePath(u"small.jpg"_s);
    makePhoto(small, kTileSizedPhoto);
    g_smallList = makeList(small, 2);
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs the event loop until the deadline, as the UI thread does between two ticks. The loop sleeps
// in poll like the program's own: processEvents with a time limit spins instead, and a spinning UI
// thread would both count as busy and take a core from the decoders.
void idleUntil(const QDeadlineTimer& deadline)
{
    QEventLoop loop;
    QTimer::singleShot(std::max<qint64>(0, deadline.remainingTime()), &loop, &QEventLoop::quit);
    loop.exec();
}

// A tick of the step clock; returns once every picture of the step is on its tile.
void step(Form_Player& player)
{
    player.Timer1_Timer();
    // The bench plays the clock itself.
    player.findChild<QTimer*>(u"Timer1"_s)->stop();
    QEventLoop loop;
    while (player.IsStepPending()) {
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // Painting the new tiles is part of the step.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void pageSteps(benchmark::State& state, const QVector<PlayItem>& list)
{
    G_PlayList = list;
    G_PhotoCount = int(list.size());
    G_PlayX = 6;
    G_PlayY = 6;
    G_PlayAll = 2;
    G_PlayRepert = 0;
    G_PlaySpeed = kInterval;
    G_PlayZoom = 1;
    G_PlayComent = 1;
    G_PlayHosoku = 1;
    Form_Player player(nullptr);
    player.show();
    QCoreApplication::processEvents();

    // The first page has nothing decoded ahead; it only starts the show.
    QDeadlineTimer next(kInterval);
    step(player);
    double busyTotal = 0;
    double wallTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        idleUntil(next); // the next page is decoded during the interval
        state.ResumeTiming();
        next = QDeadlineTimer(kInterval);
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        step(player);
        const double busy = threadCpuMs() - cpu;
        busyTotal += busy;
        wallTotal += double(wall.nsecsElapsed()) / 1e6;
        state.SetIterationTime(busy / 1e3);
    }
    const double steps = double(state.iterations());
    state.counters["ui_busy_ms"] = busyTotal / steps;
    state.counters["step_wall_ms"] = wallTotal / steps;
    state.counters["ratio_of_interval"] = busyTotal / steps / kInterval;
    player.done(0);
}

void BM_PageStep6x6(benchmark::State& state)
{
    pageSteps(state, g_bigList);
}
BENCHMARK(BM_PageStep6x6)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kPages - 2);

// The same step with photos no larger than a tile: the player's own share of the UI thread.
void BM_PageStep6x6_TileSizedPhotos(benchmark::State& state)
{
    pageSteps(state, g_smallList);
}
BENCHMARK(BM_PageStep6x6_TileSizedPhotos)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPages - 2);

// Reference in the same run: one of those photos decoded on the UI thread at a 6 x 6 tile's size.
void BM_DecodeOneAtTileSize(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = Zel_DecodePicture(g_photo, QSize(200, 150));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DecodeOneAtTileSize)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    makeAlbum(folder.path());
    const int result = Bench_Run(argc, argv);
    QDir::setCurrent(previous);
    return result;
}
