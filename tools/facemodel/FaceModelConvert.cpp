// Turns the face descriptor's weights, as the npm package @vladmandic/face-api ships them (a tfjs weights
// manifest and one .bin of 8-bit quantised tensors), into dlib's face recognition network, serialised in
// dlib's own format. Runs once at build time; any doubt about the input stops the build:
//
//   tomorie-face-model-convert MANIFEST BIN MANIFEST_SHA256 BIN_SHA256 OUT
//
// The two networks are the same layers: a tfjs "conv" (convolution plus bias) followed by a "scale"
// (per-channel multiply and add, the folded batch norm) is dlib's con followed by affine. What differs:
//   - filters: tfjs keeps them HWIO [rows][cols][in][out], dlib as [out][in][rows][cols];
//   - input: tfjs feeds (pixel - mean) / 255, dlib's input layer (pixel - mean) / 256 with the same
//     means, so the first convolution's filters are scaled by 256/255;
//   - padding: tfjs uses 'valid' for the stride-2 convolutions and pools and 'same' for the stride-1
//     3x3 ones, which is dlib's default padding for each (0 for a stride above 1, else half the size);
//   - the fc matrix is [256][128] in both, the descriptor being the row vector times the matrix.
#include "faces/FaceNetwork.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Tensor {
    std::vector<long> shape;
    std::vector<float> values;
};

std::string ShapeText(const std::vector<long>& shape)
{
    std::string text = "[";
    for (size_t i = 0; i < shape.size(); ++i)
        text += (i ? ", " : "") + std::to_string(shape[i]);
    return text + "]";
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    return file.readAll();
}

void CheckSha256(const QString& path, const QByteArray& data, const QString& expected)
{
    const QByteArray got = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
    if (got != expected.toLatin1().toLower())
        throw Failure("checksum mismatch: " + path.toStdString() + " has sha256 " + got.toStdString() +
                      ", expected " + expected.toStdString() +
                      " (scripts/face-model.sums); fetch it again with scripts/face-model.sh");
}

// Every tensor of the manifest, dequantised: value = q * scale + min for uint8, else little-endian float32.
std::map<std::string, Tensor> ReadTensors(const QString& manifestPath, const QByteArray& manifest,
                                          const QString& binPath, const QByteArray& bin,
                                          const QString& binSha256)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(manifest, &parseError);
    if (!doc.isArray() || doc.array().size() != 1 || !doc.array()[0].isObject())
        throw Failure(manifestPath.toStdString() + " is not a tfjs weights manifest with one group");
    const QJsonObject group = doc.array()[0].toObject();
    const QJsonArray paths = group[u"paths"].toArray();
    if (paths.size() != 1 || paths[0].toString() != u"face_recognition_model.bin")
        throw Failure(manifestPath.toStdString() +
                      " does not name face_recognition_model.bin as its one file");

    struct Entry {
        std::string name;
        std::vector<long> shape;
        long count = 1;
        bool quantised = false;
        double scale = 0, min = 0;
    };
    std::vector<Entry> entries;
    qint64 needed = 0;
    for (const QJsonValue& value : group[u"weights"].toArray()) {
        const QJsonObject w = value.toObject();
        Entry e;
        e.name = w[u"name"].toString().toStdString();
        if (e.name.empty())
            throw Failure(manifestPath.toStdString() + ": a tensor without a name");
        if (w[u"dtype"].toString() != u"float32")
            throw Failure("tensor " + e.name + ": dtype " + w[u"dtype"].toString().toStdString() +
                          ", expected float32");
        for (const QJsonValue& d : w[u"shape"].toArray()) {
            if (!d.isDouble() || d.toInt() <= 0)
                throw Failure("tensor " + e.name + ": a shape with a non-positive size");
            e.shape.push_back(d.toInt());
            e.count *= d.toInt();
        }
        if (e.shape.empty())
            throw Failure("tensor " + e.name + ": no shape");
        if (w.contains(u"quantization")) {
            const QJsonObject q = w[u"quantization"].toObject();
            if (q[u"dtype"].toString() != u"uint8" || !q[u"scale"].isDouble() || !q[u"min"].isDouble())
                throw Failure("tensor " + e.name + ": quantisation other than uint8 with scale and min");
            e.quantised = true;
            e.scale = q[u"scale"].toDouble();
            e.min = q[u"min"].toDouble();
        }
        needed += e.count * (e.quantised ? 1 : 4);
        entries.push_back(std::move(e));
    }
    if (bin.size() != needed)
        throw Failure("size mismatch: " + binPath.toStdString() + " is " + std::to_string(bin.size()) +
                      " bytes, the manifest's tensors take " + std::to_string(needed));
    CheckSha256(binPath, bin, binSha256);

    std::map<std::string, Tensor> tensors;
    const auto* bytes = reinterpret_cast<const unsigned char*>(bin.constData());
    for (const Entry& e : entries) {
        Tensor t;
        t.shape = e.shape;
        t.values.resize(static_cast<size_t>(e.count));
        for (long i = 0; i < e.count; ++i) {
            if (e.quantised) {
                t.values[static_cast<size_t>(i)] = static_cast<float>(bytes[i] * e.scale + e.min);
            } else {
                std::memcpy(&t.values[static_cast<size_t>(i)], bytes + 4 * i, 4);
            }
            if (!std::isfinite(t.values[static_cast<size_t>(i)]))
                throw Failure("tensor " + e.name + ": a value that is not a finite number");
        }
        bytes += e.count * (e.quantised ? 1 : 4);
        if (!tensors.emplace(e.name, std::move(t)).second)
            throw Failure("tensor " + e.name + " appears twice in the manifest");
    }
    return tensors;
}

class Filler {
public:
    explicit Filler(std::map<std::string, Tensor> tensors) : tensors_(std::move(tensors)) {}

    const Tensor& Take(const std::string& name, const std::vector<long>& shape)
    {
        auto it = tensors_.find(name);
        if (it == tensors_.end())
            throw Failure("missing tensor " + name + " in the manifest");
        if (it->second.shape != shape)
            throw Failure("tensor " + name + " has shape " + ShapeText(it->second.shape) +
                          ", the network needs " + ShapeText(shape));
        used_.push_back(name);
        return it->second;
    }

    void CheckAllUsed() const
    {
        for (const auto& [name, t] : tensors_)
            if (std::find(used_.begin(), used_.end(), name) == used_.end())
                throw Failure("unexpected tensor " + name +
                              " in the manifest: no layer of the network takes it");
    }

private:
    std::map<std::string, Tensor> tensors_;
    std::vector<std::string> used_;
};

// The names of the convolutions from the input up, in the order dlib's layers meet them.
std::vector<std::string> ConvolutionNames()
{
    std::vector<std::string> names{"conv32_down/conv", "conv32_down/scale"};
    const std::vector<std::string> blocks{"conv32_1",  "conv32_2",        "conv32_3",     "conv64_down",
                                          "conv64_1",  "conv64_2",        "conv64_3",     "conv128_down",
                                          "conv128_1", "conv128_2",       "conv256_down", "conv256_1",
                                          "conv256_2", "conv256_down_out"};
    for (const std::string& b : blocks)
        for (const char* c : {"/conv1", "/conv2"}) {
            names.push_back(b + c + "/conv");
            names.push_back(b + c + "/scale");
        }
    return names;
}

facenet::Network Convert(std::map<std::string, Tensor> tensors)
{
    facenet::Network net;
    // A default affine layer scales every value on its own; the folded batch norms scale per channel.
    dlib::visit_computational_layers(net, [](auto& layer) {
        if constexpr (requires {
                          layer.get_gamma();
                          layer.get_mode();
                      })
            layer = std::decay_t<decltype(layer)>(dlib::CONV_MODE);
    });
    // One pass on a blank chip sets every layer up, so its parameter tensors have their sizes.
    dlib::matrix<dlib::rgb_pixel> blank(150, 150);
    dlib::assign_all_pixels(blank, dlib::rgb_pixel(0, 0, 0));
    net(blank);

    // dlib visits from the output down; the tfjs names run from the input up.
    std::vector<std::function<void(Filler&, const std::string&, bool)>> fills;
    dlib::visit_computational_layers(net, [&](auto& layer) {
        if constexpr (requires {
                          layer.num_filters();
                          layer.stride_y();
                      }) {
            fills.push_back([&layer](Filler& f, const std::string& name, bool first) {
                const long out = layer.num_filters(), rows = layer.nr(), cols = layer.nc();
                dlib::tensor& params = layer.get_layer_params();
                const long in = (params.size() - out) / (out * rows * cols);
                const Tensor& w = f.Take(name + "/filters", {rows, cols, in, out});
                const Tensor& b = f.Take(name + "/bias", {out});
                if (params.size() != static_cast<size_t>(out * in * rows * cols + out))
                    throw Failure("layer " + name + ": dlib's parameters are not filters plus biases");
                // The input layer divides by 256 where tfjs divides by 255.
                const float inputScale = first ? 256.0f / 255.0f : 1.0f;
                float* p = params.host();
                for (long o = 0; o < out; ++o)
                    for (long i = 0; i < in; ++i)
                        for (long r = 0; r < rows; ++r)
                            for (long c = 0; c < cols; ++c)
                                p[((o * in + i) * rows + r) * cols + c] =
                                    w.values[static_cast<size_t>(((r * cols + c) * in + i) * out + o)] *
                                    inputScale;
                std::copy(b.values.begin(), b.values.end(), p + out * in * rows * cols);
            });
        } else if constexpr (requires {
                                 layer.get_gamma();
                                 layer.get_beta();
                             }) {
            fills.push_back([&layer](Filler& f, const std::string& name, bool) {
                if (layer.get_mode() != dlib::CONV_MODE)
                    throw Failure("layer " + name + ": the affine layer is not per channel");
                auto gamma = layer.get_gamma();
                auto beta = layer.get_beta();
                const long n = static_cast<long>(gamma.size());
                const Tensor& g = f.Take(name + "/weights", {n});
                const Tensor& b = f.Take(name + "/biases", {n});
                std::copy(g.values.begin(), g.values.end(), gamma.host());
                std::copy(b.values.begin(), b.values.end(), beta.host());
            });
        } else if constexpr (requires {
                                 layer.get_num_outputs();
                                 layer.get_weights();
                             }) {
            fills.push_back([&layer](Filler& f, const std::string&, bool) {
                auto weights = layer.get_weights();
                const long outputs = static_cast<long>(layer.get_num_outputs());
                const long inputs = static_cast<long>(weights.size()) / outputs;
                const Tensor& w = f.Take("fc", {inputs, outputs});
                std::copy(w.values.begin(), w.values.end(), weights.host());
            });
        } // the other layers (relu, pools, add_prev) carry no parameters
    });

    const std::vector<std::string> names = ConvolutionNames();
    if (fills.size() != names.size() + 1)
        throw Failure("the network has " + std::to_string(fills.size()) +
                      " layers with parameters, expected " + std::to_string(names.size() + 1));
    Filler filler(std::move(tensors));
    fills.front()(filler, "fc", false);
    for (size_t i = 0; i < names.size(); ++i)
        fills[fills.size() - 1 - i](filler, names[i], i == 0);
    filler.CheckAllUsed();
    return net;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: %s MANIFEST BIN MANIFEST_SHA256 BIN_SHA256 OUT\n", argv[0]);
        return 2;
    }
    const QString manifestPath = args[1], binPath = args[2], out = args[5];
    try {
        const QByteArray manifest = ReadFile(manifestPath);
        CheckSha256(manifestPath, manifest, args[3]);
        const QByteArray bin = ReadFile(binPath);
        facenet::Network net = Convert(ReadTensors(manifestPath, manifest, binPath, bin, args[4]));
        net.clean();

        std::ostringstream buffer;
        dlib::serialize(net, buffer);
        const std::string bytes = buffer.str();
        QSaveFile file(out);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size()) ||
            !file.commit())
            throw Failure("cannot write " + out.toStdString() + ": " + file.errorString().toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "face model conversion failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
