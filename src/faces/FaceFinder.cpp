#include "faces/FaceFinder.h"

#include <QFileInfo>

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_transforms.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// dlib reads the caller's pixels in place: a 12-megapixel photo is not copied again.
struct RgbView {
    RgbPicture picture;
};

} // namespace

namespace dlib {
template <> struct image_traits<RgbView> {
    using pixel_type = rgb_pixel;
};
} // namespace dlib

namespace {

long num_rows(const RgbView& view)
{
    return view.picture.height;
}
long num_columns(const RgbView& view)
{
    return view.picture.width;
}
const void* image_data(const RgbView& view)
{
    return view.picture.pixels;
}
long width_step(const RgbView& view)
{
    return long(view.picture.stride);
}

// HOG's window is 80 pixels, and it still finds faces down to about 64 (measured on faces pasted
// into a 12-megapixel picture: 23 of 24 at 64 pixels, 14 of 24 at 56, none at 48). Enlarged 1.6
// times, 40-pixel faces were found 17 of 18 times (a speaker with his mouth open was missed); 1.8
// finds them all at 1.27 times the cost. Larger photos get no more pixels than that, so their time
// stays bounded (a 40-pixel face of a 12-megapixel photo is an 80-pixel face of the same scene at 48
// megapixels); a smaller one is enlarged at most twice.
// dlib's pyramid of 5/6 a level stays: coarser pyramids (2/3, 3/4) scan a third less but lose the
// partly hidden face at a photo's edge.
constexpr double kWorkingPixels = 12e6 * 1.8 * 1.8;
constexpr double kMostEnlarged = 2.0;
// Qt refuses to decode a picture of more than 128 MiB (32 megapixels); a photo larger than this is
// decoded at a half, a quarter... with no loss for the search, which works on fewer pixels anyway.
constexpr double kMostDecoded = 24e6;
// The three finest levels (for faces of 40 to 64 pixels in a 12-megapixel photo) were two thirds of
// the search's time: they are scanned only where skin shows (below); the whole photo is scanned from
// the fourth level down, about the photo's own size. A photo whose working picture is no larger than
// kWholeScanPixels is scanned whole at every level: it costs little. All five filters stay on the
// near levels: the frontal one alone (or with the two tilted ones) missed a 40-pixel face of the
// tests, turned a little; a pyramid of 3/4 for the near levels missed it too. Measured (one core):
// the 40-pixel test's picture 3.3-3.9 s before, 1.3-1.5 s after; bench_faces' scene, mostly wood,
// plaster and other skin-like hues, gains nothing (3.2-3.6 s before and after): there, only the
// second thread of the individual input helps (2.5-3.1 s).
constexpr int kNearLevels = 3;
// The whole picture's search is two tasks, about even, so that two threads share it: its first two
// levels, and the rest of the pyramid from the third down.
constexpr int kFirstLevels = 2;
constexpr double kWholeScanPixels = 8e6;
// Skin is looked for in cells of this many of the picture's pixels...
constexpr int kSkinCell = 8;
// ...and the near levels scan bands this high, overlapping by enough that a face of up to 100
// pixels (the near levels look for smaller ones) lies wholly inside one, with its HOG context.
constexpr int kBand = 1024;
constexpr int kBandMargin = 64;

// The picture in grey, as the detector reads it.
dlib::array2d<unsigned char> greyPicture(const RgbPicture& picture)
{
    dlib::array2d<unsigned char> grey(picture.height, picture.width);
    for (int y = 0; y < picture.height; ++y) {
        const unsigned char* in = picture.pixels + y * picture.stride;
        unsigned char* out = &grey[y][0];
        for (int x = 0; x < picture.width; ++x, in += 3) {
            // ITU-R BT.601 luma in integers, as dlib's own conversion weighs the channels.
            out[x] = static_cast<unsigned char>((in[0] * 77 + in[1] * 150 + in[2] * 29) >> 8);
        }
    }
    return grey;
}

template <typename Image> dlib::array2d<unsigned char> scaled(const Image& grey, double scale)
{
    dlib::array2d<unsigned char> working(std::lround(double(dlib::num_rows(grey)) * scale),
                                         std::lround(double(dlib::num_columns(grey)) * scale));
    dlib::resize_image(grey, working);
    return working;
}

// Where a small face can be: cells of the picture with a face's worth of skin-coloured pixels
// around them. A lenient range (faces in shade, in warm light): wood and beige walls pass too, and
// are scanned. A picture without colour (black and white, or toned) is all candidate.
std::vector<std::vector<bool>> skinCells(const RgbPicture& picture)
{
    const int rows = (picture.height + kSkinCell - 1) / kSkinCell;
    const int cols = (picture.width + kSkinCell - 1) / kSkinCell;
    std::vector<std::vector<int>> skin(size_t(rows), std::vector<int>(size_t(cols), 0));
    long coloured = 0;
    for (int r = 0; r < rows; ++r) {
        const unsigned char* line =
            picture.pixels +
            (r * kSkinCell + kSkinCell / 2 < picture.height ? r * kSkinCell + kSkinCell / 2 : r * kSkinCell) *
                picture.stride;
        for (int c = 0; c < cols; ++c) {
            // Two samples a cell, in its middle row.
            for (int dx : {kSkinCell / 4, 3 * kSkinCell / 4}) {
                const int x = std::min(c * kSkinCell + dx, picture.width - 1);
                const int red = line[3 * x];
                const int green = line[3 * x + 1];
                const int blue = line[3 * x + 2];
                // BT.601 chroma, times 256.
                const int cb = -43 * red - 85 * green + 128 * blue;
                const int cr = 128 * red - 107 * green - 21 * blue;
                if (std::abs(cb) + std::abs(cr) > 8 * 256) {
                    ++coloured;
                }
                const int y = 77 * red + 150 * green + 29 * blue;
                if (y > 40 * 256 && cr > 4 * 256 && cr < 60 * 256 && cb > -70 * 256 && cb < 8 * 256) {
                    ++skin[size_t(r)][size_t(c)];
                }
            }
        }
    }
    std::vector<std::vector<bool>> candidate(size_t(rows), std::vector<bool>(size_t(cols), false));
    if (coloured * 200 < 2L * rows * cols) {
        for (auto& row : candidate) {
            row.assign(row.size(), true);
        }
        return candidate;
    }
    // Skin in a window of 5x5 cells (a 40-pixel face) around each cell: a few samples are enough.
    constexpr int kReach = 2;
    constexpr int kEnough = 6;
    std::vector<std::vector<int>> across(size_t(rows), std::vector<int>(size_t(cols), 0));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            int sum = 0;
            for (int k = std::max(0, c - kReach); k <= std::min(cols - 1, c + kReach); ++k) {
                sum += skin[size_t(r)][size_t(k)];
            }
            across[size_t(r)][size_t(c)] = sum;
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            int sum = 0;
            for (int k = std::max(0, r - kReach); k <= std::min(rows - 1, r + kReach); ++k) {
                sum += across[size_t(k)][size_t(c)];
            }
            candidate[size_t(r)][size_t(c)] = sum >= kEnough;
        }
    }
    return candidate;
}

// The parts of the picture the near levels scan: in each band, the runs of columns with a
// candidate cell, widened by the margin.
std::vector<QRect> nearRegions(const RgbPicture& picture)
{
    const std::vector<std::vector<bool>> cells = skinCells(picture);
    const int rows = int(cells.size());
    const int cols = rows > 0 ? int(cells.front().size()) : 0;
    const int margin = kBandMargin / kSkinCell;
    std::vector<QRect> regions;
    const QRect whole(0, 0, picture.width, picture.height);
    for (int top = 0; top < picture.height; top += kBand) {
        const int first = std::max(0, (top - kBandMargin) / kSkinCell);
        const int last = std::min(rows - 1, (top + kBand + kBandMargin) / kSkinCell);
        std::vector<bool> used(size_t(cols), false);
        for (int r = first; r <= last; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (cells[size_t(r)][size_t(c)]) {
                    used[size_t(c)] = true;
                }
            }
        }
        for (int c = 0; c < cols;) {
            if (!used[size_t(c)]) {
                ++c;
                continue;
            }
            int end = c;
            // Runs closer than two margins are one: their margins would overlap.
            while (end + 1 < cols &&
                   (used[size_t(end + 1)] ||
                    std::any_of(used.begin() + end + 1, used.begin() + std::min(cols, end + 1 + 2 * margin),
                                [](bool u) { return u; }))) {
                ++end;
            }
            regions.push_back(
                QRect(QPoint(c * kSkinCell - kBandMargin, top - kBandMargin),
                      QPoint((end + 1) * kSkinCell + kBandMargin - 1, top + kBand + kBandMargin - 1))
                    .intersected(whole));
            c = end + 1;
        }
    }
    return regions;
}

QPointF centre(const dlib::full_object_detection& shape, unsigned long first)
{
    double x = 0;
    double y = 0;
    for (unsigned long i = first; i < first + 6; ++i) {
        x += double(shape.part(i).x());
        y += double(shape.part(i).y());
    }
    return {x / 6, y / 6};
}

} // namespace

// One thread's detectors (each holds the pyramid it scans): the whole pyramid, the near levels, and
// the two levels the whole picture's search starts with.
struct Detectors {
    Detectors() : near(levels(kNearLevels)), first(levels(kFirstLevels)) {}
    // The same filters, stopped after a few levels.
    dlib::frontal_face_detector levels(unsigned long count) const
    {
        dlib::scan_fhog_pyramid<dlib::pyramid_down<6>> scanner;
        scanner.copy_configuration(whole.get_scanner());
        scanner.set_max_pyramid_levels(count);
        std::vector<dlib::frontal_face_detector::feature_vector_type> filters;
        for (unsigned long i = 0; i < whole.num_detectors(); ++i) {
            filters.push_back(whole.get_w(i));
        }
        return dlib::frontal_face_detector(scanner, whole.get_overlap_tester(), filters);
    }
    dlib::frontal_face_detector whole = dlib::get_frontal_face_detector();
    dlib::frontal_face_detector near;
    dlib::frontal_face_detector first;
};

struct FaceFinder::Impl {
    Detectors detectors[2];
    dlib::shape_predictor landmarks;
};

FaceFinder::FaceFinder() : m(std::make_unique<Impl>()) {}
FaceFinder::~FaceFinder() = default;

std::unique_ptr<FaceFinder> FaceFinder::Load(const QString& landmarksPath, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return nullptr;
    };
    if (!QFileInfo(landmarksPath).isReadable()) {
        return fail(u"The face landmark model %1 cannot be read"_s.arg(landmarksPath));
    }
    std::unique_ptr<FaceFinder> finder(new FaceFinder());
    try {
        dlib::deserialize(landmarksPath.toStdString()) >> finder->m->landmarks;
    } catch (const std::exception& e) {
        return fail(u"The face landmark model %1 is not a landmark model: %2"_s.arg(
            landmarksPath, QString::fromLocal8Bit(e.what())));
    }
    if (finder->m->landmarks.num_parts() != 68) {
        return fail(u"The face landmark model %1 does not place 68 points"_s.arg(landmarksPath));
    }
    return finder;
}

QString FaceFinder::DefaultLandmarksPath()
{
    return u"/usr/share/dlib/shape_predictor_68_face_landmarks.dat"_s;
}

QSize FaceFinder::DecodeSize(const QSize& natural)
{
    // Halving is what JPEG decoders do cheaply; the search enlarges the halves again as needed.
    QSize size = natural;
    while (double(size.width()) * size.height() > kMostDecoded) {
        size = QSize((size.width() + 1) / 2, (size.height() + 1) / 2);
    }
    return size;
}

double FaceFinder::WorkingScale(int width, int height)
{
    const double pixels = double(width) * double(height);
    if (pixels <= 0) {
        return 1.0;
    }
    return std::min(kMostEnlarged, std::sqrt(kWorkingPixels / pixels));
}

bool FaceFinder::SearchesSmallApart(const QSize& natural)
{
    const double scale = WorkingScale(natural.width(), natural.height());
    return double(natural.width()) * natural.height() * scale * scale > kWholeScanPixels;
}

std::vector<FoundFace> FaceFinder::Find(const RgbPicture& picture, int threads, FaceReach reach,
                                        const std::atomic<bool>* stop)
{
    std::vector<FoundFace> faces;
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) {
        return faces;
    }
    const QSize natural = picture.natural.isEmpty() ? QSize(picture.width, picture.height) : picture.natural;
    const double toNatural = double(natural.width()) / picture.width;
    const double scale = WorkingScale(natural.width(), natural.height()) * toNatural;
    // Each detection with its box in the picture's pixels.
    std::vector<dlib::rect_detection> found;
    const dlib::array2d<unsigned char> grey = greyPicture(picture);
    const double workingPixels = double(picture.width) * picture.height * scale * scale;
    const auto stopped = [stop] { return stop != nullptr && stop->load(); };
    if (workingPixels <= kWholeScanPixels) {
        if (reach == FaceReach::Small) {
            return faces;
        }
        m->detectors[0].whole(scaled(grey, scale), found, 0.0);
        for (dlib::rect_detection& d : found) {
            d.rect = dlib::scale_rect(d.rect, 1.0 / scale);
        }
    } else {
        // The whole picture from the fourth level down (at the picture's own size when that is
        // close), the near levels in the regions where skin shows.
        double wholeScale = scale * std::pow(5.0 / 6.0, kNearLevels);
        if (std::abs(wholeScale - 1.0) < 0.06) {
            wholeScale = 1.0;
        }
        const std::vector<QRect> regions =
            reach == FaceReach::Large ? std::vector<QRect>{} : nearRegions(picture);
        // The whole picture first, then the regions, each taken by the next thread free.
        constexpr size_t kWholeTasks = 2;
        const size_t tasks = kWholeTasks + regions.size();
        std::atomic<size_t> next{reach == FaceReach::Small ? kWholeTasks : 0};
        std::vector<dlib::rect_detection> seen[2];
        auto work = [&](int k) {
            Detectors& detectors = m->detectors[size_t(k)];
            for (size_t task = next++; task < tasks && !stopped(); task = next++) {
                std::vector<dlib::rect_detection> dets;
                if (task < kWholeTasks) {
                    const double at = task == 0 ? wholeScale : wholeScale * std::pow(5.0 / 6.0, kFirstLevels);
                    if (at == 1.0) {
                        detectors.first(grey, dets, 0.0);
                    } else if (task == 0) {
                        detectors.first(scaled(grey, at), dets, 0.0);
                    } else {
                        detectors.whole(scaled(grey, at), dets, 0.0);
                    }
                    for (dlib::rect_detection& d : dets) {
                        d.rect = dlib::scale_rect(d.rect, 1.0 / at);
                    }
                } else {
                    const QRect& region = regions[task - kWholeTasks];
                    const auto part = dlib::sub_image(
                        grey, dlib::rectangle(region.left(), region.top(), region.right(), region.bottom()));
                    detectors.near(scaled(part, scale), dets, 0.0);
                    for (dlib::rect_detection& d : dets) {
                        d.rect = dlib::translate_rect(dlib::scale_rect(d.rect, 1.0 / scale), region.left(),
                                                      region.top());
                    }
                }
                seen[k].insert(seen[k].end(), dets.begin(), dets.end());
            }
        };
        std::thread beside;
        if (threads > 1) {
            beside = std::thread(work, 1);
        }
        work(0);
        if (beside.joinable()) {
            beside.join();
        }
        if (stopped()) {
            return faces;
        }
        found = std::move(seen[0]);
        found.insert(found.end(), seen[1].begin(), seen[1].end());
        // One face seen by both, or by two overlapping regions: the best detection stays.
        std::sort(found.rbegin(), found.rend());
        std::vector<dlib::rect_detection> kept;
        const dlib::test_box_overlap overlaps = m->detectors[0].whole.get_overlap_tester();
        for (const dlib::rect_detection& d : found) {
            if (std::none_of(kept.begin(), kept.end(),
                             [&](const dlib::rect_detection& k) { return overlaps(k.rect, d.rect); })) {
                kept.push_back(d);
            }
        }
        found = std::move(kept);
    }
    const RgbView view{picture};
    const QRect whole(QPoint(0, 0), natural);
    for (const dlib::rect_detection& detection : found) {
        const dlib::rectangle& box = detection.rect;
        const dlib::full_object_detection shape = m->landmarks(view, box);
        FoundFace face;
        const dlib::drectangle onNatural = dlib::scale_rect(dlib::drectangle(box), toNatural);
        face.box = QRect(int(std::lround(onNatural.left())), int(std::lround(onNatural.top())),
                         int(std::lround(onNatural.width())), int(std::lround(onNatural.height())))
                       .intersected(whole);
        face.leftEye = centre(shape, 36) * toNatural;
        face.rightEye = centre(shape, 42) * toNatural;
        face.score = detection.detection_confidence;
        dlib::extract_image_chip(view, dlib::get_face_chip_details(shape, FaceDescriber::kChipSize, 0.25),
                                 face.chip);
        faces.push_back(std::move(face));
    }
    std::sort(faces.begin(), faces.end(),
              [](const FoundFace& a, const FoundFace& b) { return a.box.x() < b.box.x(); });
    return faces;
}
