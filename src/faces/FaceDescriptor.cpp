/*
 * Loads a dlib face descriptor network from a file into the private Impl, finds where the model
 * file lives, and turns aligned face chips into 128-number descriptors that FaceDistance compares.
 * Load reads the whole file into memory, deserializes it, and rejects the file on any exception or
 * on bytes left over. Describe runs the loaded network, so it needs a describer that Load
 * returned.
 */
#include "faces/FaceDescriptor.h"

#include "faces/FaceNetwork.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <sstream>

struct FaceDescriber::Impl {
    facenet::Network net;
};

FaceDescriber::FaceDescriber() : m(std::make_unique<Impl>()) {}
FaceDescriber::~FaceDescriber() = default;

std::unique_ptr<FaceDescriber> FaceDescriber::Load(const QString& path, QString* error)
{
    // Sets *error only when the caller gave a place for it; the nullptr returned becomes Load's
    // empty result.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The face model %1 cannot be read: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    std::unique_ptr<FaceDescriber> describer(new FaceDescriber());
    try {
        // The bytes go through a stream so that, after deserializing, peek can check that nothing
        // follows the network.
        std::istringstream in(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
        dlib::deserialize(describer->m->net, in);
        // Anything after the network means the file is something else that merely begins like one.
        if (in.peek() != std::char_traits<char>::eof())
            return fail(QStringLiteral("The face model %1 has data after the network").arg(path));
    } catch (const std::exception& e) {
        return fail(QStringLiteral("The face model %1 is not a face descriptor network: %2")
                        .arg(path, QString::fromLocal8Bit(e.what())));
    }
    return describer;
}

QString FaceDescriber::DefaultModelPath()
{
    // Installed: beside the program's prefix, wherever it was installed to. In the build tree: the model the
    // build converted. Otherwise the installed place, so a message names where it should be.
    const QString exeDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (!exeDir.isEmpty()) {
        const QString relative = QDir::cleanPath(exeDir + u'/' + QStringLiteral(TOMORIE_FACE_MODEL_RELATIVE));
        if (QFileInfo::exists(relative))
            return relative;
    }
    const QString built = QStringLiteral(TOMORIE_FACE_MODEL_BUILT);
    if (QFileInfo::exists(built))
        return built;
    return QStringLiteral(TOMORIE_FACE_MODEL_INSTALLED);
}

std::vector<FaceDescriptor> FaceDescriber::Describe(const std::vector<FaceChip>& chips)
{
    std::vector<FaceDescriptor> result;
    if (chips.empty())
        return result;
    std::vector<FaceChip> sized;
    const std::vector<FaceChip>* input = &chips;
    // One chip of the wrong size makes every chip be copied to a 150x150 one, so the network gets
    // a uniform list; when all chips are already that size, the caller's vector is used as is.
    for (const FaceChip& chip : chips) {
        if (chip.nr() != kChipSize || chip.nc() != kChipSize) {
            sized.reserve(chips.size());
            for (const FaceChip& c : chips) {
                FaceChip s(kChipSize, kChipSize);
                // An empty chip becomes an all-black chip instead of being resized.
                if (c.size() == 0)
                    dlib::assign_all_pixels(s, dlib::rgb_pixel(0, 0, 0));
                else
                    dlib::resize_image(c, s);
                sized.push_back(std::move(s));
            }
            input = &sized;
            break;
        }
    }
    // Chips go through the network eight at a time; there is one output per chip, in order.
    const std::vector<dlib::matrix<float, 0, 1>> out = m->net(*input, 8);
    result.reserve(out.size());
    for (const auto& d : out) {
        FaceDescriptor f{};
        // Copies at most 128 values; any that are missing stay zero from the f{} initialisation.
        for (long i = 0; i < d.size() && i < static_cast<long>(f.size()); ++i)
            f[static_cast<size_t>(i)] = d(i);
        result.push_back(f);
    }
    return result;
}

float FaceDistance(const FaceDescriptor& a, const FaceDescriptor& b)
{
    float sum = 0;
    // If every entry differs by 0.1, the sum is 128 × 0.01 = 1.28, so the distance is about 1.13.
    for (size_t i = 0; i < a.size(); ++i) {
        const float d = a[i] - b[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}
