#include "faces/FaceScan.h"

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_transforms.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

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
dlib::array2d<unsigned char> greyPicture(const FaceScanPicture& picture)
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
std::vector<std::vector<bool>> skinCells(const FaceScanPicture& picture)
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
std::vector<dlib::rectangle> nearRegions(const FaceScanPicture& picture)
{
    const std::vector<std::vector<bool>> cells = skinCells(picture);
    const int rows = int(cells.size());
    const int cols = rows > 0 ? int(cells.front().size()) : 0;
    const int margin = kBandMargin / kSkinCell;
    std::vector<dlib::rectangle> regions;
    const dlib::rectangle whole(0, 0, picture.width - 1, picture.height - 1);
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
            regions.push_back(whole.intersect(dlib::rectangle(c * kSkinCell - kBandMargin, top - kBandMargin,
                                                              (end + 1) * kSkinCell + kBandMargin - 1,
                                                              top + kBand + kBandMargin - 1)));
            c = end + 1;
        }
    }
    return regions;
}

} // namespace

bool FaceScanInSteps(double workingPixels)
{
    return workingPixels > kWholeScanPixels;
}

// One thread's detectors (each holds the pyramid it scans): the whole pyramid, the near levels, and
// the two levels the whole picture's search starts with.
struct FaceScanner::Detectors {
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

FaceScanner::FaceScanner() : m_detectors(std::make_unique<Detectors[]>(2)) {}
FaceScanner::~FaceScanner() = default;

const std::vector<FaceScanHit>& FaceScanner::Scan(const FaceScanPicture& picture)
{
    m_hits.clear();
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0 || !(picture.scale > 0)) {
        return m_hits;
    }
    const double scale = picture.scale;
    std::vector<dlib::rect_detection> found;
    const dlib::array2d<unsigned char> grey = greyPicture(picture);
    const double workingPixels = double(picture.width) * picture.height * scale * scale;
    const auto stopped = [&picture] { return picture.stop != nullptr && picture.stop->load(); };
    if (!FaceScanInSteps(workingPixels)) {
        if (picture.reach == kFaceScanSmall) {
            return m_hits;
        }
        m_detectors[0].whole(scaled(grey, scale), found, 0.0);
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
        const std::vector<dlib::rectangle> regions =
            picture.reach == kFaceScanLarge ? std::vector<dlib::rectangle>{} : nearRegions(picture);
        // The whole picture first, then the regions, each taken by the next thread free.
        constexpr size_t kWholeTasks = 2;
        const size_t tasks = kWholeTasks + regions.size();
        std::atomic<size_t> next{picture.reach == kFaceScanSmall ? kWholeTasks : 0};
        std::vector<dlib::rect_detection> seen[2];
        auto work = [&](int k) {
            Detectors& detectors = m_detectors[size_t(k)];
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
                    const dlib::rectangle& region = regions[task - kWholeTasks];
                    detectors.near(scaled(dlib::sub_image(grey, region), scale), dets, 0.0);
                    for (dlib::rect_detection& d : dets) {
                        d.rect = dlib::translate_rect(dlib::scale_rect(d.rect, 1.0 / scale), region.left(),
                                                      region.top());
                    }
                }
                seen[k].insert(seen[k].end(), dets.begin(), dets.end());
            }
        };
        std::thread beside;
        if (picture.threads > 1) {
            beside = std::thread(work, 1);
        }
        work(0);
        if (beside.joinable()) {
            beside.join();
        }
        if (stopped()) {
            return m_hits;
        }
        found = std::move(seen[0]);
        found.insert(found.end(), seen[1].begin(), seen[1].end());
        // One face seen by both, or by two overlapping regions: the best detection stays.
        std::sort(found.rbegin(), found.rend());
        std::vector<dlib::rect_detection> kept;
        const dlib::test_box_overlap overlaps = m_detectors[0].whole.get_overlap_tester();
        for (const dlib::rect_detection& d : found) {
            if (std::none_of(kept.begin(), kept.end(),
                             [&](const dlib::rect_detection& k) { return overlaps(k.rect, d.rect); })) {
                kept.push_back(d);
            }
        }
        found = std::move(kept);
    }
    for (const dlib::rect_detection& d : found) {
        m_hits.push_back(
            {d.rect.left(), d.rect.top(), d.rect.right(), d.rect.bottom(), d.detection_confidence});
    }
    return m_hits;
}
