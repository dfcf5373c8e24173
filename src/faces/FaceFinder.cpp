#include "faces/FaceFinder.h"

#include "faces/FaceScanChoice.h"

#include <QFileInfo>

#include <dlib/image_processing.h>
#include <dlib/image_transforms.h>

#include <algorithm>
#include <cmath>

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

struct FaceFinder::Impl {
    std::unique_ptr<FaceScanChoice> scan = FaceScanChoice::Choose();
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

QString FaceFinder::ScanVariant() const
{
    return m->scan->Name();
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

static_assert(int(FaceReach::All) == kFaceScanAll && int(FaceReach::Large) == kFaceScanLarge &&
              int(FaceReach::Small) == kFaceScanSmall);

bool FaceFinder::SearchesSmallApart(const QSize& natural)
{
    const double scale = WorkingScale(natural.width(), natural.height());
    return FaceScanInSteps(double(natural.width()) * natural.height() * scale * scale);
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
    const std::vector<FaceScanHit> found = m->scan->Scan(
        {picture.pixels, picture.width, picture.height, picture.stride, scale, threads, int(reach), stop});
    if (stop != nullptr && stop->load()) {
        return faces;
    }
    const RgbView view{picture};
    const QRect whole(QPoint(0, 0), natural);
    for (const FaceScanHit& hit : found) {
        const dlib::rectangle box(hit.left, hit.top, hit.right, hit.bottom);
        const dlib::full_object_detection shape = m->landmarks(view, box);
        FoundFace face;
        const dlib::drectangle onNatural = dlib::scale_rect(dlib::drectangle(box), toNatural);
        face.box = QRect(int(std::lround(onNatural.left())), int(std::lround(onNatural.top())),
                         int(std::lround(onNatural.width())), int(std::lround(onNatural.height())))
                       .intersected(whole);
        face.leftEye = centre(shape, 36) * toNatural;
        face.rightEye = centre(shape, 42) * toNatural;
        face.score = hit.confidence;
        dlib::extract_image_chip(view, dlib::get_face_chip_details(shape, FaceDescriber::kChipSize, 0.25),
                                 face.chip);
        faces.push_back(std::move(face));
    }
    std::sort(faces.begin(), faces.end(),
              [](const FoundFace& a, const FoundFace& b) { return a.box.x() < b.box.x(); });
    return faces;
}
