// Faces, each goal against its baseline measured in the same run: analysing a 12-megapixel JPEG with
// four faces (decode, find, align, describe) against decoding it at full size; ranking the persons
// for one face against 10,000 named faces against a warm tile page of the same photo.
#include "BenchSupport.h"
#include "faces/FaceDescriptor.h"
#include "faces/FaceFinder.h"
#include "faces/FaceMatch.h"
#include "platform/PictureFit.h"
#include "platform/PictureLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QSize kPhoto(4000, 3000);
constexpr int kFaces = 4;
constexpr int kTiles = 36;
const QSize kTileBox(200, 150);

QString g_photo;
QStringList g_pageA;
QStringList g_pageB;
std::unique_ptr<FaceFinder> g_finder;
std::unique_ptr<FaceDescriber> g_describer;
FaceDescriptor g_query{};

[[noreturn]] void fail(const char* why)
{
    qFatal("bench_faces: %s", why);
}

// A camera-like background (gradients and sensor noise) with test portraits pasted in: one face of
// about 200 pixels, one of 120 and two of about 60, as in a family photo with people near and far.
QImage groupPhoto()
{
    QImage image(kPhoto, QImage::Format_RGB32);
    QRandomGenerator random{7};
    for (int y = 0; y < kPhoto.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kPhoto.width(); ++x) {
            const int noise = int(random.bounded(12));
            line[x] = qRgb((x * 160 / kPhoto.width() + 40 + noise) & 0xFF,
                           (y * 140 / kPhoto.height() + 60 + noise), (120 + noise) & 0xFF);
        }
    }
    const QString faces = QStringLiteral(TOMORIE_SOURCE_DIR "/tests/data/faces/");
    struct Paste {
        const char16_t* file;
        double scale; // the portraits' faces are 224, 386 and 130 pixels wide
        QPoint at;
    } pastes[] = {
        {u"obama-1.jpg", 0.9, {300, 400}},
        {u"biden-2.jpg", 0.31, {1800, 1200}},
        {u"obama-biden-1.jpg", 0.46, {2800, 2200}},
    };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Paste& paste : pastes) {
        const QImage portrait(faces + QString::fromUtf16(paste.file));
        if (portrait.isNull()) {
            fail("a test portrait is missing");
        }
        painter.drawImage(QRect(paste.at, portrait.size() * paste.scale), portrait);
    }
    return image;
}

// Decode, find, align and describe: what the album does for a new photo.
std::vector<FaceDescriptor> analyse(const QString& path)
{
    const QSize natural = Zel_PictureSize(path);
    const QImage rgb =
        Zel_DecodePicture(path, FaceFinder::DecodeSize(natural)).convertToFormat(QImage::Format_RGB888);
    const std::vector<FoundFace> faces =
        g_finder->Find({rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(), natural});
    std::vector<FaceChip> chips;
    for (const FoundFace& face : faces) {
        chips.push_back(face.chip);
    }
    return g_describer->Describe(chips);
}

void BM_Analysis(benchmark::State& state)
{
    double decodeTotal = 0;
    double analysisTotal = 0;
    for (auto _ : state) {
        decodeTotal += Bench_Seconds([] {
            if (Zel_DecodePicture(g_photo).size() != kPhoto) {
                fail("the photo does not decode");
            }
        });
        std::vector<FaceDescriptor> found;
        const double seconds = Bench_Seconds([&found] { found = analyse(g_photo); });
        if (found.size() != kFaces) {
            qFatal("bench_faces: %d faces found instead of %d", int(found.size()), kFaces);
        }
        analysisTotal += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["decode_ms"] = 1000 * decodeTotal / double(state.iterations());
    state.counters["ratio_analysis_vs_decode"] = analysisTotal / decodeTotal;
}
BENCHMARK(BM_Analysis)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// 200 persons with 50 named faces each over 40 years of photos: descriptors spread as real ones are
// (each person's faces near a point of their own, the points about 0.8 apart).
FaceMatcher namedFaces()
{
    QRandomGenerator random{11};
    auto gaussian = [&random] {
        const double u = std::max(random.generateDouble(), 1e-12);
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * random.generateDouble());
    };
    std::vector<FacePerson> persons;
    std::vector<NamedFace> faces;
    for (int p = 1; p <= 200; ++p) {
        persons.push_back({p, QDate(1940, 1, 1).addDays(random.bounded(80 * 365))});
        FaceDescriptor centre{};
        for (float& v : centre) {
            v = float(gaussian() * 0.8 / std::sqrt(2.0 * 128));
        }
        for (int f = 0; f < 50; ++f) {
            NamedFace face{p, centre, QDate(1985, 1, 1).addDays(random.bounded(40 * 365))};
            for (float& v : face.descriptor) {
                v += float(gaussian() * 0.35 / std::sqrt(2.0 * 128));
            }
            faces.push_back(face);
        }
    }
    return FaceMatcher(persons, faces);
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

double loadPage(PictureLoader& loader, const QVector<PictureRequest>& requests)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    const auto done = QObject::connect(&loader, &PictureLoader::pageDone, &loop, &QEventLoop::quit);
    loader.LoadPage(requests);
    loop.exec();
    QObject::disconnect(done);
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_Suggest(benchmark::State& state)
{
    QElapsedTimer built;
    built.start();
    const FaceMatcher matcher = namedFaces();
    const double buildSeconds = double(built.nsecsElapsed()) / 1e9;
    double pageTotal = 0;
    double rankTotal = 0;
    for (auto _ : state) {
        PictureLoader loader;
        loader.SetThumbnailCache(nullptr);
        loadPage(loader, page(g_pageA));
        loadPage(loader, page(g_pageB)); // the next page, then back
        pageTotal += loadPage(loader, page(g_pageA));
        const double seconds = Bench_Seconds([&matcher] {
            benchmark::DoNotOptimize(matcher.RankPhoto({{g_query, 0}}, QDate(2019, 8, 15)));
        });
        rankTotal += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["build_10000_ms"] = 1000 * buildSeconds;
    state.counters["warm_page_ms"] = 1000 * pageTotal / double(state.iterations());
    state.counters["ratio_suggest_vs_warm_page"] = rankTotal / pageTotal;
}
BENCHMARK(BM_Suggest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    g_photo = QDir(folder.path()).filePath(u"group.jpg"_s);
    if (!groupPhoto().save(g_photo, "JPG", 90)) {
        fail("the photo cannot be written");
    }
    for (int i = 0; i < 2 * kTiles; ++i) {
        const QString path = QDir(folder.path()).filePath(u"IMG_%1.JPG"_s.arg(i, 4, 10, QChar(u'0')));
        QFile::copy(g_photo, path);
        (i < kTiles ? g_pageA : g_pageB) << path;
    }
    QString error;
    g_finder = FaceFinder::Load(FaceFinder::DefaultLandmarksPath(), &error);
    g_describer = g_finder ? FaceDescriber::Load(FaceDescriber::DefaultModelPath(), &error) : nullptr;
    if (!g_finder || !g_describer) {
        qFatal("bench_faces: %s", qPrintable(error));
    }
    const std::vector<FaceDescriptor> found = analyse(g_photo);
    if (found.empty()) {
        fail("no face found");
    }
    g_query = found.front();
    return Bench_Run(argc, argv);
}
