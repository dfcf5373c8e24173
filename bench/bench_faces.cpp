// Faces, each goal against its baseline measured in the same run: analysing a 12-megapixel JPEG with
// four faces (decode, find, align, describe) against decoding it at full size; the individual input
// opening such a photo against a second; the search built for AVX2 and FMA against the baseline build;
// ranking the persons for one face against 10,000 named faces against a warm tile page of the same photo.
// The analysis and the input use the search the program would choose (TOMORIE_FACE_SCAN=baseline forces
// the baseline); each names it in its label.
#include "BenchSupport.h"
#include "faces/FaceDescriptor.h"
#include "faces/FaceFinder.h"
#include "faces/FaceMatch.h"
#include "faces/FaceScanChoice.h"
#include "facework/FaceAnalysis.h"
#include "platform/PictureFit.h"
#include "platform/PictureLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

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
std::unique_ptr<FaceAnalyser> g_analyser;
FaceDescriptor g_query{};

[[noreturn]] void fail(const char* why)
{
    qFatal("bench_faces: %s", why);
}

// Smooth noise in [0, 1): a hashed lattice, interpolated; octaves of it make the textures below.
float latticeValue(int x, int y, int seed)
{
    quint32 h = quint32(x) * 0x8DA6B343u ^ quint32(y) * 0xD8163841u ^ quint32(seed) * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return float(h & 0xFFFF) / 65536.0f;
}

float smoothNoise(float x, float y, int seed)
{
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    float fx = x - float(x0);
    float fy = y - float(y0);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float top = latticeValue(x0, y0, seed) * (1 - fx) + latticeValue(x0 + 1, y0, seed) * fx;
    const float bottom = latticeValue(x0, y0 + 1, seed) * (1 - fx) + latticeValue(x0 + 1, y0 + 1, seed) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Octaves from `period` pixels down to about 2.
float fractalNoise(float x, float y, float period, int seed)
{
    float sum = 0;
    float weight = 0;
    float amplitude = 1;
    for (int octave = 0; period >= 2 && octave < 6; ++octave, period /= 2, amplitude *= 0.55f) {
        sum += amplitude * smoothNoise(x / period, y / period, seed + octave);
        weight += amplitude;
    }
    return sum / weight;
}

QRgb shade(int r, int g, int b, float light)
{
    auto channel = [light](int v) { return std::clamp(int(float(v) * light), 0, 255); };
    return qRgb(channel(r), channel(g), channel(b));
}

// What surrounds people in a family photo, each with detail for the detector to look at: a plaster
// wall and a garden of leaves (some of them autumn-brown, as skin) above, wooden panels and a floor
// (skin-like hues) below, and people's clothes, knitted, striped and checked.
QRgb plaster(int x, int y)
{
    const float blotch = fractalNoise(float(x), float(y), 256, 1);
    const float grain = smoothNoise(float(x) / 1.7f, float(y) / 1.7f, 9);
    return shade(214, 198, 172, 0.72f + 0.35f * blotch + 0.12f * grain);
}

QRgb foliage(int x, int y)
{
    const float leaves = fractalNoise(float(x), float(y), 48, 20);
    const float kind = fractalNoise(float(x), float(y), 300, 30);
    const float gap = leaves < 0.42f ? 0.25f : 0.55f + leaves;
    if (kind > 0.62f) {
        return shade(196, 140, 96, gap); // dry leaves
    }
    return shade(70 + int(60 * kind), 120 + int(50 * leaves), 52, gap);
}

QRgb wood(int along, int across, int seed)
{
    const int plank = across / 180;
    const float rings = std::sin(float(across) / (5.0f + 3.0f * latticeValue(plank, 0, seed)) +
                                 6.0f * fractalNoise(float(along), float(across), 400, seed + plank));
    const float fibre = smoothNoise(float(along) / 40.0f, float(across) / 1.5f, seed + 7);
    const float seam = across % 180 < 3 ? 0.45f : 1.0f;
    const float tone = 0.8f + 0.3f * latticeValue(plank, 1, seed);
    return shade(188, 128, 84, seam * tone * (0.78f + 0.14f * rings + 0.16f * fibre));
}

QRgb cloth(int x, int y, int kind)
{
    const float fold = 0.75f + 0.35f * fractalNoise(float(x), float(y), 160, 40 + kind);
    switch (kind % 4) {
    case 0: { // knitted, a skin-like beige
        const float loop = std::abs(std::sin(float(x) * 0.9f + std::abs(std::sin(float(y) * 0.45f)) * 2.0f));
        return shade(205, 170, 140, fold * (0.8f + 0.25f * loop));
    }
    case 1: // striped
        return (y / 14) % 2 != 0 ? shade(40, 60, 130, fold) : shade(230, 230, 225, fold);
    case 2: { // checked
        const bool a = (x / 22) % 2 != 0;
        const bool b = (y / 22) % 2 != 0;
        return shade(a && b ? 120 : (a || b ? 170 : 210), 40, 40, fold);
    }
    default: // denim
        return shade(60, 80, 120,
                     fold * (0.85f + 0.3f * smoothNoise(float(x + y) / 2.0f, float(x - y) / 9.0f, 50)));
    }
}

struct Person {
    const char16_t* file;
    int faceWidth; // wanted, in the group photo's pixels
    QPoint faceAt; // the face's top left there
    int clothes;
};

// A 12-megapixel scene with four people near and far: faces about 200, 120, 60 and 40 pixels wide,
// the test portraits pasted in at those sizes, each above a body in clothes of its own.
QImage groupPhoto(FaceFinder& finder)
{
    const Person people[] = {
        {u"obama-1.jpg", 200, {500, 700}, 0},
        {u"biden-2.jpg", 120, {1700, 1150}, 1},
        {u"obama-2.jpg", 60, {2650, 1400}, 2},
        {u"biden-1.jpg", 40, {3400, 1000}, 3},
    };
    QImage image(kPhoto, QImage::Format_RGB32);
    for (int y = 0; y < kPhoto.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kPhoto.width(); ++x) {
            if (y < 1500) {
                line[x] = x < 2300 ? plaster(x, y) : foliage(x, y);
            } else if (y < 2300) {
                line[x] = wood(y, x, 60); // upright panels
            } else {
                line[x] = wood(x, y + int(40 * std::sin(float(x) / 700.0f)), 70); // the floor
            }
        }
    }
    const QString faces = QStringLiteral(TOMORIE_SOURCE_DIR "/tests/data/faces/");
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Person& person : people) {
        const QImage portrait(faces + QString::fromUtf16(person.file));
        if (portrait.isNull()) {
            fail("a test portrait is missing");
        }
        const QImage rgb = portrait.convertToFormat(QImage::Format_RGB888);
        const std::vector<FoundFace> found =
            finder.Find({rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(), rgb.size()});
        if (found.size() != 1) {
            fail("a test portrait does not show one face");
        }
        const double scale = double(person.faceWidth) / found.front().box.width();
        const QPointF at = QPointF(person.faceAt) - QPointF(found.front().box.topLeft()) * scale;
        const QRectF pasted(at, QSizeF(portrait.size()) * scale);
        // The body: shoulders as wide as three faces, down to the photo's foot.
        const double w = 3.2 * person.faceWidth;
        QImage clothes(int(w), kPhoto.height(), QImage::Format_RGB32);
        for (int y = 0; y < clothes.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(clothes.scanLine(y));
            for (int x = 0; x < clothes.width(); ++x) {
                line[x] = cloth(x, y, person.clothes);
            }
        }
        const QRectF body(person.faceAt.x() + person.faceWidth / 2.0 - w / 2, pasted.bottom() - 0.1 * w, w,
                          kPhoto.height());
        QPainterPath shape;
        shape.addRoundedRect(body, w / 3, w / 3);
        painter.setClipPath(shape);
        painter.drawImage(body.topLeft(), clothes);
        painter.setClipping(false);
        painter.drawImage(pasted, portrait);
    }
    painter.end();
    // Sensor noise over everything.
    QRandomGenerator random{7};
    for (int y = 0; y < kPhoto.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kPhoto.width(); ++x) {
            const int n = int(random.bounded(9)) - 4;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}

// Decode, find, align and describe: what the background analysis does for a new photo, on one core.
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
        std::optional<std::vector<FoundPhotoFace>> found;
        const double seconds = Bench_Seconds([&found] { found = g_analyser->Analyse(g_photo); });
        if (!found || found->size() != kFaces) {
            qFatal("bench_faces: %d faces found instead of %d", found ? int(found->size()) : -1, kFaces);
        }
        analysisTotal += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetLabel(g_finder->ScanVariant().toStdString());
    state.counters["decode_ms"] = 1000 * decodeTotal / double(state.iterations());
    state.counters["ratio_analysis_vs_decode"] = analysisTotal / decodeTotal;
}
BENCHMARK(BM_Analysis)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The individual input opening a photo the album has not analysed: the search on both cores for the
// faces the photo's own size shows, then the decode its face crops come from (FaceStrip), against the
// second the user may wait. The small faces are looked for after the input opens, beside it: the time
// until they join the row is given apart, as is reading the models, once for the screen.
void BM_InputOpen(benchmark::State& state)
{
    QString error;
    const double loadSeconds = Bench_Seconds([&error] {
        if (!FaceAnalyser::Load(&error)) {
            qFatal("bench_faces: %s", qPrintable(error));
        }
    });
    double total = 0;
    double smallTotal = 0;
    for (auto _ : state) {
        std::optional<std::vector<FoundPhotoFace>> large;
        const double seconds = Bench_Seconds([&large] {
            large = g_analyser->Analyse(g_photo, 2, FaceReach::Large);
            if (!large || large->empty()) {
                fail("the input finds no face as it opens");
            }
            benchmark::DoNotOptimize(
                Zel_DecodePicture(g_photo, kPhoto.scaled(2000, 2000, Qt::KeepAspectRatio)));
        });
        smallTotal += Bench_Seconds([&large] {
            const std::optional<std::vector<FoundPhotoFace>> small =
                g_analyser->Analyse(g_photo, 2, FaceReach::Small);
            if (!small) {
                fail("the small faces' search fails");
            }
            size_t added = 0;
            for (const FoundPhotoFace& f : *small) {
                added += std::none_of(large->begin(), large->end(), [&f](const FoundPhotoFace& l) {
                    return l.box.contains(f.box.center()) || f.box.contains(l.box.center());
                });
            }
            if (large->size() + added != kFaces) {
                fail("the input does not find the four faces");
            }
        });
        total += seconds;
        state.SetIterationTime(seconds);
    }
    const double mean = total / double(state.iterations());
    state.SetLabel(g_finder->ScanVariant().toStdString());
    state.counters["load_models_ms"] = 1000 * loadSeconds;
    state.counters["input_open_ms"] = 1000 * mean;
    state.counters["input_small_faces_ms"] = 1000 * smallTotal / double(state.iterations());
    state.counters["ratio_input_open_vs_second"] = mean / 1.0;
}
BENCHMARK(BM_InputOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The search alone (find, align), on one core, in the photo decoded as the analysis decodes it: the AVX2
// module against the baseline, alternately so both see the same machine.
void BM_ScanVariants(benchmark::State& state)
{
    const QString missing = FaceScanChoice::ModuleMissing();
    if (!missing.isEmpty()) {
        state.SkipWithError(qPrintable(u"no AVX2 search to compare: "_s + missing));
        return;
    }
    qputenv("TOMORIE_FACE_SCAN", "baseline");
    QString error;
    const std::unique_ptr<FaceFinder> baseline = FaceFinder::Load(FaceFinder::DefaultLandmarksPath(), &error);
    qunsetenv("TOMORIE_FACE_SCAN");
    const std::unique_ptr<FaceFinder> vector = FaceFinder::Load(FaceFinder::DefaultLandmarksPath(), &error);
    if (!baseline || !vector || vector->ScanVariant() != u"avx2"_s) {
        fail("the two searches cannot be loaded");
    }
    const QImage rgb = Zel_DecodePicture(g_photo).convertToFormat(QImage::Format_RGB888);
    const RgbPicture picture{rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(), rgb.size()};
    double baselineTotal = 0;
    double vectorTotal = 0;
    for (auto _ : state) {
        baselineTotal += Bench_Seconds([&] {
            if (baseline->Find(picture).size() != kFaces) {
                fail("the baseline search does not find the four faces");
            }
        });
        const double seconds = Bench_Seconds([&] {
            if (vector->Find(picture).size() != kFaces) {
                fail("the AVX2 search does not find the four faces");
            }
        });
        vectorTotal += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["baseline_ms"] = 1000 * baselineTotal / double(state.iterations());
    state.counters["ratio_avx2_vs_baseline"] = vectorTotal / baselineTotal;
}
BENCHMARK(BM_ScanVariants)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
    QString error;
    g_finder = FaceFinder::Load(FaceFinder::DefaultLandmarksPath(), &error);
    if (!g_finder) {
        qFatal("bench_faces: %s", qPrintable(error));
    }
    const QImage group = groupPhoto(*g_finder);
    // To look at the scene.
    if (qEnvironmentVariableIsSet("BENCH_FACES_SAVE")) {
        group.save(qEnvironmentVariable("BENCH_FACES_SAVE"), "JPG", 90);
    }
    if (!group.save(g_photo, "JPG", 90)) {
        fail("the photo cannot be written");
    }
    for (int i = 0; i < 2 * kTiles; ++i) {
        const QString path = QDir(folder.path()).filePath(u"IMG_%1.JPG"_s.arg(i, 4, 10, QChar(u'0')));
        QFile::copy(g_photo, path);
        (i < kTiles ? g_pageA : g_pageB) << path;
    }
    // The background analysis runs on one core.
    F_OneBlasThread();
    g_analyser = FaceAnalyser::Load(&error);
    if (!g_analyser) {
        qFatal("bench_faces: %s", qPrintable(error));
    }
    const std::optional<std::vector<FoundPhotoFace>> found = g_analyser->Analyse(g_photo);
    if (!found || found->empty()) {
        fail("no face found");
    }
    g_query = found->front().descriptor;
    return Bench_Run(argc, argv);
}
